// build_country_map: writes the country metadata (countries.json) and the
// country id raster (countries_ids.zlib) of the client.
//
// The countries are Natural Earth's admin-0 units in Germany's point of view
// (see PoliticalView). Their land is rebuilt from the admin-1 polygons, which
// carry each province's unit, so that reassigned provinces (Crimea,
// Sevastopol) move with their polygons; units that exist only in the admin-0
// layer (a few reefs) are taken from there.
//
//   build_country_map [--sources DIR] [--out DIR] [--width W] [--height H]
//
// Defaults: ../shared/sources beside the checkout, client/data/geo, 8192 × 4096.
// The output depends only on the input files and the size.

#include "CapitalFinder.h"
#include "CountryCatalog.h"
#include "CountryRasterizer.h"
#include "ToolGeo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>
#include <cstdio>

using namespace toolgeo;

namespace {

// Used both for the raster file itself and for the "file" entry of countries.json, so the two
// can't drift apart.
constexpr auto RASTER_FILE = "countries_ids.zlib";

void say(const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }

int fail(const QString& s) {
    say(QStringLiteral("build_country_map: ") + s);
    return 1;
}

// The scale is the reciprocal of the step that is kept: 1e4 turns 52.51834 into 525183.4, then
// 525183, then 52.5183, while 10.0 keeps one decimal.
double rounded(double v, double scale) { return std::round(v * scale) / scale; }

// Borrows one feature's polygons under the country that holds them. The pointer leads into the
// features read in main, so admin1 and admin0 must stay alive and unchanged until the last polygon
// is painted.
struct OwnedPolygons {
    QString holder;
    const std::vector<Polygon>* polygons;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Builds countries.json and the country id raster."));
    cli.addHelpOption();
    QCommandLineOption o_sources(QStringLiteral("sources"), QStringLiteral("Folder of the raw public data."),
                                 QStringLiteral("dir"), GeoJsonReader::default_source_dir());
    QCommandLineOption o_out(QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("dir"),
                             QStringLiteral(VELTRION_TOOL_SOURCE_DIR "/client/data/geo"));
    QCommandLineOption o_width(QStringLiteral("width"), QStringLiteral("Raster columns (default 8192)."),
                               QStringLiteral("n"), QStringLiteral("8192"));
    QCommandLineOption o_height(QStringLiteral("height"), QStringLiteral("Raster rows (default width / 2)."),
                                QStringLiteral("n"));
    cli.addOptions({o_sources, o_out, o_width, o_height});
    cli.process(app);

    // okh starts as true because the height is parsed only when the option is given; otherwise it
    // is half the width, which gives cells that are square in degrees: 360 / 8192 = 180 / 4096.
    bool okw = false, okh = true;
    const int width = cli.value(o_width).toInt(&okw);
    const int height = cli.isSet(o_height) ? cli.value(o_height).toInt(&okh) : width / 2;
    if (!okw || !okh || width < 2 || height < 1 || width > 65536 || height > 32768)
        return fail(QStringLiteral("invalid raster size"));
    const QDir src(cli.value(o_sources));
    const QDir out(cli.value(o_out));

    QString error;
    const QString attr_path = src.filePath(QStringLiteral("geo/ne_10m_admin_0_countries_attributes.csv"));
    // The same CSV is read twice: here as a plain table for the catalogue's records and, inside
    // load_german(), as the source of the point of view.
    std::optional<CsvTable> attributes = CsvTable::load(attr_path, &error);
    if (!attributes) return fail(error);
    std::optional<PoliticalView> view = PoliticalView::load_german(attr_path, &error);
    if (!view) return fail(error);

    say(QStringLiteral("reading admin-1 polygons ..."));
    auto admin1 = GeoJsonReader::read(src.filePath(QStringLiteral("geo/ne_10m_admin_1_states_provinces.geojson.gz")), &error);
    if (!admin1) return fail(error);
    auto admin0 = GeoJsonReader::read(src.filePath(QStringLiteral("geo/ne_10m_admin_0_countries.geojson.gz")), &error);
    if (!admin0) return fail(error);

