// Loading the province graph, and the nearest-node queries that clicks and
// building placement make (the latter on every hover movement).
#include "GeoMath.h"
#include "ProvinceData.h"

#include <benchmark/benchmark.h>

static const QString PROVINCE_FILE = QStringLiteral(VELTRION_SOURCE_DIR "/client/data/geo/provinces.json");

static const ProvinceData* shared_data()
{
    static const std::unique_ptr<ProvinceData> data = ProvinceData::load_from(PROVINCE_FILE);
    return data.get();
}

static void BM_LoadProvinceData(benchmark::State& state)
{
    for (auto _ : state) {
        auto data = ProvinceData::load_from(PROVINCE_FILE);
        if (!data) {
            state.SkipWithError("provinces.json did not load");
            break;
        }
        benchmark::DoNotOptimize(data.get());
    }
}
BENCHMARK(BM_LoadProvinceData)->Unit(benchmark::kMillisecond);

// Points spread over the globe, so that each query scans a different country.
static std::vector<QVector3D> probe_points()
{
    std::vector<QVector3D> points;
    for (int i = 0; i < 64; ++i)
        points.push_back(GeoMath::lat_lon_to_vector(-60.0 + (i * 37) % 130, -180.0 + (i * 97) % 360));
    return points;
}

static void BM_NearestProvince(benchmark::State& state)
{
    const ProvinceData* data = shared_data();
    if (!data) {
        state.SkipWithError("provinces.json did not load");
        return;
    }
    // FRA has the most provinces (101), so this is the slowest country.
    const QString code = state.range(0) == 0 ? QStringLiteral("DEU") : QStringLiteral("FRA");
    const std::vector<QVector3D> points = probe_points();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->nearest_province(code, points[i % points.size()], state.range(1) != 0));
        ++i;
    }
    state.SetLabel(code.toStdString() + (state.range(1) != 0 ? " coastal" : ""));
}
BENCHMARK(BM_NearestProvince)->Args({0, 0})->Args({1, 0})->Args({1, 1});

static void BM_NearestSea(benchmark::State& state)
{
    const ProvinceData* data = shared_data();
    if (!data) {
        state.SkipWithError("provinces.json did not load");
        return;
    }
    const std::vector<QVector3D> points = probe_points();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->nearest_sea(points[i % points.size()]));
        ++i;
    }
    state.counters["sea_nodes"] = data->size() - data->province_count();
}
BENCHMARK(BM_NearestSea);

BENCHMARK_MAIN();
