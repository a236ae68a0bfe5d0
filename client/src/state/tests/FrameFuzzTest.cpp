// Fuzz driver: random and mutated server frames through Net's packet handling
// into GameState. It runs briefly as a test; for a longer run set
// VELTRION_FUZZ_ITERATIONS (and VELTRION_FUZZ_SEED to vary the inputs).
#include "StateFixture.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <cmath>
#include <limits>

namespace {

using FrameFuzzTest = StateFixture;

// Well-formed messages of every kind the client reads: the starting points of the mutations.
const char* kSeeds[] = {
    R"({"t":"welcome","p":{"session":"s1","world":{"name":"W","dev":true,"time_control":true,"singleplayer":true,"start_date":"2026-01-01"}}})",
    R"({"t":"snapshot","p":{"countries":[{"code":"DEU","name":"Deutschland"}],"clock":{"tick":1,"game_time_ms":1767225600000,"time_scale":600,"paused":false},
        "economy":{"fields":["gdp_usd","growth_pct"],"values":{"DEU":[4.1e12,0.8]},"day":1,"market":[{"good":"oil","price_index":1.1}]},
        "politics":{"fields":["stability"],"values":{"DEU":[70]},"day":1},
        "diplomacy":{"orgs":[{"id":"EU","kind":"union","members":["DEU"]}],"treaties":[{"kind":"defense_pact","parties":["DEU","FRA"]}]},
        "owners":{"DEU":"anna"},"strategic":{"techs":[{"key":"drones"}],"building_types":[],"deposits":[]},
        "war":{"wars":[{"name":"K","attackers":["DEU"],"defenders":["FRA"]}]},
        "military":{"types":[{"key":"infantry","domain":"land"}],"units":[{"id":1,"country":"DEU","node":3,"path":[4,5]}]},
        "events":[{"day":1,"kind":"econ","text":"x"}]}})",
    R"({"t":"time","p":{"clock":{"tick":2,"game_time_ms":1767229200000,"time_scale":3600,"paused":true}}})",
    R"({"t":"economy","p":{"fields":["gdp_usd"],"values":{"DEU":[1],"FRA":[2]},"day":2,"market":[{"good":"gas"}]}})",
    R"({"t":"politics","p":{"fields":["stability","approval_pct"],"values":{"DEU":[50,40]},"day":2}})",
    R"({"t":"country_economy","p":{"code":"DEU","day":2,"taxes":{"income":0.3}}})",
    R"({"t":"event","p":{"day":3,"kind":"war","severity":2,"text":"t","country":"DEU","node":5}})",
    R"({"t":"alert","p":{"day":3,"kind":"border","severity":3,"text":"a","country":"DEU","node":-1}})",
    R"({"t":"diplomacy","p":{"orgs":[],"treaties":[],"unsc":["USA"],"unsc_permanent":5,"un_sanctioned":[]}})",
    R"({"t":"diplo_preview","p":{"country":"DEU","target":"FRA"}})",
    R"({"t":"diplo_result","p":{"ok":true,"text":"ok"}})",
    R"({"t":"strategic","p":{"techs":[1],"buildings":[{"id":1,"node":2}],"deposits":[{"good":"oil"}]}})",
    R"({"t":"intel","p":{"networks":[{"target":"FRA","days_left":0}],"deals":[]}})",
    R"({"t":"offers","p":{"offers":[{"id":1,"from":"FRA","kind":"peace","term":"white"}]}})",
    R"({"t":"missile_launch","p":{"from":1,"target":2,"intercepted":false}})",
    R"({"t":"war","p":{"wars":[{"name":"K","attackers":["DEU"],"defenders":["FRA"]}],"occupied":{"5":"DEU"},"battles":[5]}})",
    R"({"t":"owners","p":{"owners":{"FRA":"bo"}}})",
    R"({"t":"units","p":{"units":[{"id":2,"country":"FRA"}],"removed":[1],"day":4}})",
    R"({"t":"auth","p":{"token":"tok","account_id":7,"name":"anna","country":"DEU"}})",
    R"({"t":"ack","seq":1,"p":{"ok":false,"error":"session_invalid"}})",
    R"({"t":"error","p":{"code":"E","message":"m"}})",
};

// Each random choice draws from the single generator _rng, so the frames of a run follow from the
// seed together with the order and number of the draws. Adding, removing or reordering one below()
// call changes the inputs that come after it, and a failure noted by seed and frame number then no
// longer reproduces.
class Mutator {
public:
    explicit Mutator(quint32 seed) : _rng(seed) {}

