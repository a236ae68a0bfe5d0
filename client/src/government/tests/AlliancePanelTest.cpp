// The alliance card: the player's organisations in order, the cohesion
// gauge, hiding and reopening, records of countries that are gone; against a
// real server Germany's memberships and a departure that the card follows.
#include "AlliancePanel.h"
#include "GovernmentFixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QJsonObject org(const QString& id, const QJsonValue& kind, int members, const QString& name = {})
{
    QJsonArray list{"DEU"};
    for (int i = 1; i < members; ++i)
        list.append(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')));
    QJsonObject o{{"id", id}, {"kind", kind}, {"members", list}};
    if (!name.isEmpty())
        o.insert("name", name);
    return o;
}

struct AlliancePanelTest : GovernmentFixture {
    AlliancePanel* panel = nullptr;
    void SetUp() override { panel = new AlliancePanel(QStringLiteral("AlliancePanel"), &layer, state.get()); }
    void stabilities(const QJsonObject& by_code)
    {
        QJsonObject values;
        for (auto it = by_code.begin(); it != by_code.end(); ++it)
            values.insert(it.key(), QJsonArray{it.value()});
        feed("politics", {{"fields", QJsonArray{"stability"}}, {"values", values}, {"day", 1}});
    }
};

} // namespace

TEST(AllianceGauge, BarsLitByCohesion)
{
    const struct {
        double cohesion;
        int lit;
    } cases[] = {{0, 0}, {0.5, 1}, {20, 1}, {40, 2}, {41, 3}, {99.9, 5}, {100, 5}, {-5, 0}, {250, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(AlliancePanel::lit_bars(c.cohesion), c.lit) << c.cohesion;
}

TEST_F(AlliancePanelTest, AlliancesFirstThenBySizeAtMostFourRows)
{
    state->set_player_country("DEU");
    EXPECT_FALSE(panel->isVisible());
    feed("diplomacy", {{"orgs", QJsonArray{org("EU", "union", 27, "Europäische Union"), org("G", "economic", 27),
                                           "kaputt", org("NATO", "alliance", 32, "NATO"), org("X", "club", 3),
                                           org("S", "alliance", 2, "Kleiner Pakt"), org("BIG", "economic", 40),
                                           QJsonObject{{"id", "FOREIGN"}, {"kind", "alliance"}, {"members", QJsonArray{"FRA"}}}}}});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->row_texts(), (QStringList{"NATO|Verteidigungsbündnis|0", "Kleiner Pakt|Verteidigungsbündnis|0",
                                               "BIG|Wirtschaftsbund|0",
                                               "Europäische Union|Wirtschafts- und politische Union|0"}));
    const QList<QJsonObject> sorted = AlliancePanel::sorted_memberships(*state);
    ASSERT_EQ(sorted.size(), 6);
    EXPECT_EQ(sorted[5].value("id").toString(), QStringLiteral("X"));
    EXPECT_EQ(AlliancePanel::kind_name("club"), QStringLiteral("Organisation"));

    // Placed under the event feed at the top right.
    EXPECT_EQ(panel->y(), AlliancePanel::TOP);
    EXPECT_EQ(panel->geometry().right() + 1, layer.width() - AlliancePanel::RIGHT);
    EXPECT_GE(panel->width(), AlliancePanel::MIN_WIDTH);
    EXPECT_GE(panel->height(), 4 * 30); // four rows of 30-px icons

    // Without memberships, or without a country, the card goes.
    feed("diplomacy", {{"orgs", QJsonArray{QJsonObject{{"id", "FOREIGN"}, {"members", QJsonArray{"FRA"}}}}}});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->row_texts().isEmpty());
}

TEST_F(AlliancePanelTest, CohesionOfTheMembersStillThere)
{
    state->set_player_country("DEU");
    // Two members with a stability, one gone from the world, one with a mistyped figure.
    stabilities({{"DEU", 60}, {"POL", 22.9}});
    feed("diplomacy", {{"orgs", QJsonArray{QJsonObject{{"id", "NATO"}, {"kind", "alliance"},
                                                        {"members", QJsonArray{"DEU", "POL", "YUG", 5}}},
                                           QJsonObject{{"kind", 3}, {"members", QJsonArray{"DEU"}}}}}});
    EXPECT_EQ(panel->row_texts(), (QStringList{"NATO|Verteidigungsbündnis|3", "–|Organisation|3"}));
    EXPECT_EQ(panel->gauge_tooltips().value(0),
              QStringLiteral("Zusammenhalt: mittlere Stabilität der Mitglieder 41 von 100"));

    // The figures move on; the card follows within five seconds of being shown.
    stabilities({{"DEU", 100}, {"POL", 100}});
    panel->advance(4.0);
    EXPECT_EQ(panel->row_texts().value(0), QStringLiteral("NATO|Verteidigungsbündnis|3"));
    panel->advance(1.0);
    EXPECT_EQ(panel->row_texts().value(0), QStringLiteral("NATO|Verteidigungsbündnis|5"));
    // No member with a figure at all: cohesion 0.
    feed("politics", {{"fields", QJsonArray{"stability"}}, {"values", QJsonObject{}}});
    panel->advance(5.0);
    EXPECT_EQ(panel->row_texts().value(0), QStringLiteral("NATO|Verteidigungsbündnis|0"));
    EXPECT_EQ(panel->gauge_tooltips().value(0),
              QStringLiteral("Zusammenhalt: mittlere Stabilität der Mitglieder 0 von 100"));
}

