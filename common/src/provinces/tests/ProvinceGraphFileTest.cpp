// The committed province graph, as tools/geo/build_provinces wrote it.
#include "CountryMap.h"
#include "GeoMath.h"
#include "ProvinceData.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Builds the path from the source directory, so the tests find the data whatever the working
// directory is. The relative part starts below client/.
QString data_path(const char* relative)
{
    return testsupport::source_dir() + QStringLiteral("/client/") + QLatin1String(relative);
}

// Loads the graph once and shares it between all tests of the suite. The tests only read it, so
// they can run in any order.
class ProvinceGraphFileTest : public ::testing::Test {
protected:
    // release() passes ownership to the raw static pointer, which TearDownTestSuite deletes. A
    // failed load leaves it null.
    static void SetUpTestSuite() { _data = ProvinceData::load_from(data_path(ProvinceData::PATH)).release(); }
    static void TearDownTestSuite()
    {
        delete _data;
        _data = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies use _data without a
    // null check of their own.
    void SetUp() override { ASSERT_TRUE(_data) << "client/data/geo/provinces.json did not load"; }

    static ProvinceData* _data;
};

ProvinceData* ProvinceGraphFileTest::_data = nullptr;

} // namespace

TEST_F(ProvinceGraphFileTest, HasLandAndSeaNodesAndFullAdjacency)
{
    EXPECT_GT(_data->province_count(), 3000);
    // Land nodes come first, so what remains after P is the number of sea areas.
    const int sea = _data->size() - _data->province_count();
    EXPECT_GE(sea, 200);
    EXPECT_LE(sea, 1000);
    ASSERT_TRUE(_data->has_adjacency());
    for (int n = 0; n < _data->size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<int>& nb = _data->neighbours(n);
        ASSERT_FALSE(nb.empty()) << _data->node_name(n).toStdString() << " touches nothing";
        // Ascending order is also what the binary search below relies on when it looks up the
        // reverse link in a neighbour's list.
        EXPECT_TRUE(std::is_sorted(nb.begin(), nb.end()));
        bool touches_sea = false;
        for (int m : nb) {
            const std::vector<int>& back = _data->neighbours(m);
            // Each link must be listed from both ends. If 5 names 9 but 9 does not name 5, the
            // check fails at node 5.
            EXPECT_TRUE(std::binary_search(back.begin(), back.end(), n)) << "link " << n << "-" << m << " one-sided";
            touches_sea = touches_sea || _data->is_sea(m);
        }
        // The "sea" list and the adjacency tell the same story.
        if (!_data->is_sea(n)) {
            // Holds in both directions: a coastal flag without a sea neighbour fails, and so does
            // a sea neighbour without the flag.
            EXPECT_EQ(_data->coastal()[static_cast<size_t>(n)] == 1, touches_sea);
        }
    }
}

// Flood-fills the sea nodes into connected components and expects two, of which the smaller must
// lie inside a box around the Caspian Sea.
TEST_F(ProvinceGraphFileTest, AllSeasConnectExceptTheCaspian)
{
    // Fleets reach the Black Sea (Bosporus), the Red Sea (Suez) and both
    // oceans at Panama; only the Caspian Sea is closed.
    const int p = _data->province_count();
    // Component number per node, -1 while unvisited. Land nodes keep -1 because the fill never
    // enters them.
    std::vector<int> component(static_cast<size_t>(_data->size()), -1);
    std::vector<std::vector<int>> components;
    for (int start = p; start < _data->size(); ++start) {
        if (component[static_cast<size_t>(start)] >= 0)
            continue;
        components.emplace_back();
        std::vector<int> stack{start};
        // Nodes are marked when pushed, not when popped. Otherwise a node with several visited
        // neighbours would enter the stack repeatedly and inflate the component's size, which
        // decides below which one is the closed sea.
        component[static_cast<size_t>(start)] = static_cast<int>(components.size()) - 1;
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            components.back().push_back(n);
            for (int m : _data->neighbours(n)) {
                // Skipping land keeps two seas apart that merely touch the same province.
                if (!_data->is_sea(m) || component[static_cast<size_t>(m)] >= 0)
                    continue;
                component[static_cast<size_t>(m)] = component[static_cast<size_t>(n)];
                stack.push_back(m);
            }
        }
    }
    // Must be fatal, since the next line indexes both components.
    ASSERT_EQ(components.size(), 2u);
    const std::vector<int>& closed = components[0].size() < components[1].size() ? components[0] : components[1];
    for (int n : closed) {
        const GeoMath::LatLon ll = GeoMath::vector_to_lat_lon(_data->positions()[static_cast<size_t>(n)]);
        EXPECT_TRUE(ll.lat > 36.0 && ll.lat < 47.5 && ll.lon > 46.0 && ll.lon < 55.0) << ll.lat << ", " << ll.lon;
    }
}

