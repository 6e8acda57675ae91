/*
 * Turns the exception being handled into one log entry and one crash report for the detached-step
 * guard.
 */
#include "DetachedStep.h"

#include "AnyError.h"
#include "CrashReporter.h"
#include "Log.h"

namespace detachedstep {

void reportFailure(const QString& what)
{
    const AnyError error = AnyError::current();
    logE(what, error.toString());
    reportException(error.typeName(), error.toString(), error.stackTrace());
}

} // namespace detachedstep
