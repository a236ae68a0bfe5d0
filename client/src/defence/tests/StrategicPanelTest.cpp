// The strategic panel with a real client state: the tabs from fed protocol
// frames, the aiming states and the launch a peer receives, and research,
// a satellite and a missile with a real veltriond.
#include "DefenceTestSupport.h"

#include "ProvinceData.h"
#include "StrategicPanel.h"
#include "UiTheme.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

using namespace defencetest;

namespace {

// The name is the key in capitals, while text and cost are the same for all. An expected row such
// as "NUCLEAR_POWER" can thus be traced to its key at once. An empty prereq means that nothing has
// to be known first.
QJsonObject tech(const char* key, const char* category, const char* prereq = "")
{
    return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("name"), QString::fromLatin1(key).toUpper()},
                       {QStringLiteral("category"), QString::fromLatin1(category)},
                       {QStringLiteral("text"), QStringLiteral("Text")},
                       {QStringLiteral("cost_usd"), 20.0e9},
                       {QStringLiteral("prereq"), QString::fromLatin1(prereq)}};
}

// The name is decoded as UTF-8 because of sites such as "Büchel"; the country code is plain ASCII.
QJsonObject site(int id, const char* country, const char* name, int missiles)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("country"), QString::fromLatin1(country)},
                       {QStringLiteral("name"), QString::fromUtf8(name)},
                       {QStringLiteral("node"), 5},
                       {QStringLiteral("missiles"), missiles}};
}

QJsonObject sat(const char* country, const char* kind)
{
    return QJsonObject{{QStringLiteral("country"), QString::fromLatin1(country)}, {QStringLiteral("kind"), QString::fromLatin1(kind)}};
}

struct StrategicPanelTest : DefenceFixture {
    StrategicPanel panel;

    // The order of the technologies matters: Energie, Energie, Raumfahrt, Energie makes one
    // category return after another. space_launch needs "ballistic_missiles", which is not in the
    // list itself. The satellites give DEU two of one kind and one of another, plus a French one
    // that must not be counted.
    void feed_snapshot(const QJsonArray& sites)
    {
        feed(QStringLiteral("snapshot"),
             QJsonObject{{QStringLiteral("strategic"),
                          QJsonObject{{QStringLiteral("techs"),
                                       QJsonArray{tech("nuclear_power", "Energie"), tech("automation", "Energie"),
                                                  tech("space_launch", "Raumfahrt", "ballistic_missiles"),
                                                  tech("nuclear_weapons", "Energie", "nuclear_power")}},
                                      {QStringLiteral("satellites"),
                                       QJsonArray{sat("DEU", "recon"), sat("DEU", "recon"), sat("DEU", "nav"), sat("FRA", "early")}},
                                      {QStringLiteral("sites"), sites}}}});
    }
    // The code is a parameter so that a test can also send the detail of a country the panel is
    // not showing. The strategic part is passed through unchanged.
    void feed_detail(const char* code, const QJsonObject& strategic)
    {
        feed(QStringLiteral("country_economy"),
             QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)}, {QStringLiteral("strategic"), strategic}});
    }
    // Puts the text and the state of each button into one string: a leading "-" marks a disabled
    // button. One list comparison then covers the number, order, labels and states of the buttons.
    static QStringList texts(const QList<QPushButton*>& buttons)
    {
        QStringList out;
        for (const QPushButton* b : buttons)
            out << (b->isEnabled() ? QString() : QStringLiteral("-")) + b->text();
        return out;
    }
};

} // namespace

