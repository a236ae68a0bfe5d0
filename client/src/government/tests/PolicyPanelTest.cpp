// The policy panel: standing, capital, groups and laws from the server's
// detail (another country's or one without politics leaves it as it was),
// level descriptions and affordability; against a real server a law change
// paid with political capital.
#include "GovernmentFixture.h"
#include "PolicyPanel.h"

#include <QPushButton>

namespace {

// Builds the "politics" object that the tests feed, with gaps and wrong types on purpose. Three of
// the six groups are empty and the last has a satisfaction but no power, "press" carries no
// "level", and the second level of "draft" is the number 5 instead of an object. No "policy_cost"
// is given either, so the cost of 25 that the tests expect has to come from the panel's own
// default.
QJsonObject politics(double capital, const QJsonValue& election = 400)
{
    return QJsonObject{
        {"regime_type", "Parlamentarische Demokratie"},
        {"stability", 71.8},
        {"approval_pct", 48.2},
        {"legitimacy_pct", 80},
        {"next_election_day", election},
        {"political_capital", capital},
        {"groups", QJsonArray{QJsonObject{{"satisfaction_pct", 55.5}, {"power_pct", 20}},
                              QJsonObject{{"satisfaction_pct", 30}, {"power_pct", 25}}, QJsonObject{}, QJsonObject{},
                              QJsonObject{}, QJsonObject{{"satisfaction_pct", 90}}}},
        {"policies", QJsonArray{QJsonObject{{"key", "press"},
                                            {"name", "Pressefreiheit"},
                                            {"levels", QJsonArray{QJsonObject{{"name", "zensiert"}},
                                                                  QJsonObject{{"name", "frei"}},
                                                                  QJsonObject{{"name", "völlig frei"}}}}},
                                QJsonObject{{"key", "draft"}, {"level", 0}, {"levels", QJsonArray{QJsonObject{}, 5}}}}},
    };
}

struct PolicyPanelTest : GovernmentFixture {
    PolicyPanel* panel = nullptr;
    void SetUp() override { panel = new PolicyPanel(QStringLiteral("PolicyPanel"), &layer, state.get(), net.get()); }
    // Sends a "country_economy" record holding just the code and the politics value. The key is
    // left out only for an undefined value. A default QJsonValue() is null, not undefined, so it
    // goes out as an explicit "politics": null.
    void feed_detail(const QString& code, const QJsonValue& p)
    {
        QJsonObject detail{{"code", code}};
        if (!p.isUndefined())
            detail.insert("politics", p);
        feed("country_economy", detail);
    }
};

} // namespace

TEST_F(PolicyPanelTest, StandingCapitalGroupsAndLaws)
{
    // The detail is fed before the panel opens, so open() has to show what the state already
    // holds.
    feed_detail("DEU", politics(20));
    panel->open("DEU", "Deutschland");
    EXPECT_EQ(panel->title_text(), QStringLiteral("Regierung – Deutschland"));
    // Fractions are cut, not rounded: 71.8 is expected as 71, and 55.5 below as 55. Only the start
    // is compared, which leaves the number of days until the election out of the test.
    EXPECT_TRUE(panel->status_text().startsWith(
        QStringLiteral("Parlamentarische Demokratie · Stabilität 71 · Zustimmung 48 % · Legitimität 80 % · Wahl in ")));
    EXPECT_EQ(panel->capital_text(), QStringLiteral("Politisches Kapital: 20 von 100 (eine Gesetzesänderung kostet 25)"));
    const QStringList groups = panel->group_lines();
    ASSERT_EQ(groups.size(), 6);
    EXPECT_EQ(groups[0], QStringLiteral("Arbeiter | 55 % zufrieden · Macht 20 %"));
    EXPECT_EQ(groups[5], QStringLiteral("5 | 90 % zufrieden · Macht 0 %"));

    // Without "level" the second level is the current one; too little capital disables the others.
    QList<QPushButton*> press = panel->level_buttons("press");
    ASSERT_EQ(press.size(), 3);
    EXPECT_FALSE(press[0]->isEnabled());
    EXPECT_TRUE(press[1]->isEnabled()); // the current one, in the primary look
    EXPECT_FALSE(press[2]->isEnabled());
    ASSERT_EQ(panel->level_buttons("draft").size(), 2); // a mistyped level still gets its button

    // 25 is exactly the cost, so this checks that the limit itself counts as affordable.
    feed_detail("DEU", politics(25));
    // The buttons are fetched again, so the test does not depend on the earlier pointers surviving
    // the refresh.
    press = panel->level_buttons("press");
    EXPECT_TRUE(press[0]->isEnabled());
    EXPECT_TRUE(press[2]->isEnabled());

    // Another country's detail, or one without politics, leaves the panel as it was.
    feed_detail("FRA", politics(90));
    // A null and a number stand in for the politics object. Had either of them, or the 90 from
    // "FRA", been taken over, the capital line below would differ from 25.
    feed_detail("DEU", QJsonValue());
    feed_detail("DEU", QJsonValue(7));
    EXPECT_EQ(panel->capital_text(), QStringLiteral("Politisches Kapital: 25 von 100 (eine Gesetzesänderung kostet 25)"));
}

