/*
 * Writes log events to a file of limited length, opened at the first event. An event's text is
 * shortened if needed and appended, and then the row count decides whether old rows must go. An
 * unusable directory or a failed append ends file output for this object, with a message on
 * standard output.
 */
#include "LimitedFileOutput.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

// With 500 rows and a factor of 0.2, a trim keeps the newest 400, so the next one is due 101
// appends later.
LimitedFileOutput::LimitedFileOutput(QString directory, int maxRows, double trimFactor, int maxEntryLength)
    : _directory(std::move(directory))
    , _maxRows(maxRows)
    , _keepAfterTrim(maxRows - static_cast<int>(maxRows * trimFactor))
    , _maxEntryLength(maxEntryLength)
    , _nextTrimAt(maxRows)
{
}

std::unique_ptr<FileSource> LimitedFileOutput::openFile(const QString& path)
{
    return std::make_unique<FileSource>(path);
}

void LimitedFileOutput::stop(const char* reason)
{
    // The path is read from _file, so this must come before the reset.
    std::fprintf(stdout, "Error while write log file, file output stopped: %s path[%s]\n", reason,
        qPrintable(_file->path()));
    _file.reset();
    // Keeps waitForFileIfNeed from opening the file again.
    _openFailed = true;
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
    _file = openFile(directory + QLatin1Char('/') + QLatin1String(fileName));
    // Rows already in the file count towards the limit.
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
        stop("cannot write");
        return;
    }
    trimIfNeed();
}

void LimitedFileOutput::trimIfNeed()
{
    const int rows = _file->rowsCount();
    // With a limit of 500, row 501 starts a trim. If that fails, _nextTrimAt becomes 601 and row
    // 602 tries again; from row 1000 on the postponement no longer holds, and a failure there
    // stops the output.
    if (rows <= _maxRows || (rows <= _nextTrimAt && rows < 2 * _maxRows))
        return;
    QStringList lines = _file->readLines();
    if (lines.size() > _keepAfterTrim)
        lines = lines.mid(lines.size() - _keepAfterTrim);
    if (_file->setLines(lines)) {
        _nextTrimAt = _maxRows;
        return;
    }
    if (rows >= 2 * _maxRows) {
        stop("cannot trim");
        return;
    }
    // Re-reading the whole file for every line would not help: wait for a trim's worth of rows.
    _nextTrimAt = rows + std::max(1, _maxRows - _keepAfterTrim);
}
