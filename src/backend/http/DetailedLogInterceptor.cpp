/*
 * Breaks each message into separate log lines and passes it on unchanged. The three hooks write
 * through line(), and headerLines() masks the headers before listing them. onResponse and onError
 * share responseLines(), so an answer is laid out the same way in the log whether it succeeded or
 * failed.
 */
#include "DetailedLogInterceptor.h"

#include "Log.h"
#include "SensitiveData.h"

namespace {
void line(const QString& text)
{
    TaggedLogger::info(QStringLiteral("ControllerApiBase"), text);
}

void headerLines(const HttpHeaders& headers)
{
    // The masked copy needs a name: entries() returns a reference into it, which must stay valid
    // for the whole loop.
    const HttpHeaders shown = sensitive::masked(headers);
    for (const auto& [name, value] : shown.entries())
        line(QStringLiteral(" %1: %2").arg(name, value));
}

void responseLines(const HttpResponse& response)
{
    line(QStringLiteral("uri: %1").arg(response.requestOptions.uri.toString()));
    line(QStringLiteral("statusCode: %1").arg(response.statusCode));
    line(QStringLiteral("headers:"));
    headerLines(response.headers);
    line(QStringLiteral("Response Text: %1").arg(sensitive::bodyText(response.data)));
}
} // namespace

QCoro::Task<RequestOptions> DetailedLogInterceptor::onRequest(RequestOptions options)
{
    line(QStringLiteral("*** Request ***"));
    line(QStringLiteral("uri: %1").arg(options.uri.toString()));
    line(QStringLiteral("method: %1").arg(QString::fromLatin1(options.method)));
    line(QStringLiteral("headers:"));
    headerLines(options.headers);
    line(QStringLiteral("data: %1").arg(sensitive::bodyText(options.body)));
    co_return options;
}

QCoro::Task<HttpResponse> DetailedLogInterceptor::onResponse(HttpResponse response)
{
    line(QStringLiteral("*** Response ***"));
    responseLines(response);
    co_return response;
}

QCoro::Task<HttpOutcome> DetailedLogInterceptor::onError(HttpClientError error)
{
    line(QStringLiteral("*** HttpClientError ***:"));
    line(QStringLiteral("uri: %1").arg(error.requestOptions().uri.toString()));
    line(error.toString());
    // A time-out or refused connection has no response, so its block ends after the error text.
    if (error.response())
        responseLines(*error.response());
    co_return error;
}
