/*
 * Turns the application's current state into debug payloads and turns payloads into nested maps
 * that the data viewer can draw. A route is mapped to a payload first; that payload then travels
 * as a QVariant through openPayload, viewOf, titleOf or sharePayload, which answer with nothing
 * when the variant holds something else. Services that may be absent are looked up through
 * registered(), so a payload can still be built without them, with nulls in place of their data.
 * The functions keep no state between calls apart from the static startPayloadData.
 */
#include "DebugTools.h"

#include "DetachedStep.h"
#include "Log.h"
#include "ScreenDebug.h"
#include "SensitiveData.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "TextHighlight.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {
// Gives a borrowed pointer to a service that stays with the registry, or null when it is not
// registered, so callers can test it instead of depending on start-up order.
template <class T>
T* registered()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<T>() ? &registry.get<T>() : nullptr;
}

// Builds the node of one value and, for a list, of its whole subtree. Ids come from positions,
// e.g. "0/1/2" for the third child of the second value of item 0, so a node keeps its id whatever
// the search is; nodes without a match stay in the tree.
QVariantMap valueView(const DebugValue& value, const QString& search, const QString& id)
{
    QVariantMap node{{QStringLiteral("id"), id}};
    if (const auto* list = dynamic_cast<const DebugValueList*>(&value)) {
        QVariantList children;
        for (int i = 0; i < list->children.size(); ++i)
            children.append(
                valueView(*list->children.at(i), search, id + QLatin1Char('/') + QString::number(i)));
        const bool titleMatches = !search.isEmpty() && list->key.contains(search, Qt::CaseInsensitive);
        node.insert(QStringLiteral("kind"), QStringLiteral("list"));
        node.insert(
            QStringLiteral("text"), highlightedHtml(list->key, titleMatches ? search : QString(), false));
        node.insert(QStringLiteral("titleMatches"), titleMatches);
        // Set when the match lies below the title; with a matching title it stays false even if
        // children match too.
        node.insert(QStringLiteral("descendantMatches"),
            !search.isEmpty() && !titleMatches && list->containsText(search));
        node.insert(QStringLiteral("children"), children);
        return node;
    }
    // Whatever is not a list is taken to be a DebugValueSimple without a check, so a further
    // subclass of DebugValue needs its own branch above.
    const auto& simple = static_cast<const DebugValueSimple&>(value);
    node.insert(QStringLiteral("kind"), QStringLiteral("simple"));
    node.insert(QStringLiteral("text"),
        highlightedHtml(simple.key + QStringLiteral(": ") + simple.value, search, false));
    return node;
}
} // namespace

void DebugTools::openDebugMenu()
{
    runDetachedStep(ScreenDebug::openBehindPin(), QStringLiteral("Debug menu failed"));
}

void DebugTools::openPayload(const QVariant& payload)
{
    if (!payload.canConvert<DebugPayload>())
        return;
    service<ToolsNavigator>().push(
        NavigatorRoute(QStringLiteral("ScreenDebugData"), {{QStringLiteral("payload"), payload}},
            NavigatorRoute::Kind::Page, NavigatorRoute::Transition::Slide));
}

QVariant DebugTools::payloadForRoute(const QString& component, const QVariantMap& properties)
{
    if (component == QLatin1String("ScreenHome")) {
        // The home screen shows the idle screen (with its own payload) while no order is open and
        // greeting images exist.
        const auto* holder = registered<ServiceAppContext>();
        // A missing service, a missing context or an empty greeting list all lead to the home
        // payload.
        const bool idle = holder && holder->context() && holder->context()->orderOpened != true
            && !holder->getGreetingPromoImages().isEmpty();
        return QVariant::fromValue(idle ? idleScreenPayload() : homeScreenPayload());
    }
    // Pages other than home give an invalid QVariant, which openPayload ignores; what is left is
    // treated as a dialog.
    if (component.startsWith(QLatin1String("Screen")))
        return {};
    Json values = Json::object();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        values[it.key().toStdString()] = it.value().toString().toStdString();
    // Masking comes before the payload is filled, so the viewer and the shared text get the masked
    // values. The result needs a name of its own because items() refers to it during the loop.
    const Json shown = sensitive::masked(values);
    DebugPayload payload(component);
    for (const auto& [key, value] : shown.items())
        payload.put(QString::fromStdString(key), value);
    return QVariant::fromValue(payload);
}