TEST_F(StrategicPanelTest, ResearchRowsFollowCategoriesKnowledgeAndTheProject)
{
    feed_snapshot({});
    panel.open(QStringLiteral("DEU"));
    EXPECT_EQ(panel.title()->text(), QStringLiteral("Strategie – DEU"));
    // Before the detail: no spending, the list from the strategic data, only prerequisites lock.
    EXPECT_EQ(panel.lines(StrategicPanel::RESEARCH),
              (QStringList{QStringLiteral("Forschungsausgaben 0 US$ pro Jahr. Mehr über den Anteil „Forschung“ im Haushalt (B)."),
                           QStringLiteral("Energie"), QStringLiteral("NUCLEAR_POWER\nText · 20,00 Mrd. US$"),
                           QStringLiteral("AUTOMATION\nText · 20,00 Mrd. US$"), QStringLiteral("Raumfahrt"),
                           QStringLiteral("SPACE_LAUNCH\nText · 20,00 Mrd. US$"),
                           // The category comes back after another one: a second heading.
                           QStringLiteral("Energie"), QStringLiteral("NUCLEAR_WEAPONS\nText · 20,00 Mrd. US$")}));
    EXPECT_EQ(texts(panel.research_buttons()),
              (QStringList{"Erforschen", "Erforschen", "-Erforschen", "-Erforschen"}));
    EXPECT_EQ(panel.research_buttons()[2]->toolTip(), QStringLiteral("Voraussetzung fehlt"));

    // Another country's detail changes nothing.
    feed_detail("FRA", QJsonObject{{QStringLiteral("known"), QJsonArray{QStringLiteral("nuclear_power")}}});
    EXPECT_EQ(texts(panel.research_buttons()).at(0), QStringLiteral("Erforschen"));

    // Known and running at once shows "Fertig"; the running one shows its whole percentage.
    feed_detail("DEU", QJsonObject{{QStringLiteral("known"), QJsonArray{QStringLiteral("nuclear_power")}},
                                   {QStringLiteral("project"), QStringLiteral("nuclear_power")},
                                   {QStringLiteral("research_usd"), 12.5e9}});
    // Knowing nuclear_power does two things: its own button is done, although it is also named as
    // the project, and nuclear_weapons at index 3 opens because its prerequisite is met.
    // space_launch stays locked, as ballistic_missiles is still unknown.
    EXPECT_EQ(texts(panel.research_buttons()), (QStringList{"-Fertig", "Erforschen", "-Erforschen", "Erforschen"}));
    EXPECT_EQ(panel.lines(StrategicPanel::RESEARCH).at(2), QStringLiteral("NUCLEAR_POWER  ✓\nText · 20,00 Mrd. US$"));
    EXPECT_TRUE(panel.lines(StrategicPanel::RESEARCH).at(0).startsWith(QStringLiteral("Forschungsausgaben 12,50 Mrd. US$")));
    feed_detail("DEU", QJsonObject{{QStringLiteral("known"), QJsonArray{QStringLiteral("nuclear_power")}},
                                   {QStringLiteral("project"), QStringLiteral("automation")},
                                   {QStringLiteral("progress_pct"), 41.6}});
    EXPECT_EQ(texts(panel.research_buttons()).at(1), QStringLiteral("-Läuft"));
    EXPECT_EQ(panel.lines(StrategicPanel::RESEARCH).at(3), QStringLiteral("AUTOMATION  (42 %)\nText · 20,00 Mrd. US$"));

    // A rebuild keeps the chosen tab.
    panel.show_tab(StrategicPanel::NUCLEAR);
    // An index beyond the last tab must leave the choice alone. The frame that follows makes the
    // panel show new data, and only then is the tab checked.
    panel.show_tab(7);
    feed_detail("DEU", QJsonObject{{QStringLiteral("progress_pct"), 50.0}});
    EXPECT_EQ(panel.tabs()->currentIndex(), int(StrategicPanel::NUCLEAR));
}

