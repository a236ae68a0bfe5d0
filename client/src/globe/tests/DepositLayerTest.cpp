// Deposit circles and captions from the server's strategic data.
#include "DepositLayer.h"

#include "GeoMath.h"
#include "OverlayFixture.h"
#include "TextLabelNode.h"

#include <gtest/gtest.h>

using namespace globetest;

namespace {

// A record as it stands in the `deposits` array of the server's "strategic" message. Nothing is
// checked, so a test can also pass a radius that makes no sense.
QJsonObject deposit(const QString& good, const QString& country, double lat, double lon, double radius_km,
                    const QString& name)
{
    return QJsonObject{{QStringLiteral("good"), good}, {QStringLiteral("country"), country},
                       {QStringLiteral("lat"), lat},   {QStringLiteral("lon"), lon},
                       {QStringLiteral("radius_km"), radius_km}, {QStringLiteral("name"), name}};
}

} // namespace

// Near a pole a step in longitude covers hardly any ground, so a circle drawn by adding offsets to
// latitude and longitude would collapse or stretch there. The centres therefore run from the
// equator to both poles, with one just beside the north pole.
TEST(DepositLayer, CirclesKeepTheirRadiusEverywhereThePolesIncluded)
{
    const struct {
        double lat, lon;
    } centres[] = {{0, 0}, {60, 30}, {89.999, 10}, {90, 0}, {-90, 0}};
    for (const auto& c : centres) {
        const auto points = DepositLayer::circle(c.lat, c.lon, 300);
        // With SEGMENTS + 1 points, the one at SEGMENTS / 2 lies half a turn from the first, which
        // the last check relies on.
        ASSERT_EQ(points.size(), size_t(DepositLayer::SEGMENTS + 1));
        const QVector3D centre = GeoMath::lat_lon_to_vector(c.lat, c.lon);
        for (const QVector3D& p : points) {
            EXPECT_NEAR(p.length(), 1.0, 1e-5) << c.lat;
            // The angle between two unit vectors times the radius of the Earth is the distance on
            // the ground. Rounding can push the dot product slightly past 1, where acos() would
            // give NaN, hence the clamp.
            const double km = std::acos(std::clamp(double(QVector3D::dotProduct(p, centre)), -1.0, 1.0)) * 6371.0;
            EXPECT_NEAR(km, 300.0, 0.5) << c.lat << "," << c.lon;
        }
        // Round: the first and the middle points lie on opposite sides.
        EXPECT_NEAR((points.front() - points[DepositLayer::SEGMENTS / 2]).length(), 2 * std::sin(300 / 6371.0), 1e-4);
    }
}

TEST(DepositLayer, ShowsTheMatchingDepositsWithCaptionsAndHidesWhenNoneMatch)
{
    StateHarness h;
    DepositLayer layer(*h.state);
    // Hidden until show_regions() finds something to draw.
    EXPECT_FALSE(layer.is_visible());
    h.feed(QStringLiteral("strategic"),
           QJsonObject{{QStringLiteral("deposits"),
                        QJsonArray{deposit(QStringLiteral("oil"), QStringLiteral("SAU"), 25, 49, 200, QStringLiteral("Ghawar")),
                                   deposit(QStringLiteral("gas"), QStringLiteral("QAT"), 26, 52, 150, QStringLiteral("North Field")),
                                   deposit(QStringLiteral("oil"), QStringLiteral("NOR"), 60, 2, 100, QStringLiteral("Troll")),
                                   deposit(QStringLiteral("uranium"), QStringLiteral("KAZ"), 45, 65, 100, QStringLiteral("Inkai")),
                                   deposit(QStringLiteral("oil"), QStringLiteral("XXX"), 0, 0, -5, QStringLiteral("Kaputt"))}}});
    // An empty good and an empty country each mean no restriction. Of the five records four
    // remain, because the last has a negative radius.
    layer.show_regions(QString(), QString());
    EXPECT_TRUE(layer.is_visible());
    QStringList captions;
    for (TextLabelNode* c : layer.captions())
        captions << c->text();
    // Captions keep the order of the server's list. Uranium has no German name in the layer's
    // table, so its key is shown instead.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Öl · Ghawar"), QStringLiteral("Gas · North Field"),
                                     QStringLiteral("Öl · Troll"), QStringLiteral("uranium · Inkai")}));
    EXPECT_EQ(layer.captions().size(), size_t(layer.drawn_count()));

    // Both restrictions must hold: the Norwegian field is oil too, but drops out by country.
    layer.show_regions(QStringLiteral("oil"), QStringLiteral("SAU"));
    EXPECT_EQ(layer.drawn_count(), 1);
    EXPECT_EQ(layer.captions().front()->text(), QStringLiteral("Öl · Ghawar"));

    layer.show_regions(QStringLiteral("coal"), QString());
    EXPECT_FALSE(layer.is_visible());
    // Shown again first, so that it is hide_regions() that makes the layer invisible and not the
    // search for coal before it.
    layer.show_regions(QString(), QString());
    layer.hide_regions();
    EXPECT_FALSE(layer.is_visible());
}

// A good the tables do not know gets white circles and its own key as its name.
TEST(DepositLayer, ColoursAndNamesOfTheGoods)
{
    EXPECT_EQ(DepositLayer::color_of(QStringLiteral("oil")), QColor::fromRgbF(1.0f, 0.55f, 0.1f));
    EXPECT_EQ(DepositLayer::color_of(QStringLiteral("gold")), QColor(Qt::white));
    EXPECT_EQ(DepositLayer::good_name(QStringLiteral("metals")), QStringLiteral("Erz"));
    EXPECT_EQ(DepositLayer::good_name(QStringLiteral("gold")), QStringLiteral("gold"));
}
