// Which names the label layer shows, over a small country map of our own,
// and what it draws (Xvfb).
#include "LabelLayer.h"

#include "Camera.h"
#include "CountryMapFixture.h"
#include "GeoMath.h"
#include "Globe.h"
#include "GlobeTestSupport.h"
#include "MultiMeshNode.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "TextLabelNode.h"

#include <gtest/gtest.h>

using namespace globetest;

namespace {

constexpr QSize VIEW(1280, 720);

// Österreich (large) at 0/0 with its capital 2° east; a tiny Bee 1° east;
// Cestadt, capital of a country without label point; a capital without a
// name; large countries at the limb (59° and 59.9° east) and on the far side.
QJsonArray fixture_countries()
{
    return QJsonArray{
        country(1, QStringLiteral("AAA"), QStringLiteral("Österreich"), 2.0e6, lat_lon(0, 0),
                capital(QStringLiteral("Hauptstadt A"), 0, 2)),
        country(2, QStringLiteral("BBB"), QStringLiteral("Bee"), 500, lat_lon(0, 1)),
        country(3, QStringLiteral("CCC"), QStringLiteral("Ceeland"), 1.0e5, QJsonValue::Undefined,
                capital(QStringLiteral("Cestadt"), 5, 0)),
        country(4, QStringLiteral("DDD"), QStringLiteral("Drüben"), 1.0e6, lat_lon(0, 180)),
        country(5, QStringLiteral("EEE"), QStringLiteral("Ohnename"), 1.0e3, QJsonValue::Undefined,
                capital(QString(), -5, 0)),
        country(6, QStringLiteral("FFF"), QStringLiteral("Randland"), 1.5e6, lat_lon(0, 59)),
        country(7, QStringLiteral("GGG"), QStringLiteral("Kante"), 1.5e6, lat_lon(0, 59.9)),
        country(8, QStringLiteral("HHH"), QStringLiteral("Punkte"), 1.0e3, QJsonArray{1.0, 2.0, 3.0}),
    };
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<CountryMap> map;
    Scene scene;
    LabelLayer* layer = nullptr;
    Camera* camera = nullptr;

    Fixture()
    {
        map = write_country_map(dir, fixture_countries());
        layer = scene.root()->add_child(std::make_unique<LabelLayer>());
        camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->set_viewport_size(QSizeF(VIEW));
        camera->set_near(0.004f);
        camera->set_far(40.0f);
        if (map)
            layer->setup(*map);
    }
    void update(double altitude_km, int selected = 0, double lat = 0, double lon = 0)
    {
        const float d = float(1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM);
        camera->look_at(GeoMath::lat_lon_to_vector(lat, lon) * d, {0, 0, 0});
        layer->update(*camera, altitude_km, selected);
    }
    const LabelLayer::LabelEntry* entry(int country, bool capital) const
    {
        for (const auto& e : layer->entries())
            if (e.country_index == country && e.is_capital == capital)
                return &e;
        return nullptr;
    }
    bool shown(int country, bool capital = false) const
    {
        const auto* e = entry(country, capital);
        return e && e->label->is_visible() && layer->is_visible_in_tree();
    }
};

} // namespace

TEST(LabelLayer, ScreenBoxEstimateFollowsCharactersAndFontSize)
{
    struct Row {
        int chars, font;
        double w, h;
    } rows[] = {{11, 30, 108.3, 19.0}, {6, 24, 50.64, 16.0}, {0, 38, 6.0, 23.0}};
    for (const Row& r : rows) {
        const QSizeF s = LabelLayer::estimate_screen_size(r.chars, r.font);
        EXPECT_NEAR(s.width(), r.w, 1e-9) << r.chars << " chars, font " << r.font;
        EXPECT_NEAR(s.height(), r.h, 1e-9);
    }
    // Sharing an edge is no overlap; a sliver of shared area is.
    EXPECT_FALSE(LabelLayer::boxes_overlap(QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10)));
    EXPECT_FALSE(LabelLayer::boxes_overlap(QRectF(0, 0, 10, 10), QRectF(0, 10, 10, 10)));
    EXPECT_TRUE(LabelLayer::boxes_overlap(QRectF(0, 0, 10, 10), QRectF(9.99, 9.99, 10, 10)));
}

