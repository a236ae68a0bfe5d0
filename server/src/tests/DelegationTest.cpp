// A player leaves areas of the own government to the administration: the
// command and its refusals, a hand change taking an area back, the rules
// acting in the delegated areas only, and a save keeping the delegation.
#include "CountryAi.h"
#include "EconomyModel.h"
#include "LawAi.h"
#include "Laws.h"
#include "Market.h"
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "StrategicMessages.h"
#include "World.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A missing field gives an empty object, so the caller's default decides. Checks for "on" use
// toBool() and checks for "off" use toBool(true), so that an absent flag fails both kinds.
QJsonObject delegation_of(const Message& m) { return m.payload.value("delegation").toObject(); }

// The newest detail of DEU after asking for it again.
QJsonObject fresh_detail(TestClient& c)
{
    // Subscribing again makes the server send a new detail even while the game is paused, and the
    // position taken first keeps an older one from being returned. On a timeout the result is an
    // empty object, which the callers' defaults turn into a failed check.
    const int from = c.count();
    EXPECT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "");
    const auto m = c.wait_for("country_economy", 5000, from);
    return m ? m->payload : QJsonObject();
}

TEST(DelegationTest, RefusalsAndAHandChangeTakingEachAreaBack)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"-singleplayer", "-name", "Delegation", "-timescale", "1"})) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    // The clock stays paused from here on, so the changes seen below come from commands and not
    // from reviews by the administration.
    ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
    // Nobody governs Germany yet: the administration runs it anyway.
    EXPECT_EQ(c.command("delegate", {{"country", "DEU"}, {"area", "budget"}, {"active", true}}), "not_owner");
    ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");

    // Area names are case-sensitive, and the flag must be a real boolean: "yes" and a missing
    // value are both refused. XXX is well formed but no country, while FRA exists but is not
    // governed by this client.
    const struct {
        QJsonObject args;
        const char* error;
    } refusals[] = {
        {{{"country", "DEU"}, {"active", true}}, "bad_args"},
        {{{"country", "DEU"}, {"area", "army"}, {"active", true}}, "bad_args"},
        {{{"country", "DEU"}, {"area", "BUDGET"}, {"active", true}}, "bad_args"},
        {{{"country", "DEU"}, {"area", "budget"}, {"active", "yes"}}, "bad_args"},
        {{{"country", "DEU"}, {"area", "budget"}}, "bad_args"},
        {{{"country", 276}, {"area", "budget"}, {"active", true}}, "bad_args"},
        {{{"country", "XXX"}, {"area", "budget"}, {"active", true}}, "unknown_country"},
        {{{"country", "FRA"}, {"area", "budget"}, {"active", true}}, "not_owner"},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(c.command("delegate", r.args), r.error) << QJsonDocument(r.args).toJson(QJsonDocument::Compact).toStdString();
    // After all those refusals no area may have been switched on. The default of true makes an
    // absent flag fail here as well.
    for (const char* area : {"budget", "trade", "policy"})
        EXPECT_FALSE(fresh_detail(c).value("delegation").toObject().value(area).toBool(true)) << area;

    // Per area: a refused hand change keeps the delegation, an accepted one ends it.
    const struct {
        // Budget appears twice because taxes and repression are separate commands that both belong
        // to it. The refused arguments cover a VAT of 0.9, a missing level, a tariff of 0.07 where
        // 0.1 is accepted, and an unknown policy.
        const char* area;
        const char* command;
        QJsonObject refused, accepted;
    } areas[] = {
        {"budget", "set_taxes", {{"country", "DEU"}, {"vat", 0.9}}, {{"country", "DEU"}, {"vat", 0.2}}},
        {"budget", "set_repression", {{"country", "DEU"}}, {{"country", "DEU"}, {"level", 0.2}}},
        {"trade", "set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"tariff", 0.07}},
         {{"country", "DEU"}, {"good", "oil"}, {"tariff", 0.1}}},
        {"policy", "set_policy", {{"country", "DEU"}, {"policy", "nonsense"}, {"level", 1}},
         {{"country", "DEU"}, {"policy", "press"}, {"level", 1}}},
    };
    // Each round has to delegate anew, since the accepted change at the end of a round takes the
    // area back.
    for (const auto& a : areas) {
        SCOPED_TRACE(a.command);
        int from = c.count();
        ASSERT_EQ(c.command("delegate", {{"country", "DEU"}, {"area", a.area}, {"active", true}}), "");
        const auto on = c.wait_for("country_economy", 5000, from);
        ASSERT_TRUE(on);
        EXPECT_TRUE(delegation_of(*on).value(a.area).toBool());
        EXPECT_EQ(c.command(a.command, a.refused), "bad_args");
        // Asks for a new detail, because the refused command gives no message to read the flag
        // from.
        EXPECT_TRUE(fresh_detail(c).value("delegation").toObject().value(a.area).toBool());
        // Must come after the fresh detail just requested. With an earlier position the wait below
        // could return that one, which still shows the area as delegated.
        from = c.count();
        ASSERT_EQ(c.command(a.command, a.accepted), "");
        // The detail the hand change pushes already shows the area taken back.
        const auto back = c.wait_for("country_economy", 5000, from);
        ASSERT_TRUE(back);
        EXPECT_FALSE(delegation_of(*back).value(a.area).toBool(true));
    }

    // Switching off by the command itself; other areas stay as they are.
    ASSERT_EQ(c.command("delegate", {{"country", "DEU"}, {"area", "trade"}, {"active", true}}), "");
    ASSERT_EQ(c.command("delegate", {{"country", "DEU"}, {"area", "budget"}, {"active", true}}), "");
    // Two areas are on and one is switched off, so a command that cleared them all would be caught
    // by the trade check below.
    ASSERT_EQ(c.command("delegate", {{"country", "DEU"}, {"area", "budget"}, {"active", false}}), "");
    const QJsonObject d = fresh_detail(c).value("delegation").toObject();
    EXPECT_FALSE(d.value("budget").toBool(true));
    EXPECT_TRUE(d.value("trade").toBool());
    // A released country is the administration's as a whole: nothing stays delegated.
    ASSERT_EQ(c.command("release_country"), "");
    // Trade was still delegated at the release. Claiming again must start with it off instead of
    // reviving the old flag.
    ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
    EXPECT_FALSE(fresh_detail(c).value("delegation").toObject().value("trade").toBool(true));
}

