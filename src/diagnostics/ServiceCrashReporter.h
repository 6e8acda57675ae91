#pragma once

#include "CrashDsn.h"
#include "CrashEvent.h"
#include "CrashReporter.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <optional>

// Sends crash reports to the crash-report service in the background, from the thread it lives on
// (captures made on other threads are handed over to it). Without a usable service address every
// report becomes one log line instead. Capturing never blocks, never throws, and a report that cannot
// be delivered costs one warning line, without the service key.
class ServiceCrashReporter : public QObject, public CrashReporter {
    Q_OBJECT

public:
    struct Options {
        QString dsn{}; // empty: reports are only logged
        double sampleRate = 1.0; // share of the reports that are sent
        bool debug = false; // log each delivered report too
        QString release{}; // "guest-screen@VERSION" when empty
        QString environment = QStringLiteral("production");
    };

    explicit ServiceCrashReporter(Options options, QObject* parent = nullptr);

    void captureException(const QString& type, const QString& message, const QString& stackTrace = {},
        const QVariantMap& extra = {}) override;
    void captureEvent(
        const QString& message, Level level = Level::Info, const QVariantMap& extra = {}) override;

    // "guest-screen/VERSION", as the service sees this client.
    static QString clientName();

private:
    void deliver(const QString& eventId, const Json& event, const QString& summary);

    Options _options;
    CrashEventMeta _meta;
    std::optional<CrashDsn> _dsn;
    QNetworkAccessManager _network;
};