    // Yields 0 to n-1. For n of 0 or less it returns 0 without drawing, so callers that use the
    // result as an index must rule out an empty container themselves.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(_rng.bounded(static_cast<quint32>(n))); }

    QJsonValue random_value(int depth = 0)
    {
        // From depth 3 on the choice shrinks to cases 0 to 8, the scalars, which ends the
        // recursion. Containers hold at most three entries and nest at most three deep from depth
        // 0, so a value stays small, with 27 leaves at the most.
        switch (below(depth > 2 ? 9 : 11)) {
        case 0: return QJsonValue(QJsonValue::Null);
        case 1: return QJsonValue(below(2) == 0);
        case 2: return QJsonValue(static_cast<double>(below(2000)) - 1000.0);
        // The largest finite double with either sign; JSON has no notation for infinity, so this
        // is as far as a number can go.
        case 3: return QJsonValue(std::numeric_limits<double>::max() * (below(2) ? 1 : -1));
        // Gives 0, 1e19 or 2e19. A signed 64-bit integer ends near 9.22e18, so the last two cannot
        // be converted to one, which matters for fields read as ids or milliseconds.
        case 4: return QJsonValue(1e19 * below(3));
        // From 0.5 to 9.5 and never whole, for places where an integer is expected.
        case 5: return QJsonValue(0.5 + below(10));
        case 6: return QJsonValue(QString());
        case 7: return QJsonValue(QStringLiteral("DEU"));
        // One character repeated 0 to 39 times, picked from 0x20 to 0x7d. C++ leaves the order of
        // these two draws open, so the same seed may give other strings with another compiler.
        case 8: return QJsonValue(QString(below(40), QChar(0x20 + below(0x5e))));
        case 9: {
            QJsonArray a;
            for (int i = below(4); i > 0; --i)
                a.append(random_value(depth + 1));
            return a;
        }
        default: {
            QJsonObject o;
            // Names that also occur in the seeds, so a random object can get past a lookup by key
            // and put its odd value where a reader looks. A name drawn twice replaces the first
            // entry.
            static const char* keys[] = {"id", "code", "day", "fields", "values", "units", "removed", "clock",
                                         "game_time_ms", "paused", "token", "account_id", "wars", "members"};
            for (int i = below(4); i > 0; --i)
                o.insert(QLatin1String(keys[below(std::size(keys))]), random_value(depth + 1));
            return o;
        }
        }
    }

    // Replaces, removes or adds values anywhere in the tree.
    QJsonValue mutate(const QJsonValue& v, int depth = 0)
    {
        // One node in eight among those visited is replaced whole, whatever it was. Scalars change
        // only here; a scalar that escapes this draw is returned as it came in.
        if (below(8) == 0)
            return random_value(depth);
        if (v.isObject()) {
            QJsonObject o = v.toObject();
            // The names are taken before the loop, because the loop removes and inserts entries in
            // the same object.
            const QStringList keys = o.keys();
            for (const QString& k : keys) {
                // For each key, 0 removes it (10 %), 1 to 3 go down into its value (30 %) and 4 to
                // 9 leave it alone (60 %), so much of the message stays well-formed and reaches
                // the deeper readers.
                const int roll = below(10);
                if (roll == 0)
                    o.remove(k);
                else if (roll < 4)
                    o.insert(k, mutate(o.value(k), depth + 1));
            }
            if (below(5) == 0)
                o.insert(QStringLiteral("k%1").arg(below(5)), random_value(depth + 1));
            return o;
        }
        if (v.isArray()) {
            QJsonArray a = v.toArray();
            for (qsizetype i = 0; i < a.size(); ++i)
                if (below(3) == 0)
                    a[i] = mutate(a.at(i), depth + 1);
            if (below(4) == 0)
                a.append(random_value(depth + 1));
            // The emptiness test has to come first, since below(0) returns 0 and an empty array
            // has no element 0.
            if (!a.isEmpty() && below(6) == 0)
                a.removeAt(below(static_cast<int>(a.size())));
            return a;
        }
        return v;
    }