TEST(DelegationTest, TheAdministrationGovernsTheBudgetOverWeeksAndASaveKeepsIt)
{
    ServerProcess server;
    const QStringList args{"-singleplayer", "-name", "Verwaltung", "-timescale", "4000000", "-fresh-start=false"};
    ASSERT_TRUE(server.start(args)) << server.output().toStdString();
    double total_before = 0, tariff_before = 0;
    int day_before = 0;
    {
        TestClient c;
        ASSERT_TRUE(c.join(server.url(), true));
        ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
        ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
        // A spending spree the administration has to consolidate, and a
        // tariff in the area that stays the player's.
        ASSERT_EQ(c.command("set_budget", {{"country", "DEU"}, {"total_pct_gdp", 60.0}}), "");
        ASSERT_EQ(c.command("set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"tariff", 0.3}}), "");
        ASSERT_EQ(c.command("delegate", {{"country", "DEU"}, {"area", "budget"}, {"active", true}}), "");
        // The starting values are read back from the server, so the later comparison rests on what
        // it really applied, and the day is the one from which the reviews are counted.
        const QJsonObject before = fresh_detail(c);
        total_before = before.value("budget").toObject().value("total_pct_gdp").toDouble();
        tariff_before = before.value("resources").toObject().value("oil").toObject().value("tariff").toDouble();
        day_before = before.value("day").toInt();
        ASSERT_DOUBLE_EQ(total_before, 60.0);
        ASSERT_DOUBLE_EQ(tariff_before, 0.3);

        ASSERT_EQ(c.command("pause", {{"paused", false}}), "");
        // Reviews fall 1, 31, 61 and 91 days after the start, so 95 days contain four. Older
        // details can't match, because their day is too low.
        const auto later = c.wait_for_where(
            "country_economy", [&](const QJsonObject& d) { return d.value("day").toInt() >= day_before + 95; }, 20000);
        ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
        ASSERT_TRUE(later);
        // A review on the next day and every 30 days, each 0.2 points off the spending.
        const int reviews = 1 + (later->payload.value("day").toInt() - day_before - 1) / 30;
        ASSERT_GE(reviews, 4);
        // The tolerance allows for the rounding of repeated small subtractions. The tariff below
        // is compared without such a margin, as nothing should have touched it.
        EXPECT_NEAR(later->payload.value("budget").toObject().value("total_pct_gdp").toDouble(), total_before - 0.2 * reviews,
                    1e-9);
        EXPECT_DOUBLE_EQ(later->payload.value("resources").toObject().value("oil").toObject().value("tariff").toDouble(),
                         tariff_before);
        EXPECT_TRUE(delegation_of(*later).value("budget").toBool());
        // The player hears each decision.
        const auto told = c.wait_for_where("alert", [](const QJsonObject& e) { return e.value("kind") == "administration"; },
                                           1000);
        ASSERT_TRUE(told);
        EXPECT_EQ(told->payload.value("country").toString(), "DEU");
        // This is the first decision, 60 - 0.2 = 59.8, written with a decimal comma. The dash and
        // the arrow are not ASCII, hence fromUtf8.
        EXPECT_EQ(told->payload.value("text").toString(), QString::fromUtf8("Automatik – Ausgaben 60 → 59,8 % des BIP."));
        ASSERT_EQ(c.command("save"), "");
    }
    server.kill();

    ServerProcess again;
    ASSERT_TRUE(again.start(args + QStringList{"-save-dir", server.save_root()})) << again.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(again.url(), true));
    ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
    // The resumed game gets no claim or delegate command, so a set budget flag can only have come
    // from the save.
    const QJsonObject d = fresh_detail(c).value("delegation").toObject();
    EXPECT_TRUE(d.value("budget").toBool());
    EXPECT_FALSE(d.value("trade").toBool(true));
    EXPECT_FALSE(d.value("policy").toBool(true));
}

// These tests step a World directly, without a server process. The map is loaded once for the
// suite, and each test builds its own worlds from it.
class DelegationRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete geo;
        geo = nullptr;
    }
    static StaticWorld* geo;
};
StaticWorld* DelegationRulesTest::geo = nullptr;

