// Fuzz target for the command handling of the game server: every input is a
// series of frames (one per line) from one client, fed through the same
// entry point the WebSocket transport uses. Built for libFuzzer with clang
// (-DVELTRION_FUZZ=ON), otherwise as a plain driver that generates and
// mutates frames itself: fuzz_commands [iterations] [seed], or replays
// saved inputs: fuzz_commands <file>….
//
// Lines of the input that are not frames steer the run: "#advance <ms>"
// moves the clock by real milliseconds; a first line "#mp" plays in a
// multiplayer world instead of the development world; "#login" logs the
// client in there (a session token, or the password when the token is gone).
// After every input the world must still be sound: finite figures within
// their ranges, units on valid nodes, prices, war scores, occupations,
// contracts and treaties within theirs.
#include "GameServer.h"
#include "ServerOptions.h"
#include "StaticWorld.h"
#include "Transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThreadPool>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Counts what the server says; keeps the session token of every "auth" and
// the last ack, which the multiplayer login needs.
class NullTransport : public Transport {
public:
    // Frames are told apart by their last bytes, which avoids parsing the many that do not matter
    // here. The connection number is ignored, so the stored token and ack are simply the latest
    // ones sent to anyone.
    void send(quint64, const QByteArray& frame) override
    {
        bytes += frame.size();
        if (verbose && (frame.endsWith("\"t\":\"ack\"}") || frame.endsWith("\"t\":\"error\"}")))
            std::printf("%s\n", frame.constData());
        // Compact JSON writes the keys in order: "p", "seq", "t".
        if (frame.endsWith("\"t\":\"auth\"}")) {
            const QString t = QJsonDocument::fromJson(frame).object().value("p").toObject().value("token").toString();
            // An auth frame without a token leaves the stored one in place, so the next login can
            // still try it.
            if (!t.isEmpty())
                token = t;
        } else if (frame.endsWith("\"t\":\"ack\"}")) {
            const QJsonObject o = QJsonDocument::fromJson(frame).object();
            // JSON numbers arrive as doubles. The sequence numbers that account_command hands out
            // are far below 2^53 and survive this exactly.
            last_ack_seq = static_cast<qint64>(o.value("seq").toDouble());
            last_ack_ok = o.value("p").toObject().value("ok").toBool();
        }
    }
    // Closing has no effect here: run goes on feeding the remaining frames, so the server also
    // meets input on a connection it wanted to close.
    void close(quint64, const QString&) override {}
    qint64 bytes = 0;
    QString token;
    qint64 last_ack_seq = 0;
    bool last_ack_ok = false;
    bool verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");  // prints acks and errors (replays)
};

// The position in this list fixes a country's index, its provinces and its start figures in
// tiny_world.
const char* const CODES[] = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III", "JJJ", "KKK", "LLL"};
constexpr int COUNTRIES = static_cast<int>(std::size(CODES));

