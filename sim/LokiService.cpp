/*
 * Accepts log pushes over HTTP and keeps them in memory for the admin side to read back. A push
 * passes the credentials, tenant, content type and JSON checks in that order, then its streams are
 * validated as a whole, and only then are entries that are too old taken out. What remains is
 * recorded even when some entries were refused. The age limit and the recorded pushes are the
 * state that changes between calls.
 */
#include "LokiService.h"

#include "FormData.h"
#include "SecretCompare.h"

#include <QDateTime>

#include <algorithm>

namespace {
// Checking each character keeps out signs and spaces, which toLongLong would accept. The size of
// the number is checked later, by the conversion itself.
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
    // The first problem found ends the check and refuses the whole push. An empty list of streams
    // has no problem and is accepted.
    for (const Json& stream : *streams) {
        const Json* labels = json::find(stream, "stream");
        const Json* values = json::find(stream, "values");
        if (!labels || !labels->is_object() || !values || !values->is_array())
            return QStringLiteral("every stream needs a `stream` object and a `values` list");
        for (const auto& [name, value] : labels->items()) {
            if (!value.is_string())
                return QStringLiteral("label %1 is not a text").arg(QString::fromStdString(name));
        }
        // Order is checked within one stream, so this starts again for each. Times cannot be
        // negative here, so the first entry passes; after that 5, 5 is in order and 5, 4 is not.
        qint64 previous = 0;
        for (const Json& entry : *values) {
            if (!entry.is_array() || entry.size() < 2 || !isDecimalText(entry[0]) || !entry[1].is_string())
                return QStringLiteral("every value must be [nanoseconds as decimal text, line text]");
            // Digits alone do not guarantee a 64-bit value: 9223372036854775807 still fits, and
            // one more does not.
            bool fits = false;
            const qint64 time = QByteArray::fromStdString(entry[0].get<std::string>()).toLongLong(&fits);
            if (!fits)
                return QStringLiteral("timestamp out of range");
            if (time < previous)
                return QStringLiteral("entry out of order: values must be oldest first");
            previous = time;
        }
    }
    return {};
}

QString rfc3339(qint64 nanoseconds)
{
    // Fractions of a second are dropped: 1500000000 nanoseconds become 1500 milliseconds and print
    // as 1970-01-01T00:00:01Z.
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000, Qt::UTC).toString(Qt::ISODate);
}

// Removes the entries older than `oldest` from the (well-formed) streams; one refusal text per entry.
QStringList refuseTooOld(Json& streams, const std::optional<QDateTime>& oldest)
{
    QStringList refused;
    if (!oldest)
        return refused;
    // Milliseconds times 1000000 gives nanoseconds, the unit of the entries. An entry exactly at
    // the limit is kept.
    const qint64 limit = oldest->toMSecsSinceEpoch() * 1000000;
    for (Json& stream : streams) {
        Json kept = Json::array();
        for (const Json& entry : stream.at("values")) {
            // The conversion result is not checked here, because pushBodyProblem has already made
            // sure that the text is a number in range.
            const qint64 time = QByteArray::fromStdString(entry[0].get<std::string>()).toLongLong();
            if (time >= limit) {
                kept.push_back(entry);
                continue;
            }
            refused.append(QStringLiteral("entry with timestamp %1 ignored, reason: 'entry too far behind, "
                                          "entry timestamp is: %1, oldest acceptable timestamp is: %2'")
                               .arg(rfc3339(time), oldest->toUTC().toString(Qt::ISODate)));
        }
        // A stream whose entries were all refused stays in the push with its labels and an empty
        // list.
        stream["values"] = std::move(kept);
    }
    return refused;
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
    // A missing user or password in the configuration refuses every request. The six characters of
    // "Basic " are matched exactly and then cut off before decoding.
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
    // With exceptions turned off, malformed JSON comes back as a discarded value and gets an
    // ordinary 400 answer.
    const Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return HttpReply::text(400, "error parsing push request: not a JSON object");
    // This has to run before refuseTooOld, which reads the entries without checking their shape.
    if (const QString problem = pushBodyProblem(body); !problem.isEmpty())
        return HttpReply::text(400, "error parsing push request: " + problem.toUtf8());
    Json accepted = body.at("streams");
    const QStringList refused = refuseTooOld(accepted, _oldestAcceptable);
    // Recorded before the refusals are answered, so a push that gets a 400 for old entries still
    // shows up with the entries that were kept.
    _pushes.append(Json{{"tenant", tenant.toStdString()},
        {"received_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"streams", accepted}});
    if (!refused.isEmpty()) {
        // There is one line per refused entry, so the number of lines is also the total given at
        // the end.
        return HttpReply::text(400,
            (refused.join(QLatin1Char('\n')) + QStringLiteral("\ntotal ignored: %1").arg(refused.size()))
                .toUtf8());
    }
    return HttpReply::empty(204);
}

void LokiService::setOldestAcceptable(std::optional<QDateTime> time)
{
    _oldestAcceptable = std::move(time);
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
    // Clearing also lifts the age limit, so entries of any age are accepted again.
    _oldestAcceptable.reset();
}
