/*
 * Keeps each report as a file of its own, with the folder as the only state. File names sort by
 * age, which gives both the sending order and the choice of what to drop when a new report exceeds
 * the limit.
 */
#include "CrashReportQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <atomic>

namespace {
const QString suffix = QStringLiteral(".envelope");

// "<milliseconds since the epoch>-<sequence of this process>-<random>": names sort by age.
QString newFileName()
{
    // Tells apart reports written within the same millisecond; atomic because threads may store at
    // the same time.
    static std::atomic<quint32> sequence{0};
    // Zero padding makes the order by name equal the order by number: unpadded, "10" would sort
    // before "9".
    return QStringLiteral("%1-%2-%3%4")
        .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
        .arg(sequence++, 10, 10, QLatin1Char('0'))
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(8), suffix);
}
} // namespace

CrashReportQueue::CrashReportQueue(QString directory)
    : _directory(directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                + QStringLiteral("/crash-reports")
                                     : std::move(directory))
{
}

QString CrashReportQueue::store(const QByteArray& envelope) const
{
    if (envelope.size() > maxReportBytes || !QDir().mkpath(_directory))
        return {};
    const QString path = _directory + QLatin1Char('/') + newFileName();
    // QSaveFile writes to a temporary file and renames it on commit, so pending() does not meet a
    // half-written report under its final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(envelope) != envelope.size() || !file.commit())
        return {};
    dropOldest();
    return path;
}

QStringList CrashReportQueue::pending() const
{
    QStringList files;
    const QDir directory(_directory);
    for (const QString& name : directory.entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name))
        files.append(directory.filePath(name));
    return files;
}

QByteArray CrashReportQueue::read(const QString& file)
{
    QFile reader(file);
    // An oversized file reads as empty, just like one that cannot be opened.
    if (!reader.open(QIODevice::ReadOnly) || reader.size() > maxReportBytes)
        return {};
    return reader.readAll();
}

void CrashReportQueue::remove(const QString& file)
{
    QFile::remove(file);
}

void CrashReportQueue::dropOldest() const
{
    const QStringList files = pending();
    // With 23 files the first three go; below the limit the signed difference is negative and the
    // loop does not run.
    for (qsizetype i = 0; i < files.size() - maxReports; ++i)
        QFile::remove(files.at(i));
}
