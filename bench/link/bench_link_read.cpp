// What one broker message costs the display, without the broker: reading the body into its records (on
// the AMQP worker thread in the product) and handling the read message on the GUI thread (rules, log
// lines into the in-memory buffer, health marks, setContext). Next to them, what the JSON parser alone
// costs for the same body: building the library's tree, building the JsonDocument the handler reads, and
// only reading it (the least any reader built on this parser can cost).

#include "AppContext.h"
#include "ContextMessages.h"
#include "JsonDocument.h"
#include "JsonEvents.h"
#include "LinkFixtures.h"
#include "LinkServices.h"
#include "Logger.h"
#include "RabbitMessageHandler.h"
#include "SecretMask.h"
#include "ServiceAppContext.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "ToolsEventBus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QByteArray messageOf(const benchmark::State& state)
{
    return state.range(0) ? benchsupport::orderMessage() : benchsupport::smallMessage();
}

void labelled(benchmark::State& state, const QByteArray& body)
{
    state.SetLabel(state.range(0) ? "30-line order" : "small context");
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_ReadMessage(benchmark::State& state)
{
    const QByteArray body = messageOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(RabbitMessageHandler::read(body));
    labelled(state, body);
}
BENCHMARK(BM_ReadMessage)->Arg(1)->Arg(0);

void BM_ParseJsonTree(benchmark::State& state)
{
    const QByteArray body = messageOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(body));
    labelled(state, body);
}
BENCHMARK(BM_ParseJsonTree)->Arg(1)->Arg(0);

void BM_ParseJsonDocument(benchmark::State& state)
{
    const QByteArray body = messageOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonDocument::parse(body));
    labelled(state, body);
}
BENCHMARK(BM_ParseJsonDocument)->Arg(1)->Arg(0);

// The JSON reader alone, as json::parse runs it, handing every event to a handler that keeps nothing.
void BM_ScanJson(benchmark::State& state)
{
    const QByteArray body = messageOf(state);
    rapidjson::BaseReaderHandler<> scanner;
    for (auto _ : state)
        benchmark::DoNotOptimize(readJsonText(body, scanner));
    labelled(state, body);
}
BENCHMARK(BM_ScanJson)->Arg(1)->Arg(0);

// The link's services, paired with the POS terminal every message names, logging into the in-memory
// buffer with a few secrets to mask, as a deployment has.
void registerDisplay(const QString& settingsDirectory)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    testsupport::registerStorage(settingsDirectory)
        .putString(ServiceTerminals::keyTerminalId, benchsupport::displayTerminalId);
    testsupport::registerConfig();
    testsupport::registerCrashReporter();
    registry.registerInstance(std::make_shared<ToolsEventBus>());
    registry.registerLazySingleton<ServiceAppContext>([] { return std::make_shared<ServiceAppContext>(); });
    registerLinkServices();
    service<ServiceTerminals>().init();
    service<ServicePayloads>().setData(testsupport::pairingWith(benchsupport::posTerminalId));
    LoggerRegistry::registerLogger(false);
    for (const char* secret :
        {"technical-account-password", "loki-push-password", "figma-personal-token", "broker-password"})
        SecretMask::add(QString::fromLatin1(secret));
}

// A message read ahead, handled as the GUI thread does: every one is applied (the same "created_at"
// each time keeps the time order).
void BM_HandleReadMessage(benchmark::State& state)
{
    AmqpMessage message;
    message.body = messageOf(state);
    message.readAhead = RabbitMessageHandler::read(message.body);
    auto& handler = dynamic_cast<RabbitMessageHandler&>(service<BusMessageHandler>());
    for (auto _ : state)
        handler.onMessage(message);
    labelled(state, message.body);
}
BENCHMARK(BM_HandleReadMessage)->Arg(1)->Arg(0);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir settings;
    registerDisplay(settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
