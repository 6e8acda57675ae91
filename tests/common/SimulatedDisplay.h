#pragma once

// The display's root view against the simulator and the private test broker in offscreen UI tests:
// starting it, bringing it back to an unpaired state, and pairing it as staff do (the simulated POS
// issues a code, staff type it into the pairing dialog and confirm the restaurant, the status dialog
// follows). Tests that include this header link gs_app and Qt6::Network.

#include "App.h"
#include "AsyncTest.h"
#include "Config.h"
#include "DialogConnect.h"
#include "RouteProbe.h"
#include "ServiceAppContext.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SimulatorProcess.h"

#include <QQmlApplicationEngine>

namespace testsupport {

// Starts the simulator and the display's root view offscreen at 1024x768 with the simulator's
// deployment, which is kept in `config`. Empty when all runs, else what failed.
inline QString startDisplayWithSimulator(SimulatorProcess& sim, std::shared_ptr<ConfigProduct>& config)
{
    QString why;
    if (!TestBroker::isRunning(&why) || !sim.start(&why))
        return why;
    qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
    config = std::make_shared<ConfigProduct>(sim.deploymentPath());
    awaitTask(App::start(config, {}));
    if (!rootWindow() || !QTest::qWaitForWindowExposed(rootWindow()))
        return QStringLiteral("the root window did not show");
    return {};
}

// A fresh simulator and an unpaired display without dialogs; false when a dialog stays open.
inline bool resetToUnpaired(SimulatorProcess& sim)
{
    sim.admin("POST", "/admin/reset");
    service<ToolsNavigator>().clearBackStack();
    const bool closed = QTest::qWaitFor([] { return shown("WidgetGeneralDialog_panel").isEmpty(); }, 3000);
    service<ServicePayloads>().clear();
    service<ServiceTerminals>().clear();
    service<ServiceAppContext>().clear();
    return closed;
}

// A new start of the services over the same stored data, without a view (the root view does not come
// back, so this ends a test program).
inline void restartServicesWithoutView(const std::shared_ptr<ConfigProduct>& config)
{
    delete App::engine();
    ServiceRegistry::instance().reset();
    awaitTask(App::init(config));
}

// A code issued by the simulated POS: {"code", "seconds_left", "payload"}.
inline QJsonObject issuePairingCode(SimulatorProcess& sim)
{
    return sim.admin("POST", "/admin/pairing-codes", QJsonObject{}).object();
}

// Types the code into the open pairing dialog's field as staff would: a tap on the field, then the keys.
// False when the field is missing or the dialog did not take the code.
inline bool enterPairingCode(const QString& code)
{
    QQuickItem* field = inRoute("connect", "DialogConnect_field");
    if (!field)
        return false;
    tapAt(centreOf(field));
    typeText(code);
    return QTest::qWaitFor([&] {
        QObject* state = dialogState("connect");
        return state && state->property("code").toString() == code;
    });
}

// In the open pairing dialog: types a new code, confirms the restaurant and waits for the status
// dialog. The payload of the code; empty when a step did not come.
inline QJsonObject pairThroughOpenDialog(SimulatorProcess& sim)
{
    const QJsonObject issued = issuePairingCode(sim);
    if (!waitForRoute("connect") || !enterPairingCode(issued.value("code").toString()))
        return {};
    tapAt(centreOf(inRoute("connect", "DialogConnect_button")));
    if (!waitForRoute("alert", 20000))
        return {};
    tapAt(centreOf(inRoute("alert", "WidgetAlert_button")));
    if (!waitForRoute("status", 30000))
        return {};
    return issued.value("payload").toObject();
}

// Opens the pairing dialog (not cancelable) and pairs through it.
inline QJsonObject pairThroughDialog(SimulatorProcess& sim)
{
    [[maybe_unused]] auto closed = DialogConnect::show(false);
    return pairThroughOpenDialog(sim);
}

} // namespace testsupport
