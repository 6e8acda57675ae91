#include "LimitedFileOutput.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdio>

LimitedFileOutput::LimitedFileOutput(QString directory, int maxRows, double trimFactor, int maxEntryLength)
    : _directory(std::move(directory))
    , _maxRows(maxRows)
    , _keepAfterTrim(maxRows - static_cast<int>(maxRows * trimFactor))
    , _maxEntryLength(maxEntryLength)
{
}

QString LimitedFileOutput::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + QLatin1String(fileName);
}

bool LimitedFileOutput::waitForFileIfNeed()
{
    if (_file)
        return true;
    if (_openFailed)
        return false;
    const QString directory = _directory.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        : _directory;
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        std::fprintf(
            stdout, "Error while wait for file cannot create directory[%s]\n", qPrintable(directory));
        _openFailed = true;
        return false;
    }
    _file = std::make_unique<FileSource>(directory + QLatin1Char('/') + QLatin1String(fileName));
    _file->updateRowsCount();
    return true;
}

void LimitedFileOutput::output(const OutputEvent& event)
{
    if (!waitForFileIfNeed())
        return;
    QString text = event.text();
    if (text.size() > _maxEntryLength)
        text.truncate(_maxEntryLength);
    if (!_file->addLine(text)) {
        std::fprintf(stdout, "Error while wait for file cannot write[%s]\n", qPrintable(_file->path()));
        _file.reset();
        _openFailed = true;
        return;
    }
    trimIfNeed();
}

void LimitedFileOutput::trimIfNeed()
{
    if (_file->rowsCount() <= _maxRows)
        return;
    QStringList lines = _file->readLines();
    if (lines.size() > _keepAfterTrim)
        lines = lines.mid(lines.size() - _keepAfterTrim);
    _file->setLines(lines);
}
