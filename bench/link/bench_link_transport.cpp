// The broker path of the display against a bare rabbitmq-c consumer, on the private broker node
// (scripts/broker start; GUEST_SCREEN_BROKER_DIR or the first argument names its folder):
// - latency of a "gs_update_context" message with a 30-line order, from publishing to the display's
//   GUI-thread message handler and on to EventAppContextChanged, next to the bare consumer's receipt (one
//   message in flight at a time; four rounds of 250 messages after 20 for warming up, the two sides in
//   turn, so that both meet the machine's slow and quick phases alike), and the same for a small context;
//   the display's figure is split into its steps (receipt on the AMQP worker, body read, hand-over to the
//   GUI thread, handling), and what it adds to the bare latency is taken round by round;
// - the rate at which a burst of 10,000 small context messages, already queued, is drained and applied,
//   next to the bare consumer's drain rate, in three rounds, each display burst right after a bare one:
//   from the first message to the last (the drain itself), and from the start of connecting (which adds
//   each side's own connection set-up: for the display, ServiceRabbit's whole start of listening).
// The display side is the product's own: ServiceRabbit listens to the display's queue and hands every
// delivery to the registered message handler, which checks and applies it with all its log lines (into
// the in-memory log buffer) and health marks.
// Figures go to standard output; nothing is asserted.

#include "AmqpClient.h"
#include "AsyncTest.h"
#include "BrokerAdmin.h"
#include "BusMessageHandler.h"
#include "ContextMessages.h"
#include "Events.h"
#include "LinkFixtures.h"
#include "LinkServices.h"
#include "Logger.h"
#include "SecretMask.h"
#include "ServiceAppContext.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "TestBroker.h"
#include "ToolsEventBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

using namespace testsupport;
using benchsupport::displayTerminalId;
using benchsupport::posTerminalId;
using Clock = std::chrono::steady_clock;

