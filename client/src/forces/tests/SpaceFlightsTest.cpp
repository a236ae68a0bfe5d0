// Missile flights and launches: where they fly, how they end (interception
// at 86 % with a flash, or the four-part explosion on the target), that their
// effects vanish and leave nothing moving, and that they show when drawn.
#include "ForcesTestSupport.h"

#include "DirectionalLight.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "SpaceFlights.h"

#include <QStringList>
#include <cmath>

using namespace forcestest;

namespace {

// The kinds come in the order of the effect list, so comparing them checks the order as well as
// the presence of each effect.
QStringList kinds(const SpaceFlights& f)
{
    QStringList out;
    for (const auto& e : f.effects())
        out << e.kind;
    return out;
}

// The small slack absorbs the rounding error that builds up in t. Without it, a sum that ends just
// under 4.0 after 240 steps of 1/60 s would run one frame too many.
void run(SpaceFlights& f, double seconds, double dt = 1.0 / 60.0)
{
    for (double t = 0; t < seconds - 1e-9; t += dt)
        f.process(dt);
}

// Points on the unit globe: the start at 48° N 10° E and the target at 55° N 40° E.
const QVector3D A = GeoMath::lat_lon_to_vector(48.0, 10.0);
const QVector3D B = GeoMath::lat_lon_to_vector(55.0, 40.0);

} // namespace

TEST(SpaceFlights, AMissileEndsByInterceptionOrOnItsTarget)
{
    ForcesWorld world; // the model files
    struct Case {
        bool intercepted;
        QStringList effects;
    };
    // An interception leaves the first two effects, a strike all five.
    for (const Case& c : {Case{true, {"fade", "flash"}}, Case{false, {"fade", "flash", "shock", "smoke", "cap"}}}) {
        SpaceFlights flights;
        flights.start_missile(A, B, c.intercepted);
        const double h = SpaceFlights::missile_height(A, B);
        // Four seconds are half of the flight: the strike case below still flies at 7.95 s and is
        // over at 8.1 s.
        run(flights, 4.0);
        ASSERT_EQ(flights.flights().size(), 1u);
        // Half way it flies at the top of its arc.
        EXPECT_NEAR(flights.flights()[0].rocket.length(), 1.002 + h, 1e-3);
        // An interception at 86 % of 8 s falls at 6.88 s, so the checks sit at 6.85 s and 7.0 s.
        // For a strike they sit at 7.95 s and 8.1 s.
        run(flights, c.intercepted ? 2.85 : 3.95);
        EXPECT_EQ(flights.flights().size(), 1u) << "still flying just before its end";
        run(flights, 0.15);
        EXPECT_TRUE(flights.flights().empty());
        EXPECT_EQ(kinds(flights), c.effects);
        if (c.intercepted) {
            // Stopped at 86 %, on the way down, well above the ground.
            const QVector3D at = flights.effects()[1].position;
            // Index 1 is the flash, as the list of kinds above has just confirmed.
            EXPECT_LT((at - SpaceFlights::point(SpaceFlights::Kind::Missile, A, B, h, 0.86)).length(), 1e-5);
            // A point one percent further along the arc lies lower, which shows that the missile
            // was already descending.
            EXPECT_LT(SpaceFlights::point(SpaceFlights::Kind::Missile, A, B, h, 0.87).length(), at.length());
            EXPECT_GT(at.length(), 1.1f);
        } else {
            EXPECT_LT((flights.effects()[1].position - B * 1.003f).length(), 1e-4) << "the flash on the target";
        }
        // Everything fades away, and then nothing moves any more.
        run(flights, 9.5, 0.1);
        EXPECT_TRUE(flights.effects().empty());
        EXPECT_FALSE(flights.active());
        EXPECT_LE(flights.children().size(), 1u) << "only the empty batch of rockets stays";
        // The effects are gone by now, so another 60 frames must leave the revision untouched. A
        // layer that kept changing nodes while idle would cause needless redraws.
        const auto revision = RenderRevision::current();
        run(flights, 1.0);
        EXPECT_EQ(RenderRevision::current(), revision);
    }
}

TEST(SpaceFlights, ALaunchClimbsSteadilyAndLeavesOnlyItsTrail)
{
    ForcesWorld world;
    SpaceFlights flights;
    flights.start_launch(A);
    // Starting from 0 makes the first comparison trivial. The climb is proved from the second one
    // on, where each radius must exceed that of a second before.
    double last = 0;
    for (int second = 1; second <= 5; ++second) {
        run(flights, 1.0);
        const double r = flights.flights()[0].rocket.length();
        EXPECT_GT(r, last) << second;
        last = r;
    }
    // The flight is still listed after 5 s, since the loop reads it there, and must be gone after
    // 6.05 s.
    run(flights, 1.05);
    EXPECT_TRUE(flights.flights().empty());
    EXPECT_EQ(kinds(flights), QStringList{QStringLiteral("fade")});
    // The end point: above A + (0.3, 0.2, 0.1), at 1.002 + 0.2.
    EXPECT_NEAR(SpaceFlights::point(SpaceFlights::Kind::Launch, A, (A + QVector3D(0.3f, 0.2f, 0.1f)).normalized(), 0.2, 1.0)
                    .length(),
                1.202, 1e-5);
}

TEST(SpaceFlights, AFlightAndItsExplosionShowOnScreen)
{
    ForcesWorld world;
    OffscreenRenderer renderer;
    if (!renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    Scene scene;
    scene.set_ambient(QColor(80, 80, 90), 1.0f);
    auto* light = scene.root()->add_child(std::make_unique<DirectionalLight>());
    light->set_direction(QVector3D(-0.3f, -1.0f, -0.5f).normalized());
    auto* flights = scene.root()->add_child(std::make_unique<SpaceFlights>());
    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    const QSize size(640, 480);
    // The camera stands near the middle between A and B, so that the rocket in flight and the
    // later explosion are both in view.
    look_from(*camera, 52.0, 25.0, 9000.0, size);

    flights->start_missile(A, B, false);
    run(*flights, 4.0);
    const QVector3D rocket = flights->flights()[0].rocket;
    const QImage before = renderer.render(scene, *camera, size, 0);
    // Counts the bright pixels in a square around a screen point; radius 6 gives 13 × 13 = 169
    // samples. Blue is left out of the sum, so a purely blue pixel does not count as lit.
    auto lit_near = [&](const QImage& image, const QPointF& c, int radius) {
        int lit = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Clamping keeps the reads inside the image. Near an edge the same border pixel
                // may be counted more than once.
                const QColor px = image.pixelColor(std::clamp(int(c.x()) + dx, 0, size.width() - 1),
                                                   std::clamp(int(c.y()) + dy, 0, size.height() - 1));
                lit += px.red() + px.green() > 120;
            }
        return lit;
    };
    EXPECT_GT(lit_near(before, camera->unproject_position(rocket), 6), 4) << "the rocket and its glow";

    // This brings the flight to 8.5 s, half a second after it reached its target, while the
    // explosion is still showing.
    run(*flights, 4.5); // struck: the fireball over the target
    const QImage after = renderer.render(scene, *camera, size, 0);
    EXPECT_GT(lit_near(after, camera->unproject_position(B * 1.02f), 6), 20) << "the cap over the target";
    renderer.release_scene(scene);
}
