/*
 * Works out, for one country, a level per graph node that says what it can see there, and decides
 * from that level which foreign units it sees. sight() starts at zero and lifts the levels source
 * by source: own and bordering provinces, sensor units, radar stations, satellite tracks, agent
 * networks. The node grid, the satellite cover and the ally rows are filled on first use and kept
 * in the world's Programmes, even though the world comes in as const. sees() and reports() read a
 * finished Sight, so sight() has to run first.
 */
#include "Sensors.h"

#include "BuildingTypes.h"
#include "IntelRules.h"
#include "NodeGrid.h"
#include "WarState.h"
#include "World.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <cmath>

namespace {

// In km³/s², so a radius in kilometres gives an angular speed in radians per second.
constexpr double MU = 398600.4418;
// Radians per second; it has to be multiplied by time before the conversion to degrees.
constexpr double EARTH_ROTATION = 0.000072921159;

const NodeGrid& grid_of(const World& w)
{
    const Programmes& p = w.programmes();
    if (!p.node_grid)
        p.node_grid = std::make_shared<NodeGrid>(w.geo());
    return *p.node_grid;
}

// Keeps the higher of the two levels, so the order of the sources does not matter: a province at 2
// stays at 2 when a radar later offers 1.
void raise(std::vector<std::uint8_t>& level, int node, std::uint8_t to)
{
    if (level[node] < to)
        level[node] = to;
}

// Nodes under the reconnaissance satellites of a country during the last
// day, computed once a day.
const std::vector<std::uint8_t>& satellite_cover(const World& w, const QString& viewer)
{
    const Programmes& p = w.programmes();
    // The cache holds a single day for all viewers; the first request on another day drops every
    // viewer's cover.
    if (p.cover_day != w.day()) {
        p.cover.clear();
        p.cover_day = w.day();
    }
    auto it = p.cover.find(viewer);
    if (it != p.cover.end())
        return it->second;
    std::vector<std::uint8_t> cover(w.geo().nodes.size(), 0);
    QDate start = QDate::fromString(w.geo().start_date, Qt::ISODate);
    if (!start.isValid())
        start = QDate(2026, 1, 1);
    // Midnight UTC at which the current day begins, in Unix seconds. Day 3 lies 259200 s after the
    // start date, and the samples run back from there.
    const double day_end = static_cast<double>(start.startOfDay(Qt::UTC).toSecsSinceEpoch()) + w.day() * 86400.0;
    const NodeGrid& grid = grid_of(w);
    for (const Satellite& s : w.programmes().satellites) {
        if (s.country != viewer || s.kind != QLatin1String("recon"))
            continue;
        const double r = 6371.0 + s.alt_km;
        // Angular speed on a circular orbit. At 500 km, r is 6871 and n about 0.00111 rad/s, one
        // turn in roughly 94 minutes.
        const double n = std::sqrt(MU / (r * r * r));
        const double inc = s.inc_deg * M_PI / 180.0;
        // 720 samples of 120 s. At 500 km the ground point moves about 850 km between two samples,
        // so neighbouring circles of 600 km radius overlap and leave no gap along the track.
        for (int k = 0; k < 86400 / Sensors::SATELLITE_STEP_S; ++k) {
            const double t = day_end - k * Sensors::SATELLITE_STEP_S;
            const double u = s.phase_deg * M_PI / 180.0 + n * t;
            const double lat = std::asin(std::sin(inc) * std::sin(u)) * 180.0 / M_PI;
            double lon = s.raan_deg + (std::atan2(std::cos(inc) * std::sin(u), std::cos(u)) - EARTH_ROTATION * t) * 180.0 / M_PI;
            // fmod keeps the sign, hence the correction below. A longitude of -200 becomes -20,
            // then 340, and is passed on as 160.
            lon = std::fmod(lon + 180.0, 360.0);
            if (lon < 0)
                lon += 360.0;
            grid.within(lat, lon - 180.0, Sensors::SATELLITE_SWATH_KM, [&](int node) { cover[node] = 1; });
        }
    }
    return p.cover.emplace(viewer, std::move(cover)).first->second;
}

} // namespace

Sight Sensors::sight(const World& w, const QString& viewer) { return sight(w, viewer, UnitFrame(w)); }

