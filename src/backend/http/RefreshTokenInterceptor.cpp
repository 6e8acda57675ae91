#include "RefreshTokenInterceptor.h"

#include "AnyError.h"
#include "CrashReporter.h"
#include "Log.h"
#include "ServiceAuth.h"
#include "ServiceRegistry.h"

namespace {
const QString authorization = QStringLiteral("Authorization");

void setAuthorization(RequestOptions& options, const std::optional<QString>& value)
{
    if (value)
        options.headers.set(authorization, *value);
    else
        options.headers.remove(authorization);
}
} // namespace

RefreshTokenInterceptor::RefreshTokenInterceptor(std::shared_ptr<HttpClient> refreshClient)
    : _refreshClient(std::move(refreshClient))
    , _failedRequestReporter(
          FailedRequestInterceptor::Capture::Never, FailedRequestInterceptor::Capture::Always)
{
}

QCoro::Task<HttpOutcome> RefreshTokenInterceptor::onError(HttpClientError error)
{
    const RequestOptions& options = error.requestOptions();
    if (options.extraFlag(QStringLiteral("public")) || options.extraFlag(QStringLiteral("ignoreTokenError"))
        || error.statusCode() != 401)
        co_return error;
    // Only 401s wait for their turn; other errors pass at once.
    SerialQueue::Turn turn = co_await _queue.acquire();
    co_return co_await handleUnauthorized(std::move(error));
}

QCoro::Task<HttpOutcome> RefreshTokenInterceptor::handleUnauthorized(HttpClientError error)
{
    const QString uri = error.requestOptions().uri.toString();
    logD(QStringLiteral("[RefreshTokenInterceptor] on error ") + uri);

    const std::optional<QString> sent = error.requestOptions().headers.value(authorization);
    const std::optional<QString> current = service<ServiceAuth>().bearerHeader();
    if (current && current != sent) {
        logD(QStringLiteral("[RefreshTokenInterceptor] Repeat request on error, because token changed ")
            + uri);
        RequestOptions repeated = error.requestOptions();
        setAuthorization(repeated, current);
        co_return co_await retry(_refreshClient, std::move(repeated));
    }
    if (!current)
        co_return error;

    logD(QStringLiteral("[RefreshTokenInterceptor] Try refresh token on error ") + uri);
    std::exception_ptr failure;
    QString token;
    try {
        token = co_await refresh();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return co_await afterFailedRefresh(std::move(error), failure);

    RequestOptions repeated = error.requestOptions();
    setAuthorization(repeated, QStringLiteral("Bearer ") + token);
    logD(QStringLiteral("[RefreshTokenInterceptor] Repeat request after refresh token ") + uri);
    co_return co_await retry(_refreshClient, std::move(repeated));
}

QCoro::Task<HttpOutcome> RefreshTokenInterceptor::afterFailedRefresh(
    HttpClientError error, std::exception_ptr failure)
{
    const QString uri = error.requestOptions().uri.toString();
    logD(QStringLiteral("[RefreshTokenInterceptor] Failed refresh token"), error.toString());

    const std::optional<QString> sent = error.requestOptions().headers.value(authorization);
    const std::optional<QString> current = service<ServiceAuth>().bearerHeader();
    if (current != sent) {
        logD(QStringLiteral("[RefreshTokenInterceptor] Repeat request on error after failed refresh, because "
                            "token changed ")
            + uri);
        RequestOptions repeated = error.requestOptions();
        setAuthorization(repeated, current);
        co_return co_await retry(_refreshClient, std::move(repeated));
    }

    logD(QStringLiteral("[RefreshTokenInterceptor] Failed refresh token ") + uri);
    const AnyError refreshError(failure);
    if (const auto* clientError = refreshError.as<HttpClientError>()) {
        _failedRequestReporter.onError(error);
        const std::optional<int> status = clientError->statusCode();
        // The identity provider itself refused the account: the stored token is of no further use.
        if (clientError->kind() == HttpClientError::Kind::BadResponse
            && (status == 401 || status == 404 || status == 422))
            service<ServiceAuth>().setAuthData(std::nullopt);
    } else {
        reportException(refreshError.typeName(), refreshError.toString(), refreshError.stackTrace());
    }
    co_return error;
}

QCoro::Task<QString> RefreshTokenInterceptor::refresh()
{
    const AuthData data = co_await service<ServiceAuth>().getNewToken(false);
    co_return data.accessToken;
}

QCoro::Task<HttpOutcome> RefreshTokenInterceptor::retry(
    std::shared_ptr<HttpClient> client, RequestOptions options)
{
    try {
        co_return co_await client->fetch(std::move(options));
    } catch (const HttpClientError& error) {
        co_return error;
    }
}
