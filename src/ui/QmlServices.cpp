#include "QmlServices.h"

#include "DebugQmlTypes.h"
#include "Design.h"
#include "DishImageProvider.h"
#include "DisplayContext.h"
#include "FigmaImageProvider.h"
#include "ImageNetworkFactory.h"
#include "Money.h"
#include "OrderPanelModel.h"
#include "PreloaderChoice.h"
#include "ScreenHomeState.h"
#include "ServiceAssets.h"
#include "ServiceDisplayScale.h"
#include "ServiceRegistry.h"
#include "TintedIconProvider.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "Translate.h"

#include <QQmlEngine>

namespace {
constexpr auto uri = "GuestScreen.Services";

template <class T>
void expose(const char* name)
{
    qmlRegisterSingletonInstance<T>(uri, 1, 0, name, &service<T>());
}
} // namespace

void registerQmlServices()
{
    expose<ToolsNavigator>("Navigator");
    expose<ToolsFlushbar>("Flushbar");
    expose<ToolsProgressIndicator>("ProgressIndicator");
    expose<ServiceDisplayScale>("DisplayScale");
    expose<Translate>("Translations"); // QtQuick already has a type named Translate
    expose<ServiceAssets>("Assets");
    // The design facade reads the services; one per engine, owned by it.
    qmlRegisterSingletonType<Design>(uri, 1, 0, "Design", [](QQmlEngine*, QJSEngine*) { return new Design; });
    qmlRegisterSingletonType<PreloaderChoice>(uri, 1, 0, "Preloader", [](QQmlEngine*, QJSEngine*) {
        return new PreloaderChoice(
            [](const QString& path) { return service<ServiceAssets>().isAssetExists(path); });
    });
    // debug
    registerDebugQmlTypes();
    // home: money texts and the current display context, one of each per engine.
    qmlRegisterSingletonType<Money>(uri, 1, 0, "Money", [](QQmlEngine*, QJSEngine*) { return new Money; });
    qmlRegisterSingletonType<DisplayContext>(
        uri, 1, 0, "DisplayContext", [](QQmlEngine*, QJSEngine*) { return new DisplayContext; });
    qmlRegisterType<ScreenHomeState>(uri, 1, 0, "ScreenHomeState");
    qmlRegisterType<OrderPanelModel>(uri, 1, 0, "OrderPanelModel");
}

void installImageProviders(QQmlEngine& engine)
{
    engine.addImageProvider(QStringLiteral("tinted"), new TintedIconProvider);
    // The engine does not own its factory: it goes with the engine.
    auto* networkImages = new ImageNetworkFactory(ImageNetworkFactory::defaultDirectory());
    engine.setNetworkAccessManagerFactory(networkImages);
    QObject::connect(&engine, &QObject::destroyed, [networkImages] { delete networkImages; });
    engine.addImageProvider(QStringLiteral("figma"), new FigmaImageProvider);
    // promo
    engine.addImageProvider(QStringLiteral("dish"), new DishImageProvider);
}
