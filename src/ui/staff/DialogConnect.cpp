/*
 * Opens the pairing dialog by handing a new state object to the shared dialog route code.
 */
#include "DialogConnect.h"

#include "DialogConnectState.h"

QCoro::Task<QVariant> DialogConnect::show(bool isCancelable)
{
    return DialogRouteState::present(std::make_unique<DialogConnectState>(), QStringLiteral("DialogConnect"),
        QStringLiteral("connect"), isCancelable);
}
