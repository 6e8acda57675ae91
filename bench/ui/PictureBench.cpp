/*
 * Puts large generated JPEGs into the image cache, shows them through ServiceAppContext in a given
 * window and prints memory and frame figures to standard output. Both measurements write the cache
 * files first, then set a context that names their addresses, so drawing and encoding stay out of
 * the timed or compared part. Waiting is done with QTest::qWait, which keeps the event loop
 * running so that the window can load, lay out and draw. The service and a window showing its
 * context must exist beforehand.
 */
#include "PictureBench.h"

#include "AppContext.h"
#include "ImageCacheManager.h"
#include "PeakMemory.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "ThirtyLineOrder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int pageDwellMs = 600;

// A photograph-like JPEG (a gradient under soft discs: it does not compress to nothing).
QByteArray pictureOfSize(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor(180, 60, 40));
    background.setColorAt(1, QColor(40, 90, 200));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    // Fixed arithmetic instead of random numbers gives the same picture on each run. Disc 10, for
    // example, has hue 370 % 360 = 10 and its centre at 30 % of the width and 90 % of the height.
    for (int disc = 0; disc < 40; ++disc) {
        painter.setBrush(QColor::fromHsv(disc * 37 % 360, 160, 230, 120));
        painter.drawEllipse(
            QPointF(size.width() * ((disc * 53) % 100) / 100.0, size.height() * ((disc * 29) % 100) / 100.0),
            size.width() / 12.0, size.width() / 12.0);
    }
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// `count` addresses whose pictures (all of `size`) are in the image cache already, fresh: the display
// shows them without a request.
QStringList cachedPictures(const QString& kind, int count, QSize size)
{
    // Encoded once and written under each address: the contents are equal, but distinct addresses
    // make distinct cache entries.
    const QByteArray bytes = pictureOfSize(size);
    const QDir cache(ImageCacheManager::defaultDirectory());
    cache.mkpath(QStringLiteral("."));
    QStringList addresses;
    for (int n = 1; n <= count; ++n) {
        const QString address = QStringLiteral("http://pictures.bench.invalid/%1-%2.jpg").arg(kind).arg(n);
        // The file name is the address's SHA-256 in hex, without an extension; it must match the
        // name the cache looks up, or the picture would be requested from the network.
        const QByteArray name
            = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
        QFile file(cache.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        addresses.append(address);
    }
    return addresses;
}

// Shows every page of the paged view with that object name once, as a guest swiping through would.
void visitEveryPage(QQuickWindow* window, const char* objectName, int pages)
{
    auto* view = window->contentItem()->findChild<QQuickItem*>(QLatin1String(objectName));
    if (!view) {
        std::fprintf(stderr, "no %s on screen\n", objectName);
        return;
    }
    // Stops at pages + 1 positions: for 3 pages, at 0, 1, 2 and 3 view widths.
    for (int page = 0; page <= pages; ++page) {
        view->setProperty("contentX", page * view->width());
        QTest::qWait(pageDwellMs);
    }
}

// The times between consecutive frames over `ms`, the window asked for a new frame after each one.
std::vector<double> frameIntervals(QQuickWindow* window, int ms)
{
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    // No frame seen yet: the first swap only sets the starting point, so n frames give n - 1
    // intervals.
    qint64 last = -1;
    // With the window as context object the lambda runs on the window's thread even if a render
    // thread emits the signal, so the locals need no lock.
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals.push_back(static_cast<double>(now - last) / 1e6);
        last = now;
        window->update();
    });
    window->update();
    QTest::qWait(ms);
    // The lambda refers to locals of this call, so the connection must not outlive it.
    QObject::disconnect(connection);
    return intervals;
}

void printFrames(const char* what, std::vector<double> intervals)
{
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&](double q) {
        // Of 200 sorted intervals the median is index 100 and p99 index 198; with 60, p99 is index
        // 59, the maximum.
        return intervals.empty()
            ? 0.0
            : intervals[std::min(intervals.size() - 1, std::size_t(q * intervals.size()))];
    };
    std::printf("picture-frames %s frames=%zu median_ms=%.2f p99_ms=%.2f max_ms=%.2f\n", what,
        intervals.size(), at(0.5), at(0.99), intervals.empty() ? 0.0 : intervals.back());
}

// The sample context must contain an order, as it is dereferenced unchecked; its own promotions
// are replaced, so the banner count is exactly that of the list.
AppContext orderWithBanners(const QStringList& banners)
{
    AppContext order = AppContext::fromJsonText(benchsupport::thirtyLineOrderContext());
    order.order->loyalty.loyaltyEnabled = true;
    order.order->loyalty.promotions.clear();
    for (const QString& address : banners)
        order.order->loyalty.promotions.append(Promotion{QStringLiteral("Акция"), {}, address});
    return order;
}

} // namespace

void measurePictureMemory(QQuickWindow* window, int banners, int greetings)
{
    const QStringList greetingPictures = cachedPictures(QStringLiteral("greeting"), greetings, {3840, 2160});
    const QStringList bannerPictures = cachedPictures(QStringLiteral("banner"), banners, {3000, 3000});
    // Read after the pictures are made, so the baseline peak already includes drawing them (a 3000
    // × 3000 image takes 36 MB at 4 bytes a pixel).
    const long before = benchsupport::peakMemoryKiB();

    AppContext idle;
    idle.greetingPromoImages = greetingPictures;
    idle.orderOpened = false;
    service<ServiceAppContext>().setContext(idle);
    QTest::qWait(pageDwellMs);
    visitEveryPage(window, "WidgetIdle_pages", greetings);
    // A peak never falls, so this must be read before the order is shown; the last figure covers
    // both screens.
    const long afterIdle = benchsupport::peakMemoryKiB();

    service<ServiceAppContext>().setContext(orderWithBanners(bannerPictures));
    QTest::qWait(pageDwellMs);
    visitEveryPage(window, "keyPager", banners);

    std::printf(
        "pictures banners=%d greetings=%d peak_rss_kib_before=%ld peak_rss_kib_idle=%ld peak_rss_kib=%ld\n",
        banners, greetings, before, afterIdle, benchsupport::peakMemoryKiB());
}

void measureFramesWhilePicturesArrive(QQuickWindow* window, int banners, int seconds)
{
    const AppContext order
        = orderWithBanners(cachedPictures(QStringLiteral("banner"), banners, {3000, 3000}));
    printFrames("before", frameIntervals(window, 1000));
    service<ServiceAppContext>().setContext(order);
    printFrames("new_pictures", frameIntervals(window, seconds * 1000));
    AppContext again = order;
    again.order->number = QStringLiteral("43"); // the same pictures, decoded already
    service<ServiceAppContext>().setContext(again);
    printFrames("decoded_pictures", frameIntervals(window, seconds * 1000));
}
