// The game server's costs: game days simulated per second with the whole
// world and its units marching, building and sending a snapshot, and frames
// per second delivered to 100 WebSocket clients on loopback.
#include "Envelope.h"
#include "GameClock.h"
#include "Json.h"
#include "Sensors.h"
#include "StaticWorld.h"
#include "UnitView.h"
#include "UnitTypes.h"
#include "WarRules.h"
#include "World.h"
#include "WorldMessages.h"
#include "WsTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const StaticWorld& geo()
{
    static std::unique_ptr<StaticWorld> g = [] {
        QString error;
        auto w = StaticWorld::load(QStringLiteral(VELTRION_SOURCE_DIR "/client/data/world/world_2026.json"), error);
        if (!w) {
            std::fprintf(stderr, "bench_server: %s\n", qPrintable(error));
            std::exit(1);
        }
        return w;
    }();
    return *g;
}

// The start world with its 1 000 units; every land unit marches `steps`
// provinces through its own country (routing stays out of the measure).
std::unique_ptr<World> busy_world(int steps = 200)
{
    auto w = std::make_unique<World>(geo());
    w->init_start();
    for (auto& [id, u] : w->units()) {
        const QVector<int>& own = geo().provinces_of(u.country);
        if (own.size() < 2 || UnitTypes::find(u.type)->domain != Domain::Land)
            continue;
        // A long walk: back and forth along the country's own provinces.
        for (int k = 0; k < steps; ++k)
            for (int n : geo().nodes[u.path.isEmpty() ? u.node : u.path.back()].neighbors)
                if (!geo().nodes[n].sea && geo().nodes[n].country == u.country) {
                    u.path.push_back(n);
                    break;
                }
    }
    return w;
}

