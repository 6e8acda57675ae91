// Colour and text-style lookups through configSwitch / textSwitch in the active preset, with and
// without the colour and font overrides of the design. Every view build makes many of these.

#include "BrandingRegistration.h"
#include "Config.h"
#include "DesignSwitch.h"
#include "Logger.h"
#include "ServiceDisplayScale.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"
#include "ToolsEventBus.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {
// Both designs name the classic preset, so the plain and overrides runs of a benchmark differ only
// in the colour and font tables the second one adds.
const char* const plainDesign = R"({"preset":"classic"})";
const char* const overriddenDesign = R"({"preset":"classic",
    "color_styles":{"general":"#ff112233","hint":"#ff445566"},
    "font_styles":{"small_2":{"font_family":"Pragmatica","size":15},"title":{"font_family":"Helsa Display","size":72}}})";

// Starts from an empty registry each time, because the library may call a benchmark function
// several times while it settles on an iteration count, and the previous run may have used the
// other design.
void setUp(const char* design)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.reset();
    registry.registerInstance<Config>(std::make_shared<ConfigProduct>(DeploymentSettings{}));
    registry.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
    registry.registerLazySingleton<ServiceDisplayScale>(
        [] { return std::make_shared<ServiceDisplayScale>(); });
    // Has to come before the build config lookup below, which needs its service registered.
    registerBrandingServices();
    service<ServiceDisplayScale>().init(QSizeF(1366, 768), 1.0);
    // The design is spliced in as raw text, so it must be a complete JSON object: the plain one
    // gives {"general_config":{"config":{"preset":"classic"}}}, the last two braces closing the
    // wrappers.
    const QByteArray document = QByteArray(R"({"general_config":{"config":)") + design + "}}";
    service<ServiceOrvaneBuildConfig>().setBuildConfig(BuildConfig::fromJson(json::parse(document)));
}

void colourLookup(benchmark::State& state, const char* design)
{
    setUp(design);
    for (auto _ : state) {
        // One accessor per preset type, all returning QColor, so the result has one type whichever
        // preset is active.
        QColor color = configSwitch([](const DesignConfigBasic& b) { return b.colorGeneralFF1E1E(); },
            [](const DesignConfigClassic& c) { return c.colorGeneralD1B155(); },
            [](const DesignConfigModern& m) { return m.colorSecondaryFFDC60(); });
        // Keeps the compiler from dropping a lookup whose result nothing else reads.
        benchmark::DoNotOptimize(color);
    }
}

void textStyleLookup(benchmark::State& state, const char* design)
{
    setUp(design);
    for (auto _ : state) {
        TextStyle style = textSwitch([](const DesignConfigBasic& b) { return b.styleMedium20(); },
            [](const DesignConfigClassic& c) { return c.styleSmall14(); },
            [](const DesignConfigModern& m) { return m.styleMedium20(); });
        benchmark::DoNotOptimize(style);
    }
}

// The same colour from a service reference held by the caller (the QML facade does this).
void colourLookupHeldService(benchmark::State& state, const char* design)
{
    setUp(design);
    // Taken after setUp, which resets the registry and would leave an earlier reference without a
    // guaranteed owner. Taken outside the loop, so finding the service is not part of the timed
    // work.
    const ServiceOrvaneDesign& held = service<ServiceOrvaneDesign>();
    for (auto _ : state) {
        QColor color = held.configSwitch([](const DesignConfigBasic& b) { return b.colorGeneralFF1E1E(); },
            [](const DesignConfigClassic& c) { return c.colorGeneralD1B155(); },
            [](const DesignConfigModern& m) { return m.colorSecondaryFFDC60(); });
        benchmark::DoNotOptimize(color);
    }
}
} // namespace

// The second argument only names the case, as in colourLookup/plain; the third is passed on as the
// design.
BENCHMARK_CAPTURE(colourLookup, plain, plainDesign);
BENCHMARK_CAPTURE(colourLookup, overrides, overriddenDesign);
BENCHMARK_CAPTURE(textStyleLookup, plain, plainDesign);
BENCHMARK_CAPTURE(textStyleLookup, overrides, overriddenDesign);
BENCHMARK_CAPTURE(colourLookupHeldService, plain, plainDesign);
BENCHMARK_CAPTURE(colourLookupHeldService, overrides, overriddenDesign);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LoggerRegistry::registerLogger(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the registered services while the application object still exists, since app is
    // destroyed only when main returns.
    ServiceRegistry::instance().reset();
    return 0;
}
