/*
 * Keeps the home screen's layout state current and runs its asynchronous flows. Context, design
 * and scale notifications all lead to rebuild(), which decides the layout anew and announces it
 * with one signal. The settings flow and the bootstrap are static coroutines that hold a QPointer
 * to the screen, because the screen can be destroyed while they wait for a dialog or the network.
 * The bootstrap goes through pairing, token, connect and subscribe, and stops at the first
 * failure, which ends in a retry alert unless the link already works.
 */
#include "ScreenHomeState.h"

#include "CrashReporter.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogStatus.h"
#include "Events.h"
#include "Log.h"
#include "NumberText.h"
#include "SensitiveData.h"
#include "ServiceAppContext.h"
#include "ServiceAuth.h"
#include "ServiceDisplayScale.h"
#include "ServiceLogSender.h"
#include "ServiceOrvaneDebug.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "StartArguments.h"
#include "WidgetAlert.h"

#include <QQuickWindow>

namespace {
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Runs a flow nobody awaits; the flows catch their own failures, this only keeps a surprise visible.
QCoro::Task<> runDetachedFlow(QCoro::Task<> flow)
{
    try {
        // The task is moved into this coroutine's frame, so it stays alive while the flow runs
        // although the caller drops the returned task at once.
        co_await std::move(flow);
    } catch (...) {
        logE(QStringLiteral("Home screen flow failed"), AnyError::current().toString());
    }
}
} // namespace

ScreenHomeState::ScreenHomeState(QObject* parent) : QObject(parent)
{
    // Every start of the home screen ships logs and begins with debug mode off.
    ServiceRegistry& registry = ServiceRegistry::instance();
    // These two services are optional here; the display scale, event bus and context services
    // below are used without a check and must be registered before the screen is created.
    if (registry.isRegistered<ServiceLogSender>())
        registry.get<ServiceLogSender>().init();
    if (registry.isRegistered<ServiceOrvaneDebug>())
        registry.get<ServiceOrvaneDebug>().setDebugEnabled(false);
    _hideTimer.setSingleShot(true);
    connect(&_hideTimer, &QTimer::timeout, this, [this] { setShowServiceButtons(false); });
    auto displayScale = ServiceRegistry::instance().getShared<ServiceDisplayScale>();
    _scaleListener = displayScale->addListener([this] { rebuild(); });
    _displayScale = displayScale;
    auto& bus = service<ToolsEventBus>();
    _contextSubscription = bus.subscribe<EventAppContextChanged>([this](const auto&) { rebuild(); });
    _designSubscription = bus.subscribe<EventDesignUpdate>([this](const auto&) { rebuild(); });
    // The screen size has not been set at this point, so this first log line carries the -1 by -1
    // of a default QSizeF.
    rebuild();
}

ScreenHomeState::~ScreenHomeState()
{
    // The listener captures this, so it has to be removed before the object goes. If the service
    // is already gone, lock() gives null and there is nothing to remove.
    if (const auto displayScale = _displayScale.lock())
        displayScale->removeListener(_scaleListener);
}

// Does not rebuild, as the layout does not depend on the size; the next rebuild logs the new
// value.
void ScreenHomeState::setScreenSize(QSizeF size)
{
    if (size == _screenSize)
        return;
    _screenSize = size;
    emit screenSizeChanged();
}

void ScreenHomeState::rebuild()
{
    const ServiceAppContext& holder = service<ServiceAppContext>();
    _layout = HomeLayout::decide(
        holder.context(), holder.getGreetingPromoImages(), holder.getPromotions().size());
    _isWideScreen = service<ServiceDisplayScale>().isWideScreen();
    logI(QStringLiteral("ScreenParams isWideScreen[") + boolText(_isWideScreen) + QStringLiteral("] width[")
        + realText(_screenSize.width()) + QStringLiteral("] height[") + realText(_screenSize.height())
        + QLatin1Char(']'));
    // The layout flags and isWideScreen share this signal, so it comes after both are set.
    emit rebuilt();
}

void ScreenHomeState::setShowServiceButtons(bool show)
{
    if (show == _showServiceButtons)
        return;
    _showServiceButtons = show;
    emit showServiceButtonsChanged();
}

void ScreenHomeState::onDoubleTap()
{
    // Stopped first so that hiding by hand leaves no timer running. With the default of 5 seconds,
    // buttons shown at 0 s, hidden at 2 s and shown again at 3 s stay until 8 s.
    _hideTimer.stop();
    setShowServiceButtons(!_showServiceButtons);
    if (_showServiceButtons)
        _hideTimer.start(serviceButtonsDuration);
}

void ScreenHomeState::onTapSettings()
{
    [[maybe_unused]] auto flow = runDetachedFlow(settingsFlow());
}

QCoro::Task<> ScreenHomeState::settingsFlow()
{
    // A plain function that starts the static coroutine: a member coroutine would keep a raw this
    // across its waits.
    return runSettingsFlow(QPointer(this));
}

QCoro::Task<> ScreenHomeState::runSettingsFlow(QPointer<ScreenHomeState> self)
{
    const bool unlocked = co_await DialogSettingsPin::unlock();
    // The screen may have gone while the PIN dialog was open. Nothing after this check uses self.
    if (!unlocked || !self)
        co_return;
    if (!service<ServicePayloads>().data())
        co_await DialogConnect::show(true);
    else
        co_await DialogStatus::show();
}

