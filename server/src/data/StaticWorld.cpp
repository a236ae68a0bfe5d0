/*
 * Builds the fixed map of the world: countries with their start data, and a graph whose nodes are
 * the land provinces followed by the sea areas. load() takes it from files and from_json() from
 * parsed documents; both fill countries, node positions, edges and the per-country index in that
 * order, then derive edges the data lacks. Positions have to precede edges, since lengths and
 * nearest-node searches are computed from them. Comparing a node number with province_count tells
 * land from sea.
 */
#include "StaticWorld.h"

#include "CountryMap.h"
#include "Json.h"
#include "ProvinceData.h"
#include "WorldData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

constexpr double EARTH_RADIUS_KM = 6371.0;
constexpr double DEG = M_PI / 180.0;

// The sibling geo folder wins over the data file's own: for "/srv/data/w.json" it tries
// "/srv/geo/" first. The fallback path is returned without checking that it exists.
QString find_geo_file(const QString& data_path, const QString& file)
{
    const QDir dir = QFileInfo(data_path).absoluteDir();
    const QString repo_layout = dir.absoluteFilePath(QStringLiteral("../geo/") + file);
    if (QFileInfo::exists(repo_layout))
        return QDir::cleanPath(repo_layout);
    return dir.absoluteFilePath(file);
}

// Drops entries that aren't usable node numbers instead of failing. The bound of 2^30 leaves room
// to add a node offset without overflowing int.
QVector<int> int_list(const QJsonValue& v)
{
    QVector<int> out;
    if (!v.isArray())
        return out;
    for (const QJsonValue& e : v.toArray()) {
        const qint64 n = json::to_integer(e, -1);
        if (n >= 0 && n < (1 << 30))
            out.push_back(static_cast<int>(n));
    }
    return out;
}

// An earlier key that holds something other than an array doesn't hide a later one. The null value
// at the end fails the caller's isArray() test.
QJsonValue first_of(const QJsonObject& o, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        const QJsonValue v = o.value(QLatin1String(k));
        if (v.isArray())
            return v;
    }
    return {};
}

// Stores the angles in degrees and the matching unit vector, on which the distance code relies.
// Latitude 0, longitude 90 gives (-1, 0, 0).
void set_position(ProvinceNode& n, double lat, double lon)
{
    n.lat = lat;
    n.lon = lon;
    // Globe frame: +Y north, latitude 0 / longitude 0 on −Z.
    n.x = -std::cos(lat * DEG) * std::sin(lon * DEG);
    n.y = std::sin(lat * DEG);
    n.z = -std::cos(lat * DEG) * std::cos(lon * DEG);
}

// Prefers a capital with numeric coordinates and falls back to a two-element label read as
// latitude, longitude. With neither, has_capital isn't set here.
void read_capital(const QJsonObject& r, StaticCountry& c)
{
    const QJsonObject cap = json::obj(r, QLatin1StringView("capital"));
    if (cap.value(QLatin1String("lat")).isDouble() && cap.value(QLatin1String("lon")).isDouble()) {
        c.has_capital = true;
        c.capital_lat = json::num(cap, QLatin1StringView("lat"));
        c.capital_lon = json::num(cap, QLatin1StringView("lon"));
        return;
    }
    const QJsonArray label = json::arr(r, QLatin1StringView("label"));
    if (label.size() == 2) {
        c.has_capital = true;
        c.capital_lat = json::to_num(label.at(0));
        c.capital_lon = json::to_num(label.at(1));
    }
}

} // namespace

// Great-circle distance from the angle between two unit vectors: at a right angle the dot product
// is 0 and the result about 10008 km. The clamp is needed because rounding can push the product
// for near-identical points just above 1, where acos() gives NaN.
double StaticWorld::distance_km(const ProvinceNode& a, const ProvinceNode& b)
{
    const double dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0);
    return std::acos(dot) * EARTH_RADIUS_KM;
}

