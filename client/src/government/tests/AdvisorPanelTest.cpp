// The advisor: its tasks in order and their thresholds, the research and
// reconnaissance rules, when the card steps back, and records the server
// should not send.
#include "AdvisorPanel.h"
#include "GameHud.h"
#include "GovernmentFixture.h"

#include <QJsonDocument>
#include <QPushButton>

namespace {

struct AdvisorPanelTest : GovernmentFixture {
    AdvisorPanel* panel = nullptr;
    void SetUp() override { panel = new AdvisorPanel(QStringLiteral("AdvisorPanel"), &layer, state.get()); }

    // One row of a column table for DEU.
    void table(const QString& type, const QJsonObject& row)
    {
        QJsonArray fields, values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            fields.append(it.key());
            values.append(it.value());
        }
        feed(type, QJsonObject{{"fields", fields}, {"values", QJsonObject{{"DEU", values}}}, {"day", 1}});
    }
    // A country that has forces, a radar, a building site and research: no task holds.
    void settle_everything()
    {
        state->set_player_country("DEU");
        table("politics", {{"stability", 70}, {"approval_pct", 50}});
        table("economy", {{"deficit_pct_gdp", 1.0}});
        feed("units", {{"units", QJsonArray{QJsonObject{{"id", 1}, {"country", "DEU"}, {"type", "infantry"}}}}});
        feed("strategic", {{"buildings", QJsonArray{QJsonObject{{"country", "DEU"}, {"type", "radar_station"}, {"days_left", 3}}}}});
        feed("country_economy", {{"code", "DEU"}, {"strategic", QJsonObject{{"project", "lasers"}}}});
    }
    QStringList texts(const QList<AdvisorPanel::Task>& tasks)
    {
        QStringList out;
        for (const AdvisorPanel::Task& t : tasks)
            out << t.text;
        return out;
    }
    QStringList all_tasks() { return texts(AdvisorPanel::tasks_of(*state)); }
};

} // namespace

TEST_F(AdvisorPanelTest, FirstFourTasksInOrderWithTheirButtons)
{
    state->set_player_country("DEU");
    table("politics", {{"stability", 40}, {"approval_pct", 20}});
    feed("war", {{"wars", QJsonArray{QJsonObject{{"attackers", QJsonArray{"RUS"}}, {"defenders", QJsonArray{"POL", "DEU"}}}}}});
    feed("offers", {{"offers", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}}});
    ASSERT_GT(AdvisorPanel::tasks_of(*state).size(), AdvisorPanel::MAX_ROWS);

    QSignalSpy actions(panel, &AdvisorPanel::action_requested);
    panel->refresh();
    EXPECT_TRUE(panel->isVisible());
    const QList<AdvisorPanel::Task> expected{
        {"Dein Land steht im Krieg – Truppen prüfen", "military"},
        {"2 Angebot(e) warten auf Antwort", ""},
        {"Die Stabilität ist niedrig", "government"},
        {"Die Zustimmung bröckelt – Haushalt ansehen", "budget"},
    };
    EXPECT_EQ(panel->shown_tasks(), expected);
    EXPECT_EQ(panel->open_button(1), nullptr);
    ASSERT_NE(panel->open_button(0), nullptr);
    EXPECT_EQ(panel->open_button(0)->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(panel->open_button(0)->focusPolicy(), Qt::NoFocus);
    panel->open_button(3)->click();
    panel->open_button(0)->click();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0][0].toString(), QStringLiteral("budget"));
    EXPECT_EQ(actions[1][0].toString(), QStringLiteral("military"));

    // The card hangs at the bottom left, beside the dock where the window is wide enough,
    // else above it; more rows grow it upward.
    EXPECT_EQ(panel->x(), AdvisorPanel::MARGIN);
    EXPECT_GE(panel->width(), AdvisorPanel::MIN_WIDTH);
    EXPECT_GE(panel->height(), 4 * 20);
    EXPECT_EQ(panel->geometry().bottom() + 1, GameHud::dock_rect(layer.size()).top() - AdvisorPanel::MARGIN);
    layer.resize(1920, 1080);
    EXPECT_EQ(panel->geometry().bottom() + 1, 1080 - AdvisorPanel::MARGIN);
    EXPECT_LT(panel->geometry().right(), GameHud::dock_rect(layer.size()).left());
}

