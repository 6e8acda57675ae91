#include "CachedImageProvider.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QUrl>

namespace {
// The decoded picture, scaled down (never up) so that it still covers the requested size; a requested
// size of 0 on one side leaves that side to the aspect ratio.
QImage decode(const QByteArray& bytes, QSize requested, QString& error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    if (natural.isValid() && (requested.width() > 0 || requested.height() > 0)) {
        QSize wanted = natural;
        if (requested.width() > 0 && requested.height() > 0)
            wanted.scale(requested, Qt::KeepAspectRatioByExpanding);
        else if (requested.width() > 0)
            wanted.scale(requested.width(), natural.height() * requested.width() / natural.width(),
                Qt::IgnoreAspectRatio);
        else
            wanted.scale(natural.width() * requested.height() / natural.height(), requested.height(),
                Qt::IgnoreAspectRatio);
        const bool vector = reader.format() == "svg";
        if (vector || (wanted.width() < natural.width() && wanted.height() < natural.height()))
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull())
        error = QStringLiteral("the file is no image: %1").arg(reader.errorString());
    return image;
}

// Fetches on the GUI thread; the engine may read the result from its image reader thread once
// `finished` is emitted.
class CachedImageResponse : public QQuickImageResponse {
public:
    CachedImageResponse(CachedImageProvider::Fetch fetch, QString url, QSize requestedSize)
        : _fetch(std::move(fetch)), _url(std::move(url)), _requestedSize(requestedSize)
    {
        moveToThread(QCoreApplication::instance()->thread());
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
        const QPointer<CachedImageResponse> self(this);
        const CachedImageProvider::Fetch fetch = _fetch;
        const QString url = _url;
        const QSize requestedSize = _requestedSize;
        QImage image;
        QString error;
        try {
            const QByteArray bytes = co_await fetch(url);
            image = decode(bytes, requestedSize, error);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        if (!self)
            co_return;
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
    return QStringLiteral("image://%1/%2").arg(providerId, QString::fromLatin1(QUrl::toPercentEncoding(url)));
}
