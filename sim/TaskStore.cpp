/*
 * Keeps tasks in a hash for lookup by id, beside a list of ids that holds the creation order.
 * create fills both and then emits taskCreated, so a directly connected listener may already have
 * finished the task when the caller gets its id. finish changes a task in place. The two
 * containers must hold the same ids, because list dereferences each ordered id without a check.
 */
#include "TaskStore.h"

#include <QUuid>

namespace {
std::string isoTime(const QDateTime& time)
{
    return time.toString(Qt::ISODateWithMs).toStdString();
}
} // namespace

Json Task::toJson() const
{
    Json json{{"id", id.toStdString()}, {"terminal_id", terminalId.toStdString()},
        {"component_key", componentKey.toStdString()}, {"relative_expiration", relativeExpiration},
        {"method", method.toStdString()}};
    if (payload)
        json["payload"] = *payload;
    json["status"] = status;
    if (result)
        json["result"] = *result;
    json["updated_at"] = isoTime(updatedAt);
    json["created_at"] = isoTime(createdAt);
    return json;
}

QString TaskStore::create(const QString& terminalId, const QString& componentKey, const QString& method,
    qint64 relativeExpiration, std::optional<Json> payload)
{
    Task task;
    task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.terminalId = terminalId;
    task.componentKey = componentKey;
    task.relativeExpiration = relativeExpiration;
    task.method = method;
    task.payload = std::move(payload);
    task.createdAt = QDateTime::currentDateTimeUtc();
    task.updatedAt = task.createdAt;
    // Copied before the move below, after which task.id can no longer be relied on.
    const QString id = task.id;
    _tasks.insert(id, std::move(task));
    _order.append(id);
    // Emitted once both containers hold the task, so that a listener can find it.
    emit taskCreated(id);
    return id;
}

const Task* TaskStore::find(const QString& id) const
{
    // The returned pointer leads into the hash, so it must not be kept across a later create or
    // clear.
    const auto it = _tasks.constFind(id);
    return it == _tasks.constEnd() ? nullptr : &*it;
}

bool TaskStore::finish(const QString& id, int status, Json result)
{
    const auto it = _tasks.find(id);
    if (it == _tasks.end())
        return false;
    it->status = status;
    it->result = std::move(result);
    it->updatedAt = QDateTime::currentDateTimeUtc();
    return true;
}

QList<Task> TaskStore::list(const QString& method, const QString& terminalId) const
{
    QList<Task> result;
    for (const QString& id : _order) {
        const Task& task = *_tasks.constFind(id);
        if ((method.isEmpty() || task.method == method)
            && (terminalId.isEmpty() || task.terminalId == terminalId))
            result.append(task);
    }
    return result;
}

QList<Task> TaskStore::inProcess(const QString& terminalId, const QString& componentKey) const
{
    QList<Task> result;
    // An empty terminalId matches all terminals here, but componentKey has no such wildcard.
    for (const Task& task : list({}, terminalId)) {
        if (task.componentKey == componentKey && !task.isFinished())
            result.append(task);
    }
    return result;
}

void TaskStore::clear()
{
    _tasks.clear();
    _order.clear();
}
