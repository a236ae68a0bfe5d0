// The country card's refresh: filling it for Germany with the largest
// detail record the server sends (every key of the detail, the diplomacy
// summary and a century of monthly history) and filling it again on a new
// detail, clear and refill, against one frame at 60 Hz (aim: below a tenth).
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_country_card
#include "AppPaths.h"
#include "CountryMap.h"
#include "CountryPanel.h"
#include "UiTheme.h"
#include "WorldData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

// About 16667 µs, so the aim of a tenth of a frame leaves roughly 1667 µs for one refresh.
constexpr double FRAME_60HZ_US = 1e6 / 60.0;
constexpr int HISTORY_MONTHS = 1200;

// The detail as the server composes it, every number slightly moved by `step`.
QJsonObject largest_detail(int step)
{
    // Step 1 gives s = 1.0001, so a population of 83,200,000 becomes 83,208,320. The two details
    // thus keep the same keys and list lengths and differ only in some of their values; fields
    // written without `s` or `step` stay equal.
    const double s = 1.0 + step * 1e-4;
    QJsonObject d{{"code", "DEU"},
                  {"day", 36500 + step},
                  {"population", 83.2e6 * s},
                  {"gdp_usd", 5.05e12 * s},
                  {"gdp_per_capita_usd", 60700.0 * s},
                  {"growth_pct", 0.8 * s},
                  {"inflation_pct", 2.2 * s},
                  {"unemployment_pct", 3.7 * s},
                  {"debt_pct_gdp", 63.9 * s},
                  {"defense_usd", 120e9 * s}};
    // These twelve keys share one filler value, since only their presence matters for the size of
    // the record; 1.5 is no realistic figure for several of them.
    for (const char* k : {"revenue_pct_gdp", "primary_pct_gdp", "interest_pct_gdp", "deficit_pct_gdp",
                          "interest_rate_pct", "market_rate_pct", "output_gap_pct", "infrastructure_index",
                          "human_capital_index", "resource_balance_pct_gdp", "resource_income_pct_gdp",
                          "import_cost_pct_gdp"})
        d.insert(k, 1.5 * s);
    d.insert("taxes", QJsonObject{{"income", 0.42}, {"corporate", 0.3}, {"vat", 0.19}});
    d.insert("budget", QJsonObject{{"shares", QJsonObject{{"social", 0.35}, {"education", 0.12},
                                                          {"defense", 0.05}, {"infrastructure", 0.1}}}});
    QJsonObject resources;
    for (const char* g : {"oil", "gas", "coal", "metals", "food", "timber"})
        resources.insert(g, QJsonObject{{"production", 100 * s}, {"demand", 150.0}, {"exports", 3.0},
                                        {"imports", 50.0}, {"blocked_pct", 12.0}});
    d.insert("resources", resources);
    QJsonArray codes;
    for (const char* c : {"RUS", "IRN", "PRK", "SYR", "BLR", "VEN", "CUB", "MMR"})
        codes.push_back(c);
    d.insert("sanctions", QJsonObject{{"imposed", codes}, {"received", codes}});
    QJsonArray groups;
    // Five equal shares of 20 add up to 100; the power column adds up to 100 at step 0 and to
    // 100.01 at step 1.
    for (int i = 0; i < 5; ++i)
        groups.push_back(QJsonObject{{"share_pct", 20.0}, {"power_pct", 20.0 * s}, {"satisfaction_pct", 55.0}});
    d.insert("politics", QJsonObject{{"regime_type", "Vollständige Demokratie"}, {"democracy_pct", 88.0},
                                     {"stability", 65.6 * s}, {"legitimacy_pct", 70.0}, {"approval_pct", 48.5},
                                     {"repression_pct", 5.0}, {"unrest_pct", 8.0}, {"next_election_day", 600},
                                     {"protest_rate_per_year", 0.4}, {"coup_rate_per_year", 0.01},
                                     {"revolution_rate_per_year", 0.001}, {"groups", groups}});
    d.insert("strategic", QJsonObject{{"research_usd", 45e9 * s}});
    QJsonObject view;
    for (const char* k : {"player", "wars", "orgs", "unsc", "treaties", "friends", "rivals", "sanctions"})
        view.insert(k, QStringLiteral("Frankreich +62, Polen +48, Niederlande +45, Österreich +44, Italien +41"));
    d.insert("diplomacy_view", view);
    QJsonObject history;
    QJsonArray days;
    // A month counts as 30 days, so the last entry is day 1199 * 30 = 35970 at step 0, still
    // before the detail's own day of 36500.
    for (int m = 0; m < HISTORY_MONTHS; ++m)
        days.push_back(m * 30 + step);
    history.insert("day", days);
    for (const char* k : {"gdp_usd", "growth_pct", "inflation_pct", "unemployment_pct", "debt_pct_gdp",
                          "approval_pct", "stability", "population"}) {
        QJsonArray values;
        // A rising line with as many points as `days` has: at step 0 it runs from 1000 to 2199.
        // The first point is 1000 at either step, the later ones move with `s`.
        for (int m = 0; m < HISTORY_MONTHS; ++m)
            values.push_back(1000.0 + m * s);
        history.insert(k, values);
    }
    d.insert("history", history);
    return d;
}

