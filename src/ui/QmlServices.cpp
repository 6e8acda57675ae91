#include "QmlServices.h"

#include "CachedImage.h"
#include "CachedImageProvider.h"
#include "DebugQmlTypes.h"
#include "Design.h"
#include "DisplayContext.h"
#include "FigmaImageProvider.h"
#include "Money.h"
#include "OrderPanelModel.h"
#include "PictureFetch.h"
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
    engine.addImageProvider(QStringLiteral("figma"), new FigmaImageProvider);
    // Network pictures pass through the application's image cache on disk (CachedImage names them).
    engine.addImageProvider(CachedImage::providerId, new CachedImageProvider(&picturefetch::cachedPicture));
    engine.addImageProvider(CachedImage::dishProviderId, new CachedImageProvider(&picturefetch::dishPhoto));
}
