// The intel panel with a real client state: rows from fed protocol frames,
// the commands a peer receives, and a network set up and dissolved by veltriond.
#include "DefenceTestSupport.h"

#include "DefenceRows.h"
#include "IntelPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace defencetest;

namespace {

// Both fields take any JSON value, so that tests can also build records with a wrong type or a
// null.
QJsonObject network(const QJsonValue& target, const QJsonValue& days_left)
{
    return QJsonObject{{QStringLiteral("target"), target}, {QStringLiteral("days_left"), days_left}};
}

// An Undefined argument leaves its key out of the record, whereas a null or a value of the wrong
// type is put in as it is. The tests need both kinds of bad report.
QJsonObject report(const QJsonValue& day, const QJsonValue& text, const QJsonValue& node)
{
    QJsonObject r{{QStringLiteral("kind"), QStringLiteral("spy_report")}};
    if (!day.isUndefined())
        r.insert(QStringLiteral("day"), day);
    if (!text.isUndefined())
        r.insert(QStringLiteral("text"), text);
    if (!node.isUndefined())
        r.insert(QStringLiteral("node"), node);
    return r;
}

struct IntelPanelTest : DefenceFixture {
    IntelPanel panel;

    IntelPanelTest()
    {
        // Codes other than these two come back unchanged, which is why Poland appears as "POL" in
        // the expected texts.
        panel.set_name_lookup([](const QString& code) {
            return code == QLatin1String("FRA")   ? QStringLiteral("Frankreich")
                   : code == QLatin1String("DEU") ? QStringLiteral("Deutschland")
                                                  : code;
        });
    }
    // The costs are fixed at 0.5e9 and 0.2e9, shown as 500,0 and 200,0 Mio. US$. The limit is a
    // JSON value, so a test can send text in its place.
    void feed_intel(const QJsonArray& networks, const QJsonValue& max = 3)
    {
        feed(QStringLiteral("intel"), QJsonObject{{QStringLiteral("networks"), networks},
                                                  {QStringLiteral("start_cost_usd"), 0.5e9},
                                                  {QStringLiteral("year_cost_usd"), 0.2e9},
                                                  {QStringLiteral("max"), max}});
    }
    QStringList rows() const
    {
        QStringList out;
        for (const QLabel* l : panel.network_rows())
            out << l->text();
        return out;
    }
    QStringList reports() const
    {
        QStringList out;
        for (const QPushButton* b : panel.report_buttons())
            out << DefenceRows::row_text(b);
        return out;
    }
};

} // namespace

TEST_F(IntelPanelTest, BeforeTheFirstIntelMessageNothingCanStart)
{
    // The panel is opened before any intel message, so costs and limit read as zero, and a limit
    // of zero keeps the button off although a valid target is set.
    panel.open(QStringLiteral("DEU"), QStringLiteral("FRA"));
    EXPECT_EQ(panel.title()->text(), QStringLiteral("Geheimdienst – Deutschland"));
    EXPECT_EQ(panel.info_line()->text(),
              QStringLiteral("Ein Netz kostet 0 US$ beim Aufbau und 0 US$ pro Jahr, wird nach 90 Tagen aktiv und kann "
                             "enttarnt werden. Höchstens 0 Netze."));
    EXPECT_EQ(panel.start_text(), QStringLiteral("Agentennetz in Frankreich aufbauen"));
    EXPECT_FALSE(panel.start_button()->isEnabled());
    ASSERT_TRUE(panel.networks_empty());
    EXPECT_EQ(panel.networks_empty()->text(), QStringLiteral("Keine Agentennetze."));
    ASSERT_TRUE(panel.reports_empty());
    EXPECT_TRUE(panel.reports_empty()->text().startsWith(QStringLiteral("Keine Meldungen. Aufmärsche erkennst du nur")));

    // No networks, but a limit of 3 from the default argument: zero of three are used, so the
    // button comes on while the panel stays open.
    feed_intel({});
    EXPECT_EQ(panel.info_line()->text(),
              QStringLiteral("Ein Netz kostet 500,0 Mio. US$ beim Aufbau und 200,0 Mio. US$ pro Jahr, wird nach 90 "
                             "Tagen aktiv und kann enttarnt werden. Höchstens 3 Netze."));
    EXPECT_TRUE(panel.start_button()->isEnabled());
}

