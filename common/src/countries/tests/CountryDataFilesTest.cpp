// The committed country map: the places a player will click on must name the
// right countries, in the point of view the game takes.

#include "CountryMap.h"

#include "TestSupport.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Loads the map on the first call and keeps it for the whole run, because the raster has 8192 ×
// 4096 cells, 64 MiB when unpacked, and both tests only read it.
const CountryMap& real_map() {
    static const std::unique_ptr<CountryMap> map =
        CountryMap::load_from(QDir(testsupport::source_dir()).filePath(QStringLiteral("client/data/geo/countries.json")));
    return *map;
}

} // namespace

TEST(CountryDataFilesTest, LoadsAllRecords) {
    const CountryMap& map = real_map();
    // size() counts slot 0, which stands for no country, so the records are 1 to size() - 1 and
    // the loop starts at 1.
    ASSERT_GE(map.size(), 200);
    EXPECT_EQ(map.width(), 8192);
    EXPECT_EQ(map.height(), 4096);
    QSet<QString> codes;
    for (int i = 1; i < map.size(); ++i) {
        const QJsonObject& c = map.get_country(i);
        SCOPED_TRACE(c.value(QLatin1String("code")).toString().toStdString());
        // An unused slot gives an empty object, so this also proves that the indices have no gaps.
        ASSERT_FALSE(c.isEmpty());
        const QString code = c.value(QLatin1String("code")).toString();
        EXPECT_EQ(code.size(), 3);
        // index_of can answer with only one index per code, so a repeated code would make one
        // country unreachable.
        EXPECT_FALSE(codes.contains(code));
        codes.insert(code);
        EXPECT_FALSE(map.display_name(i).isEmpty());
        // Every country can be found on the raster.
        EXPECT_GT(c.value(QLatin1String("pixels")).toInteger(), 0);
        // A country with a record but no cells could never be hit by a lookup on the raster.
        EXPECT_GT(c.value(QLatin1String("raster_area_km2")).toDouble(), 0.0);
        EXPECT_TRUE(c.value(QLatin1String("label")).isArray());
    }
    // Units that Germany sees as parts of other states have no record.
    for (const char* gone : {"SOL", "CYN", "KAS", "KAB"}) EXPECT_EQ(map.index_of(QLatin1String(gone)), 0) << gone;
}

TEST(CountryDataFilesTest, PlacesLieInTheirCountries) {
    const CountryMap& map = real_map();
    ASSERT_GE(map.size(), 2);
    struct Row {
        const char* name;
        double lat, lon;
        const char* code;  // "" for sea
    };
    // Besides cities on several continents, the rows cover both poles, open sea and points on
    // either side of the antimeridian. Suva at 178.44 E falls into column 8156 of 8192 and the Lau
    // Islands at 178.8 W into column 27, yet both must give FJI. The disputed places fix the point
    // of view of the data.
    const std::vector<Row> rows = {
        {"Berlin", 52.52, 13.405, "DEU"},
        {"Paris", 48.857, 2.352, "FRA"},
        {"Warsaw", 52.23, 21.01, "POL"},
        {"Kyiv", 50.45, 30.52, "UKR"},
        {"Moscow", 55.756, 37.617, "RUS"},
        {"Washington", 38.9, -77.04, "USA"},
        {"Ottawa", 45.42, -75.70, "CAN"},
        {"Mexico City", 19.43, -99.13, "MEX"},
        {"Brasilia", -15.79, -47.88, "BRA"},
        {"Buenos Aires", -34.60, -58.44, "ARG"},
        {"Nairobi", -1.29, 36.82, "KEN"},
        {"Cairo", 30.04, 31.24, "EGY"},
        {"Pretoria", -25.75, 28.19, "ZAF"},
        {"Beijing", 39.90, 116.40, "CHN"},
        {"New Delhi", 28.61, 77.21, "IND"},
        {"Tokyo", 35.68, 139.69, "JPN"},
        {"Taipei", 25.03, 121.56, "TWN"},
        {"Canberra", -35.28, 149.13, "AUS"},
        {"Wellington", -41.29, 174.78, "NZL"},
        {"South Pole", -89.9, 0.0, "ATA"},
        {"Antarctic coast, Ross Ice Shelf side", -85.0, 170.0, "ATA"},
        {"Pacific Ocean", 0.0, -140.0, ""},
        {"North Atlantic", 30.0, -40.0, ""},
        {"North Pole sea ice", 89.9, 0.0, ""},
        {"Fiji, Suva (178 E)", -18.14, 178.44, "FJI"},
        {"Fiji, Lau Islands west of the antimeridian", -18.2, -178.8, "FJI"},
        {"Russia, inland Chukotka (175 E)", 66.0, 175.0, "RUS"},
        {"Russia, Chukotka east of 180 (Uelen area)", 66.0, -170.5, "RUS"},
        {"Simferopol (Crimea)", 44.95, 34.10, "UKR"},
        {"Sevastopol", 44.60, 33.55, "UKR"},
        {"Kerch", 45.35, 36.45, "UKR"},
        {"Hargeisa (Somaliland)", 9.56, 44.06, "SOM"},
        {"Kyrenia (Northern Cyprus)", 35.33, 33.32, "CYP"},
        {"Baikonur", 45.62, 63.31, "KAZ"},
        {"Pristina", 42.66, 21.16, "KOS"},
        {"Vatican", 41.9033, 12.4534, "VAT"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int index = map.index_at(r.lat, r.lon);
        // For sea the index leads to an empty record, whose missing code reads as an empty string
        // and so equals the "" of the row.
        const QString got = map.get_country(index).value(QLatin1String("code")).toString();
        EXPECT_EQ(got, QLatin1String(r.code));
        // On land the raster and the code lookup must also agree on the same index. Sea rows have
        // no code to look up.
        if (*r.code) {
            EXPECT_EQ(index, map.index_of(QLatin1String(r.code)));
        }
    }
}
