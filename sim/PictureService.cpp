/*
 * Answers image requests by drawing a picture in code, encoding it and keeping the bytes under the
 * requested name. The route hands the captured name to the lookup, which rejects unknown names
 * before it draws anything. The number in the name picks the palette and, for greetings, also the
 * place of one disc, so a name gives the same picture each time.
 */
#include "PictureService.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <array>

namespace {
struct Palette {
    QColor from;
    QColor to;
    QColor glow;
};

// Warm, food-like colour pairs; picture N takes pair (N - 1) modulo their number.
const std::array<Palette, 5> palettes{{
    {QColor(0xC6, 0x28, 0x28), QColor(0xFF, 0x8F, 0x00), QColor(0xFF, 0xE0, 0x82)},
    {QColor(0x1B, 0x5E, 0x20), QColor(0x9E, 0x9D, 0x24), QColor(0xF0, 0xF4, 0xC3)},
    {QColor(0x4E, 0x34, 0x2E), QColor(0xD8, 0x43, 0x15), QColor(0xFF, 0xCC, 0xBC)},
    {QColor(0x0D, 0x47, 0xA1), QColor(0x00, 0x83, 0x8F), QColor(0xB2, 0xEB, 0xF2)},
    {QColor(0x88, 0x0E, 0x4F), QColor(0xF5, 0x7F, 0x17), QColor(0xFF, 0xF5, 0x9D)},
}};

const Palette& paletteFor(int number)
{
    // The added 5000 (5 palettes times 1000) keeps the dividend positive for a zero or slightly
    // negative number without changing the remainder. Number 7 gives 5006 % 5 = 1, the second
    // palette; number 0 gives 4999 % 5 = 4, the last.
    return palettes[std::size_t((number - 1 + int(palettes.size()) * 1000) % int(palettes.size()))];
}

QByteArray encodePicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 88);
    return bytes;
}

// A diagonal gradient with soft light discs: a calm background that reads as a promotion picture.
QImage drawGreeting(int number)
{
    const Palette& palette = paletteFor(number);
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, image.width(), image.height());
    background.setColorAt(0, palette.from);
    background.setColorAt(1, palette.to);
    painter.fillRect(image.rect(), background);
    // Some discs reach past the edges and are clipped. The third shifts with the number: its left
    // edge is at 760, 850 or 940, so number 5 (5 % 3 = 2) puts it at 940.
    const std::array<QRectF, 4> discs{QRectF(1180, -220, 900, 900), QRectF(-260, 560, 760, 760),
        QRectF(760 + 90 * (number % 3), 300, 420, 420), QRectF(1500, 760, 260, 260)};
    for (const QRectF& disc : discs) {
        QRadialGradient glow(disc.center(), disc.width() / 2);
        QColor inner = palette.glow;
        inner.setAlpha(120);
        // The outer stop keeps the same colour and changes only the alpha, so the disc fades out
        // at its rim without a visible edge.
        QColor outer = palette.glow;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(disc);
    }
    painter.end();
    return image;
}

// A head and shoulders on a coloured ground.
QImage drawAvatar(int number)
{
    const Palette& palette = paletteFor(number);
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(palette.to);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.glow);
    painter.drawEllipse(QRectF(78, 44, 100, 112));
    QPainterPath shoulders;
    // The rectangle runs down to y 320, past the 256-pixel picture, so the lower edge cuts the
    // shape off.
    shoulders.addRoundedRect(QRectF(38, 170, 180, 150), 80, 80);
    painter.drawPath(shoulders);
    painter.end();
    return image;
}
} // namespace

void PictureService::registerRoutes(Router& router)
{
    // The handler captures this service by pointer, so the service must outlive the router's use
    // of the route.
    router.add("GET", QStringLiteral("/images/{name}"),
        [this](const HttpRequest&, const Router::Params& params) { return picture(params.value("name")); });
}

HttpReply PictureService::picture(const QString& name)
{
    // The number is 1 to 999 without a leading zero: "avatar-12.png" matches, "avatar-0.png" and
    // "avatar-012.png" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^(greeting|avatar)(?:-([1-9][0-9]{0,2}))?\\.(jpg|png)$"));
    const bool notAnImage = name == u"not-an-image.jpg";
    const QRegularExpressionMatch match = pattern.match(name);
    if (!notAnImage && !match.hasMatch())
        return HttpReply::serviceError(404, "not_found", QStringLiteral("Not Found"));
    const bool png = name.endsWith(u".png");
    // The key is the whole name, so "avatar.png" and "avatar-1.png" are drawn and stored
    // separately although both show number 1.
    if (!_drawn.contains(name)) {
        const int number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        QByteArray bytes = QByteArrayLiteral("this is plain text, not a picture\n");
        if (!notAnImage) {
            const QImage image = match.captured(1) == u"greeting" ? drawGreeting(number) : drawAvatar(number);
            bytes = encodePicture(image, png ? "PNG" : "JPEG");
        }
        _drawn.insert(name, bytes);
    }
    return HttpReply{200, png ? "image/png" : "image/jpeg", _drawn.value(name), {}}.withHeader(
        "Cache-Control", "public, max-age=86400");
}
