/*
 * Builds the reporter from the configured address and registers it before the reports left on disk
 * are started on their way.
 */
#include "CrashReporting.h"

#include "ServiceRegistry.h"

std::shared_ptr<ServiceCrashReporter> initCrashReporting(const Config& config)
{
    auto reporter = std::make_shared<ServiceCrashReporter>(ServiceCrashReporter::Options{
        .dsn = config.deployment().crashDsn,
        .sampleRate = 1.0,
        .debug = false,
    });
    ServiceRegistry::instance().registerInstance<CrashReporter>(reporter);
    reporter->sendQueued();
    return reporter;
}
