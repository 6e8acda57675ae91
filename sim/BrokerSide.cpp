/*
 * Turns signals and admin requests into JSON messages on the displays' queues. The connect hook
 * declares a queue; new tasks, completed subscriptions and the admin routes then all end in
 * publish(), which forms the queue name, sends, counts and logs. Declaring, publishing and
 * deleting share one synchronous connection and hold up the event loop until the broker answers.
 * Closing the display's connections goes through a child process instead and answers its HTTP
 * request later.
 */
#include "BrokerSide.h"

#include "HttpMessage.h"
#include "Log.h"
#include "SimulatedPos.h"
#include "TaskStore.h"

#include <QDateTime>
#include <QProcess>
#include <QTimer>
#include <QUuid>

namespace {
const QString subscribeMethod = QStringLiteral("guest_screen_subscribe");

// Declaring, publishing and deleting all take the name from here, so they agree on it: terminal
// "T1" with component "guest-screen-app" gives "T1-guest-screen-app".
QString queueName(const QString& terminalId, const QString& component)
{
    return terminalId + QLatin1Char('-') + component;
}

std::string nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// A blank body counts as {}, so an admin call can run on defaults alone. The parser is told not to
// throw: malformed text comes back as a discarded value and ends in the same BadRequest as an
// array or a number.
Json requestBody(const HttpRequest& request)
{
    if (request.body.trimmed().isEmpty())
        return Json::object();
    Json value = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        throw BadRequest("the body must be a JSON object");
    return value;
}
} // namespace

// _connection is built from _node, not from the moved-from parameter, which works because the
// header declares _node first; keep that order. The task store and the POS are held by reference
// and must live as long as this object uses them.
BrokerSide::BrokerSide(
    BrokerNode node, QString posTerminalId, TaskStore& tasks, SimulatedPos& pos, QObject* parent)
    : QObject(parent)
    , _node(std::move(node))
    , _posTerminalId(std::move(posTerminalId))
    , _tasks(tasks)
    , _pos(pos)
    , _connection(QStringLiteral("127.0.0.1"), _node.port, _node.adminUser, _node.adminPassword)
{
    connect(&_tasks, &TaskStore::taskCreated, this, &BrokerSide::onTaskCreated);
    connect(&_pos, &SimulatedPos::subscriptionCompleted, this, &BrokerSide::onSubscriptionCompleted);
}

void BrokerSide::onConnect(const QString& terminalId, const QString& component)
{
    const QString queue = queueName(terminalId, component);
    // The connect is answered either way: a broker that is down shows as the display's broker failure.
    if (!_connection.declareQueue(queue)) {
        logW(QStringLiteral("broker: cannot make queue %1: %2").arg(queue, _connection.lastError()));
        return;
    }
    // Each connect declares the queue again, which brings back one deleted in the meantime, but
    // its name is listed once.
    if (!_queues.contains(queue))
        _queues.append(queue);
}

void BrokerSide::onTaskCreated(const QString& taskId)
{
    const Task* task = _tasks.find(taskId);
    // Tasks for other components are not sent to the broker, and a subscribe task is held back
    // even when it is addressed to the display's component.
    if (!task || task->componentKey != QLatin1String(displayComponent) || task->method == subscribeMethod)
        return;
    const Json message{{"method", "create_task"}, {"data", task->toJson()}};
    publish(task->terminalId, task->componentKey, QByteArray::fromStdString(dumpJson(message)));
}

void BrokerSide::onSubscriptionCompleted(
    const QString& terminalId, const QString& component, const Json& context)
{
    if (terminalId.isEmpty() || component.isEmpty())
        return;
    // Taking the admin call's path gives the automatic message the same defaults, such as the
    // method and "created_at". The component only fills the task's "component_key"; the queue is
    // still the one of displayComponent.
    publishContext(Json{{"terminal_id", terminalId.toStdString()}, {"component_key", component.toStdString()},
        {"context", context}});
}

// True only when the broker routed the message to a queue. Failures are logged and not thrown, so
// a caller looping over several displays goes on with the next one. An unroutable message also
// raises its own counter, while a failed call changes neither counter.
bool BrokerSide::publish(const QString& terminalId, const QString& component, const QByteArray& body)
{
    const QString queue = queueName(terminalId, component);
    const BrokerConnection::Published result = _connection.publish(queue, body);
    if (result != BrokerConnection::Published::routed) {
        if (result == BrokerConnection::Published::unroutable)
            ++_unroutable;
        logW(QStringLiteral("broker: cannot publish to %1: %2").arg(queue, _connection.lastError()));
        return false;
    }
    ++_published;
    logI(QStringLiteral("broker: published to %1 (%2 bytes)").arg(queue).arg(body.size()));
    return true;
}

