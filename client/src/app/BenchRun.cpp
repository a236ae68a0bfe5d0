/*
 * Runs the benchmark as a chain of callbacks: scene_changed leads from the menu to a local world,
 * a repeated delayed call waits for the game view, and a per-frame listener then moves the camera
 * until the time is up. The flight follows the clock and not the frame count, so a slow machine
 * shows fewer frames over the same path. Completed and abandoned runs both end by asking the
 * window to close, and the exit code tells them apart. The object has to exist before the first
 * scene is set, because it learns of scenes only through the signal.
 */
#include "BenchRun.h"

#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameScene.h"
#include "GameState.h"
#include "GlobeCamera.h"
#include "MainMenu.h"
#include "MainWindow.h"
#include "PanelCoordinator.h"
#include "ProcessStats.h"
#include "RenderView.h"
#include "StartupTiming.h"

#include <QMetaObject>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Over Europe, down to the player's country where units and labels show,
// east over Asia and the Pacific, and back: every layer, day and night.
// Longitudes are unwrapped so that the path never turns back on itself.
constexpr std::array<BenchRun::Waypoint, 6> PATH{{
    {50.0, 10.0, 3.2},
    {51.0, 10.5, 1.15},
    {45.0, 35.0, 1.6},
    {30.0, 90.0, 2.4},
    {0.0, 160.0, 3.0},
    {50.0, 370.0, 3.2},
}};

// Eases from 0 to 1 with no slope at either end, so the camera slows to rest at each waypoint
// instead of turning sharply: 0.25 gives 0.15625, 0.5 gives 0.5.
double smoothstep(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Brings a longitude into [-180, 180): 370 becomes 370 - 360 * floor(550 / 360) = 10, and 180
// itself becomes -180.
double wrap180(double lon)
{
    return lon - 360.0 * std::floor((lon + 180.0) / 360.0);
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void print_line(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is usually buffered in blocks; flushing lets a reader see each line at
    // once.
    std::fflush(stdout);
}

} // namespace

// Six waypoints make five legs that take equal time, whatever their length. For f = 0.5 the
// position is 2.5, half-way along leg 2: latitude 37.5, longitude 62.5, distance 2.0.
BenchRun::Waypoint BenchRun::path_at(double f)
{
    const double legs = static_cast<double>(PATH.size() - 1);
    // NaN would pass through the clamp and make the cast to an index undefined, so a value that is
    // not finite counts as 0.
    const double at = std::clamp(std::isfinite(f) ? f : 0.0, 0.0, 1.0) * legs;
    // At f = 1 the position is exactly 5, past the last leg; the limit keeps leg 4 with a fraction
    // of 1, which is the final waypoint.
    const size_t leg = std::min(static_cast<size_t>(at), PATH.size() - 2);
    const double s = smoothstep(at - static_cast<double>(leg));
    const Waypoint& a = PATH[leg];
    const Waypoint& b = PATH[leg + 1];
    return {a.lat + (b.lat - a.lat) * s, wrap180(a.lon + (b.lon - a.lon) * s), a.distance + (b.distance - a.distance) * s};
}

BenchRun::BenchRun(MainWindow* window, GameState* state, double seconds, QObject* parent)
    : QObject(parent), _window(window), _state(state), _seconds(seconds)
{
    connect(window, &MainWindow::scene_changed, this, &BenchRun::_on_scene);
}

void BenchRun::fill_screen()
{
    if (!_window || CommandLine::global().has(QStringLiteral("windowed")))
        return;
    if (QScreen* screen = _window->screen())
        _window->setGeometry(screen->geometry());
}

void BenchRun::_on_scene(QWidget* scene)
{
    if (auto* menu = qobject_cast<MainMenu*>(scene)) {
        // Coming back to the menu later must not start a second world.
        if (std::exchange(_world_requested, true))
            return;
        // Once the menu stands: the same road as "Einzelspieler → Neues Spiel", into a world of its own.
        QMetaObject::invokeMethod(
            menu, [menu] { menu->start_singleplayer(QString::fromLatin1(GAME_NAME)); }, Qt::QueuedConnection);
        return;
    }
    auto* game = qobject_cast<GameScene*>(scene);
    if (!game)
        return;
    // A country given by the player wins. One is needed in either case, since the wait below ends
    // in a flight only once the player has a country.
    if (CommandLine::global().value(QStringLiteral("play")).trimmed().isEmpty())
        game->panels()->set_auto_play(QString::fromLatin1(DEFAULT_COUNTRY));
    _wait_until_ready(game, 0.0);
}

void BenchRun::_wait_until_ready(GameScene* scene, double waited_s)
{
    constexpr double POLL_S = 0.25;
    if (!_state->player_country().isEmpty() && scene->view()->frames_drawn() > 0) {
        FrameDriver::instance()->call_after(SETTLE_S, scene, [this, scene] { _begin_flight(scene); });
        return;
    }
    // The wait adds up nominal steps and not measured time: 120 s is reached after 480 steps of
    // 0.25 s.
    if (waited_s >= READY_TIMEOUT_S) {
        _give_up(QStringLiteral("Die lokale Welt war nach %1 s nicht bereit (kein eigenes Land).")
                     .arg(fixed(READY_TIMEOUT_S, 0)));
        return;
    }
    FrameDriver::instance()->call_after(POLL_S, scene,
                                        [this, scene, waited_s] { _wait_until_ready(scene, waited_s + POLL_S); });
}

void BenchRun::_begin_flight(GameScene* scene)
{
    _flying = true;
    _frames.clear();
    // Clock, frame list and processor time start together, so the figures in the report cover the
    // same span.
    _clock.start();
    _cpu_at_start = ProcessStats::cpu_seconds();
    connect(scene->view(), &RenderView::frame_drawn, this,
            [this] { _frames.add(static_cast<double>(_clock.nsecsElapsed()) / 1e6); });
    // The listener is not removed after the flight; the flag keeps it from moving the camera or
    // reporting a second time.
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Controller, scene, [this, scene](double) {
        if (_flying)
            _fly(scene);
    });
    _fly(scene);
}

