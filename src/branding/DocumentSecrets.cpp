#include "DocumentSecrets.h"

#include "SecretMask.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 6> secretKeys{"click_house_password", "app_metrica_key", "api_key",
    "yandex_web_api_key", "intercom_android_api_key", "intercom_ios_api_key"};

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
