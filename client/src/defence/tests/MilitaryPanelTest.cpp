// The military panel with a real client state: rows from fed protocol
// frames, the commands a peer receives, and a round trip with veltriond.
#include "DefenceTestSupport.h"

#include "DefenceRows.h"
#include "MilitaryPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>

using namespace defencetest;

namespace {

// The key and domain are plain ASCII and go through fromLatin1. The name needs fromUtf8, because
// names such as "Flugzeugträger" hold umlauts that fromLatin1 would split into two wrong
// characters each.
QJsonObject unit_type(const char* key, const char* name, int days, const char* domain)
{
    return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("name"), QString::fromUtf8(name)},
                       {QStringLiteral("train_days"), days},
                       {QStringLiteral("domain"), QString::fromLatin1(domain)}};
}

// The panel belongs to the derived fixture, so it is built after the base fixture and destroyed
// before it. It starts without data: each test feeds frames and calls open() itself, in the order
// it wants to check.
struct MilitaryPanelTest : DefenceFixture {
    MilitaryPanel panel;

    // The three buildings differ in one condition each, so that exactly one can serve as a base
    // for DEU: 7 is its own and finished, 8 is its own but has 3 days left, and 9 is finished but
    // belongs to FRA. The units come from the caller, as each test needs different ones.
    void feed_types_and_units(const QJsonArray& units)
    {
        feed(QStringLiteral("snapshot"),
             QJsonObject{{QStringLiteral("military"),
                          QJsonObject{{QStringLiteral("types"),
                                       QJsonArray{unit_type("infantry", "Infanterie", 30, "land"),
                                                  unit_type("armor", "Panzer", 60, "land"),
                                                  unit_type("air", "Kampfflugzeuge", 90, "air"),
                                                  unit_type("carrier", "Flugzeugträger", 400, "sea")}},
                                      {QStringLiteral("units"), units}}},
                         {QStringLiteral("strategic"),
                          QJsonObject{{QStringLiteral("buildings"),
                                       QJsonArray{QJsonObject{{QStringLiteral("id"), 7}, {QStringLiteral("country"), QStringLiteral("DEU")},
                                                              {QStringLiteral("type"), QStringLiteral("airbase")},
                                                              {QStringLiteral("node"), 12}, {QStringLiteral("days_left"), 0}},
                                                  QJsonObject{{QStringLiteral("id"), 8}, {QStringLiteral("country"), QStringLiteral("DEU")},
                                                              {QStringLiteral("type"), QStringLiteral("barracks")},
                                                              {QStringLiteral("node"), 13}, {QStringLiteral("days_left"), 3}},
                                                  QJsonObject{{QStringLiteral("id"), 9}, {QStringLiteral("country"), QStringLiteral("FRA")},
                                                              {QStringLiteral("type"), QStringLiteral("shipyard")},
                                                              {QStringLiteral("node"), 14}, {QStringLiteral("days_left"), 0}}}}}}});
    }
    // The detail frame carries the budget, the unit costs and the known technologies, which the
    // snapshot lacks. With the default argument nothing is researched. The count of 3 infantry is
    // independent of the units in the snapshot, so a test can tell which of the two a label uses.
    void feed_detail(const QJsonArray& known = {})
    {
        feed(QStringLiteral("country_economy"),
             QJsonObject{{QStringLiteral("code"), QStringLiteral("DEU")},
                         {QStringLiteral("military"),
                          QJsonObject{{QStringLiteral("upkeep_usd"), 100.0e9},
                                      {QStringLiteral("available_usd"), 300.0e9},
                                      {QStringLiteral("readiness_target"), 0.8},
                                      {QStringLiteral("unit_cost_usd"),
                                       QJsonObject{{QStringLiteral("infantry"), 200.0e9},
                                                   {QStringLiteral("armor"), 200.5e9},
                                                   {QStringLiteral("air"), 1.0e9},
                                                   {QStringLiteral("carrier"), 5.0e9}}},
                                      {QStringLiteral("counts"), QJsonObject{{QStringLiteral("infantry"), 3}}}}},
                         {QStringLiteral("strategic"), QJsonObject{{QStringLiteral("known"), known}}}});
    }
    // Finds a button by its type key: the position of the key in TYPE_ORDER is also the position
    // of its button in recruit_buttons(). Both must keep the same order, or a test would press the
    // wrong type.
    QPushButton* recruit(const char* type) const
    {
        // value() yields a null pointer when the button list is shorter than TYPE_ORDER, and an
        // unknown key ends at the return below. Either way the caller gets null, so ASSERT_TRUE on
        // the result can report it.
        for (size_t i = 0; i < MilitaryPanel::TYPE_ORDER.size(); ++i)
            if (QLatin1String(MilitaryPanel::TYPE_ORDER[i]) == QLatin1String(type))
                return panel.recruit_buttons().value(int(i));
        return nullptr;
    }
};

} // namespace

