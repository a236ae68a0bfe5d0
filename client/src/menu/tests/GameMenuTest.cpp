/*
 * Opens the game menu over a plain widget without a local server and follows it through the
 * settings and back to the main menu, checking visibility, parentage and the connection state.
 */
#include "MenuFixture.h"

#include "GameMenu.h"
#include "SceneRouter.h"
#include "SettingsPanel.h"

#include <QLabel>

TEST_F(MenuFixture, GameMenuWithoutALocalServerHidesSavingAndReturnsToTheMenuAtOnce)
{
    QWidget scene;
    scene.resize(1280, 720);
    auto* layer = new QWidget(&scene);
    layer->resize(scene.size());
    auto* menu = new GameMenu(net.get(), server.get(), layer);
    scene.show();
    menu->open();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->save_visible());
    EXPECT_EQ(menu->status_text(), QString());

    // Settings from the game menu hide it and lie over the whole scene.
    menu->open_settings();
    EXPECT_FALSE(menu->isVisible());
    auto* settings = scene.findChild<SettingsPanel*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->parentWidget(), &scene);
    settings->cancel();

    int menus_opened = 0;
    // A counter stands in for opening the real main menu.
    SceneRouter::set_openers([&] { ++menus_opened; }, [] {});
    menu->open();
    menu->to_main_menu();
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(net->state(), Net::OFFLINE);
    // The opener refers to a local variable, so it must be cleared before the test returns.
    SceneRouter::set_openers({}, {});
}
