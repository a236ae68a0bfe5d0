// What the client reads, key by key: every message type the server pushes
// in part one, taken from a real single-player world, against a table of
// the keys with their JSON types and the ranges their units imply (a
// fraction where a fraction is read, a percent where a percent is read).
#include "ServerHarness.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// JSON knows a single number type, so Whole is a Number that must also have no fraction.
enum class Kind { Number, Whole, Text, Bool, Object, List };

// One row of a contract table. The bounds are inclusive and matter for Number and Whole alone;
// left out, they are infinite and let every finite number pass.
struct Key {
    const char* path;   // dot-separated; a number picks a list element
    Kind kind;
    double lo = -INFINITY, hi = INFINITY;
};

// Follows the path one part at a time: "countries.0.code" takes the list, its first element and
// that element's code. An absent key or an index out of range gives Undefined, which is no JSON
// type, so the checks report a missing key as one of the wrong type.
QJsonValue at(const QJsonValue& root, const QString& path)
{
    QJsonValue v = root;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        bool index = false;
        const int i = part.toInt(&index);
        // A number counts as an index only in a list; in an object it is looked up as a key like
        // any other text.
        if (index && v.isArray())
            v = v.toArray().at(i);
        else if (v.isObject())
            v = v.toObject().value(part);
        else
            return QJsonValue(QJsonValue::Undefined);
    }
    return v;
}

// Checks every key of the table in `payload`; `what` names the message.
void expect_keys(const QString& what, const QJsonValue& payload, std::initializer_list<Key> keys)
{
    for (const Key& k : keys) {
        const QJsonValue v = at(payload, QString::fromLatin1(k.path));
        // Names the message and the path in each failure, since one table checks many keys at the
        // same code line.
        const std::string where = what.toStdString() + " → " + k.path;
        switch (k.kind) {
        case Kind::Number:
        case Kind::Whole: {
            // The range checks make no sense without a number, so this one leaves the function,
            // and the rest of the table goes unchecked. The other kinds record their failure and
            // carry on with the next key.
            ASSERT_TRUE(v.isDouble()) << where << " is not a number";
            const double d = v.toDouble();
            // Looked at apart from the bounds, because the infinite defaults would let an infinite
            // value through.
            EXPECT_TRUE(std::isfinite(d)) << where;
            if (k.kind == Kind::Whole) {
                EXPECT_EQ(d, std::floor(d)) << where << " is not whole";
            }
            EXPECT_GE(d, k.lo) << where;
            EXPECT_LE(d, k.hi) << where;
            break;
        }
        case Kind::Text: EXPECT_TRUE(v.isString()) << where << " is not a text"; break;
        case Kind::Bool: EXPECT_TRUE(v.isBool()) << where << " is not a bool"; break;
        case Kind::Object: EXPECT_TRUE(v.isObject()) << where << " is not an object"; break;
        case Kind::List: EXPECT_TRUE(v.isArray()) << where << " is not a list"; break;
        }
    }
}

// A table row of a "fields"/"values" table as an object.
QJsonObject row(const QJsonObject& table, const QString& code)
{
    // The column names are sent once and each country has only a list of values. Fields of "a" and
    // "b" with 1 and 2 for DEU become {"a": 1, "b": 2}. An unknown code gives an empty object,
    // whose keys then all fail as missing.
    const QJsonArray fields = table.value("fields").toArray();
    const QJsonArray values = table.value("values").toObject().value(code).toArray();
    QJsonObject o;
    // Stops at the shorter list; a column without a value is left out and fails in the table
    // check.
    for (int i = 0; i < std::min(fields.size(), values.size()); ++i)
        o.insert(fields.at(i).toString(), values.at(i));
    return o;
}

// An upper bound for amounts without a natural limit, which still catches a value that has run
// away.
constexpr double BIG = 1e18;