TEST_F(ProvinceGraphFileTest, ProvinceNamesAreUniqueWithinTheirCountry)
{
    QSet<QString> seen;
    for (int p = 0; p < _data->province_count(); ++p) {
        const QString name = _data->node_name(p);
        EXPECT_FALSE(name.trimmed().isEmpty()) << "province " << p;
        // The separator keeps country and name from running together: without it "AB" + "C" and
        // "A" + "BC" would be the same key. Equal names in different countries are allowed.
        const QString key = _data->countries()[static_cast<size_t>(p)] + QLatin1Char('|') + name;
        EXPECT_FALSE(seen.contains(key)) << key.toStdString() << " twice";
        seen.insert(key);
    }
}

TEST_F(ProvinceGraphFileTest, EveryProvinceReachesTheRestOfItsCountry)
{
    // A country's provinces form parts connected over its own land; all
    // coastal parts reach each other by sea. Only these exclaves need to
    // cross foreign land (count of mutually unreachable groups):
    const std::map<QString, int> exclaves{
        {QStringLiteral("AZE"), 2},  // Nakhchivan, between Armenia, Iran and Turkey
        {QStringLiteral("MWI"), 2},  // Likoma, islands in Mozambique's part of Lake Malawi
        {QStringLiteral("PSX"), 2},  // West Bank and Gaza
    };
    // An ordered map, so the report lists the countries by code in the same order on each run.
    std::map<QString, std::vector<int>> by_country;
    for (int p = 0; p < _data->province_count(); ++p)
        by_country[_data->countries()[static_cast<size_t>(p)]].push_back(p);
    std::vector<bool> seen(static_cast<size_t>(_data->province_count()), false);
    std::map<QString, int> groups_found;
    QStringList report;
    for (const auto& [code, members] : by_country) {
        int inland_parts = 0;
        bool any_coastal = false;
        QStringList parts;
        // Each unseen province starts a new part, and the fill collects everything reachable from
        // it over the country's own land.
        for (int start : members) {
            if (seen[static_cast<size_t>(start)])
                continue;
            // One coastal province is enough to make the whole part coastal.
            bool coastal = false;
            QStringList names;
            std::vector<int> stack{start};
            seen[static_cast<size_t>(start)] = true;
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                coastal = coastal || _data->coastal()[static_cast<size_t>(p)] == 1;
                names << _data->node_name(p);
                for (int q : _data->neighbours(p)) {
                    // Sea nodes are not followed here; links across water are accounted for by the
                    // coastal flag when the groups are counted.
                    if (_data->is_sea(q) || _data->countries()[static_cast<size_t>(q)] != code ||
                        seen[static_cast<size_t>(q)])
                        continue;
                    seen[static_cast<size_t>(q)] = true;
                    stack.push_back(q);
                }
            }
            any_coastal = any_coastal || coastal;
            inland_parts += coastal ? 0 : 1;
            parts << (coastal ? QStringLiteral("coastal: ") : QStringLiteral("inland: ")) + names.join('/');
        }
        // All coastal parts count as one group, and every inland part is a group of its own. A
        // coastal mainland with two islands and one inland exclave gives 1 + 1 = 2; the same
        // country without the exclave gives 1 and is not reported.
        const int groups = inland_parts + (any_coastal ? 1 : 0);
        if (groups > 1) {
            groups_found[code] = groups;
            report << code + QStringLiteral(" [") + parts.join(QStringLiteral("; ")) + QLatin1Char(']');
        }
    }
    // Comparing whole maps fails both for a newly split country and for a listed exclave that has
    // become connected. The report names the parts of each split country.
    EXPECT_EQ(groups_found, exclaves) << report.join('\n').toStdString();
}