std::unique_ptr<StaticWorld> StaticWorld::load(const QString& data_path, QString& error)
{
    const QString countries_path = find_geo_file(data_path, QStringLiteral("countries.json"));
    const QString provinces_path = find_geo_file(data_path, QStringLiteral("provinces.json"));
    const std::unique_ptr<WorldData> start = WorldData::load_from(data_path);
    if (!start) {
        error = QStringLiteral("the start data '%1' cannot be loaded").arg(data_path);
        return nullptr;
    }
    const std::unique_ptr<CountryMap> map = CountryMap::load_from(countries_path);
    if (!map) {
        error = QStringLiteral("the country map '%1' cannot be loaded").arg(countries_path);
        return nullptr;
    }
    const std::unique_ptr<ProvinceData> provinces = ProvinceData::load_from(provinces_path);
    if (!provinces) {
        error = QStringLiteral("the province graph '%1' cannot be loaded").arg(provinces_path);
        return nullptr;
    }

    auto w = std::make_unique<StaticWorld>();
    w->start_date = start->start_date().isEmpty() ? QStringLiteral("2026-01-01") : start->start_date();
    for (int i = 1; i < map->size(); ++i) {
        const QJsonObject& r = map->get_country(i);
        StaticCountry c;
        c.code = json::str(r, QLatin1StringView("code"));
        // Codes have three characters and are unique; the first record with a code wins.
        if (c.code.size() != 3 || w->_by_code.contains(c.code))
            continue;
        c.name = map->display_name(i);
        if (c.name.isEmpty())
            c.name = c.code;
        read_capital(r, c);
        c.start = start->get_country(c.code);
        w->_by_code.insert(c.code, w->countries.size());
        w->countries.push_back(c);
    }
    if (w->countries.isEmpty()) {
        error = QStringLiteral("the country map has no countries");
        return nullptr;
    }
    const int total = provinces->size();
    w->province_count = provinces->province_count();
    w->nodes.resize(total);
    for (int i = 0; i < total; ++i) {
        ProvinceNode& n = w->nodes[i];
        const QVector3D& p = provinces->positions()[static_cast<size_t>(i)];
        // Inverts set_position() to recover the angles, from which the vector is then rebuilt in
        // double precision. The point (-1, 0, 0) gives asin(0) = 0 and atan2(1, 0) = 90 degrees.
        const double lat = std::asin(std::clamp<double>(p.y(), -1.0, 1.0)) / DEG;
        const double lon = std::atan2(-p.x(), -p.z()) / DEG;
        set_position(n, lat, lon);
        n.name = provinces->names()[static_cast<size_t>(i)];
        n.country = provinces->countries()[static_cast<size_t>(i)];
        n.sea = provinces->is_sea(i);
        n.coastal = provinces->coastal()[static_cast<size_t>(i)] != 0;
    }
    for (int i = 0; i < total; ++i)
        for (int b : provinces->neighbours(i))
            w->_add_edge(i, b);
    w->_index();
    w->_derive_adjacency(provinces->has_adjacency(), provinces->has_adjacency());
    return w;
}

