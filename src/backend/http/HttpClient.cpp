/*
 * Sends a request through the interceptor chain and returns a response or throws an
 * HttpClientError. fetch runs the request hooks, hands the options to transmit, then runs the
 * response hooks or the error hooks on the outcome. transmit reports failed answers as values, and
 * send picks the body encoding from the variant in the options. Chain, manager and time-out are
 * copied at the start of fetch, so a later append affects only requests started afterwards.
 */
#include "HttpClient.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>

namespace {

// Encoding names and values keeps separators inside them apart from the real ones: name "a b" with
// value "c&d" gives "a%20b=c%26d".
QByteArray urlEncoded(const FormFields& fields)
{
    QByteArrayList pairs;
    for (const auto& [name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

// Returns an object without a parent, so the caller must give it an owner.
QHttpMultiPart* multipart(const FormFields& fields)
{
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        QString quotedName = name;
        // A bare quote would end the quoted name early: a"b is sent as a%22b.
        quotedName.replace(QLatin1Char('"'), QStringLiteral("%22"));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"").arg(quotedName));
        part.setBody(value.toUtf8());
        parts->append(part);
    }
    return parts;
}

QNetworkReply* send(QNetworkAccessManager& network, QNetworkRequest request, const RequestOptions& options)
{
    const auto withContentType = [&](const char* type) {
        // A content type chosen by the caller stays; transmit has already put it on the request.
        if (!options.headers.value(QStringLiteral("content-type")))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(type));
    };
    if (const auto* body = std::get_if<Json>(&options.body)) {
        withContentType("application/json");
        return network.sendCustomRequest(request, options.method, json::dump(*body).toUtf8());
    }
    if (const auto* form = std::get_if<UrlEncodedForm>(&options.body)) {
        withContentType("application/x-www-form-urlencoded");
        return network.sendCustomRequest(request, options.method, urlEncoded(form->fields));
    }
    if (const auto* form = std::get_if<MultipartForm>(&options.body)) {
        QHttpMultiPart* parts = multipart(form->fields);
        QNetworkReply* reply = network.sendCustomRequest(request, options.method, parts);
        // Qt reads the parts while sending, so they must live as long as the reply; as its child
        // they are deleted with it.
        parts->setParent(reply);
        return reply;
    }
    return network.sendCustomRequest(request, options.method);
}

HttpClientError::Kind failureKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    // The client never aborts a request itself: a cancelled transfer is the transfer time-out.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return HttpClientError::Kind::Timeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpClientError::Kind::ConnectionError;
    default:
        return HttpClientError::Kind::Unknown;
    }
}

} // namespace

HttpClient::HttpClient(std::chrono::milliseconds timeout)
    : _network(std::make_shared<QNetworkAccessManager>()), _timeout(timeout)
{
}

void HttpClient::append(std::shared_ptr<HttpInterceptor> interceptor)
{
    _interceptors.append(std::move(interceptor));
}

void HttpClient::insertFront(std::shared_ptr<HttpInterceptor> interceptor)
{
    _interceptors.prepend(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions options)
{
    // Everything this request needs is copied here: nothing below touches the client again.
    const QList<std::shared_ptr<HttpInterceptor>> chain = _interceptors;
    const std::shared_ptr<QNetworkAccessManager> network = _network;
    const std::chrono::milliseconds timeout = _timeout;

    // Failures are stored here rather than handled in the catch blocks, since C++ forbids co_await
    // inside a handler and the error hooks have to be awaited.
    std::optional<HttpOutcome> outcome;
    try {
        for (const auto& interceptor : chain)
            options = co_await interceptor->onRequest(options); // a copy: a failing hook keeps them intact
        outcome = co_await transmit(network, options, timeout);
    } catch (const HttpClientError& error) {
        outcome = error;
    } catch (const std::exception& error) {
        // options holds what the last successful request hook returned.
        outcome = HttpClientError(options, HttpClientError::Kind::Unknown, QString::fromUtf8(error.what()));
    }

    if (auto* response = std::get_if<HttpResponse>(&*outcome)) {
        try {
            HttpResponse passed = std::move(*response);
            for (const auto& interceptor : chain)
                passed = co_await interceptor->onResponse(std::move(passed));
            co_return passed;
        } catch (const HttpClientError& error) {
            // A response hook's error replaces the response and then goes to the error hooks,
            // starting from the first link.
            outcome = error;
        }
    }

    HttpClientError error = std::get<HttpClientError>(std::move(*outcome));
    for (const auto& interceptor : chain) {
        HttpOutcome next = co_await interceptor->onError(error);
        // A resolving response goes straight to the caller, without passing this chain's response
        // hooks.
        if (auto* resolved = std::get_if<HttpResponse>(&next))
            co_return std::move(*resolved);
        error = std::get<HttpClientError>(std::move(next));
    }
    throw error;
}

// Parameters are taken by value because the coroutine frame must own them while it is suspended.
QCoro::Task<HttpOutcome> HttpClient::transmit(
    std::shared_ptr<QNetworkAccessManager> network, RequestOptions options, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(options.uri);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    // Every request of these clients carries a credential (a bearer token, the technical account's
    // password), and a followed redirect would hand it to the new address: a 3xx is an error answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : options.headers.entries())
        request.setRawHeader(name.toUtf8(), value.toUtf8());

    QNetworkReply* reply = send(*network, request, options);
    co_await reply;
    // The guard covers each way out below, so the reply is released only after its headers and
    // body have been read.
    const auto release = qScopeGuard([reply] { reply->deleteLater(); });

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived. The test is on the status, not on reply->error(),
    // because Qt sets an error for a 404 as well, which must become a BadResponse.
    if (!status.isValid())
        co_return HttpClientError(options, failureKind(reply->error()), reply->errorString());

    HttpResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
    response.rawBody = reply->readAll();
    response.data = HttpResponse::decodeBody(response.rawBody);
    // Copied, not moved, since the error below still needs the options.
    response.requestOptions = options;
    // 204 returns the response; 304 or 500 becomes an error that carries it.
    if (response.statusCode >= 200 && response.statusCode < 300)
        co_return response;
    const QString message
        = QStringLiteral("The server answered with status code %1").arg(response.statusCode);
    co_return HttpClientError(
        std::move(options), HttpClientError::Kind::BadResponse, message, std::move(response));
}
