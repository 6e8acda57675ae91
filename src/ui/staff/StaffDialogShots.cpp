/*
 * Opens the staff dialogs one after another, puts example content into them, lets each settle and
 * saves the window through Gallery. The order matters: topDialog() takes the navigator's last row,
 * so it has to run right after show(), and the back stack is cleared before the next dialog opens.
 * The run also registers its own SettingsPinLock and fills ServicePayloads with an example
 * pairing.
 */
#include "StaffDialogShots.h"

#include "DialogConnect.h"
#include "DialogConnectState.h"
#include "DialogSettingsPin.h"
#include "DialogSettingsPinState.h"
#include "DialogStatus.h"
#include "Gallery.h"
#include "Json.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "SettingsPinLock.h"
#include "ToolsNavigator.h"

#include <QCoroTimer>
#include <QDir>
#include <QQuickWindow>

using namespace std::chrono_literals;

namespace {
// Long enough for the 200 ms dialog fade and the first frame of the fonts.
constexpr auto settleTime = 900ms;

// The pairing of the simulated POS terminal.
RootPayload examplePairing()
{
    return RootPayload::fromJson(json::parse(QStringLiteral(R"({"seconds_left": 600, "payload": {
        "connection": {"terminal_id": "6f1c2b7e-3d4a-4e8f-9a10-5b2c7d8e9f01",
                       "component_name": "pos-guest-screen-plugin"},
        "terminal_info": {
            "terminal": {"id": "b3e2a1c4-5d6f-4a7b-8c9d-0e1f2a3b4c5d", "name": "Касса 1"},
            "terminal_group": {"id": "c7d8e9f0-1a2b-4c3d-8e4f-5a6b7c8d9e0f", "name": "Основной зал"},
            "restaurant": {"name": "Кафе «Самовар»", "company_name": "ООО «Вкусный двор»",
                           "address": "г. Казань, ул. Баумана, д. 12"}}}})")));
}

// The live state of the dialog on top.
template <class State>
State* topDialog()
{
    ToolsNavigator& navigator = service<ToolsNavigator>();
    const QVariantMap properties
        = navigator.data(navigator.index(navigator.rowCount() - 1), ToolsNavigator::PropertiesRole).toMap();
    // Null when the dialog on top has a state of another type, so callers test the result before
    // using it.
    return qobject_cast<State*>(properties.value(QStringLiteral("dialog")).value<QObject*>());
}
} // namespace

// Both parameters are taken by value because the coroutine uses them after suspending; the
// QPointer turns null if the window is destroyed meanwhile.
QCoro::Task<> StaffDialogShots::save(QPointer<QQuickWindow> window, QString directory)
{
    QDir().mkpath(directory);
    ToolsNavigator& navigator = service<ToolsNavigator>();

    auto connect = DialogConnect::show(true);
    if (auto* state = topDialog<DialogConnectState>())
        state->setCode(QStringLiteral("482913"));
    co_await QCoro::sleepFor(settleTime);
    // The window may have gone during the wait; then, or when the first picture cannot be saved,
    // the run ends here.
    if (!window || !Gallery::save(window, directory, QStringLiteral("dialog-connect")))
        co_return;
    navigator.clearBackStack();

    auto pin = DialogSettingsPin::show();
    if (auto* state = topDialog<DialogSettingsPinState>())
        state->onCodeEdited(QStringLiteral("12"), 2, 2);
    co_await QCoro::sleepFor(settleTime);
    Gallery::save(window, directory, QStringLiteral("dialog-settings-pin"));
    navigator.clearBackStack();

    // After five wrong PINs: the wait, on a clock that stands still so the picture always says 0:30.
    const QDateTime fixedNow = QDateTime::currentDateTimeUtc();
    // The clock holds its own copy of fixedNow, so it does not depend on this coroutine's frame.
    auto lock = std::make_shared<SettingsPinLock>([fixedNow] { return fixedNow; });
    ServiceRegistry::instance().registerInstance<SettingsPinLock>(lock);
    // Counting from zero, the fifth miss ends the wait 30 s after fixedNow, and remaining() stays
    // at 30000 ms.
    for (int miss = 0; miss < SettingsPinLock::freeTries; ++miss)
        lock->recordFailure();
    auto waiting = DialogSettingsPin::show();
    if (auto* state = topDialog<DialogSettingsPinState>())
        state->onCodeEdited(QStringLiteral("1234"), 4, 4);
    co_await QCoro::sleepFor(settleTime);
    Gallery::save(window, directory, QStringLiteral("dialog-settings-pin-wait"));
    navigator.clearBackStack();
    // The misses above were written to the settings store; without this, a later SettingsPinLock
    // would load the example wait.
    lock->recordSuccess();

    service<ServicePayloads>().setData(examplePairing());
    auto status = DialogStatus::show();
    co_await QCoro::sleepFor(settleTime);
    Gallery::save(window, directory, QStringLiteral("dialog-status"));
    navigator.clearBackStack();
    co_await QCoro::sleepFor(settleTime);
}