Sight Sensors::sight(const World& w, const QString& viewer, const UnitFrame& frame)
{
    Sight s;
    s.viewer = viewer;
    s.viewer_index = viewer.isEmpty() ? -1 : w.country_index(viewer);
    const StaticWorld& g = w.geo();
    // Both lists get their full size before the early return, so an unknown or empty viewer yields
    // a valid Sight that sees nothing.
    s.level.assign(g.nodes.size(), 0);
    s.ally.assign(w.countries().size(), 0);
    if (s.viewer_index < 0)
        return s;
    const Programmes& pr = w.programmes();
    if (pr.ally_rows.size() != static_cast<size_t>(w.countries().size()))
        pr.ally_rows.assign(w.countries().size(), {});
    std::vector<char>& row = pr.ally_rows[s.viewer_index];
    // An empty row means "not computed yet"; a computed one has an entry per country even without
    // a single ally.
    if (row.empty()) {
        row.assign(w.countries().size(), 0);
        for (const QString& a : war_state::allies_of(w, viewer))
            if (const int i = w.country_index(a); i >= 0)
                row[i] = 1;
    }
    s.ally = row;
    // The own territory and what borders on it.
    for (int p : g.provinces_of(viewer)) {
        raise(s.level, p, 2);
        for (int nb : g.nodes[p].neighbors)
            raise(s.level, nb, 1);
    }
    const NodeGrid& grid = grid_of(w);
    // Entries with range 0 are left out, which covers units in training as well as types without a
    // sensor.
    for (const UnitFrame::Entry& e : frame.entries)
        if (e.country == s.viewer_index && e.sensor_km > 0 && g.valid_node(e.node))
            grid.within(g.nodes[e.node].lat, g.nodes[e.node].lon, e.sensor_km, [&](int n) { raise(s.level, n, 1); });
    for (const Building& b : w.programmes().buildings)
        if (b.country == viewer && b.finished() && b.type == QLatin1String("radar_station"))
            grid.within(g.nodes[b.node].lat, g.nodes[b.node].lon, BuildingTypes::RADAR_RANGE_KM,
                        [&](int n) { raise(s.level, n, 1); });
    const std::vector<std::uint8_t>& cover = satellite_cover(w, viewer);
    for (size_t n = 0; n < cover.size(); ++n)
        if (cover[n])
            raise(s.level, static_cast<int>(n), 1);
    for (const AgentNetwork& net : w.programmes().countries[s.viewer_index].networks)
        if (net.days_left == 0)
            for (int p : g.provinces_of(net.target))
                raise(s.level, p, 2);
    return s;
}

bool Sensors::sees(const World& w, const Sight& s, const Unit& u)
{
    // Wraps the unit in a single entry so that the rule stays in Sight::sees; the range of 0 is
    // not read there.
    return s.sees({u.id, w.country_index(u.country), u.node, u.type == QLatin1String("submarine"), 0.0f, &u});
}

QJsonArray Sensors::reports(const World& w, const Sight& s)
{
    struct Seen {
        double km;
        const Unit* u;
    };
    std::vector<Seen> seen;
    const QVector<int>& own = w.geo().provinces_of(s.viewer);
    // Distances count from the viewer's first province; without one they are all 0 and the sort
    // has nothing to go by.
    const ProvinceNode* home = own.isEmpty() ? nullptr : &w.geo().nodes[own.first()];
    for (const auto& [id, u] : w.units()) {
        const int ci = w.country_index(u.country);
        if (u.path.isEmpty() || ci == s.viewer_index || (ci >= 0 && s.ally[ci]) || !sees(w, s, u))
            continue;
        seen.push_back({home ? StaticWorld::distance_km(*home, w.geo().nodes[u.node]) : 0.0, &u});
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.km < b.km; });
    QJsonArray out;
    for (size_t i = 0; i < seen.size() && i < 40; ++i)
        out.push_back(QJsonObject{{QStringLiteral("country"), seen[i].u->country},
                                  {QStringLiteral("type"), seen[i].u->type},
                                  {QStringLiteral("node"), seen[i].u->node},
                                  {QStringLiteral("dest"), seen[i].u->path.last()}});
    return out;
}
