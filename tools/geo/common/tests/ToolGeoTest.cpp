/*
 * Checks the geography library through its public headers, using small inputs whose results can be
 * worked out by hand. Helpers build rings, collect the cells of a rasterised polygon and make gzip
 * data, since the library itself has no gzip writer. Tests that need files write them with ZlibIo
 * into a temporary folder and read them back through the class under test.
 */
#include "ToolGeo.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <zlib.h>

using namespace toolgeo;

namespace {

// Returns a closed ring, counter-clockwise in lon/lat unless asked otherwise. The repeated first
// point gives the rasterizer a zero-length closing edge, which it skips as level.
Ring box(double lon0, double lat0, double lon1, double lat1, bool clockwise = false) {
    Ring r{{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}, {lon0, lat0}};
    if (clockwise) std::reverse(r.begin(), r.end());
    return r;
}

// Cells (x, y) a polygon covers.
std::set<std::pair<int, int>> cells(const EquirectGrid& g, const Polygon& p) {
    std::set<std::pair<int, int>> out;
    const long long n = ScanlineRasterizer::rasterize(g, p, [&](int row, int x0, int x1) {
        for (int x = x0; x < x1; ++x) out.insert({x, row});
    });
    // The set drops duplicates, so a cell reported twice would make the returned count larger than
    // the set.
    EXPECT_EQ(n, static_cast<long long>(out.size()));
    return out;
}

QByteArray gzip(const QByteArray& data) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of zlib
    // ones.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size())) + 32), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // One call is enough because deflateBound() sized the output for the whole input; total_out
    // then gives the real length.
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace

TEST(ToolGeoTest, RasterizerFillsCellsWhoseCentreIsInside) {
    const EquirectGrid g{36, 18};  // 10° cells, centres at ±5, ±15, ...
    struct Row {
        const char* name;
        Polygon polygon;
        std::set<std::pair<int, int>> expected;
    };
    // The box of ±5° has its edges at px 17.5 and 18.5, exactly on centres: column 17 is taken and
    // 18 is not. The box with a hole covers 4 × 4 cells less the inner 2 × 2, which leaves 12,
    // although both rings turn the same way. In the first triangle the centre (25, 5) lies on the
    // slope, as 25 + 5 = 30, and stays out; with a side of 31 it comes in as {20, 8}.
    const std::vector<Row> rows = {
        {"box around the origin", Polygon{{box(-10, -10, 10, 10)}}, {{17, 8}, {18, 8}, {17, 9}, {18, 9}}},
        {"clockwise ring", Polygon{{box(-10, -10, 10, 10, true)}}, {{17, 8}, {18, 8}, {17, 9}, {18, 9}}},
        {"edges through centres fill the lower/right side only", Polygon{{box(-5, -5, 5, 5)}}, {{17, 8}}},
        {"too small for any centre", Polygon{{box(1, 1, 4, 4)}}, {}},
        {"hole stays empty", Polygon{{box(-20, -20, 20, 20), box(-10, -10, 10, 10)}},
         {{16, 7}, {17, 7}, {18, 7}, {19, 7}, {16, 8}, {19, 8}, {16, 9}, {19, 9}, {16, 10}, {17, 10}, {18, 10}, {19, 10}}},
        {"at the antimeridian", Polygon{{box(170, 0, 180, 10)}}, {{35, 8}}},
        {"west of the antimeridian", Polygon{{box(-180, 0, -170, 10)}}, {{0, 8}}},
        {"polar cap", Polygon{{Ring{{-180, 80}, {180, 80}, {180, 90}, {-180, 90}}}},
         [] {
             std::set<std::pair<int, int>> s;
             // The cap's ring does not repeat its first point, so this row also needs the
             // rasterizer to close rings itself. Its 10° of latitude fill row 0 across all 36
             // columns.
             for (int x = 0; x < 36; ++x) s.insert({x, 0});
             return s;
         }()},
        {"triangle (centres on the slope are outside)", Polygon{{Ring{{0, 0}, {30, 0}, {0, 30}}}}, {{18, 8}, {19, 8}, {18, 7}}},
        {"triangle", Polygon{{Ring{{0, 0}, {31, 0}, {0, 31}}}}, {{18, 8}, {19, 8}, {20, 8}, {18, 7}, {19, 7}, {18, 6}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(cells(g, r.polygon), r.expected);
    }
}

TEST(ToolGeoTest, AdjacentPolygonsShareNoCellAndLeaveNoGap) {
    const EquirectGrid g{360, 180};
    // Two polygons sharing a zig-zag edge cover a box exactly once.
    const Ring zig{{-30.3, -20.7}, {3.3, -20.7}, {-1.7, -5.2}, {4.1, 7.9}, {-2.2, 20.3}, {-30.3, 20.3}};
    // Walks the shared zig-zag in the opposite direction to zig, its last piece being the implied
    // closing edge.
    const Ring zag{{3.3, -20.7}, {30.6, -20.7}, {30.6, 20.3}, {-2.2, 20.3}, {4.1, 7.9}, {-1.7, -5.2}};
    const auto a = cells(g, Polygon{{zig}});
    const auto b = cells(g, Polygon{{zag}});
    const auto whole = cells(g, Polygon{{box(-30.3, -20.7, 30.6, 20.3)}});
    for (const auto& c : a) EXPECT_FALSE(b.count(c));
    // With no shared cell, equal counts mean the two parts leave no gap in the box.
    EXPECT_EQ(a.size() + b.size(), whole.size());
}

TEST(ToolGeoTest, GridGeometry) {
    const EquirectGrid g{8192, 4096};
    // The cell areas have to add up to the whole sphere, 4πR².
    EXPECT_NEAR(g.total_area_km2(), 4.0 * std::numbers::pi * EARTH_RADIUS_KM * EARTH_RADIUS_KM, 1e-3);
    EXPECT_DOUBLE_EQ(g.cell_area_km2(0), g.cell_area_km2(4095));
    EXPECT_GT(g.cell_area_km2(2048), 23.0);  // about 4.9 km × 4.9 km at the equator
    EXPECT_LT(g.cell_area_km2(2048), 24.0);
    // 180° is the same meridian as -180° and wraps to the first column instead of giving 8192.
    EXPECT_EQ(g.column_of(180.0), 0);
    EXPECT_EQ(g.column_of(-180.0), 0);
    EXPECT_EQ(g.column_of(179.99), 8191);
    EXPECT_EQ(g.row_of(90.0), 0);
    // The south pole would compute as row 4096, one past the end, and is expected in the last row.
    EXPECT_EQ(g.row_of(-90.0), 4095);
    // (13.405 + 180) / 360 × 8192 is about 4401.04.
    EXPECT_EQ(g.column_of(13.405), 4401);
    // unit_vector() takes latitude first, the reverse of LonLat's order.
    const auto v = EquirectGrid::unit_vector(0.0, 90.0);
    EXPECT_NEAR(v[0], -1.0, 1e-12);
    EXPECT_NEAR(EquirectGrid::unit_vector(0.0, 0.0)[2], -1.0, 1e-12);
    EXPECT_NEAR(EquirectGrid::unit_vector(90.0, 0.0)[1], 1.0, 1e-12);
}

TEST(ToolGeoTest, CsvQuotedFields) {
    // The text starts with a UTF-8 byte order mark, which must not end up in the name of column A.
    // The literal is split after it because the A would otherwise be read as another hex digit of
    // the escape.
    const QByteArray text = "\xEF\xBB\xBF" "A,B,C\r\n"
                            "1,\"x, y\",3\r\n"
                            "\"say \"\"hi\"\"\",,\"two\nlines\"\n"
                            "\n"
                            "short\n"
                            "ä,ö,ü";
    const CsvTable t = CsvTable::parse(text);
    EXPECT_EQ(t.columns(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The blank line is dropped, while the last line counts even without a line break at its end.
    ASSERT_EQ(t.row_count(), 4);
    EXPECT_EQ(t.value(0, QStringLiteral("B")), QStringLiteral("x, y"));
    EXPECT_EQ(t.value(1, QStringLiteral("A")), QStringLiteral("say \"hi\""));
    EXPECT_EQ(t.value(1, QStringLiteral("B")), QString());
    EXPECT_EQ(t.value(1, QStringLiteral("C")), QStringLiteral("two\nlines"));
    EXPECT_EQ(t.value(2, QStringLiteral("C")), QString());  // short row
    EXPECT_EQ(t.value(3, QStringLiteral("C")), QStringLiteral("ü"));
    // An unknown column and, below, a row past the end give an empty value rather than an error.
    EXPECT_EQ(t.value(0, QStringLiteral("Z")), QString());
    EXPECT_EQ(t.value(9, 0), QString());
}

TEST(ToolGeoTest, GeoJsonFromGzip) {
    const QByteArray json = R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{"code":"AAA"},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]],[[0.2,0.1],[0.3,0.1],[0.3,0.2],[0.2,0.1]]]}},
      {"type":"Feature","properties":{"code":"BBB"},"geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5],[6,6],[5,5]]]]}},
      {"type":"Feature","properties":{"code":"CCC"},"geometry":{"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2],[3,3],[4,4]]]}},
      {"type":"Feature","properties":{"code":"DDD"},"geometry":null}]})";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.geojson.gz"));
    QString error;
    ASSERT_TRUE(ZlibIo::write_file(path, gzip(json), &error)) << error.toStdString();
    const auto features = GeoJsonReader::read(path, &error);
    ASSERT_TRUE(features.has_value()) << error.toStdString();
    ASSERT_EQ(features->size(), 4u);
    EXPECT_EQ((*features)[0].text("code"), QStringLiteral("AAA"));
    ASSERT_EQ((*features)[0].polygons.size(), 1u);
    // The second ring is the hole; it stays with its polygon, whereas the MultiPolygon below
    // splits into two polygons of one feature.
    EXPECT_EQ((*features)[0].polygons[0].rings.size(), 2u);
    EXPECT_EQ((*features)[1].polygons.size(), 2u);
    ASSERT_EQ((*features)[2].lines.size(), 2u);
    EXPECT_EQ((*features)[2].lines[1].points.size(), 3u);
    EXPECT_DOUBLE_EQ((*features)[2].lines[1].points[2].lon, 4.0);
    EXPECT_TRUE((*features)[3].polygons.empty());

    // Broken input gives a message, never a crash.
    const QString bad = dir.filePath(QStringLiteral("bad.geojson.gz"));
    // Forty bytes cut the gzip stream short. Writing them still succeeds, so the failure has to
    // come from read().
    ASSERT_TRUE(ZlibIo::write_file(bad, gzip(json).left(40), &error));
    EXPECT_FALSE(GeoJsonReader::read(bad, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(GeoJsonReader::read(dir.filePath(QStringLiteral("none.geojson")), &error).has_value());
}

TEST(ToolGeoTest, ZlibRoundTripIsDeterministic) {
    QByteArray data;
    for (int i = 0; i < 100000; ++i) data.append(static_cast<char>((i * 7) % 13));
    const QByteArray a = ZlibIo::deflate_zlib(data);
    EXPECT_EQ(a, ZlibIo::deflate_zlib(data));
    EXPECT_EQ(ZlibIo::inflate_zlib(a).value_or(QByteArray()), data);
    // One byte less than the data needs must give nothing, not a shortened result.
    EXPECT_FALSE(ZlibIo::inflate_zlib(a, data.size() - 1).has_value());
    // Half a stream runs out of input before its end marker.
    EXPECT_FALSE(ZlibIo::inflate_zlib(a.left(a.size() / 2)).has_value());
}

TEST(ToolGeoTest, GermanPointOfView) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attr.csv"));
    QString error;
    // The quoted name holds a comma, so a plain split would shift the code columns of that row.
    ASSERT_TRUE(ZlibIo::write_file(path,
                                   "NAME,ADM0_A3,ADM0_A3_DE\n"
                                   "Somalia,SOM,SOM\n"
                                   "Somaliland,SOL,SOM\n"
                                   "\"Southern Patagonian Ice Field, the\",SPI,-99\n"
                                   "Ukraine,UKR,UKR\n"
                                   "Russia,RUS,RUS\n",
                                   &error));
    const auto view = PoliticalView::load_german(path, &error);
    ASSERT_TRUE(view.has_value()) << error.toStdString();
    EXPECT_EQ(view->country_of(QStringLiteral("SOL")), QStringLiteral("SOM"));
    EXPECT_EQ(view->country_of(QStringLiteral("SOM")), QStringLiteral("SOM"));
    EXPECT_EQ(view->country_of(QStringLiteral("SPI")), QString());
    // Codes missing from the table come back unchanged.
    EXPECT_EQ(view->country_of(QStringLiteral("XYZ")), QStringLiteral("XYZ"));
    EXPECT_FALSE(view->is_shown(QStringLiteral("SOL")));
    EXPECT_TRUE(view->is_shown(QStringLiteral("SOM")));
    auto admin1 = [](const char* iso, const char* a3) {
        return QJsonObject{{QStringLiteral("iso_3166_2"), QLatin1String(iso)}, {QStringLiteral("adm0_a3"), QLatin1String(a3)}};
    };
    EXPECT_EQ(view->country_of_admin1(admin1("UA-43", "RUS")), QStringLiteral("UKR"));  // Crimea
    EXPECT_EQ(view->country_of_admin1(admin1("UA-40", "RUS")), QStringLiteral("UKR"));  // Sevastopol
    // Without a region entry the unit table decides, which leaves RUS alone here and turns SOL
    // into SOM on the next line.
    EXPECT_EQ(view->country_of_admin1(admin1("RU-KDA", "RUS")), QStringLiteral("RUS"));
    EXPECT_EQ(view->country_of_admin1(admin1("SO-XX", "SOL")), QStringLiteral("SOM"));
    // The de-facto lookup ignores both tables, so UA-43 stays RUS.
    EXPECT_EQ(PoliticalView::de_facto_of_admin1(admin1("UA-43", "RUS")), QStringLiteral("RUS"));
}
