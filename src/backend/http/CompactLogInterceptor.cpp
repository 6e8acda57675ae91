/*
 * Writes a log line for each request, answer and failure passing through a client's chain and
 * hands the value on unchanged. onRequest and onResponse log at info level under the shared tag,
 * while onError goes through logUntaggedError. The static slowdown settings are shared by all
 * instances, and onResponse consults them through isSlowedDown for each response.
 */
#include "CompactLogInterceptor.h"

#include "Log.h"
#include "Logger.h"
#include "LoggerTools.h"
#include "SensitiveData.h"

#include <QCoroTimer>

namespace {
const QString tag = QStringLiteral("Request");

// Error lines carry neither tag nor caller.
void logUntaggedError(const QString& text)
{
    LoggerRegistry::logger().log(LogLevel::Error, LoggerTools::modifyLogMessage(text));
}
} // namespace

QString CompactLogInterceptor::responseHeadersText(const HttpHeaders& headers)
{
    QStringList fields;
    for (const auto& [name, value] : headers.entries())
        fields.append(name + QStringLiteral(": ") + value);
    return fields.join(QStringLiteral("; "));
}

bool CompactLogInterceptor::isSlowedDown(const RequestOptions& options)
{
    // Both settings are checked, because contains() with an empty text matches every URI. With
    // slowRequestsUrl "Orders" and slowRequestsMs 2000, a URI containing "/orders/7" is held for
    // two seconds.
    return !slowRequestsUrl.isEmpty() && slowRequestsMs > 0
        && options.uri.toString().toLower().contains(slowRequestsUrl.toLower());
}

QCoro::Task<RequestOptions> CompactLogInterceptor::onRequest(RequestOptions options)
{
    // The values go into one arg() call, which fills the places in a single pass. With chained
    // calls, an escape such as %20 in the URI could be taken for a place marker.
    TaggedLogger::info(tag,
        QStringLiteral("=> [%1] headers[%2] data[%3]")
            .arg(options.methodAndUri(), sensitive::headersMapText(options.headers),
                sensitive::bodyText(options.body)));
    co_return options;
}

QCoro::Task<HttpResponse> CompactLogInterceptor::onResponse(HttpResponse response)
{
    const QString request = response.requestOptions.methodAndUri();
    const QString headers = responseHeadersText(response.headers);
    if (isSlowedDown(response.requestOptions)) {
        const int delayMs = slowRequestsMs;
        TaggedLogger::error(
            tag, QStringLiteral("!= [%1] headers[%2] Запрос замедлен!").arg(request, headers));
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    }
    TaggedLogger::info(tag,
        QStringLiteral("<= [%1] code[%2] headers[%3] data[%4]")
            .arg(request, QString::number(response.statusCode), headers, sensitive::bodyText(response.data)));
    co_return response;
}

QCoro::Task<HttpOutcome> CompactLogInterceptor::onError(HttpClientError error)
{
    const RequestOptions& options = error.requestOptions();
    const QString requestHeaders = sensitive::headersMapText(options.headers);
    if (const auto& response = error.response()) {
        // %2 occurs twice, so the status fills both ERROR and code.
        logUntaggedError(
            QStringLiteral("Request <= [%1] ERROR %2 headers[%3] [%4] code[%2] data[%5]")
                .arg(options.methodAndUri(), QString::number(response->statusCode), requestHeaders,
                    response->requestOptions.methodAndUri(), sensitive::bodyText(response->data)));
    } else {
        QString text = error.toString();
        // The pair goes first: "a\r\nb" becomes "a, b", whereas replacing the single line feed
        // first would leave the carriage return behind.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(", "))
            .replace(QLatin1Char('\n'), QStringLiteral(", "));
        logUntaggedError(QStringLiteral("Request <= [%1] headers[%2] Exception [%3] [%4]")
                             .arg(options.methodAndUri(), requestHeaders, error.typeName(), text));
    }
    co_return error;
}
