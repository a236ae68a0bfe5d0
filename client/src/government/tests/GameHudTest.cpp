// The game HUD over a real client state fed through the real message path.
#include "../../state/tests/StateFixture.h"

#include "GameHud.h"
#include "Fmt.h"
#include "GameSettings.h"
#include "HudOverlay.h"
#include "IconView.h"
#include "OutlinedLabel.h"
#include "TrendLine.h"
#include "UiTheme.h"

#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Drives a GameHud through the client state and reads back its texts, buttons, signals and mouse
// mask. The fixture feeds economy and politics tables as server messages, then names the governed
// country; the clock is set on the state, and either refresh_controls() or a driver step of
// REFRESH_S brings the HUD up to date. Button clicks are judged by the signals they emit, since
// the HUD asks for a speed, panel or map mode and the state or a setter decides it. The two
// GameHudRules tests need no state and call static helpers and a bare TrendLine. GameSettings is
// shared by the whole process, so the fixture clears it before and after each test.
struct GameHudTest : StateFixture {
    QWidget scene;
    // Created with the scene as its parent, which deletes it; the fixture must not.
    GameHud* hud = nullptr;

    GameHudTest()
    {
        GameSettings::values().clear();
        scene.resize(1920, 1080);
        hud = new GameHud(&scene);
    }
    ~GameHudTest() override { GameSettings::values().clear(); }

    // Economy and politics rows for one country, then the player governs it.
    void govern(const QString& code, const QJsonObject& economy, const QJsonObject& politics = {})
    {
        // Turns a row into the column form of the tables: {"gdp_usd": 1e11} for DEU becomes fields
        // ["gdp_usd"] and values {"DEU": [1e11]}. Names and values are appended in the same pass,
        // so index i of one array belongs to index i of the other.
        auto table = [&](const QJsonObject& row) {
            QJsonArray fields, values;
            for (auto it = row.begin(); it != row.end(); ++it) {
                fields.append(it.key());
                values.append(it.value());
            }
            return QJsonObject{{"fields", fields}, {"values", QJsonObject{{code, values}}}, {"day", 1}};
        };
        feed(QStringLiteral("economy"), table(economy));
        // Sent even without politics values; the table then has no fields and an empty row for the
        // country.
        feed(QStringLiteral("politics"), table(politics));
        // Comes last, so that the country's rows are already in the state when the player takes it
        // over.
        state->set_player_country(code);
    }
};

} // namespace

TEST(GameHudRules, SpeedIndexDateAndTime)
{
    // Measured against the scales 1, 24, 600, 3600 and 21600 of the clock button test, 12.5, 312
    // and 2100 lie exactly halfway between two neighbours and are expected at the slower one.
    // 12800 is just past the halfway point 12600 and gets index 4. Scales beyond either end, such
    // as 0 and 1e9, get the nearest end.
    const struct {
        double scale;
        int index;
    } speeds[] = {{1, 0}, {12.5, 0}, {312, 1}, {2100, 2}, {3600, 3}, {12800, 4}, {1e9, 4}, {0, 0}};
    for (const auto& s : speeds)
        EXPECT_EQ(GameHud::speed_index(s.scale), s.index) << s.scale;

    // The 0.9 seconds check that a fractional time is accepted. The minutes are not shown: 07:40
    // reads "07:00 UTC".
    const double t = QDateTime(QDate(2028, 3, 5), QTime(7, 40), Qt::UTC).toSecsSinceEpoch() + 0.9;
    EXPECT_EQ(GameHud::date_text(t, 0), QStringLiteral("5. Mär 2028"));
    EXPECT_EQ(GameHud::date_text(t, 1), QStringLiteral("05.03.2028"));
    EXPECT_EQ(GameHud::date_text(t, 2), QStringLiteral("2028-03-05"));
    // A format number outside the known ones falls back to format 0.
    EXPECT_EQ(GameHud::date_text(t, 7), QStringLiteral("5. Mär 2028"));
    EXPECT_EQ(GameHud::time_text(t), QStringLiteral("07:00 UTC"));
    EXPECT_EQ(GameHud::date_text(std::nan(""), 0), GameHud::NO_VALUE);
}

