/*
 * Writes small JSON texts into a temporary directory, loads them with ProvinceData::load_from and
 * checks node numbering, nearest-node queries, adjacency and the exact warning texts. The tests of
 * valid graphs share one fixture whose records are out of id order, so a loader that numbered
 * nodes by file position would fail. Warnings are read by swapping Qt's process-wide message
 * handler for the life of a WarningCapture, which therefore has to exist before the load it
 * observes.
 */
#include "GeoMath.h"
#include "ProvinceData.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Collects the Qt log lines written while it lives.
class WarningCapture {
public:
    WarningCapture()
    {
        // The list is static and outlives each capture, so lines from an earlier capture must go
        // before the handler starts adding new ones.
        lines().clear();
        _previous = qInstallMessageHandler(&WarningCapture::handler);
    }
    // Puts back the handler that was active at construction. Captures may only end in reverse
    // order of their creation, or a stale handler would stay installed.
    ~WarningCapture() { qInstallMessageHandler(_previous); }
    // A copy would restore the previous handler a second time, and the first restore would end the
    // capture while the other object still lives.
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    // Qt takes a plain function pointer without user data, so the handler cannot reach an
    // instance; the lines have to live in static storage.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Severities other than warning become "?", so a comparison with a "W:" line also fails
        // when the right text comes at the wrong level. The two-argument arg() fills both places
        // in one pass, so a "%1" inside the message text is left alone.
        lines() << QStringLiteral("%1:%2").arg(type == QtWarningMsg ? QStringLiteral("W") : QStringLiteral("?"), text);
    }
    QtMessageHandler _previous = nullptr;
};

class ProvinceDataTest : public ::testing::Test {
protected:
    // Every call within a test replaces the same file. QFile closes and flushes when it goes out
    // of scope, so the content is on disk before the caller can use the returned path.
    QString write(const QByteArray& content)
    {
        const QString path = _dir.filePath(QStringLiteral("provinces.json"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    // GoogleTest builds a new fixture object per test, so each test begins with an empty directory
    // that is removed at its end.
    QTemporaryDir _dir;
};

// Two German provinces at the same point (the later id first in the file), a
// French one without a "sea" key, a coastal German one, and two sea areas
// listed in reverse order.
const char* const FIXTURE = R"({
  "provinces": [
    {"id": 2, "lat": 52.52, "lon": 13.405, "name": "Berlin", "country": "DEU", "sea": []},
    {"id": 0, "lat": 52.52, "lon": 13.405, "name": "Brandenburg", "country": "DEU"},
    {"id": 1, "lat": 48.85, "lon": 2.35, "name": "Paris", "country": "FRA"},
    {"id": 3, "lat": 54.3, "lon": 10.1, "name": "Schleswig-Holstein", "country": "DEU", "sea": [5]}
  ],
  "sea": [
    {"id": 1, "lat": 55.0, "lon": 7.0},
    {"id": 0, "lat": 55.0, "lon": 14.0}
  ],
  "adjacency": [[2, 3], [], [0, 3], [0, 2, 5], [5], [3, 4]]
})";

} // namespace

// With four provinces P is 4, so sea id 0 becomes node 4 and sea id 1 node 5; node 6 is the first
// number past the end.
TEST_F(ProvinceDataTest, LoadsNodesInTheirNumbering)
{
    const auto data = ProvinceData::load_from(write(FIXTURE));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->province_count(), 4);
    EXPECT_EQ(data->size(), 6);
    EXPECT_FALSE(data->is_sea(3));
    EXPECT_TRUE(data->is_sea(4));

    EXPECT_EQ(data->node_name(0), "Brandenburg");
    EXPECT_EQ(data->node_name(2), "Berlin");
    EXPECT_EQ(data->node_name(4), "Seegebiet");
    EXPECT_EQ(data->node_name(5), "Seegebiet");
    EXPECT_EQ(data->node_name(-1), "?");
    EXPECT_EQ(data->node_name(6), "?");
    EXPECT_EQ(data->countries()[1], "FRA");
    EXPECT_EQ(data->countries()[4], "");

    // Sea id 0 is node P whatever its place in the file.
    const QVector3D sea0 = GeoMath::lat_lon_to_vector(55.0, 14.0);
    EXPECT_LT((data->positions()[4] - sea0).length(), 1e-6f);
    const QVector3D berlin = data->positions()[2];
    // Literal numbers pin the axes of the globe frame: y is sin(lat), x is -cos(lat)*sin(lon) and
    // z is -cos(lat)*cos(lon). For 52.52, 13.405 that gives 0.7936, -0.1411 and -0.5919.
    EXPECT_NEAR(berlin.x(), -0.141067, 1e-5);
    EXPECT_NEAR(berlin.y(), 0.793566, 1e-5);
    EXPECT_NEAR(berlin.z(), -0.591907, 1e-5);

    // Empty or missing "sea" arrays are not coastal.
    EXPECT_EQ(data->coastal(), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0}));
}

