#pragma once

#include "Json.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

// A task of the terminals service. Status: 0 in process, 1 done, 2 failed.
struct Task {
    QString id;
    QString terminalId;
    QString componentKey;
    qint64 relativeExpiration = 0;
    QString method;
    std::optional<Json> payload;
    int status = 0;
    std::optional<Json> result;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool isFinished() const { return status != 0; }
    // The service's task form: "payload" and "result" only when present.
    Json toJson() const;
};

// All tasks of the terminals service, oldest first. Whoever reacts to new tasks (the simulated POS,
// later the broker side) listens to taskCreated, which is delivered before create() returns.
class TaskStore : public QObject {
    Q_OBJECT

public:
    QString create(const QString& terminalId, const QString& componentKey, const QString& method,
        qint64 relativeExpiration, std::optional<Json> payload);
    const Task* find(const QString& id) const;
    // Sets status and result and moves "updated_at"; false for an unknown task.
    bool finish(const QString& id, int status, Json result);

    // Oldest first; an empty filter value matches every task.
    QList<Task> list(const QString& method = {}, const QString& terminalId = {}) const;
    QList<Task> inProcess(const QString& terminalId, const QString& componentKey) const;
    void clear();

signals:
    void taskCreated(const QString& taskId);

private:
    QHash<QString, Task> _tasks;
    QStringList _order;
};
