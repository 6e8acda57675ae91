/*
 * Brings the guest screen up: it registers the configuration, runs the named start steps one after
 * another and builds the QML root view. The normal start and the review modes here all go through
 * init() and then instanceApp(), and differ in the design, first route and flags they set around
 * those calls. The steps reach shared objects through the service registry, which makes their
 * order matter. The current QML engine sits in one static holder, which App::engine() and the
 * window lookup read.
 */
#include "App.h"

#include "AppSupport.h"
#include "CrashReporter.h"
#include "CrashReporting.h"
#include "DebugScreenshots.h"
#include "DebugTools.h"
#include "ImageCacheManager.h"
#include "Log.h"
#include "Logger.h"
#include "QmlServices.h"
#include "Registration.h"
#include "ScreenHomeState.h"
#include "ServiceAppContext.h"
#include "ServiceAssets.h"
#include "ServiceAuth.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceOrvaneDesign.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SnapshotWriter.h"
#include "StaffDialogShots.h"
#include "StartArguments.h"
#include "StartSequence.h"
#include "TlsTrust.h"
#include "ToolsDevice.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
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
#include <QThreadPool>

namespace {
// Owned by the application object, so it goes away before the application does.
QPointer<QQmlApplicationEngine>& engineHolder()
{
    // The QPointer turns null by itself when the engine is destroyed, so readers get null instead
    // of a dangling pointer.
    static QPointer<QQmlApplicationEngine> engine;
    return engine;
}

// GUEST_SCREEN_WINDOW_SIZE=WIDTHxHEIGHT shows a window of that size instead of full screen
// (demos, snapshots and UI tests).
QSize requestedWindowSize()
{
    // 1280x800 gives a window of that size. Text that does not match as a whole, such as
    // 1280x800px, gives an invalid size, and 0x600 an empty one; instanceApp() shows both as full
    // screen.
    static const QRegularExpression shape(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto match = shape.match(qEnvironmentVariable("GUEST_SCREEN_WINDOW_SIZE"));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

QQuickWindow* rootWindow()
{
    QQmlApplicationEngine* engine = App::engine();
    // Null when there is no engine, when the load created no root object, or when the first root
    // object is not a window.
    return engine && !engine->rootObjects().isEmpty()
        ? qobject_cast<QQuickWindow*>(engine->rootObjects().first())
        : nullptr;
}

// The start of a review mode: the services and crash reporting, then the chosen design.
QCoro::Task<> initReviewMode(std::shared_ptr<Config> config, Gallery::Options design)
{
    // Has to finish first: the configuration and the design service used below are registered
    // during init().
    co_await App::init(std::move(config));
    initCrashReporting(service<Config>());
    auto& designs = service<ServiceOrvaneDesign>();
    // An option that was not given leaves the current design value untouched.
    if (design.preset)
        designs.setDesignConfigType(design.preset);
    if (design.colorTheme)
        designs.setDesignConfigColor(design.colorTheme);
}
} // namespace

QCoro::Task<> App::start(std::shared_ptr<Config> config, QStringList args)
{
    co_await init(std::move(config));
    // Runs after init() and before the view is built, so the debug data is in place when QML
    // loads.
    startPayloadData = StartArguments::applyPayloadData(args);
    if (startPayloadData)
        DebugTools::startPayloadData = json::dump(startPayloadData->toJson());
    // The crash-reporting client comes last, after the error handlers, and then shows the UI.
    initCrashReporting(service<Config>());
    instanceApp();
}

QCoro::Task<> App::startGallery(std::shared_ptr<Config> config, Gallery::Options options)
{
    co_await initReviewMode(std::move(config), options);
    // Debug mode off, as the home screen leaves it: no overlay icon on the pictures.
    service<ServiceOrvaneDebug>().setDebugEnabled(false);
    // Stays null for the staff dialogs, which is how the snapshot part below tells the two cases
    // apart.
    Gallery* gallery = nullptr;
    if (options.staffDialogs) {
        // The staff dialogs open over the home screen, as staff meet them; the link stays off.
        ScreenHomeState::bootstrapEnabled = false;
        instanceApp();
    } else {
        // Owned by the application, because the page goes on using it after this coroutine has
        // returned.
        gallery = new Gallery(QCoreApplication::instance());
        instanceApp({QStringLiteral("ScreenGallery"), gallery->pageProperties()});
    }
    const QString directory = qEnvironmentVariable("GUEST_SCREEN_SNAPSHOT_DIR");
    // With no snapshot folder the view stays open for a person to look at, and the application is
    // not told to quit.
    if (directory.isEmpty())
        co_return;
    QQuickWindow* window = rootWindow();
    if (gallery) {
        co_await gallery->saveScreenshots(window, directory);
        co_await saveDebugScreenshots(window, directory);
    } else {
        co_await StaffDialogShots::save(window, directory);
    }
    QCoreApplication::quit();
}

QCoro::Task<> App::startHomePreview(std::shared_ptr<Config> config, HomePreview::Options options)
{
    // The design is passed as a copy, so options is still complete when it is moved further down.
    co_await initReviewMode(std::move(config), options.design);
    // Set before instanceApp(), which loads the home screen.
    ScreenHomeState::bootstrapEnabled = false;
    instanceApp();
    const QString directory = qEnvironmentVariable("GUEST_SCREEN_SNAPSHOT_DIR");
    co_await HomePreview::showContexts(rootWindow(), std::move(options), directory);
    if (!directory.isEmpty())
        QCoreApplication::quit();
}

QCoro::Task<> App::init(std::shared_ptr<Config> config)
{
    ToolsFlushbar::messageColor = QColor(143, 192, 86);
    // Comes before the steps, several of which read the deployment settings through
    // service<Config>().
    ServiceRegistry::instance().registerInstance<Config>(std::move(config));
    co_await runStartSteps(initSteps());
}

// The order carries dependencies. setupDI registers the services that later steps fetch, and
// AppSupport.init opens the settings store before updateLogger reads the stored switch from it.
// Put a new step after everything it reads.
QList<StartStep> App::initSteps()
{
    // Turns a plain function into a step that can be awaited. An exception from step() is kept in
    // the task and comes out where the task is awaited, just as with the asynchronous steps.
    const auto now = [](std::function<void()> step) {
        return [step = std::move(step)]() -> QCoro::Task<> {
            step();
            co_return;
        };
    };
    return {
        {QStringLiteral("setupDI"), [] { return setupDI(); }},
        {QStringLiteral("installUnhandledErrorHandlers"), now(installUnhandledErrorHandlers)},
        {QStringLiteral("ToolsDevice"), now([] {
             service<ToolsDevice>().lockScreenLandscape();
             service<ToolsDevice>().setStatusBarDark();
         })},
        {QStringLiteral("AppSupport.init"), [] { return AppSupport::init(); }},
        // The file output follows the stored debug switch from the first lines on.
        {QStringLiteral("updateLogger"), now([] {
             LoggerRegistry::updateLogger(
                 service<ToolsStorage>().getBool(QStringLiteral("ServiceDebug.keyCachedLogsInFile"), false));
         })},
        {QStringLiteral("ServiceOrvaneDebug.init"), now([] { service<ServiceOrvaneDebug>().init(); })},
        {QStringLiteral("installExtraCaCertificates"),
            now([] { installExtraCaCertificates(service<Config>().deployment().tlsExtraCaFile); })},
        {QStringLiteral("ToolsProgressIndicator.setBuilder"),
            now([] { service<ToolsProgressIndicator>().setBuilder(buildProgressDialog()); })},
        {QStringLiteral("Translate.init"), [] { return service<Translate>().init(); }},
        {QStringLiteral("ServiceOrvaneBuildConfig.init"),
            [] { return service<ServiceOrvaneBuildConfig>().init(); }},
        {QStringLiteral("ServiceAssets.init"), [] { return service<ServiceAssets>().init(); }},
        {QStringLiteral("ToolsFigma.init"),
            now([] { service<ToolsFigma>().init(service<Config>().deployment().figmaToken); })},
        {QStringLiteral("ServiceAuth.init"), now([] { service<ServiceAuth>().init(); })},
        {QStringLiteral("ServiceDevice.init"),
            []() -> QCoro::Task<> {
                service<ServiceDevice>().init();
                // The name itself is dropped here; awaiting it holds the later steps back until
                // the lookup is done.
                co_await service<ServiceDevice>().getDeviceName();
            }},
        {QStringLiteral("ServicePayloads.init"), now([] { service<ServicePayloads>().init(); })},
        {QStringLiteral("ServiceTerminals.init"), now([] { service<ServiceTerminals>().init(); })},
        {QStringLiteral("ServiceAppContext"), now([] { service<ServiceAppContext>(); })},
        // The former picture cache's folder goes, off the GUI thread (it may hold many files).
        {QStringLiteral("ImageCacheManager.removeFormerDirectory"), now([] {
             // Nothing waits for this removal, so the following steps may run alongside it.
             QThreadPool::globalInstance()->start([] { ImageCacheManager::removeFormerDirectory(); });
         })},
        {QStringLiteral("ServiceConnectionHealth.init"),
            now([] { service<ServiceConnectionHealth>().init(); })},
        // From here on the stored debug switch decides whether the overlay icon shows.
        {QStringLiteral("ServiceOrvaneDebug.setDebugEnabled"), now([] {
             auto& debug = service<ServiceOrvaneDebug>();
             // The gallery mode switches this off again once init() has finished.
             debug.setDebugEnabled(true);
             debug.setDebugForcedOff(false);
         })},
    };
}

void App::instanceApp(NavigatorRoute home, const QUrl& rootView)
{
    auto& engine = engineHolder();
    // The old engine goes before the new one is made. On the first call the holder is null and the
    // delete does nothing.
    delete engine;
    engine = new QQmlApplicationEngine(QCoreApplication::instance());
    // The warnings of the load itself explain a failed load; later ones are only reported.
    auto loadErrors = std::make_shared<std::optional<QStringList>>(QStringList{});
    // The handler shares ownership of the list, so it can still run after this function has
    // returned.
    QObject::connect(engine, &QQmlEngine::warnings, [loadErrors](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            if (*loadErrors)
                (*loadErrors)->append(warning.toString());
            reportUnhandledError(warning.toString(), currentStackTrace());
        }
    });
    // Services and image providers have to be in place before load(), because the QML may ask for
    // them while it is being created.
    registerQmlServices();
    installImageProviders(*engine);
    // Every text falls back to the brand family (registered with the branding fonts).
    QGuiApplication::setFont(QFont(QStringLiteral("Pragmatica")));

    const QSize windowSize = requestedWindowSize();
    // Passed as initial properties, which must be set before load(), so the root object starts
    // with its final size mode instead of changing it once created.
    QVariantMap initial{{QStringLiteral("fullScreen"), windowSize.isEmpty()}};
    if (!windowSize.isEmpty()) {
        initial.insert(QStringLiteral("width"), windowSize.width());
        initial.insert(QStringLiteral("height"), windowSize.height());
    }
    engine->setInitialProperties(initial);
    // The first route is already on the navigator when the root view is created.
    service<ToolsNavigator>().push(std::move(home));
    engine->load(rootView);
    // Taking the list out leaves nullopt behind, and that is what stops the handler from
    // collecting further warnings.
    const QStringList errors = std::exchange(*loadErrors, std::nullopt).value_or(QStringList{});

    QQuickWindow* window = rootWindow();
    // load() does not throw on faulty QML; the missing window is how a failure is noticed.
    if (!window) {
        // A display with no window helps nobody: the failure ends the start (and the process).
        const QString reason = errors.isEmpty() ? QStringLiteral("the root object is not a window")
                                                : errors.join(QLatin1Char('\n'));
        // The reason is already copied, so the engine can go. App::engine() then returns null for
        // whoever catches the exception.
        delete engine;
        throw std::runtime_error(
            QStringLiteral("Root view could not be created: %1").arg(reason).toStdString());
    }
    service<ToolsDevice>().applyTo(window);
    SnapshotWriter::fromEnvironment(window, &service<ToolsNavigator>(), &service<ToolsEventBus>());
}

// Null before the first instanceApp(), after a failed one, and once the application has destroyed
// the engine.
QQmlApplicationEngine* App::engine()
{
    return engineHolder();
}
