// Loading the world start data file, and the lookups the country card makes.
#include "WorldData.h"

#include <benchmark/benchmark.h>

static const QString WORLD_FILE = QStringLiteral(VELTRION_SOURCE_DIR "/client/data/world/world_2026.json");

static void BM_LoadWorldData(benchmark::State& state)
{
    // The world is local to the loop body, so releasing it falls inside the measured time as well.
    for (auto _ : state) {
        auto world = WorldData::load_from(WORLD_FILE);
        if (!world) {
            state.SkipWithError("world_2026.json did not load");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_LoadWorldData)->Unit(benchmark::kMillisecond);

static void BM_CountryCardLookups(benchmark::State& state)
{
    // Loaded ahead of the timed loop, so reading the file does not count towards the lookups.
    const auto world = WorldData::load_from(WORLD_FILE);
    if (!world) {
        state.SkipWithError("world_2026.json did not load");
        return;
    }
    const QString paths[] = {"general.population", "economy.gdp_usd", "economy.gov_debt_pct_gdp",
                             "government.head_of_state", "military.personnel"};
    for (auto _ : state) {
        // One iteration is one country fetch plus five lookups, so the reported time is for all of
        // them together.
        const QJsonObject country = world->get_country(QStringLiteral("DEU"));
        for (const QString& path : paths)
            benchmark::DoNotOptimize(world->describe_source(WorldData::lookup(country, path)));
    }
}
BENCHMARK(BM_CountryCardLookups)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
