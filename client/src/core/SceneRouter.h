#pragma once
// Opens the two scenes by name, so that the menu can start the game and the
// game menu can return to the menu without either knowing the other's class.
// The application registers how each scene is made and shown.

#include <functional>

class SceneRouter {
public:
    using Opener = std::function<void()>;

    static void set_openers(Opener menu, Opener game);
    // Replaces the current scene; does nothing before the application registered its openers.
    static void open_menu();
    static void open_game();

private:
    static Opener& _menu();
    static Opener& _game();
};
