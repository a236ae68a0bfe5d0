// Fuzz target for the command handling of the game server: every input is a
// series of frames (one per line) from one client, fed through the same
// entry point the WebSocket transport uses. Built for libFuzzer with clang
// (-DVELTRION_FUZZ=ON), otherwise as a plain driver that generates and
// mutates frames itself: fuzz_commands [iterations] [seed].
#include "GameServer.h"
#include "ServerOptions.h"
#include "StaticWorld.h"
#include "Transport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <cstdio>
#include <memory>

namespace {

class NullTransport : public Transport {
public:
    void send(quint64, const QByteArray& frame) override { bytes += frame.size(); }
    void close(quint64, const QString&) override {}
    qint64 bytes = 0;
};

// A small world: three countries, a row of provinces, two sea areas.
std::unique_ptr<StaticWorld> tiny_world()
{
    QJsonArray countries;
    const char* codes[] = {"AAA", "BBB", "CCC"};
    for (int i = 0; i < 3; ++i)
        countries.push_back(QJsonObject{{"index", i + 1}, {"code", codes[i]}, {"name", codes[i]},
                                        {"capital", QJsonObject{{"name", "X"}, {"lat", 10.0}, {"lon", 10.0 + 5 * i}}}});
    QJsonArray provinces;
    QJsonArray adjacency;
    const int P = 9;
    for (int i = 0; i < P; ++i) {
        provinces.push_back(QJsonObject{{"id", i}, {"lat", 10.0}, {"lon", 8.0 + 2 * i}, {"name", QString("P%1").arg(i)},
                                        {"country", codes[i / 3]}, {"sea", i % 3 == 0 ? QJsonArray{P} : QJsonArray{}}});
        QJsonArray adj;
        if (i > 0)
            adj.push_back(i - 1);
        if (i + 1 < P)
            adj.push_back(i + 1);
        if (i % 3 == 0)
            adj.push_back(P);
        adjacency.push_back(adj);
    }
    adjacency.push_back(QJsonArray{0, 3, 6, P + 1});
    adjacency.push_back(QJsonArray{P});
    QJsonArray sea{QJsonObject{{"id", 0}, {"lat", 5.0}, {"lon", 12.0}}, QJsonObject{{"id", 1}, {"lat", 0.0}, {"lon", 12.0}}};
    QJsonObject start;
    for (int i = 0; i < 3; ++i) {
        auto v = [](double x) { return QJsonObject{{"value", x}}; };
        start.insert(codes[i], QJsonObject{
            {"general", QJsonObject{{"population", v(1e7 * (i + 1))}}},
            {"economy", QJsonObject{{"gdp_usd", v(3e11 * (i + 1))}, {"gdp_growth_pct", v(1.5 + i)},
                                    {"gov_debt_pct_gdp", v(40.0 + 30 * i)}, {"inflation_pct", v(2.0 + 10 * i)}}},
            {"military", QJsonObject{{"personnel", v(100000.0)}, {"spending_usd", v(2e10)}}},
        });
    }
    QString error;
    return StaticWorld::from_json(QJsonObject{{"format", 1}, {"countries", countries}},
                                  QJsonObject{{"provinces", provinces}, {"sea", sea}, {"adjacency", adjacency}},
                                  QJsonObject{{"format", 1}, {"start_date", "2026-01-01"}, {"countries", start}}, error);
}

struct Harness {
    NullTransport transport;
    std::unique_ptr<GameServer> server;
    quint64 next_conn = 1;

    explicit Harness(bool dev)
    {
        // Refusals of nonsense are expected by the thousand; keep the output short.
        QLoggingCategory::setFilterRules(QStringLiteral("veltriond*=false\nqt*=false"));
        ServerOptions o;
        o.dev = dev;
        o.singleplayer = dev;
        o.data_path = QStringLiteral("-");
        server = std::make_unique<GameServer>(o, tiny_world(), transport);
        QString error;
        if (!server->start(error, false)) {
            std::fprintf(stderr, "fuzz: cannot start: %s\n", qPrintable(error));
            std::abort();
        }
    }

