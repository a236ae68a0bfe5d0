/*
 * Checks what GameState stores, signals and forgets as server messages come in, and how
 * SessionFile keeps login tokens on disk. Most tests feed a payload and read the getters or signal
 * spies straight afterwards. Those that concern login, resuming or the loss of the link go online
 * first and look at the commands the test peer received. Clock tests move time by stepping the
 * driver instead of waiting, so they can compare exact values. GameState and SessionFile meet in
 * the token file, which the login tests also open directly to see what was really saved.
 */
#include "StateFixture.h"

#include "Envelope.h"
#include "SessionFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using testpeer::step_until;
using GameStateTest = StateFixture;

// A QHash has no fixed order, while the expected rows are written as QMap literals; the ordered
// copy makes the two comparable.
QMap<QString, double> sorted(const QHash<QString, double>& row)
{
    QMap<QString, double> out;
    for (auto it = row.begin(); it != row.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Records the names of GameState's signals in the order they fire.
struct SignalLog {
    // Names pile up from construction on, so a test creates the log after the set-up whose signals
    // it does not want to see.
    QStringList names;
    explicit SignalLog(GameState* s)
    {
        // The inner lambda takes any arguments, so one helper fits signals of different
        // signatures. It holds this, and the connections last as long as the GameState: the log
        // must not be moved, and no connected signal may fire after its lifetime ends.
        auto add = [this](const char* n) { return [this, n](auto&&...) { names << QString::fromLatin1(n); }; };
        QObject::connect(s, &GameState::world_received, add("world"));
        QObject::connect(s, &GameState::clock_changed, add("clock"));
        QObject::connect(s, &GameState::economy_updated, add("economy"));
        QObject::connect(s, &GameState::politics_updated, add("politics"));
        QObject::connect(s, &GameState::diplomacy_updated, add("diplomacy"));
        QObject::connect(s, &GameState::owners_updated, add("owners"));
        QObject::connect(s, &GameState::strategic_updated, add("strategic"));
        QObject::connect(s, &GameState::war_updated, add("war"));
        QObject::connect(s, &GameState::units_updated, add("units"));
        QObject::connect(s, &GameState::event_received, add("event"));
        QObject::connect(s, &GameState::alert_received, add("alert"));
        QObject::connect(s, &GameState::auth_changed, add("auth_changed"));
        QObject::connect(s, &GameState::auth_result, add("auth_result"));
        QObject::connect(s, &GameState::player_country_changed, add("player_country"));
    }
};

// Good entries stand beside bad ones on purpose: a number among the countries, a country without
// "code", a market entry without "good", units whose id is a text or missing, a text among the
// events. The tests count on exactly the good ones being stored, so a new entry here changes
// several expectations.
const char* kSnapshot = R"({
  "countries": [{"code": "DEU", "name": "Deutschland"}, {"code": "FRA", "name": "Frankreich"}, 7, {"name": "ohne Code"}],
  "clock": {"tick": 12, "game_time_ms": 1767225600000, "time_scale": 3600, "paused": false},
  "economy": {"fields": ["gdp_usd", "growth_pct"], "values": {"DEU": [4.1e12, 0.8], "FRA": [3.0e12]},
              "day": 3, "market": [{"good": "oil", "price_index": 1.2}, {"price_index": 2}, "x"]},
  "politics": {"fields": ["stability"], "values": {"DEU": [71]}, "day": 3},
  "diplomacy": {"orgs": [{"id": "EU", "kind": "union", "members": ["DEU", "FRA"]}]},
  "owners": {"DEU": "anna"},
  "strategic": {"techs": [{"key": "drones"}], "deposits": [{"good": "oil"}]},
  "war": {"wars": []},
  "military": {"types": [{"key": "infantry"}, {"domain": "sea"}],
               "units": [{"id": 4, "country": "DEU", "type": "infantry"}, {"id": "5"}, {"country": "FRA"}]},
  "events": [{"day": 1, "text": "a"}, "kein Objekt", {"day": 2, "text": "b"}]
})";

TEST_F(GameStateTest, SnapshotStoresEveryPartInItsOrder)
{
    ASSERT_TRUE(go_online());
    SignalLog log(state.get());
    feed(QStringLiteral("snapshot"), parse(kSnapshot));

    // The order is part of the contract with listeners. "world" is absent because a snapshot
    // brings no world info, and the three entries under "events" give two signals since one of
    // them is a text.
    EXPECT_EQ(log.names, (QStringList{"clock", "economy", "politics", "diplomacy", "owners", "strategic", "war",
                                      "units", "event", "event"}));
    EXPECT_EQ(state->countries(), (QMap<QString, QString>{{"DEU", "Deutschland"}, {"FRA", "Frankreich"}}));
    EXPECT_EQ(state->tick(), 12);
    EXPECT_EQ(state->time_scale(), 3600.0);
    EXPECT_EQ(state->economy_value("DEU", "gdp_usd"), 4.1e12);
    // Cells belong to columns by position. The row of FRA has one cell, so it fills "gdp_usd" and
    // leaves "growth_pct" without a value rather than at 0.
    EXPECT_EQ(state->economy_value("FRA", "gdp_usd"), 3.0e12);
    EXPECT_EQ(state->economy_value("FRA", "growth_pct"), std::nullopt); // a short row
    EXPECT_EQ(state->economy_value("ITA", "gdp_usd"), std::nullopt);
    EXPECT_TRUE(state->is_simulated("FRA"));
    EXPECT_EQ(state->economy_day(), 3);
    EXPECT_EQ(state->market().keys(), QStringList{"oil"});
    EXPECT_EQ(state->politics().value("DEU", "stability"), 71.0);
    EXPECT_EQ(state->owners().value("DEU"), QStringLiteral("anna"));
    EXPECT_EQ(state->memberships("FRA").size(), 1);
    // Of the three units only the one with a numeric id is stored: "5" is a text and is not
    // converted.
    EXPECT_EQ(state->units().keys(), QList<qint64>{4});
    EXPECT_EQ(state->unit_types().keys(), QStringList{"infantry"});
    // Stops the test on a wrong size, because the next line reads the element at index 1.
    ASSERT_EQ(state->events().size(), 2);
    EXPECT_EQ(state->events().at(1).value("text").toString(), QStringLiteral("b"));
}

