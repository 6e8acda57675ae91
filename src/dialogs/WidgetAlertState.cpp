/*
 * Runs the countdown, the buttons and the automatic dismissal of one shown alert. mount() ties the
 * state to its route, and from then on a button tap, a timer tick, a context event or the route's
 * disappearance can end it. The first of these clears _mounted, the flag the others test before
 * acting. Buttons and dismissal go through close(), which pops the route with a result, while
 * dispose() handles a route that is already gone.
 */
#include "WidgetAlertState.h"

#include "AppTranslates.h"
#include "Events.h"
#include "LinkOperational.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

using namespace std::chrono_literals;

namespace {
bool isLinkOperational()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<LinkOperational>() && registry.get<LinkOperational>().isOperational();
}
} // namespace

WidgetAlertState::WidgetAlertState(WidgetAlert alert, QObject* parent)
    : QObject(parent), _alert(std::move(alert))
{
}

QVariantMap WidgetAlertState::viewProperties()
{
    using translations::AppTranslates;
    const WidgetAlertOptions& options = _alert.options();
    // An absent text is passed as an empty string, so the separate has… flags tell the view
    // whether it was set at all.
    return {
        {QStringLiteral("title"), _alert.title()},
        {QStringLiteral("message"), options.message.value_or(QString())},
        {QStringLiteral("hasMessage"), options.message.has_value()},
        {QStringLiteral("debugMessage"), options.debugMessage},
        {QStringLiteral("buttonText"),
            options.buttonText.value_or(translations::toString(AppTranslates::alertAccept))},
        {QStringLiteral("isError"), options.isError},
        {QStringLiteral("errorText"), translations::toString(AppTranslates::alertError)},
        {QStringLiteral("secondaryButtonText"), options.secondaryButtonText.value_or(QString())},
        {QStringLiteral("hasSecondaryButton"), options.secondaryButtonText.has_value()},
        {QStringLiteral("alert"), QVariant::fromValue<QObject*>(this)},
    };
}

void WidgetAlertState::mount(int routeId)
{
    // Stored before the connection below, whose handler looks the route up by this id.
    _routeId = routeId;
    _mounted = true;
    // Closed by any way (close icon, back, a cleared back stack): stop at once, before a tick can run.
    ToolsNavigator& navigator = service<ToolsNavigator>();
    connect(&navigator, &ToolsNavigator::routesChanged, this, [this, &navigator] {
        if (_mounted && !navigator.hasRoute(_routeId))
            dispose();
    });
    // Only an alert that taps by itself follows the display context; one without
    // autoTapButtonAfter stays open when the link starts working.
    if (_alert.options().autoTapButtonAfter) {
        _contextSubscription = service<ToolsEventBus>().subscribe<EventAppContextChanged>(
            [this](const EventAppContextChanged&) { dismissIfOperational(); });
    }
    startAutoTapTimer();
}

// Can run twice for one alert, from the route watcher and again from present(), so its steps have
// to tolerate repetition.
void WidgetAlertState::dispose()
{
    _mounted = false;
    stopCountdown();
    _contextSubscription.reset();
}

void WidgetAlertState::onButtonTap()
{
    if (!_mounted)
        return;
    stopCountdown();
    const std::optional<QString>& result = _alert.options().onButtonTapResult;
    // Closing comes before the action, so a second tap made while the action runs finds _mounted
    // false. The options stay readable even if the pop resumes present() at once, because that
    // deletes this object through deleteLater().
    close(result ? QVariant(*result) : QVariant());
    if (_alert.options().onButtonTap)
        _alert.options().onButtonTap();
}

void WidgetAlertState::onSecondaryButtonClicked()
{
    if (!_mounted)
        return;
    stopCountdown();
    close({});
}

QString WidgetAlertState::countdownText() const
{
    return _remainingSeconds ? formatAutoTapCountdown(*_remainingSeconds) : QString();
}

QString WidgetAlertState::formatAutoTapCountdown(int seconds)
{
    const int minutes = seconds / 60;
    // The second modulo keeps the seconds within 0 to 59 for negative input too: -5 gives -5, then
    // 55.
    const int rest = ((seconds % 60) + 60) % 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

void WidgetAlertState::startAutoTapTimer()
{
    const auto& after = _alert.options().autoTapButtonAfter;
    if (!after)
        return;
    // Fractions of a second are dropped: 1500 ms counts as 1.
    _remainingSeconds = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(*after).count());
    emit countdownChanged();
    _timer = ServiceRegistry::instance().create<UtilsTimer, std::chrono::milliseconds, UtilsTimer::Callback>(
        1000ms, [this](UtilsTimer&) { onTimerTick(); });
}

void WidgetAlertState::onTimerTick()
{
    if (!_mounted || !_remainingSeconds) {
        stopCountdown();
        return;
    }
    const int next = *_remainingSeconds - 1;
    // Starting from 10, the ninth tick leaves 1 and the tenth taps the button, so the badge does
    // not reach "0:00".
    if (next <= 0) {
        onButtonTap();
        return;
    }
    _remainingSeconds = next;
    emit countdownChanged();
}

void WidgetAlertState::dismissIfOperational()
{
    if (!_mounted || !isLinkOperational())
        return;
    stopCountdown();
    // Closes without running onButtonTap: a retry action is not started once the link already
    // works.
    close({});
}

// Only cancels: the timer may be the one whose tick is running right now.
void WidgetAlertState::stopCountdown()
{
    if (_timer)
        _timer->cancel();
    // Signals only when a countdown was running, so repeated calls stay silent.
    if (_remainingSeconds) {
        _remainingSeconds.reset();
        emit countdownChanged();
    }
}

void WidgetAlertState::close(const QVariant& result)
{
    // Cleared before the pop, so the routesChanged handler does not treat this closing as one from
    // outside.
    _mounted = false;
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (registry.isRegistered<ToolsNavigator>())
        registry.get<ToolsNavigator>().popRoute(_routeId, result);
}