// A terminal named in the request need not have subscribed. Without one, subscribers of other
// components are passed over and repeats dropped: display subscribers A, B, A give [A, B], so a
// call sends each terminal one message. With no subscribers the list is empty and nothing is sent.
QStringList BrokerSide::targets(const Json& request) const
{
    if (json::find(request, "terminal_id"))
        return {json::readString(request, "terminal_id")};
    QStringList terminals;
    for (const SimulatedPos::Subscriber& subscriber : _pos.subscribers()) {
        if (subscriber.componentKey == QLatin1String(displayComponent)
            && !terminals.contains(subscriber.terminalId))
            terminals.append(subscriber.terminalId);
    }
    return terminals;
}

// {"method": "create_task", "data": {task with method "gs_update_context" and the context as payload}}.
// Every field of the task can be given, so tests can send what a faulty or foreign sender would.
Json BrokerSide::publishContext(const Json& request)
{
    // Fetched once before the loop, so all targets of a call get the same context.
    const Json context
        = json::find(request, "context") ? request.at("context") : _pos.contextFor(_posTerminalId);
    Json published = Json::array();
    for (const QString& terminalId : targets(request)) {
        // Each target gets a task with a fresh id. "task_terminal_id" changes only what the
        // message says, not where it goes: "terminal_id" T1 with "task_terminal_id" T2 puts a task
        // for T2 on T1's queue, which is how a misaddressed message is made.
        Json task{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
            {"terminal_id", json::readString(request, "task_terminal_id", terminalId).toStdString()},
            {"component_key",
                json::readString(request, "component_key", QLatin1String(displayComponent)).toStdString()},
            {"relative_expiration", json::readTruncatedInt(request, "relative_expiration", 60)},
            {"method",
                json::readString(request, "method", QStringLiteral("gs_update_context")).toStdString()},
            {"payload", context}};
        // "created_at": now unless given; null leaves it out.
        if (!request.contains("created_at"))
            task["created_at"] = nowText();
        else if (!request.at("created_at").is_null())
            task["created_at"] = request.at("created_at");
        const Json message{
            {"method",
                json::readString(request, "envelope_method", QStringLiteral("create_task")).toStdString()},
            {"data", task}};
        // Only routed messages enter the reply, so an empty "published" array means that no
        // display's queue took one.
        if (publish(
                terminalId, QLatin1String(displayComponent), QByteArray::fromStdString(dumpJson(message))))
            published.push_back(message);
    }
    return Json{{"published", published}};
}

// {"method": "update_config", "data": {"terminal_id", "key", "data"}}.
Json BrokerSide::publishConfig(const Json& request)
{
    // Unlike the context, the configuration has no default to fall back on. As with contexts,
    // "message_terminal_id" alters the message and leaves the queue alone.
    const Json* data = json::find(request, "data");
    if (!data || !data->is_object())
        throw BadRequest("`data` must be the configuration object");
    Json published = Json::array();
    for (const QString& terminalId : targets(request)) {
        const Json message{{"method", "update_config"},
            {"data",
                {{"terminal_id", json::readString(request, "message_terminal_id", terminalId).toStdString()},
                    {"key", json::readString(request, "key", QLatin1String(displayComponent)).toStdString()},
                    {"data", *data}}}};
        if (publish(
                terminalId, QLatin1String(displayComponent), QByteArray::fromStdString(dumpJson(message))))
            published.push_back(message);
    }
    return Json{{"published", published}};
}

// "body" (any JSON value, sent as its text) or "text" (sent as it is), to test malformed messages.
Json BrokerSide::publishRaw(const Json& request)
{
    QByteArray body;
    // A string "text" wins over "body", and a "text" of another type is ignored. The two differ
    // for strings: "text" hi sends 2 bytes, while "body" hi sends 4, because JSON text keeps the
    // quotes. A null "body" is still given and sends the text null.
    if (const Json* text = json::find(request, "text"); text && text->is_string())
        body = QByteArray::fromStdString(text->get<std::string>());
    else if (request.contains("body"))
        body = QByteArray::fromStdString(dumpJson(request.at("body")));
    else
        throw BadRequest("give `body` (JSON) or `text`");
    int count = 0;
    for (const QString& terminalId : targets(request))
        count += publish(terminalId, QLatin1String(displayComponent), body) ? 1 : 0;
    return Json{{"published", count}};
}

