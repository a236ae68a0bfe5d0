/*
 * Drives the camera rig with simulated input and checks the signals it emits and where it ends up
 * looking. The first fixture sends Qt mouse, key and hover events through a shown widget with a
 * made-up picker, or feeds finger states straight in; the second skips the window and measures
 * which place on the globe a screen pixel shows. Input changes the target values at once, while
 * the actual pose follows through update(), so checks on the pose first step simulated time
 * forward. Distances are in globe radii from the centre, which makes altitude the distance minus
 * one.
 */
#include "GlobeCamera.h"

#include "Camera.h"
#include "GeoMath.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The view is a plain widget: the left 600 pixels "hit the globe" at
// (y / 10, x / 10) degrees, everything to the right misses. The rig does
// not care how the globe picks, only whether and where it hit.
struct GlobeCameraTest : ::testing::Test {
    // Owns the view and the search field through its layout, so both raw pointers stay valid as
    // long as the window does. The rig is declared last and is therefore destroyed first, before
    // the view it is attached to.
    std::unique_ptr<QWidget> window;
    QWidget* view = nullptr;
    QLineEdit* search = nullptr;
    GlobeCamera rig;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        search = new QLineEdit;
        view = new QWidget;
        view->setFixedSize(800, 400);
        view->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(search);
        layout->addWidget(view);
        // Latitude comes from y and longitude from x, so a press at (200, 300) stands for 30 N, 20
        // E. The tests below derive the expected signal arguments from this rule.
        rig.set_picker([](const QPointF& p) -> std::optional<std::pair<double, double>> {
            if (p.x() >= 600.0)
                return std::nullopt;
            return std::make_pair(p.y() / 10.0, p.x() / 10.0);
        });
        rig.start();
        rig.attach(view);
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // window that cannot receive input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Hover moves reach only the active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Touch points find their window by screen position: wait until the
        // window system has told Qt where the window is.
        ASSERT_TRUE(testsupport::wait_until([this] {
            return QGuiApplication::topLevelAt(view->mapToGlobal(QPoint(100, 100))) == window->windowHandle();
        }));
        // Movement keys are ignored while the text field has focus, so each test starts with the
        // focus on the view.
        view->setFocus();
    }

    void settle(double seconds = 5.0)
    {
        // Simulated time, not waiting: the default 5 seconds are 300 updates of 1/60 second. The
        // cast drops a fraction of a frame.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            rig.update(1.0 / 60.0);
    }
};

TEST_F(GlobeCameraTest, PressReleaseWithinThresholdClicksBeyondItRotates)
{
    struct Row {
        const char* name;
        int move_px;
        bool clicks;
    };
    // The two moving rows sit on either side of the limit: five pixels of movement still count as
    // a click, six already make a drag.
    const Row rows[] = {{"still", 0, true}, {"five pixels", 5, true}, {"six pixels", 6, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new spy for each row, so the count starts at zero and the earlier rows' clicks do not
        // add up.
        QSignalSpy clicked(&rig, &GlobeCamera::surface_clicked);
        const double yaw_before = rig.target_yaw();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(view, QPoint(100 + row.move_px, 100));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100 + row.move_px, 100));
        ASSERT_EQ(clicked.size(), row.clicks ? 1 : 0);
        if (row.clicks) {
            EXPECT_DOUBLE_EQ(clicked[0][0].toDouble(), 10.0);
            // The longitude follows the release point, not the press: with five pixels of movement
            // it is 105 / 10 = 10.5.
            EXPECT_DOUBLE_EQ(clicked[0][1].toDouble(), (100 + row.move_px) / 10.0);
            EXPECT_DOUBLE_EQ(rig.target_yaw(), yaw_before);
        } else {
            // Dragging to the right turns the view westward.
            EXPECT_LT(rig.target_yaw(), yaw_before);
        }
        QTest::qWait(600); // no double click with the next row
    }
}

