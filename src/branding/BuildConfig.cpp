/*
 * Adds the steps that the generic field lists do not cover: the closing slash of the server
 * address, and the free-form texts, which are read, written and searched as raw JSON.
 */
#include "BuildConfig.h"

Localization Localization::fromJson(const Json& json)
{
    Localization localization = fields::readRecord<Localization>(json);
    // An empty address becomes "/".
    if (!localization.serverUrl.endsWith(QLatin1Char('/')))
        localization.serverUrl.append(QLatin1Char('/'));
    return localization;
}

BuildConfig BuildConfig::fromJson(const Json& json)
{
    BuildConfig config = fields::readRecord<BuildConfig>(json);
    // Without this key the texts stay an empty object, and lookups in them find nothing.
    if (const Json* texts = json::find(json, "texts_model")) {
        json::requireObject(*texts, "texts_model");
        config.textsModel = *texts;
    }
    return config;
}

Json BuildConfig::toJson() const
{
    Json json = fields::writeRecord(*this);
    json["texts_model"] = textsModel;
    return json;
}

std::optional<QString> BuildConfig::getTranslate(const QString& key) const
{
    const Json* entry = json::find(textsModel, key.toUtf8().constData());
    if (!entry)
        return std::nullopt;
    // A plain text applies as it stands, whatever the language; an empty one is returned too and
    // left to the caller to judge.
    if (entry->is_string())
        return QString::fromStdString(entry->get_ref<const std::string&>());
    // An object holds the text per language; anything other than a text there counts as missing.
    const Json* russian = json::find(*entry, "ru");
    if (russian && russian->is_string())
        return QString::fromStdString(russian->get_ref<const std::string&>());
    return std::nullopt;
}
