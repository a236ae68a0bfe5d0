/*
 * Finds and counts the records of buildings, satellites and missile sites, draws the game's random
 * numbers, and turns the state into JSON and back. Loading is meant to run over a prepared start
 * state: the record lists are replaced, while country entries are filled by position and must
 * already have their size and order. Deposits are not written to the save, so those of the start
 * state stay in place. After a load the id counters stand above the ids that were kept, so new
 * records cannot collide with old ones.
 */
#include "Programmes.h"

#include "Json.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// A QSet has no fixed order, so the names are sorted to give the same JSON for the same set.
QJsonArray strings(const QSet<QString>& set)
{
    QStringList l(set.begin(), set.end());
    l.sort();
    QJsonArray a;
    for (const QString& s : l)
        a.push_back(s);
    return a;
}

QJsonArray ints(const QVector<int>& v)
{
    QJsonArray a;
    for (int x : v)
        a.push_back(x);
    return a;
}

// Needed before std::clamp, which lets NaN through because every comparison with NaN is false.
double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

// Each call moves the saved state on by one step, so results depend on the number and order of the
// draws. Adding a draw somewhere shifts the ones that follow it.
double Programmes::random()
{
    // SplitMix64: small, fast and its whole state is one number in the save.
    quint64 z = (rng_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The upper 53 bits fit a double exactly. The largest result is (2^53 - 1) / 2^53, just below
    // 1, so floor(random() * 360) gives 0 to 359.
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
}

// The pointer goes into the vector and is valid until a building is added or removed. An unknown
// id gives nullptr, which load_save_json uses as its test for duplicates.
Building* Programmes::building(qint64 id)
{
    for (Building& b : buildings)
        if (b.id == id)
            return &b;
    return nullptr;
}

// As with building(), the pointer must not be kept while sites are added or removed.
MissileSite* Programmes::site(qint64 id)
{
    for (MissileSite& s : sites)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Counts the buildings still under construction, those with days_left above 0.
int Programmes::running_sites(const QString& country) const
{
    return static_cast<int>(std::count_if(buildings.begin(), buildings.end(), [&](const Building& b) {
        return b.country == country && !b.finished();
    }));
}

int Programmes::finished_count(const QString& country, const QString& type) const
{
    return static_cast<int>(std::count_if(buildings.begin(), buildings.end(), [&](const Building& b) {
        return b.country == country && b.type == type && b.finished();
    }));
}

// An empty kind counts the satellites of every kind; the launch limit per country relies on this.
int Programmes::satellites_of(const QString& country, const QString& kind) const
{
    return static_cast<int>(std::count_if(satellites.begin(), satellites.end(), [&](const Satellite& s) {
        return s.country == country && (kind.isEmpty() || s.kind == kind);
    }));
}

// Ids are written as doubles, which is exact up to 2^53. Keys and value ranges must stay in step
// with load_save_json.
QJsonObject Programmes::to_save_json() const
{
    QJsonArray bl, sl, si;
    for (const Building& b : buildings)
        bl.push_back(QJsonObject{{"id", static_cast<double>(b.id)}, {"country", b.country}, {"type", b.type},
                                 {"node", b.node}, {"days_left", b.days_left}, {"lat", b.lat}, {"lon", b.lon}});
    for (const Satellite& s : satellites)
        sl.push_back(QJsonObject{{"id", static_cast<double>(s.id)}, {"kind", s.kind}, {"country", s.country},
                                 {"alt_km", s.alt_km}, {"inc_deg", s.inc_deg}, {"raan_deg", s.raan_deg},
                                 {"phase_deg", s.phase_deg}});
    for (const MissileSite& s : sites)
        si.push_back(QJsonObject{{"id", static_cast<double>(s.id)}, {"country", s.country}, {"name", s.name},
                                 {"node", s.node}, {"missiles", s.missiles}, {"capacity", s.capacity},
                                 {"building", static_cast<double>(s.building)}});
    QJsonArray cont;
    for (int n : contaminated)
        cont.push_back(n);
    QJsonArray cs;
    // Entries carry no country code; their place in the array is what identifies the country when
    // loading.
    for (int i = 0; i < countries.size(); ++i) {
        const CountryProgramme& p = countries[i];
        QJsonObject progress;
        for (auto it = p.progress_usd.begin(); it != p.progress_usd.end(); ++it)
            progress.insert(it.key(), it.value());
        QJsonArray nets;
        for (const AgentNetwork& n : p.networks)
            nets.push_back(QJsonObject{{"target", n.target}, {"days_left", n.days_left},
                                       {"next_report_day", n.next_report_day}});
        cs.push_back(QJsonObject{{"known", strings(p.known)}, {"project", p.project}, {"progress_usd", progress},
                                 {"warheads", p.warheads}, {"next_warhead_day", p.next_warhead_day},
                                 {"space_spent_usd", p.space_spent_usd}, {"space_year", p.space_year},
                                 {"laws", ints(p.laws)}, {"start_laws", ints(p.start_laws)}, {"networks", nets},
                                 {"ai_next_day", p.ai_next_day}, {"tech_growth_pts", p.tech_growth_pts}, {"retaliate_against", p.retaliate_against},
                                 {"retaliate_against_day", p.retaliate_against_day}});
    }
    return QJsonObject{{"buildings", bl}, {"satellites", sl}, {"sites", si}, {"contaminated", cont},
                       {"countries", cs}, {"next_building_id", static_cast<double>(next_building_id)},
                       {"next_satellite_id", static_cast<double>(next_satellite_id)},
                       {"next_site_id", static_cast<double>(next_site_id)},
                       // The generator state as text: a double cannot hold 64 bits.
                       {"rng_state", QString::number(rng_state)}};
}

// Values are brought into range where that makes sense, and a record is dropped when its id,
// country, node or kind cannot be used. A node must lie in 0 to node_count - 1, and codes must
// have the same order as countries.
void Programmes::load_save_json(const QJsonObject& o, const QVector<QString>& codes, int node_count)
{
    using json::arr;
    using json::int32;
    using json::num;
    using json::str;
    auto valid_country = [&](const QString& c) { return codes.contains(c); };
    auto valid_node = [&](int n) { return n >= 0 && n < node_count; };
    // Highest id among the records kept so far; it starts again at 0 for each of the three lists.
    qint64 max_id = 0;
    buildings.clear();
    for (const QJsonValue& v : arr(o, QLatin1StringView("buildings"))) {
        const QJsonObject b = v.toObject();
        Building x;
        x.id = json::integer(b, QLatin1StringView("id"));
        x.country = str(b, QLatin1StringView("country"));
        x.type = str(b, QLatin1StringView("type"));
        // The fallback -1 is no valid node, so a building that gets it is dropped below.
        x.node = int32(b, QLatin1StringView("node"), -1);
        x.days_left = std::clamp(int32(b, QLatin1StringView("days_left")), 0, 100000);
        x.lat = std::clamp(finite_or(num(b, QLatin1StringView("lat")), 0.0), -90.0, 90.0);
        x.lon = std::clamp(finite_or(num(b, QLatin1StringView("lon")), 0.0), -180.0, 180.0);
        // building(x.id) searches the records loaded so far, so the first of two buildings with
        // the same id wins. This works because the vector was cleared first.
        if (x.id <= 0 || !valid_country(x.country) || !valid_node(x.node) || x.type.isEmpty() || building(x.id))
            continue;
        max_id = std::max(max_id, x.id);
        buildings.push_back(x);
    }
    // With ids 3 and 7 kept, a saved counter of 5 becomes 8, while a saved 12 stays 12, so the ids
    // of buildings that are gone are not given out again.
    next_building_id = std::max(max_id + 1, json::integer(o, QLatin1StringView("next_building_id"), 1));
    max_id = 0;
    satellites.clear();
    for (const QJsonValue& v : arr(o, QLatin1StringView("satellites"))) {
        const QJsonObject s = v.toObject();
        Satellite x;
        x.id = json::integer(s, QLatin1StringView("id"));
        x.kind = str(s, QLatin1StringView("kind"));
        x.country = str(s, QLatin1StringView("country"));
        x.alt_km = std::clamp(finite_or(num(s, QLatin1StringView("alt_km"), 500), 500), 150.0, 40000.0);
        x.inc_deg = std::clamp(finite_or(num(s, QLatin1StringView("inc_deg")), 0), 0.0, 180.0);
        // fmod keeps the sign: 390 becomes 30, but -30 stays -30, which is the same angle as 330.
        x.raan_deg = std::fmod(finite_or(num(s, QLatin1StringView("raan_deg")), 0), 360.0);
        x.phase_deg = std::fmod(finite_or(num(s, QLatin1StringView("phase_deg")), 0), 360.0);
        if (x.id <= 0 || !valid_country(x.country) || x.kind.isEmpty())
            continue;
        max_id = std::max(max_id, x.id);
        satellites.push_back(x);
    }
    next_satellite_id = std::max(max_id + 1, json::integer(o, QLatin1StringView("next_satellite_id"), 1));
    max_id = 0;
    sites.clear();
    for (const QJsonValue& v : arr(o, QLatin1StringView("sites"))) {
        const QJsonObject s = v.toObject();
        MissileSite x;
        x.id = json::integer(s, QLatin1StringView("id"));
        x.country = str(s, QLatin1StringView("country"));
        x.name = str(s, QLatin1StringView("name"));
        x.node = int32(s, QLatin1StringView("node"), -1);
        // Capacity is read before the missiles because it is their upper bound: 15 missiles with a
        // capacity of 10 load as 10.
        x.capacity = std::clamp(int32(s, QLatin1StringView("capacity"), 10), 0, 100000);
        x.missiles = std::clamp(int32(s, QLatin1StringView("missiles")), 0, x.capacity);
        x.building = json::integer(s, QLatin1StringView("building"));
        if (x.id <= 0 || !valid_country(x.country) || !valid_node(x.node))
            continue;
        max_id = std::max(max_id, x.id);
        sites.push_back(x);
    }
    next_site_id = std::max(max_id + 1, json::integer(o, QLatin1StringView("next_site_id"), 1));
    contaminated.clear();
    // Here a bad entry gets -1 or another number outside the grid and fails valid_node.
    for (const QJsonValue& v : arr(o, QLatin1StringView("contaminated")))
        if (const int n = static_cast<int>(json::to_integer(v, -1)); valid_node(n))
            contaminated.insert(n);
    const QJsonArray cs = arr(o, QLatin1StringView("countries"));
    // Stops at the shorter of the two lists, so countries past the end of the saved one keep their
    // start values.
    for (int i = 0; i < countries.size() && i < cs.size(); ++i) {
        const QJsonObject c = cs[i].toObject();
        CountryProgramme& p = countries[i];
        p.known.clear();
        for (const QJsonValue& k : arr(c, QLatin1StringView("known")))
            if (k.isString())
                p.known.insert(k.toString());
        p.project = str(c, QLatin1StringView("project"));
        p.progress_usd.clear();
        const QJsonObject prog = json::obj(c, QLatin1StringView("progress_usd"));
        // Negative and non-finite amounts are left out, which means no progress for that
        // technology.
        for (auto it = prog.begin(); it != prog.end(); ++it)
            if (const double d = json::to_num(it.value(), -1); std::isfinite(d) && d >= 0)
                p.progress_usd.insert(it.key(), std::min(d, 1e15));
        p.warheads = std::clamp(int32(c, QLatin1StringView("warheads")), 0, 100000);
        p.next_warhead_day = int32(c, QLatin1StringView("next_warhead_day"));
        p.space_spent_usd = std::clamp(finite_or(num(c, QLatin1StringView("space_spent_usd")), 0), 0.0, 1e15);
        p.space_year = int32(c, QLatin1StringView("space_year"));
        // Overwrites just the slots that exist, so the number of laws comes from the start state.
        // Saved levels 2, 5 over the start levels 1, 1, 1 give 2, 2, 1: the 5 is cut to 2 and the
        // third law keeps its level.
        auto levels = [&](const char* key, QVector<int>& out) {
            const QJsonArray a = arr(c, QLatin1StringView(key));
            for (int j = 0; j < out.size() && j < a.size(); ++j)
                out[j] = std::clamp(static_cast<int>(json::to_integer(a[j], out[j])), 0, 2);
        };
        levels("laws", p.laws);
        levels("start_laws", p.start_laws);
        p.networks.clear();
        for (const QJsonValue& n : arr(c, QLatin1StringView("networks"))) {
            const QJsonObject no = n.toObject();
            AgentNetwork a;
            a.target = str(no, QLatin1StringView("target"));
            a.days_left = std::clamp(int32(no, QLatin1StringView("days_left")), 0, 1000);
            a.next_report_day = int32(no, QLatin1StringView("next_report_day"));
            // Networks against an unknown country or against the country itself are dropped.
            if (valid_country(a.target) && a.target != codes.value(i))
                p.networks.push_back(a);
        }
        p.ai_next_day = int32(c, QLatin1StringView("ai_next_day"));
        // The bonus grows in ResearchRules::step_day; the limit of 5 points applies to loaded
        // values.
        p.tech_growth_pts = std::clamp(finite_or(num(c, QLatin1StringView("tech_growth_pts")), 0), 0.0, 5.0);
        p.retaliate_against = str(c, QLatin1StringView("retaliate_against"));
        p.retaliate_against_day = int32(c, QLatin1StringView("retaliate_against_day"), -1);
    }
    bool ok = false;
    // If the text is no valid number, the generator keeps the state it had before the load.
    const quint64 r = str(o, QLatin1StringView("rng_state")).toULongLong(&ok);
    if (ok)
        rng_state = r;
}