// Checks ids more strictly than links: a bad or repeated id fails the whole load, while an
// unusable neighbour entry is dropped.
std::unique_ptr<StaticWorld> StaticWorld::from_json(const QJsonObject& countries_doc,
                                                    const QJsonObject& provinces_doc,
                                                    const QJsonObject& world_doc, QString& error)
{
    if (json::integer(world_doc, QLatin1StringView("format"), 0) != 1) {
        error = QStringLiteral("start data: format must be 1");
        return nullptr;
    }
    auto w = std::make_unique<StaticWorld>();
    w->start_date = json::str(world_doc, QLatin1StringView("start_date"));
    if (w->start_date.isEmpty())
        w->start_date = QStringLiteral("2026-01-01");
    const QJsonObject start = json::obj(world_doc, QLatin1StringView("countries"));

    // Countries in the order of their map index.
    QVector<QJsonObject> records;
    for (const QJsonValue& v : json::arr(countries_doc, QLatin1StringView("countries")))
        if (v.isObject())
            records.push_back(v.toObject());
    // Stable, so records with equal index keep their document order, which decides who wins a
    // repeated code.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return json::integer(a, QLatin1StringView("index")) < json::integer(b, QLatin1StringView("index"));
    });
    for (const QJsonObject& r : records) {
        StaticCountry c;
        c.code = json::str(r, QLatin1StringView("code"));
        if (c.code.size() != 3 || w->_by_code.contains(c.code))
            continue;
        const QJsonValue de = r.value(QLatin1String("name_de"));
        c.name = de.isString() ? de.toString() : json::str(r, QLatin1StringView("name"), c.code);
        read_capital(r, c);
        c.start = start.value(c.code).toObject();
        w->_by_code.insert(c.code, w->countries.size());
        w->countries.push_back(c);
    }
    if (w->countries.isEmpty()) {
        error = QStringLiteral("country map: no countries");
        return nullptr;
    }

    // Province graph: land provinces 0..P-1, sea areas P..P+S-1.
    const QJsonArray provs = json::arr(provinces_doc, QLatin1StringView("provinces"));
    const QJsonArray seas = json::arr(provinces_doc, QLatin1StringView("sea"));
    const int P = provs.size();
    const int S = seas.size();
    w->province_count = P;
    w->nodes.resize(P + S);
    // Marks used slots. The P land records need distinct ids from 0 to P-1, so once all have
    // passed, every land slot is filled exactly once; sea ids do the same from P on.
    QVector<bool> seen(P + S, false);
    bool land_edges = false, sea_edges = false;
    QVector<QVector<int>> land_adj(P + S), sea_adj(P);
    for (const QJsonValue& v : provs) {
        const QJsonObject r = v.toObject();
        const qint64 id = json::integer(r, QLatin1StringView("id"), -1);
        if (id < 0 || id >= P || seen[id]) {
            error = QStringLiteral("province graph: province id %1 out of range or repeated").arg(id);
            return nullptr;
        }
        seen[id] = true;
        ProvinceNode& n = w->nodes[id];
        set_position(n, json::num(r, QLatin1StringView("lat")), json::num(r, QLatin1StringView("lon")));
        n.name = json::str(r, QLatin1StringView("name"), QStringLiteral("Provinz %1").arg(id));
        n.country = json::str(r, QLatin1StringView("country"));
        // "sea" lists the node numbers of the adjacent sea areas.
        QVector<int> seas_here;
        // The record gives node numbers while sea_adj holds sea ids: with P = 4000, node 4003
        // becomes sea 3 and turns back into 4003 when the edge is added.
        for (int node : int_list(r.value(QLatin1String("sea"))))
            if (node >= P)
                seas_here.push_back(node - P);
        // Judged by the raw list, so a province whose entries were all dropped still counts as
        // coastal and can get its nearest sea area later.
        n.coastal = r.value(QLatin1String("sea")).toArray().size() > 0;
        sea_adj[id] = seas_here;
        const QJsonValue nb = first_of(r, {"neighbors", "neighbours", "adjacent", "adj"});
        if (nb.isArray()) {
            land_edges = true;
            land_adj[id] = int_list(nb);
        }
    }
    for (const QJsonValue& v : seas) {
        const QJsonObject r = v.toObject();
        const qint64 id = json::integer(r, QLatin1StringView("id"), -1);
        if (id < 0 || id >= S || seen[P + id]) {
            error = QStringLiteral("province graph: sea id %1 out of range or repeated").arg(id);
            return nullptr;
        }
        seen[P + id] = true;
        ProvinceNode& n = w->nodes[P + id];
        set_position(n, json::num(r, QLatin1StringView("lat")), json::num(r, QLatin1StringView("lon")));
        n.name = QStringLiteral("Seegebiet");
        n.sea = true;
        const QJsonValue nb = first_of(r, {"neighbors", "neighbours", "adjacent", "adj"});
        if (nb.isArray()) {
            sea_edges = true;
            // Sea records number their neighbours from 0 among the seas: with P = 4000, sea 7 is
            // node 4007.
            for (int s : int_list(nb))
                land_adj[P + id].push_back(P + s);
        }
    }
    const QJsonArray adjacency = json::arr(provinces_doc, QLatin1StringView("adjacency"));
    // A list of full length covers land and sea at once, so it turns off the proximity graph for
    // both; any other length is ignored. Edges from the records are still merged in below.
    if (adjacency.size() == P + S) {
        land_edges = sea_edges = true;
        for (int i = 0; i < P + S; ++i)
            for (int b : int_list(adjacency.at(i)))
                w->_add_edge(i, b);
    }
    for (int i = 0; i < P; ++i) {
        for (int b : land_adj[i])
            if (b < P)
                w->_add_edge(i, b);
        for (int s : sea_adj[i])
            if (s < S)
                w->_add_edge(i, P + s);
    }
    for (int i = P; i < P + S; ++i)
        for (int b : land_adj[i])
            if (b >= P && b < P + S)
                w->_add_edge(i, b);
    w->_index();
    w->_derive_adjacency(land_edges, sea_edges);
    return w;
}

