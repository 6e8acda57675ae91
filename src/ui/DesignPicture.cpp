/*
 * Resolves the address a design gives for a picture into an image source, either a bundled asset
 * or a link on the debug configuration's host. The result then passes through CachedImage, which
 * leaves qrc: sources as they are and sends http(s) ones to the cache. One signal covers all
 * properties, since the others derive from the address.
 */
#include "DesignPicture.h"

#include "CachedImage.h"
#include "OrvaneLinks.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"

#include <QUrl>

DesignPicture::DesignPicture(QObject* parent) : QObject(parent) { }

void DesignPicture::setAddress(const QVariant& address)
{
    if (address == _address)
        return;
    _address = address;
    emit changed();
}

QString DesignPicture::sourceFor(const QString& address, const QString& configAddress)
{
    if (address.isEmpty())
        return {};
    if (!configAddress.isEmpty() && !QUrl(configAddress).host().isEmpty())
        return orvane::useGlobalLinkIfNeed(address,
            QStringLiteral("https://") + orvane::hostAndPortOf(configAddress), orvane::LinkJoin::slashAware);
    // Only the file name counts: "img/stub/avatar.svg" gives "qrc:/assets/images/avatar.svg".
    return QStringLiteral("qrc:/assets/images/") + address.section(QLatin1Char('/'), -1);
}

QString DesignPicture::debugConfigAddress()
{
    const auto& buildConfig = service<ServiceOrvaneBuildConfig>();
    return buildConfig.isBackendConfig() ? buildConfig.debugUrl() : QString();
}

QString DesignPicture::source() const
{
    const QVariant& address = _address;
    if (!address.isValid() || address.isNull() || address.typeId() != QMetaType::QString)
        return {};
    return CachedImage::source(sourceFor(address.toString(), debugConfigAddress()));
}

bool DesignPicture::isVector() const
{
    return _address.toString().toLower().endsWith(QLatin1String(".svg"));
}
