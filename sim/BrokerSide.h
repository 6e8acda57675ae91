#pragma once

#include "BrokerConnection.h"
#include "BrokerNode.h"
#include "Json.h"
#include "Router.h"

#include <QObject>
#include <QStringList>

#include <functional>

class SimulatedPos;
class TaskStore;

// The broker side of the simulated cloud, on the private broker node: makes sure a display's queue
// "<terminal id>-<component>" exists when it connects, publishes the POS's context as "gs_update_context"
// after each completed subscription, delivers tasks posted to a display's own component as "create_task",
// and offers admin calls that publish at will and break the link (close the display's connections,
// delete its queue).
class BrokerSide : public QObject {
public:
    static constexpr auto displayComponent = "guest-screen-app";

    BrokerSide(BrokerNode node, QString posTerminalId, TaskStore& tasks, SimulatedPos& pos,
        QObject* parent = nullptr);

    // The terminals service's connect hook.
    void onConnect(const QString& terminalId, const QString& component);
    // Admin routes under /admin/broker (see README.md).
    void registerRoutes(Router& router);
    // Forgets what was published and which queues were made; the queues stay on the broker.
    void reset();

    // Publishes a context message (POST /admin/broker/context takes the same request).
    Json publishContext(const Json& request);
    // The broker closes every connection of the display's account; takes seconds, `done` gets an empty
    // text once it is done, else what failed.
    void closeDisplayConnections(std::function<void(const QString& failure)> done);
    // Deletes the queue of the display `terminalId`; throws BadRequest when the broker refuses.
    Json deleteDisplayQueue(const QString& terminalId);

private:
    void onTaskCreated(const QString& taskId);
    void onSubscriptionCompleted(const QString& terminalId, const QString& component, const Json& context);
    // Publishes to the queue of the display; the queue name it used, or a BadRequest-free failure note.
    bool publish(const QString& terminalId, const QString& component, const QByteArray& body);
    // The displays an admin call addresses: the one named in "terminal_id", else every subscriber.
    QStringList targets(const Json& request) const;
    Json publishConfig(const Json& request);
    Json publishRaw(const Json& request);
    Json state() const;

    BrokerNode _node;
    QString _posTerminalId;
    TaskStore& _tasks;
    SimulatedPos& _pos;
    BrokerConnection _connection;
    QStringList _queues; // made on connect, in order
    int _published = 0;
    int _unroutable = 0; // published to a queue that did not exist (returned by the broker)
};
