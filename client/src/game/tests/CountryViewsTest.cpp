// The country views against a real local veltriond: the player's card with
// live values, another country's card and detail after a new selection
// (never a value of the country before), the search that flies to a
// country, the event feed as the world runs, and the picker through which a
// player without a country takes one.
#include "SceneFixture.h"

#include "CountryViews.h"
#include "HistoryChart.h"
#include "HistoryCharts.h"
#include "LocalServer.h"
#include "MapInteraction.h"
#include "UiLayer.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Each wait in these tests ends after 20 seconds at the latest, so a server that does not answer
// fails the test instead of hanging it.
constexpr int kTimeoutMs = 20000;

// Adds a local server process to the scene fixture. A test calls open_running first, to open the
// scene and let the frames run, and then start_world, to start the server and wait for its first
// data.
struct CountryViewsTest : SceneFixture {
    std::unique_ptr<LocalServer> server;

    void SetUp() override
    {
        // Without the server program the tests are skipped. The server pointer then stays null,
        // which is why TearDown tests it before use.
        if (!QFileInfo::exists(testsupport::veltriond_path()))
            GTEST_SKIP() << "veltriond is not built";
        AppPaths::set_server_executable(testsupport::veltriond_path());
        server = std::make_unique<LocalServer>(net.get(), state.get());
        server->set_port(testsupport::free_port());
    }
    void TearDown() override
    {
        if (server && server->is_running()) {
            // Stopping reports back through a callback, so the end is awaited before the server
            // object is destroyed. The frame driver is stopped only afterwards.
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        server.reset();
        driver.stop();
        // The path is a global setting and is cleared so that it does not carry over into other
        // tests.
        AppPaths::set_server_executable(QString());
    }
    void open_running(const QStringList& args = {})
    {
        // The arguments are set before the scene opens, so that they are in place while it is
        // built.
        CommandLine::set_global(CommandLine(args));
        open_scene();
        // The driver leaves manual stepping here, since the tests wait for a world that runs by
        // itself.
        driver.set_manual(false);
        driver.start(60.0);
    }
    void start_world()
    {
        // The text starts out non-empty, so the comparison with an empty error passes only if the
        // callback has delivered one.
        QString error = QStringLiteral("(nicht beendet)");
        bool done = false;
        server->start(QStringLiteral("Spiel 2026-05-01 10-00-00"), [&](const QString& e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(testsupport::wait_until([&] { return done; }, kTimeoutMs));
        ASSERT_EQ(error, QString());
        // A finished start does not yet mean that data is there, so the helper also waits for the
        // connection and the first economy values.
        ASSERT_TRUE(testsupport::wait_until([&] { return net->is_online() && !state->economy().isEmpty(); }, kTimeoutMs));
    }
    QString row(const char* tab, const char* caption) const
    {
        return scene->country_panel()->row_view(QString::fromUtf8(tab), QString::fromUtf8(caption)).value;
    }
    bool detail_of(const char* code) const
    {
        // The state holds the detail of one country at a time; its code tells whose values have
        // arrived.
        return state->country_detail().value(QStringLiteral("code")).toString() == QLatin1String(code);
    }
};

// The steps build on each other: each selection replaces the one before, and the card has to
// follow it.
TEST_F(CountryViewsTest, ThePlayersCardThenAnotherCountrysThenTheSearch)
{
    open_running({QStringLiteral("--play=DEU")});
    start_world();
    CountryPanel* card = scene->country_panel();
    // Taking the country, receiving its detail and showing the card are separate events, so all
    // three are awaited together.
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return state->player_country() == QLatin1String("DEU") && detail_of("DEU") && card->isVisible(); },
        kTimeoutMs));
    EXPECT_EQ(card->title_text(), QStringLiteral("Deutschland"));
    EXPECT_TRUE(card->subtitle_text().endsWith(QStringLiteral(" · dein Land"))) << card->subtitle_text().toStdString();
    const auto gdp = card->row_view(QStringLiteral("Übersicht"), QStringLiteral("BIP"));
    EXPECT_EQ(gdp.symbol, QStringLiteral("◇"));
    EXPECT_TRUE(gdp.tooltip.contains(QStringLiteral("Quelle: Simulation")));
    EXPECT_EQ(card->row_view(QStringLiteral("Übersicht"), QStringLiteral("Fläche")).symbol, QStringLiteral("●"));
    EXPECT_EQ(row("Diplomatie", "Beziehung zum eigenen Land"), QStringLiteral("eigenes Land"));
    EXPECT_GE(card->history_charts()->chart(QStringLiteral("gdp_usd"))->sample_count(), 1);
    // isVisibleTo asks whether the button would show along with the card, without depending on the
    // window being on screen.
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("BudgetButton"))->isVisibleTo(card));
    // Kept for comparison with the next country's value, to prove that the card does not go on
    // showing the old one.
    const QString german_people = row("Übersicht", "Bevölkerung");

    // France on the globe: its card at once, its detail soon after.
    click(screen_point(47.0, 2.5));
    ASSERT_EQ(scene->map()->selected_code(), QStringLiteral("FRA"));
    EXPECT_EQ(card->title_text(), QStringLiteral("Frankreich"));
    // Checked before France's detail is awaited, so the old value must be gone as soon as the
    // selection changes.
    EXPECT_NE(row("Übersicht", "Bevölkerung"), german_people);
    ASSERT_TRUE(testsupport::wait_until([&] { return detail_of("FRA"); }, kTimeoutMs));
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("DiplomacyButton"))->isVisibleTo(card));
    EXPECT_FALSE(card->findChild<QPushButton*>(QStringLiteral("ClaimButton"))->isVisibleTo(card));

    // Ctrl+F, "Öster", Enter: Austria selected and shown.
    key(Qt::Key_F, Qt::ControlModifier);
    CountrySearch* search = scene->country_search();
    ASSERT_TRUE(search->isVisible());
    EXPECT_EQ(scene->focusWidget(), search->field());
    QTest::keyClicks(search->field(), QStringLiteral("Öster"));
    // value(0) gives an empty string for an empty list, so a search without results fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(search->lines().value(0), QStringLiteral("Österreich   AUT"));
    QTest::keyClick(search->field(), Qt::Key_Return);
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("AUT"));
    EXPECT_EQ(card->title_text(), QStringLiteral("Österreich"));
    EXPECT_FALSE(search->isVisible());

    // Nothing selected: no card.
    scene->map()->select_country(0);
    EXPECT_FALSE(card->isVisible());
    // The world's news reach the feed (the claim is one of them).
    EXPECT_FALSE(scene->event_feed()->entry_texts().isEmpty());
}