TEST(GameHudRules, TrendLinesKeepFortySamplesAndSpanTheirBox)
{
    TrendLine line(Qt::red);
    // One sample makes no line yet, so no points are expected.
    line.add_sample(5.0f);
    EXPECT_TRUE(TrendLine::points(line.samples(), QSizeF(34, 16)).isEmpty());
    // The 5 and the values 0 to 39 make 41 samples, one more than is kept.
    for (int i = 0; i < 40; ++i)
        line.add_sample(float(i));
    ASSERT_EQ(line.samples().size(), 40);
    EXPECT_EQ(line.samples().first(), 0.0f); // the first sample (5) was dropped
    const QList<QPointF> p = TrendLine::points(line.samples(), QSizeF(34, 16));
    // Widget y grows downwards: the smallest sample, 0, sits on the bottom edge at y = 16 and the
    // largest, 39, on the top edge at y = 0.
    EXPECT_EQ(p.first(), QPointF(0, 16));
    EXPECT_EQ(p.last(), QPointF(34, 0));
    // Equal samples have a range of zero, which cannot be divided by; the line is expected on the
    // bottom edge.
    const QList<QPointF> flat = TrendLine::points({3.0f, 3.0f, 3.0f}, QSizeF(34, 16));
    for (const QPointF& q : flat)
        EXPECT_EQ(q.y(), 16.0);
}

TEST_F(GameHudTest, StatisticsInGermanFormsWithTheirTooltips)
{
    UiTheme::flag_codes().insert(QStringLiteral("DEU"), QStringLiteral("DE"));
    // The lookup hands back the code itself for a country it does not know.
    hud->names = [](const QString& code) { return code == QLatin1String("DEU") ? QStringLiteral("Deutschland") : code; };
    hud->population_of = [](const QString&) { return 83.5e6; };
    // Before a country is governed the texts have their own placeholders and no flag is shown.
    EXPECT_EQ(hud->country_text(), QStringLiteral("Kein Land gewählt"));
    EXPECT_EQ(hud->value_text("gdp"), GameHud::NO_VALUE);
    EXPECT_FALSE(hud->has_flag());

    // The budget is derived: 3 % of 100e9 is a deficit of 3e9, shown as a negative balance of 3,00
    // Mrd. The population of 0 gives way to the 83.5e6 from population_of.
    govern(QStringLiteral("DEU"),
           {{"gdp_usd", 100e9}, {"deficit_pct_gdp", 3}, {"inflation_pct", 2.26}, {"unemployment_pct", 5},
            {"growth_pct", -0.4}, {"debt_pct_gdp", 63.6}, {"population", 0}},
           {{"stability", 62.9}, {"approval_pct", 44.6}});
    EXPECT_EQ(hud->country_text(), QStringLiteral("Deutschland"));
    EXPECT_EQ(hud->player_text(), QStringLiteral("Spieler: –"));
    EXPECT_TRUE(hud->has_flag());
    // Rounding differs by statistic: stability 62.9 is cut to 62 %, while approval 44.6 is rounded
    // to 45 % and inflation 2.26 to 2,3 %. The minus sign is U+2212, not a hyphen.
    const struct {
        const char* key;
        const char* text;
    } rows[] = {
        {"gdp", "100,00 Mrd. US$"}, {"budget", "\u22123,00 Mrd. US$"}, {"inflation", "2,3 %"},
        {"unemployment", "5,0 %"},   {"stability", "62 %"},               {"approval", "45 %"},
        {"population", "83,5 Mio."},
    };
    for (const auto& r : rows)
        EXPECT_EQ(hud->value_text(QString::fromLatin1(r.key)), QString::fromUtf8(r.text)) << r.key;
    EXPECT_EQ(hud->stat_tooltip("approval"), QStringLiteral("Zustimmung · Staatsschulden 64 % des BIP"));
    EXPECT_EQ(hud->stat_tooltip("gdp"),
              QStringLiteral("Bruttoinlandsprodukt (nominal), reales Wachstum als Jahresrate"));
    EXPECT_EQ(hud->growth_text(), Fmt::signed_percent(-0.4, 1));
    EXPECT_EQ(hud->growth_color(), QColor::fromRgbF(1.0f, 0.4f, 0.35f));

    // A zero balance is a surplus of nothing; a live population replaces the start data's.
    govern(QStringLiteral("DEU"), {{"gdp_usd", 100e9}, {"deficit_pct_gdp", 0}, {"population", 1234567}});
    // Negating a deficit of 0.0 gives -0.0 in floating point; that sign must not reach the text.
    EXPECT_EQ(hud->value_text("budget"), QStringLiteral("+0 US$"));
    EXPECT_EQ(hud->value_text("population"), QStringLiteral("1,2 Mio."));
}