TEST_F(MilitaryPanelTest, RecruitRowsFollowTheBudgetAndTheResearch)
{
    feed_types_and_units({});
    panel.open(QStringLiteral("DEU"));
    EXPECT_EQ(panel.title()->text(), QStringLiteral("Militär – DEU"));
    // Before the detail: a request to wait, every button off without a tooltip.
    EXPECT_EQ(panel.budget_line()->text(), QStringLiteral("Haushaltsdaten laden … (Land auswählen)"));
    // The snapshot names four types, yet there are eleven buttons: the rows do not depend on which
    // types were fed. This keeps the index lookup in recruit() valid.
    ASSERT_EQ(panel.recruit_buttons().size(), 11);
    for (QPushButton* b : panel.recruit_buttons()) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_TRUE(b->toolTip().isEmpty());
    }

    feed_detail();
    // Only the start of the text is compared, up to and including the line break; what follows on
    // the next line is left open. The share arrives as 0.8 and is shown as 80 %.
    EXPECT_TRUE(panel.budget_line()->text().startsWith(
        QStringLiteral("Unterhalt 100,00 Mrd. US$ von 300,00 Mrd. US$ pro Jahr (70 % der Verteidigungsausgaben) · "
                       "Zielbereitschaft 80 %\n")))
        << panel.budget_line()->text().toStdString();
    struct Row {
        const char* type;
        bool enabled;
        const char* tooltip;
    };
    // The headroom is 300 - 100 = 200 billion. Infantry costs exactly 200.0 and still fits, while
    // armor at 200.5 is over by half a billion. The carrier costs only 5, so the budget cannot be
    // what blocks it, and its tooltip must name the research instead.
    const Row rows[] = {
        {"infantry", true, ""},  // cost equal to the headroom
        {"armor", false, "Haushalt reicht nicht – Verteidigungsanteil erhöhen oder Einheiten auflösen."},
        {"air", true, ""},
        {"carrier", false, "Forschung fehlt (Taste R)."}, // affordable, but not researched
    };
    for (const Row& row : rows) {
        QPushButton* b = recruit(row.type);
        ASSERT_TRUE(b) << row.type;
        EXPECT_EQ(b->isEnabled(), row.enabled) << row.type;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(row.tooltip)) << row.type;
    }
    // The technology key is "carriers", while the unit type is "carrier". The budget figures stay
    // the same in this second frame, so the research alone turns the button on.
    feed_detail({QStringLiteral("carriers")});
    EXPECT_TRUE(recruit("carrier")->isEnabled());
    // The row labels have no accessor, so the text is searched among all labels of the panel. The
    // 3 must come from the counts in the detail frame, because the snapshot was fed without any
    // units.
    bool found = false;
    for (const QLabel* l : panel.findChildren<QLabel*>())
        found = found || l->text() == QStringLiteral("Infanterie (3) · 200,00 Mrd. US$/Jahr · 30 Tage");
    EXPECT_TRUE(found);
}

