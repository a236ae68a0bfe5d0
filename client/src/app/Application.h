#pragma once
// Creates the process-wide singletons in their fixed order (EventBus, Net,
// GameState, LocalServer, UiThemeRoot), reads the user's command line once,
// opens the main window and runs the frame driver while it is shown.

#include <QObject>
#include <memory>

class BenchRun;
class EventBus;
class FrameDriver;
class Net;
class GameState;
class LocalServer;
class UiThemeRoot;
class MainWindow;

class Application : public QObject {
    Q_OBJECT
public:
    // `args` are the user arguments (without the program name).
    explicit Application(const QStringList& args, QObject* parent = nullptr);
    ~Application() override;

    // Shows the window with its first scene and starts the frame driver.
    void start();

    FrameDriver* frame_driver() const { return _driver.get(); }
    EventBus* event_bus() const { return _bus.get(); }
    Net* net() const { return _net.get(); }
    GameState* game_state() const { return _state.get(); }
    LocalServer* local_server() const { return _local_server.get(); }
    UiThemeRoot* theme_root() const { return _theme.get(); }
    MainWindow* window() const { return _window.get(); }
    // The built-in benchmark of "--bench"; nullptr without the switch.
    BenchRun* bench() const { return _bench.get(); }
    // What the process returns: the event loop's code, or the benchmark's failure.
    int exit_code(int loop_code) const;

private:
    // Destroyed in reverse order of creation.
    std::unique_ptr<FrameDriver> _driver;
    std::unique_ptr<EventBus> _bus;
    std::unique_ptr<Net> _net;
    std::unique_ptr<GameState> _state;
    std::unique_ptr<LocalServer> _local_server;
    std::unique_ptr<UiThemeRoot> _theme;
    std::unique_ptr<MainWindow> _window;
    std::unique_ptr<BenchRun> _bench;
};
