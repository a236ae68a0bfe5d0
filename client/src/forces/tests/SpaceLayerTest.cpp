// The space layer: satellites at their orbit points for the satellites'
// clock, which clock runs when, which new satellites climb into orbit,
// buildings and sites on the ground, and records it cannot draw.
#include "ForcesTestSupport.h"

#include "../../../../common/testsupport/WarningCatcher.h"
#include "LineMesh.h"
#include "MultiMeshNode.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "SpaceFlights.h"
#include "SpaceLayer.h"
#include "UnitLayer.h"

#include <QJsonArray>
#include <cmath>

using namespace forcestest;

namespace {

// A satellite record as the strategic packet carries it. The defaults give a reconnaissance orbit
// starting at node angle and phase 0, so a test names only the values it is about.
QJsonObject sat(qint64 id, const char* country, double alt, double inc = 97.5, double raan = 0.0, double phase = 0.0,
                const char* kind = "recon")
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("kind"), QString::fromLatin1(kind)},
                       {QStringLiteral("country"), QString::fromLatin1(country)},
                       {QStringLiteral("alt_km"), alt},
                       {QStringLiteral("inc_deg"), inc},
                       {QStringLiteral("raan_deg"), raan},
                       {QStringLiteral("phase_deg"), phase}};
}

// A building record. With days_left 0 it is finished, above 0 it is under construction. A lat and
// lon of 0 count as no exact point, and the building then stands beside its node.
QJsonObject building(qint64 id, const char* type, const char* country, int node, int days_left = 0, double lat = 0,
                     double lon = 0)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("country"), QString::fromLatin1(country)},
                       {QStringLiteral("node"), node},
                       {QStringLiteral("days_left"), days_left},
                       {QStringLiteral("lat"), lat},
                       {QStringLiteral("lon"), lon}};
}

// DEU is the player's, FRA an ally, every other country other.
struct SpaceWorld : ForcesWorld {
    // Members of this struct are destroyed before the base's, so the layer goes before the game
    // state it was built on.
    RenderNode root;
    SpaceLayer* layer = nullptr;
    // In milliseconds. The default lies past the first 45 s, in which new satellites do not climb,
    // so a test of that period has to lower it.
    qint64 uptime = 60000;

    // Passing false leaves the layer without its setup, so that a test can feed data before the
    // scene exists and call start() itself.
    explicit SpaceWorld(bool set_up = true)
    {
        state->set_player_country(QStringLiteral("DEU"));
        layer = root.add_child(std::make_unique<SpaceLayer>(*state));
        // The relation codes are 0 for the player's own country, 1 for an ally and 2 for everyone
        // else.
        layer->relation_of = [](const QString& code) {
            if (code == QLatin1String("DEU"))
                return 0;
            return code == QLatin1String("FRA") ? 1 : 2;
        };
        // Reads the member at each call, so a test moves the time by assigning uptime. The lambda
        // holds this, so a world must not be copied or moved.
        layer->uptime_ms = [this] { return uptime; };
        if (set_up)
            start();
    }
    void start()
    {
        layer->setup(provinces.get());
        layer->refresh();
    }
    // Each call sends all four lists, and one left out goes as an empty list. A test that wants to
    // keep earlier satellites or buildings must therefore name them again.
    void strategic(const QJsonArray& sats, const QJsonArray& buildings = {}, const QJsonArray& sites = {},
                   const QJsonArray& contaminated = {})
    {
        feed(QStringLiteral("strategic"), QJsonObject{{QStringLiteral("satellites"), sats},
                                                      {QStringLiteral("buildings"), buildings},
                                                      {QStringLiteral("sites"), sites},
                                                      {QStringLiteral("contaminated"), contaminated}});
        // Refreshing here lets a test check the result right after the call, without running a
        // frame.
        layer->refresh();
    }
    // Frames as the game scene runs them: the game clock, then the layers.
    void frames(int count, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < count; ++i) {
            // The clock has to advance first, otherwise the layer would work with the time of the
            // previous frame.
            state->advance_offline(dt);
            layer->process(dt);
        }
    }
    // Counts the launches in the air at this moment, not those ever started. A launch ends after
    // some seconds, so the tests that compare this number run few frames in between.
    int launches() const
    {
        int n = 0;
        for (const auto& f : layer->flights()->flights())
            n += f.kind == SpaceFlights::Kind::Launch;
        return n;
    }
};