TEST_F(MilitaryPanelTest, TheUnitListShowsOwnUnitsWithTheirState)
{
    // Every unit carries 12 training days, whatever its status, so the expected rows also prove
    // that the days appear only for a unit in training. The strength of 1.0 and readiness of 0.5
    // become 100 % and 50 %.
    auto unit = [](int id, const char* country, const char* type, const char* status, const QJsonArray& path = {}) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("country"), QString::fromLatin1(country)},
                           {QStringLiteral("type"), QString::fromLatin1(type)},
                           {QStringLiteral("name"), QStringLiteral("Einheit %1").arg(id)},
                           {QStringLiteral("node"), 4}, {QStringLiteral("status"), QString::fromLatin1(status)},
                           {QStringLiteral("training_days_left"), 12}, {QStringLiteral("path"), path},
                           {QStringLiteral("strength"), 1.0}, {QStringLiteral("readiness"), 0.5}};
    };
    // The units are fed out of order on purpose. Infantry is listed before armor, and within a
    // type the lower id comes first, so 5, 2, 9, 3 becomes 3, 9, 2, 5. Unit 4 belongs to FRA and
    // must not appear.
    feed_types_and_units({unit(5, "DEU", "armor", "moving", QJsonArray{6, 9}), unit(2, "DEU", "armor", "moving"),
                          unit(9, "DEU", "infantry", "training"), unit(3, "DEU", "infantry", "retreating"),
                          unit(4, "FRA", "infantry", "idle")});
    // The selection is set before the panel opens, so the first build of the list must already put
    // the marker on unit 3.
    panel.set_selected(3);
    panel.open(QStringLiteral("DEU"));
    QStringList rows;
    for (QPushButton* b : panel.unit_rows())
        rows << DefenceRows::row_text(b);
    // A status without a German text, here "retreating", is shown as it came. Of the path 6, 9
    // only the last node is printed as the destination, and a moving unit with an empty path gets
    // no arrow.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("▶ Einheit 3 · 4 · retreating · Stärke 100 % · Bereit 50 %"),
                        QStringLiteral("Einheit 9 · 4 · in Ausbildung (12 Tage) · Stärke 100 % · Bereit 50 %"),
                        QStringLiteral("Einheit 2 · 4 · auf dem Marsch · Stärke 100 % · Bereit 50 %"),
                        QStringLiteral("Einheit 5 · 4 · auf dem Marsch → 9 · Stärke 100 % · Bereit 50 %"),
                    }));
    QSignalSpy picked(&panel, &MilitaryPanel::unit_selected);
    // Row 1 is unit 9 in the sorted list. The signal must carry the id of the unit, not the index
    // of the row.
    panel.unit_rows().at(1)->click();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0).at(0).toLongLong(), 9);

    // Bases: the capital and the finished own airbase.
    ASSERT_EQ(panel.base_chooser()->count(), 2);
    // Entry 0 is the capital. Of the fed buildings only 7 is left, shown with its node 12;
    // building 8 is unfinished and 9 is foreign.
    EXPECT_EQ(panel.base_chooser()->itemText(1), QStringLiteral("Flugplatz (Luft) – 12"));
    // The airbase is selected first, so that the index has to move back when the entry disappears.
    panel.base_chooser()->setCurrentIndex(1);
    // A base the server no longer lists falls back to the capital.
    feed(QStringLiteral("snapshot"), QJsonObject{});
    feed(QStringLiteral("units"), QJsonObject{{QStringLiteral("units"), QJsonArray{}}});
    EXPECT_EQ(panel.base_chooser()->count(), 1);
    EXPECT_EQ(panel.base_chooser()->currentIndex(), 0);
}

TEST_F(MilitaryPanelTest, RecruitingSendsTheChosenBaseOnlyWhereItsKindFits)
{
    testpeer::Peer peer;
    net->connect_to(peer.url());
    ASSERT_TRUE(testpeer::step_until(driver, [&] { return net->is_online(); }));
    // Id, country and type are enough for the unit to get a row with a disband button.
    feed_types_and_units({QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("country"), QStringLiteral("DEU")},
                                      {QStringLiteral("type"), QStringLiteral("infantry")}}});
    feed_detail();
    panel.open(QStringLiteral("DEU"));
    panel.base_chooser()->setCurrentIndex(1); // the airbase
    // Both types are recruited while the airbase stays selected, so a difference in the building
    // sent can only come from the type.
    recruit("infantry")->click();
    recruit("air")->click();
    panel.disband_buttons().at(0)->click();
    // The disband command was clicked last. Once it has arrived, the two recruit commands sent
    // before it are there as well and can be counted.
    ASSERT_TRUE(testpeer::step_until(driver, [&] { return peer.commands(QStringLiteral("disband_unit")).size() == 1; }));
    const auto recruits = peer.commands(QStringLiteral("recruit_unit"));
    ASSERT_EQ(recruits.size(), 2u);
    auto args = [](const testpeer::Peer::Received& r) {
        return r.json.value(QStringLiteral("p")).toObject().value(QStringLiteral("args")).toObject();
    };
    // The default of -1 separates a missing or non-numeric field from a real 0. Infantry is a land
    // unit and does not fit the airbase, so 0 is sent in place of the chosen base. The air unit
    // gets 7, which is the id of the building and not its node 12.
    EXPECT_EQ(args(recruits[0]).value(QStringLiteral("building")).toInt(-1), 0);
    EXPECT_EQ(args(recruits[1]).value(QStringLiteral("building")).toInt(-1), 7);
    EXPECT_EQ(args(recruits[1]).value(QStringLiteral("type")).toString(), QStringLiteral("air"));
    EXPECT_EQ(args(recruits[1]).value(QStringLiteral("country")).toString(), QStringLiteral("DEU"));
    EXPECT_EQ(args(peer.commands(QStringLiteral("disband_unit"))[0]).value(QStringLiteral("unit_id")).toInt(), 1);
}

