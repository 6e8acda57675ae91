/*
 * Answers the HTTP requests of a simulated terminals service: a component connects and gets its
 * broker and display configuration, and tasks are created, read and completed. registerRoutes()
 * puts each route behind the bearer check and binds it to a method. Faulty input leaves a handler
 * as a thrown HttpError, while an unknown or already finished task is an ordinary returned reply.
 * Tasks live in the shared TaskStore; connections, their running number and the admin overrides
 * live in this object until reset().
 */
#include "TerminalsService.h"

#include "BearerGuard.h"
#include "DisplayComponent.h"
#include "FormData.h"
#include "TaskStore.h"

#include <QUuid>

namespace {
// Only builds the error. The caller has to throw it, or the request goes on as if it were valid.
HttpError validationError(const QString& detail)
{
    return HttpError(HttpReply::serviceError(422, "validation_error", detail));
}

HttpError unsupportedMediaType(const char* expected)
{
    return HttpError(HttpReply::serviceError(
        415, "unsupported_media_type", QStringLiteral("Expected %1").arg(QLatin1String(expected))));
}

Json readJsonObject(const HttpRequest& request)
{
    // Checked before parsing, so a wrong content type gives 415 even when the body is broken as
    // well.
    if (formdata::mediaType(request.header("Content-Type")) != "application/json")
        throw unsupportedMediaType("application/json");
    // The last argument turns parse exceptions off: a syntax error comes back as a discarded
    // value, which the next check turns into a 422.
    Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw validationError(QStringLiteral("Body must be a JSON object"));
    return body;
}

Json readAttributes(const Json& body)
{
    Json attributes = Json::array();
    const Json* list = json::find(body, "attributes");
    // A missing list is refused, but an empty one passes and gives an empty array.
    if (!list || !list->is_array())
        throw validationError(QStringLiteral("`attributes` must be a list"));
    for (const Json& attribute : *list) {
        const Json* key = json::find(attribute, "key");
        const Json* value = json::find(attribute, "value");
        if (!key || !value || !key->is_string() || !value->is_string())
            throw validationError(QStringLiteral("Every attribute needs a text `key` and `value`"));
        // Only the two known members are copied, so {"key":"a","value":"b","x":1} is kept as
        // {"key":"a","value":"b"}. Order and duplicate keys stay as sent.
        attributes.push_back(Json{{"key", *key}, {"value", *value}});
    }
    return attributes;
}

// A task payload names the subscriber: its terminal id, device name and component key, all texts.
Json readTaskPayload(const Json& body)
{
    const Json* payload = json::find(body, "payload");
    if (!payload || !payload->is_object())
        throw validationError(QStringLiteral("`payload` must be an object"));
    for (const char* key : {"terminal_id", "device_name", "component_key"}) {
        const Json* value = json::find(*payload, key);
        if (!value || !value->is_string())
            throw validationError(QStringLiteral("`payload.%1` must be a text").arg(QLatin1String(key)));
    }
    // The payload goes back whole, including members that the loop did not check.
    return *payload;
}

// The first of several fields with the same name wins. The pointer refers into the given list and
// must not outlive it.
const FormField* firstField(const QList<FormField>& fields, const char* name)
{
    for (const FormField& field : fields) {
        if (field.name == QLatin1String(name))
            return &field;
    }
    return nullptr;
}

// A result field is stored as JSON when it is JSON text ("{}"), else as a JSON string.
Json resultValue(const QByteArray& text)
{
    // For example, 5 becomes a number, while done is not JSON and becomes the string "done".
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    return parsed.is_discarded() ? Json(text.toStdString()) : parsed;
}

HttpReply taskNotFound()
{
    return HttpReply::serviceError(404, "task_not_found", QStringLiteral("Task not found"));
}
} // namespace

// Both stores are held by reference and must outlive the service. Members are initialised in the
// order the class declares them, so the two defaults have to stay declared before the working
// copies made from them.
TerminalsService::TerminalsService(
    const TokenStore& tokens, TaskStore& tasks, BrokerAccount broker, Json terminalConfig)
    : _tokens(tokens)
    , _tasks(tasks)
    , _defaultBroker(std::move(broker))
    , _defaultTerminalConfig(std::move(terminalConfig))
    , _broker(_defaultBroker)
    , _terminalConfig(_defaultTerminalConfig)
{
}

// The handlers capture this, so the service must live as long as the router can call them. The
// names in braces are the keys the handlers look up in params; change both together.
void TerminalsService::registerRoutes(Router& router)
{
    router.add("PUT", QStringLiteral("/api/v1/terminals/{terminal_id}/components/{component}/connect"),
        withBearer(_tokens, [this](const HttpRequest& request, const Router::Params& params) {
            return connect(request, params);
        }));
    router.add("POST", QStringLiteral("/api/v1/terminals/{terminal_id}/components/{component}/tasks"),
        withBearer(_tokens, [this](const HttpRequest& request, const Router::Params& params) {
            return createTask(request, params);
        }));
    router.add("GET", QStringLiteral("/api/v1/tasks/{task_id}"),
        withBearer(_tokens, [this](const HttpRequest&, const Router::Params& params) {
            return readTask(params.value(QStringLiteral("task_id")));
        }));
    router.add("PUT", QStringLiteral("/api/v1/tasks/{task_id}"),
        withBearer(_tokens, [this](const HttpRequest& request, const Router::Params& params) {
            return completeTask(request, params.value(QStringLiteral("task_id")));
        }));
}