TEST_F(AdvisorPanelTest, ThresholdsAndMissingFigures)
{
    settle_everything();
    EXPECT_EQ(all_tasks(), QStringList());

    const struct {
        const char* type;
        QJsonObject row;
        QStringList tasks;
    } cases[] = {
        // Exactly at the limits: nothing.
        {"politics", {{"stability", 45}, {"approval_pct", 35}}, {}},
        {"economy", {{"deficit_pct_gdp", 4.0}}, {}},
        {"politics", {{"stability", 44.9}, {"approval_pct", 34.9}},
         {"Die Stabilität ist niedrig", "Die Zustimmung bröckelt – Haushalt ansehen"}},
        {"economy", {{"deficit_pct_gdp", 6.5}}, {"Hohes Haushaltsdefizit: 6,5 % des BIP"}},
        // A politics row without the figures counts as stable and approved.
        {"politics", {{"legitimacy_pct", 10}}, {}},
        {"politics", {{"stability", "low"}}, {}},
        {"economy", {{"gdp_usd", 1e12}}, {}},
    };
    for (const auto& c : cases) {
        table(QString::fromLatin1(c.type), c.row);
        EXPECT_EQ(all_tasks(), c.tasks) << c.type << " " << QJsonDocument(c.row).toJson().constData();
        table("politics", {{"stability", 70}, {"approval_pct", 50}});
        table("economy", {{"deficit_pct_gdp", 1.0}});
    }

    // No politics entry at all for the country: neither task 3 nor 4.
    feed("politics", {{"fields", QJsonArray{"stability"}}, {"values", QJsonObject{{"FRA", QJsonArray{10}}}}});
    EXPECT_EQ(all_tasks(), QStringList());
}

TEST_F(AdvisorPanelTest, ResearchReconnaissanceForcesAndBuilding)
{
    settle_everything();
    const QString research = "Keine Forschung läuft";
    const QString recon = "Keine Aufklärung: Aufmärsche bleiben unbemerkt";

    feed("country_economy", {{"code", "DEU"}, {"strategic", QJsonObject{{"project", ""}}}});
    EXPECT_EQ(all_tasks(), QStringList{research});
    // Another country's detail, or one without a strategic record, says nothing about research.
    feed("country_economy", {{"code", "FRA"}, {"strategic", QJsonObject{{"project", ""}}}});
    EXPECT_EQ(all_tasks(), QStringList());
    feed("country_economy", {{"code", "DEU"}, {"strategic", 5}});
    EXPECT_EQ(all_tasks(), QStringList());

    // Without the radar station (its site finished) and without units: reconnaissance, forces, building.
    feed("strategic", {{"buildings", QJsonArray{QJsonObject{{"country", "DEU"}, {"type", "factory"}, {"days_left", 0}},
                                                QJsonObject{{"country", "FRA"}, {"type", "radar_station"}, {"days_left", 9}}}}});
    feed("units", {{"removed", QJsonArray{1}}});
    EXPECT_EQ(all_tasks(), (QStringList{recon, "Dein Land hat keine Streitkräfte", "Keine Baustelle aktiv"}));

    // A drone is reconnaissance; so is a spy network.
    feed("units", {{"units", QJsonArray{QJsonObject{{"id", 2}, {"country", "DEU"}, {"type", "drone"}}}}});
    EXPECT_EQ(all_tasks(), QStringList{"Keine Baustelle aktiv"});
    feed("units", {{"removed", QJsonArray{2}}, {"units", QJsonArray{QJsonObject{{"id", 3}, {"country", "FRA"}, {"type", "radar"}}}}});
    feed("intel", {{"networks", QJsonArray{QJsonObject{{"target", "FRA"}}}}});
    EXPECT_EQ(all_tasks(), (QStringList{"Dein Land hat keine Streitkräfte", "Keine Baustelle aktiv"}));
}

TEST_F(AdvisorPanelTest, StepsBackForSidePanelsTheSettingAndWithoutCountry)
{
    feed("offers", {{"offers", QJsonArray{QJsonObject{{"id", 1}}}}});
    panel->refresh();
    EXPECT_FALSE(panel->isVisible()); // no country yet

    settle_everything();
    feed("offers", {{"offers", QJsonArray{}}});
    panel->refresh();
    EXPECT_FALSE(panel->isVisible()); // no task: the card waits hidden
    feed("offers", {{"offers", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}, QJsonObject{{"id", 3}}}}});
    panel->advance(1.5);
    EXPECT_FALSE(panel->isVisible());
    panel->advance(0.5); // the two-second refresh
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->shown_tasks().value(0).text, QStringLiteral("3 Angebot(e) warten auf Antwort"));

    panel->set_suppressed(true);
    EXPECT_FALSE(panel->isVisible());
    panel->set_suppressed(false);
    EXPECT_TRUE(panel->isVisible());

    GameSettings::values().insert("show_advisor", false);
    panel->advance(1.0);
    EXPECT_TRUE(panel->isVisible());
    panel->advance(1.0);
    EXPECT_FALSE(panel->isVisible());
    GameSettings::values().insert("show_advisor", true);
    panel->advance(2.0);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(AdvisorPanelTest, MalformedRecordsGiveDefaults)
{
    state->set_player_country("DEU");
    feed("war", {{"wars", QJsonArray{7, "x", QJsonObject{{"attackers", "DEU"}}, QJsonObject{{"defenders", QJsonArray{1, QJsonObject{}}}}}}});
    feed("units", {{"units", QJsonArray{QJsonObject{{"id", 4}}, QJsonObject{{"id", 5}, {"country", 12}, {"type", "drone"}}}}});
    feed("strategic", {{"buildings", QJsonArray{3, QJsonObject{{"country", "DEU"}, {"days_left", "viele"}}}}});
    feed("intel", {{"networks", "alle"}});
    feed("country_economy", {{"code", "DEU"}, {"strategic", QJsonObject{{"project", 17}}}});
    EXPECT_EQ(all_tasks(), (QStringList{"Keine Forschung läuft", "Keine Aufklärung: Aufmärsche bleiben unbemerkt",
                                        "Dein Land hat keine Streitkräfte", "Keine Baustelle aktiv"}));
    panel->refresh();
    EXPECT_EQ(panel->shown_tasks().size(), 4);
}

