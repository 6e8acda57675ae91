#pragma once

// The configuration service of the cloud simulator, for the tests that load a build configuration
// from it: the simulator started once with its certificate trusted, and before each test a fresh
// simulator state, a log capture and the branding services registered over a folder of assets.
//
// Tests that include this header link Qt6::Network and have tests/unit/branding on their include path
// (BrandingTestSupport.h).

#include "BrandingTestSupport.h"
#include "SimulatorProcess.h"
#include "TlsTrust.h"

namespace testsupport {

class ConfigServiceSimulator {
public:
    // Once per test program, in initTestCase.
    void start()
    {
        QString error;
        QVERIFY2(sim.start(&error), qPrintable(error));
        deployment = DeploymentSettings::load(sim.deploymentPath());
        QCOMPARE(installExtraCaCertificates(deployment.tlsExtraCaFile), 1);
    }

    // Before each test, in init.
    void reset()
    {
        sim.admin("POST", "/admin/reset");
        log = brandingtest::captureLog();
        brandingtest::registerBranding(assets.bundle(), deployment);
    }

    // The build configuration the service hands out under the deployment's configuration id.
    void serve(const QByteArray& document)
    {
        QCOMPARE(
            sim.admin("PUT", QStringLiteral("/admin/config-app/") + sim.credentials().configAppId, document)
                .status,
            200);
    }

    SimulatorProcess sim;
    DeploymentSettings deployment;
    brandingtest::AssetFolder assets;
    std::shared_ptr<brandingtest::CapturedLog> log;
};

} // namespace testsupport
