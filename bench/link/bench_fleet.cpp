// A fleet of displays against one broker and the simulator: N link stacks (broker listener, terminal
// session stand-in, message handler; no QML) in one process, each with its own terminal id, queue, HTTP
// client and broker client. The broker is restarted, once with the recovery waits' jitter and once
// without; for each run: the time until all N consume again, the peak of connect requests per second the
// simulator sees, and the spread of the displays' return. Before that, what the fleet costs the broker:
// connections, queues and memory per display.
//
//   bench_fleet [N]            (default 200)
//
// Needs a private broker node (scripts/broker --dir DIR start) named by GUEST_SCREEN_BROKER_DIR, the
// build's simulator (GUEST_SCREEN_BINARY_DIR) and the sources (GUEST_SCREEN_SOURCE_DIR, for the
// broker's restart). Everything stays on loopback. Figures are printed as lines starting "fleet:".

#include "AsyncTest.h"
#include "BrokerAdmin.h"
#include "LinkStandIns.h"
#include "LinkTimings.h"
#include "Logger.h"
#include "ServiceRegistry.h"
#include "TestBroker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {
struct FleetDisplay {
    std::shared_ptr<SimTerminalSession> session;
    RecordingMessageHandler handler;
    RecordingHealthMarks health;
    std::unique_ptr<ServiceRabbit> rabbit;
};

void print(const QString& line)
{
    std::printf("fleet: %s\n", qPrintable(line));
    std::fflush(stdout);
}

void useTimings(double jitter)
{
    LinkTimings timings;
    timings.recoverJitter = jitter;
    ServiceRegistry::instance().registerInstance(std::make_shared<LinkTimings>(timings));
}

int connectedCount(const std::vector<std::unique_ptr<FleetDisplay>>& fleet)
{
    return int(std::count_if(
        fleet.begin(), fleet.end(), [](const auto& display) { return display->rabbit->isConnected(); }));
}

qint64 brokerMemoryBytes()
{
    return TestBroker::ctl({QStringLiteral("eval"), QStringLiteral("erlang:memory(total).")})
        .trimmed()
        .toLongLong();
}

// The memory of the display queues' processes, summed (rabbitmqctl list_queues).
qint64 queueMemoryBytes()
{
    qint64 total = 0;
    const QString listing = TestBroker::ctl(
        {QStringLiteral("list_queues"), QStringLiteral("name"), QStringLiteral("memory"), QStringLiteral("--silent")});
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields.at(0).endsWith(QLatin1String("-guest-screen-app")))
            total += fields.at(1).toLongLong();
    }
    return total;
}

QString percentiles(std::vector<qint64> values)
{
    if (values.empty())
        return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    const auto at = [&values](double share) { return values[size_t(double(values.size() - 1) * share)]; };
    return QStringLiteral("min[%1] median[%2] p90[%3] max[%4]")
        .arg(values.front())
        .arg(at(0.5))
        .arg(at(0.9))
        .arg(values.back());
}

