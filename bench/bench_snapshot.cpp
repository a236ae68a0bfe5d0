// Applying a full world snapshot: Net's frame handling plus GameState's
// storing (tables unpacked, units by id, everything else kept as sent),
// against QJsonDocument parsing the same bytes alone. The ratio of the two is
// the figure: what storing costs on top of parsing.
//
// The snapshot is captured from a real veltriond (built beside this
// executable) started on the real start data; without one, a snapshot of the
// same shape is built from the start data's country list.
#include "AppPaths.h"
#include "CommandLine.h"
#include "Envelope.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

namespace {

// Obtains one snapshot frame and times two ways of consuming it: parsing alone, and handing it to
// a Net with a GameState attached. The frame is created on the first call of snapshot() and shared
// by both registered benchmarks and by the hand-timed rounds in main, so the figures refer to the
// same bytes. main has to create the application object before that first call, because the
// capture runs the event loop and looks for the server in the application's directory. An empty
// frame ends the run with exit code 1 before anything is timed.
const QString WORLD_FILE = QStringLiteral(VELTRION_SOURCE_DIR "/client/data/world/world_2026.json");

// An empty frame means that no snapshot could be obtained; origin is only printed, so that a
// reader knows which kind of data the figures belong to.
struct Snapshot {
    QByteArray frame;
    QString origin;
};

// Listening on port 0 lets the system choose an unused port. The probe closes when it goes out of
// scope, which frees the port for the server; 0 is returned if listening failed.
quint16 free_port()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Socket signals are delivered on this thread, so the wait has to process events itself. The short
// sleep keeps the loop from spinning when nothing is pending, and the last done() still counts a
// condition that became true right at the deadline.
bool wait_for(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

// An empty result tells snapshot() to fall back to the built frame: the executable is absent, it
// did not start, or no snapshot arrived in time.
QByteArray capture_from_server()
{
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/veltriond");
    if (!QFile::exists(exe))
        return {};
    const quint16 port = free_port();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(exe, {"-data", WORLD_FILE, "-addr", QStringLiteral("127.0.0.1:%1").arg(port), "-quiet"});
    if (!server.waitForStarted(10000))
        return {};
    QByteArray snapshot;
    QWebSocket socket;
    // The limit is Net's own constant; a message above the socket's limit would be refused and the
    // capture would stay empty.
    socket.setMaxAllowedIncomingMessageSize(Net::INBOUND_BUFFER_BYTES);
    // Runs inside wait_for() while events are processed. Messages of other types are passed over,
    // and the text is kept as UTF-8 bytes because that is the form the benchmarks replay.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        if (const auto e = Envelope::decode(bytes); e && e->type == QLatin1String("snapshot"))
            snapshot = bytes;
    });
    // Connected once, outside the retry loop, so the greeting goes out on whichever attempt
    // succeeds.
    QObject::connect(&socket, &QWebSocket::connected, [&] {
        socket.sendTextMessage(QString::fromUtf8(
            Envelope{QStringLiteral("hello"), 0,
                     QJsonObject{{"protocol", Net::PROTOCOL_VERSION}, {"client", QString::fromLatin1(Net::CLIENT_NAME)}}}
                .encode()));
    });
    // The server needs a moment to listen.
    QDeadlineTimer deadline(20000);
    // A refused connection returns the socket to the unconnected state, which ends the wait early;
    // after 100 ms the next attempt follows. The deadline is checked only between attempts, so one
    // begun at 19.9 s may still run for its full 5 s.
    while (snapshot.isEmpty() && !deadline.hasExpired()) {
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        wait_for([&] { return !snapshot.isEmpty() || socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
        if (snapshot.isEmpty())
            QThread::msleep(100);
    }
    socket.close();
    server.terminate();
    server.waitForFinished(10000);
    return snapshot;
}

// A snapshot of the shape the server sends, for every country of the start data.
QByteArray build_from_start_data()
{
    QFile file(WORLD_FILE);
    QJsonObject world;
    if (!file.open(QIODevice::ReadOnly) || !json::parse_object(file.readAll(), world))
        return {};
    const QJsonObject start = json::obj(world, QLatin1StringView("countries"));
    // Values are positional: entry i of a country's array belongs to name i here, and the same
    // list is sent as "fields". Both loops must keep this order.
    const QStringList econ_fields{"gdp_usd", "gdp_per_capita_usd", "growth_pct", "debt_pct_gdp", "deficit_pct_gdp",
                                  "inflation_pct", "unemployment_pct", "population", "resource_balance_pct_gdp"};
    QJsonArray countries, units;
    QJsonObject econ_values, pol_values;
    qint64 unit_id = 1;
    int n = 0;
    for (auto it = start.begin(); it != start.end(); ++it, ++n) {
        countries.append(QJsonObject{{"code", it.key()}, {"name", it.key()}});
        QJsonArray e;
        // The country with n = 1 gets 1.0e9 * 2 / 4 = 5.0e8 for the field with i = 3.
        for (int i = 0; i < econ_fields.size(); ++i)
            e.append(1.0e9 * (n + 1) / (i + 1));
        econ_values.insert(it.key(), e);
        pol_values.insert(it.key(), QJsonArray{50.0 + n % 40, 40.0, 60.0});
        // Ids run on across countries, so country n owns 12n + 1 to 12n + 12. They must stay
        // unique, since the store keeps units by id and duplicates would lower the count.
        for (int u = 0; u < 12; ++u)
            units.append(QJsonObject{{"id", static_cast<double>(unit_id++)}, {"country", it.key()}, {"type", "infantry"},
                                     {"name", QStringLiteral("%1. Division").arg(u + 1)}, {"node", n * 10 + u},
                                     {"status", "idle"}, {"path", QJsonArray()}, {"progress", 0.0},
                                     {"speed_km_day", 30.0}, {"strength", 1.0}, {"readiness", 0.8},
                                     {"training_days_left", 0}});
    }
    QJsonArray fields;
    for (const QString& f : econ_fields)
        fields.append(f);
    const QJsonObject p{
        {"countries", countries},
        {"clock", QJsonObject{{"tick", 0}, {"game_time_ms", 1767225600000.0}, {"time_scale", 600}, {"paused", false}}},
        {"economy", QJsonObject{{"fields", fields}, {"values", econ_values}, {"day", 0}, {"market", QJsonArray()}}},
        {"politics", QJsonObject{{"fields", QJsonArray{"stability", "approval_pct", "democracy_pct"}},
                                 {"values", pol_values}, {"day", 0}}},
        {"diplomacy", QJsonObject{{"orgs", QJsonArray()}, {"treaties", QJsonArray()}}},
        {"owners", QJsonObject()},
        {"strategic", QJsonObject{{"techs", QJsonArray()}, {"building_types", QJsonArray()}}},
        {"war", QJsonObject{{"wars", QJsonArray()}}},
        {"military", QJsonObject{{"types", QJsonArray{QJsonObject{{"key", "infantry"}, {"domain", "land"}}}},
                                 {"units", units}}},
        {"events", QJsonArray()},
    };
    return Envelope{QStringLiteral("snapshot"), 0, p}.encode();
}

const Snapshot& snapshot()
{
    // The static is initialised once, so the server is started at most once per run, and an empty
    // result is remembered as well.
    static const Snapshot s = [] {
        Snapshot out;
        out.frame = capture_from_server();
        out.origin = QStringLiteral("captured from veltriond");
        if (out.frame.isEmpty()) {
            out.frame = build_from_start_data();
            out.origin = QStringLiteral("built from the start data's country list");
        }
        return out;
    }();
    return s;
}

void BM_ParseOnly(benchmark::State& state)
{
    const QByteArray& bytes = snapshot().frame;
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // Keeps the compiler from dropping a parse whose result is otherwise unused.
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_ApplySnapshot(benchmark::State& state)
{
    const QByteArray& bytes = snapshot().frame;
    Net net(nullptr);
    // The store is built on the address of net, so net is declared first and destroyed last. Both
    // live through all iterations: after the first one, each snapshot is applied to a store that
    // is already filled.
    GameState store(&net);
    for (auto _ : state) {
        net.handle_packet(bytes);
        benchmark::DoNotOptimize(store.units().size());
    }
    // Read after the loop as a check: zero would show that the frames were handled without filling
    // the store.
    state.counters["countries"] = static_cast<double>(store.economy().size());
    state.counters["units"] = static_cast<double>(store.units().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ApplySnapshot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir user_dir; // the store looks for a session token at every snapshot
    AppPaths::set_user_data_dir(user_dir.path());
    CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));

    benchmark::Initialize(&argc, argv);
    // Fetched before any benchmark runs, so that starting the server never falls into a measured
    // function.
    const Snapshot& s = snapshot();
    if (s.frame.isEmpty()) {
        std::fprintf(stderr, "bench_snapshot: no snapshot (neither veltriond nor %s)\n", qPrintable(WORLD_FILE));
        return 1;
    }
    std::printf("snapshot: %lld bytes, %s\n", static_cast<long long>(s.frame.size()), qPrintable(s.origin));
    benchmark::RunSpecifiedBenchmarks();

    // The ratio from interleaved rounds, so that a busy moment of the machine
    // falls on both sides alike; the fastest round of each counts.
    Net net(nullptr);
    GameState store(&net);
    // Larger than any real round, so the first std::min always takes the measured time.
    double parse_ms = 1e300;
    double apply_ms = 1e300;
    constexpr int kRounds = 40;
    constexpr int kPerRound = 10;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPerRound; ++i) {
            QJsonDocument doc = QJsonDocument::fromJson(s.frame);
            benchmark::DoNotOptimize(doc);
        }
        // Nanoseconds to milliseconds per call: a round of 25,000,000 ns is 25 ms, or 2.5 ms for
        // each of its 10 parses.
        parse_ms = std::min(parse_ms, t.nsecsElapsed() / 1e6 / kPerRound);
        t.restart();
        for (int i = 0; i < kPerRound; ++i)
            net.handle_packet(s.frame);
        apply_ms = std::min(apply_ms, t.nsecsElapsed() / 1e6 / kPerRound);
    }
    // Parsing is contained in both times, so 6.0 ms against 4.0 ms gives 1.50: storing adds half
    // the cost of the parse.
    std::printf("snapshot of %lld countries and %lld units: parse and store %.3f ms, QJsonDocument alone %.3f ms, "
                "ratio %.2f\n",
                static_cast<long long>(store.economy().size()), static_cast<long long>(store.units().size()),
                apply_ms, parse_ms, apply_ms / parse_ms);
    benchmark::Shutdown();
    return 0;
}
