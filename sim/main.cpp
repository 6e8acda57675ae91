// guest-screen-sim: the cloud services of the guest screen on loopback (see README.md).

#include "Log.h"
#include "Logger.h"
#include "SimSettings.h"
#include "Simulator.h"
#include "StderrOutput.h"
#include "StdinWatch.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("guest-screen-sim"));
    LoggerRegistry::registerLogger(false, {std::make_shared<StderrOutput>()});

    // Declared outside the try block because it has to live through the event loop, and after app
    // so that it is destroyed first.
    std::unique_ptr<Simulator> simulator;
    try {
        SimSettings settings = readSimSettings(QCoreApplication::arguments());
        if (settings.authPassword.isEmpty())
            logW(QStringLiteral(
                "[auth] password is not set in the deployment file: no token can be obtained"));
        // The settings are moved into the simulator below, so what is needed afterwards is copied
        // out first.
        const bool exitWithStdin = settings.exitWithStdin;
        const std::optional<Json> scenario = settings.scenario;
        simulator = std::make_unique<Simulator>(std::move(settings));
        simulator->listen();
        if (scenario)
            simulator->playScenario(*scenario);
        if (exitWithStdin)
            new StdinWatch(&app);
    } catch (const std::runtime_error& error) { // SettingsError, or BadRequest from a faulty scenario
        // A failure during setup ends the process with status 1 before any ready line is printed.
        std::fprintf(stderr, "guest-screen-sim: %s\n", error.what());
        return 1;
    }

    QString ready = QStringLiteral("guest-screen-sim listening http=%1").arg(simulator->httpPort());
    if (simulator->tlsPort())
        ready += QStringLiteral(" https=%1").arg(*simulator->tlsPort());
    std::printf("%s\n", qPrintable(ready));
    // Output to a pipe is buffered, so without the flush a process waiting for the ready line
    // might not see it while the loop runs.
    std::fflush(stdout);
    return app.exec();
}
