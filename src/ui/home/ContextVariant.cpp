#include "ContextVariant.h"

#include "Log.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace contextvariant {

QVariant fromJson(const Json& value)
{
    const QByteArray text = QByteArray::fromStdString(value.dump());
    return QJsonDocument::fromJson("[" + text + "]").array().first().toVariant();
}

QVariant fromContext(const std::optional<AppContext>& context)
{
    return context ? fromJson(context->toJson()) : QVariant::fromValue(nullptr);
}

std::optional<AppContext> toContext(const QVariant& value)
{
    if (!value.isValid() || value.isNull() || value.metaType().id() == QMetaType::Nullptr)
        return std::nullopt;
    const QJsonValue json = QJsonValue::fromVariant(
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value);
    if (!json.isObject())
        return std::nullopt;
    try {
        return AppContext::fromJsonText(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    } catch (const std::exception& error) {
        logE(QStringLiteral("Контекст не разобран"), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

} // namespace contextvariant