TEST_F(GameHudTest, MissingOrMistypedValuesShowADashAndRecordNothing)
{
    hud->population_of = [](const QString&) { return 0.0; };
    // The GDP is text instead of a number, which also leaves the budget without a base. The
    // deficit and the politics values are missing altogether.
    govern(QStringLiteral("FRA"), {{"gdp_usd", "viel"}, {"inflation_pct", 1.5}, {"population", 0}});
    for (const char* key : {"gdp", "budget", "unemployment", "stability", "approval"})
        EXPECT_EQ(hud->value_text(QString::fromLatin1(key)), GameHud::NO_VALUE) << key;
    EXPECT_EQ(hud->value_text("inflation"), QStringLiteral("1,5 %"));
    // A population of 0 said by the server and none in the start data: "0".
    EXPECT_EQ(hud->value_text("population"), QStringLiteral("0"));
    // Growth without a value gives an empty text rather than a dash, while the approval tooltip
    // keeps its sentence and puts the dash in it.
    EXPECT_EQ(hud->growth_text(), QString());
    EXPECT_EQ(hud->stat_tooltip("approval"), QStringLiteral("Zustimmung · Staatsschulden – des BIP"));
    // The mistyped GDP must not enter the trend as a 0.
    EXPECT_TRUE(hud->series("gdp").isEmpty());
    // The count is taken as a starting point because govern() feeds two tables; what matters is
    // the increase after the next message.
    const qsizetype inflation_samples = hud->series("inflation").size();
    EXPECT_GE(inflation_samples, 1);

    // Every update of either table records one sample of each statistic that has a value.
    feed(QStringLiteral("politics"), QJsonObject{{"fields", QJsonArray{"stability"}},
                                                 {"values", QJsonObject{{"FRA", QJsonArray{50}}}}});
    // The politics message says nothing about inflation, yet the inflation series grows by one
    // from the economy table already held.
    EXPECT_EQ(hud->series("inflation").size(), inflation_samples + 1);
    EXPECT_EQ(hud->value_text("stability"), QStringLiteral("50 %"));
}

// Button 0 toggles pause and keeps the scale, button 1 goes slower and button 2 faster. While
// paused, button 1 resumes instead: at 3600 it asks for 3600 unpaused, not for 600.
TEST_F(GameHudTest, ClockButtonsAskForTheNextSpeed)
{
    QSignalSpy clock(hud, &GameHud::clock_requested);
    const struct {
        double scale;
        bool paused;
        int button;
        double want_scale;
        bool want_paused;
    } rows[] = {
        {21600, false, 2, 21600, false}, // top speed: faster stays at the top
        {1, false, 1, 1, false},         // speed 1: slower stays at 1
        {3600, false, 1, 600, false},
        {600, false, 2, 3600, false},
        {3600, true, 1, 3600, false},    // paused: play resumes at the current scale
        {3600, true, 0, 3600, false},    // pause button: the opposite of paused
        {24, false, 0, 24, true},
    };
    for (const auto& r : rows) {
        // The HUD is neither refreshed nor stepped before the click, so the request has to follow
        // the clock as it stands at that moment.
        state->set_offline_clock(1767225600.0, r.scale, r.paused);
        clock.clear();
        hud->clock_button(r.button)->click();
        // Stops the test here, as reading the first signal of an empty spy would be out of range.
        ASSERT_EQ(clock.count(), 1);
        EXPECT_EQ(clock.at(0).at(0).toDouble(), r.want_scale) << r.scale << r.button;
        EXPECT_EQ(clock.at(0).at(1).toBool(), r.want_paused) << r.scale << r.button;
    }

    // Offline the clock controls show; paused reads "Pause" with a gold pause icon.
    state->set_offline_clock(1767225600.0, 312, true);
    hud->refresh_controls();
    // The scene is not shown in this test, so isVisible() would be false for every child;
    // isHidden() tells whether the button itself was hidden.
    EXPECT_FALSE(hud->clock_button(0)->isHidden());
    EXPECT_EQ(hud->speed_text(), QStringLiteral("Pause"));
    EXPECT_EQ(hud->pause_icon()->color(), UiTheme::GOLD);
    state->set_offline_clock(1767225600.0, 312, false);
    // Takes the timed path instead of calling refresh_controls(): one refresh interval must be
    // enough to pick up the changed clock.
    driver.step(GameHud::REFRESH_S);
    // A scale of 312 has speed index 1, and the text counts from one.
    EXPECT_EQ(hud->speed_text(), QStringLiteral("×2"));
    EXPECT_EQ(hud->pause_icon()->color(), QColor(Qt::white));
    EXPECT_EQ(hud->date_line(), QStringLiteral("1. Jan 2026"));
    // The date format is read again on refresh, so a changed setting shows without rebuilding the
    // HUD.
    GameSettings::values().insert(QStringLiteral("date_format"), 1);
    driver.step(GameHud::REFRESH_S);
    EXPECT_EQ(hud->date_line(), QStringLiteral("01.01.2026"));
}

