/*
 * Answers the subscription tasks that a display creates in the TaskStore for this POS terminal.
 * The store's taskCreated signal leads to onTaskCreated, which filters the task, records the
 * subscriber and then answers at once, after a delay or not at all. answer finishes the task in
 * the store and, on success, emits subscriptionCompleted with the same context. setContext and
 * configureSubscribe change what subscriptions receive, and reset restores the defaults.
 */
#include "SimulatedPos.h"

#include "DisplayComponent.h"
#include "HttpMessage.h"
#include "TaskStore.h"

#include <QTimer>

namespace {
const QString subscribeMethod = QStringLiteral("guest_screen_subscribe");
} // namespace

SimulatedPos::SimulatedPos(
    TaskStore& tasks, QString terminalId, QString componentName, Json defaultContext, QObject* parent)
    : QObject(parent)
    , _tasks(tasks)
    , _terminalId(std::move(terminalId))
    , _componentName(std::move(componentName))
    , _defaultContext(std::move(defaultContext))
    , _context(_defaultContext)
{
    connect(&_tasks, &TaskStore::taskCreated, this, &SimulatedPos::onTaskCreated);
}

void SimulatedPos::setContext(Json context)
{
    json::requireObject(context, "context");
    _context = std::move(context);
}

void SimulatedPos::configureSubscribe(const Json& settings)
{
    json::requireObject(settings, "subscribe settings");
    // Changes are collected in a copy and stored after the checks, so {"mode": "fail", "delay_ms":
    // -1} throws and leaves the old mode in force.
    SubscribeSettings updated = _subscribe;
    if (json::find(settings, "mode")) {
        const QString name = json::readString(settings, "mode");
        if (name == QLatin1String("complete"))
            updated.mode = Mode::Complete;
        else if (name == QLatin1String("fail"))
            updated.mode = Mode::Fail;
        else if (name == QLatin1String("in_process"))
            updated.mode = Mode::InProcess;
        else
            throw BadRequest("`mode` must be complete, fail or in_process");
    }
    updated.delayMs = int(json::readTruncatedInt(settings, "delay_ms", updated.delayMs));
    if (updated.delayMs < 0)
        throw BadRequest("`delay_ms` must not be negative");
    if (const Json* result = json::find(settings, "result"))
        updated.failResult = *result;
    _subscribe = updated;
}

Json SimulatedPos::subscribeJson() const
{
    const char* mode = "complete";
    if (_subscribe.mode == Mode::Fail)
        mode = "fail";
    else if (_subscribe.mode == Mode::InProcess)
        mode = "in_process";
    return Json{{"mode", mode}, {"delay_ms", _subscribe.delayMs}, {"result", _subscribe.failResult}};
}

Json SimulatedPos::state() const
{
    Json subscribers = Json::array();
    for (const Subscriber& s : _subscribers) {
        subscribers.push_back(Json{{"terminal_id", s.terminalId.toStdString()},
            {"component_key", s.componentKey.toStdString()}, {"device_name", s.deviceName.toStdString()},
            {"subscribed_at", s.subscribedAt.toString(Qt::ISODateWithMs).toStdString()}});
    }
    return Json{{"subscribe", subscribeJson()}, {"subscribers", subscribers}};
}

void SimulatedPos::reset()
{
    // Timers already running carry the old number: one started at generation 0 finds 1 when it
    // fires and does nothing.
    ++_generation;
    _context = _defaultContext;
    _subscribe = SubscribeSettings{};
    _subscribers.clear();
}

void SimulatedPos::onTaskCreated(const QString& taskId)
{
    const Task* task = _tasks.find(taskId);
    if (!task || !isForThisPos(*task))
        return;
    // Recorded before the mode is looked at, so displays that are failed or left in process also
    // count as subscribers.
    rememberSubscriber(*task->payload);
    const SubscribeSettings settings = _subscribe;
    if (settings.mode == Mode::InProcess)
        return;
    if (settings.delayMs == 0) { // answered before the creating request gets its answer
        answer(taskId, settings);
        return;
    }
    // The settings are captured by value, so a later configureSubscribe does not alter an answer
    // already scheduled. Passing this as context object drops the call if the object is destroyed
    // first.
    QTimer::singleShot(settings.delayMs, this, [this, taskId, settings, generation = _generation] {
        if (generation == _generation)
            answer(taskId, settings);
    });
}

bool SimulatedPos::isForThisPos(const Task& task) const
{
    // The task's component key names the POS plug-in, the payload's key the display component that
    // subscribes. The payload is tested before it is dereferenced, and rememberSubscriber and
    // answer rely on that test.
    return task.method == subscribeMethod && task.terminalId == _terminalId
        && task.componentKey == _componentName && task.payload
        && json::readString(*task.payload, "component_key") == displayComponentKey;
}

void SimulatedPos::rememberSubscriber(const Json& payload)
{
    const Subscriber subscriber{json::readString(payload, "terminal_id"),
        json::readString(payload, "component_key"), json::readString(payload, "device_name"),
        QDateTime::currentDateTimeUtc()};
    // Terminal id and component key together identify a subscriber, so a repeated subscription
    // refreshes name and time in place instead of adding an entry.
    for (Subscriber& known : _subscribers) {
        if (known.terminalId == subscriber.terminalId && known.componentKey == subscriber.componentKey) {
            known = subscriber;
            return;
        }
    }
    _subscribers.append(subscriber);
}

void SimulatedPos::answer(const QString& taskId, const SubscribeSettings& settings)
{
    // Looked up again because the task may have been cleared or finished during the delay.
    const Task* task = _tasks.find(taskId);
    if (!task || task->isFinished())
        return;
    if (settings.mode == Mode::Complete) {
        // The context is read now, not when the answer was scheduled, so a setContext during the
        // delay still reaches the display.
        const Json context = contextFor(_terminalId);
        _tasks.finish(taskId, 1, context);
        emit subscriptionCompleted(json::readString(*task->payload, "terminal_id"),
            json::readString(*task->payload, "component_key"), context);
    } else
        _tasks.finish(taskId, 2, settings.failResult);
}

Json SimulatedPos::contextFor(const QString& terminalId) const
{
    if (_context.contains("terminalId"))
        return _context;
    Json context{{"terminalId", terminalId.toStdString()}}; // first, where the display writes it too
    for (const auto& [key, value] : _context.items())
        context[key] = value;
    return context;
}