QVector3D lat_lon(double lat, double lon)
{
    return GeoMath::lat_lon_to_vector(lat, lon);
}

} // namespace

TEST(SatVector, GivesThePointUnderTheOrbitAtKnownTimes)
{
    struct Case {
        const char* what;
        QJsonObject record;
        double t;
        QVector3D expected;
        double tolerance_deg;
    };
    // At t = 0 the Earth has not turned yet, so the node angle reads directly as a longitude. The
    // cases at later times also test the turning of the Earth. An empty expected point marks the
    // case that checks only the latitude.
    const Case cases[] = {
        {"equatorial at its node", sat(1, "DEU", 500, 0, 0, 0), 0.0, lat_lon(0, 0), 1e-6},
        {"polar at a quarter turn: the pole", sat(1, "DEU", 500, 90, 0, 90), 0.0, lat_lon(90, 0), 1e-6},
        // asin(sin 55° · sin 30°) = 24.1782°; 10° + atan2(cos 55° · sin 30°, cos 30°) = 28.3225°.
        {"inclined, turned node", sat(1, "DEU", 20200, 55, 10, 30), 0.0, lat_lon(24.1782, 28.3225), 1e-3},
        // 500 km: n = 1.10851e-3 rad/s, a quarter turn in 1417.036 s, while
        // the Earth turns 5.9205° east under it: 90° − 5.9205° = 84.0795°.
        {"low orbit after a quarter turn", sat(1, "DEU", 500, 0, 0, 0), 1417.036, lat_lon(0, 84.0795), 1e-3},
        // Geostationary: six hours later within 0.023° of its longitude.
        {"geostationary stands", sat(1, "DEU", 35786, 0, -75, 0), 21600.0, lat_lon(0, -75), 0.03},
        // A game time in 2026: whole turns do not cost precision (same point one sidereal-ish day of
        // the orbit later is checked by the low orbit above; here the point stays on the equator).
        {"equatorial in 2026 stays on the equator", sat(1, "DEU", 500, 0, 0, 0), 1.79e9, QVector3D(), 0},
    };
    for (const Case& c : cases) {
        const QVector3D v = SpaceLayer::sat_vector(c.record, c.t);
        EXPECT_NEAR(v.length(), 1.0, 1e-5) << c.what;
        // The y axis runs through the poles, so y = 0 means a point on the equator at whatever
        // longitude.
        if (c.expected.isNull()) {
            EXPECT_NEAR(v.y(), 0.0, 1e-6) << c.what;
            continue;
        }
        // On a unit sphere the chord between two near points is almost as long as the angle
        // between them in radians.
        const double angle = qRadiansToDegrees(double((v - c.expected).length())); // exact for small angles
        // The added 1e-3 degrees make room for single precision: a float step near 1 is about
        // 1.2e-7, or 7e-6 degrees, which is more than the 1e-6 some cases allow.
        EXPECT_LT(angle, c.tolerance_deg + 1e-3) << c.what;
    }
    // The height of 1000 km itself already belongs to the middle shell, so 999 and 1000 test both
    // sides of the step.
    EXPECT_DOUBLE_EQ(SpaceLayer::display_radius(999), 1.09);
    EXPECT_DOUBLE_EQ(SpaceLayer::display_radius(1000), 1.22);
    EXPECT_DOUBLE_EQ(SpaceLayer::display_radius(20200), 1.4);
}

