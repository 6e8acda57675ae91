#include "SensitiveData.h"

#include "SecretMask.h"

namespace sensitive {

namespace {
const QString authorization = QStringLiteral("Authorization");

Json formObject(const FormFields& fields)
{
    Json object = Json::object();
    for (const auto& [name, value] : fields)
        object[name.toStdString()] = value.toStdString();
    return object;
}
} // namespace

bool isSecretKey(const QString& key)
{
    return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("access_token"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("refresh_token"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("settings_pin"), Qt::CaseInsensitive) == 0;
}

Json masked(Json value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretKey(QString::fromStdString(it.key())) && !it.value().is_null())
                it.value() = SecretMask::mask;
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