TEST_F(GameStateTest, SnapshotPartsOfTheWrongTypeKeepOrEmpty)
{
    // Fills the parts first, so that afterwards a part that was kept can be told from one that was
    // emptied.
    feed(QStringLiteral("snapshot"), parse(kSnapshot));
    feed(QStringLiteral("intel"), parse(R"({"networks": []})"));
    // Each part arrives with a JSON type its reader does not expect. What is kept and what is
    // emptied differs from part to part, so a change to one reader must not be copied blindly to
    // the others.
    feed(QStringLiteral("snapshot"), parse(R"({"countries": {"DEU": 1}, "clock": [], "economy": [1],
        "politics": "x", "diplomacy": 5, "owners": ["DEU"], "strategic": "x", "war": 3, "military": {"units": 4},
        "events": {"a": 1}})"));
    // Economy, politics and diplomacy are kept; the other parts are emptied.
    EXPECT_TRUE(state->is_simulated("DEU"));
    EXPECT_FALSE(state->politics().isEmpty());
    EXPECT_FALSE(state->diplomacy().isEmpty());
    EXPECT_TRUE(state->countries().isEmpty());
    EXPECT_TRUE(state->owners().isEmpty());
    EXPECT_TRUE(state->strategic().isEmpty());
    EXPECT_TRUE(state->war().isEmpty());
    EXPECT_TRUE(state->units().isEmpty());
    EXPECT_TRUE(state->unit_types().isEmpty());
    EXPECT_TRUE(state->events().isEmpty());
    EXPECT_FALSE(state->intel().isEmpty()); // not part of a snapshot
}

