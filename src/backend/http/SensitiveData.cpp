/*
 * Turns message bodies and headers into log text, with credentials replaced by a mask and guest
 * numbers cut to their last two digits. The bodyText overloads bring forms and documents into one
 * JSON tree, pass it through the recursive masked(Json) and dump the result; headersMapText goes
 * through masked(HttpHeaders) in the same way. Both masks work on copies, so the message itself
 * stays as it is. isSecretKey and isGuestDataKey decide what is masked, and maskedKeys repeats
 * their six names, so a new key has to be added in both places.
 */
#include "SensitiveData.h"

#include "SecretMask.h"

#include <algorithm>
#include <iterator>

namespace sensitive {

namespace {
const QString authorization = QStringLiteral("Authorization");

Json formObject(const FormFields& fields)
{
    // Starts as an object so that a form without fields gives {}, not null. When a name occurs
    // twice, the later value replaces the earlier one.
    Json object = Json::object();
    for (const auto& [name, value] : fields)
        object[name.toStdString()] = value.toStdString();
    return object;
}
} // namespace

bool isSecretKey(const QString& key)
{
    static const QLatin1String secretKeys[] = {QLatin1String("password"), QLatin1String("access_token"),
        QLatin1String("refresh_token"), QLatin1String("settings_pin")};
    return std::any_of(std::begin(secretKeys), std::end(secretKeys),
        [&](QLatin1String secret) { return key.compare(secret, Qt::CaseInsensitive) == 0; });
}

bool isGuestDataKey(const QString& key)
{
    return key.compare(QLatin1String("phoneNumber"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("cardNumber"), Qt::CaseInsensitive) == 0;
}

const QList<QByteArray>& maskedKeys()
{
    static const QList<QByteArray> keys{
        "password", "access_token", "refresh_token", "settings_pin", "phoneNumber", "cardNumber"};
    return keys;
}

QString maskedGuestNumber(const QString& number)
{
    constexpr int keptDigits = 2;
    constexpr int fewestDigitsToKeepAny = 6;
    if (number.isEmpty())
        return number;
    // Only digits count, so separators do not matter: "12-34-56" has six and gives the mask
    // followed by "56", while "12-345" has five and gives the mask alone.
    QString digits;
    for (QChar c : number) {
        if (c.isDigit())
            digits += c;
    }
    if (digits.size() < fewestDigitsToKeepAny)
        return QString::fromLatin1(SecretMask::mask);
    return QString::fromLatin1(SecretMask::mask) + digits.right(keptDigits);
}

Json masked(Json value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (it.value().is_null())
                continue;
            // Tested before the recursion, so an object or list under a secret key is replaced
            // whole. A guest number sent as a JSON number gets the mask alone; only strings keep
            // two digits.
            if (isSecretKey(key))
                it.value() = SecretMask::mask;
            else if (isGuestDataKey(key))
                it.value() = (it.value().is_string()
                        ? maskedGuestNumber(QString::fromStdString(it.value().get_ref<const std::string&>()))
                        : QString::fromLatin1(SecretMask::mask))
                                 .toStdString();
            else
                it.value() = masked(std::move(it.value()));
        }
    } else if (value.is_array()) {
        for (Json& element : value)
            element = masked(std::move(element));
    }
    return value;
}

HttpHeaders masked(const HttpHeaders& headers)
{
    HttpHeaders result = headers;
    // Set only when present, so the log does not show a header the request did not have.
    if (result.value(authorization))
        result.set(authorization, QString::fromLatin1(SecretMask::mask));
    return result;
}

QString bodyText(const RequestBody& body)
{
    if (const auto* document = std::get_if<Json>(&body))
        return bodyText(*document);
    if (const auto* form = std::get_if<UrlEncodedForm>(&body))
        return json::dump(masked(formObject(form->fields)));
    if (const auto* form = std::get_if<MultipartForm>(&body))
        return json::dump(masked(formObject(form->fields)));
    return QStringLiteral("null");
}

QString bodyText(const Json& data)
{
    // Returned directly because a dump would add quotes and escapes.
    if (data.is_string())
        return QString::fromStdString(data.get_ref<const std::string&>());
    return json::dump(masked(data));
}

QString headersMapText(const HttpHeaders& headers)
{
    QStringList fields;
    const HttpHeaders shown = masked(headers);
    for (const auto& [name, value] : shown.entries())
        fields.append(name + QStringLiteral(": ") + value);
    return QLatin1Char('{') + fields.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace sensitive