TEST_F(StrategicPanelTest, OrbitCountsOwnSatellitesAndListsReports)
{
    feed_snapshot({});
    // The lookup returns an unknown code unchanged, so only RUS gets a name of its own here.
    panel.set_name_lookup([](const QString& code) { return code == QLatin1String("RUS") ? QStringLiteral("Russland") : code; });
    panel.open(QStringLiteral("DEU"));
    // These lines are read before any detail arrives, so the counts come from the satellites of
    // the snapshot. The early warning line shows 0 although one such satellite was fed, because it
    // belongs to FRA.
    const QStringList before = panel.lines(StrategicPanel::ORBIT);
    EXPECT_EQ(before.mid(0, 4), (QStringList{QStringLiteral("Aufklärung: 2 im Orbit"), QStringLiteral("Frühwarnung: 0 im Orbit"),
                                             QStringLiteral("Navigation: 1 im Orbit"),
                                             QStringLiteral("Aufklärung: entdeckte Truppenbewegungen")}));
    EXPECT_TRUE(before.at(4).startsWith(QStringLiteral("Keine Meldungen.")));
    for (QPushButton* b : panel.satellite_buttons()) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QStringLiteral("Braucht die Forschung „Trägerraketen“."));
    }

    // Reports: type names, the raw key of an unknown type, bare node numbers
    // without a graph and a dash where a record lacks a place or an owner.
    const QJsonObject strategic{
        {QStringLiteral("known"), QJsonArray{QStringLiteral("space_launch")}},
        {QStringLiteral("intel"),
         QJsonArray{QJsonObject{{QStringLiteral("country"), QStringLiteral("RUS")}, {QStringLiteral("type"), QStringLiteral("armor")},
                                {QStringLiteral("node"), 3}, {QStringLiteral("dest"), 4}},
                    QJsonObject{{QStringLiteral("country"), QStringLiteral("RUS")}, {QStringLiteral("type"), QStringLiteral("mech")},
                                {QStringLiteral("node"), QStringLiteral("drei")}},
                    QJsonValue(17)}}};
    feed_detail("DEU", strategic);
    const QStringList lines = panel.lines(StrategicPanel::ORBIT);
    // Three counters, the heading and one line for each of the three records, even the one that is
    // not an object. The line for an empty list is gone.
    ASSERT_EQ(lines.size(), 7);
    // No unit types were fed in this test, so "Panzer" cannot come from the server's type list;
    // "mech" has no name and stays raw. A node given as the text "drei" counts as missing, and the
    // bare number 17 yields a dash in every place.
    EXPECT_EQ(lines.mid(4), (QStringList{QStringLiteral("Russland: Panzer bei 3 → 4"), QStringLiteral("Russland: mech bei – → –"),
                                         QStringLiteral("–: – bei – → –")}));
    // The one technology space_launch unlocks the buttons of all satellite kinds.
    for (QPushButton* b : panel.satellite_buttons())
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(panel.satellite_buttons().at(0)->toolTip(), QString());

    // With the graph, the province names.
    const auto provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
    ASSERT_TRUE(provinces);
    // The panel gets a plain pointer and does not own the provinces. Opening it again builds the
    // lines anew, now with names.
    panel.set_provinces(provinces.get());
    panel.open(QStringLiteral("DEU"));
    EXPECT_EQ(panel.lines(StrategicPanel::ORBIT).at(4),
              QStringLiteral("Russland: Panzer bei %1 → %2").arg(provinces->node_name(3), provinces->node_name(4)));
    // The provinces are local to this test body and go before the fixture's panel does, so the
    // pointer has to be cleared first.
    panel.set_provinces(nullptr);
}