TEST_F(GameStateTest, TablesAreUnpackedColumnByColumn)
{
    // One input row for "DEU" under the fields a, b and c, with the columns it should give and
    // whether the row should exist at all.
    struct Case {
        const char* name;
        const char* values;
        QMap<QString, double> expected; // empty map = a row without columns
        bool has_row;
    };
    // Skipped cells do not shift the others: in ["1", null, 3] the 3 stays in column c. The last
    // case relies on its place, because the case before it left a row for "DEU"; the missing row
    // shows that a new table replaces the old one instead of being merged into it.
    const std::vector<Case> cases{
        {"full row", R"([1, 2, 3])", {{"a", 1}, {"b", 2}, {"c", 3}}, true},
        {"shorter than the fields", R"([1])", {{"a", 1}}, true},
        {"longer than the fields", R"([1, 2, 3, 4, 5])", {{"a", 1}, {"b", 2}, {"c", 3}}, true},
        {"cells of other types", R"(["1", null, 3])", {{"c", 3}}, true},
        {"empty list", R"([])", {}, true},
        {"not a list", R"(7)", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral(R"({"fields": ["a", "b", "c"], "values": {"DEU": %1}})").arg(c.values);
        // Created anew for each case, which is why the count below is 1 every time.
        QSignalSpy economy(state.get(), &GameState::economy_updated);
        feed(QStringLiteral("economy"), QJsonDocument::fromJson(text.toUtf8()).object());
        feed(QStringLiteral("politics"), QJsonDocument::fromJson(text.toUtf8()).object());
        ASSERT_EQ(economy.count(), 1);
        EXPECT_EQ(economy.at(0).at(0).toInt(), 0); // "day" missing
        // Tells whether a row exists, not whether it has values: [] gives a simulated country with
        // no columns, 7 gives no row.
        EXPECT_EQ(state->is_simulated("DEU"), c.has_row);
        // Both tables got the same text, so a difference here means that the two messages are
        // unpacked by different rules.
        for (const GameState::Table* table : {&state->economy(), &state->politics()}) {
            EXPECT_EQ(sorted(table->row("DEU")), c.expected);
        }
    }
    // Field names that are not texts name no column; a table without "fields" has empty rows.
    feed(QStringLiteral("economy"), parse(R"({"fields": [1, "b"], "values": {"DEU": [5, 6]}, "day": 9})"));
    // The number 1 names nothing but still takes up its position, so "b" belongs to the second
    // cell, the 6.
    EXPECT_EQ(state->economy().row("DEU").keys(), QStringList{"b"});
    EXPECT_EQ(state->economy_day(), 9);
    feed(QStringLiteral("economy"), parse(R"({"values": {"DEU": [5, 6]}})"));
    EXPECT_TRUE(state->is_simulated("DEU"));
    EXPECT_TRUE(state->economy().row("DEU").isEmpty());
    // A repeated column name means its last column.
    feed(QStringLiteral("economy"), parse(R"({"fields": ["a", "b", "a"], "values": {"DEU": [1, 2, 3], "FRA": [1, 2]}})"));
    // "a" stands at positions 0 and 2, and the later one counts: DEU has a third cell and gets a =
    // 3.
    EXPECT_EQ(sorted(state->economy().row("DEU")), (QMap<QString, double>{{"a", 3}, {"b", 2}}));
    // FRA has two cells, so position 2 is empty. The 1 at position 0 is not used as a substitute,
    // and "a" is missing altogether.
    EXPECT_EQ(sorted(state->economy().row("FRA")), (QMap<QString, double>{{"b", 2}}));
}

TEST_F(GameStateTest, AWideTableOfShortRowsCostsOnlyWhatItCarries)
{
    // 100 000 columns and 100 000 rows without cells: padded out, that would be 10^10 cells.
    constexpr int kWide = 100000;
    // Written as bytes by hand, so that the frame runs through the whole packet handling and is
    // not limited to the table reader.
    QByteArray frame = R"({"t":"economy","p":{"day":5,"fields":[)";
    for (int i = 0; i < kWide; ++i)
        frame += (i ? ",\"f" : "\"f") + QByteArray::number(i) + '"';
    frame += R"(],"values":{"DEU":[1,2,3])";
    for (int i = 0; i < kWide; ++i)
        frame += ",\"C" + QByteArray::number(i) + "\":[]";
    frame += "}}}";
    // With 100 000 names and 100 000 empty rows the frame comes to about 2.1 million bytes. It has
    // to fit the limit for one frame, or the test would no longer be about unpacking.
    ASSERT_LE(frame.size(), protocol::MAX_FRAME_BYTES);
    QSignalSpy economy(state.get(), &GameState::economy_updated);
    net->handle_packet(frame);
    ASSERT_EQ(economy.count(), 1);
    // The rows C0 to C99999 and the one of DEU.
    EXPECT_EQ(state->economy().size(), kWide + 1);
    EXPECT_EQ(state->economy_value("DEU", "f2"), 3.0);
    // The column f3 exists, but DEU brought three cells, f0 to f2. A missing cell has to read as
    // no value, not as 0.
    EXPECT_EQ(state->economy_value("DEU", "f3"), std::nullopt);
    EXPECT_EQ(state->economy_value("C7", "f0"), std::nullopt);
    EXPECT_TRUE(state->is_simulated("C7"));
    // The proof that rows are not padded: DEU holds its three cells and not one for each of the
    // 100 000 fields.
    EXPECT_EQ(state->economy().row("DEU").size(), 3);
}

TEST_F(GameStateTest, StrategicMessagesKeepTheSnapshotCatalogues)
{
    // Sets the three catalogues "techs", "building_types" and "deposits", along with "buildings",
    // which is ordinary state and follows different rules below.
    feed(QStringLiteral("snapshot"), parse(R"({"strategic": {"techs": ["t1"], "building_types": ["b1"],
                                              "deposits": ["d1"], "buildings": ["x1"]}})"));
    // New catalogues in a message do not replace those of the snapshot.
    feed(QStringLiteral("strategic"), parse(R"({"techs": ["t2"], "buildings": ["x2"], "sites": []})"));
    // t1 wins over the t2 of the message, and the catalogues the message left out are still there.
    // "buildings" and "sites" come from the message.
    EXPECT_EQ(state->strategic(), parse(R"({"techs": ["t1"], "building_types": ["b1"], "deposits": ["d1"],
                                          "buildings": ["x2"], "sites": []})"));
    // An empty "deposits" replaces them; without "buildings" they are gone.
    feed(QStringLiteral("strategic"), parse(R"({"deposits": []})"));
    // What is not a catalogue lives for one message: "sites" is gone here just as "buildings" is.
    EXPECT_EQ(state->strategic(), parse(R"({"techs": ["t1"], "building_types": ["b1"], "deposits": []})"));
    // A later snapshot replaces everything.
    feed(QStringLiteral("snapshot"), parse(R"({"strategic": {"techs": ["t3"]}})"));
    EXPECT_EQ(state->strategic(), parse(R"({"techs": ["t3"]})"));
    feed(QStringLiteral("strategic"), parse(R"({"building_types": ["b9"]})"));
    // A catalogue the snapshot did not bring is taken from the message, here b9, while t3 stays as
    // it was.
    EXPECT_EQ(state->strategic(), parse(R"({"techs": ["t3"], "building_types": ["b9"]})"));
}

TEST_F(GameStateTest, UnitsAreUpsertedThenRemoved)
{
    QSignalSpy spy(state.get(), &GameState::units_updated);
    feed(QStringLiteral("units"), parse(R"({"units": [{"id": 7, "node": 1}, {"id": 8}], "day": 4})"));
    // The message updates unit 7 and removes it again, and mixes in a text id, a unit without id
    // and a bare number.
    feed(QStringLiteral("units"), parse(R"({"units": [{"id": 7, "node": 2}, {"id": "9"}, {"node": 3}, 5],
                                           "removed": [7, 11, "8"]})"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<QList<qint64>>(), (QList<qint64>{7, 8}));
    // The signal lists the upserted ids first and the removed ones after them, without merging: 7
    // appears twice, and 11 is named although no such unit was stored. Listeners therefore have to
    // cope with repeated ids and with ids they cannot find.
    EXPECT_EQ(spy.at(1).at(0).value<QList<qint64>>(), (QList<qint64>{7, 7, 11}));
    // Removal runs last; the other way round, unit 7 would have come back. Unit 8 stays because
    // the "8" under "removed" is a text.
    EXPECT_EQ(state->units().keys(), QList<qint64>{8});
    EXPECT_EQ(state->units_day(), 4); // unchanged when missing
}

