// Reading and writing the display context: what every broker message with an order costs.

#include "AppContext.h"
#include "Decimal.h"
#include "ThirtyLineOrder.h"

#include <benchmark/benchmark.h>

namespace {
// Times the whole way from bytes to records. The text is built before the loop, so generating it
// costs nothing here.
void BM_ParseContextText(benchmark::State& state)
{
    const QByteArray text = benchsupport::thirtyLineOrderContext();
    for (auto _ : state)
        benchmark::DoNotOptimize(AppContext::fromJsonText(text));
    // Total bytes over all iterations, from which the library reports throughput.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseContextText);

// Starts from a tree parsed once, which leaves only the step from tree to records in the timing.
void BM_ReadContextRecords(benchmark::State& state)
{
    const Json parsed = json::parse(benchsupport::thirtyLineOrderContext());
    for (auto _ : state)
        benchmark::DoNotOptimize(AppContext::fromJson(parsed));
}
BENCHMARK(BM_ReadContextRecords);

// Both halves are timed: building the tree from the records and turning it into text.
void BM_WriteContextText(benchmark::State& state)
{
    const AppContext context = AppContext::fromJsonText(benchsupport::thirtyLineOrderContext());
    for (auto _ : state)
        benchmark::DoNotOptimize(json::dump(context.toJson()));
}
BENCHMARK(BM_WriteContextText);

// The order is dereferenced without a check, which relies on the shared context carrying one.
void BM_OrderTotal(benchmark::State& state)
{
    const AppContext context = AppContext::fromJsonText(benchsupport::thirtyLineOrderContext());
    for (auto _ : state)
        benchmark::DoNotOptimize(context.order->getTotalPrice());
}
BENCHMARK(BM_OrderTotal);

void BM_DecimalParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Decimal::parse("1234.50"));
}
BENCHMARK(BM_DecimalParse);

// The operands have different numbers of decimals: 1234.5 + 0.75 is 1235.25.
void BM_DecimalAdd(benchmark::State& state)
{
    const Decimal a = Decimal::parse("1234.5");
    const Decimal b = Decimal::parse("0.75");
    for (auto _ : state)
        benchmark::DoNotOptimize(a + b);
}
BENCHMARK(BM_DecimalAdd);

void BM_DecimalToString(benchmark::State& state)
{
    const Decimal value = Decimal::parse("1234.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(value.toString());
}
BENCHMARK(BM_DecimalToString);
} // namespace

// The generated main sets up no application object or services, so code timed here must work
// without them.
BENCHMARK_MAIN();
