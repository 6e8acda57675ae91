#pragma once

#include "Json.h"

#include <QDateTime>
#include <QList>
#include <QObject>

class TaskStore;
struct Task;

// The POS terminal's plug-in as the display meets it through the terminals service: it answers the
// subscription tasks addressed to its own terminal id and plug-in component on behalf of the display's
// component with the current display context (or fails them, or leaves them in process, as the admin
// API asks) and remembers who subscribed. Tasks for any other terminal or component are nobody's here:
// they stay in process, as they would for a terminal that does not exist.
class SimulatedPos : public QObject {
    Q_OBJECT

public:
    struct Subscriber {
        QString terminalId;
        QString componentKey;
        QString deviceName;
        QDateTime subscribedAt;
    };

    // terminalId, componentName: the POS terminal's id and its plug-in's component.
    SimulatedPos(TaskStore& tasks, QString terminalId, QString componentName, Json defaultContext,
        QObject* parent = nullptr);

    const Json& context() const { return _context; }
    // Admin: the context later subscriptions receive (a JSON object).
    void setContext(Json context);
    // Admin: {"mode": "complete" | "fail" | "in_process", "delay_ms": N, "result": any}; missing keys
    // keep their current values.
    void configureSubscribe(const Json& settings);
    // {"subscribe": {...}, "subscribers": [...]}
    Json state() const;
    const QList<Subscriber>& subscribers() const { return _subscribers; }
    // Default context and answer mode, no subscribers, pending answers cancelled.
    void reset();
    // The current context as the POS sends it for its terminal: "terminalId" filled in when missing.
    Json contextFor(const QString& terminalId) const;
    // The current context as the POS sends it to its subscribers (its own terminal's id filled in).
    Json sentContext() const { return contextFor(_terminalId); }

signals:
    // A subscription was completed with the context (the broker side publishes it to the subscriber).
    void subscriptionCompleted(
        const QString& subscriberTerminalId, const QString& subscriberComponent, const Json& context);

private:
    enum class Mode { Complete, Fail, InProcess };
    struct SubscribeSettings {
        Mode mode = Mode::Complete;
        int delayMs = 300;
        Json failResult = Json{{"message", "Подписка отклонена терминалом"}};
    };

    void onTaskCreated(const QString& taskId);
    bool isForThisPos(const Task& task) const;
    void rememberSubscriber(const Json& payload);
    void answer(const QString& taskId, const SubscribeSettings& settings);
    Json subscribeJson() const;

    TaskStore& _tasks;
    const QString _terminalId;
    const QString _componentName;
    const Json _defaultContext;
    Json _context;
    SubscribeSettings _subscribe;
    QList<Subscriber> _subscribers;
    int _generation = 0; // answers scheduled before a reset are dropped
};
