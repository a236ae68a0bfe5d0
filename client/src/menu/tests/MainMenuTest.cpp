/*
 * Drives the main menu as a player would, through its form fields and buttons, and reads back the
 * page, status text and connection state. Tests without a server step the frame driver by hand, so
 * timeouts pass in simulated time; those with real processes switch to real time and wait on a
 * condition. Deferred deletions are flushed by hand before a test checks that an overlay is gone.
 */
#include "MenuFixture.h"

#include "LoadingOverlay.h"
#include "MainMenu.h"
#include "MenuGlobeView.h"
#include "SettingsPanel.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

struct MainMenuTest : MenuFixture {
    std::unique_ptr<MainMenu> menu;

    void open_menu()
    {
        menu = std::make_unique<MainMenu>(net.get(), state.get(), server.get());
        menu->resize(1280, 720);
        menu->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    }
    // The menu was given raw pointers to the fixture's net, state and server, so it must go before
    // the base destructor resets them.
    ~MainMenuTest() override { menu.reset(); }

    QLineEdit* field(const char* name) const { return menu->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const QString& text) const
    {
        // Buttons on pages that are not showing are skipped, so a null result can also mean that
        // the button exists but is hidden.
        for (QPushButton* b : menu->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisibleTo(menu.get()))
                return b;
        return nullptr;
    }
    void fill_and_submit(const QString& name, const QString& password, const QString& repeat = {})
    {
        field("MenuName")->setText(name);
        field("MenuPassword")->setText(password);
        // The repeat field is filled only where the form has one. A null repeat, the default,
        // means the same password again; an empty but non-null string would be typed as it is.
        if (QLineEdit* r = field("MenuRepeat"))
            r->setText(repeat.isNull() ? password : repeat);
        menu->findChild<QPushButton*>(QStringLiteral("MenuSubmit"))->click();
    }
};

} // namespace

TEST_F(MainMenuTest, PagesNavigationAndTheAccountFormsChecks)
{
    open_menu();
    EXPECT_EQ(menu->current_page(), QStringLiteral("home"));
    EXPECT_NE(button(QStringLiteral("Beenden")), nullptr);
    for (const char* page : {"singleplayer", "scenarios", "tutorial", "manual", "multiplayer"}) {
        menu->select(QString::fromLatin1(page));
        EXPECT_EQ(menu->current_page(), QString::fromLatin1(page));
        EXPECT_EQ(menu->status_text(), QString());
    }
    // The account form: its checks before anything is sent.
    fill_and_submit(QStringLiteral("   "), QStringLiteral("geheim"));
    // A name of three spaces counts as no name, although the password is filled in.
    EXPECT_EQ(menu->status_text(), QStringLiteral("Name und Passwort eingeben."));
    menu->set_register_mode(true);
    EXPECT_EQ(menu->current_page(), QStringLiteral("multiplayer"));
    EXPECT_EQ(menu->status_text(), QString());
    // Changing to register mode gives an empty form: the three spaces typed above are gone, and so
    // is the old message.
    EXPECT_EQ(field("MenuName")->text(), QString());
    fill_and_submit(QStringLiteral("anna"), QStringLiteral("Lange-Passwort-1"), QStringLiteral("anderes"));
    EXPECT_EQ(menu->status_text(), QStringLiteral("Die Passwörter stimmen nicht überein."));
    EXPECT_FALSE(menu->is_busy());
    // Both refusals happen locally, so no connection has been opened.
    EXPECT_EQ(net->state(), Net::OFFLINE);

    // The settings lie over the menu and hide the centre panel until they close.
    menu->open_settings();
    auto* settings = menu->findChild<SettingsPanel*>();
    ASSERT_NE(settings, nullptr);
    settings->cancel();
    // A widget released with deleteLater() goes only when its event is handled, and no event loop
    // runs here, so findChild() would still see the panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->findChild<SettingsPanel*>(), nullptr);
}

TEST_F(MainMenuTest, QuitIsAbsentOnMobileDevicesAndCreditsMayBeMissing)
{
    // The override has to be in place before the menu is built. It is global and is lifted below
    // so that later tests are not treated as mobile.
    GameSettings::set_mobile_override(true);
    open_menu();
    EXPECT_EQ(button(QStringLiteral("Beenden")), nullptr);
    GameSettings::set_mobile_override(std::nullopt);
    EXPECT_NE(MainMenu::credits_text(), QStringLiteral("CREDITS.md fehlt"));
    QTemporaryDir empty;
    // An empty client folder makes the credits file missing; the fixture's destructor resets the
    // path.
    AppPaths::set_client_dir(empty.path());
    EXPECT_EQ(MainMenu::credits_text(), QStringLiteral("CREDITS.md fehlt"));
}

