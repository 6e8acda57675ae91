#include "LokiService.h"

#include "FormData.h"
#include "SecretCompare.h"

#include <QDateTime>

#include <algorithm>

namespace {
bool isDecimalText(const Json& value)
{
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The problem with a push body in Loki's JSON format, or an empty text when it is well formed.
QString pushBodyProblem(const Json& body)
{
    const Json* streams = json::find(body, "streams");
    if (!streams || !streams->is_array())
        return QStringLiteral("`streams` must be a list");
    for (const Json& stream : *streams) {
        const Json* labels = json::find(stream, "stream");
        const Json* values = json::find(stream, "values");
        if (!labels || !labels->is_object() || !values || !values->is_array())
            return QStringLiteral("every stream needs a `stream` object and a `values` list");
        for (const auto& [name, value] : labels->items()) {
            if (!value.is_string())
                return QStringLiteral("label %1 is not a text").arg(QString::fromStdString(name));
        }
        for (const Json& entry : *values) {
            if (!entry.is_array() || entry.size() < 2 || !isDecimalText(entry[0]) || !entry[1].is_string())
                return QStringLiteral("every value must be [nanoseconds as decimal text, line text]");
        }
    }
    return {};
}
} // namespace

LokiService::LokiService(QString user, QString password)
    : _user(std::move(user)), _password(std::move(password))
{
}

void LokiService::registerRoutes(Router& router)
{
    router.add("POST", QStringLiteral("/loki/api/v1/push/mobile"),
        [this](const HttpRequest& request, const Router::Params&) { return push(request); });
}

bool LokiService::isAuthorized(const HttpRequest& request) const
{
    const QByteArray authorization = request.header("Authorization");
    if (_user.isEmpty() || _password.isEmpty() || !authorization.startsWith("Basic "))
        return false;
    const QByteArray presented = QByteArray::fromBase64(authorization.mid(6).trimmed());
    return sameSecret(presented, (_user + QLatin1Char(':') + _password).toUtf8());
}

HttpReply LokiService::push(const HttpRequest& request)
{
    if (!isAuthorized(request))
        return HttpReply::text(401, "Unauthorized").withHeader("WWW-Authenticate", "Basic realm=\"loki\"");
    const QByteArray tenant = request.header("X-Scope-OrgID");
    if (tenant.isEmpty())
        return HttpReply::text(401, "no org id");
    if (formdata::mediaType(request.header("Content-Type")) != "application/json")
        return HttpReply::text(400, "error parsing push request: expected application/json");
    const Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return HttpReply::text(400, "error parsing push request: not a JSON object");
    if (const QString problem = pushBodyProblem(body); !problem.isEmpty())
        return HttpReply::text(400, "error parsing push request: " + problem.toUtf8());
    _pushes.append(Json{{"tenant", tenant.toStdString()},
        {"received_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"streams", body.at("streams")}});
    return HttpReply::empty(204);
}

Json LokiService::pushes() const
{
    Json list = Json::array();
    for (const Json& push : _pushes)
        list.push_back(push);
    return list;
}

void LokiService::clear()
{
    _pushes.clear();
}
