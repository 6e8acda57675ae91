#include "DocumentSecrets.h"

#include "SecretMask.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Credentials of other services, and the text fields that carry whole third-party service files
// (their keys and project ids), masked whole.
constexpr std::array<std::string_view, 9> secretKeys{"click_house_password", "app_metrica_key", "api_key",
    "yandex_web_api_key", "intercom_android_api_key", "intercom_ios_api_key", "google_services_config",
    "google_service_info", "agconnect_services"};

bool isSecretKey(const std::string& key)
{
    return std::find(secretKeys.begin(), secretKeys.end(), key) != secretKeys.end();
}
} // namespace

void maskDocumentSecrets(const Json& document)
{
    if (document.is_array()) {
        for (const Json& element : document)
            maskDocumentSecrets(element);
        return;
    }
    if (!document.is_object())
        return;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (isSecretKey(it.key()) && it.value().is_string())
            SecretMask::add(QString::fromStdString(it.value().get_ref<const std::string&>()));
        else
            maskDocumentSecrets(it.value());
    }
}

void maskAuthorizationValue(const QString& value)
{
    SecretMask::add(value);
    if (const auto space = value.indexOf(QLatin1Char(' ')); space >= 0)
        SecretMask::add(value.mid(space + 1));
}

QString maskedDocumentText(QString text)
{
    // "key" : "value" of each secret key, the value up to its closing quote or the end of a cut text.
    static const QRegularExpression secretValue = [] {
        QStringList names;
        for (const std::string_view key : secretKeys)
            names.append(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
        return QRegularExpression(QStringLiteral(R"re(("(?:%1)"\s*:\s*")((?:[^"\\]|\\.)*(?:\\$)?)("|$))re")
                                      .arg(names.join(QLatin1Char('|'))));
    }();
    text.replace(secretValue, QStringLiteral("\\1%1\\3").arg(QLatin1String(SecretMask::mask)));
    return text;
}