TEST_F(ProvinceDataTest, NearestNodeQueries)
{
    const auto data = ProvinceData::load_from(write(FIXTURE));
    ASSERT_TRUE(data);
    const QVector3D near_berlin = GeoMath::lat_lon_to_vector(52.4, 13.3);
    // Equal positions: the earlier record in the file wins, not the lower id.
    EXPECT_EQ(data->nearest_province("DEU", near_berlin), 2);
    // Only node 3 has a non-empty "sea" list among the German provinces, so it wins although node
    // 2 is much closer.
    EXPECT_EQ(data->nearest_province("DEU", near_berlin, true), 3);
    EXPECT_EQ(data->nearest_province("FRA", near_berlin), 1);
    // Paris is the only French province and is not coastal; the query reports no candidate instead
    // of falling back to an inland one.
    EXPECT_EQ(data->nearest_province("FRA", near_berlin, true), -1);
    EXPECT_EQ(data->nearest_province("POL", near_berlin), -1);
    // Sea nodes carry the empty string as their country, yet asking for that code must not return
    // one of them.
    EXPECT_EQ(data->nearest_province("", near_berlin), -1);
    // The point is closest to 55.0, 7.0, which is sea id 1 and so node 4 + 1 = 5; the result is a
    // node number, not a sea id.
    EXPECT_EQ(data->nearest_sea(GeoMath::lat_lon_to_vector(54.0, 6.0)), 5);
    EXPECT_EQ(data->nearest_sea(GeoMath::lat_lon_to_vector(56.0, 15.0)), 4);
}

TEST_F(ProvinceDataTest, AdjacencyForTheServer)
{
    const auto data = ProvinceData::load_from(write(FIXTURE));
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->has_adjacency());
    EXPECT_EQ(data->neighbours(3), (std::vector<int>{0, 2, 5}));
    // An empty list in the file and a number out of range give the same answer, so a caller cannot
    // tell an isolated node from a wrong number.
    EXPECT_TRUE(data->neighbours(1).empty());
    EXPECT_TRUE(data->neighbours(-1).empty());
    EXPECT_TRUE(data->neighbours(6).empty());
}

