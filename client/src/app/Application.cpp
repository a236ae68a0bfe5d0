#include "Application.h"

#include "AppPaths.h"
#include "CommandLine.h"
#include "EventBus.h"
#include "FrameDriver.h"
#include "GameScene.h"
#include "GameSettings.h"
#include "GameState.h"
#include "LocalServer.h"
#include "MainWindow.h"
#include "Net.h"
#include "UiThemeRoot.h"

#include <cstdio>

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
    // The window and its scene go first: they hold connections to the singletons.
    _window.reset();
}

void Application::start()
{
    // A development run can skip straight into a new local world.
    const CommandLine& line = CommandLine::global();
    if (line.has(QStringLiteral("autostart")) && AppPaths::is_dev_run()) {
        _local_server->start(LocalServer::new_game_name(), [](const QString& error) {
            if (!error.isEmpty())
                std::fprintf(stderr, "veltrion: --autostart: %s\n", qPrintable(error));
        });
    }
    // Until the main menu exists the game scene is the first scene.
    _window->set_scene(new GameScene);
    GameSettings::apply_window_mode(_window.get());
    _window->show();
    _window->scene()->setFocus();
    _driver->start();
}
