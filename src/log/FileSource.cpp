/*
 * Reads, appends to and replaces a UTF-8 text file of lines while keeping a row count beside it.
 * Appending goes through a handle that stays open between calls, while reading and replacing open
 * the path anew. The count starts at zero, so a file that already has content needs
 * updateRowsCount before its rows are included.
 */
#include "FileSource.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

FileSource::FileSource(QString path) : _path(std::move(path)), _appendFile(_path) { }

bool FileSource::isExist() const
{
    return QFileInfo::exists(_path);
}

QStringList FileSource::readLines() const
{
    QFile file(_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stdout, "Error while reading file: %s\n", qPrintable(file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Malformed UTF-8 becomes replacement characters rather than failing the read.
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (text.isEmpty())
        return {};
    // The two-character break comes first so that a Windows line end counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty()) // the line feed that ends the last line
        lines.removeLast();
    return lines;
}

namespace {
QByteArray joinedLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

bool replaceAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Until commit succeeds the original file stays untouched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}
} // namespace

bool FileSource::setLines(const QStringList& lines)
{
    // The append handle could otherwise keep pointing at the replaced file, or block its
    // replacement; the next addLine opens it again.
    _appendFile.close();
    const QByteArray bytes = joinedLines(lines);
    if (!replaceAtomically(_path, bytes) && !rewriteInPlace(_path, bytes))
        return false;
    _rowsCount = static_cast<int>(lines.size());
    return true;
}

bool FileSource::addLine(const QString& text)
{
    if (!_appendFile.isOpen() && !_appendFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    _appendFile.write(text.toUtf8());
    _appendFile.write("\n", 1);
    // Flushing hands the line to the system at once and brings a failed buffered write to light
    // before the row is counted.
    if (!_appendFile.flush())
        return false;
    ++_rowsCount;
    return true;
}

void FileSource::updateRowsCount()
{
    if (isExist())
        _rowsCount = static_cast<int>(readLines().size());
}