// A small world: twelve countries (more than the major powers, so some can
// be claimed in multiplayer), a row of provinces, two sea areas.
std::unique_ptr<StaticWorld> tiny_world()
{
    QJsonArray countries;
    const char* const* codes = CODES;
    for (int i = 0; i < COUNTRIES; ++i)
        countries.push_back(QJsonObject{{"index", i + 1}, {"code", codes[i]}, {"name", codes[i]},
                                        {"capital", QJsonObject{{"name", "X"}, {"lat", 10.0}, {"lon", 10.0 + 6 * i}}}});
    QJsonArray provinces;
    QJsonArray adjacency;
    // Three provinces for each of the twelve countries give nodes 0 to 35. The sea areas follow as
    // nodes 36 (P) and 37 (P + 1), and the adjacency list has to be filled in exactly this order.
    const int P = 3 * COUNTRIES;
    for (int i = 0; i < P; ++i) {
        provinces.push_back(QJsonObject{{"id", i}, {"lat", 10.0}, {"lon", 8.0 + 2 * i}, {"name", QString("P%1").arg(i)},
                                        {"country", codes[i / 3]}, {"sea", i % 3 == 0 ? QJsonArray{P} : QJsonArray{}}});
        // Provinces form a chain, each linked to its neighbours on either side. Every third one,
        // the first of its country, also touches sea node P: province 3 gets 2, 4 and 36.
        QJsonArray adj;
        if (i > 0)
            adj.push_back(i - 1);
        if (i + 1 < P)
            adj.push_back(i + 1);
        if (i % 3 == 0)
            adj.push_back(P);
        adjacency.push_back(adj);
    }
    // The row of sea node P lists the other sea node and then the same coastal provinces, so that
    // each link exists in both directions.
    QJsonArray coast{P + 1};
    for (int i = 0; i < P; i += 3)
        coast.push_back(i);
    adjacency.push_back(coast);
    // The second sea area borders only on the first, so it can be reached from land only by
    // crossing node P.
    adjacency.push_back(QJsonArray{P});
    QJsonArray sea{QJsonObject{{"id", 0}, {"lat", 5.0}, {"lon", 12.0}}, QJsonObject{{"id", 1}, {"lat", 0.0}, {"lon", 12.0}}};
    QJsonObject start;
    // The figures grow with the index to spread the countries from mild to extreme. The first
    // starts with 2 % inflation and a debt of 40 % of its output, the twelfth with 112 % and 370
    // %.
    for (int i = 0; i < COUNTRIES; ++i) {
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

const char FUZZ_PLAYER[] = "Fuzzspieler";
const char FUZZ_PASSWORD[] = "Kraut-und-Rueben-42";

// Finite, within [lo, hi].
bool sound(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// One running server with its transport and the counters that live on between inputs. The world is
// never reset, so an input meets the state that earlier inputs left behind, and a failure may need
// those earlier inputs to show again.
struct Harness {
    // Declared before the server, so that it is destroyed after the server that sends through it.
    NullTransport transport;
    std::unique_ptr<GameServer> server;
    quint64 next_conn = 1;
    // Starts high so that the small sequence numbers of random frames, mostly below 20, are not
    // taken for the ack that account_command waits for.
    qint64 next_seq = 1000000;
    // Counts attempts by password, including those that fail and lead to a registration.
    int password_logins = 0;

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
        // Without a running server no input would mean anything, so the run ends here instead of
        // reporting success.
        if (!server->start(error, false)) {
            std::fprintf(stderr, "fuzz: cannot start: %s\n", qPrintable(error));
            std::abort();
        }
    }

    // Sends one account command and waits for its ack (password checks run
    // on the thread pool).
    bool account_command(quint64 conn, const char* type, const QJsonObject& args)
    {
        // A fresh number for each call is what lets the loop below tell this command's ack from
        // earlier ones.
        const qint64 seq = next_seq++;
        const QJsonObject env{{"t", "cmd"}, {"seq", static_cast<double>(seq)},
                              {"p", QJsonObject{{"type", type}, {"args", args}}}};
        server->on_message(conn, QJsonDocument(env).toJson(QJsonDocument::Compact));
        QElapsedTimer t;
        t.start();
        // The ack may come from within on_message, in which case the loop does not run at all.
        // Otherwise it gives the pool up to 50 ms at a time and then lets Qt deliver events to
        // this thread. After 20 seconds it gives up, and the call counts as failed.
        while (transport.last_ack_seq != seq && t.elapsed() < 20000) {
            QThreadPool::globalInstance()->waitForDone(50);
            QCoreApplication::processEvents();
        }
        // The sequence number is compared again because the loop also ends on the time limit, when
        // last_ack_ok belongs to some other command.
        return transport.last_ack_seq == seq && transport.last_ack_ok;
    }

    void login(quint64 conn)
    {
        // Resuming comes first because it needs no password check. It fails once the token is no
        // longer valid, for example after a random auth_logout, and the password follows.
        if (!transport.token.isEmpty() && account_command(conn, "auth_resume", {{"token", transport.token}}))
            return;
        const QJsonObject creds{{"name", FUZZ_PLAYER}, {"password", FUZZ_PASSWORD}};
        ++password_logins;
        // On the first login of a run the account does not exist yet, so the refused login is
        // followed by a registration with the same credentials.
        if (!account_command(conn, "auth_login", creds))
            account_command(conn, "auth_register", creds);
    }

    void run(const QByteArray& input)
    {
        // Each input plays as a new client, so no login or subscription bound to a connection
        // number carries over from the last one.
        const quint64 conn = next_conn++;
        server->on_connected(conn);
        // The greeting is sent for each input, so that random frames are not spent on getting past
        // it.
        server->on_message(conn, QByteArrayLiteral("{\"t\":\"hello\",\"p\":{\"protocol\":1}}"));
        for (const QByteArray& frame : input.split('\n')) {
            // The eight characters of "#advance" are cut off and the rest is read as a number,
            // with or without a space before it; text that is no number gives 0. The remainder
            // keeps one line below 100,000,000 ms, about 28 hours, so a mutated number cannot
            // stall the run.
            if (frame.startsWith("#advance"))
                server->advance_real_ms(frame.mid(8).toLongLong() % 100000000);
            else if (frame == "#login")
                login(conn);
            else if (!frame.startsWith("#mp"))
                server->on_message(conn, frame);
        }
        // Delivers pending events while the client is still connected; only then is it
        // disconnected and the world checked.
        QCoreApplication::processEvents();
        server->on_disconnected(conn);
        check_world();
    }

    // Whatever the commands were, the world stays sound.
    void check_world()
    {
        // Each failed check prints what broke and calls abort, since a crash is what libFuzzer
        // records as a finding. The checks only read the world.
        const World& w = server->world();
        for (const CountryState& c : w.countries()) {
            // Figures of countries that are not simulated are not held to these ranges.
            if (!c.simulated)
                continue;
            // Money and people may grow for centuries; they must stay finite.
            const bool ok = sound(c.gdp_usd, 0, 1e300) && sound(c.population, 0, 1e300) && sound(c.debt_usd, 0, 1e300)
                         && sound(c.growth_pct, -50, 50) && sound(c.inflation_pct, -50, 1000)
                         && sound(c.unemployment_pct, 0, 100) && sound(c.interest_rate_pct, 0, 100)
                         && sound(c.deficit_pct_gdp, -1e6, 1e300) && sound(c.stability, 0, 100)
                         && sound(c.approval_pct, 0, 100) && sound(c.democracy_pct, 0, 100)
                         && sound(c.repression, 0, 1) && sound(c.budget_total_pct_gdp, 5, 70)
                         && sound(c.taxes.income, 0, 0.8) && sound(c.taxes.corporate, 0, 0.8) && sound(c.taxes.vat, 0, 0.4)
                         && sound(c.share_sum(), 0.01, 7 * 0.8 + 1e-9);
            // NaN and infinity fail as well, because sound asks for a finite value before it
            // compares. The small surplus in the limit for share_sum allows for rounding when the
            // shares are added up.
            if (!ok) {
                std::fprintf(stderr, "fuzz: country %s left its bounds (gdp %g, debt %g, growth %g, stability %g)\n",
                             qPrintable(c.code), c.gdp_usd, c.debt_usd, c.growth_pct, c.stability);
                std::abort();
            }
        }
        // valid_node covers land and sea nodes alike, so these checks tell whether a place exists,
        // not whether it suits what stands there.
        const StaticWorld& g = server->geo();
        const Programmes& p = w.programmes();
        for (const Building& b : p.buildings)
            if (!g.valid_node(b.node) || b.days_left < 0 || !w.country(b.country)) {
                std::fprintf(stderr, "fuzz: building %lld is broken\n", static_cast<long long>(b.id));
                std::abort();
            }
        for (const MissileSite& s : p.sites)
            if (!g.valid_node(s.node) || s.missiles < 0 || s.missiles > s.capacity) {
                std::fprintf(stderr, "fuzz: site %lld is broken\n", static_cast<long long>(s.id));
                std::abort();
            }
        // Warheads may not go negative, a country has at most six networks, and each law is at
        // level 0, 1 or 2.
        for (const CountryProgramme& cp : p.countries) {
            bool ok = cp.warheads >= 0 && cp.networks.size() <= 6;
            for (int l : cp.laws)
                ok = ok && l >= 0 && l <= 2;
            if (!ok) {
                std::fprintf(stderr, "fuzz: a country's programme left its bounds\n");
                std::abort();
            }
        }
        // Collects the results of the five loops below, which share one message. To find out which
        // of them failed, they have to be looked at one by one.
        bool foreign_ok = true;
        for (int gi = 0; gi < GOOD_COUNT; ++gi)
            foreign_ok = foreign_ok && sound(w.market().price_index(gi), 0.3, 4.0);
        // A war that has lost all attackers or all defenders must no longer be in the list.
        for (const War& war : w.wars().wars())
            foreign_ok = foreign_ok && sound(war.score, -100, 100) && !war.attackers.isEmpty() && !war.defenders.isEmpty();
        // The key is the occupied province and the value the country holding it. Comparing with
        // province_count shuts out sea nodes, which valid_node would accept.
        for (auto it = w.wars().occupied().begin(); it != w.wars().occupied().end(); ++it)
            foreign_ok = foreign_ok && it.key() >= 0 && it.key() < g.province_count && w.country(it.value());
        // Zero days left already counts as broken, so a deal that has run out must have been
        // removed by now.
        for (const SupplyDeal& d : w.market().deals())
            foreign_ok = foreign_ok && sound(d.qty, 0, 1e12) && d.days_left > 0;
        for (const Treaty& t : w.diplomacy().treaties())
            foreign_ok = foreign_ok && t.a != t.b && sound(t.aid_pct_gdp, 0, 2);
        if (!foreign_ok) {
            std::fprintf(stderr, "fuzz: diplomacy, war or trade left their bounds\n");
            std::abort();
        }
        // The whole remaining path is checked as well as the present node, because a bad node
        // further along would only do harm once the unit gets there.
        for (const auto& [id, u] : w.units()) {
            bool ok = g.valid_node(u.node) && sound(u.progress, 0, 1) && w.country(u.country);
            for (int n : u.path)
                ok = ok && g.valid_node(n);
            if (!ok) {
                std::fprintf(stderr, "fuzz: unit %lld is broken (node %d, progress %g)\n", static_cast<long long>(id),
                             u.node, u.progress);
                std::abort();
            }
        }
    }
};

// Both worlds are built on the first call, whichever is asked for, and then kept until the program
// ends. The Qt application must exist before that call.
Harness& harness(bool multiplayer)
{
    static Harness dev(true);
    static Harness mp(false);
    return multiplayer ? mp : dev;
}

} // namespace

// The entry point that libFuzzer calls for each input; the plain driver's main below calls it in
// the same way, so both take the same path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz_commands";
    static char* argv[] = {name, nullptr};
    // Under libFuzzer there is no main of our own, so the first call creates the application. In
    // the plain driver one exists already and this stays null.
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    // Copies the bytes, so nothing in the server can refer to memory that the caller takes back
    // afterwards.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Only the very beginning of the input chooses the world; a "#mp" further down is skipped by
    // run.
    harness(input.startsWith("#mp")).run(input);
    return 0;
}

