/*
 * Draws test pictures from nothing but their names, so a name gives the same picture each time.
 * picture() picks the drawing for a name, encodes it and keeps the bytes under "folder/name", from
 * where later requests are served. The moved/ route draws nothing and only redirects, by default
 * into the dishes folder.
 */
#include "DishPictureService.h"

#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

namespace {
// 92 is the JPEG quality. PNG stays lossless whatever the number, so exact pixel colours survive
// there.
QByteArray encodeDishPicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 92);
    return bytes;
}

// 47 shares no factor with 360, so 360 successive values of n give 360 different hues, and
// neighbours lie 47 degrees apart. For n = 8 and shift 20: 376 + 20 = 396, which wraps to hue 36.
QColor tone(int n, int shift, int saturation, int value)
{
    return QColor::fromHsv((n * 47 + shift) % 360, saturation, value);
}

QImage cornersImage()
{
    // Row 0 is the top, so y = 29 is the bottom row and x = 39 the right column.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    image.setPixelColor(0, 29, QColor(255, 0, 0));
    image.setPixelColor(39, 29, QColor(255, 255, 255));
    image.setPixelColor(0, 0, QColor(0, 255, 0));
    image.setPixelColor(39, 0, QColor(0, 0, 255));
    return image;
}

QImage halvesImage(QSize size, const QColor& left, const QColor& right)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode writes colour and alpha as given instead of blending them with what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    // The right part takes the remaining width, so an odd width leaves no gap: 41 splits into 20
    // and 21.
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    return image;
}

// A plate seen from above, with a heap of food, on a plain table colour.
QImage dishImage(int n)
{
    // Painted from back to front. The lowest shape, the shadow, ends at 320 + 230 = 550, so the
    // rows below keep the table colour down to the bottom edge.
    const QColor table = tone(n, 20, 40, 235);
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(table);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The shadow is the plate's circle moved 10 right and 20 down; the plate then covers all but
    // its rim.
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(QPointF(310, 320), 230, 230);
    painter.setBrush(QColor(250, 250, 248));
    painter.drawEllipse(QPointF(300, 300), 230, 230);
    painter.setBrush(QColor(236, 234, 230));
    painter.drawEllipse(QPointF(300, 300), 170, 170);
    QRadialGradient food(QPointF(280, 280), 150);
    food.setColorAt(0, tone(n, 0, 160, 240));
    food.setColorAt(1, tone(n, 15, 200, 150));
    painter.setBrush(food);
    painter.drawEllipse(QPointF(300, 300), 130, 120);
    painter.setBrush(tone(n, 120, 150, 170));
    // Five leaves at x = 250, 275, 300, 325 and 350, with y alternating between 240 and 270.
    for (int leaf = 0; leaf < 5; ++leaf)
        painter.drawEllipse(QPointF(250 + leaf * 25, 240 + (leaf % 2) * 30), 18, 10);
    return image;
}

// A banner: a diagonal gradient with soft discs; its upper part stays calm for the promotion's name.
QImage promoImage(int n)
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 1000, 1000);
    background.setColorAt(0, tone(n, 200, 120, 90));
    background.setColorAt(1, tone(n, 240, 170, 200));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    // Centres run from x = 150 to 950, with y cycling through 620, 730 and 840. With radius 220
    // the highest glow starts at y = 400, so above that only the gradient shows.
    for (int disc = 0; disc < 6; ++disc) {
        QRadialGradient glow(QPointF(150 + disc * 160, 620 + (disc % 3) * 110), 220);
        glow.setColorAt(0, QColor(255, 255, 255, 90));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(150 + disc * 160, 620 + (disc % 3) * 110), 220, 220);
    }
    painter.setBrush(tone(n, 20, 200, 230));
    painter.drawEllipse(QPointF(700, 760), 190, 190);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(QPointF(700, 760), 120, 120);
    return image;
}

// 0 means "no such picture", which lets callers test the result directly. "dish-12.jpg" gives 12;
// "dish-1000.jpg" gives 0, as does a number too large for an int.
int numberIn(const QString& name, const QString& pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(name);
    if (!match.hasMatch())
        return 0;
    const int n = match.captured(1).toInt();
    return n >= 1 && n <= 999 ? n : 0;
}
} // namespace

void DishPictureService::registerRoutes(Router& router)
{
    for (const QString& folder : {QStringLiteral("dishes"), QStringLiteral("promos")}) {
        // The folder is captured by value because the loop variable is gone when a request comes.
        router.add("GET", QStringLiteral("/images/%1/{name}").arg(folder),
            [this, folder](const HttpRequest&, const Router::Params& params) {
                return picture(folder, params.value(QStringLiteral("name")));
            });
    }
    router.add("GET", QStringLiteral("/images/moved/{name}"),
        [](const HttpRequest& request, const Router::Params& params) {
            return moved(request, params.value(QStringLiteral("name")));
        });
}

HttpReply DishPictureService::moved(const HttpRequest& request, const QString& name)
{
    QByteArray location = request.queryValue(QStringLiteral("to")).toUtf8();
    // The name arrives decoded and must be encoded again for the header: "dish 3.jpg" becomes
    // "dish%203.jpg".
    if (location.isEmpty())
        location = name == u"loop.png" ? QByteArray("/images/moved/loop.png")
                                       : "/images/dishes/" + QUrl::toPercentEncoding(name);
    return HttpReply::empty(302).withHeader("Location", location);
}

HttpReply DishPictureService::picture(const QString& folder, const QString& name)
{
    const QString key = folder + QLatin1Char('/') + name;
    // The type follows the ending alone, whatever the bytes are, so it need not be stored with
    // them.
    QByteArray contentType = name.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
    if (!_drawn.contains(key)) {
        QByteArray bytes;
        // The folder is tested first, so a dish name under promos finds nothing, nor does a promo
        // name under dishes.
        if (folder == u"promos") {
            if (const int n = numberIn(name, QStringLiteral("^promo-(\\d+)\\.jpg$")))
                bytes = encodeDishPicture(promoImage(n), "JPEG");
        } else if (name == u"corners.png") {
            bytes = encodeDishPicture(cornersImage(), "PNG");
        } else if (name == u"corners.jpg") {
            bytes
                = encodeDishPicture(halvesImage({64, 48}, QColor(255, 0, 0), QColor(255, 255, 255)), "JPEG");
        } else if (name == u"transparent.png") {
            bytes
                = encodeDishPicture(halvesImage({40, 30}, QColor(0, 0, 0, 0), QColor(0, 0, 255, 128)), "PNG");
        } else if (name == u"not-an-image.png") {
            bytes = "This is plain text, not a picture.\n";
        } else if (name == u"oversized.png") {
            // Larger than any picture a display downloads: a PNG signature, then 21 MiB of nothing.
            bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(21 * 1024 * 1024, '\0');
        } else if (const int n = numberIn(name, QStringLiteral("^dish-(\\d+)\\.jpg$"))) {
            bytes = encodeDishPicture(dishImage(n), "JPEG");
        }
        // No bytes means that no branch knew the name. Returning before the insert keeps unknown
        // names out of memory.
        if (bytes.isEmpty())
            return HttpReply::serviceError(404, "not_found", QStringLiteral("Not Found"));
        _drawn.insert(key, bytes);
    }
    // Clients may keep a picture for 86400 seconds, one day, which suits drawings that depend only
    // on their name.
    HttpReply reply{200, contentType, _drawn.value(key), {}};
    return reply.withHeader("Cache-Control", "public, max-age=86400");
}
