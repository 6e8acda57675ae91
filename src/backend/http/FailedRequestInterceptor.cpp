/*
 * Builds crash reports from failed requests. onError drops errors already reported, sends those
 * without a response as exceptions, and sends the rest as events whose extra data comes from
 * eventData. Body texts pass through convertDataToString and then captured, which applies the
 * capture level chosen in the constructor. The object keeps no state between calls and does not
 * set the reported flag itself, so that is left to the caller.
 */
#include "FailedRequestInterceptor.h"

#include "CrashReporter.h"
#include "SensitiveData.h"

namespace {

// A text stays, a document becomes JSON, no body stays absent.
std::optional<QString> convertDataToString(const Json& data)
{
    // HttpResponse::decodeBody yields null for an empty body, so such a response gets no body
    // entry in the report.
    if (data.is_null())
        return std::nullopt;
    return sensitive::bodyText(data);
}

std::optional<QString> convertDataToString(const RequestBody& body)
{
    if (std::holds_alternative<std::monostate>(body))
        return std::nullopt;
    return sensitive::bodyText(body);
}

std::optional<QString> stringMember(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// A missing, non-numeric or negative length gives no value: " 512 " becomes 512, "abc" and "-5"
// become nullopt.
std::optional<qint64> bodySize(const HttpHeaders& headers)
{
    const std::optional<QString> length = headers.value(QStringLiteral("content-length"));
    if (!length)
        return std::nullopt;
    bool ok = false;
    const qint64 size = length->trimmed().toLongLong(&ok);
    return ok && size >= 0 ? std::optional<qint64>(size) : std::nullopt;
}

} // namespace

FailedRequestInterceptor::FailedRequestInterceptor(Capture requestBodies, Capture responseBodies)
    : _requestBodies(requestBodies), _responseBodies(responseBodies)
{
}

bool FailedRequestInterceptor::allows(Capture level, qsizetype length)
{
    switch (level) {
    case Capture::Never:
        return false;
    case Capture::Small:
        // Lengths count QString's UTF-16 units, not bytes: 4000 is still captured, 4001 is not.
        return length < 4001;
    case Capture::Medium:
        return length < 10001;
    case Capture::Always:
        return true;
    }
    // Reached only for a value outside the enumerators, for which nothing is captured.
    return false;
}

std::optional<QString> FailedRequestInterceptor::captured(Capture level, std::optional<QString> text) const
{
    // A text over the limit is left out whole, not shortened.
    if (!text || !allows(level, text->size()))
        return std::nullopt;
    return text;
}

void FailedRequestInterceptor::onError(const HttpClientError& error) const
{
    if (error.isReported())
        return;
    // This must come before eventData, which dereferences the response without checking it.
    if (!error.response()) {
        reportException(error.typeName(), error.toString());
        return;
    }
    const RequestOptions& options = error.requestOptions();
    const QString message = QStringLiteral("Failed %1,  status code: %2")
                                .arg(options.methodAndUri(), QString::number(error.response()->statusCode));
    reportEvent(message, CrashReporter::Level::Error, eventData(error));
}

QVariantMap FailedRequestInterceptor::eventData(const HttpClientError& error) const
{
    const RequestOptions& options = error.requestOptions();
    const HttpResponse& response = *error.response();

    QVariantMap headers;
    const HttpHeaders shownHeaders = sensitive::masked(options.headers);
    for (const auto& [name, value] : shownHeaders.entries())
        headers.insert(name, value);
    // The query is cut from the url and sent as its own entry: "/items?page=2" gives a url ending
    // in "/items" and the query_string "page=2".
    QVariantMap request{{QStringLiteral("url"), options.uri.adjusted(QUrl::RemoveQuery).toString()},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("method"), QString::fromLatin1(options.method)}};
    if (const QString query = options.uri.query(); !query.isEmpty())
        request.insert(QStringLiteral("query_string"), query);
    if (auto body = captured(_requestBodies, convertDataToString(options.body)))
        request.insert(QStringLiteral("data"), *body);

    QVariantMap responseContext{{QStringLiteral("status_code"), response.statusCode}};
    if (auto body = captured(_responseBodies, convertDataToString(response.data)))
        responseContext.insert(QStringLiteral("body"), *body);
    if (const auto size = bodySize(response.headers))
        responseContext.insert(QStringLiteral("body_size"), *size);

    QVariantMap tags{{QStringLiteral("status_code"), QString::number(response.statusCode)}};
    if (response.data.is_object() && response.data.contains("detail")) {
        // A text detail is used as it is, without JSON quotes; an object or array is dumped as
        // JSON, so the tag is text in either case.
        const Json& detail = response.data.at("detail");
        tags.insert(QStringLiteral("error_message"),
            detail.is_string() ? QString::fromStdString(detail.get_ref<const std::string&>())
                               : json::dump(detail));
    }
    // "code" wins over "error_code", but only when it is a string: {"code": 7, "error_code":
    // "limit"} gives "limit".
    if (auto code = stringMember(response.data, "code"))
        tags.insert(QStringLiteral("error_code"), *code);
    else if (auto errorCode = stringMember(response.data, "error_code"))
        tags.insert(QStringLiteral("error_code"), *errorCode);

    return {{QStringLiteral("request"), request},
        {QStringLiteral("mechanism"),
            QVariantMap{{QStringLiteral("type"), QString::fromLatin1(mechanismType)},
                {QStringLiteral("description"), error.message()}}},
        {QStringLiteral("contexts"), QVariantMap{{QStringLiteral("response"), responseContext}}},
        {QStringLiteral("transaction"), options.path}, {QStringLiteral("tags"), tags},
        {QStringLiteral("stack_trace"), error.stackTrace()}};
}