// A null window or a disabled bootstrap returns before the flag is set, so a later call can still
// start it. Once set, the flag is never cleared; retries call checkConfig() directly.
void ScreenHomeState::runBootstrapAfterFirstFrame(QQuickWindow* window)
{
    if (_bootstrapRequested || !window || !bootstrapEnabled)
        return;
    _bootstrapRequested = true;
    // Queued: the frame has ended (and may have ended on the render thread) when the bootstrap starts.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] { [[maybe_unused]] auto flow = runDetachedFlow(checkConfig()); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Asks for a frame, since an idle window might not swap one and the bootstrap would then not
    // start.
    window->update();
}

QCoro::Task<> ScreenHomeState::checkConfig()
{
    return runCheckConfig(QPointer(this));
}

QCoro::Task<> ScreenHomeState::runCheckConfig(QPointer<ScreenHomeState> self)
{
    if (!service<ServicePayloads>().data()) {
        // Without pairing data there is nothing to connect with, so this run ends with the pairing
        // dialog.
        co_await DialogConnect::show(false);
        co_return;
    }
    if (_skipBootstrapErrorIfOperational())
        co_return;

    auto& terminals = service<ServiceTerminals>();
    // Failures are stored and handled after the try blocks because C++ does not allow co_await
    // inside a catch handler. Each later step runs only while this is empty, so the first error is
    // the one reported.
    std::optional<AnyError> failure;
    QString failureText;
    if (!service<ServiceAuth>().isContainsToken()) {
        try {
            co_await service<ServiceAuth>().getNewToken(true);
        } catch (...) {
            failure = AnyError::current();
            failureText = QStringLiteral("Failed get new token");
        }
        // If the screen went away during the token request, no connection is started for it. A
        // failure still goes on to be logged.
        if (!failure && !self)
            co_return;
    }
    if (!failure) {
        try {
            co_await terminals.sendConnect(true, false);
        } catch (...) {
            failure = AnyError::current();
            failureText = QStringLiteral("Failed connect to terminals");
        }
    }
    if (!failure) {
        try {
            // The default errors and the progress dialog are off; a failure is shown by this
            // flow's own alert instead.
            const ServiceTerminals::SubscribeOptions options{
                .isShowDefaultErrors = false, .withProgressDialog = false};
            co_await terminals.sendSubscribe(options);
        } catch (...) {
            failure = AnyError::current();
            failureText = QStringLiteral("Failed subscribe to updates");
        }
    }
    if (failure)
        co_await onBootstrapError(self, failureText, *failure);
}

// Logging and reporting come before any check, so a failure is recorded even when no alert
// follows.
QCoro::Task<> ScreenHomeState::onBootstrapError(QPointer<ScreenHomeState> self, QString text, AnyError error)
{
    logE(text, error.toString());
    reportException(error.typeName(), text + QStringLiteral(": ") + error.toString(), error.stackTrace());
    // Asked again because the link may have come up while the step was failing. It is tested
    // before self, so the subscription timer is restarted even when the screen is gone.
    if (_skipBootstrapErrorIfOperational() || !self)
        co_return;
    // The alert can outlive the screen, so the retry holds a QPointer and does nothing once it is
    // null. A retry runs the whole bootstrap again, skipping the token request if a token is now
    // stored.
    const WidgetAlert alert = WidgetAlert::errorRetry(error.toString(), [self] {
        if (self) {
            [[maybe_unused]] auto retry = runDetachedFlow(self->checkConfig());
        }
    });
    co_await alert.show(false);
}

// Not a pure check: when the link works it also starts the subscription timer, so call it only
// where the bootstrap is to be given up.
bool ScreenHomeState::_skipBootstrapErrorIfOperational()
{
    auto& terminals = service<ServiceTerminals>();
    if (!terminals.isOperational())
        return false;
    logI(QStringLiteral("checkConfig: контекст уже обновляется, bootstrap-ошибку пропускаем"));
    terminals.startSubscriptionTimer();
    return true;
}

// "config", "context" and "startPayloadData" become JSON null when their source is absent, so the
// four keys are there either way. The start payload is given as one string of dumped JSON, not as
// a nested object.
Json ScreenHomeState::onDebugTap() const
{
    const auto& terminals = service<ServiceTerminals>();
    const auto& connectData = terminals.connectData();
    const auto& context = service<ServiceAppContext>().context();
    const auto& startPayload = StartArguments::appliedPayloadData();
    Json entries = Json::object();
    entries["terminalId"] = terminals.terminalId().toStdString();
    // The configuration carries the settings PIN: shown masked like in every log line.
    entries["config"] = connectData && connectData->config.data
        ? sensitive::masked(connectData->config.data->toJson())
        : Json(nullptr);
    entries["context"] = context ? sensitive::masked(context->toJson()) : Json(nullptr);
    entries["startPayloadData"]
        = startPayload ? Json(json::dump(startPayload->toJson()).toStdString()) : Json(nullptr);
    return entries;
}