TEST_F(StrategicPanelTest, AimingChoosesASiteTakesTargetsAndEndsOnFireAbortOrClose)
{
    testpeer::Peer peer;
    net->connect_to(peer.url());
    ASSERT_TRUE(testpeer::step_until(driver, [&] { return net->is_online(); }));
    // The id is replaced by a text. With 4 missiles in the record, the unusable id is the only
    // thing that can keep this site from being chosen.
    QJsonObject bad_id = site(0, "DEU", "Textnummer", 4);
    bad_id.insert(QStringLiteral("id"), QStringLiteral("9"));
    // Four sites for four cases: 11 can fire, 12 has no missiles, the third has no usable id, and
    // 13 is French and must not be listed at all.
    feed_snapshot({site(11, "DEU", "Büchel", 3), site(12, "DEU", "Leer", 0), bad_id, site(13, "FRA", "Île Longue", 4)});
    QPushButton* window_close = UiTheme::windowize(&panel, panel.title(), QStringLiteral("flask"));
    panel.open(QStringLiteral("DEU"));
    // The spy starts after open(), so its count begins with the first click on a site.
    QSignalSpy aiming(&panel, &StrategicPanel::aiming_changed);

    // No warheads yet: nothing to aim.
    EXPECT_EQ(texts(panel.site_buttons()), (QStringList{"-Ziel wählen", "-Ziel wählen", "-Ziel wählen"}));
    feed_detail("DEU", QJsonObject{{QStringLiteral("warheads"), 8}});
    EXPECT_EQ(panel.lines(StrategicPanel::NUCLEAR).mid(1),
              (QStringList{QStringLiteral("Büchel: 3 Raketen"), QStringLiteral("Leer: 0 Raketen"),
                           QStringLiteral("Textnummer: 4 Raketen")}));
    EXPECT_TRUE(panel.lines(StrategicPanel::NUCLEAR).at(0).startsWith(QStringLiteral("Sprengköpfe: 8. ")));
    // Only a site with missiles and a usable id can be chosen.
    EXPECT_EQ(texts(panel.site_buttons()), (QStringList{"Ziel wählen", "-Ziel wählen", "-Ziel wählen"}));

    panel.set_target(40); // not aiming: ignored
    // -1 stands for no target. Node numbers start at 0, so 0 could not be used for this.
    EXPECT_EQ(panel.aim_target(), -1);
    panel.site_buttons().at(0)->click();
    EXPECT_TRUE(panel.is_aiming());
    ASSERT_EQ(aiming.size(), 1);
    EXPECT_TRUE(aiming.at(0).at(0).toBool());
    // The launch button exists only while aiming and is null otherwise. It stays disabled until a
    // target is set, so a site alone cannot fire.
    ASSERT_NE(panel.launch_button(), nullptr);
    EXPECT_FALSE(panel.launch_button()->isEnabled());
    EXPECT_TRUE(panel.lines(StrategicPanel::NUCLEAR).contains(QStringLiteral("Rechtsklick auf die Karte wählt das Ziel.")));

    // A further target replaces the first; hidden by the scene, aiming goes on.
    panel.set_target(40);
    panel.set_target(41);
    EXPECT_TRUE(panel.launch_button()->isEnabled());
    EXPECT_TRUE(panel.lines(StrategicPanel::NUCLEAR).contains(QStringLiteral("Ziel: 41")));
    // A plain hide() must keep the site and the target, unlike the window's close button further
    // down, which ends aiming. After reopening, both must still be there.
    panel.hide();
    panel.open(QStringLiteral("DEU"));
    EXPECT_EQ(panel.aim_site(), 11);
    EXPECT_TRUE(panel.lines(StrategicPanel::NUCLEAR).contains(QStringLiteral("Ziel: 41")));

    // Fired: the command as aimed, aiming over, the tab back to its site list.
    panel.launch_button()->click();
    EXPECT_FALSE(panel.is_aiming());
    EXPECT_FALSE(aiming.last().at(0).toBool());
    EXPECT_EQ(panel.launch_button(), nullptr);
    // The line with the warheads and the three own sites; the hint and the target line are gone.
    EXPECT_EQ(panel.lines(StrategicPanel::NUCLEAR).size(), 4);
    ASSERT_TRUE(testpeer::step_until(driver, [&] { return peer.commands(QStringLiteral("launch_missile")).size() == 1; }));
    const QJsonObject args = peer.commands(QStringLiteral("launch_missile"))[0]
                                 .json.value(QStringLiteral("p")).toObject().value(QStringLiteral("args")).toObject();
    // The whole object is compared, so a missing field fails here and so does an extra one. The
    // country goes along with the site and the target.
    EXPECT_EQ(args, (QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")}, {QStringLiteral("site"), 11},
                                 {QStringLiteral("target"), 41}}));

    // "Abbrechen", the panel's own close button and the window's close button each end aiming.
    const auto ends_aiming = [&](const std::function<void()>& press) {
        // The panel is opened again each time because a previous press may have closed it.
        panel.open(QStringLiteral("DEU"));
        panel.site_buttons().at(0)->click();
        panel.set_target(41);
        // The count is taken after the site was chosen, so the signal for the start of aiming is
        // already in it. The press must then add exactly one signal, and that one must carry
        // false.
        const qsizetype count = aiming.size();
        press();
        return !panel.is_aiming() && aiming.size() == count + 1 && !aiming.last().at(0).toBool();
    };
    // Aborting ends the aiming but leaves the panel open, whereas the window's close button does
    // both.
    EXPECT_TRUE(ends_aiming([&] { panel.abort_button()->click(); }));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(ends_aiming([&] { window_close->click(); }));
    EXPECT_FALSE(panel.isVisible());
    const qsizetype count = aiming.size();
    panel.cancel_aim(); // nothing to end
    EXPECT_EQ(aiming.size(), count);
    EXPECT_EQ(peer.commands(QStringLiteral("launch_missile")).size(), 1u);
}

