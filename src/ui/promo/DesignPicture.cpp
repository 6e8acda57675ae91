/*
 * Turns a design's picture address into a source QML can load, either on the debug configuration's
 * host or among the bundled assets. Both the source and the vector test are worked out from the
 * stored address on each read.
 */
#include "DesignPicture.h"

#include "OrvaneLinks.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"

#include <QUrl>

namespace {
QString debugConfigHost()
{
    const auto& buildConfig = service<ServiceOrvaneBuildConfig>();
    if (!buildConfig.isBackendConfig())
        return {};
    return QUrl(buildConfig.debugUrl()).host();
}
} // namespace

DesignPicture::DesignPicture(QObject* parent) : QObject(parent) { }

void DesignPicture::setAddress(const QVariant& address)
{
    if (address == _address)
        return;
    _address = address;
    emit changed();
}

QString DesignPicture::sourceFor(const QString& address, const QString& debugHost)
{
    if (address.isEmpty())
        return {};
    if (!debugHost.isEmpty())
        return orvane::useGlobalLinkIfNeed(
            address, QStringLiteral("https://") + debugHost, orvane::LinkJoin::slashAware);
    // Only what follows the last slash counts: "a/b/c.svg" gives "c.svg", and a name without a
    // slash stays whole.
    return QStringLiteral("qrc:/assets/images/") + address.section(QLatin1Char('/'), -1);
}

QString DesignPicture::source() const
{
    return sourceFor(_address.toString(), debugConfigHost());
}

bool DesignPicture::isVector() const
{
    return _address.toString().toLower().endsWith(QLatin1String(".svg"));
}
