#pragma once
// The built-in benchmark ("--bench=SECONDS"): starts a local world from the
// main menu, takes over a country ("--play=", else Germany) so that the HUD,
// the units and the labels are there, waits until the game view has settled
// and then flies the camera along a fixed path for the given seconds. It
// counts the frames that reached the screen and reports frames per second,
// percentiles of the time between frames, the processor time of the whole
// client and its peak memory on standard output, then closes the window
// like the player would (the local world shuts down with it).

#include "FrameTimes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class GameScene;
class GameState;
class MainWindow;
class QWidget;

class BenchRun : public QObject {
    Q_OBJECT
public:
    static constexpr const char* GAME_NAME = "Benchmark";
    static constexpr const char* DEFAULT_COUNTRY = "DEU";
    // How long the world may take to come up before the run gives up.
    static constexpr double READY_TIMEOUT_S = 120.0;
    // Time for the camera's glide home and the first panels after the take-over.
    static constexpr double SETTLE_S = 3.0;
    // Exit code of a run that never reached the flight.
    static constexpr int EXIT_NOT_READY = 1;

    // A point of the flight: the view's centre and the camera's distance from the globe's centre.
    struct Waypoint {
        double lat = 0.0;
        double lon = 0.0;
        double distance = 3.2;
    };
    // Where the camera is at fraction `f` (0..1) of the flight; the path ends where it began.
    static Waypoint path_at(double f);

    BenchRun(MainWindow* window, GameState* state, double seconds, QObject* parent = nullptr);

    // Outside "--windowed" the run fills the screen, also where no window
    // manager grants full screen (Xvfb): the figures are for the screen's size.
    void fill_screen();

    // 0 after a completed run, EXIT_NOT_READY when the flight never started.
    int exit_code() const { return _exit_code; }

private:
    void _on_scene(QWidget* scene);
    void _wait_until_ready(GameScene* scene, double waited_s);
    void _begin_flight(GameScene* scene);
    void _fly(GameScene* scene);
    void _finish(GameScene* scene);
    void _give_up(const QString& why);

    QPointer<MainWindow> _window;
    GameState* _state;
    double _seconds;
    bool _world_requested = false;
    bool _flying = false;
    int _exit_code = 0;
    QElapsedTimer _clock;
    FrameTimes _frames;
    double _cpu_at_start = 0.0;
};
