/*
 * Serves image requests of the QML engine asynchronously: each request becomes a response object
 * that fetches the bytes, has them decoded and signals the end. The address travels
 * percent-encoded in the image source and is decoded again when the request comes in. An error
 * ends in the same signal as a picture.
 */
#include "CachedImageProvider.h"

#include "PictureDecoder.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QImage>
#include <QPointer>
#include <QUrl>

namespace {
// Fetches on the GUI thread, where the services live, and decodes on the picture decoder's threads; the
// engine may read the result from its image reader thread once `finished` is emitted.
class CachedImageResponse : public QQuickImageResponse {
public:
    CachedImageResponse(CachedImageProvider::Fetch fetch, QString url, QSize requestedSize)
        : _fetch(std::move(fetch)), _url(std::move(url)), _requestedSize(requestedSize)
    {
        moveToThread(QCoreApplication::instance()->thread());
        // Queued, so run() starts from that thread's event loop and not inside the constructor.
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
        // This object may be deleted while the coroutine is suspended, so what is needed later is
        // copied into the coroutine, and members are touched again only after the check of self.
        const QPointer<CachedImageResponse> self(this);
        const CachedImageProvider::Fetch fetch = _fetch;
        const QString url = _url;
        const QSize requestedSize = _requestedSize;
        QImage image;
        QString error;
        try {
            const QByteArray bytes = co_await fetch(url);
            const QFuture<picturedecoder::Decoded> decoding = picturedecoder::decode(bytes, requestedSize);
            picturedecoder::Decoded decoded = co_await decoding;
            image = std::move(decoded.image);
            error = std::move(decoded.error);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        if (!self)
            co_return;
        // Set before the signal, since the engine reads both once it arrives.
        _image = image;
        _error = error;
        emit finished();
    }

    CachedImageProvider::Fetch _fetch;
    QString _url;
    QSize _requestedSize;
    QImage _image;
    QString _error;
};
} // namespace

CachedImageProvider::CachedImageProvider(Fetch fetch) : _fetch(std::move(fetch)) { }

QQuickImageResponse* CachedImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    return new CachedImageResponse(_fetch, QUrl::fromPercentEncoding(id.toUtf8()), requestedSize);
}

QString CachedImageProvider::sourceFor(const QString& providerId, const QString& url)
{
    // Both values go in at once, so a sequence such as %3A in the encoded address is not taken for
    // a place marker.
    return QStringLiteral("image://%1/%2").arg(providerId, QString::fromLatin1(QUrl::toPercentEncoding(url)));
}