TEST(ProtocolContractTest, EveryKeyTheClientReadsHasItsTypeAndUnit)
{
    ServerProcess server;
    // The fast time scale lets game days pass within the few seconds that the waits further down
    // allow.
    ASSERT_TRUE(server.start({"-singleplayer", "-name", "Vertrag", "-timescale", "86400", "-fresh-start=false"}))
        << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));

    const Message welcome = c.messages()[0];
    // The order of the first messages is part of the contract: the welcome comes first and the
    // snapshot second, and both are taken by position.
    ASSERT_EQ(welcome.type, "welcome");
    expect_keys("welcome", welcome.payload, {
        {"session", Kind::Text}, {"world.name", Kind::Text}, {"world.dev", Kind::Bool},
        {"world.time_control", Kind::Bool}, {"world.singleplayer", Kind::Bool}, {"world.start_date", Kind::Text}});

    const QJsonObject snap = c.messages()[1].payload;
    // Lists are checked for being lists, and only the first country is opened as a sample. Note
    // that "unsc_permanent" is a number, while "unsc" beside it is a list.
    expect_keys("snapshot", snap, {
        {"countries", Kind::List}, {"countries.0.code", Kind::Text}, {"countries.0.name", Kind::Text},
        {"clock", Kind::Object}, {"economy", Kind::Object}, {"politics", Kind::Object}, {"diplomacy", Kind::Object},
        {"diplomacy.orgs", Kind::List}, {"diplomacy.treaties", Kind::List}, {"diplomacy.unsc", Kind::List},
        {"diplomacy.unsc_permanent", Kind::Whole}, {"diplomacy.un_sanctioned", Kind::List},
        {"owners", Kind::Object}, {"strategic", Kind::Object},
        {"strategic.techs", Kind::List}, {"strategic.building_types", Kind::List}, {"strategic.deposits", Kind::List},
        {"strategic.buildings", Kind::List}, {"strategic.satellites", Kind::List}, {"strategic.sites", Kind::List},
        {"strategic.contaminated", Kind::List}, {"war", Kind::Object}, {"war.wars", Kind::List},
        {"war.battles", Kind::List}, {"war.occupied", Kind::Object}, {"military.types", Kind::List},
        {"military.units", Kind::List}, {"events", Kind::List}});
    // Kept as a table of its own because the "time" push further down must carry the same clock.
    // Read as Unix milliseconds, 1.7e12 falls in November 2023, so a time sent in seconds, about
    // 1.7e9, would fail the lower bound.
    const Key clock[] = {{"tick", Kind::Whole, 0}, {"game_time_ms", Kind::Whole, 1.7e12, 1e14},
                         {"time_scale", Kind::Number, 0.001, 1e7}, {"paused", Kind::Bool}};
    // The rows go in one by one, since an array cannot be turned into the initializer list that
    // expect_keys takes.
    for (const Key& k : clock)
        expect_keys("snapshot clock", snap.value("clock"), {k});
    for (const QJsonValue& t : snap.value("military").toObject().value("types").toArray())
        expect_keys("unit type", t, {{"key", Kind::Text}, {"domain", Kind::Text}, {"name", Kind::Text},
                                     {"train_days", Kind::Whole, 0, 3650}});
    // Kept beyond this check: the march at the end picks its unit and its target from this list.
    const QJsonArray units = snap.value("military").toObject().value("units").toArray();
    ASSERT_FALSE(units.isEmpty());
    // Progress, strength and readiness are fractions from 0 to 1, so a readiness of 80 sent as a
    // percent would fail.
    expect_keys("unit", units.at(0), {
        {"id", Kind::Whole, 1}, {"country", Kind::Text}, {"type", Kind::Text}, {"name", Kind::Text},
        {"node", Kind::Whole, 0}, {"status", Kind::Text}, {"path", Kind::List}, {"progress", Kind::Number, 0, 1},
        {"speed_km_day", Kind::Number, 1, 10000}, {"strength", Kind::Number, 0, 1},
        {"readiness", Kind::Number, 0, 1}, {"training_days_left", Kind::Whole, 0}});

    // The tables: percents where percents are read, money in US$.
    auto check_tables = [](const QString& what, const QJsonObject& economy, const QJsonObject& politics) {
        // The same checks serve the snapshot and the daily pushes, so the two cannot differ in
        // shape. The table is tested as sent, then one country's row is unfolded and tested by
        // name.
        expect_keys(what, economy, {{"fields", Kind::List}, {"values", Kind::Object}, {"day", Kind::Whole, 0},
                                    {"market", Kind::List}, {"market.0.good", Kind::Text},
                                    {"market.0.price_index", Kind::Number, 0, 100}});
        // Germany is the sample because its rough size is known, which allows tight bounds. They
        // also tell units apart: an unemployment of 5 percent sent as 0.05 falls below 0.5, and a
        // debt of 60 percent sent as 0.6 falls below 10.
        expect_keys(what + " DEU", row(economy, "DEU"), {
            {"gdp_usd", Kind::Number, 1e12, 1e14}, {"gdp_per_capita_usd", Kind::Number, 1e4, 2e5},
            {"growth_pct", Kind::Number, -20, 20}, {"debt_pct_gdp", Kind::Number, 10, 300},
            {"deficit_pct_gdp", Kind::Number, -20, 20}, {"inflation_pct", Kind::Number, -5, 50},
            {"unemployment_pct", Kind::Number, 0.5, 40}, {"population", Kind::Number, 5e7, 2e8},
            {"resource_balance_pct_gdp", Kind::Number, -100, 100}});
        // Approval and democracy must be at least 1, so a fraction such as 0.7 is caught.
        expect_keys(what + " DEU", row(politics, "DEU"), {
            {"stability", Kind::Number, 0, 100}, {"approval_pct", Kind::Number, 1, 100},
            {"democracy_pct", Kind::Number, 1, 100}});
        expect_keys(what, politics, {{"day", Kind::Whole, 0}});
    };
    check_tables("snapshot", snap.value("economy").toObject(), snap.value("politics").toObject());

    // Taken before the claim, because the account, the owners and the event are all looked for
    // among the messages that follow it.
    const int owned_from = c.count();
    ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
    // Joining may have brought an "auth" of its own, so the wait asks for the one that names the
    // claimed country.
    auto auth = c.wait_for_where("auth", [](const QJsonObject& p) { return p.value("country") == "DEU"; }, 5000, owned_from);
    ASSERT_TRUE(auth);
    expect_keys("auth", auth->payload, {{"token", Kind::Text}, {"account_id", Kind::Whole, 1}, {"name", Kind::Text},
                                        {"country", Kind::Text}});
    auto owners = c.wait_for("owners", 5000, owned_from);
    ASSERT_TRUE(owners);
    EXPECT_TRUE(owners->payload.value("owners").toObject().value("DEU").isString());
    auto event = c.wait_for("event", 5000, owned_from);
    ASSERT_TRUE(event);
    // The node may be -1, which is no node number, so a client must test it before using it as an
    // index.
    expect_keys("event", event->payload, {{"day", Kind::Whole, 0}, {"kind", Kind::Text}, {"severity", Kind::Whole, 1, 5},
                                          {"text", Kind::Text}, {"country", Kind::Text}, {"node", Kind::Whole, -1}});

    const int detail_from = c.count();
    ASSERT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "");
    auto detail = c.wait_for("country_economy", 5000, detail_from);
    ASSERT_TRUE(detail);
    const QJsonObject d = detail->payload;
    EXPECT_EQ(d.value("code").toString(), "DEU");
    // Two units stand side by side in this message: names ending in "_pct" or "_pct_gdp" are
    // percents, while tax rates and budget shares are fractions. An income tax of 30 percent has
    // to arrive as 0.3, as 30 would exceed the bound of 0.8. The next election day may be -1 as
    // well as a real day.
    expect_keys("country_economy", d, {
        {"day", Kind::Whole, 0}, {"population", Kind::Number, 5e7, 2e8}, {"gdp_usd", Kind::Number, 1e12, 1e14},
        {"gdp_per_capita_usd", Kind::Number, 1e4, 2e5}, {"growth_pct", Kind::Number, -20, 20},
        {"inflation_pct", Kind::Number, -5, 50}, {"unemployment_pct", Kind::Number, 0.5, 40},
        {"debt_pct_gdp", Kind::Number, 10, 300}, {"defense_usd", Kind::Number, 1e9, 1e12},
        {"revenue_pct_gdp", Kind::Number, 5, 70}, {"primary_pct_gdp", Kind::Number, 5, 70},
        {"interest_pct_gdp", Kind::Number, 0, 30}, {"deficit_pct_gdp", Kind::Number, -20, 20},
        {"interest_rate_pct", Kind::Number, 0.1, 40}, {"market_rate_pct", Kind::Number, 0.1, 40},
        {"output_gap_pct", Kind::Number, -30, 30}, {"infrastructure_index", Kind::Number, 0.1, 10},
        {"human_capital_index", Kind::Number, 0.1, 10}, {"resource_balance_pct_gdp", Kind::Number, -100, 100},
        {"resource_income_pct_gdp", Kind::Number, -100, 100}, {"import_cost_pct_gdp", Kind::Number, -100, 100},
        {"taxes.income", Kind::Number, 0, 0.8}, {"taxes.corporate", Kind::Number, 0, 0.8},
        {"taxes.vat", Kind::Number, 0, 0.4}, {"budget.total_pct_gdp", Kind::Number, 5, 70},
        {"budget.shares.social", Kind::Number, 0, 0.8}, {"budget.shares.health", Kind::Number, 0, 0.8},
        {"budget.shares.education", Kind::Number, 0, 0.8}, {"budget.shares.defense", Kind::Number, 0, 0.8},
        {"budget.shares.infrastructure", Kind::Number, 0, 0.8}, {"budget.shares.administration", Kind::Number, 0, 0.8},
        {"budget.shares.research", Kind::Number, 0, 0.8},
        {"trade_partners.buyers", Kind::List}, {"trade_partners.suppliers", Kind::List},
        {"sanctions.imposed", Kind::List}, {"sanctions.received", Kind::List},
        {"politics.regime_type", Kind::Text}, {"politics.stability", Kind::Number, 0, 100},
        {"politics.democracy_pct", Kind::Number, 1, 100}, {"politics.legitimacy_pct", Kind::Number, 1, 100},
        {"politics.approval_pct", Kind::Number, 1, 100}, {"politics.unrest_pct", Kind::Number, 0, 100},
        {"politics.repression_pct", Kind::Number, 0, 100}, {"politics.next_election_day", Kind::Whole, -1, 1e6},
        {"politics.protest_rate_per_year", Kind::Number, 0, 365}, {"politics.coup_rate_per_year", Kind::Number, 0, 365},
        {"politics.revolution_rate_per_year", Kind::Number, 0, 365}, {"politics.groups", Kind::List},
        {"politics.political_capital", Kind::Number, 0, 100}, {"politics.policy_cost", Kind::Number, 0, 100},
        {"politics.policies", Kind::List}, {"strategic.research_usd", Kind::Number, 0, BIG},
        {"strategic.known", Kind::List}, {"strategic.project", Kind::Text}, {"strategic.progress_pct", Kind::Number, 0, 100},
        {"strategic.warheads", Kind::Whole, 0}, {"strategic.intel", Kind::List},
        {"military.upkeep_usd", Kind::Number, 0, BIG}, {"military.available_usd", Kind::Number, 0, BIG},
        {"military.readiness_target", Kind::Number, 0, 1}, {"military.unit_cost_usd.infantry", Kind::Number, 1, BIG},
        {"military.counts.infantry", Kind::Whole, 0}, {"diplomacy.relations", Kind::Object}});
    // Each good is fetched first and checked as an object of its own, which keeps the table free
    // of six repeated prefixes. Quota, tariff and reserve rate are fractions, and the reserve rate
    // may be negative.
    for (const char* good : {"oil", "gas", "coal", "metals", "food", "timber"})
        expect_keys(QString("resources.%1").arg(good), d.value("resources").toObject().value(good), {
            {"production", Kind::Number, 0, BIG}, {"demand", Kind::Number, 0, BIG}, {"exports", Kind::Number, 0, BIG},
            {"imports", Kind::Number, 0, BIG}, {"export_quota", Kind::Number, 0, 1}, {"tariff", Kind::Number, 0, 0.5},
            {"reserve_rate", Kind::Number, -0.5, 0.5}, {"reserve", Kind::Number, 0, BIG},
            {"reserve_value_usd", Kind::Number, 0, BIG}});
    const QJsonArray groups = d.value("politics").toObject().value("groups").toArray();
    // The number of groups is fixed at five; a sixth would need a change here.
    ASSERT_EQ(groups.size(), 5);
    for (const QJsonValue& g : groups)
        expect_keys("group", g, {{"share_pct", Kind::Number, 0, 100}, {"power_pct", Kind::Number, 0, 100},
                                 {"satisfaction_pct", Kind::Number, 0, 100}});
    // The budget lines agree with each other: the deficit is primary
    // spending plus interest less revenue, and primary spending is what the
    // budget sets.
    EXPECT_NEAR(d.value("primary_pct_gdp").toDouble(), d.value("budget").toObject().value("total_pct_gdp").toDouble(), 1e-9);
    // With primary spending of 40, interest of 3 and revenue of 41, the deficit is 2; a surplus
    // comes out negative. The three figures are percents of GDP and can be added as they stand.
    EXPECT_NEAR(d.value("deficit_pct_gdp").toDouble(),
                d.value("primary_pct_gdp").toDouble() + d.value("interest_pct_gdp").toDouble()
                    - d.value("revenue_pct_gdp").toDouble(), 1e-6);
    // Repression: a fraction in commands, a percent in the detail.
    ASSERT_EQ(c.command("set_repression", {{"country", "DEU"}, {"level", 0.3}}), "");
    // The level 0.3 sent above must come back as 30. The condition on the value passes over the
    // details pushed before the change, which lets the wait start from the older mark.
    auto repressed = c.wait_for_where("country_economy", [](const QJsonObject& p) {
        return std::abs(p.value("politics").toObject().value("repression_pct").toDouble() - 30.0) < 1e-6;
    }, 5000, detail_from);
    EXPECT_TRUE(repressed);

    // The pushes of a running world: the clock, the tables after a day, a march.
    const int run_from = c.count();
    ASSERT_EQ(c.command("pause", {{"paused", false}}), "");
    auto time = c.wait_for("time", 5000, run_from);
    ASSERT_TRUE(time);
    for (const Key& k : clock)
        expect_keys("time → clock", time->payload.value("clock"), {k});
    // These tables come once a day has passed, hence a longer wait than for the clock.
    auto economy = c.wait_for("economy", 10000, run_from);
    auto politics = c.wait_for("politics", 10000, run_from);
    ASSERT_TRUE(economy && politics);
    check_tables("economy push", economy->payload, politics->payload);

    // Takes the last German infantry unit of the list, as the loop runs on after a match.
    QJsonObject inf;
    for (const QJsonValue& u : units)
        if (u.toObject().value("country") == "DEU" && u.toObject().value("type") == "infantry")
            inf = u.toObject();
    ASSERT_FALSE(inf.isEmpty());
    // The target is a node where another German unit stands, which spares the test a fixed
    // province number. It must differ from the unit's own node, or there would be no march.
    int target = -1;
    for (const QJsonValue& u : units)
        if (u.toObject().value("country") == "DEU" && u.toObject().value("node") != inf.value("node"))
            target = u.toObject().value("node").toInt();
    ASSERT_GE(target, 0);
    // Other units may be reported too, but only pushes after the order count.
    const int march_from = c.count();
    ASSERT_EQ(c.command("move_unit", {{"unit_id", inf.value("id")}, {"target", target}}), "");
    auto moved = c.wait_for("units", 5000, march_from);
    ASSERT_TRUE(moved);
    expect_keys("units", moved->payload, {{"units", Kind::List}, {"removed", Kind::List}, {"day", Kind::Whole, 0}});
    // The first record stands for all of them. It is checked for the keys that change on a march,
    // a shorter table than for a unit in the snapshot. Were the list empty, element 0 would be
    // Undefined and the check would fail.
    expect_keys("units → record", moved->payload.value("units").toArray().at(0), {
        {"id", Kind::Whole, 1}, {"status", Kind::Text}, {"path", Kind::List}, {"progress", Kind::Number, 0, 1},
        {"speed_km_day", Kind::Number, 1, 10000}});

    // The player's own lists.
    auto intel = c.last("intel");
    ASSERT_TRUE(intel);
    expect_keys("intel", intel->payload, {{"networks", Kind::List}, {"deals", Kind::List}, {"max", Kind::Whole, 0}});
    auto offers = c.last("offers");
    ASSERT_TRUE(offers);
    expect_keys("offers", offers->payload, {{"offers", Kind::List}});
}

} // namespace
