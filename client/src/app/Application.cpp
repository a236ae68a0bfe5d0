#include "Application.h"

#include "AppPaths.h"
#include "BenchRun.h"
#include "CommandLine.h"
#include "EventBus.h"
#include "FrameDriver.h"
#include "GameScene.h"
#include "GameSettings.h"
#include "GameState.h"
#include "LocalServer.h"
#include "MainMenu.h"
#include "MainWindow.h"
#include "Net.h"
#include "SceneRouter.h"
#include "UiThemeRoot.h"


Application::Application(const QStringList& args, QObject* parent)
    : QObject(parent)
{
    CommandLine::set_global(CommandLine(args));
    _driver = std::make_unique<FrameDriver>();
    _bus = std::make_unique<EventBus>();
    _net = std::make_unique<Net>(_driver.get());
    _state = std::make_unique<GameState>(_net.get());
    _local_server = std::make_unique<LocalServer>(_net.get(), _state.get());
    // The launcher reads the player's settings through the one store.
    _local_server->set_settings_reader(&GameSettings::value);
    _theme = std::make_unique<UiThemeRoot>();
    _window = std::make_unique<MainWindow>();
    // Every request to end the program stops a running local server first.
    _window->set_close_handler([server = _local_server.get()](std::function<void()> proceed) {
        server->handle_close_request(std::move(proceed));
    });
}

Application::~Application()
{
    _driver->stop();
    _bench.reset();
    // The window and its scene go first: they hold connections to the singletons.
    _window.reset();
}

void Application::start()
{
    MainWindow* window = _window.get();
    // The benchmark follows the scenes from the first one on.
    if (const double seconds = CommandLine::global().bench_seconds(); seconds > 0.0)
        _bench = std::make_unique<BenchRun>(window, _state.get(), seconds);
    // The two scenes open each other through the router; the window destroys
    // the old scene once the handler that asked for the switch has returned.
    SceneRouter::set_openers(
        [window] {
            auto* menu = new MainMenu;
            QObject::connect(menu, &MainMenu::game_requested, menu, [] { SceneRouter::open_game(); });
            window->set_scene(menu);
            menu->setFocus();
        },
        [window] {
            window->set_scene(new GameScene);
            window->scene()->setFocus();
        });
    SceneRouter::open_menu();
    GameSettings::apply_window_mode(window);
    window->show();
    if (_bench)
        _bench->fill_screen();
    _driver->start();
}

int Application::exit_code(int loop_code) const
{
    if (loop_code == 0 && _bench)
        return _bench->exit_code();
    return loop_code;
}
