// Timings of the home screen, offscreen with the software renderer, each next to a bare Qt Quick window
// showing one text item (the floor every Qt Quick application pays):
//
//   bench_home frame N        new display context (a 30-line order) to the next frame, N times
//   bench_home frame-line N   the same order with one line's quantity changed each time, N times
//   bench_home frame-bare N   new text of the bare window to the next frame, N times
//
// The frame modes count N changes after 20 for warming up (the first builds the whole order panel and
// compiles its components; pictures that cannot be fetched fail during the next few) and report the very
// first change on its own.
//   bench_home start          process start to the first frame of the home screen, and peak memory
//   bench_home start-bare     process start to the first frame of the bare window, and peak memory
//   bench_home pictures B G   peak memory through G greeting pictures and B promotion banners (at 1920x1080)
//   bench_home picture-frames B S   frame times for S seconds as an order with B new banners arrives
//   (1920x1080)
//
// The process start is the time in nanoseconds in BENCH_T0 (taken by the caller just before it starts
// the program). Results are one line of "key=value" pairs on standard output: for the frame modes the
// median, p99 and maximum of the whole time and of its parts (see FrameSample); BENCH_SAMPLES=FILE also
// writes the frame modes' samples to FILE, one per line.

#include "App.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "Config.h"
#include "PeakMemory.h"
#include "PictureBench.h"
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

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
double msBetween(
    const std::chrono::steady_clock::time_point& from, const std::chrono::steady_clock::time_point& to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of the calling thread: what the GUI thread worked, without the time it waited for timers.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One change and the frame after it. The whole time splits into the change itself (`apply`), the wait
// until the window starts its next frame (its update request: the platform's update timer, and while
// an animation runs, the animation timer's next tick) and the frame (`render`: polish, sync, paint,
// flush). `busy` is the GUI thread's CPU time over the whole span, so the display's own work apart
// from the scheduling waits of the event loop.
struct FrameSample {
    double total = 0;
    double apply = 0;
    double render = 0;
    double busy = 0;
};

class UpdateRequestWatch : public QObject {
public:
    std::optional<std::chrono::steady_clock::time_point> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            seen = std::chrono::steady_clock::now(); // the last one before the frame is the frame's start
        return QObject::eventFilter(watched, event);
    }
};

// The change and its frame; none when no frame came within half a second (the change showed nothing:
// a line out of view, say).
std::optional<FrameSample> measureNextFrame(QQuickWindow* window, const std::function<void()>& change)
{
    UpdateRequestWatch watch;
    window->installEventFilter(&watch);
    QEventLoop loop;
    std::optional<std::chrono::steady_clock::time_point> swapped;
    const auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, &loop,
        [&] {
            swapped = std::chrono::steady_clock::now();
            loop.quit();
        },
        Qt::DirectConnection);
    const double cpuStart = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    change();
    const auto applied = std::chrono::steady_clock::now();
    watch.seen.reset();
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    window->removeEventFilter(&watch);
    if (!swapped)
        return std::nullopt;
    FrameSample sample;
    sample.busy = threadCpuMs() - cpuStart;
    sample.total = msBetween(start, *swapped);
    sample.apply = msBetween(start, applied);
    sample.render = msBetween(watch.seen.value_or(applied), *swapped);
    return sample;
}

// With BENCH_SAMPLES naming a file, every sample goes there too, one per line in the order taken
// (total, apply, render, busy): which contexts were slow, not only how many.
void writeSamples(const std::vector<FrameSample>& samples)
{
    const QByteArray path = qgetenv("BENCH_SAMPLES");
    if (path.isEmpty())
        return;
    if (std::FILE* file = std::fopen(path.constData(), "w")) {
        for (const FrameSample& sample : samples)
            std::fprintf(
                file, "%.2f %.2f %.2f %.2f\n", sample.total, sample.apply, sample.render, sample.busy);
        std::fclose(file);
    }
}

