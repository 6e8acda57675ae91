/*
 * Answers image requests with links to PNG files and serves those files itself. The first route
 * checks the token, the format and the node ids and builds one link per node; following a link
 * leads to the second route, which draws the picture from the key and file name alone. Nothing is
 * stored between the two calls.
 */
#include "FigmaService.h"

#include "SecretCompare.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {
Json figmaError(int status, const char* message)
{
    return Json{{"status", status}, {"err", message}};
}
} // namespace

FigmaService::FigmaService(QString token) : _token(std::move(token)) { }

void FigmaService::registerRoutes(Router& router)
{
    router.add("GET", QStringLiteral("/v1/images/{key}"),
        [this](const HttpRequest& request, const Router::Params& params) {
            return images(request, params.value(QStringLiteral("key")));
        });
    router.add("GET", QStringLiteral("/figma/renders/{key}/{file}"),
        [](const HttpRequest&, const Router::Params& params) {
            QString file = params.value(QStringLiteral("file"));
            if (!file.endsWith(QLatin1String(".png")))
                return HttpReply::text(404, "Not found");
            file.chop(4);
            HttpReply reply = HttpReply::text(200, renderFrame(params.value(QStringLiteral("key")), file));
            reply.contentType = "image/png";
            return reply;
        });
}

HttpReply FigmaService::images(const HttpRequest& request, const QString& fileKey) const
{
    const QByteArray token = request.header("X-Figma-Token");
    // An empty configured token refuses every request instead of matching an empty header.
    if (_token.isEmpty() || !sameSecret(token, _token.toUtf8()))
        return HttpReply::json(403, figmaError(403, "Invalid token"));
    if (request.queryValue(QStringLiteral("format")) != QLatin1String("png"))
        return HttpReply::json(400, figmaError(400, "Only format=png is served here"));
    static const QRegularExpression nodeId(QStringLiteral("^\\d+:\\d+$"));
    Json images = Json::object();
    // One id that does not fit the pattern refuses the whole request. A missing ids value splits
    // into a single empty text and is refused the same way.
    for (const QString& id : request.queryValue(QStringLiteral("ids")).split(QLatin1Char(','))) {
        if (!nodeId.match(id).hasMatch())
            return HttpReply::json(400, figmaError(400, "Invalid parameter: ids"));
        // The link points back to the host the client called. Node 12:34 becomes 12-34.png, so the
        // render route passes 12-34 as the node id, and that text decides the tint.
        const QString link = QStringLiteral("http://%1/figma/renders/%2/%3.png")
                                 .arg(QString::fromUtf8(request.header("Host")), fileKey,
                                     QString(id).replace(QLatin1Char(':'), QLatin1Char('-')));
        images[id.toStdString()] = link.toStdString();
    }
    return HttpReply::json(200, Json{{"err", nullptr}, {"images", images}});
}

QByteArray FigmaService::renderFrame(const QString& fileKey, const QString& nodeId)
{
    // A phone-sized frame with a grid, tinted by the frame's name so two frames look different.
    QImage image(430, 932, QImage::Format_ARGB32);
    // The remainder keeps the hue within 0 to 359, the range fromHsv accepts.
    const QColor tint = QColor::fromHsv(int(qHash(fileKey + nodeId) % 360), 160, 220);
    image.fill(tint.lighter(150));
    QPainter painter(&image);
    painter.setPen(QPen(tint.darker(160), 2));
    for (int y = 0; y < image.height(); y += 40)
        painter.drawLine(0, y, image.width(), y);
    for (int x = 0; x < image.width(); x += 40)
        painter.drawLine(x, 0, x, image.height());
    painter.setPen(QPen(Qt::black, 6));
    // The 6 pixel pen is centred on the rectangle's edge, so moving the edge in by 3 keeps the
    // border inside the image.
    painter.drawRect(image.rect().adjusted(3, 3, -3, -3));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
