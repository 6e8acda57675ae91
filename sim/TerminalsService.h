#pragma once

#include "BrokerAccount.h"
#include "Router.h"

#include <QHash>

#include <functional>

class TaskStore;
class TokenStore;

// The terminals service: connect of a component, and the tasks of terminals (create, read, complete).
class TerminalsService {
public:
    TerminalsService(const TokenStore& tokens, TaskStore& tasks, BrokerAccount broker, Json terminalConfig);

    void registerRoutes(Router& router);

    // Admin: the "config" object of later connect answers, sent as given.
    void setTerminalConfig(Json config);
    // Admin: replaces some fields of "rabbit_mq_config".
    void overrideBroker(const Json& fields);
    // Forgets connections and overrides; tasks live in the task store.
    void reset();
    // Runs at every connect before it is answered (the broker side makes sure the queue exists).
    void setConnectHook(std::function<void(const QString& terminalId, const QString& component)> hook)
    {
        _connectHook = std::move(hook);
    }

private:
    struct Connection {
        QString id;
        int number = 0;
        Json attributes;
    };
    HttpReply connect(const HttpRequest& request, const Router::Params& params);
    HttpReply createTask(const HttpRequest& request, const Router::Params& params);
    HttpReply readTask(const QString& taskId) const;
    HttpReply completeTask(const HttpRequest& request, const QString& taskId);

    const TokenStore& _tokens;
    TaskStore& _tasks;
    const BrokerAccount _defaultBroker;
    const Json _defaultTerminalConfig;
    BrokerAccount _broker;
    Json _terminalConfig;
    QHash<QString, Connection> _connections; // by terminal id and component
    int _nextNumber = 1;
    std::function<void(const QString& terminalId, const QString& component)> _connectHook;
};