void printPercentiles(const char* what, const std::vector<FrameSample>& samples, int changesWithoutFrame)
{
    writeSamples(samples);
    std::printf("%s samples=%zu without_frame=%d", what, samples.size(), changesWithoutFrame);
    const auto print = [&](const char* part, double FrameSample::*field) {
        std::vector<double> values;
        for (const FrameSample& sample : samples)
            values.push_back(sample.*field);
        std::sort(values.begin(), values.end());
        const auto at = [&](double share) {
            return values[std::min(
                values.size() - 1, static_cast<std::size_t>(share * double(values.size())))];
        };
        std::printf(" %s_median_ms=%.2f %s_p99_ms=%.2f %s_max_ms=%.2f", part, at(0.5), part, at(0.99), part,
            values.back());
    };
    print("total", &FrameSample::total);
    print("apply", &FrameSample::apply);
    print("render", &FrameSample::render);
    print("busy", &FrameSample::busy);
    std::printf("\n");
    std::fflush(stdout);
}

// Makes `warmUp` changes and then `count` more, each with the frame after it, and prints the figures
// of the counted ones and the whole time of the very first (the first build of what the change shows).
void measureFrames(const char* what, QQuickWindow* window, int count, const std::function<void(int)>& change)
{
    constexpr int warmUp = 20;
    std::vector<FrameSample> samples;
    int withoutFrame = 0;
    double firstMs = -1;
    for (int i = 0; i < warmUp + count; ++i) {
        const auto sample = measureNextFrame(window, [&] { change(i); });
        if (i == 0 && sample)
            firstMs = sample->total;
        if (i < warmUp)
            continue;
        if (sample)
            samples.push_back(*sample);
        else
            ++withoutFrame;
    }
    std::printf("%s first_change_ms=%.2f warm_up=%d\n", what, firstMs, warmUp);
    printPercentiles(what, samples, withoutFrame);
}

double msSinceProcessStart()
{
    const qint64 t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return t0 > 0 ? static_cast<double>(now - t0) / 1e6 : -1;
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

// The busy order as the cashier edits it: each context changes the quantity of one line (and so its cost
// and the total), going down the order and back.
std::vector<AppContext> oneLineChangedContexts()
{
    const AppContext base = AppContext::fromJsonText(benchsupport::thirtyLineOrderContext());
    const QList<Decimal> quantities{Decimal(2), Decimal(3)};
    std::vector<AppContext> contexts;
    for (const Decimal& quantity : quantities) {
        for (qsizetype line = 0; line < base.order->orderItems.size(); ++line) {
            AppContext context = base;
            ProductItem& product = context.order->orderItems[line].primary;
            product.quantity = quantity;
            product.cost = product.price * quantity; // the POS sends the new line cost with it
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
            std::printf("%s first_frame_ms=%.1f peak_rss_kib=%ld\n", what, msSinceProcessStart(),
                benchsupport::peakMemoryKiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QCoro::Task<> startHomeAndReportFirstFrame()
{
    qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
    const auto config = std::make_shared<ConfigProduct>(DeploymentSettings{});
    co_await App::start(config, QStringList());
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
        measureFrames("frame-bare", &bare.view, count,
            [&](int i) { bare.root->setProperty("label", QString::number(i)); });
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
        measureFrames(qPrintable(mode), window, count, [&](int i) {
            service<ServiceAppContext>().setContext(contexts[std::size_t(i) % contexts.size()]);
        });
        delete App::engine(); // the views go while the application and its fonts still exist
        return 0;
    }
    if (mode == QLatin1String("pictures") || mode == QLatin1String("picture-frames")) {
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1920x1080");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {}));
        auto* window = qobject_cast<QQuickWindow*>(App::engine()->rootObjects().value(0));
        if (!window || !QTest::qWaitForWindowExposed(window))
            return 1;
        QTest::qWait(500);
        service<ToolsNavigator>().clearBackStack();
        const int second = app.arguments().value(3, QStringLiteral("10")).toInt();
        if (mode == QLatin1String("pictures"))
            measurePictureMemory(window, count, second);
        else
            measureFramesWhilePicturesArrive(window, count, second);
        delete App::engine();
        return 0;
    }
    std::fprintf(stderr,
        "usage: bench_home frame|frame-line|frame-bare [N] | start | start-bare | pictures B G | "
        "picture-frames B S\n");
    return 2;
}