TEST_F(GameStateTest, AlertsAreReportsAndEventsWithTheirLimits)
{
    QStringList order;
    QObject::connect(state.get(), &GameState::event_received, [&](const QJsonObject&) { order << "event"; });
    QObject::connect(state.get(), &GameState::alert_received, [&](const QJsonObject&) { order << "alert"; });
    feed(QStringLiteral("event"), parse(R"({"text": "world"})"));
    // Together with the event before it this makes 61 reports and 62 events, enough to push both
    // lists over their limits.
    for (int i = 1; i <= 61; ++i)
        feed(QStringLiteral("alert"), QJsonObject{{"text", QString::number(i)}});
    // An alert is announced as an event first and as an alert second; the first "event" belongs to
    // the plain message.
    EXPECT_EQ(order.mid(0, 3), (QStringList{"event", "event", "alert"}));
    ASSERT_EQ(state->reports().size(), GameState::MAX_REPORTS);
    // The oldest entries fall out. Texts 2 to 61 remain, which is 60 reports, so changing
    // MAX_REPORTS means changing this text too.
    EXPECT_EQ(state->reports().first().value("text").toString(), QStringLiteral("2"));
    EXPECT_EQ(state->reports().last().value("text").toString(), QStringLiteral("61"));
    ASSERT_EQ(state->events().size(), GameState::MAX_EVENTS);
    // Texts 12 to 61 remain, which is 50 events; the plain event and the alerts 1 to 11 have
    // dropped out.
    EXPECT_EQ(state->events().first().value("text").toString(), QStringLiteral("12"));
}

TEST_F(GameStateTest, OnlineClockStandsWhilePausedAndRunsOnTheMonotonicClock)
{
    ASSERT_TRUE(go_online());
    QSignalSpy clocks(state.get(), &GameState::clock_changed);
    const double t0 = 1767225600.0;
    feed(QStringLiteral("time"), parse(R"({"clock": {"tick": 1, "game_time_ms": 1767225600000,
                                          "time_scale": 3600, "paused": true}})"));
    // The spy's count runs through the whole test: the signal fires when the scale or the pause
    // state changes, not for each clock received.
    ASSERT_EQ(clocks.count(), 1);
    EXPECT_TRUE(state->is_authoritative());
    // Five seconds of driver time, which must not move a paused clock.
    driver.step_many(10, 0.5);
    EXPECT_EQ(state->game_time(), t0);

    // Same scale and pause state: no signal, but the new clock counts.
    feed(QStringLiteral("time"), parse(R"({"clock": {"game_time_ms": 1767225660000, "time_scale": 3600,
                                          "paused": true}})"));
    EXPECT_EQ(clocks.count(), 1);
    EXPECT_EQ(state->game_time(), t0 + 60);

    // Running: extrapolated from the clock's arrival by the scale.
    feed(QStringLiteral("time"), parse(R"({"clock": {"game_time_ms": 1767225600000, "time_scale": 3600}})"));
    // The scale is unchanged, but "paused" is missing and reads as false, so the clock starts
    // running and the signal fires.
    ASSERT_EQ(clocks.count(), 2);
    EXPECT_EQ(clocks.at(1).at(2).toBool(), false);
    EXPECT_EQ(state->game_time(), t0);
    driver.step_many(4, 0.5);
    // Four steps of 0.5 s are 2 s of real time, and at scale 3600 that gives 7200 s of game time.
    EXPECT_EQ(state->game_time(), t0 + 2 * 3600);
    // t0 is midnight UTC on 1 January 2026, the day count's zero point, so two hours come out as
    // 7200 / 86400, about 0.083 days.
    EXPECT_NEAR(state->game_day_float(), (t0 + 7200 - 1767225600.0) / 86400.0, 1e-9);

    // A flat clock is accepted too; an empty one is ignored.
    feed(QStringLiteral("time"), parse(R"({"game_time_ms": 1767225600000, "time_scale": 24, "paused": false})"));
    EXPECT_EQ(state->time_scale(), 24.0);
    feed(QStringLiteral("time"), parse(R"({"clock": {}})"));
    EXPECT_EQ(state->time_scale(), 24.0);
    // Payloads that hold no clock leave a paused clock standing.
    feed(QStringLiteral("time"), parse(R"({"clock": {"game_time_ms": 1767225600000, "time_scale": 24, "paused": true}})"));
    ASSERT_TRUE(state->paused());
    // Four ways to miss a clock: "clock" is a number, "clock" is a list even though a time stands
    // beside it, there is a tick but no time, and the time is a text.
    for (const char* no_clock : {R"({"clock": 5})", R"({"clock": [1], "game_time_ms": 1767225600000})",
                                 R"({"tick": 9})", R"({"game_time_ms": "1767225600000"})"}) {
        feed(QStringLiteral("time"), parse(no_clock));
        EXPECT_TRUE(state->paused()) << no_clock;
        // The paused clock came without a tick, which reads as 0. Had {"tick": 9} been taken for a
        // clock, it would show here.
        EXPECT_EQ(state->tick(), 0) << no_clock;
    }
    feed(QStringLiteral("time"), parse(R"({"clock": {"game_time_ms": 1767225600000, "time_scale": 24}})"));
    // A negative, an enormous and a textual scale. The time in these payloads is valid, so it is
    // the scale that is turned down, and the 24 stays in force.
    for (const char* bad : {R"({"game_time_ms": 1767225600000, "time_scale": -5})",
                            R"({"game_time_ms": 1767225600000, "time_scale": 1e300})",
                            R"({"game_time_ms": 1767225600000, "time_scale": "600"})"}) {
        feed(QStringLiteral("time"), parse(bad));
        EXPECT_EQ(state->time_scale(), 24.0) << bad;
    }
    // The five are the first paused clock, the start at 3600, the flat clock with 24, the pause
    // and the resumption. The payloads without a clock and those with a bad scale add none.
    EXPECT_EQ(clocks.count(), 5);
}