namespace {
// Latency: rounds of each side in turn, each round with its own warm-up; 1000 timed messages a side.
constexpr int latencyRounds = 4;
constexpr int warmUp = 20;
constexpr int messagesPerRound = 250;
constexpr int burstMessages = 10000;
constexpr int burstRounds = 3;

QString freshQueue()
{
    return QStringLiteral("bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral("-guest-screen-app");
}

QString displayQueue()
{
    return displayTerminalId + QStringLiteral("-guest-screen-app");
}

// Notes when the AMQP worker starts and ends reading each body and when each delivery reaches the GUI
// thread, and hands it to the product's handler.
class TimedMessageHandler : public BusMessageHandler {
public:
    explicit TimedMessageHandler(std::shared_ptr<BusMessageHandler> handler)
        : _handler(std::move(handler)) { }

    void onMessage(const AmqpMessage& message) override
    {
        arrivals.push_back(Clock::now());
        _handler->onMessage(message);
    }
    void forgetPrevCreatedAt() override { _handler->forgetPrevCreatedAt(); }
    // Runs on the worker thread; what it notes is looked at once every delivery has been handled.
    AmqpBodyReader bodyReader() const override
    {
        return [this, read = _handler->bodyReader()](const QByteArray& body) {
            readStarts.push_back(Clock::now());
            std::any result = read(body);
            readEnds.push_back(Clock::now());
            return result;
        };
    }

    void clear()
    {
        arrivals.clear();
        readStarts.clear();
        readEnds.clear();
    }

    std::vector<Clock::time_point> arrivals;
    mutable std::vector<Clock::time_point> readStarts;
    mutable std::vector<Clock::time_point> readEnds;

private:
    std::shared_ptr<BusMessageHandler> _handler;
};

// The services of the display's terminal link, paired, with the log buffer of the product and a few
// secrets to mask (as a deployment has); the consumer is set up right after the broker connects.
std::shared_ptr<TimedMessageHandler> registerDisplay(const QString& settingsDirectory)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    testsupport::registerStorage(settingsDirectory)
        .putString(ServiceTerminals::keyTerminalId, displayTerminalId);
    testsupport::registerConfig();
    testsupport::registerCrashReporter();
    LinkTimings timings;
    timings.consumerSetupDelay = std::chrono::milliseconds(0);
    registry.registerInstance<LinkTimings>(std::make_shared<LinkTimings>(std::move(timings)));
    registry.registerInstance(std::make_shared<ToolsEventBus>());
    registry.registerLazySingleton<ServiceAppContext>([] { return std::make_shared<ServiceAppContext>(); });
    registerLinkServices();
    auto timed = std::make_shared<TimedMessageHandler>(registry.getShared<BusMessageHandler>());
    registry.registerInstance<BusMessageHandler>(timed);
    service<ServiceTerminals>().init();
    service<ServicePayloads>().setData(testsupport::pairingWith(posTerminalId));
    LoggerRegistry::registerLogger(false);
    for (const char* secret : {"technical-account-password", "loki-push-password", "figma-personal-token"})
        SecretMask::add(QString::fromLatin1(secret));
    SecretMask::add(TestBroker::displayPassword());
    return timed;
}

RabbitMQConfig displayBroker()
{
    return RabbitMQConfig{.user = QString::fromLatin1(TestBroker::displayUser),
        .password = TestBroker::displayPassword(),
        .vhost = QStringLiteral("/"),
        .host = QStringLiteral("127.0.0.1"),
        .port = QString::number(TestBroker::port())};
}

struct Figures {
    double medianUs = 0;
    double p99Us = 0;
};

Figures figuresOf(std::vector<double> microseconds)
{
    std::sort(microseconds.begin(), microseconds.end());
    return {microseconds[microseconds.size() / 2], microseconds[(microseconds.size() * 99) / 100]};
}

double since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// Publishes `count` bodies one at a time, each after the previous one arrived (`arrived` counts them).
std::vector<Clock::time_point> publishOneByOne(
    const QString& queue, const QByteArray& body, int count, const std::atomic<int>& arrived)
{
    BrokerAdmin publisher;
    publisher.connect();
    std::vector<Clock::time_point> sent;
    sent.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        sent.push_back(Clock::now());
        publisher.publish(queue, body);
        while (arrived.load() <= i)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return sent;
}

// A bare rabbitmq-c consumer: consumes `count` messages and notes when each arrived.
std::vector<Clock::time_point> bareConsume(
    const QString& queue, int count, std::atomic<int>& arrived, std::atomic<bool>& consuming)
{
    amqp_connection_state_t connection = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(connection);
    amqp_socket_open(socket, "127.0.0.1", TestBroker::port());
    const QByteArray password = TestBroker::displayPassword().toUtf8();
    amqp_login(
        connection, "/", 0, 131072, 5, AMQP_SASL_METHOD_PLAIN, TestBroker::displayUser, password.constData());
    amqp_channel_open(connection, 1);
    amqp_get_rpc_reply(connection);
    const QByteArray name = queue.toUtf8();
    amqp_basic_consume(connection, 1, amqp_bytes_t{size_t(name.size()), const_cast<char*>(name.constData())},
        amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    amqp_get_rpc_reply(connection);
    consuming = true;
    std::vector<Clock::time_point> received;
    received.reserve(size_t(count));
    while (int(received.size()) < count) {
        amqp_maybe_release_buffers(connection);
        amqp_envelope_t envelope;
        if (amqp_consume_message(connection, &envelope, nullptr, 0).reply_type != AMQP_RESPONSE_NORMAL)
            break;
        received.push_back(Clock::now());
        amqp_destroy_envelope(&envelope);
        ++arrived;
    }
    amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(connection);
    return received;
}

void printLatency(const QString& what, const Figures& figures)
{
    std::printf("%-60s median %8.1f us   p99 %8.1f us\n", qPrintable(what), figures.medianUs, figures.p99Us);
}

// Latencies of one side over all rounds, in microseconds. For the bare consumer only `total` (publish ->
// received) is filled; for the display `total` is publish -> EventAppContextChanged, split into its steps.
struct Latencies {
    std::vector<double> total;
    std::vector<double> toHandler;
    std::vector<double> toWorker;
    std::vector<double> reading;
    std::vector<double> handingOver;
    std::vector<double> handling;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of the round's timed messages, which are the last `messagesPerRound` of `total`.
double roundMedian(const std::vector<double>& total)
{
    return median(std::vector<double>(total.end() - messagesPerRound, total.end()));
}

// One round of the bare consumer; its median. The bare consumer is timed as the display is: publishing from
// a thread of its own while the main thread waits in its event loop (publishing from the main thread
// instead makes the broker's path about 25 us faster on this machine).
double bareLatency(BrokerAdmin& admin, const QByteArray& body, Latencies& into)
{
    const QString queue = freshQueue();
    admin.declareQueue(queue);
    std::atomic<int> arrived{0};
    std::atomic<bool> consuming{false};
    std::vector<Clock::time_point> received;
    std::thread consumer(
        [&] { received = bareConsume(queue, warmUp + messagesPerRound, arrived, consuming); });
    while (!consuming)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<Clock::time_point> sent;
    QEventLoop loop;
    std::thread publisher([&] {
        sent = publishOneByOne(queue, body, warmUp + messagesPerRound, arrived);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    publisher.join();
    consumer.join();
    for (int i = warmUp; i < warmUp + messagesPerRound; ++i)
        into.total.push_back(since(sent[size_t(i)], received[size_t(i)]));
    admin.deleteQueue(queue);
    return roundMedian(into.total);
}

// One round of the display, listening afresh; its median.
double displayLatency(BrokerAdmin& admin, TimedMessageHandler& timed, const QByteArray& body, Latencies& into)
{
    const QString queue = displayQueue();
    admin.declareQueue(queue);
    timed.clear();
    std::atomic<int> arrived{0};
    std::vector<Clock::time_point> applied;
    QEventLoop loop;
    auto changed
        = service<ToolsEventBus>().subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) {
              applied.push_back(Clock::now());
              if (++arrived == warmUp + messagesPerRound)
                  loop.quit();
          });
    awaitTask(service<ServiceRabbit>().startListen(displayBroker()));
    std::vector<Clock::time_point> sent;
    std::thread publisher([&] { sent = publishOneByOne(queue, body, warmUp + messagesPerRound, arrived); });
    loop.exec();
    publisher.join();
    for (int i = warmUp; i < warmUp + messagesPerRound; ++i) {
        const auto at = size_t(i);
        into.total.push_back(since(sent[at], applied[at]));
        into.toHandler.push_back(since(sent[at], timed.arrivals[at]));
        into.toWorker.push_back(since(sent[at], timed.readStarts[at]));
        into.reading.push_back(since(timed.readStarts[at], timed.readEnds[at]));
        into.handingOver.push_back(since(timed.readEnds[at], timed.arrivals[at]));
        into.handling.push_back(since(timed.arrivals[at], applied[at]));
    }
    changed->unsubscribe();
    awaitTask(service<ServiceRabbit>().stopListen());
    admin.deleteQueue(queue);
    return roundMedian(into.total);
}

// Bare consumer and display in alternating rounds, so that both meet the machine in the same phases, and
// what the display adds: per round, its median minus the bare median just before.
void compareLatency(
    BrokerAdmin& admin, TimedMessageHandler& timed, const QByteArray& body, const QString& kind)
{
    Latencies bare;
    Latencies display;
    std::vector<double> added;
    QString rounds;
    for (int round = 0; round < latencyRounds; ++round) {
        const double bareMedian = bareLatency(admin, body, bare);
        const double displayMedian = displayLatency(admin, timed, body, display);
        added.push_back(displayMedian - bareMedian);
        rounds += QStringLiteral(" %1/%2").arg(bareMedian, 0, 'f', 1).arg(displayMedian, 0, 'f', 1);
    }
    printLatency(kind + ", bare rabbitmq-c consumer: publish -> received", figuresOf(bare.total));
    printLatency(kind + ", display: publish -> GUI-thread message handler", figuresOf(display.toHandler));
    printLatency(kind + ", display: publish -> EventAppContextChanged", figuresOf(display.total));
    printLatency(
        QStringLiteral("  of which: publish -> delivery on the AMQP worker"), figuresOf(display.toWorker));
    printLatency(QStringLiteral("  of which: body read on the AMQP worker"), figuresOf(display.reading));
    printLatency(
        QStringLiteral("  of which: read -> GUI-thread message handler"), figuresOf(display.handingOver));
    printLatency(
        QStringLiteral("  of which: handler -> EventAppContextChanged"), figuresOf(display.handling));
    std::printf("  rounds, bare/display medians (us):%s\n", qPrintable(rounds));
    std::printf("  the display adds %.1f us (median of the rounds); half the bare median is %.1f us\n",
        median(added), median(bare.total) / 2);
}

// Fills a queue with the burst before anyone consumes it.
QString queuedBurst(BrokerAdmin& admin, const QByteArray& body, const QString& queue = freshQueue())
{
    admin.declareQueue(queue);
    for (int i = 0; i < burstMessages; ++i)
        admin.publish(queue, body);
    // Publishing is asynchronous: wait until the broker holds them all (a passive declare counts them), so
    // that draining is not held back by publishing.
    for (int waited = 0; admin.messageCount(queue) < burstMessages && waited < 10000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return queue;
}

// CPU time the calling thread has run.
std::chrono::nanoseconds threadCpu()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// CPU time the threads of this process named `name` have run, from the scheduler's statistics.
std::chrono::nanoseconds threadsCpu(const QByteArray& name)
{
    std::chrono::nanoseconds total{0};
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name
            && schedstat.open(QIODevice::ReadOnly))
            total += std::chrono::nanoseconds(schedstat.readAll().split(' ').value(0).toLongLong());
    }
    return total;
}

double perMessageUs(std::chrono::nanoseconds cpu)
{
    return std::chrono::duration<double, std::micro>(cpu).count() / burstMessages;
}

// A burst drained: when connecting started, when the first and the last message arrived.
struct Drain {
    Clock::time_point start;
    Clock::time_point first;
    Clock::time_point last;

    double rate() const { return (burstMessages - 1) / (since(first, last) / 1e6); }
    double rateFromStart() const { return burstMessages / (since(start, last) / 1e6); }
    void print(const char* what, const char* unit) const
    {
        std::printf("%-60s %8.0f %s   (%.0f/s from the start of connecting, first after %.1f ms)\n", what,
            rate(), unit, rateFromStart(), since(start, first) / 1e3);
    }
};

Drain bareBurst(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = queuedBurst(admin, body);
    std::atomic<int> arrived{0};
    std::atomic<bool> consuming{false};
    const auto start = Clock::now();
    const auto cpuBefore = threadCpu();
    const auto received = bareConsume(queue, burstMessages, arrived, consuming);
    const Drain drain{start, received.front(), received.back()};
    drain.print("bare rabbitmq-c consumer: burst drained", "messages/s");
    std::printf("  CPU %.1f us/message\n", perMessageUs(threadCpu() - cpuBefore));
    admin.deleteQueue(queue);
    return drain;
}

Drain displayBurst(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = queuedBurst(admin, body, displayQueue());
    int applied = 0;
    Drain drain;
    QEventLoop loop;
    auto changed
        = service<ToolsEventBus>().subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) {
              drain.last = Clock::now();
              if (applied++ == 0)
                  drain.first = drain.last;
              if (applied == burstMessages)
                  loop.quit();
          });
    drain.start = Clock::now();
    const auto cpuBefore = threadCpu();
    awaitTask(service<ServiceRabbit>().startListen(displayBroker()));
    const double listenMs = since(drain.start, Clock::now()) / 1e3;
    if (applied < burstMessages)
        loop.exec();
    drain.print("display: burst received and applied", "contexts/s");
    // The worker thread came with this listen: all its time is this burst's.
    std::printf(
        "  start of listening %.1f ms; CPU %.1f us/context on the GUI thread, %.1f on the AMQP worker\n",
        listenMs, perMessageUs(threadCpu() - cpuBefore), perMessageUs(threadsCpu("amqp")));
    changed->unsubscribe();
    awaitTask(service<ServiceRabbit>().stopListen());
    admin.deleteQueue(queue);
    return drain;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        qputenv("GUEST_SCREEN_BROKER_DIR", argv[1]);
    QString why;
    if (!TestBroker::isRunning(&why)) {
        std::fprintf(stderr, "bench_link_transport: %s\n", qPrintable(why));
        return 1;
    }
    QTemporaryDir settings;
    const std::shared_ptr<TimedMessageHandler> timed = registerDisplay(settings.path());
    BrokerAdmin admin;
    if (!admin.connect()) {
        std::fprintf(stderr, "bench_link_transport: cannot connect to the broker\n");
        return 1;
    }
    const QByteArray order = benchsupport::orderMessage();
    const QByteArray small = benchsupport::smallMessage();
    std::printf("30-line order message: %lld bytes; burst message: %lld bytes\n", qlonglong(order.size()),
        qlonglong(small.size()));
    compareLatency(admin, *timed, order, QStringLiteral("30-line order"));
    // The same path with a body that costs little to read: what the hand-over and the rules add.
    compareLatency(admin, *timed, small, QStringLiteral("small context"));
    // Bursts are short and the machine is shared: a few rounds, each display burst right after a bare one.
    std::vector<double> ratios;
    std::vector<double> ratiosFromStart;
    for (int round = 0; round < burstRounds; ++round) {
        const Drain bare = bareBurst(admin, small);
        const Drain display = displayBurst(admin, small);
        ratios.push_back(display.rate() / bare.rate());
        ratiosFromStart.push_back(display.rateFromStart() / bare.rateFromStart());
    }
    std::printf("%-60s %8.2f   (%.2f from the start of connecting)\n",
        "display / bare burst rate, median of the rounds", median(ratios), median(ratiosFromStart));
    return 0;
}