// A governed Germany with protective trade, a deep deficit and an unpopular
// government: each rule moves only what was delegated.
TEST_F(DelegationRulesTest, EachRuleActsOnlyInADelegatedArea)
{
    for (const GovArea area : {GovArea::Budget, GovArea::Trade, GovArea::Policy}) {
        SCOPED_TRACE(GOV_AREA_KEYS[static_cast<int>(area)]);
        // Each area gets a new world, so a change made under one delegation can't show up in the
        // check of the next.
        World w(*geo);
        w.init_start();
        CountryState* c = w.country(QStringLiteral("DEU"));
        const int ci = w.country_index(QStringLiteral("DEU"));
        // An owner is needed for the test to mean anything: a country without one is run by the
        // administration as a whole, whatever the flags say.
        c->owner_account = 1;
        c->delegated[static_cast<int>(area)] = true;
        // Puts the first review on the first step. With 30 days between reviews, the 61 steps just
        // reach the third.
        c->ai_next_review_day = 1;
        c->budget_total_pct_gdp = 60.0;
        EconomyModel::refresh_budget(*c);
        const int oil = Market::good_index(QStringLiteral("oil"));
        w.market().resource(ci, oil).tariff = 0.3;
        w.market().resource(ci, oil).export_quota = 0.5;
        // A copy, not a reference: the world changes its own list while stepping, and a reference
        // would then compare the list with itself.
        const QVector<int> laws_before = w.programmes().countries[ci].laws;
        for (int d = 0; d < 61; ++d) {
            // An unpopular government with capital to spend, every day anew.
            c->approval_pct = 30.0;
            c->political_capital = 90.0;
            w.step_day();
        }
        const Resource& r = w.market().resource(ci, oil);
        // Compared in both directions below: laws must move when policy is delegated and stay put
        // otherwise. For the budget, three reviews give 60 - 3 * 0.2 = 59.4.
        const bool laws_changed = w.programmes().countries[ci].laws != laws_before;
        // Three reviews: days 1, 31 and 61.
        if (area == GovArea::Budget)
            EXPECT_NEAR(c->budget_total_pct_gdp, 59.4, 1e-9);
        else
            EXPECT_DOUBLE_EQ(c->budget_total_pct_gdp, 60.0);
        // Each of the three reviews lowers the tariff by 0.05 and raises the export quota by 0.05,
        // so 0.3 becomes 0.15 and 0.5 becomes 0.65.
        EXPECT_NEAR(r.tariff, area == GovArea::Trade ? 0.15 : 0.3, 1e-9);
        EXPECT_NEAR(r.export_quota, area == GovArea::Trade ? 0.65 : 0.5, 1e-9);
        EXPECT_EQ(laws_changed, area == GovArea::Policy);
    }
}

