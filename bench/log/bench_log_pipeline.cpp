// One log line through the whole pipeline: caller prefix, hidden-text check, secret mask, printer,
// the in-memory buffer and, with file logging on, the append to the size-limited log file (and its
// periodic trim, amortised over the lines).

#include "Log.h"
#include "Logger.h"
#include "SecretMask.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// About as many secrets as a deployment registers.
void registerSecrets()
{
    for (const char* secret : {"technical-account-password", "loki-push-password", "config-service-secret",
             "figma-personal-token", "0123456789abcdef0123456789abcdef", "broker-password"})
        SecretMask::add(QString::fromLatin1(secret));
}

struct Service {
    static void handle(int counter)
    {
        logI(
            QStringLiteral("Сообщение обработано taskId[%1] terminalId[3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11]")
                .arg(counter));
    }
};

void logLines(benchmark::State& state, bool saveToFile)
{
    LoggerRegistry::registerLogger(saveToFile);
    int counter = 0;
    for (auto _ : state)
        Service::handle(++counter);
}

void BM_LogLineToFile(benchmark::State& state)
{
    logLines(state, true);
}
BENCHMARK(BM_LogLineToFile);

void BM_LogLineBufferOnly(benchmark::State& state)
{
    logLines(state, false);
}
BENCHMARK(BM_LogLineBufferOnly);
} // namespace

int main(int argc, char** argv)
{
    // The log file goes to a private data directory, never the user's.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("GuestScreen"));
    QCoreApplication::setApplicationName(QStringLiteral("guest-screen-bench"));
    registerSecrets();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
