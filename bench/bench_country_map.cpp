// Loading the country map (metadata and the 8192 × 4096 id raster), and the
// point query that every mouse movement over the globe makes.
#include "CountryMap.h"

#include <benchmark/benchmark.h>
#include <vector>

static const QString META_FILE = QStringLiteral(VELTRION_SOURCE_DIR "/client/data/geo/countries.json");

// Loads on the first call and keeps the map until the program ends. A failed load is kept as well
// and not tried again, so callers have to test for null.
static const CountryMap* shared_map()
{
    static const std::unique_ptr<CountryMap> map = CountryMap::load_from(META_FILE);
    return map.get();
}

static void BM_LoadCountryMap(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh map for each pass; it is also destroyed at the end of the pass, so the time
        // includes freeing it.
        auto map = CountryMap::load_from(META_FILE);
        if (!map) {
            state.SkipWithError("countries.json did not load");
            break;
        }
        benchmark::DoNotOptimize(map.get());
    }
}
BENCHMARK(BM_LoadCountryMap)->Unit(benchmark::kMillisecond);

// Points on a spiral over the whole globe, so the reads hit scattered cache lines.
static std::vector<std::pair<double, double>> probe_points()
{
    std::vector<std::pair<double, double>> pts;
    // Both factors are odd and so share no divisor with 4096: each latitude and longitude step
    // occurs exactly once. Neighbouring points lie about 1.6° of latitude and 135.6° of longitude
    // apart; i = 1 gives -87.4°, -44.4°.
    for (int i = 0; i < 4096; ++i)
        pts.emplace_back(-89.0 + 178.0 * ((i * 37) % 4096) / 4096.0, -180.0 + 360.0 * ((i * 1543) % 4096) / 4096.0);
    return pts;
}

static void BM_IndexAt(benchmark::State& state)
{
    const CountryMap* map = shared_map();
    if (!map) {
        state.SkipWithError("countries.json did not load");
        return;
    }
    const auto pts = probe_points();
    size_t i = 0;
    long long sum = 0;
    for (auto _ : state) {
        // The mask wraps the index like % 4096. It works only because the number of points is a
        // power of two, and must change together with it.
        const auto& p = pts[i++ & 4095];
        sum += map->index_at(p.first, p.second);
    }
    // Using the sum keeps the compiler from dropping the lookups.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexAt);

static void BM_DisplayNameAtPoint(benchmark::State& state)
{
    const CountryMap* map = shared_map();
    if (!map) {
        state.SkipWithError("countries.json did not load");
        return;
    }
    const auto pts = probe_points();
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = pts[i++ & 4095];
        // Covers the point query and the name together; the difference to BM_IndexAt is roughly
        // the name's share.
        benchmark::DoNotOptimize(map->display_name(map->index_at(p.first, p.second)));
    }
}
BENCHMARK(BM_DisplayNameAtPoint);

static void BM_DownsampledTexture(benchmark::State& state)
{
    const CountryMap* map = shared_map();
    if (!map) {
        state.SkipWithError("countries.json did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(map->make_downsampled_id_texture(1024, 512));
}
BENCHMARK(BM_DownsampledTexture)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
