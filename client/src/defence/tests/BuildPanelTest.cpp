// The build panel with a real client state: the placing mode, the type rows
// from the strategic data and the research of the player's own detail.
#include "DefenceTestSupport.h"

#include "BuildPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace defencetest;

namespace {

// Cost and duration are the same for every type, 2.0e9 and 120 days, and the row text checked
// further down is made from these numbers. An empty requires_tech stands for a type that needs no
// research.
QJsonObject type(const char* key, const char* name, const char* category, const char* requires_tech = "")
{
    return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("name"), QString::fromUtf8(name)},
                       {QStringLiteral("category"), QString::fromLatin1(category)},
                       {QStringLiteral("cost_usd"), 2.0e9},
                       {QStringLiteral("days"), 120},
                       {QStringLiteral("text"), QStringLiteral("Beschreibung")},
                       {QStringLiteral("requires"), QString::fromLatin1(requires_tech)}};
}

// The panel is a member of the derived fixture, so it is built after the client objects of
// DefenceFixture and destroyed before them.
struct BuildPanelTest : DefenceFixture {
    BuildPanel panel;

    // The order of the types fixes the button indices the tests use: 0 factory, 1 farm, 2
    // spaceport. Only the spaceport requires a technology. The French farm is there to prove that
    // the rows for DEU leave out foreign buildings.
    void feed_strategic(int days_left)
    {
        feed(QStringLiteral("snapshot"),
             QJsonObject{{QStringLiteral("strategic"),
                          QJsonObject{{QStringLiteral("building_types"),
                                       QJsonArray{type("factory", "Fabrik", "Wirtschaft"), type("farm", "Farm", "Wirtschaft"),
                                                  type("spaceport", "Raumhafen", "Strategie", "rocketry")}},
                                      {QStringLiteral("buildings"),
                                       QJsonArray{QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")},
                                                              {QStringLiteral("type"), QStringLiteral("factory")},
                                                              {QStringLiteral("node"), 3},
                                                              {QStringLiteral("days_left"), days_left}},
                                                  QJsonObject{{QStringLiteral("country"), QStringLiteral("FRA")},
                                                              {QStringLiteral("type"), QStringLiteral("farm")},
                                                              {QStringLiteral("node"), 4},
                                                              {QStringLiteral("days_left"), 0}}}}}}});
    }
    // The code decides whose research this is; the panel has to compare it with its own country
    // before it unlocks anything.
    void feed_detail(const char* code, const QJsonArray& known)
    {
        feed(QStringLiteral("country_economy"),
             QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                         {QStringLiteral("strategic"), QJsonObject{{QStringLiteral("known"), known}}}});
    }
    QStringList button_texts() const
    {
        QStringList out;
        for (QPushButton* b : panel.type_buttons())
            out << b->text();
        return out;
    }
};

} // namespace

TEST_F(BuildPanelTest, PlacingSwitchesBetweenTypesAndEndsByCancelOrClose)
{
    feed_strategic(0);
    panel.open(QStringLiteral("DEU"));
    EXPECT_EQ(panel.hint()->text(), QStringLiteral("Bauwerk wählen, dann auf dem Globus platzieren."));
    QSignalSpy changed(&panel, &BuildPanel::placing_changed);
    panel.type_buttons().at(0)->click();
    EXPECT_EQ(panel.placing_type(), QStringLiteral("factory"));
    // No cancel comes between the two clicks: choosing another type while placing replaces the
    // first one, and its button goes back to "Platzieren".
    panel.type_buttons().at(1)->click(); // straight to the farm
    EXPECT_EQ(panel.placing_type(), QStringLiteral("farm"));
    EXPECT_EQ(button_texts(), (QStringList{QStringLiteral("Platzieren"), QStringLiteral("Abbrechen"), QStringLiteral("Platzieren")}));
    EXPECT_TRUE(panel.hint()->text().startsWith(QStringLiteral("Auf den Globus klicken setzt das Bauwerk")));
    // One signal per click, and the second also carries true, so a switch never reports an end of
    // placing in between.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());

    // Hidden by the scene, placing goes on; the panel's own close ends it.
    panel.hide();
    // Hiding the widget must not count as closing it, or placing would stop whenever the scene
    // takes the panel away.
    EXPECT_TRUE(panel.is_placing());
    panel.open(QStringLiteral("DEU"));
    // The close button is found by its label among all child buttons, so a changed caption would
    // leave placing active and fail the next check.
    for (QPushButton* b : panel.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Schließen"))
            b->click();
    EXPECT_FALSE(panel.is_placing());
    EXPECT_FALSE(changed.last().at(0).toBool());
    // The count is taken after closing, so a cancel without active placing is shown to emit
    // nothing at all.
    const qsizetype count = changed.size();
    panel.cancel(); // nothing to end
    EXPECT_EQ(changed.size(), count);
}

TEST_F(BuildPanelTest, RowsFollowTheStrategicDataAndThePlayersOwnResearch)
{
    feed_strategic(14);
    panel.open(QStringLiteral("DEU"));
    // Fourteen days left reads as under construction. The middle part is blank here, as the test
    // gives the panel no province data. One line only: the French farm is filtered out.
    EXPECT_EQ(panel.building_lines(), QStringList{QStringLiteral("Fabrik ·  · Bau: noch 14 Tage")});
    bool found = false;
    // The labels are searched by full text, which checks the number format too: 2.0e9 becomes
    // "2,00 Mrd. US$".
    for (const QLabel* l : panel.findChildren<QLabel*>())
        found = found || l->text() == QStringLiteral("Fabrik · 2,00 Mrd. US$ · 120 Tage\nBeschreibung");
    EXPECT_TRUE(found);
    // Another country's detail does not count: the spaceport stays locked.
    feed_detail("FRA", {QStringLiteral("rocketry")});
    EXPECT_FALSE(panel.type_buttons().at(2)->isEnabled());
    EXPECT_EQ(panel.type_buttons().at(2)->toolTip(), QStringLiteral("Forschung fehlt (Taste R)."));
    // The same research under the player's own code unlocks the spaceport. The button is fetched
    // again for each check, so the test does not depend on it surviving a refresh.
    feed_detail("DEU", {QStringLiteral("rocketry")});
    EXPECT_TRUE(panel.type_buttons().at(2)->isEnabled());

    // This message carries buildings but no types. The row still says "Fabrik", so the types from
    // the snapshot must outlive it. Zero days left turns the row to "fertig".
    feed(QStringLiteral("strategic"),
         QJsonObject{{QStringLiteral("buildings"),
                      QJsonArray{QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")},
                                             {QStringLiteral("type"), QStringLiteral("factory")},
                                             {QStringLiteral("node"), 3},
                                             {QStringLiteral("days_left"), 0}}}}});
    EXPECT_EQ(panel.building_lines(), QStringList{QStringLiteral("Fabrik ·  · fertig")});
    // An empty list replaces the earlier buildings instead of being merged with them, which brings
    // up the placeholder.
    feed(QStringLiteral("strategic"), QJsonObject{{QStringLiteral("buildings"), QJsonArray{}}});
    bool none = false;
    for (const QLabel* l : panel.findChildren<QLabel*>())
        none = none || l->text() == QStringLiteral("Noch keine Bauwerke.");
    EXPECT_TRUE(none);
}
