// The log viewer with a full buffer (1,000 lines of this run) and a full log file (500 lines of an
// earlier run), in the running application offscreen with the software renderer, each case next to a
// baseline of the same run:
//   - the push that opens the viewer to its first frame, and to the frame after the file is read,
//     next to the debug menu (a developer screen without a list) pushed the same way;
//   - one filter change on that list ("Request" chip off: every line; on again: the request lines) to
//     its frame, next to a redraw of the same screen without a change.
// Every case repeats; the median and p99 of the repetitions are reported.

#include "App.h"
#include "Config.h"
#include "LimitedFileOutput.h"
#include "Log.h"
#include "Logger.h"
#include "ScreenDebug.h"
#include "ScreenHomeState.h"
#include "ScreenLogsState.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"
#include "ViewProbe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using testsupport::newest;
using testsupport::rootWindow;

namespace {
constexpr int repetitions = 30;
constexpr int bufferLines = 1000;
constexpr int fileLines = 500;

// Turns the event loop until the condition holds at a swapped frame; the time it took, or nothing
// when it did not hold within 20 s. A condition that comes true without a visible change brings no
// frame by itself, so one is asked for then.
std::optional<qint64> nanosecondsToFrameWhere(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool held = false;
    QQuickWindow* window = rootWindow();
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        held = condition();
        if (held)
            loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            window->update();
    });
    poll.start(2);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    if (!held)
        return std::nullopt;
    return clock.nsecsElapsed();
}

// Records the time in the state, or marks the repetition failed.
void record(benchmark::State& state, const std::optional<qint64>& nanoseconds, const char* waitedFor)
{
    if (nanoseconds)
        state.SetIterationTime(double(*nanoseconds) / 1e9);
    else
        state.SkipWithError(waitedFor);
}

// The viewer's list in the newest log viewer route (a route's items are not object children of the
// window's content item: they are found through the item tree).
ScreenLogsState* viewerState()
{
    QQuickItem* route = newest(QStringLiteral("route_ScreenLogs"));
    return route ? route->findChild<ScreenLogsState*>() : nullptr;
}

bool routeShown(const char* name)
{
    return newest(QStringLiteral("route_") + QLatin1String(name)) != nullptr;
}

// Back to the home screen, with the closed route faded out, so the next open starts from the same
// picture.
void closeDeveloperScreens()
{
    service<ToolsNavigator>().clearBackStack();
    nanosecondsToFrameWhere([] {
        return service<ToolsNavigator>().depth() == 1 && !routeShown("ScreenDebug")
            && !routeShown("ScreenLogs");
    });
}

QString bufferLine(int i)
{
    // One in four a request line with a JSON body, as the backend clients write them.
    if (i % 4 == 0)
        return QStringLiteral("Request <= [GET https://terminals.example/api/v1/tasks/%1] code[200] "
                              "headers[content-type: application/json] data[{\"id\": \"%1\", \"status\": 1, "
                              "\"result\": {\"orderNum\": \"42\"}}]")
            .arg(i);
    return QStringLiteral("Сообщение обработано taskId[%1] terminalId[3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11]")
        .arg(i);
}

// Fills this run's buffer to exactly its maximum and rewrites the log file with an earlier run's
// lines. Called before every open: the screens log while they open and close, which trims the buffer
// and grows the file. The file is rewritten in place, so the lines the application writes while the
// viewer opens are appended to it, as they would be on a device.
void fillLogs()
{
    const auto buffered = [] { return LoggerRegistry::consoleOutput()->getCash().size(); };
    for (int i = 0; buffered() < bufferLines; ++i) {
        if (i % 4 == 0)
            TaggedLogger::info(QStringLiteral("Request"), bufferLine(i));
        else
            logI(bufferLine(i));
    }
    QByteArray lines;
    for (int i = 0; i < fileLines; ++i)
        lines
            += QStringLiteral("2026-03-01 14:%1:%2.123456 [I] [ServiceRabbit.onMessage] Сообщение обработано "
                              "taskId[%3] terminalId[3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11]\n")
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .toUtf8();
    QFile file(LimitedFileOutput::defaultPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(lines) != lines.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

bool currentSessionShown()
{
    const ScreenLogsState* logs = viewerState();
    return logs && logs->totalCount() >= bufferLines;
}

// The file has been read: the end title is there and the "Request" filter is on.
bool fileShown()
{
    const ScreenLogsState* logs = viewerState();
    return logs && logs->chipState(QStringLiteral("Request")) == QLatin1String("enabled");
}

// The file's lines the viewer shows: every item but this run's lines and the two titles. The
// application's own file output may trim the file (to 400 lines) while the viewer opens.
void countFileLines(benchmark::State& state)
{
    if (const ScreenLogsState* logs = viewerState())
        state.counters["file_lines"] = logs->totalCount() - bufferLines - 2;
}

// Opens the viewer on full logs and waits for the file to be read.
bool openLoadedViewer()
{
    fillLogs();
    ScreenDebug::openLogs();
    return nanosecondsToFrameWhere(fileShown).has_value();
}

double p99(const std::vector<double>& samples)
{
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * double(sorted.size())))];
}

