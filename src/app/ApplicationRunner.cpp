#include "ApplicationRunner.h"

#include "SecretMask.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {
QCoro::Task<> startOrExit(std::function<QCoro::Task<>()> start)
{
    try {
        co_await start();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Written directly: the log may not reach any output a person sees at this point.
        const QByteArray reason = SecretMask::apply(describeException(failure)).toUtf8();
        std::fprintf(stderr, "guest-screen: start failed: %s\n", reason.constData());
        std::fflush(stderr);
        reportUnhandledException(failure);
        QCoreApplication::exit(1);
    }
}
} // namespace

int runApplication(QCoreApplication& application, std::function<QCoro::Task<>()> start)
{
    // Started from inside the loop, so that exit() also ends a start that fails before its first wait.
    QTimer::singleShot(0, &application, [start = std::move(start)]() mutable {
        [[maybe_unused]] auto running = startOrExit(std::move(start));
    });
    return application.exec();
}
