#include "App.h"

#include "AppSupport.h"
#include "CrashReporter.h"
#include "CrashReporting.h"
#include "Log.h"
#include "Logger.h"
#include "QmlServices.h"
#include "Registration.h"
#include "ServiceAppContext.h"
#include "ServiceAssets.h"
#include "ServiceAuth.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SnapshotWriter.h"
#include "StartArguments.h"
#include "TlsTrust.h"
#include "ToolsDevice.h"
#include "ToolsEventBus.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"
#include "Translate.h"
#include "UnhandledErrors.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>

namespace {
// Owned by the application object, so it goes away before the application does.
QPointer<QQmlApplicationEngine>& engineHolder()
{
    static QPointer<QQmlApplicationEngine> engine;
    return engine;
}

// GUEST_SCREEN_WINDOW_SIZE=WIDTHxHEIGHT shows a window of that size instead of full screen
// (demos, snapshots and UI tests).
QSize requestedWindowSize()
{
    static const QRegularExpression shape(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto match = shape.match(qEnvironmentVariable("GUEST_SCREEN_WINDOW_SIZE"));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}
} // namespace

QCoro::Task<> App::start(std::shared_ptr<Config> config, QStringList args)
{
    co_await init(std::move(config));
    startPayloadData = StartArguments::applyPayloadData(args);
    // The crash-reporting client comes last, after the error handlers, and then shows the UI.
    initCrashReporting(service<Config>());
    instanceApp();
}

QCoro::Task<> App::init(std::shared_ptr<Config> config)
{
    ToolsFlushbar::messageColor = QColor(143, 192, 86);
    ServiceRegistry::instance().registerInstance<Config>(std::move(config));
    co_await setupDI();
    installUnhandledErrorHandlers();
    service<ToolsDevice>().lockScreenLandscape();
    service<ToolsDevice>().setStatusBarDark();
    co_await AppSupport::init();
    // The file output follows the stored debug switch from the first lines on.
    LoggerRegistry::updateLogger(
        service<ToolsStorage>().getBool(QStringLiteral("ServiceDebug.keyCachedLogsInFile"), false));
    installExtraCaCertificates(service<Config>().deployment().tlsExtraCaFile);
    service<ToolsProgressIndicator>().setBuilder(QStringLiteral("ProgressDefault"));
    co_await service<Translate>().init();
    co_await service<ServiceOrvaneBuildConfig>().init();
    co_await service<ServiceAssets>().init();
    service<ServiceAuth>().init();
    service<ServiceDevice>().init();
    co_await service<ServiceDevice>().getDeviceName();
    service<ServicePayloads>().init();
    service<ServiceTerminals>().init();
    service<ServiceAppContext>();
    service<ServiceConnectionHealth>().init();
}

void App::instanceApp()
{
    auto& engine = engineHolder();
    delete engine;
    engine = new QQmlApplicationEngine(QCoreApplication::instance());
    QObject::connect(engine, &QQmlEngine::warnings, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            reportUnhandledError(warning.toString(), currentStackTrace());
    });
    registerQmlServices();
    // Every text falls back to the brand family (registered with the branding fonts).
    QGuiApplication::setFont(QFont(QStringLiteral("Pragmatica")));

    const QSize windowSize = requestedWindowSize();
    QVariantMap initial{{QStringLiteral("fullScreen"), windowSize.isEmpty()}};
    if (!windowSize.isEmpty()) {
        initial.insert(QStringLiteral("width"), windowSize.width());
        initial.insert(QStringLiteral("height"), windowSize.height());
    }
    engine->setInitialProperties(initial);
    service<ToolsNavigator>().push({QStringLiteral("ScreenHome")});
    engine->load(QUrl(QString::fromLatin1(rootViewUrl)));

    auto* window = engine->rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    if (!window) {
        logE(QStringLiteral("Root view could not be created"));
        return;
    }
    service<ToolsDevice>().applyTo(window);
    SnapshotWriter::fromEnvironment(window, &service<ToolsNavigator>(), &service<ToolsEventBus>());
}

QQmlApplicationEngine* App::engine()
{
    return engineHolder();
}
