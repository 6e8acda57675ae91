/*
 * Both public calls wrap their work in a lambda that owns the encoded bytes, queue it on one
 * shared thread pool and hand the result back through a QFuture. decode asks the reader for the
 * picture's size first, so that a smaller image can be produced while decoding instead of scaling
 * a full one afterwards. bottomCornerColour decodes at the natural size. A picture that cannot be
 * read comes back as a value, an error text or an empty optional.
 */
#include "PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace {
QThreadPool& decoderPool()
{
    // Created on the first call and never deleted, so no static destructor waits at exit for
    // decodes that still run.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        // One thread is left to the GUI and the link: decoding never takes every core.
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return created;
    }();
    return *pool;
}

template <class Result, class Work>
QFuture<Result> onDecoderPool(Work work)
{
    // The lambda shares ownership, which keeps the promise alive until the work has run, long
    // after this function has returned.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    decoderPool().start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

QSize coveringSize(QSize natural, QSize requested)
{
    // Needs a natural size without a zero side (it divides by it) and at least one requested side
    // above 0. A natural 3000 × 2000 becomes 450 × 300 for a requested 300 × 300, and 300 × 200
    // when only the width of 300 is requested.
    QSize wanted = natural;
    if (requested.width() > 0 && requested.height() > 0)
        wanted.scale(requested, Qt::KeepAspectRatioByExpanding);
    else if (requested.width() > 0)
        wanted.scale(
            requested.width(), natural.height() * requested.width() / natural.width(), Qt::IgnoreAspectRatio);
    else
        wanted.scale(natural.width() * requested.height() / natural.height(), requested.height(),
            Qt::IgnoreAspectRatio);
    return wanted;
}

picturedecoder::Decoded decodeNow(const QByteArray& bytes, QSize requested)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Not valid when the reader cannot tell the size before decoding; the picture is then read
    // unscaled.
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty() && (requested.width() > 0 || requested.height() > 0)) {
        const QSize wanted = coveringSize(natural, requested);
        const bool vector = reader.format() == "svg";
        // The scaled size has to be set before read(). A raster picture that would not shrink on
        // both sides keeps its natural size.
        if (vector || (wanted.width() < natural.width() && wanted.height() < natural.height()))
            reader.setScaledSize(wanted);
    }
    picturedecoder::Decoded decoded{reader.read(), {}};
    if (decoded.image.isNull())
        decoded.error = QStringLiteral("the file is no image: %1").arg(reader.errorString());
    return decoded;
}
} // namespace

namespace picturedecoder {

QFuture<Decoded> decode(QByteArray bytes, QSize requested)
{
    return onDecoderPool<Decoded>(
        [bytes = std::move(bytes), requested] { return decodeNow(bytes, requested); });
}

QFuture<std::optional<QColor>> bottomCornerColour(QByteArray bytes, bool left)
{
    return onDecoderPool<std::optional<QColor>>([bytes = std::move(bytes), left]() -> std::optional<QColor> {
        QImage image = QImage::fromData(bytes);
        if (image.isNull())
            return std::nullopt;
        image.convertTo(QImage::Format_ARGB32);
        const QRgb pixel = image.pixel(left ? 0 : image.width() - 1, image.height() - 1);
        return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel));
    });
}

} // namespace picturedecoder