// rabbitmqctl closes every connection of the display's account (the simulator's own uses another
// account and stays). It takes seconds: it runs as a child process while the event loop goes on serving
// the display, and `done` learns its outcome (an empty text on success).
void BrokerSide::closeDisplayConnections(std::function<void(const QString& failure)> done)
{
    // The process is a child of this object and the timer a child of the process, so deleting the
    // process also ends its time limit.
    auto* ctl = new QProcess(this);
    auto* limit = new QTimer(ctl);
    // Disconnecting first keeps a later signal from calling `done` a second time. The process is
    // inside its own signal when this runs, so it must be deleted later, from the event loop, and
    // not here.
    const auto finish = [ctl, done](const QString& failure) {
        ctl->disconnect();
        ctl->deleteLater();
        if (done)
            done(failure);
    };
    connect(ctl, &QProcess::finished, this, [ctl, finish](int exitCode, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && exitCode == 0
                ? QString()
                : QStringLiteral("rabbitmqctl failed: ") + QString::fromUtf8(ctl->readAllStandardError()));
    });
    // Qt emits no finished() for a process that never started, so that case is reported here. A
    // crash or kill is followed by finished(), and handling it here too would report it twice.
    connect(ctl, &QProcess::errorOccurred, this, [ctl, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(QStringLiteral("rabbitmqctl failed to start: ") + ctl->errorString());
    });
    limit->setSingleShot(true);
    // Killing makes finished() arrive with CrashExit, so a run over the limit of 60000 ms (one
    // minute) is reported through the ordinary failure path.
    connect(limit, &QTimer::timeout, ctl, [ctl] { ctl->kill(); });
    limit->start(60000);
    // Started last, when all handlers are in place, so that an immediate start failure is not
    // missed.
    ctl->start(_node.ctlPath(),
        {QStringLiteral("close_all_user_connections"), _node.displayUser,
            QStringLiteral("closed by the simulator")});
}

Json BrokerSide::state() const
{
    // These are the names onConnect() declared since the last reset, not a listing asked of the
    // broker.
    Json queues = Json::array();
    for (const QString& queue : _queues)
        queues.push_back(queue.toStdString());
    return Json{{"port", _node.port}, {"display_user", _node.displayUser.toStdString()}, {"queues", queues},
        {"published", _published}, {"unroutable", _unroutable}};
}

void BrokerSide::reset()
{
    _queues.clear();
    _published = 0;
    _unroutable = 0;
}

// The handlers capture `this`, so the router must not call them once this object is gone.
void BrokerSide::registerRoutes(Router& router)
{
    using P = Router::Params;
    const auto ok = [](const Json& value) { return HttpReply::json(200, value); };
    router.add("GET", QStringLiteral("/admin/broker/state"),
        [this, ok](const HttpRequest&, const P&) { return ok(state()); });
    router.add("POST", QStringLiteral("/admin/broker/context"),
        [this, ok](const HttpRequest& r, const P&) { return ok(publishContext(requestBody(r))); });
    router.add("POST", QStringLiteral("/admin/broker/config"),
        [this, ok](const HttpRequest& r, const P&) { return ok(publishConfig(requestBody(r))); });
    router.add("POST", QStringLiteral("/admin/broker/publish"),
        [this, ok](const HttpRequest& r, const P&) { return ok(publishRaw(requestBody(r))); });
    // The handler returns before there is a result. `answer` is copied into the callback, which
    // sends the reply when rabbitmqctl ends: 200 for an empty failure text, else 400 with the
    // text.
    router.addLater("POST", QStringLiteral("/admin/broker/close-connections"),
        [this](const HttpRequest&, const P&, const Router::Answer& answer) {
            closeDisplayConnections([answer](const QString& failure) {
                answer(failure.isEmpty() ? HttpReply::json(200, Json{{"ok", true}})
                                         : HttpReply::json(400, Json{{"error", failure.toStdString()}}));
            });
        });
    router.add("DELETE", QStringLiteral("/admin/broker/queues/{terminal_id}"),
        [this, ok](const HttpRequest&, const P& p) {
            return ok(deleteDisplayQueue(p.value(QStringLiteral("terminal_id"))));
        });
}

Json BrokerSide::deleteDisplayQueue(const QString& terminalId)
{
    const QString queue = queueName(terminalId, QLatin1String(displayComponent));
    // lastError() is read straight after the failed call, before another call on the shared
    // connection can replace it.
    if (!_connection.deleteQueue(queue))
        throw BadRequest(("cannot delete " + queue + ": " + _connection.lastError()).toStdString());
    return Json{{"deleted", queue.toStdString()}};
}