TEST_F(ProvinceDataTest, FileWithoutArraysOrAdjacencyIsEmptyButValid)
{
    // An empty object is a valid graph without nodes, unlike an empty text, which is rejected as
    // invalid.
    auto data = ProvinceData::load_from(write("{}"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 0);
    EXPECT_EQ(data->nearest_sea(QVector3D(0, 0, -1)), -1);
    EXPECT_EQ(data->node_name(0), "?");

    data = ProvinceData::load_from(write(R"({"provinces": [{"id": 0, "name": "A", "country": "AAA"}]})"));
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->has_adjacency());
    EXPECT_EQ(data->nearest_sea(QVector3D(0, 0, -1)), -1);
    // The record has neither "lat" nor "lon" and still loads. As the sole candidate it is returned
    // whatever the point.
    EXPECT_EQ(data->nearest_province("AAA", QVector3D(0, 0, -1)), 0);

    // A province without a country belongs to none, not to the empty code.
    data = ProvinceData::load_from(write(R"({"provinces": [{"id": 0, "name": "A"}]})"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->node_name(0), "A");
    EXPECT_EQ(data->nearest_province("", QVector3D(0, 0, -1)), -1);
}

TEST_F(ProvinceDataTest, MissingFileIsReported)
{
    WarningCapture log;
    const QString path = _dir.filePath(QStringLiteral("nowhere.json"));
    EXPECT_FALSE(ProvinceData::load_from(path));
    // Comparing the whole list demands exactly one message; an additional line of any severity
    // would fail the test.
    EXPECT_EQ(WarningCapture::lines(),
              QStringList{QStringLiteral("W:Provinzdaten fehlen: %1 (tools/geo/build_provinces ausführen)").arg(path)});
}

TEST_F(ProvinceDataTest, InvalidFilesAreRejectedWithOneWarning)
{
    struct Row {
        const char* name;
        const char* content;
        const char* detail;  // nullptr: the bare message
    };
    // The range in an id message follows from the number of records: two records allow 0..1, so
    // ids 0 and 2 fail on 2, while 1 and 1 are both in range and fail as a duplicate. Ids that are
    // absent or not numeric are printed as "fehlt". Adjacency needs P + S lists, so one province
    // and one sea area need two.
    const Row rows[] = {
        {"not json", "hello", nullptr},
        {"empty file", "", nullptr},
        {"array document", "[1, 2]", nullptr},
        {"province id too large", R"({"provinces": [{"id": 0}, {"id": 2}]})", "Provinz-Id 2 nicht in 0..1 oder doppelt"},
        {"province id negative", R"({"provinces": [{"id": -1}]})", "Provinz-Id -1 nicht in 0..0 oder doppelt"},
        {"province id twice", R"({"provinces": [{"id": 1}, {"id": 1}]})", "Provinz-Id 1 nicht in 0..1 oder doppelt"},
        {"province id missing", R"({"provinces": [{"name": "X"}]})", "Provinz-Id fehlt nicht in 0..0 oder doppelt"},
        {"province id fractional", R"({"provinces": [{"id": 0.5}]})", "Provinz-Id 0.5 nicht in 0..0 oder doppelt"},
        {"province id as text", R"({"provinces": [{"id": "0"}]})", "Provinz-Id fehlt nicht in 0..0 oder doppelt"},
        {"province record not an object", R"({"provinces": [7]})", "Provinz-Id fehlt nicht in 0..0 oder doppelt"},
        {"sea id too large", R"({"provinces": [{"id": 0}], "sea": [{"id": 1}]})",
         "Seegebiet-Id 1 nicht in 0..0 oder doppelt"},
        {"sea id twice", R"({"sea": [{"id": 0}, {"id": 0}]})", "Seegebiet-Id 0 nicht in 0..1 oder doppelt"},
        {"adjacency too short", R"({"provinces": [{"id": 0}], "sea": [{"id": 0}], "adjacency": [[1]]})",
         "Nachbarschaft hat 1 statt 2 Einträge"},
        {"adjacency not an array", R"({"provinces": [{"id": 0}], "adjacency": {}})",
         "Nachbarschaft hat 0 statt 1 Einträge"},
        {"adjacency names a missing node", R"({"provinces": [{"id": 0}, {"id": 1}], "adjacency": [[1], [2]]})",
         "Nachbarschaft von Knoten 1 nennt ungültigen Knoten 2"},
        {"adjacency names the node itself", R"({"provinces": [{"id": 0}], "adjacency": [[0]]})",
         "Nachbarschaft von Knoten 0 nennt ungültigen Knoten 0"},
        {"adjacency entry not a list", R"({"provinces": [{"id": 0}], "adjacency": [3]})",
         "Nachbarschaft von Knoten 0 ist keine Liste"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = write(row.content);
        // Created anew for each row and after the file is written, so the list holds only what
        // this load logs.
        WarningCapture log;
        EXPECT_FALSE(ProvinceData::load_from(path));
        // The details contain umlauts in UTF-8, which a Latin-1 conversion would garble.
        const QString expected = row.detail
                                     ? QStringLiteral("W:Provinzdaten ungültig: %1 (%2)").arg(path, QString::fromUtf8(row.detail))
                                     : QStringLiteral("W:Provinzdaten ungültig: %1").arg(path);
        EXPECT_EQ(WarningCapture::lines(), QStringList{expected});
    }
}
