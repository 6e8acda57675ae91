/*
 * Adds the certificates of a PEM file to a copy of the default TLS configuration and then makes
 * that copy the default, keeping the certificates it already had. An empty path returns 0 without
 * logging; the failure cases return before the default is touched.
 */
#include "TlsTrust.h"

#include "Log.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

int installExtraCaCertificates(const QString& pemPath)
{
    if (pemPath.isEmpty())
        return 0;
    QFile file(pemPath);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(QStringLiteral("Extra CA file cannot be read path[%1]").arg(pemPath), file.errorString());
        return 0;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        logE(QStringLiteral("Extra CA file holds no certificate path[%1]").arg(pemPath));
        return 0;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    logI(QStringLiteral("Extra CA certificates trusted count[%1] path[%2]")
             .arg(certificates.size())
             .arg(pemPath));
    // Counts what the file yielded, including certificates the configuration may already have
    // held.
    return static_cast<int>(certificates.size());
}
