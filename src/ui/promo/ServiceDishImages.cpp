/*
 * Fetches dish photos through the image cache and decides which background colour their cards get.
 * In a side mode a fetched photo has a bottom corner sampled, the colour is stored under its
 * address and an event tells the cards to ask getColor() again. The design's mode is not watched:
 * getColor() and getImageFile() compare it on entry and drop the stored colours when it has
 * changed.
 */
#include "ServiceDishImages.h"

#include "Events.h"
#include "Log.h"
#include "PictureDecoder.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "ToolsEventBus.h"
#include "ValueCodecs.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QScopeGuard>

const QByteArray ServiceDishImages::acceptedImageTypes
    = "image/png,image/bmp,image/jpg,image/tiff,image/gif,image/jpeg,image/webp";

namespace {
const QString colorLeft = QStringLiteral("color_left");
const QString colorRight = QStringLiteral("color_right");

std::optional<QString> backgroundDish()
{
    return service<ServiceOrvaneDesign>().designConfig().backgroundDish;
}

PlainHttpHeaders acceptImages()
{
    return {{"Accept", ServiceDishImages::acceptedImageTypes}};
}

// getColor() relies on this test to rule out an absent mode before it dereferences _mode.
bool isNoColorMode(const std::optional<QString>& mode)
{
    return !mode || mode->isEmpty() || *mode == u"default";
}
} // namespace

ServiceDishImages::ServiceDishImages(std::shared_ptr<ImageCacheManager> cacheManager)
    : _cacheManager(std::move(cacheManager))
{
}

void ServiceDishImages::_checkDesign()
{
    const std::optional<QString> mode = backgroundDish();
    if (mode == _mode)
        return;
    _mode = mode;
    // Colours of the left corner are wrong for the right one, so none may outlive its mode.
    _colors.clear();
}

bool ServiceDishImages::isSideMode() const
{
    return _mode == colorLeft || _mode == colorRight;
}

std::optional<QColor> ServiceDishImages::getColor(const QString& imageUrl)
{
    _checkDesign();
    if (isNoColorMode(_mode))
        return std::nullopt;
    if (isSideMode()) {
        // A miss is normal while the photo is still loading; the card asks again after the event.
        const auto found = _colors.constFind(imageUrl);
        if (imageUrl.isEmpty() || found == _colors.cend())
            return std::nullopt;
        return *found;
    }
    // Whatever is neither a side nor a no-colour mode is read as colour text. Text that asColor()
    // rejects by throwing counts as no colour, so a bad design value does not reach the card as an
    // exception.
    try {
        return asColor(*_mode);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The address is taken by value because the coroutine may be suspended longer than the caller's
// string lives.
QCoro::Task<ServiceDishImages::FileResponse> ServiceDishImages::getImageFile(QString url)
{
    _checkDesign();
    co_return co_await _fetchAndCacheImage(std::move(url));
}

std::optional<QString> ServiceDishImages::getFileFromCache(const QString& url) const
{
    return _cacheManager->getFileFromCache(url);
}

QCoro::Task<ServiceDishImages::FileResponse> ServiceDishImages::_fetchAndCacheImage(QString url)
{
    ++_inFlight;
    // Lowers the count on return and on a throw alike. The count just feeds the log line below.
    const auto finished = qScopeGuard([this] { --_inFlight; });
    QElapsedTimer clock;
    clock.start();
    try {
        FileResponse response = co_await _cacheManager->getFile(url, acceptImages());
        // Outside the side modes no card needs a sample, and a known address is not sampled twice.
        if (isSideMode() && !_colors.contains(url)) {
            // Sampled off the GUI thread; another fetch of the address, or a new mode, may have come
            // meanwhile: the first colour of the current mode stays.
            const std::optional<QString> mode = _mode;
            const QFuture<std::optional<QColor>> sampling
                = picturedecoder::bottomCornerColour(response.bytes, mode == colorLeft);
            const std::optional<QColor> colour = co_await sampling;
            // Caught by the handler below, so it is logged like a failed download and then passed
            // on to the caller.
            if (!colour)
                throw ImageDownloadError("the file is no image");
            if (_mode == mode && !_colors.contains(url)) {
                // Stored before the event is posted, so that a card answering it finds the colour.
                _colors.insert(url, *colour);
                service<ToolsEventBus>().post(EventDishImageLoaded(url));
            }
        }
        logI(QStringLiteral("Конец загрузки изображения. Время[%1ms] Кеш[%2] Очередь[%3] url[%4]")
                 .arg(QString::number(clock.elapsed()),
                     response.fromCache ? QStringLiteral("true") : QStringLiteral("false"),
                     QString::number(_inFlight), url));
        co_return response;
    } catch (const std::exception& error) {
        logE(QStringLiteral("Ошибка при загрузке изображения: ") + url, QString::fromUtf8(error.what()));
        // The caller still has to learn of the failure, so logging does not swallow it.
        throw;
    }
}