void BM_SimulateDay(benchmark::State& state)
{
    auto w = busy_world();
    int moving = 0;
    for (const auto& [id, u] : w->units())
        moving += u.path.isEmpty() ? 0 : 1;
    for (auto _ : state) {
        DayResult r = w->step_day();
        benchmark::DoNotOptimize(r);
    }
    state.counters["countries"] = w->countries().size();
    state.counters["units"] = static_cast<double>(w->units().size());
    state.counters["marching"] = moving;
    state.counters["game_days_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// 500 days: every marching unit is still on its way at the end.
BENCHMARK(BM_SimulateDay)->Unit(benchmark::kMillisecond)->Iterations(500);

// The world at its busiest: the start units copied until there are 5 000, and
// nine more wars beside the one in Ukraine, each with its armies at the
// front; diplomacy, the market and the foreign policy of every ungoverned
// country run as in any game.
std::unique_ptr<World> world_at_war()
{
    auto w = busy_world(20);
    QVector<Unit> copies;
    qint64 next = 0;
    for (const auto& [id, u] : w->units())
        next = std::max(next, id);
    const int start_units = static_cast<int>(w->units().size());
    for (int k = 0; start_units > 0 && start_units + copies.size() < 5000; ++k)
        for (const auto& [id, u] : w->units()) {
            if (start_units + copies.size() >= 5000)
                break;
            Unit c = u;
            c.id = ++next;
            copies.push_back(c);
        }
    for (const Unit& c : copies)
        w->units().emplace(c.id, c);
    const char* const pairs[][2] = {{"IND", "PAK"}, {"ISR", "IRN"}, {"ARM", "AZE"}, {"ETH", "ERI"}, {"SRB", "KOS"},
                                    {"VEN", "GUY"}, {"MAR", "DZA"}, {"SAU", "YEM"}, {"CHN", "TWN"}};
    for (const auto& p : pairs)
        w->wars().declare(QStringLiteral("Krieg"), {QLatin1String(p[0])}, {QLatin1String(p[1])}, 0);
    WarRules::deploy_fronts(*w);
    return w;
}

double ms_per_day(World& w, int days)
{
    QElapsedTimer t;
    t.start();
    for (int d = 0; d < days; ++d) {
        DayResult r = w.step_day();
        benchmark::DoNotOptimize(r);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6 / days;
}

void BM_SimulateDayAtWar(benchmark::State& state)
{
    auto w = world_at_war();
    const int wars = w->wars().wars().size();
    const double units_at_start = static_cast<double>(w->units().size());
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        DayResult r = w->step_day();
        benchmark::DoNotOptimize(r);
    }
    const double at_war = static_cast<double>(t.nsecsElapsed()) / 1e6 / std::max<qint64>(1, state.iterations());
    // The same run measures the plain start world for comparison.
    auto peace = busy_world();
    const double plain = ms_per_day(*peace, 100);
    state.counters["units_at_start"] = units_at_start;
    state.counters["units_at_end"] = static_cast<double>(w->units().size());
    state.counters["wars"] = wars;
    state.counters["battles"] = w->wars().battles().size();
    state.counters["ms_per_day"] = at_war;
    state.counters["ratio_to_5ms_aim"] = at_war / 5.0;
    state.counters["ratio_to_plain_world"] = plain > 0 ? at_war / plain : 0.0;
}
BENCHMARK(BM_SimulateDayAtWar)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SnapshotAtWar(benchmark::State& state)
{
    auto w = world_at_war();
    for (int d = 0; d < 30; ++d)
        w->step_day();
    GameClock clock;
    clock.start_at(QDate(2026, 1, 1));
    qsizetype bytes = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const QByteArray frame = Envelope{QStringLiteral("snapshot"), 0, WorldMessages::snapshot(*w, clock, true)}.encode();
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.data());
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6 / std::max<qint64>(1, state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["ratio_to_4MiB"] = static_cast<double>(bytes) / protocol::MAX_FRAME_BYTES;
    state.counters["ratio_to_50ms_aim"] = ms / 50.0;
}
BENCHMARK(BM_SnapshotAtWar)->Unit(benchmark::kMillisecond);

// The detail of one country (relations with every other, trade partners),
// built once a second for each country a client follows.
void BM_CountryDetailAtWar(benchmark::State& state)
{
    auto w = world_at_war();
    for (int d = 0; d < 5; ++d)
        w->step_day();
    const CountryState& c = *w->country(QStringLiteral("DEU"));
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const QByteArray frame = Envelope{QStringLiteral("country_economy"), 0, WorldMessages::country_economy(*w, c)}.encode();
        benchmark::DoNotOptimize(frame.data());
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6 / std::max<qint64>(1, state.iterations());
    // 200 clients that follow 200 different countries, once a second.
    state.counters["ms_for_200_countries"] = 200 * ms;
}
BENCHMARK(BM_CountryDetailAtWar)->Unit(benchmark::kMillisecond);

// Argument: provinces still ahead of each marching unit (20 is a long march,
// 200 the worst case).
void BM_Snapshot(benchmark::State& state)
{
    auto w = busy_world(static_cast<int>(state.range(0)));
    GameClock clock;
    clock.start_at(QDate(2026, 1, 1));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray frame = Envelope{QStringLiteral("snapshot"), 0, WorldMessages::snapshot(*w, clock, true)}.encode();
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["under_4MiB"] = bytes < protocol::MAX_FRAME_BYTES ? 1 : 0;
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->Arg(20)->Arg(200);

// Build, encode, send and receive a snapshot over a loopback WebSocket.
void BM_SnapshotToClient(benchmark::State& state)
{
    auto w = busy_world(20);
    GameClock clock;
    clock.start_at(QDate(2026, 1, 1));
    WsTransport transport;
    QString error;
    if (!transport.listen(QHostAddress::LocalHost, 0, error)) {
        state.SkipWithError("cannot listen");
        return;
    }
    quint64 conn = 0;
    QObject::connect(&transport, &WsTransport::connected, [&](quint64 c) { conn = c; });
    QWebSocket client;
    client.setMaxAllowedIncomingMessageSize(protocol::MAX_FRAME_BYTES);
    qint64 received = 0;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString&) { ++received; });
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(transport.port())));
    QElapsedTimer t;
    t.start();
    while (conn == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (conn == 0) {
        state.SkipWithError("client did not connect");
        return;
    }
    for (auto _ : state) {
        const qint64 target = received + 1;
        transport.send(conn, Envelope{QStringLiteral("snapshot"), 0, WorldMessages::snapshot(*w, clock, true)}.encode());
        while (received < target)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
BENCHMARK(BM_SnapshotToClient)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start world grown to 5 000 units (copies of the real forces on their
// countries' provinces), about a fifth of them marching.
std::unique_ptr<World> crowded_world()
{
    auto w = busy_world(20);
    QVector<Unit> start;
    for (const auto& [id, u] : w->units())
        start.push_back(u);
    for (int k = 0; w->units().size() < 5000; ++k) {
        Unit u = start[k % start.size()];
        const QVector<int>& own = geo().provinces_of(u.country);
        if (UnitTypes::find(u.type)->domain == Domain::Land && !own.isEmpty())
            u.node = own[k % own.size()];
        if (k % 5 != 0)
            u.path.clear();
        w->add_unit(u);
    }
    return w;
}

// One "units" push of a marching day to 200 governments, each filtered by its
// own sensors: sights, the per-client diff and the records; the figure to
// compare is ms per push (aim 20 ms for 200 clients and 5 000 units), the
// encoded messages included.
void BM_UnitVisibility200Clients(benchmark::State& state)
{
    auto w = crowded_world();
    QVector<QString> codes;
    for (const CountryState& c : w->countries())
        if (c.simulated && codes.size() < 200)
            codes.push_back(c.code);
    std::vector<UnitView> views(codes.size());
    QSet<qint64> changed;
    for (const auto& [id, u] : w->units())
        if (!u.path.isEmpty())
            changed.insert(id);
    {
        const UnitFrame frame(*w);
        QHash<qint64, QByteArray> records;
        for (int i = 0; i < codes.size(); ++i)
            views[i].to_sight(*w, frame, Sensors::sight(*w, codes[i], frame), {}, {}, true, records);
    }
    const bool new_day = state.range(0) != 0;
    qsizetype sent = 0;
    for (auto _ : state) {
        if (new_day)
            w->programmes().forget_allies();
        const UnitFrame frame(*w);
        const std::vector<qint64> moved = UnitView::sorted(changed);
        QHash<qint64, QByteArray> records;
        for (int i = 0; i < codes.size(); ++i) {
            const auto payload = views[i].to_sight(*w, frame, Sensors::sight(*w, codes[i], frame), moved, {}, false, records);
            if (payload)
                sent += payload->size();
        }
    }
    state.counters["clients"] = codes.size();
    state.counters["units"] = static_cast<double>(w->units().size());
    state.counters["changed"] = changed.size();
    state.counters["bytes_per_push"] = static_cast<double>(sent) / std::max<qint64>(1, state.iterations());
}
// Argument 0: a push after a command (who is allied with whom known from
// the same day); 1: the first push of a day, which works that out again.
BENCHMARK(BM_UnitVisibility200Clients)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// One game day with 5 000 units (aim 5 ms).
void BM_SimulateDay5000Units(benchmark::State& state)
{
    auto w = crowded_world();
    for (auto _ : state) {
        DayResult r = w->step_day();
        benchmark::DoNotOptimize(r);
    }
    state.counters["units"] = static_cast<double>(w->units().size());
}
BENCHMARK(BM_SimulateDay5000Units)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_EconomyTables(benchmark::State& state)
{
    auto w = busy_world();
    for (auto _ : state) {
        const QByteArray e = Envelope{QStringLiteral("economy"), 0, WorldMessages::economy(*w)}.encode();
        const QByteArray p = Envelope{QStringLiteral("politics"), 0, WorldMessages::politics(*w)}.encode();
        benchmark::DoNotOptimize(e.data());
        benchmark::DoNotOptimize(p.data());
    }
}
BENCHMARK(BM_EconomyTables)->Unit(benchmark::kMillisecond);

// Frames of the size of a marching-units update to 100 clients: the server
// side and the clients share this process and its event loop, so the figure
// is a lower bound of what a server alone delivers.
void BM_Broadcast100Clients(benchmark::State& state)
{
    WsTransport transport;
    QString error;
    if (!transport.listen(QHostAddress::LocalHost, 0, error)) {
        state.SkipWithError("cannot listen");
        return;
    }
    QVector<quint64> conns;
    QObject::connect(&transport, &WsTransport::connected, [&](quint64 c) { conns.push_back(c); });
    std::vector<std::unique_ptr<QWebSocket>> clients;
    qint64 received = 0;
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(transport.port()));
    for (int i = 0; i < 100; ++i) {
        auto s = std::make_unique<QWebSocket>();
        QObject::connect(s.get(), &QWebSocket::textMessageReceived, [&](const QString&) { ++received; });
        s->open(url);
        clients.push_back(std::move(s));
    }
    QElapsedTimer t;
    t.start();
    while (conns.size() < 100 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (conns.size() < 100) {
        state.SkipWithError("clients did not connect");
        return;
    }
    QByteArray frame(2000, 'x');
    frame = "{\"t\":\"units\",\"p\":{\"pad\":\"" + frame + "\"}}";
    const int per_round = 10;
    for (auto _ : state) {
        const qint64 target = received + per_round * 100;
        for (int k = 0; k < per_round; ++k)
            for (quint64 c : conns)
                transport.send(c, frame);
        while (received < target)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * per_round * 100,
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Broadcast100Clients)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