HttpReply TerminalsService::connect(const HttpRequest& request, const Router::Params& params)
{
    const QString component = params.value(QStringLiteral("component"));
    if (component != displayComponentKey)
        throw validationError(QStringLiteral("Only the component `%1` connects").arg(displayComponentKey));
    const Json attributes = readAttributes(readJsonObject(request));
    const QString terminalId = params.value(QStringLiteral("terminal_id"));
    // The line break keeps the two parts apart in the key. The reference is used until the reply
    // is built, so nothing in between, the hook included, may insert into or clear _connections.
    Connection& connection = _connections[terminalId + QLatin1Char('\n') + component];
    // A reconnect keeps its id and number: connects of terminals A, B and A again answer with 1, 2
    // and 1.
    if (connection.id.isEmpty()) {
        connection.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        connection.number = _nextNumber++;
    }
    // Each connect replaces the attributes as a whole; nothing is merged with the earlier ones.
    connection.attributes = attributes;
    if (_connectHook)
        _connectHook(terminalId, component);
    Json tasks = Json::array();
    for (const Task& task : _tasks.inProcess(terminalId, component))
        tasks.push_back(task.toJson());
    return HttpReply::json(200,
        Json{{"id", connection.id.toStdString()}, {"number", connection.number},
            {"rabbit_mq_config", _broker.toJson()}, {"config", _terminalConfig},
            {"attributes", connection.attributes}, {"tasks", tasks}});
}

HttpReply TerminalsService::createTask(const HttpRequest& request, const Router::Params& params)
{
    const Json body = readJsonObject(request);
    const Json* method = json::find(body, "method");
    const Json* expiration = json::find(body, "relative_expiration");
    if (!method || !method->is_string() || method->get<std::string>().empty())
        throw validationError(QStringLiteral("`method` must be a non-empty text"));
    // 30 passes, but 30.0 parses as a floating-point number and is refused. The sign is not
    // checked here.
    if (!expiration || !expiration->is_number_integer())
        throw validationError(QStringLiteral("`relative_expiration` must be a whole number"));
    // The payload is checked while the arguments are evaluated, so a faulty one throws before
    // create() runs and no task is stored.
    const QString id = _tasks.create(params.value(QStringLiteral("terminal_id")),
        params.value(QStringLiteral("component")), QString::fromStdString(method->get<std::string>()),
        expiration->get<qint64>(), readTaskPayload(body));
    return HttpReply::json(200, _tasks.find(id)->toJson());
}

HttpReply TerminalsService::readTask(const QString& taskId) const
{
    const Task* task = _tasks.find(taskId);
    return task ? HttpReply::json(200, task->toJson()) : taskNotFound();
}

// The checks run in the order 404, 415, 422, 409, so a faulty body sent for a finished task is
// answered with 422.
HttpReply TerminalsService::completeTask(const HttpRequest& request, const QString& taskId)
{
    const Task* task = _tasks.find(taskId);
    if (!task)
        return taskNotFound();
    const QByteArray contentType = request.header("Content-Type");
    if (formdata::mediaType(contentType) != "multipart/form-data")
        throw unsupportedMediaType("multipart/form-data");
    const auto fields = formdata::parseMultipart(request.body, formdata::parameter(contentType, "boundary"));
    if (!fields)
        throw validationError(QStringLiteral("Malformed multipart body"));
    const FormField* status = firstField(*fields, "status");
    const FormField* result = firstField(*fields, "result");
    // Compared as exact text, so "01" is refused and the later toInt() cannot fail.
    if (!status || (status->value != "1" && status->value != "2"))
        throw validationError(QStringLiteral("`status` must be 1 or 2"));
    if (!result)
        throw validationError(QStringLiteral("`result` is required"));
    // A task finishes once; a second completion leaves the first result in place.
    if (task->isFinished())
        return HttpReply::serviceError(409, "task_finished", QStringLiteral("Task already finished"));
    _tasks.finish(taskId, status->value.toInt(), resultValue(result->value));
    return HttpReply::json(200, _tasks.find(taskId)->toJson());
}

void TerminalsService::setTerminalConfig(Json config)
{
    json::requireObject(config, "config");
    _terminalConfig = std::move(config);
}

void TerminalsService::overrideBroker(const Json& fields)
{
    // Builds on the current account, not the default one, so overrides add up until reset().
    _broker = _broker.withOverrides(fields);
}

// The hook and the issued tokens stay. A terminal that connects afterwards gets a new id, and
// numbering starts at 1 again.
void TerminalsService::reset()
{
    _broker = _defaultBroker;
    _terminalConfig = _defaultTerminalConfig;
    _connections.clear();
    _nextNumber = 1;
}