// Edges are undirected: both ends get the other node and the same length, at matching positions in
// neighbors and edge_km. Self-loops and out-of-range numbers are ignored. Looking for b on a's
// side is enough, because edges are added to both sides together.
void StaticWorld::_add_edge(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= nodes.size() || b >= nodes.size())
        return;
    if (nodes[a].neighbors.contains(b))
        return;
    const float d = static_cast<float>(distance_km(nodes[a], nodes[b]));
    nodes[a].neighbors.push_back(b);
    nodes[a].edge_km.push_back(d);
    nodes[b].neighbors.push_back(a);
    nodes[b].edge_km.push_back(d);
}

// Groups land provinces by country in ascending order; sea nodes stay out. It appends, so a second
// run would list each province twice.
void StaticWorld::_index()
{
    for (int i = 0; i < province_count; ++i)
        _provinces_by_country[nodes[i].country].push_back(i);
}

const QVector<int>& StaticWorld::provinces_of(const QString& code) const
{
    static const QVector<int> none;
    auto it = _provinces_by_country.constFind(code);
    return it == _provinces_by_country.cend() ? none : *it;
}

// A larger dot product of unit vectors means a smaller angle, so no acos() is needed to compare.
// The start value -2 lies below the lowest product, -1. Ties keep the lower number, and -1 comes
// back when no province qualifies.
int StaticWorld::nearest_province(const QString& code, double lat, double lon, bool coastal_only) const
{
    ProvinceNode p;
    set_position(p, lat, lon);
    int best = -1;
    double best_dot = -2.0;
    for (int i : provinces_of(code)) {
        const ProvinceNode& n = nodes[i];
        if (coastal_only && !n.coastal)
            continue;
        const double d = n.x * p.x + n.y * p.y + n.z * p.z;
        if (d > best_dot) {
            best_dot = d;
            best = i;
        }
    }
    return best;
}

void StaticWorld::_derive_adjacency(bool have_land_edges, bool have_sea_edges)
{
    // Files without explicit edges get a proximity graph: each node joins its
    // nearest few nodes of the same kind, and a coastal province without listed
    // sea areas joins its nearest sea area.
    const int P = province_count;
    const int N = nodes.size();
    // Links one node to at most k others in [begin, end). It can end up with more than k links, as
    // others link to it too.
    auto link_nearest = [&](int from, int begin, int end, int k, double max_km) {
        QVector<QPair<double, int>> cand;
        for (int j = begin; j < end; ++j) {
            if (j == from)
                continue;
            const double dot = nodes[from].x * nodes[j].x + nodes[from].y * nodes[j].y + nodes[from].z * nodes[j].z;
            // Negated so that ascending order puts the nearest first; equal distances sort by node
            // number, which keeps the result repeatable.
            cand.push_back({-dot, j});
        }
        const int take = std::min<int>(k, cand.size());
        std::partial_sort(cand.begin(), cand.begin() + take, cand.end());
        for (int t = 0; t < take; ++t) {
            const int j = cand[t].second;
            // The nearest is linked at any distance, so a remote island still gets a neighbour.
            // With a limit of 700 km, candidates at 900 and 950 km yield one edge.
            if (t == 0 || distance_km(nodes[from], nodes[j]) <= max_km)
                _add_edge(from, j);
        }
    };
    if (!have_land_edges)
        for (int i = 0; i < P; ++i)
            link_nearest(i, 0, P, 5, 700.0);
    if (!have_sea_edges)
        for (int i = P; i < N; ++i)
            link_nearest(i, P, N, 5, 2500.0);
    if (N > P)
        for (int i = 0; i < P; ++i) {
            if (!nodes[i].coastal)
                continue;
            bool has_sea = false;
            for (int b : nodes[i].neighbors)
                has_sea = has_sea || b >= P;
            // Applies even when the data came with edges. With k = 1 the distance limit plays no
            // part.
            if (!has_sea)
                link_nearest(i, P, N, 1, 1e9);
        }
}