TEST_F(DelegationRulesTest, TheAdministrationsLawsWinApprovalAndKeepADemocracyFree)
{
    World w(*geo);
    w.init_start();
    CountryState* c = w.country(QStringLiteral("DEU"));
    const int ci = w.country_index(QStringLiteral("DEU"));
    c->owner_account = 1;
    c->delegated[static_cast<int>(GovArea::Policy)] = true;
    // The check that no freedom is lost applies to a democracy, so the start data must put the
    // country at 50 percent or more.
    ASSERT_GE(c->democracy_pct, 50.0);
    const QVector<Law>& laws = Laws::all();
    const QVector<int> before = w.programmes().countries[ci].laws;
    // Works out the approval effect of a set of law levels on its own, to judge the choice by its
    // result. Four groups weigh 0.2 each. The fifth weighs 0.1 in a full democracy, 0.25 at 50
    // percent and 0.4 at zero.
    auto approval_effect = [&](const QVector<int>& levels) {
        double sum = 0;
        for (int l = 0; l < laws.size(); ++l) {
            sum += 3.0 * laws[l].levels[levels[l]].gap;
            for (int g = 0; g < 5; ++g)
                sum += (g == 4 ? 0.1 + 0.3 * (1.0 - c->democracy_pct / 100.0) : 0.2) * laws[l].levels[levels[l]].groups[g];
        }
        // Scales the sum to percentage points, the unit in which MIN_GAIN is compared below.
        return 100.0 * sum;
    };
    // Adds up the democracy terms of the chosen levels. Just the difference between two sets of
    // laws is used, so the absolute sum needs no meaning.
    auto democracy_of = [&](const QVector<int>& levels) {
        double sum = 0;
        for (int l = 0; l < laws.size(); ++l)
            sum += laws[l].levels[levels[l]].democracy;
        return sum;
    };
    // Without capital beyond the cost and a reserve nothing happens.
    c->approval_pct = 30.0;
    // Enough for the price itself but not for the reserve on top, so the review must hold back
    // although approval is low.
    c->political_capital = StrategicMessages::policy_cost(*c) + 10.0;
    // Moves the review to the next day, so that a single step triggers it without waiting for the
    // 30-day rhythm.
    c->ai_next_review_day = w.day() + 1;
    w.step_day();
    EXPECT_EQ(w.programmes().countries[ci].laws, before);
    // With capital: one level of one law, paid for, for more approval.
    c->approval_pct = 30.0;
    c->political_capital = 90.0;
    // Read before the step and after approval and capital are set, so it is the price for the
    // state the review starts from.
    const double cost = StrategicMessages::policy_cost(*c);
    c->ai_next_review_day = w.day() + 1;
    w.step_day();
    const QVector<int> after = w.programmes().countries[ci].laws;
    int moved = 0;
    for (int l = 0; l < laws.size(); ++l) {
        // The limit per law and the count of moved laws are both needed: one law could otherwise
        // jump several levels, or several laws could move by one each.
        EXPECT_LE(std::abs(after[l] - before[l]), 1) << laws[l].key.toStdString();
        moved += after[l] != before[l] ? 1 : 0;
    }
    EXPECT_EQ(moved, 1);
    // Both calls use the democracy value after the step for the fifth group's weight, so the
    // difference comes from the laws alone. The small margin lets a gain of exactly MIN_GAIN pass.
    EXPECT_GT(approval_effect(after), approval_effect(before) + LawAi::MIN_GAIN - 1e-9);
    EXPECT_GE(democracy_of(after), democracy_of(before) - 1e-9);
    // The step also runs the rest of the day, so the margin of 0.5 leaves room for small movements
    // of the capital besides the payment.
    EXPECT_NEAR(c->political_capital, 90.0 - cost, 0.5);
}

} // namespace
