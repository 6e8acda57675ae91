#pragma once

#include "CrashDsn.h"
#include "CrashEvent.h"
#include "CrashRepeatFilter.h"
#include "CrashReportQueue.h"
#include "CrashReporter.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>

#include <optional>

// Sends crash reports to the crash-report service in the background, from the thread it lives on
// (captures made on other threads are handed over to it). Every report is first written to the on-disk
// queue and leaves it once the service took it (or refused it for good); what is still queued is sent
// by sendQueued at the start and again while the display runs, after a failed delivery, with a wait that
// doubles up to a limit. A report equal to one sent within the repeat window is only counted. A crash
// report (captureCrash) is only queued. Without a usable service address every report becomes one log
// line instead. Capturing never throws, and a report that cannot be delivered costs one warning line,
// without the service key.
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
        // After a failed delivery the queue is sent again after retryFirst, then twice as long each time
        // up to retryMax; a delivery starts over.
        std::chrono::milliseconds retryFirst = std::chrono::minutes(1);
        std::chrono::milliseconds retryMax = std::chrono::minutes(30);
        // Reports equal to one sent within this long are counted, not sent.
        std::chrono::milliseconds repeatWindow = std::chrono::hours(1);
    };

    explicit ServiceCrashReporter(Options options, QObject* parent = nullptr);

    void captureException(const QString& type, const QString& message, const QString& stackTrace = {},
        const QVariantMap& extra = {}) override;
    void captureEvent(
        const QString& message, Level level = Level::Info, const QVariantMap& extra = {}) override;
    void captureCrash(const QString& type, const QString& message, const QString& stackTrace) override;

    // Sends the queued reports that are not on their way already.
    void sendQueued();
    bool isRetryScheduled() const { return _retryTimer.isActive(); }

    // "guest-screen/VERSION", as the service sees this client.
    static QString clientName();

private:
    void deliver(const QString& eventId, const Json& event, const QString& summary);
    void send(const QString& eventId, const QByteArray& envelope, const QString& queuedFile);
    void scheduleRetry();
    // The repeats counted since the last report of this kind, or nothing when it is to be only counted.
    std::optional<int> admit(const QString& kind, const QString& type, const QString& message);

    Options _options;
    CrashEventMeta _meta;
    std::optional<CrashDsn> _dsn;
    CrashReportQueue _queue;
    CrashRepeatFilter _repeats;
    QSet<QString> _sending; // queued files on their way
    QTimer _retryTimer;
    int _retryAttempt = 0;
    QNetworkAccessManager _network;
};