    QByteArray mutate_bytes(QByteArray bytes)
    {
        const int edits = 1 + below(4);
        // An edit may cut the text down to nothing, for example a truncation at 0; the remaining
        // edits are then dropped because there is no position left to pick.
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            const int at = below(static_cast<int>(bytes.size()));
            switch (below(4)) {
            case 0: bytes[at] = static_cast<char>(below(256)); break;
            case 1: bytes.truncate(at); break;
            case 2: bytes.insert(at, static_cast<char>(below(256))); break;
            // Copies up to 15 bytes from elsewhere in the text, which produces doubled brackets,
            // keys or commas that single-byte edits rarely hit.
            default: bytes.insert(at, bytes.mid(below(static_cast<int>(bytes.size())), below(16))); break;
            }
        }
        return bytes;
    }

    QByteArray frame(const std::vector<QJsonObject>& seeds)
    {
        // Of ten frames, on average one is pure garbage, two are damaged as bytes, one carries a
        // random payload and six have a payload mutated as a tree. The last two kinds stay valid
        // JSON and keep their "t", so they get beyond the parser to the reader of that type.
        const QJsonObject seed = seeds.at(below(static_cast<int>(seeds.size())));
        switch (below(10)) {
        case 0: { // garbage
            QByteArray b;
            for (int i = below(64); i > 0; --i)
                b.append(static_cast<char>(below(256)));
            return b;
        }
        case 1:
        case 2:
            return mutate_bytes(QJsonDocument(seed).toJson(QJsonDocument::Compact));
        case 3: { // the right type with a payload of any shape
            QJsonObject e = seed;
            e.insert(QStringLiteral("p"), random_value());
            return QJsonDocument(e).toJson(QJsonDocument::Compact);
        }
        default: {
            QJsonObject e = seed;
            e.insert(QStringLiteral("p"), mutate(seed.value(QStringLiteral("p"))));
            // A random "seq" of any JSON type, also on messages that normally carry none.
            if (below(10) == 0)
                e.insert(QStringLiteral("seq"), random_value());
            return QJsonDocument(e).toJson(QJsonDocument::Compact);
        }
        }
    }

private:
    QRandomGenerator _rng;
};

// Every reader of the stored data, on whatever the frames left behind.
double touch_everything(const GameState& s)
{
    // The sum has no meaning of its own; it ties the results together so that each reader must
    // really run. Booleans count as 0 or 1.
    double sum = s.game_time() + s.game_day_float() + s.has_time_control() + s.is_singleplayer();
    for (const QString& code : {QStringLiteral("DEU"), QStringLiteral("FRA"), QString()}) {
        sum += s.at_war(code, QStringLiteral("FRA")) + s.wars_of(code).size() + s.memberships(code).size();
        sum += s.treaties_of(code, QStringLiteral("FRA")).size();
        // The comparison binds tighter than the assignment, so this adds 0 or 1 and a huge stored
        // figure does not swamp the sum.
        sum += s.economy_value(code, QStringLiteral("gdp_usd")).value_or(0.0) != 0.0;
    }
    return sum;
}

// Nothing is expected of the content that random frames leave behind. The test asks that handling
// and reading get through without a crash and that the two lists keep to their limits.
TEST_F(FrameFuzzTest, ArbitraryFramesNeverBreakTheStore)
{
    const int iterations = qEnvironmentVariableIsSet("VELTRION_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("VELTRION_FUZZ_ITERATIONS")
                               : 20000;
    // The fixed default makes ordinary runs of one build repeat the same frames.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRION_FUZZ_SEED")
                             ? static_cast<quint32>(qEnvironmentVariableIntValue("VELTRION_FUZZ_SEED"))
                             : 20260101u;
    std::vector<QJsonObject> seeds;
    for (const char* s : kSeeds)
        seeds.push_back(QJsonDocument::fromJson(s).object());
    ASSERT_EQ(seeds.size(), std::size(kSeeds));
    // Text that is not valid JSON parses to an empty object, so a typing error in a seed is caught
    // here instead of quietly weakening the run.
    for (const QJsonObject& s : seeds)
        ASSERT_FALSE(s.isEmpty());

    // The frames' warnings would drown the test's output.
    auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Mutator m(seed);
    double sink = 0.0;
    for (int i = 0; i < iterations; ++i) {
        // One store lives through the whole run, so a frame meets what earlier ones left.
        // Reproducing a failure at frame i needs the same seed and the frames before it as well.
        net->handle_packet(m.frame(seeds));
        // The breaks and offline steps are drawn from the mutator too, which makes them part of
        // the sequence that the seed repeats.
        if (m.below(200) == 0)
            net->disconnect_from_server(); // the loss of the link empties the store
        if (m.below(50) == 0)
            state->advance_offline(0.5);
        sink += touch_everything(*state);
        ASSERT_LE(state->events().size(), GameState::MAX_EVENTS) << "frame " << i;
        ASSERT_LE(state->reports().size(), GameState::MAX_REPORTS) << "frame " << i;
    }
    // The handler applies to the whole process, so later tests would stay silent without this.
    qInstallMessageHandler(previous);
    volatile double keep = sink; // the readers' results must not be optimised away
    (void)keep;
}

} // namespace