TEST_F(ProvinceGraphFileTest, NearestNodesOfKnownPlaces)
{
    struct Row {
        const char* code;
        double lat, lon;
        bool coastal_only;
        const char* name;
    };
    // The two rows at 48.14, 11.58 differ only in coastal_only: the nearest province is Bayern,
    // the nearest coastal one Niedersachsen. Distance is measured to the node positions, not to
    // borders or the shore, so moving nodes in the data can change these answers.
    const Row rows[] = {
        {"DEU", 52.52, 13.405, false, "Berlin"},
        {"DEU", 48.14, 11.58, false, "Bayern"},
        {"DEU", 48.14, 11.58, true, "Niedersachsen"},
        {"DEU", 54.32, 10.13, true, "Schleswig-Holstein"},
        {"FRA", 48.86, 2.35, false, "Paris"},
        {"GBR", 51.51, -0.13, false, "London"},
        {"ITA", 37.5, 14.0, false, "Sizilien"},
        {"UKR", 44.95, 34.10, false, "Autonome Republik Krim"},
        {"USA", 36.7, -119.5, false, "Kalifornien"},
        {"JPN", 35.68, 139.69, false, "Tokio"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int node = _data->nearest_province(QString::fromLatin1(row.code), GeoMath::lat_lon_to_vector(row.lat, row.lon),
                                                 row.coastal_only);
        // Stops on -1, which would otherwise be used as an index into countries() below.
        ASSERT_GE(node, 0);
        EXPECT_EQ(_data->node_name(node), QString::fromUtf8(row.name));
        EXPECT_EQ(_data->countries()[static_cast<size_t>(node)], QLatin1String(row.code));
    }
    // Open water: the nearest sea node lies within one sea cell of the point.
    const QVector3D atlantic = GeoMath::lat_lon_to_vector(0.0, -30.0);
    const int sea = _data->nearest_sea(atlantic);
    // A result of -1 fails here as well, because is_sea() is false for it, so positions() is not
    // indexed with it.
    ASSERT_TRUE(_data->is_sea(sea));
    EXPECT_EQ(_data->node_name(sea), "Seegebiet");
    // The dot product of two unit vectors is the cosine of the angle between them and grows as
    // they approach. More than cos(8°), about 0.990, therefore means less than 8 degrees apart.
    EXPECT_GT(QVector3D::dotProduct(_data->positions()[static_cast<size_t>(sea)], atlantic), std::cos(8.0 * M_PI / 180.0));
}

TEST_F(ProvinceGraphFileTest, MatchesTheCountryMap)
{
    const QString meta = data_path(CountryMap::DEFAULT_META_PATH);
    // Without the country map there is nothing to compare with, so the test is skipped rather than
    // failed.
    if (!QFileInfo::exists(meta))
        GTEST_SKIP() << "client/data/geo/countries.json not built yet";
    const auto map = CountryMap::load_from(meta);
    ASSERT_TRUE(map);
    // The direction does not matter: the query serves as an existence test, since it gives -1 only
    // when the country has no province at all.
    const QVector3D anywhere(0.0f, 0.0f, -1.0f);
    // Index 0 stands for "no country" in the map, as the sea check below uses it, so countries
    // start at 1.
    for (int i = 1; i < map->size(); ++i) {
        const QJsonObject c = map->get_country(i);
        // A country without pixels in the map need not have a province. A missing value reads as 0
        // and is skipped too.
        if (c.value(QLatin1String("pixels")).toDouble() <= 0)
            continue;
        const QString code = c.value(QLatin1String("code")).toString();
        EXPECT_GE(_data->nearest_province(code, anywhere), 0) << code.toStdString() << " has land but no province";
    }
    QSet<QString> known;
    // Includes countries without pixels, so a province may belong to one that is too small to
    // appear in the map.
    for (int i = 1; i < map->size(); ++i)
        known.insert(map->get_country(i).value(QLatin1String("code")).toString());
    for (int n = 0; n < _data->size(); ++n) {
        const GeoMath::LatLon p = GeoMath::vector_to_lat_lon(_data->positions()[static_cast<size_t>(n)]);
        if (_data->is_sea(n)) {
            EXPECT_EQ(map->index_at(p.lat, p.lon), 0) << "sea node " << n << " on land";
        } else {
            // Only the country code is checked for land nodes, not whether the node's position
            // lies inside that country.
            EXPECT_TRUE(known.contains(_data->countries()[static_cast<size_t>(n)]))
                << _data->countries()[static_cast<size_t>(n)].toStdString();
        }
    }
}
