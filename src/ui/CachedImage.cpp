/*
 * Turns picture addresses into image sources for the disk cache, by two routes. Addresses of the
 * design pass through unchanged unless they are http(s); addresses from outside are checked first
 * and give an empty source when the check fails. Plain pictures and dish photos share that check
 * and differ only in the provider id.
 */
#include "CachedImage.h"

#include "CachedImageProvider.h"
#include "Log.h"

#include <QSet>
#include <QUrl>

namespace {
// Refused addresses already logged; bounded, so a context full of new addresses cannot grow it for good.
QSet<QString>& loggedRefusals()
{
    static QSet<QString> logged;
    return logged;
}

} // namespace

void CachedImage::refuse(const QString& address)
{
    constexpr qsizetype maxRemembered = 256;
    QSet<QString>& logged = loggedRefusals();
    if (logged.contains(address))
        return;
    // At 256 entries the whole set is forgotten; an address refused earlier can then warn once
    // more.
    if (logged.size() >= maxRemembered)
        logged.clear();
    logged.insert(address);
    // The scheme only: the address itself may carry anything.
    logW(QStringLiteral("Картинка не загружается: схема адреса не http(s) scheme[")
        + QUrl(address).scheme().left(32) + QLatin1Char(']'));
}

bool CachedImage::isNetworkAddress(const QString& address)
{
    // An empty address counts as acceptable here; networkSource() has already returned for it.
    if (address.isEmpty())
        return true;
    const QUrl url(address);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

QString CachedImage::source(const QString& address)
{
    const QString scheme = QUrl(address).scheme();
    if (scheme != u"http" && scheme != u"https")
        return address;
    return CachedImageProvider::sourceFor(providerId, address);
}

QString CachedImage::networkSource(const QString& provider, const QString& address)
{
    if (address.isEmpty())
        return {};
    if (!isNetworkAddress(address)) {
        refuse(address);
        return {};
    }
    return CachedImageProvider::sourceFor(provider, address);
}

QString CachedImage::contextSource(const QString& address)
{
    return networkSource(providerId, address);
}

QString CachedImage::dishSource(const QString& address)
{
    return networkSource(dishProviderId, address);
}