TEST(LabelLayer, SetupBuildsGermanUpperCaseNamesInDeclutterOrderAndSkipsWhatIsMissing)
{
    LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.map);
    QStringList texts;
    for (const auto& e : f.layer->entries())
        texts << e.label->text();
    // Country names by area, then capitals by their country's area; no name
    // for countries without a label pair (CCC, EEE, HHH) or for a capital without a name.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("ÖSTERREICH"), QStringLiteral("RANDLAND"), QStringLiteral("KANTE"),
                                  QStringLiteral("DRÜBEN"), QStringLiteral("BEE"), QStringLiteral("Hauptstadt A"),
                                  QStringLiteral("Cestadt")}));
    EXPECT_TRUE(log.contains(QStringLiteral("LabelLayer: 3 Länder ohne Beschriftungspunkt")));
    // Every capital has its dot, the nameless one too.
    EXPECT_EQ(f.layer->dots()->instance_count(), 3);
    // Large countries get the large font; the box estimate follows it.
    EXPECT_EQ(f.entry(1, false)->screen_size, LabelLayer::estimate_screen_size(10, LabelLayer::COUNTRY_FONT_SIZE_LARGE));
    EXPECT_EQ(f.entry(2, false)->screen_size, LabelLayer::estimate_screen_size(3, LabelLayer::COUNTRY_FONT_SIZE));
    for (const auto& e : f.layer->entries())
        EXPECT_FALSE(e.label->is_visible()) << e.label->text().toStdString();
}

TEST(LabelLayer, AltitudeLimitsForNamesCapitalsAndTheWholeLayer)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    f.update(2000, 0, 5, 0);
    EXPECT_TRUE(f.shown(3, true)) << "capital names at or below 2500 km";

    f.update(2501, 0, 5, 0);
    EXPECT_FALSE(f.shown(3, true));
    EXPECT_TRUE(f.layer->dots()->is_visible_in_tree()) << "dots stay while the layer shows";

    f.update(6500);
    EXPECT_TRUE(f.shown(1));
    f.update(6500.01);
    EXPECT_FALSE(f.layer->is_visible());
    EXPECT_EQ(f.layer->visible_count(), 0);
}

TEST(LabelLayer, SmallNamesNeedAltitudeAndTheSelectedNameWinsInGold)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    // 500 km² is below 0.003 × 2000² km²: Bee is hidden; Österreich shows and
    // hides its own capital, whose box overlaps it.
    f.update(2000);
    EXPECT_TRUE(f.shown(1));
    EXPECT_FALSE(f.shown(2));
    EXPECT_FALSE(f.shown(1, true));
    // Selected, Bee shows whatever its size, in gold, and its larger neighbour gives way.
    f.update(2000, 2);
    EXPECT_TRUE(f.shown(2));
    EXPECT_EQ(f.entry(2, false)->label->color(), LabelLayer::SELECTED_COLOR);
    EXPECT_FALSE(f.shown(1));
    EXPECT_EQ(f.entry(1, false)->label->color(), LabelLayer::COUNTRY_COLOR);
    // No two shown names overlap.
    const auto& boxes = f.layer->occupied();
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(LabelLayer::boxes_overlap(boxes[i], boxes[j]));
    // Deselected, the colour returns; no name was drawn a second time (and those never shown not at all).
    f.update(2000, 0);
    EXPECT_EQ(f.entry(2, false)->label->color(), LabelLayer::COUNTRY_COLOR);
    for (const auto& e : f.layer->entries())
        EXPECT_LE(e.label->raster_count(), 1) << e.label->text().toStdString();
}

TEST(LabelLayer, NamesAtTheHorizonAndBeyondAreHidden)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    // From 6500 km, 59° off the view centre still faces the camera; 59.9° is
    // within the horizon band; 180° is on the far side.
    f.update(6500);
    EXPECT_TRUE(f.shown(6));
    EXPECT_FALSE(f.shown(7));
    EXPECT_FALSE(f.shown(4));
    // Selected, the far side stays hidden too.
    f.update(6500, 4);
    EXPECT_FALSE(f.shown(4));
}

TEST(LabelLayer, HiddenByThePlayerStaysHiddenThroughUpdates)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    f.layer->set_user_hidden(true);
    f.update(2000);
    EXPECT_FALSE(f.layer->is_visible());
    f.layer->set_user_hidden(false);
    f.update(2000);
    EXPECT_TRUE(f.shown(1));
}

