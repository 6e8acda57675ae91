#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>

// The last line of defence for failures nobody caught: log at error level as
// "Unhandled error: <error>\n<stack trace>" and report to the crash-reporting service.
void reportUnhandledError(const QString& error, const QString& stackTrace);
void reportUnhandledException(std::exception_ptr failure);

// "<type>: <what()>" of an exception, for a person to read.
QString describeException(std::exception_ptr failure);

// Runs a coroutine that nobody awaits; a failure that escapes it is handled as above instead of
// being lost.
void runDetached(QCoro::Task<> task);

// Installs the handlers for failures of the event loop and for uncaught exceptions (std::terminate:
// the report is queued on disk before the process aborts).
void installUnhandledErrorHandlers();
