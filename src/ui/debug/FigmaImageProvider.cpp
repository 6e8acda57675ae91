/*
 * Decodes the PNG bytes held by ToolsFigma on request and scales them to the wanted width, keeping
 * proportions; without the service, bytes or a decodable PNG the image is null.
 */
#include "FigmaImageProvider.h"

#include "ServiceRegistry.h"
#include "ToolsFigma.h"

QImage FigmaImageProvider::requestImage(const QString&, QSize* size, const QSize& requestedSize)
{
    QImage image;
    if (ServiceRegistry::instance().isRegistered<ToolsFigma>()) {
        if (const auto& bytes = service<ToolsFigma>().image())
            image.loadFromData(*bytes, "PNG");
    }
    if (!image.isNull() && requestedSize.width() > 0)
        image = image.scaledToWidth(requestedSize.width(), Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}
