/*
 * Opens the settings PIN dialog as a cancelable route and gates the staff tools with it. The gate
 * waits for the dialog only when a PIN is stored.
 */
#include "DialogSettingsPin.h"

#include "DialogSettingsPinState.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "WidgetAlert.h"

QCoro::Task<QVariant> DialogSettingsPin::show()
{
    return DialogRouteState::present(std::make_unique<DialogSettingsPinState>(),
        QStringLiteral("DialogSettingsPin"), QStringLiteral("settings_pin"), true);
}

QCoro::Task<bool> DialogSettingsPin::unlock()
{
    if (service<ServiceTerminals>().getSettingsPin().isEmpty())
        co_return true;
    const QVariant result = co_await show();
    co_return WidgetAlert::isConfirmed(result);
}
