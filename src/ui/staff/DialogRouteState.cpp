#include "DialogRouteState.h"

#include "ServiceRegistry.h"
#include "ToolsNavigator.h"
#include "WidgetGeneralDialog.h"

#include <QCoroFuture>

QCoro::Task<QVariant> DialogRouteState::present(
    std::unique_ptr<DialogRouteState> state, QString content, QString name, bool isCancelable)
{
    WidgetGeneralDialog::Opened opened = WidgetGeneralDialog::open(content,
        {{QStringLiteral("dialog"), QVariant::fromValue<QObject*>(state.get())}}, name, isCancelable);
    if (opened.routeId != 0)
        state->mount(opened.routeId);
    const QVariant result = co_await opened.result;
    state->dispose();
    state.release()->deleteLater();
    co_return result;
}

void DialogRouteState::close(const QVariant& result)
{
    if (!_mounted)
        return;
    _mounted = false;
    service<ToolsNavigator>().popRoute(_routeId, result);
}

void DialogRouteState::mount(int routeId)
{
    _routeId = routeId;
    _mounted = true;
    // Closed by any way (close icon, a tap beside it, a cleared back stack): closed at once, before the
    // awaiting side resumes.
    ToolsNavigator& navigator = service<ToolsNavigator>();
    connect(&navigator, &ToolsNavigator::routesChanged, this, [this, &navigator] {
        if (_mounted && !navigator.hasRoute(_routeId))
            dispose();
    });
    onMounted();
}

// The navigator connection stays until one side goes; it does nothing once the dialog is closed.
void DialogRouteState::dispose()
{
    _mounted = false;
}