TEST_F(GameStateTest, OfflineClockFallsBackToTheLastServerClockAtEveryFailedAttempt)
{
    ASSERT_TRUE(go_online());
    // Goes through deliver() on the open connection, so this clock is the last one known when the
    // link breaks.
    ASSERT_TRUE(deliver(QStringLiteral("time"), parse(R"({"clock": {"game_time_ms": 1800000000000,
                                                        "time_scale": 600}})")));
    driver.step_many(4, 0.5);
    // 2 s at scale 600 put the clock 1200 s ahead, so that the fall back to the bare server time
    // below can be seen.
    EXPECT_EQ(state->game_time(), 1800000000.0 + 2 * 600);

    // The peer has to stop listening before it closes the connection, otherwise the client's next
    // attempt would succeed and the offline clock would not be used.
    peer.stop_listening();
    peer.close_client(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Neustart"));
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    EXPECT_FALSE(state->is_authoritative());
    EXPECT_EQ(state->game_time(), 1800000000.0); // the last clock, not extrapolated

    // In each round one offline second adds 600 s, then a failed attempt throws them away and puts
    // the clock back on the last server time. The offsets do not add up over several attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        state->advance_offline(1.0);
        EXPECT_EQ(state->game_time(), 1800000000.0 + 600);
        // Waits for the attempt to begin first. The state is already OFFLINE here, so waiting for
        // OFFLINE alone would be met at once, before any attempt.
        ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::CONNECTING; }, 0.5));
        ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
        EXPECT_EQ(state->game_time(), 1800000000.0);
    }
}

TEST_F(GameStateTest, OfflineClockStartsAtThePresentAndCountsDaysFrom2026)
{
    const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch());
    // The store read the present before this test did, so the comparison allows two minutes.
    EXPECT_NEAR(state->game_time(), now, 120.0);
    EXPECT_FALSE(state->is_authoritative());
    const double start = static_cast<double>(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_NEAR(state->game_day_float(), (state->game_time() - start) / 86400.0, 1e-9);

    const double before = state->game_time();
    state->advance_offline(2.0);
    // Without a clock from anywhere the default scale applies: two offline seconds move the time
    // by twice that scale.
    EXPECT_EQ(state->game_time(), before + 2 * GameState::OFFLINE_DEFAULT_SCALE);

    QSignalSpy clocks(state.get(), &GameState::clock_changed);
    // The arguments are the time in seconds, the scale and the pause state. The new clock is
    // announced like one from the server.
    state->set_offline_clock(1000.0, 24.0, true);
    ASSERT_EQ(clocks.count(), 1);
    state->advance_offline(5.0); // paused
    EXPECT_EQ(state->game_time(), 1000.0);

    // Online the server's clock governs.
    ASSERT_TRUE(go_online());
    state->set_offline_clock(5.0, 1.0, false);
    // The call changed neither the signal count nor the scale, although no server clock has
    // arrived yet: being online is enough to shut out the offline clock.
    EXPECT_EQ(clocks.count(), 1);
    EXPECT_EQ(state->time_scale(), 24.0);
}

TEST_F(GameStateTest, WorldInfoAndDerivedQuestions)
{
    QSignalSpy worlds(state.get(), &GameState::world_received);
    feed(QStringLiteral("welcome"), parse(R"({"session": "s", "world": {"name": "W", "dev": true,
                                             "singleplayer": true, "start_date": "2030-06-01"}})"));
    ASSERT_EQ(worlds.count(), 1);
    EXPECT_TRUE(state->is_dev_world());
    EXPECT_TRUE(state->has_time_control()); // "dev" when "time_control" is missing
    EXPECT_TRUE(state->is_singleplayer());
    EXPECT_EQ(state->start_unix_time(),
              static_cast<double>(QDateTime(QDate(2030, 6, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()));
    // A written "time_control" beats "dev", and a date that cannot be read falls back to 1 January
    // 2026. "singleplayer" is missing and reads as false, so the new world info replaces the old
    // one instead of being laid over it.
    feed(QStringLiteral("welcome"), parse(R"({"world": {"dev": true, "time_control": false, "start_date": "bad"}})"));
    EXPECT_FALSE(state->has_time_control());
    EXPECT_FALSE(state->is_singleplayer());
    EXPECT_EQ(state->start_unix_time(),
              static_cast<double>(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()));

    feed(QStringLiteral("war"), parse(R"({"wars": [{"name": "W1", "attackers": ["RUS"], "defenders": ["UKR", "POL"]},
                                                  {"name": "W2", "attackers": ["UKR"], "defenders": ["BLR"]}, 3]})"));
    EXPECT_TRUE(state->at_war("RUS", "POL"));
    EXPECT_TRUE(state->at_war("POL", "RUS"));
    // Both defend in W1. Sharing a war is not enough, the two countries must stand on opposite
    // sides.
    EXPECT_FALSE(state->at_war("UKR", "POL"));
    // UKR defends in W1 and attacks in W2; either role counts. The bare 3 in the list is passed
    // over.
    EXPECT_EQ(state->wars_of("UKR").size(), 2);
    EXPECT_EQ(state->wars_of("DEU").size(), 0);

    feed(QStringLiteral("diplomacy"), parse(R"({"orgs": ["NATO", {"id": "NATO", "members": ["DEU", 5]}],
        "treaties": [{"kind": "defense_pact", "parties": ["DEU", "FRA"]}, {"kind": "trade", "parties": ["DEU", "POL"]},
                     {"parties": "DEU"}]})"));
    // The text "NATO" is no organisation object and the member 5 is no code, but neither spoils
    // the entry that names DEU.
    EXPECT_EQ(state->memberships("DEU").size(), 1);
    // The third treaty has the text "DEU" where a list of parties belongs, so it does not count.
    EXPECT_EQ(state->treaties_of("DEU").size(), 2);
    EXPECT_EQ(state->treaties_of("DEU", "POL").size(), 1);
    // Each of the two has a treaty with DEU, but both names have to appear in the same one.
    EXPECT_EQ(state->treaties_of("FRA", "POL").size(), 0);

    feed(QStringLiteral("offers"), parse(R"({"offers": {"id": 1}})"));
    // A single offer object is not taken for a list with one entry.
    EXPECT_TRUE(state->offers().isEmpty());
    feed(QStringLiteral("owners"), parse(R"({"owners": {"DEU": 5, "FRA": "bo"}})"));
    // A bad owner is handled differently from a bad unit or country: the key DEU stays, with an
    // empty name.
    EXPECT_EQ(state->owners(), (QMap<QString, QString>{{"DEU", ""}, {"FRA", "bo"}}));
}

