#include "PlainHttp.h"

#include "Log.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedPointer>

QCoro::Task<PlainHttpResponse> plainGet(QUrl url, PlainHttpHeaders headers)
{
    // The reply resumes this coroutine from inside its own finished signal: both it and its manager
    // (its parent) may only go once control is back in the event loop.
    const QScopedPointer<QNetworkAccessManager, QScopedPointerDeleteLater> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(plainHttpTimeout.count()));
    // Headers carry a credential (the configuration service's key), which a followed redirect would copy
    // to the new address: such a request answers with the 3xx itself. Bare downloads may follow.
    if (!headers.isEmpty())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : std::as_const(headers))
        request.setRawHeader(name, value);

    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = network->get(request);
    co_await reply;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const QString error = reply->errorString();
        logW(QStringLiteral("GET %1 failed ms[%2]")
                 .arg(url.toDisplayString(), QString::number(clock.elapsed())),
            error);
        throw PlainHttpError(QStringLiteral("GET %1: %2").arg(url.toDisplayString(), error).toStdString());
    }
    PlainHttpResponse response{status.toInt(),
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), reply->readAll()};
    logI(QStringLiteral("GET %1 status[%2] bytes[%3] ms[%4]")
             .arg(url.toDisplayString(), QString::number(response.status),
                 QString::number(response.body.size()), QString::number(clock.elapsed())));
    co_return response;
}