TEST_F(MainMenuTest, TheTutorialPageClearsTheFinishedFlagAndKeepsTheRest)
{
    {
        // The file is written before the menu opens and holds a comment, a second section and a
        // quoted value, the parts that a careless rewrite would lose.
        QFile f(GameSettings::file_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; eigene Notiz\n[game]\nintro_done=true\nquality=1\n[singleplayer]\nlast_game=\"Spiel 1\"\n");
    }
    open_menu();
    menu->select(QStringLiteral("tutorial"));
    QApplication::processEvents(); // the new page's controls show
    QPushButton* enable = button(QStringLiteral("Tutorial aktivieren und anmelden"));
    ASSERT_NE(enable, nullptr);
    enable->click();
    EXPECT_FALSE(GameSettings::file_flag(QStringLiteral("intro_done")));
    EXPECT_EQ(menu->current_page(), QStringLiteral("multiplayer"));
    QFile f(GameSettings::file_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comparison is byte for byte: only intro_done changes from true to false, while the
    // comment, the order and the quotes stay.
    EXPECT_EQ(f.readAll(), QByteArray("; eigene Notiz\n[game]\nintro_done=false\nquality=1\n[singleplayer]\n"
                                      "last_game=\"Spiel 1\"\n"));
}

TEST_F(MainMenuTest, AnUnreachableServerEndsTheLoginAfterSixSeconds)
{
    open_menu();
    // Sixty stepped frames: the globe behind would only cost time here.
    menu->globe_view()->hide();
    // A free port has no listener, so the connection cannot succeed.
    menu->set_server_url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(testsupport::free_port()));
    menu->select(QStringLiteral("multiplayer"));
    fill_and_submit(QStringLiteral("anna"), QStringLiteral("Lange-Passwort-1"));
    EXPECT_TRUE(menu->is_busy());
    // A second press while the login runs does nothing.
    menu->login(QStringLiteral("bert"), QStringLiteral("Lange-Passwort-2"), false);
    EXPECT_EQ(menu->status_text(), QStringLiteral("Verbinde …"));
    // 59 steps of 0.1 s make 5.9 s, just short of the limit. Three more make 6.2 s, which leaves
    // room for rounding in the summed steps.
    step(59);
    EXPECT_TRUE(menu->is_busy());
    step(3);
    EXPECT_FALSE(menu->is_busy());
    EXPECT_EQ(menu->status_text(), QStringLiteral("Server nicht erreichbar."));
    EXPECT_EQ(net->state(), Net::OFFLINE);
}

TEST_F(MainMenuTest, RegisteringOnAMainServerEntersTheGameAndATakenNameSaysSo)
{
    const QString url = start_main_server();
    ASSERT_FALSE(url.isEmpty());
    // Set before the menu is built, so that both its login and its status line use this server.
    CommandLine::set_global(CommandLine({QStringLiteral("--server=") + url}));
    open_menu();
    run_in_real_time();
    // The status line asks the same server over HTTP.
    auto* status = menu->findChild<QLabel*>(QStringLiteral("MenuServerStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(testsupport::wait_until([&] { return status->text().contains(QStringLiteral("online")); }, kTimeoutMs))
        << status->text().toStdString();
    EXPECT_EQ(status->text(), QStringLiteral("● Hauptserver online · 0 Spieler"));
    QSignalSpy entered(menu.get(), &MainMenu::game_requested);
    menu->set_register_mode(true);
    fill_and_submit(QStringLiteral("kapitaen_test"), QStringLiteral("Segel-über-Kiel-2026"));
    // Waiting for either outcome lets a refused registration fail at once with its message instead
    // of running into the timeout.
    ASSERT_TRUE(testsupport::wait_until([&] { return !entered.isEmpty() || !menu->is_busy(); }, kTimeoutMs));
    ASSERT_EQ(entered.count(), 1) << menu->status_text().toStdString();
    EXPECT_TRUE(net->is_online());
    EXPECT_NE(state->account_id(), 0);

    // A fresh menu (as after "Zum Hauptmenü") disconnects; the same name again is
    // taken (without the stored session, which would log the account in again).
    ASSERT_TRUE(QFile::remove(state->session_file_path()));
    // The new menu is built while the old one still exists, and the assignment then destroys the
    // old one. The spy above belongs to the old menu, so the second attempt is judged by the busy
    // state and the status text.
    menu = std::make_unique<MainMenu>(net.get(), state.get(), server.get());
    menu->set_server_url(url);
    menu->show();
    EXPECT_FALSE(net->is_online());
    menu->set_register_mode(true);
    fill_and_submit(QStringLiteral("kapitaen_test"), QStringLiteral("Segel-über-Kiel-2026"));
    ASSERT_TRUE(testsupport::wait_until([&] { return !menu->is_busy(); }, kTimeoutMs));
    EXPECT_EQ(menu->status_text(), QStringLiteral("Dieser Name ist bereits vergeben."));
    EXPECT_FALSE(net->is_online());
}

TEST_F(MainMenuTest, SinglePlayerStartsALocalWorldBehindTheLoadingOverlay)
{
    open_menu();
    run_in_real_time();
    // A server that cannot start: the overlay goes and the launcher's message shows.
    AppPaths::set_server_executable(user_dir.filePath(QStringLiteral("kein-server")));
    // The failed start comes first, so that the good start below also shows that the same menu
    // stays usable afterwards.
    menu->start_singleplayer(QStringLiteral("Spiel Fehlstart"));
    ASSERT_TRUE(testsupport::wait_until([&] { return !menu->is_busy(); }, kTimeoutMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->findChild<LoadingOverlay*>(), nullptr);
    EXPECT_FALSE(menu->status_text().isEmpty());
    EXPECT_NE(button(QStringLiteral("Einloggen")), nullptr);

    AppPaths::set_server_executable(testsupport::veltriond_path());
    QSignalSpy entered(menu.get(), &MainMenu::game_requested);
    menu->start_singleplayer(QStringLiteral("Spiel Probe"));
    // The text is read before any event is handled, so it is still the first message of the start.
    EXPECT_EQ(menu->status_text(), QStringLiteral("Starte Welt „Spiel Probe“ …"));
    ASSERT_NE(menu->loading_overlay(), nullptr);
    ASSERT_TRUE(testsupport::wait_until([&] { return !entered.isEmpty(); }, kTimeoutMs));
    // The game is requested while the overlay is still up and short of 100 percent, so the overlay
    // must not be gone by then.
    EXPECT_EQ(menu->loading_overlay()->percent(), 87);
    EXPECT_TRUE(server->is_running());
}