TEST_F(GameStateTest, AuthMessagesStoreTheTokenAndChangeTheAccountOnce)
{
    ASSERT_TRUE(go_online());
    SignalLog log(state.get());
    state->login(QStringLiteral("anna"), QStringLiteral("geheim-geheim"));
    // The command has to travel to the peer first, so its arrival is awaited before it is read.
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.commands("auth_login").size() == 1; }));
    const QJsonObject args = peer.commands("auth_login").at(0).json.value("p").toObject().value("args").toObject();
    // Compares the whole object, so an extra argument sent along would fail the test too.
    EXPECT_EQ(args, (QJsonObject{{"name", "anna"}, {"password", "geheim-geheim"}}));

    const QJsonObject auth = parse(R"({"token": "tok-1", "account_id": 42, "name": "anna", "country": "DEU"})");
    ASSERT_TRUE(deliver(QStringLiteral("auth"), auth));
    ASSERT_TRUE(deliver(QStringLiteral("auth"), auth));
    // The same "auth" arrives twice. Account and country are announced once, because the second
    // message changes nothing, but the result is reported both times so that a waiting login form
    // gets its answer.
    EXPECT_EQ(log.names, (QStringList{"auth_changed", "player_country", "auth_result", "auth_result"}));
    EXPECT_EQ(state->account_id(), 42);
    EXPECT_EQ(state->player_country(), QStringLiteral("DEU"));
    EXPECT_EQ(state->stored_token(), QStringLiteral("tok-1"));
    // Read through a separate SessionFile: the token is on disk and filed under the address of
    // this server.
    EXPECT_EQ(SessionFile(state->session_file_path()).load_token(peer.url()), QStringLiteral("tok-1"));
    // The mask keeps Qt's bits for owner, group and others. It drops the bits for the current
    // user, which depend on who runs the test.
    EXPECT_EQ(QFile::permissions(state->session_file_path()) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner); // nobody else may read the token

    // A refused login reports its code; an accepted acknowledgement says nothing.
    state->login(QStringLiteral("anna"), QStringLiteral("falsch"), true);
    // The third argument of login() turns the request into "auth_register".
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.commands("auth_register").size() == 1; }));
    // An acknowledgement is matched to its command by this number, so the test has to take it from
    // what the peer received.
    const qint64 seq = peer.commands("auth_register").at(0).json.value("seq").toInteger();
    QSignalSpy results(state.get(), &GameState::auth_result);
    feed(QStringLiteral("ack"), parse(R"({"ok": false, "error": "name_taken"})"), seq);
    feed(QStringLiteral("ack"), parse(R"({"ok": false, "error": "name_taken"})"), seq); // no longer awaited
    feed(QStringLiteral("ack"), parse(R"({"ok": false, "error": "x"})"), 999);
    // One report from three refusals: the first answers the open command and closes it, the second
    // finds nothing waiting, and 999 is not the number of an awaited command.
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.at(0).at(0).toBool(), false);
    EXPECT_EQ(results.at(0).at(1).toString(), QStringLiteral("name_taken"));

    // An "auth" without a token keeps the stored one; "account_id" 0 logs out.
    ASSERT_TRUE(deliver(QStringLiteral("auth"), parse(R"({"account_id": "42", "name": 5})")));
    // The text "42" is not converted and reads as 0, which means nobody is logged in. Name and
    // country go with the account.
    EXPECT_EQ(state->account_id(), 0);
    EXPECT_TRUE(state->account_name().isEmpty());
    EXPECT_TRUE(state->player_country().isEmpty());
    EXPECT_EQ(state->stored_token(), QStringLiteral("tok-1"));

    state->logout();
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.commands("auth_logout").size() == 1; }));
    // The difference from the case above: only an explicit logout gives up the stored token, an
    // "auth" with account 0 does not.
    EXPECT_TRUE(state->stored_token().isEmpty());
}

