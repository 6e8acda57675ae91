/*
 * Turns one deployment's INI file into a settings struct and pairs it with the product's fixed
 * values. The file is read in a single pass when a ConfigProduct is built from a path, so later
 * edits to it are not seen until another object is built. Problems with the file are logged and
 * never thrown from here: the caller gets a struct with defaults in the gaps. Secrets are handed
 * to the log mask before the struct is returned.
 */
#include "Config.h"

#include "IniText.h"
#include "Log.h"
#include "SecretMask.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <algorithm>

namespace {
QString text(const QSettings& ini, const char* key)
{
    return iniText(ini.value(QLatin1String(key)));
}
} // namespace

bool DeploymentSettings::hasUsableDefaultPin() const
{
    // Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts.
    // "12345" and "12a4" both fail.
    return defaultPin.size() == 4 && std::all_of(defaultPin.cbegin(), defaultPin.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

QString DeploymentSettings::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("GUEST_SCREEN_DEPLOYMENT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath() needs an existing QCoreApplication, so a ConfigProduct built with the
    // default argument must come after it.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/deployment.ini");
}

DeploymentSettings DeploymentSettings::load(const QString& path)
{
    DeploymentSettings s;
    if (!QFileInfo::exists(path)) {
        logW(QStringLiteral("Deployment settings not found path[%1]").arg(path));
        return s;
    }
    const QSettings ini(path, QSettings::IniFormat);
    // An unreadable file does not stop the load; the lines below take whatever QSettings can still
    // give.
    if (ini.status() != QSettings::NoError)
        logE(QStringLiteral("Deployment settings cannot be read path[%1]").arg(path));
    s.authBaseUrl = text(ini, "auth/base_url");
    s.authPassword = text(ini, "auth/password");
    s.payloadBaseUrl = text(ini, "services/payload_base_url");
    s.terminalsBaseUrl = text(ini, "services/terminals_base_url");
    s.configServiceUrl = text(ini, "config_service/url");
    s.configServiceSecret = text(ini, "config_service/secret");
    s.configServiceTestServerUrl = text(ini, "config_service/test_server_url");
    s.lokiPushUrl = text(ini, "loki/push_url");
    s.lokiUser = text(ini, "loki/user");
    s.lokiPassword = text(ini, "loki/password");
    bool ok = false;
    const int interval = text(ini, "loki/push_interval_s").toInt(&ok);
    // Text that is missing, not a number, zero or negative gives 300: "abc" and "-5" become 300,
    // "60" stays 60.
    s.lokiPushIntervalS = ok && interval > 0 ? interval : 300;
    s.crashDsn = text(ini, "crash/dsn");
    s.defaultPin = text(ini, "settings/default_pin");
    if (!s.hasUsableDefaultPin())
        logE(QStringLiteral("Deployment settings: settings/default_pin is not four digits; it is not used, "
                            "the staff tools open only with the PIN the terminal sends"));
    s.figmaApiBaseUrl = text(ini, "figma/api_base_url");
    s.figmaToken = text(ini, "figma/token");
    // Just the word "true", in any letter case, switches this on; "1" or "yes" leave it off.
    s.logToStderr = text(ini, "log/stderr").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    s.tlsExtraCaFile = text(ini, "tls/extra_ca_file");

    for (const QString& secret :
        {s.authPassword, s.configServiceSecret, s.lokiPassword, s.crashDsn, s.figmaToken})
        SecretMask::add(secret);
    // The public key inside the crash address is what grants access; mask it on its own too.
    SecretMask::add(QUrl(s.crashDsn).userName());
    return s;
}

ConfigProduct::ConfigProduct(const QString& deploymentPath)
    : _deployment(DeploymentSettings::load(deploymentPath))
{
}

ConfigProduct::ConfigProduct(DeploymentSettings settings) : _deployment(std::move(settings)) { }