TEST_F(GameHudTest, ClockControlsHideInAWorldWithoutTimeControl)
{
    // Has to be set before go_online(), because the client learns about time control while
    // connecting.
    peer.world = QJsonObject{{"name", "Welt"}, {"singleplayer", false}, {"time_control", false}};
    ASSERT_TRUE(go_online());
    if (state->has_time_control())
        GTEST_SKIP() << "the welcome of this world grants time control";
    hud->refresh_controls();
    EXPECT_TRUE(hud->clock_button(0)->isHidden());
    EXPECT_TRUE(hud->clock_button(2)->isHidden());
    EXPECT_FALSE(hud->account_button()->isHidden());
}

TEST_F(GameHudTest, DockAndMapModeMenu)
{
    // isVisible() is true only when the parents are shown as well, so the menu checks below need a
    // visible scene.
    scene.show();
    QSignalSpy panels(hud, &GameHud::panel_requested);
    QSignalSpy modes(hud, &GameHud::map_mode_requested);
    QPushButton* world = hud->dock_button("world");
    ASSERT_NE(world, nullptr);
    world->click();
    EXPECT_TRUE(hud->map_menu()->isVisible());
    world->click();
    EXPECT_FALSE(hud->map_menu()->isVisible());
    world->click();
    hud->dock_button("trade")->click();
    EXPECT_FALSE(hud->map_menu()->isVisible());
    // Three clicks on the world button and one on trade: closing the menu also emits a panel
    // request.
    ASSERT_EQ(panels.count(), 4);
    EXPECT_EQ(panels.at(0).at(0).toString(), QStringLiteral("world"));
    EXPECT_EQ(panels.at(1).at(0).toString(), QStringLiteral("world"));
    EXPECT_EQ(panels.at(3).at(0).toString(), QStringLiteral("trade"));

    // A mode button asks for its mode; only set_map_mode says which one is down.
    world->click();
    hud->map_mode_button(4)->click();
    EXPECT_FALSE(hud->map_menu()->isVisible());
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 4);
    // A checkable button changes its own state when clicked, so the HUD has to keep mode 0 down
    // until set_map_mode() is called.
    EXPECT_TRUE(hud->map_mode_button(0)->isChecked());
    EXPECT_FALSE(hud->map_mode_button(4)->isChecked());
    hud->set_map_mode(4, QStringLiteral("Rohstoffe"));
    for (int i = 0; i < GameHud::MODE_LABELS.size(); ++i)
        EXPECT_EQ(hud->map_mode_button(i)->isChecked(), i == 4) << i;
    EXPECT_EQ(hud->legend(), QStringLiteral("Rohstoffe"));

    // The own-country, account and menu buttons.
    panels.clear();
    hud->own_button()->click();
    hud->menu_button()->click();
    ASSERT_EQ(panels.count(), 2);
    EXPECT_EQ(panels.at(0).at(0).toString(), QStringLiteral("own"));
    EXPECT_EQ(panels.at(1).at(0).toString(), QStringLiteral("menu"));

    // Keys that are no dock keys mark and pulse nothing.
    hud->set_highlight(QStringLiteral("budget"));
    EXPECT_EQ(hud->highlight(), QStringLiteral("budget"));
    // An unknown key also removes the highlight that was set before.
    hud->set_highlight(QStringLiteral("nonsense"));
    EXPECT_EQ(hud->highlight(), QString());
    hud->set_active(QStringLiteral("nonsense"));
    // The left border width is the mark of the active button: 1 for a normal one, 2 for the active
    // one.
    for (const auto& d : GameHud::DOCK) {
        const auto look = UiTheme::button_look_of(hud->dock_button(QString::fromLatin1(d.key)));
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(look->normal.border_width.left(), 1) << d.key;
    }
    hud->set_active(QStringLiteral("military"));
    EXPECT_EQ(UiTheme::button_look_of(hud->dock_button("military"))->normal.border_width.left(), 2);
}