TEST(SpaceLayer, SatellitesFlyOnTheirShellsByTheirOwnClock)
{
    SpaceWorld w;
    // The arguments are the game time, the speed and whether the clock is paused: 40 days after
    // the start, 600 game seconds a second, running.
    w.state->set_offline_clock(w.state->start_unix_time() + 40 * 86400.0, 600.0, false);
    w.frames(1); // the satellites follow the clock's jump
    const double start = w.layer->clock();
    ASSERT_DOUBLE_EQ(start, w.state->game_time());
    const QJsonArray sats{sat(1, "DEU", 500, 97.5, 20, 10), sat(2, "USA", 5000, 63.4, 100, 200, "early"),
                          sat(3, "CHN", 35786, 0, 110, 0, "nav")};
    w.strategic(sats);
    const auto nodes = w.layer->satellite_placements();
    ASSERT_EQ(nodes.size(), 3);
    const double radii[] = {1.09, 1.22, 1.4};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject record = sats[i].toObject();
        // The placements are keyed by satellite id, which starts at 1 here, while the array of
        // records starts at 0.
        const QMatrix4x4 m = nodes[i + 1];
        const QVector3D p = m.column(3).toVector3D();
        // The orbit point has length 1, so multiplying it by the shell radius gives the place in
        // the globe frame.
        const QVector3D expected = SpaceLayer::sat_vector(record, w.layer->clock()) * float(radii[i]);
        EXPECT_LT((p - expected).length(), 1e-5) << i;
        // Up away from the centre, forward (the model's -z) to the north.
        EXPECT_GT(QVector3D::dotProduct(m.column(1).toVector3D().normalized(), p.normalized()), 0.9999f);
        EXPECT_GT(-m.column(2).toVector3D().y(), 0.0f) << "forward points north";
    }

    // At speed 600 the satellites' clock runs at 90 game seconds a second.
    w.frames(60);
    EXPECT_NEAR(w.layer->clock() - start, 90.0, 1e-6);
    // The game clock runs on at full speed in the same second, so the satellites' clock is now 600
    // − 90 = 510 s behind it.
    EXPECT_NEAR(w.state->game_time() - start, 600.0, 1e-3);
    const QVector3D moved = w.layer->satellite_placements()[1].column(3).toVector3D();
    // The time is written as start + 90 instead of being read from the layer, so a wrong clock
    // cannot confirm itself.
    EXPECT_LT((moved - SpaceLayer::sat_vector(sats[0].toObject(), start + 90.0) * 1.09f).length(), 1e-5);

    // Paused: the satellites stand and nothing is drawn anew, while a missile still flies.
    w.state->set_offline_clock(w.state->game_time(), 600.0, true);
    // One frame lets the layer take in the pause before the clock and the revision are noted for
    // comparison.
    w.frames(1);
    const double clock = w.layer->clock();
    const auto revision = RenderRevision::current();
    w.frames(30);
    EXPECT_EQ(w.layer->clock(), clock);
    EXPECT_EQ(RenderRevision::current(), revision) << "a paused world with a still camera draws nothing new";
    EXPECT_FALSE(w.layer->is_animating());
    w.layer->start_missile(0, 3, false);
    w.frames(60);
    ASSERT_EQ(w.layer->flights()->flights().size(), 1u);
    // Sixty frames are one real second. The flight advances by frame time, so it moves although
    // the game clock stands.
    EXPECT_NEAR(w.layer->flights()->flights()[0].progress, 1.0 / SpaceFlights::MISSILE_SECONDS, 1e-9);
    EXPECT_EQ(w.layer->clock(), clock);
}

TEST(SpaceLayer, AtRealSpeedASatelliteMovesOnlyWhenTheMoveShows)
{
    SpaceWorld w;
    // The camera height matters here, because whether a move shows depends on how far away the
    // viewer is.
    w.layer->set_altitude(20000.0);
    w.state->set_offline_clock(w.state->start_unix_time(), 1.0, false);
    w.frames(1);
    w.strategic({sat(1, "DEU", 35786, 0, 0, 0, "early")}); // slow over the ground
    // The matrices are compared exactly, so even a tiny change of the placement counts as a move.
    int changes = 0;
    QMatrix4x4 last = w.layer->satellite_placements()[1];
    for (int i = 0; i < 600; ++i) {
        w.frames(1);
        if (w.layer->satellite_placements()[1] != last)
            ++changes;
        last = w.layer->satellite_placements()[1];
    }
    EXPECT_EQ(changes, 0) << "a geostationary satellite keeps its pixel for ten seconds";

    // The second satellite is the fast one. A 500 km orbit turns 1.10851e-3 rad a second, about
    // 1.8e-5 rad in a frame of 1/60 s, so several frames can pass before the move is worth
    // drawing.
    w.strategic({sat(1, "DEU", 35786, 0, 0, 0, "early"), sat(2, "DEU", 500, 97.5, 0, 0)});
    changes = 0;
    last = w.layer->satellite_placements()[2];
    for (int i = 0; i < 120; ++i) {
        w.frames(1);
        if (w.layer->satellite_placements()[2] != last)
            ++changes;
        last = w.layer->satellite_placements()[2];
    }
    EXPECT_GT(changes, 0) << "a low satellite does move at speed 1";
    // An update in every frame would give about 120 changes and defeat the saving.
    EXPECT_LT(changes, 60) << "but not in every one of 120 frames";
}

