#include "DialogSettingsPin.h"

#include "WidgetGeneralDialog.h"

QCoro::Task<QVariant> DialogSettingsPin::show()
{
    return WidgetGeneralDialog::show(QStringLiteral("DialogSettingsPin"), {}, QStringLiteral("settings_pin"));
}
