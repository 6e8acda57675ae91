/*
 * Passes failures to whichever CrashReporter is registered at the time of the call, and does
 * nothing when there is none. The three report functions share one pattern: look up, forward,
 * swallow whatever is thrown. That lets them be called from error paths and before start-up has
 * registered a reporter.
 */
#include "CrashReporter.h"

#include "ServiceRegistry.h"

#include <boost/stacktrace.hpp>

#include <sstream>

namespace {
CrashReporter* registeredReporter()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<CrashReporter>() ? &registry.get<CrashReporter>() : nullptr;
}
} // namespace

void reportException(
    const QString& type, const QString& message, const QString& stackTrace, const QVariantMap& extra)
{
    try {
        // The lookup sits inside the try as well, so an exception from the registry is swallowed
        // too.
        if (CrashReporter* reporter = registeredReporter())
            reporter->captureException(type, message, stackTrace, extra);
    } catch (...) { // reporting must never add a failure of its own
    }
}

void reportEvent(const QString& message, CrashReporter::Level level, const QVariantMap& extra)
{
    try {
        if (CrashReporter* reporter = registeredReporter())
            reporter->captureEvent(message, level, extra);
    } catch (...) {
    }
}

void reportCrash(const QString& type, const QString& message, const QString& stackTrace)
{
    try {
        if (CrashReporter* reporter = registeredReporter())
            reporter->captureCrash(type, message, stackTrace);
    } catch (...) {
    }
}

QString currentStackTrace()
{
    std::ostringstream text;
    // Leaves out the innermost frame and keeps at most 64, which bounds the text under deep
    // recursion.
    text << boost::stacktrace::stacktrace(1, 64);
    return QString::fromStdString(text.str());
}