TEST(SpaceLayer, OnlyANewOwnSatelliteAfterStartUpClimbsIntoOrbit)
{
    SpaceWorld w(false);
    // This refresh runs before setup, so the satellite is already in the state when the layer
    // starts.
    w.strategic({sat(1, "DEU", 500)}); // before the scene: already in orbit
    w.start();
    EXPECT_EQ(w.layer->satellite_placements().size(), 1);
    EXPECT_EQ(w.launches(), 0) << "a satellite already in orbit when the scene loads";

    w.uptime = 30000;
    w.strategic({sat(1, "DEU", 500), sat(2, "DEU", 500)});
    EXPECT_EQ(w.launches(), 0) << "within the first 45 s";

    w.uptime = 50000;
    // Satellite 2 is listed again after the 45 s and still does not climb: being seen in the quiet
    // period was enough to make it known.
    w.strategic({sat(1, "DEU", 500), sat(2, "DEU", 500), sat(3, "USA", 500)});
    EXPECT_EQ(w.layer->satellite_placements().size(), 3);
    EXPECT_EQ(w.launches(), 0) << "another country's satellite";
    // Satellites 1 and 2 each get a ring of RING_SEGMENTS separate lines with two vertices per
    // line. Satellite 3 is foreign and adds none.
    EXPECT_EQ(w.layer->orbit_lines()->vertex_count(), 2 * 2 * SpaceLayer::RING_SEGMENTS) << "rings of own ones only";

    w.strategic({sat(1, "DEU", 500), sat(2, "DEU", 500), sat(3, "USA", 500), sat(4, "DEU", 500)});
    ASSERT_EQ(w.launches(), 1);
    // A copy, because it is compared with the same flight one second later.
    const auto flight = w.layer->flights()->flights()[0];
    // From Germany's first land province (node 4), climbing.
    EXPECT_LT((flight.rocket.normalized() - w.provinces->positions()[4]).length(), 1e-3);
    w.frames(60);
    EXPECT_GT(w.layer->flights()->flights()[0].rocket.length(), flight.rocket.length());

    w.strategic({sat(1, "DEU", 500), sat(2, "DEU", 500), sat(3, "USA", 500), sat(4, "DEU", 500)});
    EXPECT_EQ(w.launches(), 1) << "the same list again starts nothing";
    // Satellite 4 leaves the list and comes back in the next call. The layer has to remember ids
    // beyond their removal, or each reconnect would start the launches again.
    w.strategic({sat(1, "DEU", 500)});
    w.strategic({sat(1, "DEU", 500), sat(4, "DEU", 500)});
    EXPECT_EQ(w.launches(), 1) << "a satellite seen before (a reconnect) does not climb again";

    // A crowded sky: the player's own satellites are drawn first, a new one climbs.
    QJsonArray crowded;
    // The foreign satellites alone fill every place, with ids 200 to 259, and the player's own
    // come last in the list. Drawn in list order, none of the own ones would appear.
    for (int i = 0; i < SpaceLayer::MAX_SAT_MODELS; ++i)
        crowded << sat(200 + i, "USA", 700);
    crowded << sat(1, "DEU", 500) << sat(4, "DEU", 500) << sat(5, "DEU", 500);
    w.strategic(crowded);
    const auto shown = w.layer->satellite_placements();
    EXPECT_EQ(shown.size(), SpaceLayer::MAX_SAT_MODELS);
    EXPECT_TRUE(shown.contains(5));
    // Three of the 60 places go to satellites 1, 4 and 5, which leaves 57 for the foreign ones,
    // 200 to 256.
    EXPECT_FALSE(shown.contains(259));
    // The launch of satellite 4 began one second ago and is still in the air, and that of
    // satellite 5 has joined it.
    EXPECT_EQ(w.launches(), 2);
}