TEST_F(CountryViewsTest, APlayerWithoutACountryGovernsOneFromThePicker)
{
    // No country is named on the command line, so the picker has to appear.
    open_running();
    start_world();
    CountryPicker* picker = scene->country_picker();
    ASSERT_TRUE(testsupport::wait_until([&] { return picker->isVisible() && !picker->listed_codes().isEmpty(); },
                                        kTimeoutMs));
    // mid() returns fewer entries when the list is shorter, so the size of 12 proves that at least
    // that many are listed. The loop checks that they belong to the quick choices, but not their
    // order.
    EXPECT_EQ(picker->listed_codes().mid(0, 12).size(), 12);
    for (const QString& code : picker->listed_codes().mid(0, 12))
        EXPECT_TRUE(CountryPicker::QUICK.contains(code)) << code.toStdString();
    EXPECT_FALSE(picker->confirm_button()->isEnabled());

    picker->filter_field()->setText(QStringLiteral("frank"));
    // An ASSERT, because the next step selects row 0 and relies on it being France.
    ASSERT_EQ(picker->listed_codes(), QStringList{QStringLiteral("FRA")});
    picker->list()->setCurrentRow(0);
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("FRA")); // the globe follows
    // childAt returns the innermost widget at the point, which may be a part of the picker, so a
    // descendant counts as well.
    QWidget* on_top = scene->ui()->childAt(picker->geometry().center());
    EXPECT_TRUE(on_top == picker || picker->isAncestorOf(on_top)); // the card shown for France stays below
    EXPECT_TRUE(picker->info_text().startsWith(QStringLiteral("Frankreich\nBIP "))) << picker->info_text().toStdString();
    EXPECT_EQ(picker->confirm_button()->text(), QStringLiteral("Frankreich regieren"));
    picker->confirm_button()->click();
    // The choice takes effect only once the state names the new country, so it is awaited; the
    // card's subtitle may follow later and gets its own wait.
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("FRA"); }, kTimeoutMs));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return scene->country_panel()->subtitle_text().endsWith(QStringLiteral(" · dein Land")); }, kTimeoutMs));
}

} // namespace
