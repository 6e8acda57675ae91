/*
 * Builds the status alert from the stored pairing and runs the unlink flow behind its button. The
 * button starts a detached coroutine that asks for confirmation, erases the stored data and opens
 * the pairing dialog. The flow uses static methods and looks up services when needed, so it does
 * not depend on the status alert still existing.
 */
#include "DialogStatus.h"

#include "AppTranslates.h"
#include "DetachedStep.h"
#include "DialogConnect.h"
#include "PlaceholderText.h"
#include "ServiceAppContext.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "ToolsNavigator.h"
#include "WidgetAlert.h"

namespace {
QString storedRestaurantName()
{
    const std::optional<RootPayload>& pairing = service<ServicePayloads>().data();
    return pairing ? pairing->payload.terminalInfo.restaurant.name : QString();
}

QString storedTerminalId()
{
    const std::optional<RootPayload>& pairing = service<ServicePayloads>().data();
    return pairing ? pairing->payload.terminalInfo.terminal.id : QString();
}

bool hasRootView()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    // The registration is tested first, so the navigator is fetched only when there is one.
    return registry.isRegistered<ToolsNavigator>() && registry.get<ToolsNavigator>().hasContext();
}
} // namespace

QCoro::Task<QVariant> DialogStatus::show()
{
    return statusAlert().show(true, QStringLiteral("status"));
}

WidgetAlert DialogStatus::statusAlert()
{
    // The order of the values matters: the terminal id fills the first placeholder, the restaurant
    // name the second.
    const QString message = fillPlaceholders(translations::toString(AppTranslates::connectSuccessMessage),
        {storedTerminalId(), storedRestaurantName()});
    return WidgetAlert(translations::toString(AppTranslates::connectSuccessTitle),
        {.message = message.trimmed(),
            .buttonText = translations::toString(AppTranslates::connectSuccessAction),
            .onButtonTap = [] { runDetachedStep(onButtonTap(), QStringLiteral("Unlink failed")); }});
}

// Built outside the flow's coroutine: GCC 12 cannot keep a string literal's array across a suspension.
WidgetAlert DialogStatus::disconnectAlert()
{
    return WidgetAlert(translations::toString(AppTranslates::disconnectTitle),
        {.message = fillPlaceholders(
             translations::toString(AppTranslates::disconnectMessage), {storedRestaurantName()})
                        .trimmed(),
            .buttonText = translations::toString(AppTranslates::disconnectAccept),
            .onButtonTapResult = QStringLiteral("true"),
            .secondaryButtonText = translations::toString(AppTranslates::buttonCancel)});
}

QCoro::Task<> DialogStatus::onButtonTap()
{
    if (!hasRootView())
        co_return;
    const QVariant confirmed = co_await disconnectAlert().show(true);
    // The root view is checked again because it may have gone while the confirmation was open;
    // without it there is nowhere to open the pairing dialog, so the stored data is kept.
    if (!hasRootView() || !WidgetAlert::isConfirmed(confirmed))
        co_return;
    unlink();
}

void DialogStatus::unlink()
{
    service<ServicePayloads>().clear();
    service<ServiceTerminals>().clear();
    service<ServiceAppContext>().clear();
    // The stack is cleared before the pairing dialog opens; the other way round, the new dialog
    // would be closed with the old routes.
    service<ToolsNavigator>().clearBackStack();
    openPairingDialog();
}

void DialogStatus::openPairingDialog()
{
    // Not awaited, so unlinking returns while the pairing dialog is still open.
    runDetachedStep(DialogConnect::show(false), QStringLiteral("Pairing dialog failed"));
}