// Restarts the broker and follows the fleet back: when each display consumes again, and the connect
// requests the simulator receives meanwhile.
void restartRound(SimulatorProcess& sim, std::vector<std::unique_ptr<FleetDisplay>>& fleet, double jitter)
{
    useTimings(jitter);
    const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();
    QProcess restart;
    TestBroker::startRestart(restart);
    std::vector<bool> lost(fleet.size(), false);
    std::vector<qint64> backAt(fleet.size(), -1);
    qint64 brokerUpAt = -1;
    const bool allBack = waitUntil(
        [&] {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (brokerUpAt < 0 && restart.state() == QProcess::NotRunning)
                brokerUpAt = now;
            size_t back = 0;
            for (size_t i = 0; i < fleet.size(); ++i) {
                const bool connected = fleet[i]->rabbit->isConnected();
                if (!connected)
                    lost[i] = true;
                else if (lost[i] && backAt[i] < 0)
                    backAt[i] = now;
                back += backAt[i] >= 0 ? 1 : 0;
            }
            return brokerUpAt >= 0 && back == fleet.size();
        },
        15min);

    std::map<qint64, int> perSecond;
    int connects = 0;
    for (const QJsonValue& request : sim.requests(QStringLiteral("/api/v1/terminals/*/components/*/connect"), "PUT")) {
        const qint64 at = QDateTime::fromString(request[QStringLiteral("received_at")].toString(), Qt::ISODateWithMs)
                              .toMSecsSinceEpoch();
        if (at < startedAt)
            continue;
        ++connects;
        ++perSecond[(at - startedAt) / 1000];
    }
    int peak = 0;
    for (const auto& [second, count] : perSecond)
        peak = std::max(peak, count);
    std::vector<qint64> returns;
    for (const qint64 at : backAt)
        if (at >= 0)
            returns.push_back(at - brokerUpAt);
    const qint64 lastBack = returns.empty() ? -1 : *std::max_element(returns.begin(), returns.end());
    print(QStringLiteral("restart jitter[%1] displays[%2] allBack[%3] brokerDownMs[%4] allConsumingAfterBrokerUpMs[%5] "
                         "connectRequests[%6] peakConnectsPerSecond[%7] returnAfterBrokerUpMs %8")
              .arg(jitter)
              .arg(fleet.size())
              .arg(allBack ? QStringLiteral("true") : QStringLiteral("false"))
              .arg(brokerUpAt - startedAt)
              .arg(lastBack)
              .arg(connects)
              .arg(peak)
              .arg(percentiles(returns)));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QLoggingCategory::setFilterRules(QStringLiteral("AMQP.*=false"));
    LoggerRegistry::registerLogger(false);
    useTimings(0.2);
    QString why;
    const std::unique_ptr<SimulatorProcess> started = startedOnTestBroker(&why);
    if (!started) {
        std::fprintf(stderr, "bench_fleet: %s\n", qPrintable(why));
        return 2;
    }
    SimulatorProcess& sim = *started;
    sim.admin("PUT", QStringLiteral("/admin/pos/subscribe"), QJsonObject{{"delay_ms", 0}});

    const qint64 memoryBefore = brokerMemoryBytes();
    std::vector<std::unique_ptr<FleetDisplay>> fleet;
    for (int i = 0; i < count; ++i) {
        auto display = std::make_unique<FleetDisplay>();
        display->session = std::make_shared<SimTerminalSession>(sim, QUuid::createUuid().toString(QUuid::WithoutBraces));
        display->rabbit = std::make_unique<ServiceRabbit>(
            BrokerLinkPeers{display->session.get(), &display->handler, &display->health});
        display->session->listener = display->rabbit.get();
        fleet.push_back(std::move(display));
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& display : fleet) {
        [[maybe_unused]] auto starting = display->rabbit->recoverConnection();
    }
    const bool allUp = waitUntil([&] { return connectedCount(fleet) == count; }, 10min);
    print(QStringLiteral("start displays[%1] allConsuming[%2] afterMs[%3]")
              .arg(count)
              .arg(allUp ? QStringLiteral("true") : QStringLiteral("false"))
              .arg(clock.elapsed()));
    waitUntil([] { return false; }, 5s); // let the broker settle before it is measured
    const qint64 memoryAfter = brokerMemoryBytes();
    print(QStringLiteral("cost connections[%1] queues[%2] brokerMemoryBefore[%3] brokerMemoryAfter[%4] perDisplayBytes[%5] "
                         "ofWhichQueueProcessBytes[%6]")
              .arg(TestBroker::displayConnections())
              .arg(count)
              .arg(memoryBefore)
              .arg(memoryAfter)
              .arg((memoryAfter - memoryBefore) / count)
              .arg(queueMemoryBytes() / count));

    restartRound(sim, fleet, 0.2);
    restartRound(sim, fleet, 0.0);

    for (auto& display : fleet)
        awaitTask(display->rabbit->onDispose(), 60s);
    BrokerAdmin admin;
    if (admin.connect())
        for (auto& display : fleet)
            admin.deleteQueue(display->session->terminalId() + QStringLiteral("-guest-screen-app"));
    fleet.clear();
    return 0;
}
