/*
 * Tests CountryMap on small maps that Fixture writes into a temporary folder: a JSON file with the
 * metadata and records, and a zlib-packed raster of 16-bit country indices. A test writes both
 * files, loads the map by the path of the JSON file and then queries it. Load failures must give a
 * null pointer and exactly one log line, so LogCapture is created before load_from is called. Cell
 * values are mostly computed from column and row, so a wrong lookup shows up as a wrong number.
 */
#include "CountryMap.h"

#include "GeoMath.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <zlib.h>

namespace {

// compress2 replaces bound, at first the worst-case size, with the real packed length; without the
// final resize the stream would be followed by unset bytes.
QByteArray zlib_pack(const QByteArray& raw) {
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(raw.constData()),
              static_cast<uLong>(raw.size()), 6);
    out.resize(static_cast<qsizetype>(bound));
    return out;
}

// A raster of w × h cells, each holding cell(x, y), as little-endian bytes.
QByteArray raster_bytes(int w, int h, const std::function<int(int, int)>& cell) {
    QByteArray raw(w * h * 2, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Two bytes hold 0 to 65535, and higher bits would be lost. The low byte comes first:
            // 300 is stored as 0x2C, 0x01.
            const int v = cell(x, y);
            raw[(y * w + x) * 2] = static_cast<char>(v & 0xFF);
            raw[(y * w + x) * 2 + 1] = static_cast<char>(v >> 8);
        }
    return raw;
}

// The smallest useful record; the code doubles as the name.
QJsonObject record(int index, const QString& code) {
    return QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("code"), code}, {QStringLiteral("name"), code}};
}

// Writes countries.json and its raster into a temporary folder.
class Fixture {
public:
    Fixture() { EXPECT_TRUE(_dir.isValid()); }

    QString meta_path() const { return _dir.filePath(QStringLiteral("countries.json")); }
    // Must match the file name that meta() puts under "id_map", since load_from is given only the
    // path of the metadata and finds the raster through it.
    QString raster_path() const { return _dir.filePath(QStringLiteral("ids.zlib")); }

    void write_meta(const QJsonObject& meta) { write(meta_path(), QJsonDocument(meta).toJson()); }
    void write_raster(const QByteArray& packed) { write(raster_path(), packed); }
    // Replaces an existing file, so a test may overwrite what write_valid left. The file is closed
    // on return, before any load. A failed ASSERT_TRUE leaves only this function, not the calling
    // test.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A negative raw_size stands for the matching size, two bytes per cell: 4 × 2 cells give 16.
    // The product is formed in 64 bits, so large dimensions do not overflow an int.
    static QJsonObject meta(int w, int h, const QJsonArray& countries, qint64 raw_size = -1) {
        return QJsonObject{{QStringLiteral("format"), 1},
                           {QStringLiteral("source"), QJsonObject{{QStringLiteral("name"), QStringLiteral("test")}}},
                           {QStringLiteral("id_map"), QJsonObject{{QStringLiteral("file"), QStringLiteral("ids.zlib")},
                                                                  {QStringLiteral("width"), w},
                                                                  {QStringLiteral("height"), h},
                                                                  {QStringLiteral("raw_size"),
                                                                   raw_size < 0 ? qint64(w) * h * 2 : raw_size}}},
                           {QStringLiteral("countries"), countries}};
    }

    // A valid map: w × h cells with indices from cell(), two records A and B.
    void write_valid(int w, int h, const std::function<int(int, int)>& cell,
                     const QJsonArray& countries = {record(1, QStringLiteral("AAA")), record(2, QStringLiteral("BBB"))}) {
        // Both files get the same w and h, so the announced size always fits the raster.
        write_meta(meta(w, h, countries));
        write_raster(zlib_pack(raster_bytes(w, h, cell)));
    }

private:
    QTemporaryDir _dir;
};

} // namespace

// The folder exists but is empty. This case logs a warning, while broken metadata logs a critical
// message.
TEST(CountryMapTest, MissingMetadataIsAWarning) {
    Fixture fx;
    LogCapture log;
    EXPECT_EQ(CountryMap::load_from(fx.meta_path()), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, QtWarningMsg);
    EXPECT_EQ(log.lines()[0].text,
              QStringLiteral("CountryMap: '%1' nicht gefunden – bitte tools/geo/build_country_map ausführen.").arg(fx.meta_path()));
}