    // Land and its holder, in file order: the admin-1 polygons, then admin-0
    // units that the admin-1 layer lacks.
    std::vector<OwnedPolygons> land;
    QSet<QString> admin1_units;
    QStringList moved_provinces;
    for (const GeoFeature& f : *admin1) {
        // Two answers per province: the holder in the chosen view, which can depend on the single
        // province, and the de-facto unit. Where the holder differs from what the view says of
        // that unit as a whole, the province was moved on its own and is listed.
        const QString holder = view->country_of_admin1(f.properties);
        const QString de_facto = PoliticalView::de_facto_of_admin1(f.properties);
        // Recorded even when the province ends up with no holder or has no polygons, so that the
        // admin-0 loop can't bring the whole unit back in.
        admin1_units.insert(de_facto);
        if (holder != view->country_of(de_facto))
            moved_provinces << QStringLiteral("%1 %2: %3 -> %4").arg(f.text("iso_3166_2"), f.text("name"), de_facto, holder);
        if (!holder.isEmpty()) land.push_back({holder, &f.polygons});
    }
    for (const GeoFeature& f : *admin0) {
        const QString unit = f.text("ADM0_A3");
        if (admin1_units.contains(unit)) continue;
        const QString holder = view->country_of(unit);
        if (!holder.isEmpty()) land.push_back({holder, &f.polygons});
        say(QStringLiteral("admin-0 only: %1 -> %2").arg(unit, holder));
    }
    QSet<QString> with_geometry;
    for (const OwnedPolygons& o : land)
        if (!o.polygons->empty()) with_geometry.insert(o.holder);

    const CountryCatalog catalog(*attributes, *view, with_geometry);
    const int n = static_cast<int>(catalog.entries().size());
    // An index has to fit a 16-bit cell, and 0 is what index_of() gives for a holder without a
    // record, which leaves 1 to 65535 for countries.
    if (n == 0 || n > 65535) return fail(QStringLiteral("unexpected number of countries: %1").arg(n));

    say(QStringLiteral("rasterising %1 countries onto %2 x %3 ...").arg(n).arg(width).arg(height));
    CountryRasterizer raster(EquirectGrid{width, height});
    for (const OwnedPolygons& o : land) {
        const int index = catalog.index_of(o.holder);
        // Land whose holder has no record is not painted, since 0 stands for no country.
        if (index == 0) continue;
        for (const Polygon& p : *o.polygons) raster.paint(p, static_cast<uint16_t>(index));
    }
    // Has to follow the last paint() call: an island may claim only a cell that no country holds
    // in the finished picture.
    raster.mark_small_islands();
    // A country too small for any cell centre still gets the cell under its
    // label point, so that every record can be found on the map.
    {
        // Counted after the islands are marked, so that only countries with neither painted land
        // nor a marked island reach the stamp below.
        const std::vector<long long> counts = raster.pixel_counts(n);
        for (const CatalogEntry& e : catalog.entries()) {
            const int index = catalog.index_of(e.code);
            if (counts[static_cast<size_t>(index)] > 0) continue;
            const QJsonArray label = catalog.base_record(e).value(QLatin1String("label")).toArray();
            // The label is a latitude and longitude pair in that order. Without exactly two
            // elements the country is not stamped and keeps zero cells.
            if (label.size() == 2) {
                raster.stamp(label.at(0).toDouble(), label.at(1).toDouble(), static_cast<uint16_t>(index));
                say(QStringLiteral("stamped %1 at its label point").arg(e.code));
            }
        }
    }
    // Counted again because the stamps above have changed cells; the earlier counts would still
    // show zero for a stamped country.
    const std::vector<long long> pixels = raster.pixel_counts(n);
    const std::vector<double> areas = raster.areas_km2(n);

    std::optional<CapitalFinder> capitals =
        CapitalFinder::load(src.filePath(QStringLiteral("geo/ne_10m_populated_places.csv")),
                            src.filePath(QStringLiteral("stats/factbook_2026-01-22_extract.json")), &error);
    if (!capitals) return fail(error);

