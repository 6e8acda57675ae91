/*
 * Answers a 401 by renewing the access token and repeating the request. onError filters the errors
 * and takes a turn in the renewal queue reached through ServiceAuth; handleUnauthorized then
 * either repeats with a token that changed meanwhile or calls refresh. A failed renewal goes to
 * afterFailedRefresh, which decides between a repeat, the original 401 and an error without a
 * response. Repeats go out through _refreshClient, and their result becomes the outcome of the
 * original request.
 */
#include "RefreshTokenInterceptor.h"

#include "AnyError.h"
#include "CrashReporter.h"
#include "Log.h"
#include "RequestException.h"
#include "ServiceAuth.h"
#include "ServiceRegistry.h"

namespace {
const QString authorization = QStringLiteral("Authorization");

// Without a value the header is removed, so no outdated token is sent.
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
    // Only 401s wait for their turn; other errors pass at once. The turns are the token holder's, so
    // 401s of every client share them and one renewal serves them all.
    SerialQueue::Turn turn = co_await service<ServiceAuth>().renewalQueue().acquire();
    // Awaited here so that turn stays alive until the renewal and the repeat are finished.
    co_return co_await handleUnauthorized(std::move(error));
}

QCoro::Task<HttpOutcome> RefreshTokenInterceptor::handleUnauthorized(HttpClientError error)
{
    const QString uri = error.requestOptions().uri.toString();
    logD(QStringLiteral("[RefreshTokenInterceptor] on error ") + uri);

    const std::optional<QString> sent = error.requestOptions().headers.value(authorization);
    const std::optional<QString> current = service<ServiceAuth>().bearerHeader();
    // An earlier holder of the turn may have renewed the token during the wait. If the request was
    // sent with token A and B is current, it is repeated with B and no second renewal is made.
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
    // The exception is kept for later, because co_await is not allowed inside a catch block and
    // afterFailedRefresh must be awaited.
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
    // Unlike the check before the renewal, this one also accepts a missing token: the request is
    // then repeated without an Authorization header.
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
    // If the renewal was answered with a status, the original 401 is reported; otherwise the
    // renewal's own exception is.
    if (answerStatus(refreshError))
        _failedRequestReporter.onError(error);
    else
        reportException(refreshError.typeName(), refreshError.toString(), refreshError.stackTrace());
    if (isAccountRefused(refreshError))
        co_return error; // the request's policy forgets token and pairing
    // This error has no response, so its statusCode() is empty and later links cannot take it for
    // a 401.
    co_return renewalUnavailable(error, refreshError);
}

std::optional<int> RefreshTokenInterceptor::answerStatus(const AnyError& refreshError)
{
    if (const auto* apiError = refreshError.as<RequestException>())
        return apiError->statusCode();
    if (const auto* clientError = refreshError.as<HttpClientError>())
        return clientError->statusCode();
    return std::nullopt;
}

bool RefreshTokenInterceptor::isAccountRefused(const AnyError& refreshError)
{
    // 400 and 403 count as refused; 408, 429, 500 and a failure without status do not.
    const std::optional<int> status = answerStatus(refreshError);
    // "Request Timeout" and "Too Many Requests" say "not now", not "not you".
    return status && *status >= 400 && *status < 500 && *status != 408 && *status != 429;
}

HttpClientError RefreshTokenInterceptor::renewalUnavailable(
    const HttpClientError& unauthorized, const AnyError& refreshError)
{
    const auto* clientError = refreshError.as<HttpClientError>();
    // A time-out stays a time-out, but a renewal answered with 503 becomes Unknown, because
    // BadResponse would promise a response.
    const HttpClientError::Kind kind
        = clientError && !clientError->response() ? clientError->kind() : HttpClientError::Kind::Unknown;
    return HttpClientError(unauthorized.requestOptions(), kind,
        QStringLiteral("Token renewal failed: ") + refreshError.toString());
}

QCoro::Task<QString> RefreshTokenInterceptor::refresh()
{
    const AuthData data = co_await service<ServiceAuth>().getNewToken(false);
    co_return data.accessToken;
}

QCoro::Task<HttpOutcome> RefreshTokenInterceptor::retry(
    std::shared_ptr<HttpClient> client, RequestOptions options)
{
    // fetch throws on failure; here the error becomes a value, so the calling client's remaining
    // error hooks receive it.
    try {
        co_return co_await client->fetch(std::move(options));
    } catch (const HttpClientError& error) {
        co_return error;
    }
}