TEST(SpaceLayer, InAWorldWithoutSatellitesTheFirstOwnLaunchClimbs)
{
    {
        // The block ends this world before the next one is built. Both set the same global
        // AppPaths folders, and the destructor clears them.
        SpaceWorld w; // set up before any strategic data
        w.strategic({sat(7, "DEU", 500)});
        EXPECT_EQ(w.launches(), 0) << "the first strategic data list what is already in orbit";
    }
    SpaceWorld empty;
    // The empty list counts as the first strategic data, so the satellite in the next packet is
    // new and not one already in orbit.
    empty.strategic({});
    empty.strategic({sat(7, "DEU", 500)});
    EXPECT_EQ(empty.launches(), 1);
}

TEST(SpaceLayer, SkipsRecordsItCannotDraw)
{
    // Created before the world, so that warnings from its setup are caught too.
    WarningCatcher warnings;
    const auto warned = [&](const QString& part) {
        return std::any_of(warnings.warnings.begin(), warnings.warnings.end(),
                           [&](const QString& w) { return w.contains(part); });
    };
    SpaceWorld w;
    // A height below the ground, a height far too great and an inclination far outside any usable
    // angle.
    QJsonArray sats{sat(1, "DEU", -500), sat(2, "DEU", 1.0e12), sat(3, "DEU", 500, 1.0e300)};
    QJsonObject no_height = sat(4, "DEU", 500);
    // Inserting under an existing key replaces the value, so this record has a null height and the
    // next one a text.
    no_height.insert(QStringLiteral("alt_km"), QJsonValue::Null);
    QJsonObject text_height = sat(5, "DEU", 500);
    text_height.insert(QStringLiteral("alt_km"), QStringLiteral("hoch"));
    // The last entry is a bare number instead of an object, which the layer must also survive.
    sats << no_height << text_height << sat(6, "DEU", 500, 97.5, 1e5, -1e5) << QJsonValue(17);
    // Seventy valid satellites are more than the limit, so the test also shows whether the
    // undrawable ones use up places.
    for (int i = 0; i < 70; ++i)
        sats << sat(100 + i, "USA", 700, 98, i * 5.0, i * 7.0);
    // An unknown type, a node outside the graph, and a building without a usable node but with an
    // exact point.
    const QJsonArray buildings{building(1, "quantum_tower", "DEU", 0), building(2, "factory", "DEU", 999),
                               building(3, "farm", "DEU", -1, 0, 10.0, 20.0)};
    const QJsonArray sites{QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Ohne Ort")}},
                           QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("node"), 3}}};
    // Of the four contaminated entries only 2 is a node of the graph. The others are too large,
    // negative or not a number, so one instance is expected below.
    w.strategic(sats, buildings, sites, QJsonArray{2, 9999, -3, QStringLiteral("x")});
    // One missile has a bad target and the other a bad start, and neither may fly.
    w.layer->start_missile(2, 9999, false);
    w.layer->start_missile(-1, 2, true);
    w.frames(5);

    const auto nodes = w.layer->satellite_placements();
    EXPECT_EQ(nodes.size(), SpaceLayer::MAX_SAT_MODELS);
    for (qint64 bad : {1, 2, 3, 4, 5})
        EXPECT_FALSE(nodes.contains(bad)) << bad;
    EXPECT_TRUE(nodes.contains(6)) << "large but finite angles are still an orbit";
    // Satellite 6 takes one of the 60 places, which leaves 59 for the foreign ones: 100 to 158.
    EXPECT_TRUE(nodes.contains(158)) << "the first 60 drawable ones";
    EXPECT_FALSE(nodes.contains(159));
    for (const QMatrix4x4& m : nodes)
        EXPECT_TRUE(std::isfinite(m.column(3).x()));
    EXPECT_EQ(w.layer->building_model(1), QStringLiteral("other")) << "an unknown type stands as a plain block";
    EXPECT_FALSE(w.layer->has_building(2));
    EXPECT_TRUE(w.layer->has_building(3)) << "an exact point needs no node";
    EXPECT_EQ(w.layer->site_placements().size(), 1u);
    EXPECT_EQ(w.layer->contamination()->instance_count(), 1);
    EXPECT_TRUE(w.layer->flights()->flights().empty());
    EXPECT_TRUE(warned(QStringLiteral("außerhalb des Provinzgraphen")));
    EXPECT_TRUE(warned(QStringLiteral("Raketenstellung 1")));
    EXPECT_TRUE(warned(QStringLiteral("Satellit 3 hat keine darstellbare Bahn")));
}

