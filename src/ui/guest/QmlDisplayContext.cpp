/*
 * Passes the QML value through JSON text into AppContext's own parser and turns its parse error
 * into an empty result.
 */
#include "QmlDisplayContext.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<AppContext> appContextFromQml(const QVariant& value)
{
    // A wrapped JS object would fail the map check below.
    const QVariant plain = value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    if (plain.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    try {
        return AppContext::fromJsonText(QJsonDocument(QJsonObject::fromVariantMap(plain.toMap())).toJson());
    } catch (const JsonParseError&) {
        return std::nullopt;
    }
}
