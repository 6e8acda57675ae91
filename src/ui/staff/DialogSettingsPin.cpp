#include "DialogSettingsPin.h"

#include "DialogSettingsPinState.h"

QCoro::Task<QVariant> DialogSettingsPin::show()
{
    return DialogRouteState::present(std::make_unique<DialogSettingsPinState>(),
        QStringLiteral("DialogSettingsPin"), QStringLiteral("settings_pin"), true);
}