void BM_OpenDebugMenuToFirstFrame(benchmark::State& state)
{
    fillLogs();
    for (auto _ : state) {
        ScreenDebug::open();
        record(state, nanosecondsToFrameWhere([] { return routeShown("ScreenDebug"); }), "no debug menu");
    }
    closeDeveloperScreens();
}

void BM_OpenLogViewerToFirstFrame(benchmark::State& state)
{
    fillLogs();
    for (auto _ : state) {
        ScreenDebug::openLogs();
        record(state, nanosecondsToFrameWhere(currentSessionShown), "no log viewer with this run's lines");
    }
    closeDeveloperScreens();
}

void BM_OpenLogViewerToFileFrame(benchmark::State& state)
{
    fillLogs();
    for (auto _ : state) {
        ScreenDebug::openLogs();
        record(state, nanosecondsToFrameWhere(fileShown), "no log viewer with the file's lines");
        countFileLines(state);
    }
    closeDeveloperScreens();
}

void BM_LogViewerRedrawToFrame(benchmark::State& state)
{
    const bool opened = openLoadedViewer();
    for (auto _ : state) {
        if (!opened) {
            state.SkipWithError("log viewer did not open");
            break;
        }
        record(state, nanosecondsToFrameWhere([] { return true; }), "no frame");
    }
    closeDeveloperScreens();
}

// state.range(0): 1 turns the "Request" filter off (every line shown), 2 turns it off and on again and
// times the second tap (back to the request lines).
void BM_FilterChangeToFrame(benchmark::State& state)
{
    const bool opened = openLoadedViewer();
    ScreenLogsState* logs = viewerState();
    countFileLines(state);
    if (opened && state.range(0) == 2) {
        logs->tapChip(QStringLiteral("Request"));
        nanosecondsToFrameWhere([] { return true; });
    }
    for (auto _ : state) {
        if (!opened) {
            state.SkipWithError("log viewer did not open");
            break;
        }
        const int before = logs->rowCount();
        QElapsedTimer clock;
        clock.start();
        logs->tapChip(QStringLiteral("Request"));
        const auto changed = nanosecondsToFrameWhere([&] { return logs->rowCount() != before; });
        record(state, changed ? std::optional<qint64>(clock.nsecsElapsed()) : std::nullopt, "rows unchanged");
    }
    closeDeveloperScreens();
}

void configure(benchmark::internal::Benchmark* definition)
{
    definition->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics("p99", p99)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OpenDebugMenuToFirstFrame)->Apply(configure);
BENCHMARK(BM_OpenLogViewerToFirstFrame)->Apply(configure);
BENCHMARK(BM_OpenLogViewerToFileFrame)->Apply(configure);
BENCHMARK(BM_LogViewerRedrawToFrame)->Apply(configure);
BENCHMARK(BM_FilterChangeToFrame)->ArgName("tap")->Arg(1)->Arg(2)->Apply(configure);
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
    // The developer screens need no link: no pairing dialog over them.
    ScreenHomeState::bootstrapEnabled = false;

    bool started = false;
    auto start = [&]() -> QCoro::Task<> {
        const auto config = std::make_shared<ConfigProduct>(DeploymentSettings{});
        co_await App::start(config, QStringList());
        started = true;
    };
    auto running = start();
    while (!started)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The viewer reads the log file only while file logging is on. Switching it on replays the
    // buffered lines into the new buffer and file, one every 10 ms: wait for that to end.
    const qsizetype history = LoggerRegistry::consoleOutput()->getCash().size();
    LoggerRegistry::updateLogger(true);
    QElapsedTimer replay;
    replay.start();
    while (replay.elapsed() < history * 10 + 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete App::engine();
    ServiceRegistry::instance().reset();
    return 0;
}
