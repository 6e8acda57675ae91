#include "CachedImage.h"

#include "CachedImageProvider.h"

#include <QUrl>

QString CachedImage::source(const QString& address)
{
    const QString scheme = QUrl(address).scheme();
    if (scheme != u"http" && scheme != u"https")
        return address;
    return CachedImageProvider::sourceFor(providerId, address);
}

QString CachedImage::dishSource(const QString& address)
{
    return address.isEmpty() ? QString() : CachedImageProvider::sourceFor(dishProviderId, address);
}
