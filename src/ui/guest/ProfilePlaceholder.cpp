#include "ProfilePlaceholder.h"

#include "OrvaneLinks.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"

#include <QUrl>

namespace {
bool present(const QVariant& value)
{
    return value.isValid() && !value.isNull() && value.typeId() == QMetaType::QString;
}

// Normally the asset of the same file name under "assets/images/"; when the build configuration came from
// an address with a host entered in the debug menu, the picture on that host.
QString pictureSource(const QString& placeholder, const QString& configAddress)
{
    if (!configAddress.isEmpty() && !QUrl(configAddress).host().isEmpty())
        return orvane::useGlobalLinkIfNeed(placeholder,
            QStringLiteral("https://") + orvane::hostAndPortOf(configAddress), orvane::LinkJoin::slashAware);
    return QStringLiteral("qrc:/assets/images/") + placeholder.section(QLatin1Char('/'), -1);
}

QString debugConfigAddress()
{
    const auto& buildConfig = service<ServiceOrvaneBuildConfig>();
    return buildConfig.isBackendConfig() ? buildConfig.debugUrl() : QString();
}
} // namespace

QVariantMap ProfilePlaceholder::choose(const QVariant& female, const QVariant& male, const QVariant& neutral)
{
    return choose(female, male, neutral, debugConfigAddress());
}

QVariantMap ProfilePlaceholder::choose(
    const QVariant& female, const QVariant& male, const QVariant& neutral, const QString& configAddress)
{
    if (!present(female) && !present(male) && !present(neutral))
        return {{QStringLiteral("source"), defaultAsset}, {QStringLiteral("tinted"), true}};
    const QString source = present(neutral) ? pictureSource(neutral.toString(), configAddress)
                                            : QStringLiteral("qrc:/") + defaultAsset;
    return {{QStringLiteral("source"), source}, {QStringLiteral("tinted"), false}};
}