TEST_F(AdvisorPanelTest, NamesTheAreasTheAdministrationGoverns)
{
    settle_everything();
    ASSERT_TRUE(all_tasks().isEmpty());
    const auto detail = [&](const QJsonObject& delegation, const QString& code = QStringLiteral("DEU")) {
        feed("country_economy", {{"code", code}, {"strategic", QJsonObject{{"project", "lasers"}}}, {"delegation", delegation}});
    };
    detail({{"budget", false}, {"trade", true}, {"policy", true}});
    const QList<AdvisorPanel::Task> expected{{"Die Verwaltung führt: Handel, Gesetze", "trade"}};
    EXPECT_EQ(AdvisorPanel::tasks_of(*state), expected);
    // After the war, before everything else.
    feed("war", {{"wars", QJsonArray{QJsonObject{{"attackers", QJsonArray{"DEU"}}, {"defenders", QJsonArray{"FRA"}}}}}});
    ASSERT_EQ(all_tasks().size(), 2);
    EXPECT_EQ(all_tasks().at(1), QStringLiteral("Die Verwaltung führt: Handel, Gesetze"));
    feed("war", {{"wars", QJsonArray{}}});
    // Taken back, or the detail of another country, or a value that is not a flag: nothing to say.
    for (const QJsonObject& d : {QJsonObject{{"policy", false}}, QJsonObject{{"budget", "yes"}}}) {
        detail(d);
        EXPECT_TRUE(all_tasks().isEmpty());
    }
    detail({{"budget", true}}, QStringLiteral("FRA"));
    EXPECT_TRUE(all_tasks().isEmpty());
}

TEST_F(AdvisorPanelTest, KeepsBelowTheCountryCardWithFewerRows)
{
    // Four tasks: war, offers, stability, approval.
    state->set_player_country("DEU");
    table("politics", {{"stability", 40}, {"approval_pct", 20}});
    feed("war", {{"wars", QJsonArray{QJsonObject{{"attackers", QJsonArray{"RUS"}}, {"defenders", QJsonArray{"DEU"}}}}}});
    feed("offers", {{"offers", QJsonArray{QJsonObject{{"id", 1}}}}});
    layer.resize(1600, 900);
    QWidget card(&layer);
    card.setGeometry(8, 70, 400, 100);
    card.show();
    panel->keep_below(&card);
    panel->refresh();
    ASSERT_EQ(panel->shown_tasks().size(), 4);
    const int four_rows_top = panel->y();

    // A card reaching down into the advisor's place: rows go until the advisor fits beneath it.
    card.resize(400, four_rows_top - 70 + 40);
    QApplication::processEvents();
    const int rows = panel->shown_tasks().size();
    EXPECT_LT(rows, 4);
    EXPECT_GE(rows, 1);
    EXPECT_GE(panel->y(), card.geometry().bottom() + AdvisorPanel::MARGIN);
    EXPECT_EQ(panel->shown_tasks().first().text, QStringLiteral("Dein Land steht im Krieg – Truppen prüfen"));
    // The refresh every two seconds keeps the trimmed card as it is.
    QPushButton* first = panel->open_button(0);
    panel->refresh();
    EXPECT_EQ(panel->open_button(0), first);

    // A card reaching down to the dock still leaves the most urgent task.
    card.resize(400, 900 - 70);
    QApplication::processEvents();
    EXPECT_EQ(panel->shown_tasks().size(), 1);

    // Card closed: all four again.
    card.hide();
    QApplication::processEvents();
    EXPECT_EQ(panel->shown_tasks().size(), 4);
    EXPECT_EQ(panel->y(), four_rows_top);
}