TEST_F(GameStateTest, SnapshotResumesTheStoredSessionOfThisServer)
{
    ASSERT_TRUE(go_online());
    // Works on the same file as the GameState, so tokens can be planted and checked from outside.
    SessionFile file(state->session_file_path());
    ASSERT_TRUE(file.store_token("wss://main.example/ws", "main-token"));
    // Even an empty snapshot triggers the attempt to resume.
    feed(QStringLiteral("snapshot"), {});
    // The condition is never met, so this simply lets 50 ms pass. That nothing was sent cannot be
    // awaited, it can only be looked for after a while.
    testsupport::wait_until([] { return false; }, 50);
    EXPECT_TRUE(peer.commands("auth_resume").empty()); // no token for this server

    ASSERT_TRUE(file.store_token(peer.url(), "local-token"));
    feed(QStringLiteral("snapshot"), {});
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.commands("auth_resume").size() == 1; }));
    auto resume = peer.commands("auth_resume").at(0).json;
    EXPECT_EQ(resume.value("p").toObject().value("args").toObject().value("token").toString(), "local-token");

    // Other refusals keep the token, "session_invalid" deletes it.
    QSignalSpy results(state.get(), &GameState::auth_result);
    // The refusal must carry the number of the resume command, or it would not be recognised as
    // its answer.
    feed(QStringLiteral("ack"), parse(R"({"ok": false, "error": "rate_limited"})"), resume.value("seq").toInteger());
    EXPECT_EQ(file.load_token(peer.url()), QStringLiteral("local-token"));
    // The token survived the first refusal, so the next snapshot tries again with it.
    feed(QStringLiteral("snapshot"), {});
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.commands("auth_resume").size() == 2; }));
    resume = peer.commands("auth_resume").at(1).json;
    feed(QStringLiteral("ack"), parse(R"({"ok": false, "error": "session_invalid"})"), resume.value("seq").toInteger());
    // Both refusals were reported; they differ in what happens to the token, not in what the view
    // hears.
    ASSERT_EQ(results.count(), 2);
    EXPECT_EQ(results.at(1).at(1).toString(), QStringLiteral("session_invalid"));
    EXPECT_TRUE(file.load_token(peer.url()).isEmpty());
    // Deleting is limited to the entry of this server.
    EXPECT_EQ(file.load_token("wss://main.example/ws"), QStringLiteral("main-token"));

    // Logged in: no resume.
    ASSERT_TRUE(file.store_token(peer.url(), "again"));
    // This "auth" carries no token, so "again" stays in the file. That no resume follows is then
    // due to the login and not to a missing token.
    feed(QStringLiteral("auth"), parse(R"({"account_id": 3, "name": "bo"})"));
    feed(QStringLiteral("snapshot"), {});
    testsupport::wait_until([] { return false; }, 50);
    EXPECT_EQ(peer.commands("auth_resume").size(), 2u);
}

TEST_F(GameStateTest, LosingTheConnectionEmptiesTheWorldAndTheAccount)
{
    ASSERT_TRUE(go_online());
    // From here on the stores are filled one after the other, so that the checks after the loss do
    // not pass merely because a store was empty from the start.
    feed(QStringLiteral("snapshot"), parse(kSnapshot));
    feed(QStringLiteral("country_economy"), parse(R"({"code": "DEU"})"));
    feed(QStringLiteral("intel"), parse(R"({"networks": [1]})"));
    feed(QStringLiteral("offers"), parse(R"({"offers": [{"id": 1}]})"));
    feed(QStringLiteral("alert"), parse(R"({"text": "Alarm"})"));
    feed(QStringLiteral("units"), parse(R"({"day": 9})"));
    feed(QStringLiteral("auth"), parse(R"({"account_id": 5, "name": "anna", "country": "FRA"})"));
    // Leaves a command waiting for its answer when the link breaks; the end of the test comes back
    // to it.
    state->login("anna", "pw-pw-pw-pw");

    // A view that connected after GameState sees the emptied store.
    bool empty_when_told = false;
    QObject::connect(net.get(), &Net::connection_changed, [&](int s) {
        if (s == Net::OFFLINE)
            empty_when_told = state->economy().isEmpty() && state->player_country().isEmpty();
    });
    // The spies are created after the filling, so the single signals counted below come from the
    // loss.
    QSignalSpy countries(state.get(), &GameState::player_country_changed);
    QSignalSpy accounts(state.get(), &GameState::auth_changed);
    QSignalSpy units(state.get(), &GameState::units_updated);
    peer.close_client(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("weg"));
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));

    EXPECT_TRUE(empty_when_told);
    ASSERT_EQ(countries.count(), 1);
    EXPECT_EQ(countries.at(0).at(0).toString(), QString());
    ASSERT_EQ(accounts.count(), 1);
    EXPECT_EQ(accounts.at(0).at(0).toLongLong(), 0);
    ASSERT_EQ(units.count(), 1);
    // The list is empty although unit 4 has just vanished. A listener that only goes through the
    // ids would miss it and has to look at the store itself.
    EXPECT_TRUE(units.at(0).at(0).value<QList<qint64>>().isEmpty());
    EXPECT_TRUE(state->world_info().isEmpty());
    EXPECT_TRUE(state->economy().isEmpty() && state->politics().isEmpty() && state->market().isEmpty());
    EXPECT_TRUE(state->events().isEmpty());
    // -1 stands for no table at all, in contrast to the 0 of a table that came without "day".
    EXPECT_EQ(state->economy_day(), -1);
    EXPECT_TRUE(state->country_detail().isEmpty() && state->diplomacy().isEmpty() && state->war().isEmpty());
    EXPECT_TRUE(state->owners().isEmpty() && state->strategic().isEmpty() && state->units().isEmpty());
    // Kept across the loss.
    EXPECT_EQ(state->countries().size(), 2);
    // The clock has to outlast the loss, since the offline clock carries on from it.
    EXPECT_EQ(state->tick(), 12);
    EXPECT_EQ(state->time_scale(), 3600.0);
    EXPECT_FALSE(state->intel().isEmpty());
    EXPECT_EQ(state->offers().size(), 1);
    EXPECT_EQ(state->reports().size(), 1);
    EXPECT_EQ(state->unit_types().size(), 1);
    // Kept although the units themselves are gone, so the day alone does not prove that units are
    // present.
    EXPECT_EQ(state->units_day(), 9);

    // A pending login from before the loss is forgotten.
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }, 0.5));
    QSignalSpy results(state.get(), &GameState::auth_result);
    // If the old login were still awaited, an answer on the new connection could be mistaken for
    // its refusal, because the number of an acknowledgement is all that ties it to a command.
    feed(QStringLiteral("ack"), parse(R"({"ok": false, "error": "bad_credentials"})"), 1);
    EXPECT_EQ(results.count(), 0);
}