    QJsonArray records;
    int with_capital = 0, factbook_capitals = 0;
    for (const CatalogEntry& e : catalog.entries()) {
        const int index = catalog.index_of(e.code);
        QJsonObject rec = catalog.base_record(e);
        rec.insert(QStringLiteral("index"), index);
        // A country without a known capital gets no "capital" key at all, and name_de is left out
        // in the same way when empty. Four decimals keep the position to about 11 m.
        if (const std::optional<Capital> c = capitals->capital_of(e.code)) {
            QJsonObject cap{{QStringLiteral("name"), c->name},
                            {QStringLiteral("lat"), rounded(c->lat, 1e4)},
                            {QStringLiteral("lon"), rounded(c->lon, 1e4)}};
            if (!c->name_de.isEmpty()) cap.insert(QStringLiteral("name_de"), c->name_de);
            rec.insert(QStringLiteral("capital"), cap);
            ++with_capital;
            if (c->source == QLatin1String("factbook")) ++factbook_capitals;
        }
        rec.insert(QStringLiteral("pixels"), static_cast<qint64>(pixels[static_cast<size_t>(index)]));
        rec.insert(QStringLiteral("raster_area_km2"), rounded(areas[static_cast<size_t>(index)], 10.0));
        records.append(rec);
    }

    QJsonArray view_notes;
    for (const QString& s : view->describe()) view_notes.append(s);
    QJsonArray moved;
    // Sorting puts the provinces in order of their ISO code, whatever order the polygon file has
    // them in.
    moved_provinces.sort();
    for (const QString& s : moved_provinces) moved.append(s);
    QJsonArray left_out;
    for (const QString& s : catalog.left_out()) left_out.append(s);
    const QJsonObject source{
        {QStringLiteral("name"), QStringLiteral("Natural Earth 1:10m (public domain)")},
        {QStringLiteral("layers"),
         QJsonArray{QStringLiteral("admin_0_countries attributes v5.1.1"), QStringLiteral("admin_1_states_provinces v5.1"),
                    QStringLiteral("populated_places v5.1.2"), QStringLiteral("CIA World Factbook 2026-01-22 capitals")}},
        {QStringLiteral("point_of_view"), QStringLiteral("DEU (ADM0_A3_DE)")},
        {QStringLiteral("reassigned_units"), view_notes},
        {QStringLiteral("reassigned_provinces"), moved},
        {QStringLiteral("units_without_record"), left_out},
        {QStringLiteral("tool"), QStringLiteral("tools/geo/build_country_map")},
    };
    // The cast comes before the multiplication because the largest permitted grid, 65536 × 32768 ×
    // 2 bytes, is 2^32 and would overflow an int. The default size gives 8192 × 4096 × 2 =
    // 67108864.
    const QJsonObject id_map{{QStringLiteral("file"), QLatin1String(RASTER_FILE)},
                             {QStringLiteral("width"), width},
                             {QStringLiteral("height"), height},
                             {QStringLiteral("raw_size"), static_cast<qint64>(width) * height * 2}};
    const QJsonObject meta{{QStringLiteral("format"), 1},
                           {QStringLiteral("source"), source},
                           {QStringLiteral("id_map"), id_map},
                           {QStringLiteral("countries"), records}};

    say(QStringLiteral("compressing ..."));
    const QByteArray packed = ZlibIo::deflate_zlib(raster.raw_bytes(), 9);
    // The grid has at least two cells, so an empty result can only mean failure.
    if (packed.isEmpty()) return fail(QStringLiteral("compression failed"));
    // The raster goes first and || stops at its failure, so countries.json is written only after
    // its raster. The two belong together: the cells hold the "index" values of the records.
    if (!ZlibIo::write_file(out.filePath(QLatin1String(RASTER_FILE)), packed, &error) ||
        !ZlibIo::write_file(out.filePath(QStringLiteral("countries.json")), QJsonDocument(meta).toJson(QJsonDocument::Indented),
                            &error))
        return fail(error);

    for (const QString& s : moved_provinces) say(QStringLiteral("province moved: ") + s);
    for (const QString& s : catalog.left_out()) say(QStringLiteral("no record: ") + s);
    say(QStringLiteral("%1 countries, %2 with capital (%3 from the Factbook), %4 islands stamped; raster %5 bytes")
            .arg(n)
            .arg(with_capital)
            .arg(factbook_capitals)
            .arg(raster.islands_stamped())
            .arg(packed.size()));
    return 0;
}
