/*
 * Splits the image id into a colour and an asset path, draws that SVG resource on a transparent
 * image and floods the drawing with the colour. requestImage calls the path overload, which loads
 * the file and passes it to the renderer overload.
 */
#include "TintedIconProvider.h"

#include <QPainter>
#include <QSvgRenderer>

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

QImage TintedIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString colorText = id.section(QLatin1Char('/'), 0, 0);
    const QString path = id.section(QLatin1Char('/'), 1);
    // The id "ff0000/icons/a.svg" gives the colour #ff0000 and the resource ":/icons/a.svg"; text
    // that is no colour gives black.
    const QColor color(QLatin1Char('#') + colorText);
    const QImage image = render(QStringLiteral(":/") + path, color.isValid() ? color : QColor(Qt::black),
        requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize());
    if (size)
        *size = image.size();
    return image;
}

QImage TintedIconProvider::render(const QString& path, const QColor& color, QSize size)
{
    QSvgRenderer renderer(path);
    return render(renderer, color, size);
}

QImage TintedIconProvider::render(QSvgRenderer& renderer, const QColor& color, QSize size)
{
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // Has to follow the drawing: source-in multiplies the colour by the alpha already in the
    // image, so empty pixels stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}
