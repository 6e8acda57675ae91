// Timings of the home screen, offscreen with the software renderer, each next to a bare Qt Quick window
// showing one text item (the floor every Qt Quick application pays):
//
//   bench_home frame N        new display context (a 30-line order) to the next frame, N times
//   bench_home frame-line N   the same order with one line's quantity changed each time, N times
//   bench_home frame-bare N   new text of the bare window to the next frame, N times
//   bench_home start          process start to the first frame of the home screen, and peak memory
//   bench_home start-bare     process start to the first frame of the bare window, and peak memory
//
// The process start is the time in nanoseconds in BENCH_T0 (taken by the caller just before it starts
// the program). Results are one line of "key=value" pairs on standard output; BENCH_SAMPLES=FILE also
// writes the frame modes' samples to FILE, one per line.

#include "App.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "Config.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "ThirtyLineOrder.h"
#include "ToolsNavigator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// Waits for the window's next frame; the time it took.
double msToNextFrame(QQuickWindow* window, const std::function<void()>& change)
{
    QEventLoop loop;
    const auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    change();
    loop.exec();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return ms;
}

// With BENCH_SAMPLES naming a file, every sample goes there too, one per line in the order taken: which
// contexts were slow, not only how many.
void writeSamples(const std::vector<double>& samples)
{
    const QByteArray path = qgetenv("BENCH_SAMPLES");
    if (path.isEmpty())
        return;
    if (std::FILE* file = std::fopen(path.constData(), "w")) {
        for (const double sample : samples)
            std::fprintf(file, "%.2f\n", sample);
        std::fclose(file);
    }
}

void printPercentiles(const char* what, std::vector<double> samples)
{
    writeSamples(samples);
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) {
        return samples[std::min(
            samples.size() - 1, static_cast<std::size_t>(share * double(samples.size())))];
    };
    std::printf("%s samples=%zu median_ms=%.2f p99_ms=%.2f max_ms=%.2f\n", what, samples.size(), at(0.5),
        at(0.99), samples.back());
    std::fflush(stdout);
}

double msSinceProcessStart()
{
    const qint64 t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return t0 > 0 ? static_cast<double>(now - t0) / 1e6 : -1;
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QQuickWindow* startHome()
{
    qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
    testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {}));
    return qobject_cast<QQuickWindow*>(App::engine()->rootObjects().value(0));
}

// Two versions of the busy order, so that every context changes what the panel shows.
std::vector<AppContext> thirtyLineContexts()
{
    AppContext first = AppContext::fromJsonText(benchsupport::thirtyLineOrderContext());
    AppContext second = first;
    second.order->number = QStringLiteral("43");
    second.order->discountAmount = Decimal(120);
    return {first, second};
}

// The busy order as the cashier edits it: each context changes the quantity of one line, going down
// the order and back.
std::vector<AppContext> oneLineChangedContexts()
{
    const AppContext base = AppContext::fromJsonText(benchsupport::thirtyLineOrderContext());
    const QList<Decimal> quantities{Decimal(2), Decimal(3)};
    std::vector<AppContext> contexts;
    for (const Decimal& quantity : quantities) {
        for (qsizetype line = 0; line < base.order->orderItems.size(); ++line) {
            AppContext context = base;
            context.order->orderItems[line].primary.quantity = quantity;
            contexts.push_back(std::move(context));
        }
    }
    return contexts;
}

// The bare window: one text item on a white page.
struct BareWindow {
    QQuickView view;
    std::unique_ptr<QQuickItem> root;

    BareWindow()
    {
        view.setColor(Qt::white);
        QQmlComponent component(view.engine());
        component.setData(
            "import QtQuick\nRectangle { color: 'white'; property alias label: label.text;"
            " Text { id: label; anchors.centerIn: parent; font.pixelSize: 40; text: 'Заказ' } }",
            QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        root->setParentItem(view.contentItem());
        root->setSize({1024, 768});
        view.resize(1024, 768);
    }
};

void printFirstFrame(QQuickWindow* window, const char* what)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, qApp,
        [what] {
            std::printf(
                "%s first_frame_ms=%.1f peak_rss_kib=%ld\n", what, msSinceProcessStart(), peakMemoryKiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QCoro::Task<> startHomeAndReportFirstFrame()
{
    qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
    co_await App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {});
    printFirstFrame(qobject_cast<QQuickWindow*>(App::engine()->rootObjects().value(0)), "start");
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("GuestScreen"));
    app.setApplicationName(QStringLiteral("guest-screen"));
    const QString mode = app.arguments().value(1);
    const int count = app.arguments().value(2, QStringLiteral("500")).toInt();

    if (mode == QLatin1String("start-bare")) {
        BareWindow bare;
        printFirstFrame(&bare.view, "start-bare");
        bare.view.show();
        return app.exec();
    }
    if (mode == QLatin1String("start")) {
        [[maybe_unused]] auto starting = startHomeAndReportFirstFrame();
        const int code = app.exec();
        delete App::engine();
        return code;
    }
    if (mode == QLatin1String("frame-bare")) {
        BareWindow bare;
        bare.view.show();
        if (!QTest::qWaitForWindowExposed(&bare.view))
            return 1;
        std::vector<double> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(
                msToNextFrame(&bare.view, [&] { bare.root->setProperty("label", QString::number(i)); }));
        printPercentiles("frame-bare", samples);
        return 0;
    }
    if (mode == QLatin1String("frame") || mode == QLatin1String("frame-line")) {
        QQuickWindow* window = startHome();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return 1;
        QTest::qWait(500); // the bootstrap's dialog (no pairing here) opens, then goes
        service<ToolsNavigator>().clearBackStack();
        QTest::qWait(500);
        const std::vector<AppContext> contexts
            = mode == QLatin1String("frame") ? thirtyLineContexts() : oneLineChangedContexts();
        std::vector<double> samples;
        for (int i = 0; i < count; ++i) {
            samples.push_back(msToNextFrame(window, [&] {
                service<ServiceAppContext>().setContext(contexts[std::size_t(i) % contexts.size()]);
            }));
        }
        printPercentiles(qPrintable(mode), samples);
        delete App::engine(); // the views go while the application and its fonts still exist
        return 0;
    }
    std::fprintf(stderr, "usage: bench_home frame|frame-line|frame-bare [N] | start | start-bare\n");
    return 2;
}