TEST(SpaceLayer, BuildingsOfThePlayerAndAlliesStandBesideTheirNode)
{
    SpaceWorld w;
    w.layer->set_altitude(1000.0);
    // Offsets and model size both scale with this value, so the expected places below are computed
    // from it and not from fixed distances.
    const double s = SpaceLayer::site_size(1000.0);
    QJsonArray list;
    for (int id = 10; id <= 15; ++id)
        list << building(id, "factory", "DEU", 4);
    // These follow the six factories at indices 0 to 5, so the farm is at index 6 and the research
    // building at 7, which is the entry replaced further down.
    list << building(20, "farm", "DEU", 4, 0, 51.0, 12.0) << building(21, "research", "FRA", 0, 30)
         << building(22, "factory", "USA", 0) << building(23, "silo", "DEU", 4, 0) << building(24, "silo", "DEU", 4, 90);
    w.strategic({}, list);

    const QVector3D node = w.provinces->positions()[4];
    QVector3D east, north;
    UnitLayer::tangent_frame(node, east, north);
    auto at = [&](qint64 id) { return w.layer->building_placement(id).column(3).toVector3D(); };
    for (int id = 10; id <= 14; ++id) {
        const int slot = id % 5 - 2; // 10 → 2.8 s west … 14 → 2.8 s east
        // The offset lies in the tangent plane and would lift the point slightly off the sphere.
        // Normalising brings it back before it is raised to 1.0015.
        const QVector3D expected = (node + east * float(slot * 1.4 * s) + north * float(1.4 * s)).normalized() * 1.0015f;
        EXPECT_LT((at(id) - expected).length(), 1e-6) << id;
    }
    // 15 % 5 and 10 % 5 are both 0, so both factories take the westernmost spot.
    EXPECT_LT((at(15) - at(10)).length(), 1e-7) << "ids equal mod 5 share a spot";
    EXPECT_LT((at(20) - lat_lon(51.0, 12.0) * 1.0015f).length(), 1e-6) << "an exact point has no offset";
    // The length of a column of the placement is the scale of the model along that axis.
    EXPECT_NEAR(w.layer->building_placement(10).column(0).toVector3D().length(), s, 1e-7);
    EXPECT_EQ(w.layer->building_model(21), QStringLiteral("site")) << "an ally's building site";
    EXPECT_FALSE(w.layer->has_building(22)) << "another country's";
    EXPECT_FALSE(w.layer->has_building(23)) << "a finished silo is a site";
    EXPECT_EQ(w.layer->building_model(24), QStringLiteral("site"));
    // The six factories 10 to 15 plus 20, 21 and 24 make nine. Buildings 22 and 23 are not drawn.
    EXPECT_EQ(w.layer->building_count(), 9);

    // Finished: the type's model replaces the building site.
    list[7] = building(21, "research", "FRA", 0, 0);
    // The id stays the same and only days_left changed, so the layer has to swap the model of a
    // building it already shows.
    w.strategic({}, list);
    EXPECT_EQ(w.layer->building_model(21), QStringLiteral("research"));

    // Above 3500 km the ground models hide.
    RenderNode* ground = w.layer->ground();
    EXPECT_TRUE(ground->is_visible());
    w.layer->set_altitude(3600.0);
    EXPECT_FALSE(ground->is_visible());
    // The limit itself still shows the models: they hide above 3500 km, not at it.
    w.layer->set_altitude(3500.0);
    EXPECT_TRUE(ground->is_visible());
}
