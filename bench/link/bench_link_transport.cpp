// The broker path of the display against a bare rabbitmq-c consumer, on the private broker node
// (scripts/broker start; GUEST_SCREEN_BROKER_DIR or the first argument names its folder):
// - latency of a "gs_update_context" message with a 30-line order, from publishing to the display's
//   GUI-thread handler and on to EventAppContextChanged, next to the bare consumer's receipt (one message
//   in flight at a time, 1000 messages after 50 for warming up);
// - the rate at which a burst of 10,000 small context messages, already queued, is drained and applied,
//   next to the bare consumer's drain rate.
// Figures go to standard output; nothing is asserted.

#include "AmqpClient.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "BrokerAdmin.h"
#include "Events.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TestBroker.h"
#include "ThirtyLineOrder.h"
#include "ToolsEventBus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int warmUp = 50;
constexpr int latencyMessages = 1000;
constexpr int burstMessages = 10000;

QByteArray contextMessage(const QByteArray& context)
{
    return QByteArrayLiteral(
               R"({"method":"create_task","data":{"id":"4c1f9d7e-2b7a-4d3e-9a51-0b6c2f1e8d90",)"
               R"("terminal_id":"bench","component_key":"guest-screen-app","relative_expiration":60,)"
               R"("method":"gs_update_context","created_at":"2026-12-15T12:00:00.000Z","payload":)")
        + context + "}}";
}

QString freshQueue()
{
    return QStringLiteral("bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral("-guest-screen-app");
}

AmqpSettings displaySettings()
{
    AmqpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = TestBroker::port();
    settings.user = QString::fromLatin1(TestBroker::displayUser);
    settings.password = TestBroker::displayPassword();
    settings.connectionName = QStringLiteral("bench_guest-screen-app");
    return settings;
}

// What the display does with a context message once it has it: decode, read the context, hand it over.
void applyContext(const QByteArray& body)
{
    const Json message = json::parse(body);
    service<ServiceAppContext>().setContext(AppContext::fromJson(message.at("data").at("payload")));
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

void printLatency(const char* what, const Figures& figures)
{
    std::printf("%-52s median %8.1f us   p99 %8.1f us\n", what, figures.medianUs, figures.p99Us);
}

void bareLatency(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = freshQueue();
    admin.declareQueue(queue);
    std::atomic<int> arrived{0};
    std::atomic<bool> consuming{false};
    std::vector<Clock::time_point> received;
    std::thread consumer(
        [&] { received = bareConsume(queue, warmUp + latencyMessages, arrived, consuming); });
    while (!consuming)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto sent = publishOneByOne(queue, body, warmUp + latencyMessages, arrived);
    consumer.join();
    std::vector<double> latencies;
    for (int i = warmUp; i < warmUp + latencyMessages; ++i)
        latencies.push_back(since(sent[size_t(i)], received[size_t(i)]));
    printLatency("bare rabbitmq-c consumer: publish -> received", figuresOf(latencies));
    admin.deleteQueue(queue);
}

void displayLatency(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = freshQueue();
    admin.declareQueue(queue);
    AmqpClient client(displaySettings());
    std::atomic<int> arrived{0};
    std::vector<Clock::time_point> handled;
    std::vector<Clock::time_point> applied;
    QEventLoop loop;
    auto changed = service<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [&](const EventAppContextChanged&) { applied.push_back(Clock::now()); });
    QObject::connect(&client, &AmqpClient::messageReceived, [&](const AmqpMessage& message) {
        handled.push_back(Clock::now());
        applyContext(message.body);
        if (++arrived == warmUp + latencyMessages)
            loop.quit();
    });
    awaitTask([](AmqpClient& c, QString q) -> QCoro::Task<> {
        co_await c.openChannel();
        co_await c.declareQueuePassive(q);
        co_await c.consume(q, q);
    }(client, queue));
    std::vector<Clock::time_point> sent;
    std::thread publisher([&] { sent = publishOneByOne(queue, body, warmUp + latencyMessages, arrived); });
    loop.exec();
    publisher.join();
    std::vector<double> toHandler;
    std::vector<double> toApplied;
    for (int i = warmUp; i < warmUp + latencyMessages; ++i) {
        toHandler.push_back(since(sent[size_t(i)], handled[size_t(i)]));
        toApplied.push_back(since(sent[size_t(i)], applied[size_t(i)]));
    }
    printLatency("display: publish -> GUI-thread handler", figuresOf(toHandler));
    printLatency("display: publish -> EventAppContextChanged", figuresOf(toApplied));
    changed->unsubscribe();
    admin.deleteQueue(queue);
}

// Fills a queue with the burst before anyone consumes it.
QString queuedBurst(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = freshQueue();
    admin.declareQueue(queue);
    for (int i = 0; i < burstMessages; ++i)
        admin.publish(queue, body);
    // Publishing is asynchronous: wait until the broker holds them all (a passive declare counts them).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return queue;
}

void bareBurst(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = queuedBurst(admin, body);
    std::atomic<int> arrived{0};
    std::atomic<bool> consuming{false};
    const auto start = Clock::now();
    const auto received = bareConsume(queue, burstMessages, arrived, consuming);
    const double seconds = since(start, received.back()) / 1e6;
    std::printf(
        "%-52s %8.0f messages/s\n", "bare rabbitmq-c consumer: burst drained", burstMessages / seconds);
    admin.deleteQueue(queue);
}

void displayBurst(BrokerAdmin& admin, const QByteArray& body)
{
    const QString queue = queuedBurst(admin, body);
    AmqpClient client(displaySettings());
    int applied = 0;
    Clock::time_point last;
    QEventLoop loop;
    QObject::connect(&client, &AmqpClient::messageReceived, [&](const AmqpMessage& message) {
        applyContext(message.body);
        last = Clock::now();
        if (++applied == burstMessages)
            loop.quit();
    });
    const auto start = Clock::now();
    awaitTask([](AmqpClient& c, QString q) -> QCoro::Task<> {
        co_await c.openChannel();
        co_await c.declareQueuePassive(q);
        co_await c.consume(q, q);
    }(client, queue));
    if (applied < burstMessages)
        loop.exec();
    const double seconds = since(start, last) / 1e6;
    std::printf("%-52s %8.0f contexts/s\n", "display: burst received and applied", burstMessages / seconds);
    admin.deleteQueue(queue);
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
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
    registry.registerLazySingleton<ServiceAppContext>([] { return std::make_shared<ServiceAppContext>(); });
    BrokerAdmin admin;
    if (!admin.connect()) {
        std::fprintf(stderr, "bench_link_transport: cannot connect to the broker\n");
        return 1;
    }
    const QByteArray order = contextMessage(benchsupport::thirtyLineOrderContext());
    const QByteArray small
        = contextMessage(QByteArrayLiteral(R"({"terminalId":"bench","orderOpened":false})"));
    std::printf("30-line order message: %lld bytes; burst message: %lld bytes\n", qlonglong(order.size()),
        qlonglong(small.size()));
    bareLatency(admin, order);
    displayLatency(admin, order);
    bareBurst(admin, small);
    displayBurst(admin, small);
    return 0;
}
