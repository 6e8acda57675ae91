#pragma once

#include "BrokerHealthMarks.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>

#include <optional>

// Counts what happens on the terminal link (broker connects, disconnects and errors, received, ignored
// and undecodable messages, applied contexts, subscription and ping outcomes) and writes one summary
// line per counting window. It only records and logs; nothing reads its numbers.
class ServiceConnectionHealth : public BrokerHealthMarks {
public:
    ServiceConnectionHealth();

    // Starts the window and the periodic summary.
    void init();
    void onDispose();

    void markRabbitConnected() override;
    void markRabbitDisconnected() override;
    void markRabbitError(const QString& error) override;
    void markRabbitMessageReceived();
    void markRabbitIgnored(const QString& reason);
    void markRabbitDecodeError(const QString& error);
    // At the given time of the link's clock (by default read now).
    void markContextUpdated(const std::optional<QDateTime>& createdAt);
    void markContextUpdated(const std::optional<QDateTime>& createdAt, const QDateTime& at);
    void markSubscribeSuccess(const QString& source);
    void markSubscribeError(const QString& error, const QString& source);
    void markPingSuccess();
    void markPingError(const std::optional<QString>& error = std::nullopt);

    // Writes the summary line and starts a new window.
    void logWindowSummary();
    // The summary line of the current window.
    QString windowSummary() const;

private:
    // Counts by key in the order the keys were first seen.
    using CountMap = QList<QPair<QString, int>>;
    static void increment(CountMap& map, const QString& key);
    static QString formatMap(const CountMap& map);
    void resetWindow();

    QTimer _summaryTimer;
    QDateTime _windowStartedAt;
    bool _isRabbitConnected = false;
    int _rabbitConnects = 0;
    int _rabbitDisconnects = 0;
    int _rabbitErrors = 0;
    int _rabbitMessages = 0;
    int _contextUpdates = 0;
    int _rabbitDecodeErrors = 0;
    int _subscribeSuccesses = 0;
    int _subscribeErrors = 0;
    int _pingSuccesses = 0;
    int _pingErrors = 0;
    CountMap _ignoredByReason;
    CountMap _subscribeSuccessBySource;
    CountMap _subscribeErrorBySource;
    std::optional<QDateTime> _lastRabbitConnect;
    std::optional<QDateTime> _lastRabbitDisconnect;
    std::optional<QDateTime> _lastRabbitError;
    std::optional<QDateTime> _lastContextUpdate;
    std::optional<QDateTime> _lastSubscribeSuccess;
    std::optional<QDateTime> _lastSubscribeError;
};
