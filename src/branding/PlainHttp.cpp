#include "PlainHttp.h"

#include "Log.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedPointer>

namespace {
struct Answer {
    PlainHttpResponse response;
    // The redirect's target, resolved against the address asked; empty for any other answer.
    QUrl location;
};

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// Only what says which answers are welcome may go to another origin: any other header may be a
// credential of the first one.
PlainHttpHeaders headersFor(const QUrl& first, const QUrl& next, const PlainHttpHeaders& headers)
{
    if (sameOrigin(first, next))
        return headers;
    PlainHttpHeaders kept;
    for (const auto& header : headers) {
        if (header.first.compare("Accept", Qt::CaseInsensitive) == 0)
            kept.append(header);
    }
    return kept;
}

// Why a redirect is not followed; empty when it may be.
QString refusal(const QUrl& from, const QUrl& to, int hops)
{
    if (hops >= plainHttpMaxRedirects)
        return QStringLiteral("more than %1 redirects").arg(plainHttpMaxRedirects);
    if (!to.isValid() || (to.scheme() != u"http" && to.scheme() != u"https"))
        return QStringLiteral("not an http(s) address");
    if (from.scheme() == u"https" && to.scheme() == u"http")
        return QStringLiteral("https to http");
    return {};
}

// One GET, its redirect answered as it is.
QCoro::Task<Answer> getOnce(QUrl url, PlainHttpHeaders headers, qint64 maxBodyBytes)
{
    // The reply resumes this coroutine from inside its own finished signal: both it and its manager
    // (its parent) may only go once control is back in the event loop.
    const QScopedPointer<QNetworkAccessManager, QScopedPointerDeleteLater> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(plainHttpTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : std::as_const(headers))
        request.setRawHeader(name, value);

    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = network->get(request);
    // A body announced or growing past the limit is not received further.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, maxBodyBytes, &tooLarge](qint64 received, qint64 total) {
            if (!tooLarge && (received > maxBodyBytes || total > maxBodyBytes)) {
                tooLarge = true;
                reply->abort();
            }
        });
    co_await reply;
    if (tooLarge) {
        const QString error = QStringLiteral("the body is larger than %1 bytes").arg(maxBodyBytes);
        logW(QStringLiteral("GET %1 stopped ms[%2]")
                 .arg(url.toDisplayString(), QString::number(clock.elapsed())),
            error);
        throw PlainHttpError(QStringLiteral("GET %1: %2").arg(url.toDisplayString(), error).toStdString());
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const QString error = reply->errorString();
        logW(QStringLiteral("GET %1 failed ms[%2]")
                 .arg(url.toDisplayString(), QString::number(clock.elapsed())),
            error);
        throw PlainHttpError(QStringLiteral("GET %1: %2").arg(url.toDisplayString(), error).toStdString());
    }
    Answer answer{
        PlainHttpResponse{status.toInt(),
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), reply->readAll()},
        {}};
    logI(QStringLiteral("GET %1 status[%2] bytes[%3] ms[%4]")
             .arg(url.toDisplayString(), QString::number(answer.response.status),
                 QString::number(answer.response.body.size()), QString::number(clock.elapsed())));
    if (isRedirect(answer.response.status) && reply->hasRawHeader("Location"))
        answer.location = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    co_return answer;
}
} // namespace

QCoro::Task<PlainHttpResponse> plainGet(QUrl url, PlainHttpHeaders headers, qint64 maxBodyBytes)
{
    const QUrl first = url;
    for (int hops = 0;; ++hops) {
        Answer answer = co_await getOnce(url, headersFor(first, url, headers), maxBodyBytes);
        if (answer.location.isEmpty())
            co_return std::move(answer.response);
        if (const QString why = refusal(url, answer.location, hops); !why.isEmpty()) {
            logW(QStringLiteral("GET %1: redirect to %2 not followed: %3")
                     .arg(url.toDisplayString(), answer.location.toDisplayString(), why));
            co_return std::move(answer.response);
        }
        url = answer.location;
    }
}
