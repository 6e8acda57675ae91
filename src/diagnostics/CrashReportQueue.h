#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Crash reports on their way to the service, one file each in a folder of the data directory. A report
// is written here before it is sent and removed once the service took it, so a report that a crash,
// the end of the process or a dead link kept from leaving is sent at the next start. The queue is
// bounded: the oldest reports give way beyond maxReports, and a report larger than maxReportBytes is
// not kept. What is written is already masked. Each report is a new file whose name orders it, so a
// report may be queued from any thread, also while the process is being ended.
class CrashReportQueue {
public:
    static constexpr int maxReports = 20;
    static constexpr qsizetype maxReportBytes = 256 * 1024;

    // An empty directory means "crash-reports" in the application data directory.
    explicit CrashReportQueue(QString directory = {});

    // Writes the report and returns its file; empty when it is too large or cannot be written.
    QString store(const QByteArray& envelope) const;
    // Files of the queued reports, oldest first.
    QStringList pending() const;
    static QByteArray read(const QString& file);
    static void remove(const QString& file);

    const QString& directory() const { return _directory; }

private:
    void dropOldest() const;

    QString _directory;
};