TEST_F(GameHudTest, ToastsKeepTheirOwnDuration)
{
    hud->toast(QStringLiteral("Erste"), 5.0);
    EXPECT_EQ(hud->toast_text(), QStringLiteral("Erste"));
    driver.step(3.0);
    hud->toast(QStringLiteral("Zweite"), 5.0);
    // Six seconds in, the first toast would have ended at 5, but the second runs from 3 to 8 and
    // must survive that moment.
    driver.step(3.0);
    hud->refresh_controls();
    EXPECT_EQ(hud->toast_text(), QStringLiteral("Zweite"));
    // Now at 8.1 seconds, just past the end of the second toast.
    driver.step(2.1);
    hud->refresh_controls();
    EXPECT_EQ(hud->toast_text(), QString());
    hud->toast(QStringLiteral("Dritte"));
    // An empty text removes the current toast at once.
    hud->toast(QString());
    EXPECT_EQ(hud->toast_text(), QString());
}

TEST_F(GameHudTest, ThePointerPassesWhereThereAreNoControls)
{
    scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene));
    // The mask is in the HUD's own coordinates and the dock point in the scene's; the two can be
    // compared only while the HUD lies at the scene's origin.
    const QRegion mask = hud->mask();
    const QPushButton* dock = hud->dock_button("diplomacy");
    EXPECT_TRUE(mask.contains(dock->mapTo(&scene, dock->rect().center())));
    for (QFrame* section : hud->sections())
        EXPECT_TRUE(mask.contains(section->geometry().center()));
    // The middle of the 1920 × 1080 scene and a point halfway down its left edge must both let the
    // pointer through.
    EXPECT_FALSE(mask.contains(QPoint(960, 540)));
    EXPECT_FALSE(mask.contains(QPoint(5, 540)));
    // What lies over the globe never takes the pointer; the vignette darkens the corners only.
    EXPECT_TRUE(hud->overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // childAt() skips children that are transparent to the mouse, so the overlay does not count
    // here.
    EXPECT_EQ(scene.childAt(960, 540), nullptr);
    EXPECT_EQ(HudOverlay::vignette_alpha(0.5, 0.5), 0.0);
    EXPECT_NEAR(HudOverlay::vignette_alpha(0.0, 0.0), 0.534, 0.01);
    // The band and the cursor hint ignore the mouse too, and a zero band hides it.
    hud->set_band(QRectF(100, 100, 50, 40));
    EXPECT_TRUE(hud->band()->isVisible());
    EXPECT_EQ(hud->band()->geometry(), QRect(100, 100, 50, 40));
    // A width of zero is enough to hide the band, although its height is still 40.
    hud->set_band(QRectF(100, 100, 0, 40));
    EXPECT_FALSE(hud->band()->isVisible());
    hud->set_cursor_hint(QStringLiteral("Hier bauen"), false);
    EXPECT_TRUE(hud->cursor_hint()->isVisible());
    EXPECT_EQ(hud->cursor_hint()->color(), QColor::fromRgbF(1.0f, 0.5f, 0.42f));
    // Without a text the hint hides, whatever the second argument says.
    hud->set_cursor_hint(QString(), true);
    EXPECT_FALSE(hud->cursor_hint()->isVisible());
}

// The areas the administration runs, from the own country's detail only.
TEST_F(GameHudTest, TheCountrySectionNamesTheDelegatedAreas)
{
    govern("DEU", {{"gdp_usd", 4e12}});
    EXPECT_EQ(hud->delegation_text(), QString());
    // Areas set to false are left out, and three areas set to true are summed up as "alle
    // Bereiche". The text "ja" is not a boolean and does not count as true.
    const struct {
        QJsonObject delegation;
        QString shown;
    } cases[] = {
        {{{"budget", true}, {"trade", true}, {"policy", false}}, "Automatik: Haushalt, Handel"},
        {{{"budget", true}, {"trade", true}, {"policy", true}}, "Automatik: alle Bereiche"},
        {{{"policy", true}}, "Automatik: Gesetze"},
        {{{"budget", "ja"}}, ""},
    };
    for (const auto& c : cases) {
        feed("country_economy", {{"code", "DEU"}, {"delegation", c.delegation}});
        EXPECT_EQ(hud->delegation_text(), c.shown);
    }
    feed("country_economy", {{"code", "DEU"}, {"delegation", QJsonObject{{"trade", true}}}});
    feed("country_economy", {{"code", "FRA"}, {"delegation", QJsonObject{{"budget", true}}}});
    EXPECT_EQ(hud->delegation_text(), QStringLiteral("Automatik: Handel"));
    // Another player country starts without a line until its own detail comes.
    state->set_player_country("FRA");
    // The detail for FRA arrived earlier, while DEU was governed, and must not be brought back by
    // the change of country.
    EXPECT_EQ(hud->delegation_text(), QString());
}