void BenchRun::_fly(GameScene* scene)
{
    const double elapsed_s = static_cast<double>(_clock.nsecsElapsed()) / 1e9;
    if (elapsed_s >= _seconds) {
        _finish(scene);
        return;
    }
    // The run is created only for seconds above zero, and the check above keeps the fraction below
    // 1: 15 s of 60 s gives 0.25.
    const Waypoint at = path_at(elapsed_s / _seconds);
    scene->camera_rig()->focus_on(at.lat, at.lon, at.distance);
}

void BenchRun::_finish(GameScene* scene)
{
    _flying = false;
    // Frames drawn between here and the closing of the window must not enter the figures.
    disconnect(scene->view(), &RenderView::frame_drawn, this, nullptr);
    const double span_ms = static_cast<double>(_clock.nsecsElapsed()) / 1e6;
    const double cpu_s = ProcessStats::cpu_seconds() - _cpu_at_start;
    const double peak_mib = ProcessStats::peak_rss_mib();
    const double rss_mib = ProcessStats::rss_mib();
    RenderView* view = scene->view();
    const double dpr = view->devicePixelRatioF();
    // Logical size times the pixel ratio gives real pixels: 1600 at a ratio of 1.5 is 2400.
    const int width = static_cast<int>(std::lround(view->width() * dpr));
    const int height = static_cast<int>(std::lround(view->height() * dpr));
    const int frames = _frames.frames();
    const double fps = _frames.per_second(span_ms);
    const double p50 = _frames.interval_percentile(50), p90 = _frames.interval_percentile(90),
                 p99 = _frames.interval_percentile(99), worst = _frames.interval_percentile(100);
    const qint64 menu_ms = StartupTiming::milestone_ms("menu_frame");
    const qint64 start_ms = StartupTiming::milestone_ms("singleplayer_start");
    const qint64 game_ms = StartupTiming::milestone_ms("game_frame");

    print_line(QStringLiteral("Leistungstest: %1 s Flug über die Spielansicht, %2×%3 Pixel, %4× Multisampling, "
                              "Renderskala %5")
                   .arg(fixed(span_ms / 1000.0, 1), QString::number(width), QString::number(height),
                        QString::number(view->samples()), fixed(view->render_scale(), 2)));
    print_line(QStringLiteral("  Bilder gezeigt:   %1 (%2 pro Sekunde)").arg(QString::number(frames), fixed(fps, 2)));
    print_line(QStringLiteral("  Bildzeit:         Median %1 ms · 90. Perzentil %2 ms · 99. Perzentil %3 ms · "
                              "längste %4 ms")
                   .arg(fixed(p50, 1), fixed(p90, 1), fixed(p99, 1), fixed(worst, 1)));
    // Processor time over elapsed time gives the cores in use: 30 s in 20000 ms is 1.50. Without a
    // span or a frame the value printed is 0 instead of a division by zero.
    print_line(QStringLiteral("  Prozessorzeit:    %1 s (%2 Kerne im Mittel, %3 ms je Bild)")
                   .arg(fixed(cpu_s, 2), fixed(span_ms > 0 ? cpu_s * 1000.0 / span_ms : 0.0, 2),
                        fixed(frames > 0 ? cpu_s * 1000.0 / frames : 0.0, 1)));
    print_line(QStringLiteral("  Spitzenspeicher:  %1 MiB (am Ende %2 MiB)").arg(fixed(peak_mib, 0), fixed(rss_mib, 0)));
    // A negative milestone leaves the whole line out.
    if (menu_ms >= 0 && start_ms >= 0 && game_ms >= 0)
        print_line(QStringLiteral("  Start:            erstes Menübild nach %1 s, neues Spiel bis erstes Spielbild %2 s")
                       .arg(fixed(menu_ms / 1000.0, 2), fixed((game_ms - start_ms) / 1000.0, 2)));
    // One line for scripts.
    print_line(QStringLiteral("bench: seconds=%1 frames=%2 fps=%3 p50_ms=%4 p90_ms=%5 p99_ms=%6 max_ms=%7 cpu_s=%8 "
                              "peak_mib=%9")
                   .arg(fixed(span_ms / 1000.0, 2), QString::number(frames), fixed(fps, 3), fixed(p50, 1),
                        fixed(p90, 1), fixed(p99, 1), fixed(worst, 1), fixed(cpu_s, 2), fixed(peak_mib, 0)));
    if (_window)
        _window->request_close();
}

void BenchRun::_give_up(const QString& why)
{
    // Set before the close request, which can end the event loop; Application::exit_code passes it
    // on when the loop itself returned 0.
    _exit_code = EXIT_NOT_READY;
    std::fprintf(stderr, "veltrion: Leistungstest abgebrochen: %s\n", why.toUtf8().constData());
    std::fflush(stderr);
    if (_window)
        _window->request_close();
}
