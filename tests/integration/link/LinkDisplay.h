#pragma once

// The services a display registers for the terminal link, over a simulator's deployment file, logged in.
// Link tests add or replace what they stand in for afterwards.

#include "AsyncTest.h"
#include "BackendServices.h"
#include "BackendTimings.h"
#include "LinkFixtures.h"
#include "LinkServices.h"
#include "ServiceAppContext.h"
#include "ServiceAuth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "SimulatorProcess.h"
#include "ToolsEventBus.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"

#include <QJsonDocument>

namespace testsupport {

// Registers everything in a fresh registry with settings in the directory; returns the link's clock.
inline std::shared_ptr<ManualClock> registerLinkDisplay(
    const QString& deploymentPath, const QString& settingsDirectory, LinkTimings timings)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.reset();
    registerStorage(settingsDirectory);
    registerConfig(DeploymentSettings::load(deploymentPath));
    registry.registerInstance<BackendTimings>(
        std::make_shared<BackendTimings>(BackendTimings{std::chrono::seconds(5)}));
    auto navigator = std::make_shared<ToolsNavigator>();
    registry.registerInstance<ToolsNavigator>(navigator);
    registry.registerInstance<ToolsProgressIndicator>(
        std::make_shared<ToolsProgressIndicator>(navigator.get()));
    registry.registerInstance<ToolsFlushbar>(std::make_shared<ToolsFlushbar>());
    registry.registerInstance(std::make_shared<ToolsEventBus>());
    registry.registerLazySingleton<ServiceAppContext>([] { return std::make_shared<ServiceAppContext>(); });
    registerCrashReporter();
    registerTranslations();
    auto clock = registerLinkTimings(std::move(timings));
    registerBackendServices();
    registerLinkServices();
    service<ServiceAuth>().init();
    service<ServiceDevice>().init();
    service<ServicePayloads>().init();
    service<ServiceTerminals>().init();
    awaitTask(service<ServiceAuth>().getNewToken(false));
    return clock;
}

// Pairs the display with the simulated POS terminal through a new pairing code; its connection.
inline QJsonObject pairWithSimulatedPos(SimulatorProcess& sim)
{
    const QJsonObject issued = sim.admin("POST", "/admin/pairing-codes", QJsonObject{}).object();
    service<ServicePayloads>().setData(RootPayload::fromJson(json::parse(QJsonDocument(issued).toJson())));
    return issued["payload"].toObject()["connection"].toObject();
}

} // namespace testsupport
