#pragma once

#include "CrashDsn.h"
#include "CrashEvent.h"
#include "CrashReportQueue.h"
#include "CrashReporter.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <optional>

// Sends crash reports to the crash-report service in the background, from the thread it lives on
// (captures made on other threads are handed over to it). Every report is first written to the on-disk
// queue and leaves it once the service took it (or refused it for good); what is still queued is sent
// by sendQueued at the next start. A crash report (captureCrash) is only queued. Without a usable
// service address every report becomes one log line instead. Capturing never throws, and a report that
// cannot be delivered costs one warning line, without the service key.
class ServiceCrashReporter : public QObject, public CrashReporter {
    Q_OBJECT

public:
    struct Options {
        QString dsn{}; // empty: reports are only logged
        double sampleRate = 1.0; // share of the reports that are sent
        bool debug = false; // log each delivered report too
        QString release{}; // "guest-screen@VERSION" when empty
        QString environment = QStringLiteral("production");
        QString queueDirectory{}; // empty: "crash-reports" in the application data directory
    };

    explicit ServiceCrashReporter(Options options, QObject* parent = nullptr);

    void captureException(const QString& type, const QString& message, const QString& stackTrace = {},
        const QVariantMap& extra = {}) override;
    void captureEvent(
        const QString& message, Level level = Level::Info, const QVariantMap& extra = {}) override;
    void captureCrash(const QString& type, const QString& message, const QString& stackTrace) override;

    // Sends the reports an earlier run left in the queue.
    void sendQueued();

    // "guest-screen/VERSION", as the service sees this client.
    static QString clientName();

private:
    void deliver(const QString& eventId, const Json& event, const QString& summary);
    void send(const QString& eventId, const QByteArray& envelope, const QString& queuedFile);

    Options _options;
    CrashEventMeta _meta;
    std::optional<CrashDsn> _dsn;
    CrashReportQueue _queue;
    QNetworkAccessManager _network;
};