// Each row spoils one thing in the metadata and expects the message for just that.
TEST(CountryMapTest, MetadataFailuresAreErrors) {
    struct Row {
        const char* name;
        QByteArray meta;      // written as is
        QString expected;     // %1 = metadata path
    };
    // Valid dimensions, 4 × 2 × 2 = 16 bytes, so that the rows using them can fail only on the
    // format number.
    const QByteArray good_id_map = R"("id_map":{"file":"ids.zlib","width":4,"height":2,"raw_size":16})";
    // Several rows keep raw_size consistent with width × height × 2, such as 0, -16 and 200000, so
    // the dimension itself has to be refused and not merely a mismatch. The row with one byte per
    // cell is the reverse: good dimensions but 8 instead of 16 bytes. A missing format reads as 0,
    // and a text is quoted in the message as it stands.
    const std::vector<Row> rows = {
        {"not JSON", "{ nope", QStringLiteral("CountryMap: '%1' ist kein gültiges JSON-Objekt.")},
        {"an array", "[1, 2]", QStringLiteral("CountryMap: '%1' ist kein gültiges JSON-Objekt.")},
        {"empty file", "", QStringLiteral("CountryMap: '%1' ist kein gültiges JSON-Objekt.")},
        {"format 2", "{\"format\":2," + good_id_map + "}",
         QStringLiteral("CountryMap: Formatversion 2 wird nicht unterstützt (erwartet 1).")},
        {"format missing", "{" + good_id_map + "}",
         QStringLiteral("CountryMap: Formatversion 0 wird nicht unterstützt (erwartet 1).")},
        {"format as text", "{\"format\":\"1.0\"," + good_id_map + "}",
         QStringLiteral("CountryMap: Formatversion 1.0 wird nicht unterstützt (erwartet 1).")},
        {"one byte per cell", R"({"format":1,"id_map":{"file":"ids.zlib","width":4,"height":2,"raw_size":8}})",
         QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
        {"zero width", R"({"format":1,"id_map":{"file":"ids.zlib","width":0,"height":2,"raw_size":0}})",
         QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
        {"negative height", R"({"format":1,"id_map":{"file":"ids.zlib","width":4,"height":-2,"raw_size":-16}})",
         QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
        {"no id_map", R"({"format":1})", QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
        {"format text with a placeholder", "{\"format\":\"%2\"," + good_id_map + "}",
         QStringLiteral("CountryMap: Formatversion %2 wird nicht unterstützt (erwartet 1).")},
        {"width beyond any image", R"({"format":1,"id_map":{"file":"ids.zlib","width":100000,"height":1,"raw_size":200000}})",
         QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
        {"huge sizes", R"({"format":1,"id_map":{"file":"ids.zlib","width":1e300,"height":1e300,"raw_size":1e300}})",
         QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
        {"sizes as text", R"({"format":1,"id_map":{"file":"ids.zlib","width":"4","height":"2","raw_size":"16"}})",
         QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture fx;
        // A valid raster for 4 × 2 cells lies ready, so a failure cannot come from a missing file.
        fx.write_raster(zlib_pack(QByteArray(16, '\0')));
        // Written directly, because meta() can only produce well-formed metadata.
        Fixture::write(fx.meta_path(), r.meta);
        LogCapture log;
        EXPECT_EQ(CountryMap::load_from(fx.meta_path()), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
        // arg() replaces the lowest-numbered placeholder, whatever its number. On the row whose
        // expected text contains a literal %2 it would insert the path there, hence the test for
        // %1.
        EXPECT_EQ(log.lines()[0].text, r.expected.contains(QLatin1String("%1")) ? r.expected.arg(fx.meta_path()) : r.expected);
    }
}

// The metadata is good in every row; only the raster file varies.
TEST(CountryMapTest, RasterFailures) {
    const int w = 4, h = 2, raw = w * h * 2;
    const QByteArray full = zlib_pack(QByteArray(raw, '\1'));
    struct Row {
        const char* name;
        // Tells a file that is absent from one that exists with no bytes, although both give the
        // same message.
        std::optional<QByteArray> file;  // nothing: no raster file
        QString expected;                // %1 = raster path
    };
    // The counts in the messages fit what inflate_into and inflate_chunks return: 15 for a sound
    // stream that ends early, but 0 for one that is too long or broken. In the cut-off row the
    // three missing bytes belong to the four-byte checksum at the end, so all 16 data bytes could
    // come out and the load must still fail.
    const std::vector<Row> rows = {
        {"missing", std::nullopt, QStringLiteral("CountryMap: '%1' fehlt oder ist leer.")},
        {"empty", QByteArray(), QStringLiteral("CountryMap: '%1' fehlt oder ist leer.")},
        {"one byte short", zlib_pack(QByteArray(raw - 1, '\1')),
         QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (15 statt 16 Bytes).")},
        {"one byte long", zlib_pack(QByteArray(raw + 1, '\1')),
         QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (0 statt 16 Bytes).")},
        {"not zlib", QByteArray("this is no zlib stream at all"),
         QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (0 statt 16 Bytes).")},
        {"cut off", full.left(full.size() - 3),
         QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (0 statt 16 Bytes).")},
        {"raw bytes instead of a stream", QByteArray(raw, '\1'),
         QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (0 statt 16 Bytes).")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture fx;
        fx.write_meta(Fixture::meta(w, h, {record(1, QStringLiteral("AAA"))}));
        if (r.file) fx.write_raster(*r.file);
        LogCapture log;
        EXPECT_EQ(CountryMap::load_from(fx.meta_path()), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
        // The message names the raster, not the metadata file that was passed in.
        EXPECT_EQ(log.lines()[0].text, r.expected.arg(fx.raster_path()));
    }
}

TEST(CountryMapTest, MistypedOptionalKeysTakeTheirDefaults) {
    Fixture fx;
    // Writes a complete map first; the raster stays in place while the metadata is replaced below.
    fx.write_valid(4, 2, [](int x, int) { return x; });
    QJsonObject meta = Fixture::meta(4, 2, {});
    meta[QStringLiteral("source")] = QStringLiteral("not an object");
    // The record inside is valid, but an object in place of the array must count as no records at
    // all.
    meta[QStringLiteral("countries")] = QJsonObject{{QStringLiteral("1"), record(1, QStringLiteral("AAA"))}};
    fx.write_meta(meta);
    LogCapture log;
    const auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(map->source_info().isEmpty());
    // Only slot 0 is left, so size() is the number of records plus one.
    EXPECT_EQ(map->size(), 1);
    EXPECT_EQ(map->index_of(QStringLiteral("AAA")), 0);
    // Column (100 + 180) / 360 × 4 = 3.1, so 3, and each cell holds its column number. The raster
    // value is returned even though no record exists for it.
    EXPECT_EQ(map->index_at(0.0, 100.0), 3);  // the raster still answers
    EXPECT_TRUE(map->get_small_countries(1000).empty());
}

// With N records the allowed indices are 1 to N. Index 0 is kept for cells without a country, and
// a record without an index reads as 0.
TEST(CountryMapTest, RecordIndexOutsideOneToNFailsTheLoad) {
    struct Row {
        const char* name;
        QJsonArray countries;
        int bad;
    };
    // The first two rows have N = 2, so 3 is just outside. One bad record fails the whole load,
    // even after a good one.
    const std::vector<Row> rows = {
        {"index 0", {record(1, QStringLiteral("AAA")), record(0, QStringLiteral("BBB"))}, 0},
        {"index N + 1", {record(1, QStringLiteral("AAA")), record(3, QStringLiteral("BBB"))}, 3},
        {"missing index", {QJsonObject{{QStringLiteral("code"), QStringLiteral("AAA")}}}, 0},
        {"negative", {record(-4, QStringLiteral("AAA"))}, -4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture fx;
        fx.write_valid(4, 2, [](int, int) { return 1; }, r.countries);
        LogCapture log;
        EXPECT_EQ(CountryMap::load_from(fx.meta_path()), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, QStringLiteral("CountryMap: ungültiger Index %1.").arg(r.bad));
    }
}

TEST(CountryMapTest, IndexAtWrapsLongitudeAndClampsLatitude) {
    // 36 × 18 cells of 10°; the cell value encodes its column and row.
    const int w = 36, h = 18;
    // The 36 columns stay below the factor 100, so each value belongs to one cell only.
    Fixture fx;
    fx.write_valid(w, h, [](int x, int y) { return 1000 + y * 100 + x; });
    LogCapture log;
    const auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(map->width(), w);
    EXPECT_EQ(map->height(), h);
    auto at = [](int x, int y) { return 1000 + y * 100 + x; };
    struct Row {
        const char* name;
        double lat, lon;
        int x, y;
    };
    // Latitude 0.5 gives (90 - 0.5) / 10 = 8.95, row 8. Longitude 725 is 5 after two full turns,
    // and (5 + 180) / 10 = 18.5 is column 18; -190 is the same as 170 and gives column 35. The
    // south pole would come out as row 18, one past the end, and is held at 17.
    const std::vector<Row> rows = {
        {"180 W is column 0", 0.5, -180.0, 0, 8},
        {"180 E is column 0 too", 0.5, 180.0, 0, 8},
        {"190 is the column of -170", 0.5, 190.0, 1, 8},
        {"-190 wraps west", 0.5, -190.0, 35, 8},
        {"720 wraps twice", 0.5, 725.0, 18, 8},
        {"north pole is row 0", 90.0, 5.0, 18, 0},
        {"beyond the north pole", 95.0, 5.0, 18, 0},
        {"south pole is the last row", -90.0, 5.0, 18, 17},
        {"beyond the south pole", -100.0, 5.0, 18, 17},
        {"equator from the south", -0.1, -0.1, 17, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(map->index_at(r.lat, r.lon), at(r.x, r.y));
    }
    // Every cell here holds at least 1000, so 0 can only mean that no cell was looked up. NaN and
    // infinity must be caught before the conversion to a cell number.
    EXPECT_EQ(map->index_at(std::nan(""), 0.0), 0);
    EXPECT_EQ(map->index_at(0.5, std::nan("")), 0);
    EXPECT_EQ(map->index_at(std::numeric_limits<double>::infinity(), 5.0), 0);
    EXPECT_EQ(map->index_at(0.5, -std::numeric_limits<double>::infinity()), 0);
    // Far outside the usual range: still a cell of the raster.
    const int far = map->index_at(-1e300, 1e300);
    // At 1e300 neighbouring doubles lie far more than 360 apart, so the column carries no meaning
    // and may be any of the 36. The latitude is clamped to the last row, which leaves 2700 to
    // 2735.
    EXPECT_GE(far, at(0, 17));
    EXPECT_LE(far, at(35, 17));
}

TEST(CountryMapTest, DocumentedExampleCell) {
    // 3600 × 1800: 52.52 N 13.405 E is column 1934, row 374 (bytes at 2696668).
    const int w = 3600, h = 1800;
    // Column (13.405 + 180) × 10 = 1934.05 and row (90 - 52.52) × 10 = 374.8, both rounded down;
    // two bytes per cell.
    EXPECT_EQ((374 * w + 1934) * 2, 2696668);
    Fixture fx;
    // The two bytes of 0x0102 differ, so a swapped order would read as 0x0201.
    fx.write_valid(w, h, [](int x, int y) { return (x == 1934 && y == 374) ? 0x0102 : 0; });
    const auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->index_at(52.52, 13.405), 0x0102);
    // A tenth of a degree further east is the next column, 1935, which holds 0.
    EXPECT_EQ(map->index_at(52.52, 13.505), 0);
    const QImage grid = map->id_texture();
    const uchar* bytes = grid.constBits();
    // The flat offset works because a row of 7200 bytes is a multiple of four, so QImage needs no
    // padding between rows.
    EXPECT_EQ(bytes[2696668], 0x02);  // low byte first
    EXPECT_EQ(bytes[2696669], 0x01);
}

TEST(CountryMapTest, RecordsNamesAndCodes) {
    // The records are out of order on purpose: the "index" key decides the slot, not the position
    // in the array. The name_de values cover a normal text, null, an empty text and a missing key.
    const QJsonArray countries = {
        QJsonObject{{QStringLiteral("index"), 2}, {QStringLiteral("code"), QStringLiteral("DEU")},
                    {QStringLiteral("name"), QStringLiteral("Germany")}, {QStringLiteral("name_de"), QStringLiteral("Deutschland")}},
        QJsonObject{{QStringLiteral("index"), 1}, {QStringLiteral("code"), QStringLiteral("FRA")},
                    {QStringLiteral("name"), QStringLiteral("France")}, {QStringLiteral("name_de"), QJsonValue::Null}},
        QJsonObject{{QStringLiteral("index"), 3}, {QStringLiteral("code"), QStringLiteral("XXX")},
                    {QStringLiteral("name_de"), QString()}, {QStringLiteral("name"), QStringLiteral("Ignored")}},
        QJsonObject{{QStringLiteral("index"), 4}, {QStringLiteral("code"), QStringLiteral("NON")}},
        // a later record with the same index replaces the earlier one
        QJsonObject{{QStringLiteral("index"), 4}, {QStringLiteral("code"), QStringLiteral("YYY")},
                    {QStringLiteral("name"), QStringLiteral("Last")}},
    };
    Fixture fx;
    fx.write_valid(4, 2, [](int x, int) { return x; }, countries);
    const auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    // The slot count follows from the number of records, including the replaced one, and not from
    // the highest index in use.
    EXPECT_EQ(map->size(), 6);  // five records: slots 0..5, slot 5 unused
    EXPECT_EQ(map->source_info().value(QLatin1String("name")).toString(), QStringLiteral("test"));
    EXPECT_EQ(map->index_of(QStringLiteral("DEU")), 2);
    EXPECT_EQ(map->index_of(QStringLiteral("FRA")), 1);
    EXPECT_EQ(map->index_of(QStringLiteral("YYY")), 4);
    // Replacing a record must also remove its code from the lookup, or NON would still lead to the
    // record of YYY.
    EXPECT_EQ(map->index_of(QStringLiteral("NON")), 0);  // its record was replaced
    EXPECT_EQ(map->index_of(QStringLiteral("ZZZ")), 0);
    EXPECT_EQ(map->index_of(QString()), 0);
    EXPECT_EQ(map->display_name(2), QStringLiteral("Deutschland"));
    // A null name_de falls back to "name", but an empty text counts as given and hides it.
    EXPECT_EQ(map->display_name(1), QStringLiteral("France"));  // null name_de
    EXPECT_EQ(map->display_name(3), QString());                  // empty name_de wins
    EXPECT_EQ(map->display_name(4), QStringLiteral("Last"));
    EXPECT_EQ(map->get_country(2).value(QLatin1String("code")).toString(), QStringLiteral("DEU"));
    // Slot 0, a negative index, the unused slot 5, the first index past the end and one far beyond
    // must all give empty answers.
    for (int i : {0, -1, 5, 6, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(map->get_country(i).isEmpty());
        EXPECT_EQ(map->display_name(i), QString());
    }
}

// A country is listed when its pixel count is at most the limit and it has a position, taken from
// the capital or else from the label.
TEST(CountryMapTest, SmallCountries) {
    const QJsonObject capital{{QStringLiteral("name"), QStringLiteral("C")}, {QStringLiteral("lat"), 10.0}, {QStringLiteral("lon"), 20.0}};
    // BIG misses the limit of 60 by one pixel and CAP just meets it. NOP is small but has neither
    // capital nor label, so there is no place to put it. NPX has no pixel count at all.
    const QJsonArray countries = {
        QJsonObject{{QStringLiteral("index"), 1}, {QStringLiteral("code"), QStringLiteral("BIG")}, {QStringLiteral("pixels"), 61},
                    {QStringLiteral("capital"), capital}},
        QJsonObject{{QStringLiteral("index"), 2}, {QStringLiteral("code"), QStringLiteral("CAP")}, {QStringLiteral("pixels"), 60},
                    {QStringLiteral("capital"), capital}, {QStringLiteral("label"), QJsonArray{-5.0, -6.0}}},
        QJsonObject{{QStringLiteral("index"), 3}, {QStringLiteral("code"), QStringLiteral("LBL")}, {QStringLiteral("pixels"), 3},
                    {QStringLiteral("label"), QJsonArray{-5.0, -6.0}}},
        QJsonObject{{QStringLiteral("index"), 4}, {QStringLiteral("code"), QStringLiteral("NOP")}, {QStringLiteral("pixels"), 1}},
        QJsonObject{{QStringLiteral("index"), 5}, {QStringLiteral("code"), QStringLiteral("NPX")},
                    {QStringLiteral("label"), QJsonArray{1.0, 2.0}}},
    };
    Fixture fx;
    fx.write_valid(4, 2, [](int, int) { return 1; }, countries);
    const auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    const auto small = map->get_small_countries(60);
    ASSERT_EQ(small.size(), 3u);
    EXPECT_EQ(small[0].index, 2);
    EXPECT_EQ(small[1].index, 3);
    EXPECT_EQ(small[2].index, 5);  // no "pixels": always small
    // CAP has a label as well, at another place, so this shows that the capital goes first.
    EXPECT_LT((small[0].position - GeoMath::lat_lon_to_vector(10.0, 20.0)).length(), 1e-6f);  // capital first
    // The label is stored as latitude, longitude; the two numbers differ, so a swap would be
    // noticed.
    EXPECT_LT((small[1].position - GeoMath::lat_lon_to_vector(-5.0, -6.0)).length(), 1e-6f);
    // With limit 0 only NPX remains, since its missing count passes as 0.
    EXPECT_EQ(map->get_small_countries(0).size(), 1u);
}

TEST(CountryMapTest, TextureAndDownsamplingKeepWholeIndices) {
    // An odd width exercises rows that are not packed in the image.
    const int w = 37, h = 19;
    // Blocks of zeros, 3 cells wide and 2 high, lie among nine values from 1 to 2401 in steps of
    // 300. Most of these need both bytes, and a blend of neighbours, such as 151 from 1 and 301,
    // is not a value that occurs.
    auto cell = [](int x, int y) { return ((x / 3) * 7 + (y / 2) * 13) % 5 == 0 ? 0 : 1 + ((x * 31 + y * 17) % 9) * 300; };
    Fixture fx;
    fx.write_valid(w, h, cell);
    const auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->max_index(), 1 + 8 * 300);
    const QImage& tex = map->id_texture();
    ASSERT_EQ(tex.width(), w);
    ASSERT_EQ(tex.height(), h);
    QSet<int> present;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are reached through constScanLine because 37 cells take 74 bytes, which QImage
            // by default pads to 76.
            const uchar* t = tex.constScanLine(y) + x * 2;
            ASSERT_EQ(t[0] + 256 * t[1], cell(x, y));
            // Aims at the centre of each cell, half a cell away from the borders, so rounding
            // cannot tip the lookup into a neighbour.
            ASSERT_EQ(map->index_at(90.0 - 180.0 * (y + 0.5) / h, -180.0 + 360.0 * (x + 0.5) / w), cell(x, y));
            present.insert(cell(x, y));
        }
    // Covers sizes that do not divide 37 × 19 evenly, one that is twice as large, and a single
    // cell.
    for (auto [tw, th] : {std::pair{16, 8}, std::pair{5, 3}, std::pair{74, 38}, std::pair{1, 1}}) {
        SCOPED_TRACE(tw * 1000 + th);
        const QImage small = map->make_downsampled_id_texture(tw, th);
        ASSERT_EQ(small.width(), tw);
        ASSERT_EQ(small.height(), th);
        ASSERT_EQ(small.format(), QImage::Format_Grayscale16);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const uchar* t = small.constScanLine(y) + x * 2;
                // Any index that occurs in the source is accepted, so the test does not fix which
                // cell is picked. It only rules out indices that were mixed from several cells.
                EXPECT_TRUE(present.contains(t[0] + 256 * t[1])) << x << "," << y;
            }
    }
}

TEST(CountryMapTest, BandsOfRowsMatchTheGridAndOutliveTheMap) {
    // Blocks of countries as on a real map: a few runs per row.
    const int w = 640, h = 320;
    // The blocks are 80 × 40 cells and numbered 0 to 63. Every fifth is 0 and block n otherwise
    // holds n + 1, so a row has at most eight runs.
    auto cell = [](int x, int y) { return (x / 80 + (y / 40) * 8) % 5 == 0 ? 0 : 1 + (x / 80 + (y / 40) * 8) % 300; };
    Fixture fx;
    fx.write_valid(w, h, cell);
    auto map = CountryMap::load_from(fx.meta_path());
    ASSERT_NE(map, nullptr);
    // The full grid would take 640 × 320 × 2 = 409600 bytes; the limit is a twentieth of that,
    // 20480.
    EXPECT_LT(map->memory_bytes(), qint64(w) * h * 2 / 20);  // runs, not the grid
    // Taken by value before the map goes away, since the comparison below still needs the pixels.
    const QImage grid = map->id_texture();
    const auto source = map->row_source();
    // The row source must own or share what it reads, because it is called only after the map is
    // destroyed.
    map.reset();
    // A band across the end of the raster writes only the rows that exist.
    for (const auto& [first, count] : {std::pair{0, 1}, std::pair{37, 100}, std::pair{300, 40}}) {
        // The fill byte 0x7f cannot come from the raster: the largest index is 64 and the high
        // bytes are 0. A byte that still has this value was therefore not written.
        QByteArray band(w * 2 * count, '\x7f');
        source(first, count, reinterpret_cast<uchar*>(band.data()));
        // For the band of 40 rows from row 300 only the rows up to 319 exist and are compared. The
        // band is packed at w × 2 bytes per row, while the image is addressed row by row.
        for (int y = first; y < std::min(h, first + count); ++y)
            ASSERT_EQ(0, memcmp(band.constData() + (y - first) * w * 2, grid.constScanLine(y), size_t(w) * 2)) << y;
        if (first + count > h) {
            // The byte right after row 319, at offset 20 × 1280 = 25600, must still hold the fill
            // value.
            EXPECT_EQ(band.at((h - first) * w * 2), '\x7f');
        }
    }
}
