/*
 * Builds and trims addresses as text, without any network access.
 */
#include "OrvaneLinks.h"

#include <QUrl>

namespace orvane {

QString useGlobalLinkIfNeed(const QString& link, const QString& base, LinkJoin join)
{
    QString result = link;
    if (!link.isEmpty() && !link.toLower().startsWith(QLatin1String("http"))) {
        const bool dropSlash = join == LinkJoin::slashAware && base.endsWith(QLatin1Char('/'))
            && link.startsWith(QLatin1Char('/'));
        result = base + (dropSlash ? link.mid(1) : link);
    }
    return result.replace(QStringLiteral("///"), QStringLiteral("//"));
}

QString hostAndPortOf(const QString& address)
{
    const QUrl url(address);
    QUrl hostAndPort;
    hostAndPort.setHost(url.host());
    // QUrl gives -1 for an address without a port, and setting -1 leaves the port out of the
    // result.
    hostAndPort.setPort(url.port());
    return hostAndPort.authority();
}

} // namespace orvane
