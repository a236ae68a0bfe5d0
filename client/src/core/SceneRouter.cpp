/*
 * Keeps one callback per scene in function-local statics, created on first use.
 */
#include "SceneRouter.h"

SceneRouter::Opener& SceneRouter::_menu()
{
    static Opener opener;
    return opener;
}

SceneRouter::Opener& SceneRouter::_game()
{
    static Opener opener;
    return opener;
}

void SceneRouter::set_openers(Opener menu, Opener game)
{
    _menu() = std::move(menu);
    _game() = std::move(game);
}

void SceneRouter::open_menu()
{
    // Calling an empty std::function would throw, so an unregistered opener is skipped.
    if (_menu())
        _menu()();
}

void SceneRouter::open_game()
{
    if (_game())
        _game()();
}