TEST_F(StrategicPanelTest, BrokenRecordsShowDefaults)
{
    // Each part is broken in its own way: a technology that is a number, one with a text as its
    // cost and no key, satellites as an object instead of an array, and a site with nothing but
    // its country. The detail then brings a text where the strategic object belongs.
    feed(QStringLiteral("snapshot"),
         QJsonObject{{QStringLiteral("strategic"),
                      QJsonObject{{QStringLiteral("techs"), QJsonArray{QJsonValue(3), QJsonObject{{QStringLiteral("cost_usd"), "viel"}}}},
                                  {QStringLiteral("satellites"), QJsonObject{}},
                                  {QStringLiteral("sites"), QJsonArray{QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")}}}}}}});
    feed(QStringLiteral("country_economy"),
         QJsonObject{{QStringLiteral("code"), QStringLiteral("DEU")}, {QStringLiteral("strategic"), QStringLiteral("kaputt")}});
    panel.open(QStringLiteral("DEU"));
    // A broken technology keeps its row instead of being dropped, with dashes for the missing
    // texts and a cost of 0. Without a category no heading appears, so the two rows directly
    // follow the spending line that mid(1) skips.
    EXPECT_EQ(panel.lines(StrategicPanel::RESEARCH).mid(1),
              (QStringList{QStringLiteral("–\n– · 0 US$"), QStringLiteral("–\n– · 0 US$")}));
    // A technology without a key cannot be chosen.
    EXPECT_EQ(texts(panel.research_buttons()), (QStringList{"-Erforschen", "-Erforschen"}));
    EXPECT_EQ(panel.lines(StrategicPanel::ORBIT).at(0), QStringLiteral("Aufklärung: 0 im Orbit"));
    EXPECT_EQ(panel.lines(StrategicPanel::NUCLEAR).at(1), QStringLiteral("–: 0 Raketen"));
    // The site is listed because its country matches, but without missiles and an id it cannot be
    // chosen.
    EXPECT_EQ(texts(panel.site_buttons()), QStringList{"-Ziel wählen"});
}

// India: a nuclear power with launchers that has technologies left to research.
TEST_F(StrategicPanelTest, TheServerResearchesLaunchesASatelliteAndFiresAtAnEnemy)
{
    if (!start_world(QStringLiteral("IND")))
        GTEST_SKIP() << "veltriond is not built";
    const auto provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
    ASSERT_TRUE(provinces);
    panel.set_provinces(provinces.get());
    panel.open(QStringLiteral("IND"));
    QString refusal;
    // One variable serves all the steps below. Each wait also ends on a refusal, and the check
    // after it confirms that the text is still empty, so a failed step is reported with the
    // server's reason and does not run into the timeout.
    QObject::connect(net.get(), &Net::command_acknowledged, &panel, [&](qint64, bool ok, const QString& error) {
        if (!ok)
            refusal = error;
    });
    const auto project = [&] {
        return state->country_detail().value(QStringLiteral("strategic")).toObject().value(QStringLiteral("project")).toString();
    };

    // Research: the first technology open to the country becomes its project.
    const QJsonArray techs = state->strategic().value(QStringLiteral("techs")).toArray();
    // Row i of the buttons is used as index i into the technologies below, which works only if
    // every technology has exactly one button in the same order.
    ASSERT_EQ(panel.research_buttons().size(), techs.size());
    int row = -1;
    // The row < 0 in the condition stops the loop at the first match. The running project is left
    // out, because choosing it again would make the wait below succeed without any change.
    for (int i = 0; i < panel.research_buttons().size() && row < 0; ++i)
        if (panel.research_buttons()[i]->isEnabled() && techs[i].toObject().value(QStringLiteral("key")).toString() != project())
            row = i;
    ASSERT_GE(row, 0) << "nothing left to research";
    // The key is stored before the click, so the wait compares against the technology that was
    // actually pressed.
    const QString key = techs[row].toObject().value(QStringLiteral("key")).toString();
    panel.research_buttons()[row]->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return project() == key || !refusal.isEmpty(); }, TIMEOUT_MS));
    ASSERT_EQ(refusal, QString());
    EXPECT_EQ(panel.research_buttons()[row]->text(), QStringLiteral("Läuft"));

    // A reconnaissance satellite reaches orbit.
    const auto recon_line = [&] { return panel.lines(StrategicPanel::ORBIT).at(0); };
    const QString before = recon_line();
    ASSERT_TRUE(panel.satellite_buttons().at(0)->isEnabled());
    panel.satellite_buttons().at(0)->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return recon_line() != before || !refusal.isEmpty(); }, TIMEOUT_MS));
    ASSERT_EQ(refusal, QString());
    // The number is cut from the earlier line, so the check works with whatever the country starts
    // with: section 1 of "Aufklärung: 2 im Orbit" is "2", and 3 is expected afterwards.
    EXPECT_EQ(recon_line(), QStringLiteral("Aufklärung: %1 im Orbit").arg(before.section(QLatin1Char(' '), 1, 1).toInt() + 1));

    // At war with Iran, a missile from an armed site flies.
    net->send_command(QStringLiteral("declare_war"),
                      QJsonObject{{QStringLiteral("country"), QStringLiteral("IND")}, {QStringLiteral("target"), QStringLiteral("IRN")}});
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return state->at_war(QStringLiteral("IND"), QStringLiteral("IRN")) || !refusal.isEmpty(); }, TIMEOUT_MS));
    ASSERT_EQ(refusal, QString());
    // The first enabled button is the first site that can fire. The index is kept and used for the
    // click once a target is found.
    int armed = -1;
    for (int i = 0; i < panel.site_buttons().size() && armed < 0; ++i)
        if (panel.site_buttons()[i]->isEnabled())
            armed = i;
    ASSERT_GE(armed, 0);
    int target = -1;
    // The countries are indexed by province number, and that same number serves as the target
    // node. The first Iranian province is enough.
    for (int n = 0; n < provinces->province_count() && target < 0; ++n)
        if (provinces->countries()[size_t(n)] == QLatin1String("IRN"))
            target = n;
    ASSERT_GE(target, 0);
    // The spy has to exist before the launch, or the flight could be reported before anyone
    // listens.
    QSignalSpy flights(state.get(), &GameState::missile_launched);
    panel.site_buttons()[armed]->click();
    panel.set_target(target);
    // With the provinces set, the target line shows the name of the node and not its bare number.
    EXPECT_TRUE(panel.lines(StrategicPanel::NUCLEAR).contains(QStringLiteral("Ziel: %1").arg(provinces->node_name(target))));
    panel.launch_button()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return !flights.isEmpty() || !refusal.isEmpty(); }, TIMEOUT_MS));
    ASSERT_EQ(refusal, QString());
    // The flight the server reports must head for the province that was aimed at, which closes the
    // path from set_target() through the command and back.
    EXPECT_EQ(flights.at(0).at(0).toJsonObject().value(QStringLiteral("target")).toInt(), target);
    panel.set_provinces(nullptr);
}