TEST_F(PolicyPanelTest, ElectionsAndLevelDescriptions)
{
    // Days left are rounded up: 400 - 365.7 = 34.3 gives 35. An election day already past gives 0
    // instead of a negative count, while -1 and a null both mean that there are no elections.
    EXPECT_EQ(PolicyPanel::election_text(400, 365.7), QStringLiteral("Wahl in 35 Tagen"));
    EXPECT_EQ(PolicyPanel::election_text(300, 365.7), QStringLiteral("Wahl in 0 Tagen"));
    EXPECT_EQ(PolicyPanel::election_text(-1, 365.7), QStringLiteral("keine freien Wahlen"));
    EXPECT_EQ(PolicyPanel::election_text(QJsonValue(), 3), QStringLiteral("keine freien Wahlen"));

    // Effects are fractions shown times 100: 0.05 becomes +5, the gap of 0.015 becomes +1.5 % and
    // -0.1 becomes -10. Groups with 0 get no line, and the 0.5 in sixth place is expected to leave
    // no line either.
    const QJsonObject level{{"text", "Mehr Rechte"},
                            {"groups", QJsonArray{0.05, -0.02, 0, 0, 0, 0.5}},
                            {"gap", 0.015},
                            {"democracy", -0.1}};
    EXPECT_EQ(PolicyPanel::describe(level),
              QStringLiteral("Mehr Rechte\nArbeiter +5\nMittelschicht -2\nWirtschaft +1.5 %\nDemokratie -10"));
    // A "groups" value that is not an array, with no text beside it, yields an empty description.
    EXPECT_EQ(PolicyPanel::describe(QJsonObject{{"groups", "x"}}), QString());
}

TEST_F(PolicyPanelTest, AgainstTheServerALawChangeCostsCapital)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond is not built";
    ASSERT_TRUE(start_world("DEU"));
    panel->open("DEU", "Deutschland");
    // This is a copy taken before any click, so the capital read from it stays the value from
    // before the change and can be compared at the end.
    const QJsonObject p = state->country_detail()["politics"].toObject();
    const double capital = p["political_capital"].toDouble();
    // The fallbacks here, a cost of 25 and level 1, are the same ones the first test expects of
    // the panel for missing keys.
    const double cost = p["policy_cost"].toDouble(25);
    const QJsonArray laws = p["policies"].toArray();
    ASSERT_FALSE(laws.isEmpty());
    const QString key = laws[0].toObject()["key"].toString();
    const int current = laws[0].toObject()["level"].toInt(1);
    QList<QPushButton*> buttons = panel->level_buttons(key);
    ASSERT_GE(buttons.size(), 2);
    // Picks a level that differs from the current one: 1 if the law stands at 0, otherwise 0. The
    // check for at least two buttons above makes both indexes valid.
    const int other = current == 0 ? 1 : 0;
    ASSERT_EQ(buttons[other]->isEnabled(), capital >= cost);
    // Without enough capital the button is rightly disabled and the paid change cannot be tried,
    // so the rest is skipped, not failed.
    if (capital < cost)
        GTEST_SKIP() << "the start world gives too little capital for a change";

    // The current level's button sends nothing; another level is paid for.
    EXPECT_EQ(commands_sent_by([&] { buttons[current]->click(); }), 0);
    EXPECT_EQ(commands_sent_by([&] { buttons[other]->click(); }), 1);
    // Reads the level from the state anew on each call, because the server's answer replaces the
    // detail. A law that is not found gives -1, which equals neither possible target, so the wait
    // below goes on polling.
    auto level_now = [&] {
        for (const QJsonValue& v : state->country_detail()["politics"].toObject()["policies"].toArray())
            if (v.toObject()["key"].toString() == key)
                return v.toObject()["level"].toInt(1);
        return -1;
    };
    ASSERT_TRUE(testsupport::wait_until([&] { return level_now() == other; }, kTimeoutMs));
    // Only a drop is required, not exactly the old capital minus the cost.
    EXPECT_LT(state->country_detail()["politics"].toObject()["political_capital"].toDouble(), capital);
    // Waits until the panel again offers a button for the chosen level, as its button list need
    // not be complete the moment the state has changed.
    ASSERT_TRUE(testsupport::wait_until([&] { return panel->level_buttons(key).size() > other; }, kTimeoutMs));
}