    void run(const QByteArray& input)
    {
        const quint64 conn = next_conn++;
        server->on_connected(conn);
        server->on_message(conn, QByteArrayLiteral("{\"t\":\"hello\",\"p\":{\"protocol\":1}}"));
        for (const QByteArray& frame : input.split('\n')) {
            if (frame.startsWith("#advance"))
                server->advance_real_ms(frame.mid(8).toLongLong() % 100000000);
            else
                server->on_message(conn, frame);
        }
        QCoreApplication::processEvents();
        server->on_disconnected(conn);
    }
};

Harness& harness()
{
    static Harness h(true);
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_commands";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    harness().run(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

#ifndef VELTRION_LIBFUZZER
namespace {

const char* const COMMANDS[] = {
    "auth_login", "auth_register", "auth_resume", "auth_logout", "claim_country", "release_country", "save",
    "pause", "set_speed", "subscribe_country", "set_taxes", "set_budget", "set_repression", "move_unit",
    "declare_war", "build", "nonsense", "",
};
const char* const KEYS[] = {"country", "name", "password", "token", "paused", "time_scale", "income", "corporate",
                            "vat", "total_pct_gdp", "shares", "repression", "level", "unit_id", "target", "social",
                            "defense", "x"};

QJsonValue random_value(QRandomGenerator& r, int depth)
{
    switch (r.bounded(depth > 2 ? 7 : 9)) {
    case 0: return QJsonValue();
    case 1: return r.bounded(2) == 1;
    case 2: return static_cast<double>(r.bounded(-3, 12));
    case 3: return r.generateDouble() * std::pow(10.0, r.bounded(-3, 20)) * (r.bounded(2) ? 1 : -1);
    case 4: { const char* c[] = {"AAA", "BBB", "CCC", "XXX", "", "aaa", "AAAA"}; return QString::fromLatin1(c[r.bounded(7)]); }
    case 5: return QString(r.bounded(0, 40), QChar(0x41 + r.bounded(60)));
    case 6: return static_cast<double>(r.bounded(0, 20));
    case 7: {
        QJsonArray a;
        for (int i = 0, n = r.bounded(4); i < n; ++i)
            a.push_back(random_value(r, depth + 1));
        return a;
    }
    default: {
        QJsonObject o;
        for (int i = 0, n = r.bounded(5); i < n; ++i)
            o.insert(QLatin1String(KEYS[r.bounded(static_cast<int>(std::size(KEYS)))]), random_value(r, depth + 1));
        return o;
    }
    }
}

QByteArray random_frame(QRandomGenerator& r)
{
    if (r.bounded(20) == 0)
        return "#advance" + QByteArray::number(r.bounded(0, 20000000));
    QJsonObject args;
    for (int i = 0, n = r.bounded(5); i < n; ++i)
        args.insert(QLatin1String(KEYS[r.bounded(static_cast<int>(std::size(KEYS)))]), random_value(r, 1));
    QJsonObject p{{"type", QLatin1String(COMMANDS[r.bounded(static_cast<int>(std::size(COMMANDS)))])}};
    if (r.bounded(10) != 0)
        p.insert("args", r.bounded(10) == 0 ? random_value(r, 1) : QJsonValue(args));
    QJsonObject env{{"t", r.bounded(10) == 0 ? QStringLiteral("hello") : QStringLiteral("cmd")}, {"p", p}};
    if (r.bounded(5) != 0)
        env.insert("seq", random_value(r, 3));
    QByteArray bytes = QJsonDocument(env).toJson(QJsonDocument::Compact);
    // Byte mutations: flips, cuts, duplicated spans.
    for (int i = 0, n = r.bounded(3) == 0 ? r.bounded(1, 4) : 0; i < n && !bytes.isEmpty(); ++i) {
        const int at = r.bounded(bytes.size());
        switch (r.bounded(3)) {
        case 0: bytes[at] = static_cast<char>(r.bounded(256)); break;
        case 1: bytes.truncate(at); break;
        default: bytes.insert(at, bytes.mid(at, r.bounded(1, 8))); break;
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
    const quint32 seed = argc > 2 ? static_cast<quint32>(std::strtoul(argv[2], nullptr, 10)) : 20260101u;
    QRandomGenerator r(seed);
    for (int i = 0; i < iterations; ++i) {
        QByteArray input;
        for (int f = 0, n = r.bounded(1, 6); f < n; ++f)
            input += random_frame(r) + '\n';
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
    }
    std::printf("fuzz_commands: %d inputs, %lld bytes answered, world at day %d, no crash\n", iterations,
                static_cast<long long>(harness().transport.bytes), harness().server->world().day());
    return 0;
}
#endif
