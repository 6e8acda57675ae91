#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// A text file of lines that knows how many lines it believes it holds.
class FileSource {
public:
    explicit FileSource(QString path);
    virtual ~FileSource() = default;

    const QString& path() const { return _path; }
    int rowsCount() const { return _rowsCount; }
    bool isExist() const;

    QStringList readLines() const;
    // Replaces the content: atomically when possible, else by rewriting the file in place (a file that
    // another process holds open cannot be replaced on every system).
    virtual bool setLines(const QStringList& lines);
    bool addLine(const QString& text);
    void updateRowsCount();

private:
    QString _path;
    int _rowsCount = 0;
    QFile _appendFile;
};