#ifndef VELTRION_LIBFUZZER
namespace {

// The last two entries are no commands and test how unknown and empty types are refused. A new
// command is reached by the generator only after it is added here.
const char* const COMMANDS[] = {
    "auth_login", "auth_register", "auth_resume", "auth_logout", "claim_country", "release_country", "save",
    "pause", "set_speed", "subscribe_country", "set_taxes", "set_budget", "set_repression", "move_unit",
    "declare_war", "build", "recruit_unit", "disband_unit", "set_research", "launch_satellite", "launch_missile",
    "set_policy", "spy_start", "spy_stop", "set_sanction", "diplo_preview", "propose_treaty", "cancel_treaty",
    "org_sanction", "un_resolution", "propose_peace", "join_org", "leave_org", "set_trade_policy", "supply_deal",
    "supply_cancel", "sell_unit", "respond_offer", "delegate", "nonsense", "",
};
// Argument names are drawn without regard to the command, so many frames carry keys that their
// command does not use.
const char* const KEYS[] = {"country", "name", "password", "token", "paused", "time_scale", "income", "corporate",
                            "vat", "total_pct_gdp", "shares", "repression", "level", "unit_id", "target", "social",
                            "defense", "type", "building", "node", "lat", "lon", "tech", "kind", "site", "policy", "x",
                            "active", "aid_pct_gdp", "treaty_id", "org", "war_id", "term", "good", "quota", "tariff",
                            "reserve_rate", "partner", "pct", "sell", "id", "buyer", "accept", "area"};
// Words the commands know, so that random inputs reach past the first check.
const char* const WORDS[] = {"infantry", "armor", "air", "fleet", "carrier", "submarine", "drone", "barracks",
                             "airbase", "shipyard", "factory", "farm", "silo", "radar_station", "coal_mine",
                             "space_launch", "drones", "nuclear_weapons", "missile_defense", "recon", "early", "nav",
                             "conscription", "press", "police", "trade", "non_aggression", "trade_agreement",
                             "defense_pact", "economic_aid", "white", "reparations", "annex", "sanctions",
                             "lift_sanctions", "EU", "NATO", "UN", "BRICS", "oil", "gas", "food", "budget"};

// Makes one JSON value of random kind, with a bias towards values that commands might accept. The
// depth grows with each array or object and bounds the recursion.
QJsonValue random_value(QRandomGenerator& r, int depth)
{
    // Beyond depth 2 only cases 0 to 6 remain, which do not nest. Arguments start at depth 1, so
    // containers can appear at depths 1 and 2, and what they hold at depth 3 is plain.
    switch (r.bounded(depth > 2 ? 7 : 9)) {
    case 0: return QJsonValue();
    case 1: return r.bounded(2) == 1;
    // Small whole numbers from -3 to 11, for levels, counts and values just below zero.
    case 2: return static_cast<double>(r.bounded(-3, 12));
    // Fractions of either sign and from tiny to enormous, with a magnitude below 10^19, to probe
    // ranges and conversions to integers.
    case 3: return r.generateDouble() * std::pow(10.0, r.bounded(-3, 20)) * (r.bounded(2) ? 1 : -1);
    // Four codes exist in the tiny world. The others are near misses: unknown, empty, in lower
    // case or one letter too long.
    case 4: { const char* c[] = {"AAA", "BBB", "DDD", "LLL", "XXX", "", "aaa", "AAAA"}; return QString::fromLatin1(c[r.bounded(8)]); }
    case 5:
        if (r.bounded(2))
            return QString::fromLatin1(WORDS[r.bounded(static_cast<int>(std::size(WORDS)))]);
        // One character repeated up to 39 times, or an empty text when the count is 0.
        return QString(r.bounded(0, 40), QChar(0x41 + r.bounded(60)));
    // Whole numbers from 0 to 19, which often hit identifiers and province nodes that exist.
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

// Builds one line of input: now and then a clock step, otherwise a command that is mostly well
// formed and may have its bytes damaged afterwards.
QByteArray random_frame(QRandomGenerator& r)
{
    // One line in twenty moves the clock, by up to about five and a half hours, which is below the
    // limit that run applies.
    if (r.bounded(20) == 0)
        return "#advance" + QByteArray::number(r.bounded(0, 20000000));
    QJsonObject args;
    // Up to four arguments are drawn; if a key comes up twice, the later value replaces the
    // earlier one.
    for (int i = 0, n = r.bounded(5); i < n; ++i)
        args.insert(QLatin1String(KEYS[r.bounded(static_cast<int>(std::size(KEYS)))]), random_value(r, 1));
    QJsonObject p{{"type", QLatin1String(COMMANDS[r.bounded(static_cast<int>(std::size(COMMANDS)))])}};
    // A tenth of the commands have no "args" at all. Of the rest, a tenth carry any random value
    // in its place, so about 81 in 100 have a proper object.
    if (r.bounded(10) != 0)
        p.insert("args", r.bounded(10) == 0 ? random_value(r, 1) : QJsonValue(args));
    QJsonObject env{{"t", r.bounded(10) == 0 ? QStringLiteral("hello") : QStringLiteral("cmd")}, {"p", p}};
    // One frame in five has no sequence number. Depth 3 keeps the others to plain values, which
    // may still be a text, a bool or null.
    if (r.bounded(5) != 0)
        env.insert("seq", random_value(r, 3));
    // Compact JSON holds no line breaks, so an undamaged frame stays on one line when run splits
    // the input.
    QByteArray bytes = QJsonDocument(env).toJson(QJsonDocument::Compact);
    // Byte mutations: flips, cuts, duplicated spans.
    for (int i = 0, n = r.bounded(3) == 0 ? r.bounded(1, 4) : 0; i < n && !bytes.isEmpty(); ++i) {
        // The loop only runs while bytes are left, so the position always lies inside the frame.
        const int at = r.bounded(bytes.size());
        switch (r.bounded(3)) {
        // May also write a line break, which makes run see two broken frames instead of one.
        case 0: bytes[at] = static_cast<char>(r.bounded(256)); break;
        case 1: bytes.truncate(at); break;
        // Repeats up to seven bytes in place: "abcdef" at position 2 with a length of 3 becomes
        // "abcdecdef". Near the end the span is simply shorter.
        default: bytes.insert(at, bytes.mid(at, r.bounded(1, 8))); break;
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // "fuzz_commands <file>…" replays saved inputs (such as the crash files
    // libFuzzer writes) one by one.
    bool is_number = false;
    // The comma expression calls toInt only for its flag. If the first argument is no number, all
    // arguments are taken as file names, so a saved input with a purely numeric name needs a path
    // such as "./123".
    if (argc > 1 && (QByteArray(argv[1]).toInt(&is_number), !is_number)) {
        // The files run one after another against the same worlds, so their order can matter and a
        // sequence of inputs can be replayed as one.
        for (int i = 1; i < argc; ++i) {
            QFile f(QString::fromLocal8Bit(argv[i]));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz_commands: cannot read %s\n", argv[i]);
                return 2;
            }
            const QByteArray input = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
            // Reached only if the checks passed, since a broken world ends the program before
            // this.
            std::printf("fuzz_commands: %s replayed, the world stayed sound\n", argv[i]);
        }
        return 0;
    }
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
    // The fixed default seed makes a plain run generate the same inputs each time; another seed
    // explores other ones.
    const quint32 seed = argc > 2 ? static_cast<quint32>(std::strtoul(argv[2], nullptr, 10)) : 20260101u;
    QRandomGenerator r(seed);
    for (int i = 0; i < iterations; ++i) {
        // A third of the inputs play in the multiplayer world, half of them
        // logged in (a token resume, cheap; a password check only after a
        // logout).
        QByteArray input;
        // The markers have to come first, because the world is chosen by the beginning of the
        // input and the login must precede the commands that need it.
        if (r.bounded(3) == 0)
            input += r.bounded(2) == 0 ? "#mp\n#login\n" : "#mp\n";
        // One to five frames, each ended by a line break. The last break leaves an empty line, so
        // the server also gets an empty frame with each generated input.
        for (int f = 0, n = r.bounded(1, 6); f < n; ++f)
            input += random_frame(r) + '\n';
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
    }
    // The byte count shows whether the server answered at all, and the day whether time moved on;
    // a run in which both stayed at zero has tested little.
    for (bool mp : {false, true})
        std::printf("fuzz_commands (%s): %lld bytes answered, world at day %d, %d password logins\n",
                    mp ? "multiplayer" : "development", static_cast<long long>(harness(mp).transport.bytes),
                    harness(mp).server->world().day(), harness(mp).password_logins);
    std::printf("fuzz_commands: %d inputs, no crash, the worlds stayed sound\n", iterations);
    return 0;
}
#endif
