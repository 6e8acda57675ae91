// The log viewer with a full buffer (1,000 lines of this run) and a full log file (500 lines of an
// earlier run): from the tap that opens it to its first frame, to the frame after the file is read,
// and one filter change to its frame; next to the debug menu opened the same way as the baseline. Runs
// the real application offscreen with the software renderer.

#include "App.h"
#include "Config.h"
#include "LimitedFileOutput.h"
#include "Log.h"
#include "Logger.h"
#include "ScreenDebug.h"
#include "ScreenLogsState.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
QQuickWindow* rootWindow()
{
    const auto roots = App::engine()->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

// Turns the event loop until the condition holds at a swapped frame; the time it took. A condition
// that comes true without a visible change brings no frame by itself, so one is asked for then.
qint64 nanosecondsToFrameWhere(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    const auto connection = QObject::connect(rootWindow(), &QQuickWindow::frameSwapped, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            rootWindow()->update();
    });
    poll.start(2);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    rootWindow()->update();
    loop.exec();
    QObject::disconnect(connection);
    return clock.nsecsElapsed();
}

ScreenLogsState* openViewerState()
{
    return rootWindow()->contentItem()->findChild<ScreenLogsState*>();
}

void closeViewer()
{
    service<ToolsNavigator>().clearBackStack();
    nanosecondsToFrameWhere([] { return openViewerState() == nullptr; });
}

void fillLogs()
{
    // An earlier run's file: 500 lines, as the file output writes them.
    QFile file(LimitedFileOutput::defaultPath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 0; i < 500; ++i)
        file.write(
            QStringLiteral("2026-03-01 14:%1:%2.123456 [I] [ServiceRabbit.onMessage] Сообщение обработано "
                           "taskId[%3] terminalId[3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11]\n")
                .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0'))
                .arg(i)
                .toUtf8());
    file.close();
    LoggerRegistry::updateLogger(true);
    // This run: 1,000 lines, one in four a request line with a JSON body.
    for (int i = 0; i < 1000; ++i) {
        if (i % 4 == 0)
            TaggedLogger::info(QStringLiteral("Request"),
                QStringLiteral("<= [GET https://terminals.example/api/v1/tasks/%1] code[200] "
                               "headers[content-type: application/json] data[{\"id\": \"%1\", \"status\": 1, "
                               "\"result\": {\"orderNum\": \"42\"}}]")
                    .arg(i));
        else
            logI(QStringLiteral(
                "Сообщение обработано taskId[%1] terminalId[3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11]")
                     .arg(i));
    }
}

// Baseline: the debug menu, a developer screen without a list, pushed and drawn the same way.
void BM_OpenDebugMenuToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        ScreenDebug::open();
        const qint64 first = nanosecondsToFrameWhere(
            [] { return service<ToolsNavigator>().topComponent() == QLatin1String("ScreenDebug"); });
        state.SetIterationTime(double(first) / 1e9);
        state.PauseTiming();
        service<ToolsNavigator>().clearBackStack();
        nanosecondsToFrameWhere([] { return service<ToolsNavigator>().depth() == 1; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDebugMenuToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenLogViewerToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        ScreenDebug::openLogs();
        const qint64 first = nanosecondsToFrameWhere([] {
            auto* logs = openViewerState();
            return logs && logs->totalCount() > 0;
        });
        state.SetIterationTime(double(first) / 1e9);
        state.PauseTiming();
        closeViewer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLogViewerToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenLogViewerWithFileToFrame(benchmark::State& state)
{
    for (auto _ : state) {
        ScreenDebug::openLogs();
        const qint64 loaded = nanosecondsToFrameWhere([] {
            auto* logs = openViewerState();
            return logs && logs->totalCount() > 1500;
        });
        state.SetIterationTime(double(loaded) / 1e9);
        state.PauseTiming();
        closeViewer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLogViewerWithFileToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FilterChangeToFrame(benchmark::State& state)
{
    ScreenDebug::openLogs();
    nanosecondsToFrameWhere([] {
        auto* logs = openViewerState();
        return logs && logs->totalCount() > 1500;
    });
    ScreenLogsState* logs = openViewerState();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int before = logs->rowCount();
        logs->tapChip(QStringLiteral("Request"));
        const qint64 changed = nanosecondsToFrameWhere([&] { return logs->rowCount() != before; });
        state.SetIterationTime(double(changed) / 1e9);
    }
    closeViewer();
}
BENCHMARK(BM_FilterChangeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
    QGuiApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("GuestScreen"));
    application.setApplicationName(QStringLiteral("guest-screen"));

    bool started = false;
    auto start = [&]() -> QCoro::Task<> {
        co_await App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {});
        started = true;
    };
    auto running = start();
    while (!started)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    fillLogs();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete App::engine();
    ServiceRegistry::instance().reset();
    return 0;
}
