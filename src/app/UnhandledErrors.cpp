/*
 * Turns failures nobody caught into a log entry and a report. Detached coroutines run inside
 * guard, which passes an escaping exception on to be described as text and reported. The terminate
 * handler writes the same log text but reports through reportCrash, because the process aborts
 * right after.
 */
#include "UnhandledErrors.h"

#include "CrashReporter.h"
#include "Log.h"

#include <boost/core/demangle.hpp>

#include <cstdlib>
#include <typeinfo>

QString describeException(std::exception_ptr failure)
{
    try {
        // Rethrowing is how the type behind the pointer is reached. The pointer must not be null:
        // rethrowing null is undefined.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromStdString(boost::core::demangle(typeid(e).name())) + QStringLiteral(": ")
            + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

namespace {
QCoro::Task<> guard(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandledException(std::current_exception());
    }
}
} // namespace

void reportUnhandledError(const QString& error, const QString& stackTrace)
{
    logE(QStringLiteral("Unhandled error: ") + error + QLatin1Char('\n') + stackTrace);
    reportException(QStringLiteral("UnhandledError"), error, stackTrace);
}

void reportUnhandledException(std::exception_ptr failure)
{
    reportUnhandledError(describeException(failure), currentStackTrace());
}

void runDetached(QCoro::Task<> task)
{
    // Dropping the returned task does not stop the coroutine: its frame, which owns the guarded
    // task, lives until it finishes.
    [[maybe_unused]] auto running = guard(std::move(task));
}

void installUnhandledErrorHandlers()
{
    // The process ends right after: the report is kept on disk and sent at the next start.
    std::set_terminate([] {
        // Null when terminate was reached without an exception in flight, for example by
        // destroying a joinable std::thread; describeException must not be called then.
        const std::exception_ptr failure = std::current_exception();
        const QString error = failure ? describeException(failure) : QStringLiteral("terminate called");
        const QString stackTrace = currentStackTrace();
        logE(QStringLiteral("Unhandled error: ") + error + QLatin1Char('\n') + stackTrace);
        reportCrash(QStringLiteral("std::terminate"), error, stackTrace);
        std::abort();
    });
}
