/*
 * Turns a dialog request into a navigator route and hands back its id with the future of its pop
 * result. open() suits callers that must follow the route, while show() just awaits the result.
 */
#include "WidgetGeneralDialog.h"

#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

#include <QCoroFuture>

WidgetGeneralDialog::Opened WidgetGeneralDialog::open(
    const QString& content, const QVariantMap& properties, const QString& name, bool isCancelable)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (!registry.isRegistered<ToolsNavigator>() || !registry.get<ToolsNavigator>().hasContext())
        return {0, QtFuture::makeReadyFuture(QVariant())};
    ToolsNavigator& navigator = registry.get<ToolsNavigator>();
    QFuture<QVariant> result = navigator.push({content, properties, NavigatorRoute::Kind::Dialog,
        NavigatorRoute::Transition::Fade, isCancelable, name});
    // Read directly after the push, while the new route is still on top; a push in between would
    // yield another route's id.
    return {navigator.topRouteId(), std::move(result)};
}

QCoro::Task<QVariant> WidgetGeneralDialog::show(
    QString content, QVariantMap properties, QString name, bool isCancelable)
{
    Opened opened = open(content, properties, name, isCancelable);
    co_return co_await opened.result;
}