TEST_F(IntelPanelTest, TheStartButtonFollowsTargetNetworksAndLimit)
{
    // Two of three places are taken, so in the cases below only the target can disable the button,
    // not the limit.
    feed_intel({network(QStringLiteral("USA"), 0), network(QStringLiteral("FRA"), 12)});
    panel.open(QStringLiteral("DEU"), QString());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("USA – aktiv"), QStringLiteral("Frankreich – im Aufbau, noch 12 Tage")}));
    EXPECT_EQ(panel.networks_empty(), nullptr);

    // No target and the player's own country both lead to the same request to pick a foreign one.
    // France keeps its normal text but stays disabled, because a network there is still being
    // built.
    struct Case {
        const char* target;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {"", "Fremdes Land auf dem Globus wählen, um ein Netz aufzubauen", false},
        {"DEU", "Fremdes Land auf dem Globus wählen, um ein Netz aufzubauen", false},
        {"FRA", "Agentennetz in Frankreich aufbauen", false}, // a network against it exists
        {"POL", "Agentennetz in POL aufbauen", true},
    };
    // The last case leaves POL as the target, and the limit checks after the loop rely on that.
    for (const Case& c : cases) {
        panel.set_target(QString::fromLatin1(c.target));
        EXPECT_EQ(panel.start_text(), QString::fromUtf8(c.text)) << c.target;
        EXPECT_EQ(panel.start_button()->isEnabled(), c.enabled) << c.target;
    }

    // Three of three: no new network, not even for a new target; one dissolved, and it may start again.
    feed_intel({network(QStringLiteral("USA"), 0), network(QStringLiteral("FRA"), 12), network(QStringLiteral("CHN"), 90)});
    EXPECT_FALSE(panel.start_button()->isEnabled());
    EXPECT_FALSE(panel.start_button()->toolTip().isEmpty());
    // With the French network gone, two of three are in use and POL has none, so a start is
    // possible again.
    feed_intel({network(QStringLiteral("USA"), 0), network(QStringLiteral("CHN"), 90)});
    EXPECT_TRUE(panel.start_button()->isEnabled());
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(IntelPanelTest, BadNetworkRecordsShowDefaults)
{
    // Five entries give three rows: the bare string and the number are dropped as they are no
    // objects. "bald" is not a number and -4 is not positive, so both rows read as active. A null
    // target is shown as a dash. The limit "drei" counts as 0.
    feed_intel(QJsonArray{QStringLiteral("FRA"), 17,
                          network(QStringLiteral("XXX"), QStringLiteral("bald")), // a country that no longer exists
                          network(QJsonValue(), 30), network(QStringLiteral("ITA"), -4)},
               QStringLiteral("drei"));
    panel.open(QStringLiteral("DEU"), QStringLiteral("POL"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("XXX – aktiv"), QStringLiteral("– – im Aufbau, noch 30 Tage"),
                                   QStringLiteral("ITA – aktiv")}));
    ASSERT_EQ(panel.dissolve_buttons().size(), 3);
    EXPECT_TRUE(panel.dissolve_buttons()[0]->isEnabled());
    // The row without a target is still listed, but its button is off, since the command needs a
    // country to name.
    EXPECT_FALSE(panel.dissolve_buttons()[1]->isEnabled()) << "nothing to name in spy_stop";
    EXPECT_TRUE(panel.info_line()->text().endsWith(QStringLiteral("Höchstens 0 Netze.")));
    // POL has no network here, so it is the unreadable limit, taken as 0, that blocks the start.
    EXPECT_FALSE(panel.start_button()->isEnabled());
    // A message whose networks are no list at all.
    feed(QStringLiteral("intel"), QJsonObject{{QStringLiteral("networks"), QStringLiteral("keine")}, {QStringLiteral("max"), 2}});
    // A text in place of the list counts as no networks and clears the old rows. The limit of 2 in
    // the same message is still used, so a start is allowed.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(panel.networks_empty());
    EXPECT_TRUE(panel.start_button()->isEnabled());
}