TEST_F(GlobeCameraTest, DoubleClickClicksOnceThenZoomsInAndReportsTheSecondPress)
{
    QSignalSpy clicked(&rig, &GlobeCamera::surface_clicked);
    QSignalSpy doubled(&rig, &GlobeCamera::surface_double_clicked);
    // The globe has radius one, so this is the height above the ground, the quantity that zooming
    // scales.
    const double altitude = rig.target_distance() - 1.0;
    // A real double click: press and release, then the second press arrives
    // as the double click, then its release.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(200, 300));
    // Still one: the first press and release clicked, and the second press is reported through the
    // other signal alone.
    EXPECT_EQ(clicked.size(), 1);
    ASSERT_EQ(doubled.size(), 1);
    EXPECT_DOUBLE_EQ(doubled[0][0].toDouble(), 30.0);
    // One double click halves the altitude. The distance from the centre does not halve, which is
    // why one is subtracted on both sides.
    EXPECT_NEAR(rig.target_distance() - 1.0, altitude * 0.5, 1e-9);
    // The double click also aims the camera at the picked latitude: y 300 gives 30 degrees.
    EXPECT_DOUBLE_EQ(rig.target_pitch(), 30.0);
}

TEST_F(GlobeCameraTest, RightAndMiddleDragsRotateWithoutClicking)
{
    QSignalSpy right(&rig, &GlobeCamera::surface_right_clicked);
    QSignalSpy clicked(&rig, &GlobeCamera::surface_clicked);
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(140, 100));
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(140, 100));
    // Forty pixels are well past the click limit, so the release ends a drag and reports nothing.
    EXPECT_EQ(right.size(), 0);

    QTest::mousePress(view, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(right.size(), 1);

    const double yaw = rig.target_yaw();
    QTest::mousePress(view, Qt::MiddleButton, {}, QPoint(100, 100));
    // A single pixel would still be a click with the left button; the middle button has no click
    // to tell apart and rotates at once.
    QTest::mouseMove(view, QPoint(101, 100));
    QTest::mouseRelease(view, Qt::MiddleButton, {}, QPoint(101, 100));
    EXPECT_LT(rig.target_yaw(), yaw); // from the first pixel
    EXPECT_EQ(clicked.size(), 0);

    // Clicks that miss the globe report nothing.
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(700, 100));
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(700, 100));
    QTest::qWait(600);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(700, 100));
    // Both spies have watched since the start of the test, so the one right click is the earlier
    // hit on the globe and x 700 added none.
    EXPECT_EQ(right.size(), 1);
    EXPECT_EQ(clicked.size(), 0);
}

TEST_F(GlobeCameraTest, ShiftDragDrawsABandThatEndsEmptyBeforeItIsFinished)
{
    // The mode switch says no, so the band below comes from the held Shift key alone.
    rig.box_select = [] { return false; };
    // One list for both signals, because the order between them is part of what is checked.
    QList<std::pair<QString, QRectF>> events;
    QObject::connect(&rig, &GlobeCamera::band_changed, [&](const QRectF& r) { events.append({"changed", r}); });
    QObject::connect(&rig, &GlobeCamera::band_finished, [&](const QRectF& r) { events.append({"finished", r}); });
    const double yaw = rig.target_yaw();
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 200));
    QTest::mouseMove(view, QPoint(250, 150));
    // No move event leads to (240, 140), so the finished rectangle has to take its last corner
    // from the release itself.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(240, 140));
    // The drag runs up and to the left, yet the rectangles have positive sizes: from (300, 200) to
    // (250, 150) gives origin (250, 150) and size 50 x 50. The empty change comes before the
    // finish, so a listener that draws the band has already cleared it when it handles the
    // selection.
    const QList<std::pair<QString, QRectF>> want{
        {"changed", QRectF(250, 150, 50, 50)}, {"changed", QRectF()}, {"finished", QRectF(240, 140, 60, 60)}};
    EXPECT_EQ(events, want);
    EXPECT_DOUBLE_EQ(rig.target_yaw(), yaw); // a band never rotates
}

