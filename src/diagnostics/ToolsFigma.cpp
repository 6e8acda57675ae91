/*
 * Downloads a design frame as PNG in two requests and keeps the state that views show meanwhile.
 * setFigmaUrl stores the link, clears the previous result and awaits loadFromUrl, which asks the
 * API for the image address and then fetches the image. Failures travel as exceptions up to
 * setFigmaUrl, which turns them into the error text. init must have supplied a token before a
 * download can work.
 */
#include "ToolsFigma.h"

#include "Events.h"
#include "Json.h"
#include "Log.h"
#include "PlainHttp.h"
#include "ServiceRegistry.h"
#include "ToolsEventBus.h"
#include "ToolsStorage.h"

#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}
} // namespace

ToolsFigma::ToolsFigma(QString apiBaseUrl, QObject* parent)
    : QObject(parent), _apiBaseUrl(std::move(apiBaseUrl))
{
}

void ToolsFigma::init(const QString& figmaToken)
{
    _figmaToken = figmaToken;
}

bool ToolsFigma::isFigmaEnabled() const
{
    return service<ToolsStorage>().getBool(QLatin1String(figmaEnabledKey), false);
}

void ToolsFigma::setFigmaEnabled(bool value)
{
    service<ToolsStorage>().putBool(QLatin1String(figmaEnabledKey), value);
    announce();
}

QString ToolsFigma::getFigmaUrl() const
{
    return service<ToolsStorage>().getString(QLatin1String(figmaUrlKey));
}

void ToolsFigma::announce()
{
    emit changed();
    // The event bus is optional; the signal goes out either way.
    if (ServiceRegistry::instance().isRegistered<ToolsEventBus>())
        service<ToolsEventBus>().post(EventFigmaUpdate{});
}

// The link is taken by value because the coroutine still uses it after suspending, when a caller's
// string may be gone.
QCoro::Task<std::optional<QByteArray>> ToolsFigma::setFigmaUrl(QString link)
{
    service<ToolsStorage>().putString(QLatin1String(figmaUrlKey), link);
    _url = link;
    _loading = true;
    // The old image and error are cleared before the first announce, so views do not show them
    // beside the new link.
    _image.reset();
    _error.reset();
    announce();
    QByteArray bytes;
    std::optional<QString> failure;
    try {
        bytes = co_await loadFromUrl(link);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // If B replaces A during A's download, A ends here without touching the loading flag, the
    // image or the error, which now belong to B.
    if (_url != link) // another link was typed meanwhile: its download decides
        co_return std::nullopt;
    _loading = false;
    if (failure) {
        logE(QStringLiteral("Error"), *failure);
        _error = failure;
        _image.reset();
        announce();
        co_return std::nullopt;
    }
    _image = bytes;
    // Raised before announce, so views that react to the signal already read the new number.
    ++_imageGeneration;
    announce();
    co_return bytes;
}

void ToolsFigma::editFigmaUrl(const QString& link)
{
    [[maybe_unused]] auto download = setFigmaUrl(link);
}

// A path of "/file/KEY/Title" with "node-id=1-2" gives KEY and "1-2". Fewer than two path segments
// or no node id gives nothing.
std::optional<std::pair<QString, QString>> ToolsFigma::extractFileKeyAndNodeId(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString nodeId = QUrlQuery(url).queryItemValue(QStringLiteral("node-id"), QUrl::FullyDecoded);
    if (segments.size() < 2 || nodeId.isEmpty())
        return std::nullopt;
    return std::pair{segments.at(1), nodeId};
}

QCoro::Task<QByteArray> ToolsFigma::loadFromUrl(QString link) const
{
    if (_figmaToken.isEmpty())
        fail(QStringLiteral("figmaToken is Empty. Please call ToolsFigma.init with figmaToken."));
    const auto parts = extractFileKeyAndNodeId(link);
    if (!parts)
        fail(QStringLiteral("Error: not extracted"));
    // The API uses a colon where links have a hyphen: "1-2" becomes "1:2". The same form is the
    // key looked up in the answer below.
    const QString nodeId = QString(parts->second).replace(QLatin1Char('-'), QLatin1Char(':'));
    QUrl address(_apiBaseUrl + QStringLiteral("/v1/images/")
        + QString::fromLatin1(QUrl::toPercentEncoding(parts->first)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ids"), nodeId);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("png"));
    address.setQuery(query);
    // Built before the co_await: GCC 12 cannot keep an initializer list inside an awaited expression.
    PlainHttpHeaders headers;
    headers.append({QByteArray("X-Figma-Token"), _figmaToken.toUtf8()});
    const PlainHttpResponse answer = co_await plainGet(address, headers);
    if (answer.status != 200)
        fail(QStringLiteral("Error: UNKNOWN"));
    // Parsing without exceptions yields a discarded value for malformed JSON. That is no object,
    // so it ends in the same missing-address error as an answer without this node.
    const Json body = Json::parse(answer.body.begin(), answer.body.end(), nullptr, false);
    const Json* images = body.is_object() ? json::find(body, "images") : nullptr;
    const Json* imageUrl
        = images && images->is_object() ? json::find(*images, nodeId.toUtf8().constData()) : nullptr;
    if (!imageUrl || !imageUrl->is_string())
        fail(QStringLiteral("Error: imageUrl == null"));
    // The image address comes from the answer, and this request is made without the token header.
    const PlainHttpResponse image
        = co_await plainGet(QUrl(QString::fromStdString(imageUrl->get<std::string>())));
    if (image.status != 200)
        fail(QStringLiteral("Error: ") + QString::fromUtf8(image.body));
    co_return image.body;
}