// Holds what the refreshes share. Members are initialised in the order they are declared, so
// `layer` has to stay above `panel`, which takes its address. The QWidget needs a QApplication, so
// a Fixture may only be made after it.
struct Fixture {
    std::unique_ptr<CountryMap> map =
        CountryMap::load_from(AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH)));
    std::unique_ptr<WorldData> world = WorldData::load_from(AppPaths::asset(QString::fromLatin1(WorldData::DEFAULT_PATH)));
    QWidget layer;
    CountryPanel* panel = new CountryPanel(QStringLiteral("CountryPanel"), &layer);
    // Both records are composed once here, which keeps the cost of building the JSON out of the
    // timed refreshes.
    QJsonObject details[2] = {largest_detail(0), largest_detail(1)};
    Fixture()
    {
        layer.resize(1600, 900);
        layer.show();
    }
    // Even and odd `i` alternate between the two details, so successive calls within a run bring
    // changed numbers, while the day passed to the panel goes on rising by one. The lookups of the
    // country in `map` and `world` are part of the measured time. A missing map or world is
    // replaced by an empty object.
    void refresh(int i)
    {
        const QJsonObject geo = map ? map->get_country(map->index_of(QStringLiteral("DEU"))) : QJsonObject();
        panel->show_country(geo, QStringLiteral("Deutschland"), world ? world->get_country(QStringLiteral("DEU")) : QJsonObject(),
                            world.get(), details[i % 2], 36500 + i, true);
        panel->set_actions(false, false, true);
    }
};

// Benchmark functions receive nothing but their state, so main hands over its fixture through this
// pointer, which must be set before the benchmarks run.
Fixture* g_fixture = nullptr;
// The library may call a benchmark several times with different iteration counts; each call
// overwrites these two figures, and main prints those of the last one. They stay 0 if a filter
// leaves the benchmark out.
double g_refresh_us = 0;
double g_refresh_cpu_us = 0;

// Processor time of the whole process, all threads added up, so it can exceed the wall clock. 2 s
// and 500,000 ns give 2,000,500 µs.
double cpu_us()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void BM_RefreshCardWithLargestDetail(benchmark::State& state)
{
    int i = 0;
    QElapsedTimer timer;
    qint64 ns = 0;
    // This span covers the whole loop with its timer calls, whereas `ns` adds up the refreshes
    // alone.
    const double cpu_start = cpu_us();
    for (auto _ : state) {
        timer.start();
        g_fixture->refresh(i++);
        ns += timer.nsecsElapsed();
    }
    // `i` now equals the number of refreshes made; the lower bound of 1 avoids a division by zero
    // if the loop never ran.
    g_refresh_us = double(ns) / 1000.0 / std::max(1, i);
    g_refresh_cpu_us = (cpu_us() - cpu_start) / std::max(1, i);
    state.counters["us_per_refresh"] = g_refresh_us;
    state.counters["share_of_60hz_frame"] = g_refresh_us / FRAME_60HZ_US;
}
BENCHMARK(BM_RefreshCardWithLargestDetail)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppPaths::set_client_dir(QStringLiteral(VELTRION_SOURCE_DIR "/client"));
    UiTheme::install();
    // Comes after the application, the asset folder and the theme, because its members load assets
    // and create widgets at once. As a later local it is also destroyed before `app`.
    Fixture fixture;
    if (!fixture.map || !fixture.world)
        std::fprintf(stderr, "bench_country_card: country map or start data missing; the card is filled without them\n");
    g_fixture = &fixture;
    QElapsedTimer first;
    first.start();
    // Timed by hand outside the benchmark, since the panel is filled for the first time only once.
    // The benchmark counts from 0 again, so its first pass shows the same detail as this call.
    fixture.refresh(0);
    const double first_us = double(first.nsecsElapsed()) / 1000.0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("first fill: %.0f us (%.3f of a 60 Hz frame)\n", first_us, first_us / FRAME_60HZ_US);
    std::printf("refresh (clear and refill) with the largest detail: %.0f us per refresh = %.3f of a 60 Hz frame "
                "(aim: below 0.100); processor time %.0f us = %.3f of a frame\n",
                g_refresh_us, g_refresh_us / FRAME_60HZ_US, g_refresh_cpu_us, g_refresh_cpu_us / FRAME_60HZ_US);
    return 0;
}