TEST(LabelLayer, RealMapOverEuropeShowsSmallerNamesCloserInAndNeverOverlaps)
{
    const auto map = CountryMap::load_from(testsupport::source_dir() + QStringLiteral("/client/data/geo/countries.json"));
    ASSERT_TRUE(map);
    Scene scene;
    auto* layer = scene.root()->add_child(std::make_unique<LabelLayer>());
    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_viewport_size(QSizeF(VIEW));
    layer->setup(*map);
    struct Seen {
        double smallest = 1e18;
        int countries = 0;
        int capitals = 0;
    };
    const auto look = [&](double lat, double lon, double altitude) {
        camera->look_at(GeoMath::lat_lon_to_vector(lat, lon) * float(1.0 + altitude / GeoMath::EARTH_RADIUS_KM), {});
        layer->update(*camera, altitude, 0);
        Seen seen;
        for (const auto& e : layer->entries()) {
            if (!e.label->is_visible())
                continue;
            if (e.is_capital) {
                ++seen.capitals;
            } else {
                seen.smallest = std::min(seen.smallest, e.area_km2);
                ++seen.countries;
            }
        }
        const auto& boxes = layer->occupied();
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(LabelLayer::boxes_overlap(boxes[i], boxes[j])) << altitude << " km";
        return seen;
    };
    const Seen far = look(50, 10, 6000);
    const Seen middle = look(50, 10, 3000);
    const Seen near = look(50, 10, 1200);
    const Seen close = look(50, 10, 500);
    EXPECT_GT(far.countries, 20);
    EXPECT_LT(middle.smallest, far.smallest);
    EXPECT_LT(close.smallest, middle.smallest);
    EXPECT_EQ(far.capitals + middle.capitals, 0);
    EXPECT_GT(near.capitals, 0);
    // At 500 km over Germany: Berlin is named, and so is Germany.
    look(52.5, 13.4, 500);
    bool berlin = false;
    bool germany = false;
    for (const auto& e : layer->entries()) {
        berlin |= e.is_capital && e.label->is_visible() && e.label->text() == QStringLiteral("Berlin");
        germany |= !e.is_capital && e.label->is_visible() && e.label->text() == QStringLiteral("DEUTSCHLAND");
    }
    EXPECT_TRUE(berlin);
    EXPECT_TRUE(germany);
}

TEST(LabelLayerRender, NamesAreDrawnOverTheGlobeAndCapitalsGetTheirDot)
{
    ClientDir client;
    QDir().mkpath(client.path() + QStringLiteral("/fonts"));
    QFile::copy(testsupport::source_dir() + QStringLiteral("/client/fonts/Exo2.ttf"),
                client.path() + QStringLiteral("/fonts/Exo2.ttf"));
    OffscreenRenderer renderer;
    if (!renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    Fixture f;
    ASSERT_TRUE(f.map);
    auto* globe = f.scene.root()->add_child(std::make_unique<Globe>());
    globe->radial_segments = 128;
    globe->rings = 64;
    globe->build();
    globe->set_sun_direction(GeoMath::lat_lon_to_vector(0, 0));
    f.update(2000, 0, 2.5, 0);
    f.layer->set_visible(false);
    const QImage plain = renderer.render(f.scene, *f.camera, VIEW, 0);
    f.layer->set_visible(true);
    const QImage labelled = renderer.render(f.scene, *f.camera, VIEW, 0);
    if (qEnvironmentVariableIsSet("LABEL_TEST_SHOTS")) {
        plain.save(QStringLiteral("/tmp/labels_plain.png"));
        labelled.save(QStringLiteral("/tmp/labels_on.png"));
    }

    // Glyphs and their outline change much of the name's box.
    const QRect name_box = f.layer->occupied().front().toAlignedRect().intersected(QRect(QPoint(), VIEW));
    int changed = 0;
    for (int y = name_box.top(); y <= name_box.bottom(); ++y)
        for (int x = name_box.left(); x <= name_box.right(); ++x) {
            const QColor a(plain.pixel(x, y)), b(labelled.pixel(x, y));
            changed += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 90;
        }
    EXPECT_GT(changed, name_box.width() * name_box.height() / 6);
    // The dot of Cestadt: near-white at its centre, unchanged a little way off.
    const QPoint dot = f.camera->unproject_position(GeoMath::lat_lon_to_vector(5, 0) * 1.0015f).toPoint();
    const QColor centre(labelled.pixel(dot + QPoint(0, 1)));
    EXPECT_GT(centre.red() + centre.green() + centre.blue(), 600);
    const QPoint away = dot + QPoint(30, 30);
    EXPECT_EQ(QColor(labelled.pixel(away)), QColor(plain.pixel(away)));
    renderer.release_scene(f.scene);
}
