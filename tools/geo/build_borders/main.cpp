// build_borders: writes client/data/geo/borders.bin, the vector borders of
// the globe, as three ribbon meshes (land borders, disputed lines, coasts).
//
// Land borders are the edges that admin-1 polygons of different countries
// share, with each polygon's country taken in Germany's point of view
// (PoliticalView), so they match the country id raster of build_country_map
// exactly (Crimea is Ukrainian, Somaliland part of Somalia, ...).
// Disputed lines are
//   - edges between provinces of one country that another unit controls
//     (Crimea, Northern Cyprus, Somaliland, Siachen; leases are not disputes),
//   - shared edges along Natural Earth's disputed boundaries and lines of
//     control (Kashmir, Korea, Golan, Western Sahara, ...), or between two
//     units whose common boundary is disputed throughout, and
//   - Natural Earth's disputed-area lines (claims and breakaway regions).
// Coastlines with all islands come from Natural Earth's coastline layer.
//
//   build_borders [--sources DIR] [--out FILE] [--tolerance-km KM]

#include "LineSimplifier.h"
#include "RibbonMeshWriter.h"
#include "SegmentProximity.h"
#include "SharedEdgeFinder.h"
#include "ToolGeo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <cstdio>

using namespace toolgeo;

namespace {

constexpr double MAX_SEGMENT_KM = 50.0;
// Natural Earth's line layers are of an older release than its polygons;
// their vertices lie within about a kilometre of the polygon edges.
constexpr double MATCH_KM = 2.0;

void say(const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }

int fail(const QString& s) {
    say(QStringLiteral("build_borders: ") + s);
    return 1;
}

// Disputed-area lines that no longer describe a dispute at the world's start:
// the 2015 Donbass ceasefire line and the Nagorno-Karabakh lines (the region
// returned to Azerbaijan in 2023).
bool is_obsolete_claim(const GeoFeature& f) {
    const QString name = f.text("name");
    return name == QLatin1String("Ukrainian claim") || name == QLatin1String("Ceasefire Line 1994") ||
           name == QLatin1String("Former USSR oblast in 1991");
}

// Land boundary classes that mark a border as disputed. Kosovo's border with
// Serbia is a state border to Germany, which recognises Kosovo.
bool is_disputed_land_line(const GeoFeature& f) {
    const QString cla = f.text("featurecla");
    const bool disputed = cla.startsWith(QLatin1String("Disputed")) || cla.startsWith(QLatin1String("Line of control")) ||
                          cla.startsWith(QLatin1String("Indeterminant"));
    const QString l = f.text("adm0_a3_l"), r = f.text("adm0_a3_r");
    const bool kosovo = (l == QLatin1String("KOS") && r == QLatin1String("SRB")) ||
                        (l == QLatin1String("SRB") && r == QLatin1String("KOS"));
    return disputed && !kosovo;
}

struct Owner {
    QString holder;    // in Germany's view
    QString de_facto;  // as Natural Earth draws it
};

struct LineStats {
    size_t lines = 0, points_in = 0, points_out = 0;
};

void add_lines(RibbonMeshWriter::Block& block, const std::vector<std::vector<LonLat>>& lines, double tolerance_km,
               LineStats& stats) {
    for (const auto& l : lines) {
        std::vector<Vec3> v = LineSimplifier::to_vectors(l);
        stats.points_in += v.size();
        v = LineSimplifier::densify(LineSimplifier::douglas_peucker(v, tolerance_km), MAX_SEGMENT_KM);
        if (v.size() < 2) continue;
        stats.points_out += v.size();
        ++stats.lines;
        RibbonMeshWriter::add_line(block, v);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Builds the vector border file of the globe."));
    cli.addHelpOption();
    QCommandLineOption o_sources(QStringLiteral("sources"), QStringLiteral("Folder of the raw public data."),
                                 QStringLiteral("dir"), GeoJsonReader::default_source_dir());
    QCommandLineOption o_out(QStringLiteral("out"), QStringLiteral("Output file."), QStringLiteral("file"),
                             QStringLiteral(VELTRION_TOOL_SOURCE_DIR "/client/data/geo/borders.bin"));
    QCommandLineOption o_tol(QStringLiteral("tolerance-km"), QStringLiteral("Douglas-Peucker tolerance (default 1)."),
                             QStringLiteral("km"), QStringLiteral("1.0"));
    cli.addOptions({o_sources, o_out, o_tol});
    cli.process(app);
    bool ok = false;
    const double tolerance = cli.value(o_tol).toDouble(&ok);
    if (!ok || tolerance < 0.0 || tolerance > 100.0) return fail(QStringLiteral("invalid tolerance"));
    const QDir src(cli.value(o_sources));

    QString error;
    const QString attr_path = src.filePath(QStringLiteral("geo/ne_10m_admin_0_countries_attributes.csv"));
    std::optional<CsvTable> attributes = CsvTable::load(attr_path, &error);
    if (!attributes) return fail(error);
    std::optional<PoliticalView> view = PoliticalView::load_german(attr_path, &error);
    if (!view) return fail(error);
    QHash<QString, QString> unit_type;
    for (int r = 0; r < attributes->row_count(); ++r)
        unit_type.insert(attributes->value(r, QStringLiteral("ADM0_A3")), attributes->value(r, QStringLiteral("TYPE")));

    auto read = [&](const char* name) { return GeoJsonReader::read(src.filePath(QLatin1String(name)), &error); };
    say(QStringLiteral("reading ..."));
    const auto admin1 = read("geo/ne_10m_admin_1_states_provinces.geojson.gz");
    if (!admin1) return fail(error);
    const auto admin0 = read("geo/ne_10m_admin_0_countries.geojson.gz");
    if (!admin0) return fail(error);
    const auto land_lines = read("geo/ne_10m_admin_0_boundary_lines_land.geojson.gz");
    if (!land_lines) return fail(error);
    const auto disputed_lines = read("geo/ne_10m_admin_0_boundary_lines_disputed_areas.geojson.gz");
    if (!disputed_lines) return fail(error);
    const auto coast = read("geo/ne_10m_coastline.geojson.gz");
    if (!coast) return fail(error);

    // Polygon edges and their owners.
    std::vector<Owner> owners;
    QHash<QString, int> owner_ids;
    auto owner_id = [&](const QString& holder, const QString& de_facto) {
        const QString key = holder + u'/' + de_facto;
        const auto it = owner_ids.constFind(key);
        if (it != owner_ids.constEnd()) return *it;
        owners.push_back({holder, de_facto});
        const int id = static_cast<int>(owners.size()) - 1;
        owner_ids.insert(key, id);
        return id;
    };
    SharedEdgeFinder edges;
    QSet<QString> admin1_units;
    for (const GeoFeature& f : *admin1) {
        const QString de_facto = PoliticalView::de_facto_of_admin1(f.properties);
        admin1_units.insert(de_facto);
        const QString holder = view->country_of_admin1(f.properties);
        if (!holder.isEmpty()) edges.add(f.polygons, owner_id(holder, de_facto));
    }
    for (const GeoFeature& f : *admin0) {
        const QString unit = f.text("ADM0_A3");
        const QString holder = view->country_of(unit);
        if (!admin1_units.contains(unit) && !holder.isEmpty()) edges.add(f.polygons, owner_id(holder, unit));
    }

    // Disputed land lines, as geometry and as pairs of units: a pair whose
    // every common line is disputed (Israel and Palestine, the two Koreas,
    // Morocco and Western Sahara, ...) has only disputed edges, also where
    // the older line layer strays from the polygons.
    SegmentProximity disputed_ref, claim_ref;
    QHash<QString, std::pair<int, int>> pair_lines;  // "A/B" (sorted) -> (disputed, other)
    auto pair_key = [](const QString& a, const QString& b) { return a < b ? a + u'/' + b : b + u'/' + a; };
    for (const GeoFeature& f : *land_lines) {
        auto& count = pair_lines[pair_key(f.text("adm0_a3_l"), f.text("adm0_a3_r"))];
        if (is_disputed_land_line(f)) {
            ++count.first;
            for (const Polyline& l : f.lines) disputed_ref.add_line(l.points);
        } else {
            ++count.second;
        }
    }
    auto wholly_disputed = [&](const QString& a, const QString& b) {
        const auto c = pair_lines.value(pair_key(a, b));
        return c.first > 0 && c.second == 0;
    };
    std::vector<std::vector<LonLat>> claims;
    QStringList dropped_claims;
    for (const GeoFeature& f : *disputed_lines) {
        if (is_obsolete_claim(f)) {
            dropped_claims << f.text("name");
            continue;
        }
        for (const Polyline& l : f.lines) {
            claim_ref.add_line(l.points);
            claims.push_back(l.points);
        }
    }

    enum Class { NONE, LAND_EDGE, DISPUTED_EDGE };
    auto classify = [&](const SharedEdgeFinder::Edge& e) {
        if (e.owner_b < 0) return NONE;  // coast or the edge of the map
        const Owner& a = owners[static_cast<size_t>(e.owner_a)];
        const Owner& b = owners[static_cast<size_t>(e.owner_b)];
        const LonLat pa = SharedEdgeFinder::point(e.a), pb = SharedEdgeFinder::point(e.b);
        const LonLat mid{(pa.lon + pb.lon) / 2, (pa.lat + pb.lat) / 2};
        auto along = [&](const SegmentProximity& ref) {
            return ref.near(pa, MATCH_KM) && ref.near(pb, MATCH_KM) && ref.near(mid, MATCH_KM);
        };
        if (a.holder != b.holder) {
            if (along(claim_ref)) return NONE;  // drawn by the claim line itself
            return wholly_disputed(a.de_facto, b.de_facto) || along(disputed_ref) ? DISPUTED_EDGE : LAND_EDGE;
        }
        const bool lease = unit_type.value(a.de_facto) == QLatin1String("Lease") ||
                           unit_type.value(b.de_facto) == QLatin1String("Lease");
        if (a.de_facto != b.de_facto && !lease) return DISPUTED_EDGE;
        return NONE;
    };

    RibbonMeshWriter::Block land, disputed, coastline;
    land.kind = 0;
    disputed.kind = 1;
    coastline.kind = 2;
    LineStats s_land, s_disp, s_coast;
    say(QStringLiteral("chaining %1 polygon edges ...").arg(edges.edges().size()));
    add_lines(land, edges.chains([&](const SharedEdgeFinder::Edge& e) { return classify(e) == LAND_EDGE; }), tolerance, s_land);
    add_lines(disputed, edges.chains([&](const SharedEdgeFinder::Edge& e) { return classify(e) == DISPUTED_EDGE; }),
              tolerance, s_disp);
    add_lines(disputed, claims, tolerance, s_disp);
    std::vector<std::vector<LonLat>> coast_lines;
    for (const GeoFeature& f : *coast)
        for (const Polyline& l : f.lines) coast_lines.push_back(l.points);
    add_lines(coastline, coast_lines, tolerance, s_coast);

    const QByteArray raw = RibbonMeshWriter::serialize({land, disputed, coastline});
    const QByteArray packed = ZlibIo::deflate_zlib(raw, 9);
    if (packed.isEmpty()) return fail(QStringLiteral("compression failed"));
    if (!ZlibIo::write_file(cli.value(o_out), packed, &error)) return fail(error);

    for (const QString& c : dropped_claims) say(QStringLiteral("left out obsolete line: ") + c);
    auto report = [](const char* kind, const LineStats& s, const RibbonMeshWriter::Block& b) {
        say(QStringLiteral("%1: %2 lines, %3 -> %4 points, %5 vertices, %6 indices")
                .arg(QLatin1String(kind))
                .arg(s.lines)
                .arg(s.points_in)
                .arg(s.points_out)
                .arg(b.vertex_count())
                .arg(b.indices.size()));
    };
    report("land", s_land, land);
    report("disputed", s_disp, disputed);
    report("coast", s_coast, coastline);
    say(QStringLiteral("%1 bytes inflated, %2 bytes written").arg(raw.size()).arg(packed.size()));
    return 0;
}