// The server repeats the memberships and the card refreshes every five
// seconds: unchanged rows stay, since new ones repaint every widget over the globe.
TEST_F(AlliancePanelTest, ARefreshThatChangesNothingKeepsTheRows)
{
    state->set_player_country("DEU");
    stabilities({{"DEU", 60}});
    const QJsonObject diplomacy{{"orgs", QJsonArray{org("NATO", "alliance", 32, "NATO")}}};
    feed("diplomacy", diplomacy);
    auto first_title = [this] {
        for (QLabel* l : panel->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("NATO"))
                return QPointer<QLabel>(l);
        return QPointer<QLabel>();
    };
    const QPointer<QLabel> title = first_title();
    ASSERT_TRUE(title);
    feed("diplomacy", diplomacy);
    panel->advance(AlliancePanel::REFRESH_S);
    EXPECT_TRUE(title) << "rebuilt without a change";

    stabilities({{"DEU", 100}});
    panel->advance(AlliancePanel::REFRESH_S);
    EXPECT_FALSE(title);
    EXPECT_EQ(panel->row_texts(), QStringList{"NATO|Verteidigungsbündnis|5"});
}

TEST_F(AlliancePanelTest, HiddenByThePlayerUntilTheCountryChanges)
{
    state->set_player_country("DEU");
    const QJsonObject diplomacy{{"orgs", QJsonArray{org("NATO", "alliance", 32), org("UN", "un", 3)}}};
    feed("diplomacy", diplomacy);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->hide_button()->toolTip(), QStringLiteral("Ausblenden"));
    panel->hide_button()->click();
    EXPECT_FALSE(panel->isVisible());
    feed("diplomacy", diplomacy);
    panel->advance(6.0);
    EXPECT_FALSE(panel->isVisible());

    state->set_player_country("C01"); // also a member of both
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->row_texts().size(), 2);
}

TEST_F(AlliancePanelTest, FollowsTheServersMemberships)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond not built";
    ASSERT_TRUE(start_world("DEU"));
    ASSERT_TRUE(testsupport::wait_until([&] { return !state->memberships("DEU").isEmpty(); }, kTimeoutMs));
    panel->refresh();
    ASSERT_TRUE(panel->isVisible());
    const QStringList rows = panel->row_texts();
    ASSERT_FALSE(rows.isEmpty());
    // Germany is in NATO, the only alliance among its organisations, which leads.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("NATO|Verteidigungsbündnis|"))) << rows.join(" / ").toStdString();
    EXPECT_TRUE(rows.join("\n").contains(QStringLiteral("|Wirtschafts- und politische Union|")));
    // Germany's stability lights some bars: the members' figures reach the gauge.
    EXPECT_GT(AlliancePanel::cohesion(*state, AlliancePanel::sorted_memberships(*state)[0]), 0.0);

    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    const qint64 seq = net->send_command("leave_org", {{"country", "DEU"}, {"org", "NATO"}});
    ASSERT_TRUE(answer_of(acks, seq).first);
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return !panel->row_texts().isEmpty() && !panel->row_texts()[0].startsWith(QStringLiteral("NATO|")); },
        kTimeoutMs))
        << panel->row_texts().join(" / ").toStdString();
    EXPECT_FALSE(panel->row_texts().join("\n").contains(QStringLiteral("Verteidigungsbündnis")));
}

TEST_F(AlliancePanelTest, RisesAboveTheMinimapButNotIntoTheFeed)
{
    state->set_player_country("DEU");
    feed("diplomacy", {{"orgs", QJsonArray{org("NATO", "alliance", 32, "NATO"), org("EU", "union", 27),
                                           org("UN", "forum", 190)}}});
    ASSERT_TRUE(panel->isVisible());
    QWidget feed_card(&layer), minimap(&layer);
    feed_card.setGeometry(1280 - 340, 70, 332, 110);
    minimap.setGeometry(1280 - 340, 720 - 8 - 220, 332, 220);
    feed_card.show();
    minimap.show();
    panel->keep_between(&feed_card, &minimap);
    // 1280 × 720: the card at TOP would reach into the minimap.
    ASSERT_GT(AlliancePanel::TOP + panel->height() + AlliancePanel::GAP, minimap.y());
    EXPECT_EQ(panel->geometry().bottom() + 1 + AlliancePanel::GAP, minimap.y());
    EXPECT_GT(panel->y(), feed_card.geometry().bottom());

    // A feed reaching far down wins: the card stays below it.
    feed_card.resize(332, 400);
    QApplication::processEvents();
    EXPECT_EQ(panel->y(), feed_card.geometry().bottom() + 1 + AlliancePanel::GAP);

    // Room enough (minimap hidden, or a tall window): back at TOP.
    feed_card.resize(332, 110);
    minimap.hide();
    QApplication::processEvents();
    EXPECT_EQ(panel->y(), AlliancePanel::TOP);
}
