#include "RoundingRule.h"

#include <QStringList>

#include <array>

namespace {
// In the order of the enum.
constexpr std::array<const char*, 3> jsonTexts{"None", "Down", "Up"};
constexpr std::array<const char*, 3> valueNames{"none", "down", "up"};

std::size_t indexOf(RoundingRule rule)
{
    return static_cast<std::size_t>(rule);
}
} // namespace

RoundingRule roundingrule::fromJson(const Json* value)
{
    if (!value || value->is_null())
        return RoundingRule::down;
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        for (std::size_t i = 0; i < jsonTexts.size(); ++i) {
            if (text == jsonTexts[i])
                return static_cast<RoundingRule>(i);
        }
    }
    const QString given = value->is_string() ? QString::fromStdString(value->get_ref<const std::string&>())
                                             : json::dump(*value);
    QStringList supported;
    for (const char* text : jsonTexts)
        supported.append(QLatin1String(text));
    throw JsonParseError(QStringLiteral("`%1` is not one of the supported values: %2")
                             .arg(given, supported.join(QStringLiteral(", "))));
}

Json roundingrule::toJson(RoundingRule rule)
{
    return jsonTexts[indexOf(rule)];
}

QString toString(RoundingRule rule)
{
    return QStringLiteral("RoundingRule.") + QLatin1String(valueNames[indexOf(rule)]);
}
