/*
 * Converts between the context record and QVariant. toQml() wraps the shared pointer and
 * toContext() hands the same one back without copying the record; other values are treated as JS
 * objects and parsed from JSON text.
 */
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
    // A JSON document needs an array or object at the top, so the brackets let bare values
    // through: 5 is parsed as [5] and its first element taken.
    return QJsonDocument::fromJson("[" + text + "]").array().first().toVariant();
}

QVariant toQml(std::shared_ptr<const AppContext> context)
{
    return context ? QVariant::fromValue(SharedContext{std::move(context)}) : QVariant::fromValue(nullptr);
}

std::shared_ptr<const AppContext> toContext(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<SharedContext>())
        return value.value<SharedContext>().record;
    if (!value.isValid() || value.isNull() || value.metaType().id() == QMetaType::Nullptr)
        return nullptr;
    const QJsonValue json = QJsonValue::fromVariant(
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value);
    if (!json.isObject())
        return nullptr;
    // A failed parse is logged and becomes null, so callers handle it like a missing context.
    try {
        return std::make_shared<const AppContext>(
            AppContext::fromJsonText(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& error) {
        logE(QStringLiteral("Контекст не разобран"), QString::fromUtf8(error.what()));
        return nullptr;
    }
}

} // namespace contextvariant
