#pragma once

#include "Config.h"
#include "ServiceCrashReporter.h"

#include <memory>

// Starts crash reporting with the product's options (every report is sent, the client's own debug
// output is off) and the deployment's service address, and registers it as the CrashReporter that
// every layer reports to; reports an earlier run left queued on disk are sent now. The start sequence
// calls it last, after the error handlers are installed.
std::shared_ptr<ServiceCrashReporter> initCrashReporting(const Config& config);
