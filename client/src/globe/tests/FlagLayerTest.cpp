// Which countries get flags and where the radiation symbols stand, over a
// small country map of our own with the checkout's flag images.
#include "FlagLayer.h"

#include "AppPaths.h"
#include "BillboardNode.h"
#include "CountryMapFixture.h"
#include "GeoMath.h"
#include "GlobeTestSupport.h"
#include "OverlayFixture.h"
#include "ProvinceData.h"
#include "UiTheme.h"

#include <gtest/gtest.h>

using namespace globetest;

namespace {

// Fourteen countries with flags and label points, one without a flag image
// (ZZZ) and one without a label point (NOL).
const QStringList CODES{QStringLiteral("DEU"), QStringLiteral("FRA"), QStringLiteral("USA"), QStringLiteral("CHN"),
                        QStringLiteral("GBR"), QStringLiteral("ITA"), QStringLiteral("ESP"), QStringLiteral("RUS"),
                        QStringLiteral("JPN"), QStringLiteral("IND"), QStringLiteral("BRA"), QStringLiteral("CAN"),
                        QStringLiteral("AUS"), QStringLiteral("NLD"), QStringLiteral("ZZZ"), QStringLiteral("NOL")};

// A game state, a map, the provinces and the layer under test. The layer gets plain pointers to
// the map and the provinces and does not own them; as the last member it is destroyed first, while
// they and the state still exist.
struct Fixture {
    StateHarness h;
    QTemporaryDir dir;
    std::unique_ptr<CountryMap> map;
    std::unique_ptr<ProvinceData> provinces;
    std::unique_ptr<FlagLayer> layer;

    Fixture()
    {
        // Must come before the first AppPaths::asset() call, so that the province data and the
        // flag images are taken from the checkout.
        AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
        QJsonArray records;
        for (int i = 0; i < CODES.size(); ++i) {
            // Label points are spread out by position in CODES: DEU, at 0, gets latitude -30 and
            // longitude 0, and NLD, at 13, gets 22 and 130.
            const QJsonValue label = CODES[i] == QLatin1String("NOL") ? QJsonValue(QJsonValue::Undefined)
                                                                       : QJsonValue(lat_lon(i * 4.0 - 30, i * 10.0));
            // Indices start at 1 because 0 is sea in the raster.
            records.append(country(i + 1, CODES[i], CODES[i], 1e5, label));
            // The code table belongs to UiTheme and not to the fixture, and its entries stay after
            // the fixture is gone. ZZZ gets an entry as well, so it is the missing image that
            // keeps it from being flagged.
            UiTheme::flag_codes().insert(CODES[i], CODES[i].left(2).toLower());
        }
        map = write_country_map(dir, records);
        provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
        layer = std::make_unique<FlagLayer>(*h.state);
        layer->map = map.get();
        layer->provinces = provinces.get();
    }
    // The client folder holds for the whole process, so it must not leak into tests that run
    // later.
    ~Fixture() { AppPaths::set_client_dir(QString()); }

    // GDP falling with the position in CODES: DEU largest.
    void economy_of_all()
    {
        // With sixteen codes DEU gets 16e12, FRA 15e12 and so on down to 1e12 for NOL.
        QList<std::pair<QString, double>> gdp;
        for (int i = 0; i < CODES.size(); ++i)
            gdp.append({CODES[i], 1e12 * (CODES.size() - i)});
        h.economy(gdp);
    }
    void war(const QStringList& attackers, const QStringList& defenders)
    {
        // One war with two sides, in the shape of the server's "war" message.
        h.feed(QStringLiteral("war"),
               QJsonObject{{QStringLiteral("wars"),
                            QJsonArray{QJsonObject{{QStringLiteral("attackers"), QJsonArray::fromStringList(attackers)},
                                                   {QStringLiteral("defenders"), QJsonArray::fromStringList(defenders)}}}}});
    }
};

} // namespace

TEST(FlagLayer, WithoutAPlayerTheTenLargestEconomiesGetFlagsAndNoRing)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    // Economies in reverse so that the sort, not the table's order, decides.
    QList<std::pair<QString, double>> gdp;
    for (int i = int(CODES.size()) - 1; i >= 0; --i)
        gdp.append({CODES[i], 1e12 * (CODES.size() - i)});
    f.h.economy(gdp);
    f.layer->refresh();
    // CODES itself runs from the largest economy to the smallest, so its beginning is the expected
    // list, order included.
    EXPECT_EQ(f.layer->flagged(), CODES.mid(0, FlagLayer::MAX_FLAGS));
    EXPECT_FALSE(f.layer->ring()->is_visible());
}