DebugPayload DebugTools::homeScreenPayload()
{
    DebugPayload payload(QStringLiteral("ScreenHomeState"));
    const auto* terminals = registered<ServiceTerminals>();
    payload.put(
        QStringLiteral("terminalId"), terminals ? Json(terminals->terminalId().toStdString()) : Json());
    Json config;
    // Stays a null JSON value until the terminals service, its connect data and the config inside
    // are all there.
    if (terminals && terminals->connectData() && terminals->connectData()->config.data)
        config = sensitive::masked(terminals->connectData()->config.data->toJson());
    payload.put(QStringLiteral("config"), config);
    const auto* holder = registered<ServiceAppContext>();
    // The guest's phone and card number as in the logs: masked.
    payload.put(QStringLiteral("context"),
        holder && holder->context() ? sensitive::masked(holder->context()->toJson()) : Json());
    payload.put(QStringLiteral("startPayloadData"),
        startPayloadData ? Json(startPayloadData->toStdString()) : Json());
    return payload;
}

DebugPayload DebugTools::idleScreenPayload()
{
    return DebugPayload(QStringLiteral("WidgetIdleState"));
}

QVariantMap DebugTools::viewOf(const QVariant& payload, const QString& search)
{
    return payload.canConvert<DebugPayload>() ? view(payload.value<DebugPayload>(), search) : QVariantMap{};
}

QVariantMap DebugTools::view(const DebugPayload& payload, const QString& search)
{
    // {title, items: [{key, header, headerState ("plain", "key", "values", "none"), values: [node]}]};
    // node: {id, kind ("simple", "list"), text (rich text when searching), titleMatches,
    // descendantMatches, children}.
    QVariantList items;
    const QList<DebugItem>& all = payload.getItems();
    for (int i = 0; i < all.size(); ++i) {
        const DebugItem& item = all.at(i);
        QVariantList values;
        bool anyValueMatches = false;
        for (int v = 0; v < item.values.size(); ++v) {
            values.append(valueView(*item.values.at(v), search, QStringLiteral("%1/%2").arg(i).arg(v)));
            anyValueMatches
                = anyValueMatches || (!search.isEmpty() && item.values.at(v)->containsText(search));
        }
        const bool keyMatches = !search.isEmpty() && item.key.contains(search, Qt::CaseInsensitive);
        // A key match takes precedence: with search "id", key "orderId" and a matching value give
        // "key", and valuesMatch still tells that a value matched.
        const QString state = search.isEmpty() ? QStringLiteral("plain")
            : keyMatches                       ? QStringLiteral("key")
            : anyValueMatches                  ? QStringLiteral("values")
                                               : QStringLiteral("none");
        items.append(QVariantMap{{QStringLiteral("key"), item.key},
            {QStringLiteral("header"), highlightedHtml(item.key, keyMatches ? search : QString(), false)},
            {QStringLiteral("headerState"), state}, {QStringLiteral("valuesMatch"), anyValueMatches},
            {QStringLiteral("values"), values}});
    }
    return {{QStringLiteral("title"), payload.title()}, {QStringLiteral("items"), items}};
}

QString DebugTools::titleOf(const QVariant& payload)
{
    return payload.canConvert<DebugPayload>() ? payload.value<DebugPayload>().title() : QString();
}

QString DebugTools::sharePayload(const QVariant& payload, const QString& search)
{
    if (!payload.canConvert<DebugPayload>())
        return {};
    const QString text = payload.value<DebugPayload>().toFilteredText(search.toLower());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("debug.txt"));
    QFile file(path);
    // The clipboard and the message come after this, so a failed open or write leaves the
    // clipboard as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        logE(QStringLiteral("debug.txt cannot be written"), file.errorString());
        return {};
    }
    QGuiApplication::clipboard()->setText(text);
    if (auto* toasts = registered<ToolsFlushbar>())
        toasts->showMessage(
            QStringLiteral("Скопировано в буфер обмена, файл: %1").arg(QDir::toNativeSeparators(path)));
    return path;
}