TEST_F(MilitaryPanelTest, TheServerRaisesAUnitAndDisbandsIt)
{
    if (!start_world(QStringLiteral("DEU")))
        GTEST_SKIP() << "veltriond is not built";
    panel.open(QStringLiteral("DEU"));
    auto own_units = [&] {
        QList<qint64> ids;
        for (auto it = state->units().constBegin(); it != state->units().constEnd(); ++it)
            if (it->value(QStringLiteral("country")).toString() == QLatin1String("DEU"))
                ids << it.key();
        return ids;
    };
    // The server assigns the id of the new unit, so it can only be found by comparing the own
    // units before and after the click.
    const QList<qint64> before = own_units();
    ASSERT_TRUE(recruit("infantry"));
    ASSERT_TRUE(recruit("infantry")->isEnabled()) << panel.budget_line()->text().toStdString();
    QString refusal;
    // A refusal is kept so that the wait below can end at once and the failure shows the server's
    // reason instead of a bare timeout.
    QObject::connect(net.get(), &Net::command_acknowledged, &panel, [&](qint64, bool ok, const QString& error) {
        if (!ok)
            refusal = error;
    });
    recruit("infantry")->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return own_units().size() > before.size() || !refusal.isEmpty(); },
                                        TIMEOUT_MS));
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    qint64 raised = -1;
    for (qint64 id : own_units())
        if (!before.contains(id))
            raised = id;
    EXPECT_EQ(state->units().value(raised).value(QStringLiteral("status")).toString(), QStringLiteral("training"));
    // The panel lists it, and its ✕ disbands it.
    int row = -1;
    // The index found here is also used for disband_buttons(), which runs parallel to unit_rows().
    for (int i = 0; i < panel.unit_rows().size(); ++i)
        if (DefenceRows::row_text(panel.unit_rows()[i]).contains(QStringLiteral("in Ausbildung")))
            row = i;
    ASSERT_GE(row, 0);
    panel.disband_buttons().at(row)->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return !state->units().contains(raised); }, TIMEOUT_MS));
}

// On a 1600 x 900 screen the room above the minimap is short: the window's
// lists give up height, and the window refits when its content grows.
TEST_F(MilitaryPanelTest, TheWindowFitsAboveTheMinimapWithItsContent)
{
    QWidget screen;
    screen.resize(1600, 900);
    auto* minimap = new QWidget(&screen);
    minimap->setObjectName(QStringLiteral("Minimap"));
    // The minimap's top edge lies at y = 599, so that is the height left for the window. The
    // minimap and the window are children of the same widget, which puts their geometries in one
    // coordinate system and also deletes both when it goes.
    minimap->setGeometry(1253, 599, 331, 193);
    auto* window = new MilitaryPanel(QStringLiteral("Military"), &screen);
    screen.show();
    auto unit = [](int id) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("country"), QStringLiteral("DEU")},
                           {QStringLiteral("type"), QStringLiteral("infantry")},
                           {QStringLiteral("name"), QStringLiteral("Einheit %1").arg(id)},
                           {QStringLiteral("node"), 4}, {QStringLiteral("status"), QStringLiteral("idle")},
                           {QStringLiteral("strength"), 1.0}, {QStringLiteral("readiness"), 1.0}};
    };
    window->open(QStringLiteral("DEU"));
    // The layout requests that open() posted have to be delivered before positions can be read.
    QCoreApplication::sendPostedEvents();
    const auto labels = window->findChildren<QLabel*>();
    const auto none = std::find_if(labels.begin(), labels.end(),
                                   [](const QLabel* l) { return l->text() == QStringLiteral("keine Einheiten"); });
    ASSERT_NE(none, labels.end());
    // The y position is relative to the label's parent. A label centred in the free space of the
    // list would lie further down than 8 pixels.
    EXPECT_LT((*none)->y(), 8) << "the empty list says so at its top";
    // The units and the detail arrive while the window is already open, so it has to refit to
    // content that grew after the first layout.
    feed_types_and_units({unit(1), unit(2), unit(3)});
    feed_detail();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_LE(window->geometry().bottom(), minimap->y()) << "the window stands over the minimap";
    window->layout()->activate();
    int below = 0;
    // Walks the rows from top to bottom and skips spacers, nested layouts and hidden widgets.
    // QRect::bottom() is the last pixel inside the row, hence the + 1: a row at y = 10 with a
    // height of 20 has its bottom at 29, and the next may start at 30.
    for (int i = 0; i < window->layout()->count(); ++i) {
        const QWidget* row = window->layout()->itemAt(i)->widget();
        if (!row || !row->isVisibleTo(window))
            continue;
        EXPECT_GE(row->y(), below) << "row " << i << " runs into the one above";
        EXPECT_GE(row->height(), row->minimumSizeHint().height()) << "row " << i << " is squeezed";
        below = row->geometry().bottom() + 1;
    }
    EXPECT_LE(below, window->height());
    // The lower bound keeps the checks above from passing with a window that has simply collapsed.
    EXPECT_GE(window->height(), 360);
}