TEST(SessionFile, KeepsOneTokenPerServerUrlExactly)
{
    QTemporaryDir dir;
    // The folder "sub" does not exist yet; storing the first token has to create it.
    const QString path = dir.filePath("sub/session.cfg");
    SessionFile file(path);
    EXPECT_TRUE(file.load_token("ws://a/ws").isEmpty()); // no file yet
    // The addresses contain =, ;, #, ? and brackets, which have a meaning of their own in files
    // with sections and keys. The last two differ by one slash and must not fall together after
    // some tidying of the path.
    const QStringList urls{"ws://127.0.0.1:8790/ws", "wss://main.example/ws", "ws://[::1]:9/ws?x=1;y#z",
                           "ws://a//b", "ws://a/b"};
    // The tokens contain a line break, a percent sign and a letter outside ASCII. They are all
    // stored before the first is read, so an entry damaged by a later one is noticed.
    for (int i = 0; i < urls.size(); ++i)
        ASSERT_TRUE(file.store_token(urls.at(i), QStringLiteral("tok=%1%;\n[ü]").arg(i)));
    for (int i = 0; i < urls.size(); ++i)
        EXPECT_EQ(file.load_token(urls.at(i)), QStringLiteral("tok=%1%;\n[ü]").arg(i)) << urls.at(i).toStdString();

    // Storing an empty token clears the entry of this address, and the others stay readable.
    ASSERT_TRUE(file.store_token(urls.at(1), QString()));
    EXPECT_TRUE(file.load_token(urls.at(1)).isEmpty());
    EXPECT_EQ(file.load_token(urls.at(0)), QStringLiteral("tok=0%;\n[ü]"));
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The address stands in the file as it is, without escaping, directly below the section line.
    // Changing that form would make tokens from existing files unreadable.
    EXPECT_TRUE(raw.readAll().contains("[sessions]\nws://127.0.0.1:8790/ws="));

    // A path that cannot be read as a file yields no token.
    QDir().mkpath(dir.filePath("folder.cfg"));
    // A folder now stands at this path, so opening it as a file fails. Loading answers with an
    // empty token and storing with false.
    EXPECT_TRUE(SessionFile(dir.filePath("folder.cfg")).load_token(urls.at(0)).isEmpty());
    EXPECT_FALSE(SessionFile(dir.filePath("folder.cfg")).store_token(urls.at(0), "t"));
}

#ifdef Q_OS_UNIX
TEST(SessionFile, StaysPrivateWhateverTheUmaskAndTheOldFileAllowed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("session.cfg");
    const auto owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // With a umask of 0 the system withholds no rights from new files, so whatever protection is
    // seen below comes from SessionFile itself. The umask belongs to the process and has to be put
    // back for the tests that follow.
    const mode_t previous = ::umask(0);
    {
        // The inner block closes the file before its rights are changed and it is rewritten.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[sessions]\nwss://main.example/ws=alt\n");
    }
    // Others may read and write the old file; updating it must take these rights away and not
    // carry them over.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther));
    // The results are collected first and judged after the umask is restored, since a failing
    // ASSERT leaves the function at once.
    const bool stored = SessionFile(path).store_token("ws://127.0.0.1:8790/ws", "neu");
    const QFileDevice::Permissions after_update = QFile::permissions(path);
    // Without the old file the next call has to create one, which is the second way to end up with
    // wrong rights.
    QFile::remove(path);
    const bool created = SessionFile(path).store_token("ws://127.0.0.1:8790/ws", "frisch");
    ::umask(previous);

    ASSERT_TRUE(stored);
    EXPECT_EQ(after_update & 0x7077, owner_only);
    ASSERT_TRUE(created);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, owner_only);
    EXPECT_EQ(SessionFile(path).load_token("ws://127.0.0.1:8790/ws"), QStringLiteral("frisch"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"session.cfg"});

    // A linked file is rewritten where it lives, and the link stays.
    const QString real = dir.filePath("real.cfg");
    // The file moves to real.cfg and a link takes its old name, so a write to the old path now
    // goes through the link.
    ASSERT_TRUE(QFile::rename(path, real));
    ASSERT_TRUE(QFile::link(real, path));
    ASSERT_TRUE(SessionFile(path).store_token("wss://main.example/ws", "x"));
    // Replacing the file at the given path by a new one would turn the link into an ordinary file
    // and leave real.cfg out of date.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // Reads past the link: the earlier entry is still in the target, next to the new one.
    EXPECT_EQ(SessionFile(real).load_token("ws://127.0.0.1:8790/ws"), QStringLiteral("frisch"));
    EXPECT_EQ(SessionFile(real).load_token("wss://main.example/ws"), QStringLiteral("x"));
}
#endif

} // namespace