TEST_F(IntelPanelTest, ReportsNewestFirstAndOnlyThoseWithAPlaceMoveTheCamera)
{
    // Both reports arrive before the panel is opened and must still be listed. Node -1 means that
    // the report has no place.
    feed(QStringLiteral("alert"), report(40, QStringLiteral("Netz in Frankreich aktiv"), -1));
    feed(QStringLiteral("alert"), report(70, QStringLiteral("Lagebericht Frankreich"), 812));
    panel.open(QStringLiteral("DEU"), QStringLiteral("FRA"));
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("Tag 70: Lagebericht Frankreich"),
                                      QStringLiteral("Tag 40: Netz in Frankreich aktiv")}));
    // A report arriving while the panel is open goes on top; bad fields read "–" and give no place.
    feed(QStringLiteral("alert"), report(QStringLiteral("heute"), QJsonValue(), QStringLiteral("Paris")));
    // Day and node are left out here and the text is a number, so this report reads the same as
    // the one before it.
    feed(QStringLiteral("alert"), report(QJsonValue::Undefined, 5, QJsonValue::Undefined));
    ASSERT_EQ(panel.report_buttons().size(), 4);
    EXPECT_EQ(reports().mid(0, 2), (QStringList{QStringLiteral("Tag –: –"), QStringLiteral("Tag –: –")}));

    QSignalSpy selected(&panel, &IntelPanel::report_selected);
    // click() does nothing on a disabled button, so clicking all four shows that only the report
    // with a usable node sends the signal.
    for (QPushButton* b : panel.report_buttons())
        b->click();
    // Newest first: the two bad reports, then day 70 with node 812, then day 40 with node -1.
    const QList<bool> enabled{false, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel.report_buttons()[i]->isEnabled(), enabled[i]) << i;
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 812);

    EXPECT_EQ(panel.reports_empty(), nullptr);
}

TEST_F(IntelPanelTest, StartAndDissolveSendTheirCommands)
{
    testpeer::Peer peer;
    net->connect_to(peer.url());
    // The driver is in manual mode, so the connection only comes about while step_until advances
    // it. The clicks must wait until the client is online for the peer to receive their commands.
    ASSERT_TRUE(testpeer::step_until(driver, [&] { return net->is_online(); }));
    feed_intel({network(QStringLiteral("USA"), 0)});
    panel.open(QStringLiteral("DEU"), QStringLiteral("FRA"));
    panel.start_button()->click();
    panel.dissolve_buttons().at(0)->click();
    // Waiting for exactly one command of each kind also makes the index 0 used below valid.
    ASSERT_TRUE(testpeer::step_until(driver, [&] {
        return peer.commands(QStringLiteral("spy_start")).size() == 1 && peer.commands(QStringLiteral("spy_stop")).size() == 1;
    }));
    // The arguments lie two levels deep in the received frame, under "args" inside "p".
    auto args = [&](const char* command) {
        return peer.commands(QString::fromLatin1(command))[0].json.value(QStringLiteral("p")).toObject().value(QStringLiteral("args")).toObject();
    };
    EXPECT_EQ(args("spy_start"),
              (QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")}, {QStringLiteral("target"), QStringLiteral("FRA")}}));
    // The target is USA, taken from the row that was clicked, and not FRA, which the panel has as
    // its target for a new network.
    EXPECT_EQ(args("spy_stop"),
              (QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")}, {QStringLiteral("target"), QStringLiteral("USA")}}));
}

TEST_F(IntelPanelTest, TheServerBuildsANetworkAndDissolvesIt)
{
    // GTEST_SKIP returns from the function it stands in, so it has to be in the test body;
    // start_world only reports false.
    if (!start_world(QStringLiteral("DEU")))
        GTEST_SKIP() << "veltriond is not built";
    // Until the server's limit has arrived it counts as 0 and the start button would be disabled.
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return state->intel().value(QStringLiteral("max")).toInt() > 0; }, TIMEOUT_MS));
    panel.open(QStringLiteral("DEU"), QStringLiteral("FRA"));
    ASSERT_TRUE(panel.start_button()->isEnabled()) << panel.info_line()->text().toStdString();
    QString refusal;
    // A refusal is recorded so that the wait below ends at once with the server's own reason,
    // rather than running into the 30-second timeout.
    QObject::connect(net.get(), &Net::command_acknowledged, &panel, [&](qint64, bool ok, const QString& error) {
        if (!ok)
            refusal = error;
    });
    panel.start_button()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return !panel.network_rows().isEmpty() || !refusal.isEmpty(); }, TIMEOUT_MS));
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    ASSERT_EQ(rows().size(), 1);
    // Only the start of the row is compared, as the number of days left depends on the server's
    // clock.
    EXPECT_TRUE(rows()[0].startsWith(QStringLiteral("Frankreich – im Aufbau, noch "))) << rows()[0].toStdString();
    EXPECT_FALSE(panel.start_button()->isEnabled()) << "one network per target";

    panel.dissolve_buttons().at(0)->click();
    // The click does not settle it: the row has gone only when the placeholder exists, and then
    // France is free for a new network.
    ASSERT_TRUE(testsupport::wait_until([&] { return panel.networks_empty() != nullptr; }, TIMEOUT_MS));
    EXPECT_TRUE(panel.start_button()->isEnabled());
}
