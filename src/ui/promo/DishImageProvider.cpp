/*
 * Serves dish photos to the QML engine asynchronously. Each request becomes a response object that
 * moves itself to the GUI thread, awaits the bytes there, decodes and scales them, and then emits
 * finished. The photo's address travels percent-encoded inside the image source and is decoded
 * again when the request arrives.
 */
#include "DishImageProvider.h"

#include "Log.h"
#include "ServiceDishImages.h"
#include "ServiceRegistry.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QUrl>

namespace {
// Fetches on the GUI thread, where the dish image service lives; the engine may read the result from
// its image reader thread once `finished` is emitted.
class DishImageResponse : public QQuickImageResponse {
public:
    DishImageResponse(QString url, QSize requestedSize) : _url(std::move(url)), _requestedSize(requestedSize)
    {
        moveToThread(QCoreApplication::instance()->thread());
        // Queued, so the fetch starts from the GUI thread's event loop and not inside the
        // constructor.
        QMetaObject::invokeMethod(
            this, [this] { [[maybe_unused]] auto running = run(); }, Qt::QueuedConnection);
    }

    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(_image);
    }
    QString errorString() const override { return _error; }

private:
    QCoro::Task<> run()
    {
        // The response may be deleted while the fetch is suspended. Until this pointer is checked
        // after the await, the coroutine works on its own locals and touches no member.
        const QPointer<DishImageResponse> self(this);
        const QString url = _url;
        QImage image;
        QString error;
        try {
            const ServiceDishImages::FileResponse file
                = co_await service<ServiceDishImages>().getImageFile(url);
            image = QImage::fromData(file.bytes);
            if (image.isNull())
                error = QStringLiteral("the file is no image");
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        if (!self)
            co_return;
        if (!error.isEmpty()) {
            logE(QStringLiteral("Dish image failed url[%1]").arg(url), error);
        } else if (_requestedSize.isValid() && !_requestedSize.isEmpty()) {
            // Reached only when both requested sides are above 0. The photo fits inside them
            // undistorted: 400×200 asked for at 100×100 becomes 100×50.
            image = image.scaled(_requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        _image = image;
        _error = error;
        // Comes last, because the engine reads the image and the error once it is emitted.
        emit finished();
    }

    QString _url;
    QSize _requestedSize;
    QImage _image;
    QString _error;
};
} // namespace

QQuickImageResponse* DishImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    return new DishImageResponse(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize);
}

QString DishImageProvider::sourceFor(const QString& url)
{
    // Encoding keeps characters such as "?" and "#" in the address from being read as parts of the
    // image URL itself.
    return QStringLiteral("image://dish/") + QString::fromLatin1(QUrl::toPercentEncoding(url));
}
