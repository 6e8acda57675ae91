#include "UnhandledErrors.h"

#include "CrashReporter.h"
#include "Log.h"

#include <cstdlib>
#include <typeinfo>

namespace {
QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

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
    reportUnhandledError(describe(failure), currentStackTrace());
}

void runDetached(QCoro::Task<> task)
{
    [[maybe_unused]] auto running = guard(std::move(task));
}

void installUnhandledErrorHandlers()
{
    std::set_terminate([] {
        if (const std::exception_ptr failure = std::current_exception())
            reportUnhandledException(failure);
        else
            reportUnhandledError(QStringLiteral("terminate called"), currentStackTrace());
        std::abort();
    });
}