// The player and its enemies are not cut off at the number of flags that applies without a player.
// NLD and eleven of the thirteen enemies can be flagged, which makes twelve.
TEST(FlagLayer, ThePlayerAndAllItsEnemiesComeFirstAndMissingImagesOrLabelsAreSkipped)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    f.economy_of_all();
    // NLD is only the fourteenth economy, so it can get its flag only for being the player.
    f.h.state->set_player_country(QStringLiteral("NLD"));
    // Thirteen enemies, two of which cannot be flagged; no economy fills up the list.
    QStringList enemies = CODES.mid(2, 11);
    // The enemies are USA to AUS and these two. DEU and FRA, the largest economies, stay out of
    // the war and must not appear.
    enemies << QStringLiteral("ZZZ") << QStringLiteral("NOL");
    f.war(enemies, {QStringLiteral("NLD")});
    f.layer->refresh();
    // wanted_countries() still contains the two that cannot be shown; they drop out only on the
    // way to flagged().
    EXPECT_EQ(f.layer->wanted_countries(), QStringList{QStringLiteral("NLD")} + enemies);
    QStringList flaggable = QStringList{QStringLiteral("NLD")} + enemies;
    flaggable.removeAll(QStringLiteral("ZZZ"));
    flaggable.removeAll(QStringLiteral("NOL"));
    EXPECT_EQ(f.layer->flagged(), flaggable);
    // The gold ring stands at the player's flag.
    ASSERT_TRUE(f.layer->ring()->is_visible());
    // Holds the index of the player's country, NLD, whose label point gives the place where the
    // ring is expected.
    const int pol = f.map->index_of(QStringLiteral("NLD"));
    const QJsonArray label = f.map->get_country(pol).value(QStringLiteral("label")).toArray();
    EXPECT_LT((f.layer->ring()->position() -
               GeoMath::lat_lon_to_vector(label[0].toDouble(), label[1].toDouble()) * float(FlagLayer::LIFT))
                  .length(),
              1e-5f);
    // It pulses between 0.2 and 1.0.
    double lo = 1, hi = 0;
    // Sixty steps of 0.05 s make three seconds, enough for the alpha to come close to both ends of
    // its range. Each step must return true while the ring pulses.
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(f.layer->process(0.05));
        const double a = f.layer->ring()->color().alphaF();
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_LT(lo, 0.25);
    EXPECT_GT(hi, 0.95);
}

TEST(FlagLayer, OneRadiationSymbolPerNuclearPowerAtItsFirstArmedSite)
{
    Fixture f;
    // The sites below refer to provinces by number, so the real province data has to be there and
    // hold at least the small numbers.
    ASSERT_TRUE(f.provinces && f.provinces->size() > 10);
    const auto site = [](const QString& country, int node, int missiles) {
        return QJsonObject{{QStringLiteral("country"), country}, {QStringLiteral("node"), node},
                           {QStringLiteral("missiles"), missiles}};
    };
    // FRA has no missiles, the first RUS site and the USA one name provinces that do not exist,
    // and IND lacks both fields. RUS therefore stands at node 3, its site at node 4 adds no second
    // symbol, and CHN follows.
    f.h.feed(QStringLiteral("strategic"),
             QJsonObject{{QStringLiteral("sites"),
                          QJsonArray{site(QStringLiteral("FRA"), 1, 0), site(QStringLiteral("RUS"), -1, 5),
                                     site(QStringLiteral("RUS"), 3, 5), site(QStringLiteral("RUS"), 4, 9),
                                     site(QStringLiteral("USA"), 99999999, 3), site(QStringLiteral("CHN"), 5, 2),
                                     QJsonObject{{QStringLiteral("country"), QStringLiteral("IND")}}}}});
    f.layer->refresh_nuclear();
    EXPECT_EQ(f.layer->nuclear(), (QStringList{QStringLiteral("RUS"), QStringLiteral("CHN")}));
    // Each refresh starts over.
    f.layer->refresh_nuclear();
    EXPECT_EQ(f.layer->nuclear().size(), 2);
}

// The limit itself counts as visible: 1499.9 km hides the layer and 1500 km shows it.
TEST(FlagLayer, HiddenBelow1500KmAndInertWithoutItsData)
{
    Fixture f;
    f.layer->set_altitude(1499.9);
    EXPECT_FALSE(f.layer->is_visible());
    f.layer->set_altitude(1500.0);
    EXPECT_TRUE(f.layer->is_visible());

    // Has neither map nor provinces. It shares the state with the fixture's layer, so the
    // economies are known and the flags stay away only because there is no map to place them on.
    FlagLayer bare(*f.h.state);
    f.economy_of_all();
    bare.refresh();
    bare.refresh_nuclear();
    EXPECT_TRUE(bare.flagged().isEmpty());
    EXPECT_TRUE(bare.nuclear().isEmpty());
}