TEST_F(GlobeCameraTest, WheelZoomsByTheClampedScrollAmountWithinTheDistanceRange)
{
    struct Row {
        const char* name;
        int angle;
        double factor;
    };
    // One notch is an angle of 120 and scales the altitude by 1.15, inwards with a negative
    // exponent. An angle of 60 gives the exponent -0.5; -1200 would be ten notches but counts as
    // three, a factor of about 1.52.
    const Row rows[] = {
        {"one notch out", -120, 1.15},
        {"half a notch in", 60, std::pow(1.15, -0.5)},
        {"ten notches out clamp to three", -1200, std::pow(1.15, 3.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Distance 2 means altitude 1, so the altitude after the wheel event equals the factor
        // itself. Setting it again for each row keeps the factors from multiplying.
        rig.focus_on(0, 0, 2.0);
        QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, row.angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // True tells the caller that the rig has used the event.
        ASSERT_TRUE(rig.handle_input(&wheel));
        EXPECT_NEAR(rig.target_distance() - 1.0, row.factor, 1e-9);
    }
    // Distance 1 would put the camera on the ground. Both focus_on and the wheel have to respect
    // the limits, so each end of the range is tried with a jump past it and then one more notch in
    // the same direction.
    rig.focus_on(0, 0, 1.0); // clamped
    EXPECT_DOUBLE_EQ(rig.target_distance(), rig.min_distance);
    QWheelEvent in(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    rig.handle_input(&in);
    EXPECT_DOUBLE_EQ(rig.target_distance(), rig.min_distance);
    rig.focus_on(0, 0, 100.0);
    EXPECT_DOUBLE_EQ(rig.target_distance(), rig.max_distance);
    QWheelEvent out(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    rig.handle_input(&out);
    EXPECT_DOUBLE_EQ(rig.target_distance(), rig.max_distance);
}

TEST_F(GlobeCameraTest, FocusTurnsTheShortWayAndClampsLatitude)
{
    rig.focus_on(0, 170);
    settle();
    rig.focus_on(0, -170);
    // From 170 to -170 the short way is 20 degrees east across the date line, not 340 back. The
    // target moves at once and yaw() has not followed yet, so their difference is the turn still
    // to come.
    EXPECT_NEAR(rig.target_yaw() - rig.yaw(), 20.0, 1e-6);
    settle();
    // Each step of 120 degrees is less than half a turn, so the short way is east every time and
    // the five steps add 600 degrees. The yaw keeps counting past a full turn, while the reported
    // longitude is wrapped into -180 up to but not including 180.
    for (int turn = 0; turn < 5; ++turn) {
        rig.focus_on(0, rig.get_center_lat_lon().second + 120.0);
        settle();
    }
    EXPECT_GT(rig.yaw(), 600.0);
    const auto [lat, lon] = rig.get_center_lat_lon();
    EXPECT_GE(lon, -180.0);
    EXPECT_LT(lon, 180.0);
    EXPECT_NEAR(lat, 0.0, 1e-6);
    rig.focus_on(90, 0);
    // The pitch stops at 85 degrees, short of the pole, even when the pole itself is asked for.
    EXPECT_DOUBLE_EQ(rig.target_pitch(), 85.0);
}

TEST_F(GlobeCameraTest, MovementKeysPollEveryFrameUnlessATextFieldHasFocus)
{
    const double yaw = rig.target_yaw();
    const double pitch = rig.target_pitch();
    const double distance = rig.target_distance();
    search->setFocus();
    // The keys are held across an update, as polling would see them, and still must not move the
    // targets while the line edit has the focus.
    for (Qt::Key key : {Qt::Key_W, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_Q, Qt::Key_E}) {
        QTest::keyPress(search, key);
        rig.update(0.1);
        QTest::keyRelease(search, key);
    }
    EXPECT_DOUBLE_EQ(rig.target_yaw(), yaw);
    EXPECT_DOUBLE_EQ(rig.target_pitch(), pitch);
    EXPECT_DOUBLE_EQ(rig.target_distance(), distance);

    view->setFocus();
    QTest::keyPress(view, Qt::Key_D);
    rig.update(0.5);
    // Keyboard rotation slows down near the ground: the speed is multiplied by the altitude, held
    // between 0.01 and 3 so that it neither stalls low down nor races far out. Half a second of D
    // adds speed x factor x 0.5 degrees.
    const double factor = std::clamp(distance - 1.0, 0.01, 3.0);
    EXPECT_NEAR(rig.target_yaw() - yaw, rig.keyboard_speed * factor * 0.5, 1e-9);
    // D and the left arrow act on the same axis, so holding both adds up to nothing and the target
    // must not change at all.
    QTest::keyPress(view, Qt::Key_Left); // opposite keys cancel
    const double held = rig.target_yaw();
    rig.update(0.5);
    EXPECT_DOUBLE_EQ(rig.target_yaw(), held);
    QTest::keyRelease(view, Qt::Key_Left);
    QTest::keyRelease(view, Qt::Key_D);
    QTest::keyPress(view, Qt::Key_Q);
    rig.update(1.0);
    QTest::keyRelease(view, Qt::Key_Q);
    // Q zooms in by three wheel notches per second, so one second leaves 1.15 to the power -3,
    // about 0.66, of the altitude. The turns before it did not touch the distance.
    EXPECT_NEAR(rig.target_distance() - 1.0, (distance - 1.0) * std::pow(1.15, -3.0), 1e-9);
}

TEST_F(GlobeCameraTest, HoverLeavesTheGlobeOnce)
{
    QSignalSpy hover(&rig, &GlobeCamera::hover_changed);
    QTest::mouseMove(view, QPoint(100, 50));
    QTest::mouseMove(view, QPoint(700, 50));
    QTest::mouseMove(view, QPoint(710, 60));
    QTest::mouseMove(view, QPoint(720, 70));
    // A lower bound, because several reports over the globe are allowed; the exact count is
    // demanded of the leaving reports alone.
    ASSERT_GE(hover.size(), 2);
    // The first argument tells whether the globe was hit, the second is the latitude: y 50 gives 5
    // degrees.
    EXPECT_TRUE(hover[0][0].toBool());
    EXPECT_DOUBLE_EQ(hover[0][1].toDouble(), 5.0);
    // Three moves land beyond x 600, but just the first of them is a change from hit to miss.
    int leaves = 0;
    for (const auto& h : hover)
        leaves += h[0].toBool() ? 0 : 1;
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(hover.last()[0].toBool());
}

TEST_F(GlobeCameraTest, TiltLeansTowardsTheHorizonOnlyNearTheGround)
{
    // The lean is 29 degrees at 0.25, half of the 58 reached at 0.05, and is gone at 0.5. With the
    // flag off it is zero even at 0.05.
    EXPECT_NEAR(GlobeCamera::tilt_deg_at(0.25, true), 29.0, 1e-9);
    EXPECT_DOUBLE_EQ(GlobeCamera::tilt_deg_at(0.05, true), 58.0);
    EXPECT_DOUBLE_EQ(GlobeCamera::tilt_deg_at(0.5, true), 0.0);
    EXPECT_DOUBLE_EQ(GlobeCamera::tilt_deg_at(0.05, false), 0.0);

    const auto straight = GlobeCamera::place(50, 10, 1.1, false);
    // Without tilt the camera looks at the globe's centre from straight above the place, at 1.1
    // radii.
    EXPECT_EQ(straight.target, QVector3D(0, 0, 0));
    EXPECT_NEAR((straight.eye - GeoMath::lat_lon_to_vector(50, 10) * 1.1f).length(), 0.0, 1e-6);

    const auto tilted = GlobeCamera::place(50, 10, 1.1, true);
    const QVector3D ground = GeoMath::lat_lon_to_vector(50, 10);
    // With tilt the camera looks at the place on the ground instead and swings round it, staying
    // 0.1 radii away from it.
    EXPECT_NEAR((tilted.target - ground).length(), 0.0, 1e-6);
    // Same height above the ground point, leaning back to the south.
    EXPECT_NEAR((tilted.eye - ground).length(), 0.1, 1e-5);
    EXPECT_LT(GeoMath::vector_to_lat_lon(tilted.eye).lat, 50.0);
}

// Fingers are fed as the view's touch events report them; the window
// system's delivery of touch events is Qt's business, not the rig's.
struct GlobeCameraTouchTest : GlobeCameraTest {
    using F = GlobeCamera::FingerState;
    // The rig gets its time for fingers from these stamps and not from a clock, so the gap between
    // two taps is whatever after_ms says. A long press is different: it runs on the seconds passed
    // to update().
    qint64 now_ms = 1000;
    void finger(int id, F state, QPointF pos, qint64 after_ms = 16)
    {
        now_ms += after_ms;
        rig.handle_finger(id, state, pos, now_ms);
    }
};

TEST_F(GlobeCameraTouchTest, LongPressRightClicksOnceAndSwallowsTheTap)
{
    QSignalSpy right(&rig, &GlobeCamera::surface_right_clicked);
    QSignalSpy clicked(&rig, &GlobeCamera::surface_clicked);
    finger(0, F::Down, {100, 100});
    rig.update(0.3);
    EXPECT_EQ(right.size(), 0);
    // No right click after 0.3 seconds, one by the time a full second has been held, and no second
    // one while the finger stays down.
    rig.update(0.2);
    rig.update(0.5);
    EXPECT_EQ(right.size(), 1);
    finger(0, F::Up, {100, 100});
    EXPECT_EQ(clicked.size(), 0);

    // Moving more than ten pixels cancels the long press.
    finger(0, F::Down, {100, 100}, 1000);
    // Eleven pixels, one past the limit. The finger has become a drag, so its release is no tap
    // either.
    finger(0, F::Moved, {111, 100});
    rig.update(1.0);
    finger(0, F::Up, {111, 100});
    EXPECT_EQ(right.size(), 1);
    EXPECT_EQ(clicked.size(), 0);
}

TEST_F(GlobeCameraTouchTest, TapClicksDoubleTapZoomsSecondFingerCancelsAndPinchZooms)
{
    QSignalSpy clicked(&rig, &GlobeCamera::surface_clicked);
    QSignalSpy doubled(&rig, &GlobeCamera::surface_double_clicked);
    finger(0, F::Down, {100, 100});
    finger(0, F::Up, {100, 100});
    EXPECT_EQ(clicked.size(), 1);
    // A second tap soon after, close by, is a double tap: no second click.
    finger(0, F::Down, {102, 101}, 150);
    finger(0, F::Up, {102, 101});
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(doubled.size(), 1);

    // Altitude 2, so that halving it gives the 1 expected at the end.
    rig.focus_on(0, 0, 3.0);
    finger(0, F::Down, {300, 200}, 1000);
    // The fingers start 40 pixels apart, but the first move sets the reference of 60. Measured
    // from 40, the spread to 120 would leave an altitude of 2 x 40 / 120, about 0.67, instead of
    // 1.
    finger(1, F::Down, {340, 200});
    finger(1, F::Moved, {360, 200}); // distance known: 60
    finger(1, F::Moved, {420, 200}); // spread to 120
    finger(0, F::Up, {300, 200});
    finger(1, F::Up, {420, 200});
    EXPECT_EQ(clicked.size(), 1); // the second finger cancelled the tap
    EXPECT_NEAR(rig.target_distance() - 1.0, 1.0, 1e-9); // spreading by two halves the altitude
}

TEST_F(GlobeCameraTouchTest, BandModeDrawsWithOneFinger)
{
    rig.touch_band = true;
    QList<QRectF> changed, finished;
    QObject::connect(&rig, &GlobeCamera::band_changed, [&](const QRectF& r) { changed << r; });
    QObject::connect(&rig, &GlobeCamera::band_finished, [&](const QRectF& r) { finished << r; });
    const double yaw = rig.target_yaw();
    finger(0, F::Down, {100, 100});
    finger(0, F::Moved, {105, 100}); // within 10 px: not yet a gesture
    finger(0, F::Moved, {150, 130});
    finger(0, F::Up, {160, 140});
    // One rectangle and the empty one that clears it: the five-pixel move reported nothing.
    ASSERT_EQ(changed.size(), 2);
    // The band starts where the finger went down, not where it crossed the ten-pixel limit.
    EXPECT_EQ(changed[0], QRectF(100, 100, 50, 30));
    EXPECT_TRUE(changed[1].isNull());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0], QRectF(100, 100, 60, 40));
    EXPECT_DOUBLE_EQ(rig.target_yaw(), yaw);
}

} // namespace

namespace {

// The rig with a real camera lens (800 x 400 pixels, 50 degrees) and input
// handed over directly with chosen time stamps: the feel of drag, spin,
// wheel and focus, measured by where the globe's places land on the screen.
struct GlobeCameraFeelTest : ::testing::Test {
    // Declared before the rig, which is given its address, so the camera outlives it.
    Camera camera;
    GlobeCamera rig;
    qint64 now_ms = 1000;

    void SetUp() override
    {
        camera.set_fov_deg(50.0f);
        camera.set_viewport_size(QSizeF(800, 400));
        rig.set_camera(&camera);
        rig.start();
        // Keeps the lean near the ground out of the measurements: the camera looks straight at the
        // globe's centre at any altitude.
        rig.allow_tilt = false;
        rig.focus_on(20.0, 10.0, 2.5);
        settle(5.0);
    }
    void settle(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            rig.update(1.0 / 60.0);
    }
    // Uses the actual pose, not the targets, so what it measures is what a frame drawn now would
    // show. A pixel that misses the globe marks the test as failed and gives (0, 0), because a
    // function that returns a value cannot use the fatal ASSERT macros.
    std::pair<double, double> place_at(const QPointF& screen) const
    {
        const auto hit = GlobeCamera::point_at(rig.pose(), camera.viewport_size(), camera.fov_deg(), screen);
        EXPECT_TRUE(hit.has_value());
        return hit.value_or(std::make_pair(0.0, 0.0));
    }
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button, qint64 after_ms)
    {
        // The stamp carries the pause before the event, which decides whether a release lets the
        // globe spin on.
        now_ms += after_ms;
        QMouseEvent e(type, at, at, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
        e.setTimestamp(static_cast<quint64>(now_ms));
        rig.handle_input(&e);
    }
    // Leaves the button down. The caller sends the release with its own delay: a long one lets the
    // movement die, a short one makes a flick. Each move is followed by an update of the same
    // length, which keeps event time and camera time in step.
    void drag(Qt::MouseButton button, const QPointF& from, const QPointF& to, int steps, qint64 step_ms)
    {
        mouse(QEvent::MouseButtonPress, from, button, 0);
        for (int i = 1; i <= steps; ++i) {
            mouse(QEvent::MouseMove, from + (to - from) * (double(i) / steps), button, step_ms);
            rig.update(step_ms / 1000.0);
        }
    }
};

double apart_deg(std::pair<double, double> a, std::pair<double, double> b)
{
    // Distance over radius is the angle in radians, so the result does not depend on the radius
    // used.
    return GeoMath::great_circle_distance_km(a.first, a.second, b.first, b.second) / GeoMath::EARTH_RADIUS_KM * 180.0 /
           M_PI;
}

} // namespace

TEST_F(GlobeCameraFeelTest, ADragKeepsTheGrabbedPlaceUnderThePointer)
{
    for (const auto button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        rig.focus_on(20.0, 10.0, 2.5);
        settle(5.0);
        const QPointF from(300, 150), to(520, 260);
        const auto grabbed = place_at(from);
        // About 246 pixels in 20 x 40 = 800 ms. The place is compared while the button is still
        // down, then the release follows after 200 ms of rest.
        drag(button, from, to, 20, 40); // slow: no spin after it
        EXPECT_LT(apart_deg(place_at(to), grabbed), 0.01) << button;
        mouse(QEvent::MouseButtonRelease, to, button, 200);
        EXPECT_FALSE(rig.spinning()) << button;
        const double yaw = rig.yaw();
        settle(1.0);
        EXPECT_NEAR(rig.yaw(), yaw, 1e-6) << button; // held still after a slow release
    }
}

TEST_F(GlobeCameraFeelTest, AFlickSpinsOnBrieflyAndStops)
{
    // 150 pixels in 6 x 16 = 96 ms, released 10 ms after the last move: fast and without a pause,
    // so the speed carries over into a spin.
    drag(Qt::LeftButton, QPointF(400, 200), QPointF(250, 200), 6, 16);
    mouse(QEvent::MouseButtonRelease, QPointF(250, 200), Qt::LeftButton, 10);
    ASSERT_TRUE(rig.spinning());
    const double at_release = rig.yaw();
    settle(0.1);
    const double after_a_tenth = rig.yaw();
    EXPECT_GT(after_a_tenth, at_release); // dragged west: the view keeps turning east
    settle(1.5);
    EXPECT_FALSE(rig.spinning());
    const double stopped = rig.yaw();
    // Most of the spin comes in its first moments; it dies within about a second.
    EXPECT_GT(after_a_tenth - at_release, 0.3 * (stopped - at_release));
    settle(1.0);
    EXPECT_NEAR(rig.yaw(), stopped, 1e-6);
}

TEST_F(GlobeCameraFeelTest, TheWheelZoomsTowardsThePlaceUnderThePointerOrTheCentre)
{
    const QPointF pointer(520, 130);
    const QPointF centre(400, 200);
    for (const bool to_pointer : {true, false}) {
        rig.zoom_to_pointer = to_pointer;
        rig.focus_on(20.0, 10.0, 2.5);
        settle(5.0);
        const auto under_pointer = place_at(pointer);
        const auto under_centre = place_at(centre);
        // Four notches take the altitude from 1.5 to 1.5 / 1.15^4, about 0.86, which is the
        // distance below 2 expected further down. A tenth of a second between them means that each
        // later notch can arrive while the zoom is still under way, and the anchor must hold
        // through that too.
        for (int notch = 0; notch < 4; ++notch) {
            QWheelEvent wheel(pointer, pointer, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            rig.handle_input(&wheel);
            settle(0.1);
        }
        settle(3.0);
        EXPECT_LT(rig.target_distance(), 2.0);
        if (to_pointer)
            EXPECT_LT(apart_deg(place_at(pointer), under_pointer), 0.01);
        else
            EXPECT_LT(apart_deg(place_at(centre), under_centre), 1e-4);
    }
}

TEST_F(GlobeCameraFeelTest, FocusPutsThePlaceInTheMiddleOfTheFreeView)
{
    // A top bar of 60 and a side panel of 300 pixels on the right: the free view's middle is (250, 230).
    rig.set_free_view_insets(QMarginsF(0, 60, 300, 0));
    // The insets leave x from 0 to 500 and y from 60 to 400, hence the middle (250, 230). The
    // camera has to aim beside the place to put it there, and the three places try that north and
    // south of the equator and at a high latitude.
    for (const auto& [lat, lon] : {std::pair{48.0, 2.0}, std::pair{-21.1, 55.5}, std::pair{70.0, -40.0}}) {
        rig.focus_on(lat, lon, 1.6);
        settle(5.0);
        EXPECT_LT(apart_deg(place_at(QPointF(250, 230)), {lat, lon}), 0.01) << lat << " " << lon;
    }
    // Without insets the place sits in the view's centre, as before.
    rig.set_free_view_insets(QMarginsF());
    rig.focus_on(48.0, 2.0, 1.6);
    settle(5.0);
    EXPECT_LT(apart_deg(place_at(QPointF(400, 200)), {48.0, 2.0}), 0.01);
}

TEST_F(GlobeCameraFeelTest, NewInsetsReaimAFocusUntilThePlayerMovesTheCamera)
{
    // A panel opens on the right right after the flight started: the place moves to the new free middle.
    rig.focus_on(48.0, 2.0, 1.6);
    // One frame only, so the flight is still under way when the insets change.
    rig.update(1.0 / 60.0);
    rig.set_free_view_insets(QMarginsF(0, 60, 300, 0));
    settle(5.0);
    EXPECT_LT(apart_deg(place_at(QPointF(250, 230)), {48.0, 2.0}), 0.01);
    // It closes again, long after the arrival: back to the centre.
    rig.set_free_view_insets(QMarginsF());
    settle(5.0);
    EXPECT_LT(apart_deg(place_at(QPointF(400, 200)), {48.0, 2.0}), 0.01);

    // Once the player has dragged, a panel changes nothing.
    drag(Qt::LeftButton, QPointF(400, 200), QPointF(430, 210), 3, 16);
    // The pause of 200 ms before the release avoids a spin, which would go on moving the targets.
    mouse(QEvent::MouseButtonRelease, QPointF(430, 210), Qt::LeftButton, 200);
    settle(2.0);
    const double yaw = rig.target_yaw(), pitch = rig.target_pitch();
    rig.set_free_view_insets(QMarginsF(0, 60, 300, 0));
    // Compared exactly: after a drag the new insets must not cause even a tiny correction.
    EXPECT_EQ(rig.target_yaw(), yaw);
    EXPECT_EQ(rig.target_pitch(), pitch);
}
