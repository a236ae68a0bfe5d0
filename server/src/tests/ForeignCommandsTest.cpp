// The commands of diplomacy, war and trade on the real start world: each
// refusal with its code and without any change, and the effects of those
// that pass, offers to a governed country included.
#include "DiploRules.h"
#include "ForeignCommands.h"
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "UnitTypes.h"
#include "World.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Drives ForeignCommands::run against a World built from the real start data. The loaded map is
// shared by the whole suite, while every test gets its own World, so changes made by one test
// cannot reach the next. Tests send commands through run(), which returns the error code or an
// empty string, and then check the outcome on the world itself or in the effects.
class ForeignCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // release() takes the map out of its smart pointer, so from here the suite owns it and
        // TearDownTestSuite has to delete it.
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete geo;
        geo = nullptr;
    }
    void SetUp() override
    {
        // The World is built on the shared map by reference. It dies with the fixture object after
        // each test, and so before the map is deleted at the end of the suite.
        world = std::make_unique<World>(*geo);
        world->init_start();
        // Germany and France get different accounts so that a test can act as either side and
        // check that one player cannot act for the other.
        world->country("DEU")->owner_account = 1;
        world->country("FRA")->owner_account = 2;
    }
    // Runs a command as the player of account 1 (Germany).
    QString run(const QString& type, const QJsonObject& args, CommandEffects* out = nullptr, qint64 account = 1)
    {
        // The effects are collected in a fresh object and copied out whatever the result. A caller
        // can therefore reuse one variable for several commands without seeing leftovers of the
        // previous one.
        CommandEffects fx;
        // The command asks this callback whether the account may act for a country. A code that is
        // not on the map gives the same not_owner as a country of someone else, because both fail
        // the one condition.
        const QString err = ForeignCommands::run(
            *world, type, args,
            [&](const QString& code) {
                const CountryState* c = world->country(code);
                return c && c->owner_account == account ? QString() : QStringLiteral("not_owner");
            },
            fx);
        if (out)
            *out = fx;
        return err;
    }
    // The complete save as compact bytes. Comparing two of these shows a change in anything that
    // is saved, without the test having to know which fields a command could touch.
    QByteArray state() const { return QJsonDocument(world->to_save_json()).toJson(QJsonDocument::Compact); }
    // Searches the replies from the end, so the latest diplo_result wins. Without one it returns
    // an empty object, in which a lookup such as "ok" reads as false.
    QJsonObject last_result(const CommandEffects& fx) const
    {
        for (auto it = fx.replies.rbegin(); it != fx.replies.rend(); ++it)
            if (it->first == QLatin1String("diplo_result"))
                return it->second;
        return {};
    }
    // Returns the first match in the order of the unit container, or 0 if there is none, which is
    // why callers check that the id is above zero before they use it.
    qint64 unit_of(const QString& code, const QString& type) const
    {
        for (const auto& [id, u] : world->units())
            if (u.country == code && u.type == type)
                return id;
        return 0;
    }
    static StaticWorld* geo;
    std::unique_ptr<World> world;
};
StaticWorld* ForeignCommandsTest::geo = nullptr;

// Runs a table of commands that must all fail and compares the world with one snapshot after each.
// A wrong code lets the loop go on, but a changed world ends the test, since all later comparisons
// would fail for the same reason.
TEST_F(ForeignCommandsTest, RefusalsGiveTheirCodeAndChangeNothing)
{
    const qint64 rus_unit = unit_of("RUS", "infantry");
    const qint64 deu_unit = unit_of("DEU", "infantry");
    ASSERT_GT(deu_unit, 0);
    // With training finished, in_training cannot be the answer to the sale cases below, so they
    // show the refusal they are about. It is set before the snapshot and so belongs to the
    // compared state.
    world->unit(deu_unit)->training_days_left = 0;
    // The name serves only the failure message; type and args go to run(), and code is the refusal
    // expected from it.
    struct Case {
        const char* name;
        QString type;
        QJsonObject args;
        QString code;
    };
    // Several rows fix the order of the checks. War 1 with the term "white" gives unknown_war, but
    // the same war with "surrender" gives bad_args, so the arguments are judged before the war is
    // looked up. Treaty id 1 against 1.5 shows the same for treaties. A new row should break one
    // rule only, or its code will depend on that order.
    const Case cases[] = {
        {"for another country", "set_sanction", {{"country", "FRA"}, {"target", "CHN"}, {"active", true}}, "not_owner"},
        {"for an ungoverned country", "declare_war", {{"country", "POL"}, {"target", "RUS"}}, "not_owner"},
        {"unknown target", "set_sanction", {{"country", "DEU"}, {"target", "XXX"}, {"active", true}}, "unknown_country"},
        {"target not text", "set_sanction", {{"country", "DEU"}, {"target", 5}, {"active", true}}, "bad_args"},
        {"active not bool", "set_sanction", {{"country", "DEU"}, {"target", "CHN"}, {"active", 1}}, "bad_args"},
        {"own country", "set_sanction", {{"country", "DEU"}, {"target", "DEU"}, {"active", true}}, "bad_args"},
        {"single market", "set_sanction", {{"country", "DEU"}, {"target", "AUT"}, {"active", true}}, "sanction_blocked"},
        {"aid out of range", "diplo_preview", {{"country", "DEU"}, {"target", "CHN"}, {"aid_pct_gdp", 2.5}}, "bad_args"},
        {"unknown treaty kind", "propose_treaty", {{"country", "DEU"}, {"target", "CHN"}, {"kind", "marriage"}}, "bad_args"},
        {"treaty of another", "cancel_treaty", {{"country", "DEU"}, {"treaty_id", 1}}, "unknown_treaty"},
        {"treaty id a fraction", "cancel_treaty", {{"country", "DEU"}, {"treaty_id", 1.5}}, "bad_args"},
        {"EU sanction on a member", "org_sanction", {{"country", "DEU"}, {"org", "EU"}, {"target", "AUT"}, {"active", true}}, "sanction_blocked"},
        {"EU sanction already in force", "org_sanction", {{"country", "DEU"}, {"org", "EU"}, {"target", "RUS"}, {"active", true}}, "sanction_blocked"},
        {"other organisation", "org_sanction", {{"country", "DEU"}, {"org", "NATO"}, {"target", "CHN"}, {"active", true}}, "bad_args"},
        {"unknown resolution", "un_resolution", {{"country", "DEU"}, {"target", "PRK"}, {"kind", "war"}}, "bad_args"},
        {"war on an ally", "declare_war", {{"country", "DEU"}, {"target", "FRA"}}, "treaty_blocks_war"},
        {"peace in a war not fought", "propose_peace", {{"country", "DEU"}, {"war_id", 1}, {"term", "white"}}, "unknown_war"},
        {"unknown peace term", "propose_peace", {{"country", "DEU"}, {"war_id", 1}, {"term", "surrender"}}, "bad_args"},
        {"unknown organisation", "join_org", {{"country", "DEU"}, {"org", "WTO"}}, "bad_args"},
        {"leave what one is not in", "leave_org", {{"country", "DEU"}, {"org", "BRICS"}}, "not_member"},
        {"unknown good", "set_trade_policy", {{"country", "DEU"}, {"good", "gold"}, {"quota", 0.5}}, "bad_args"},
        {"two levers", "set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"quota", 0.5}, {"tariff", 0.1}}, "bad_args"},
        {"no lever", "set_trade_policy", {{"country", "DEU"}, {"good", "oil"}}, "bad_args"},
        {"off the grid", "set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"tariff", 0.33}}, "bad_args"},
        {"out of range", "set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"reserve_rate", 0.55}}, "bad_args"},
        {"deal with a sanctioned country", "supply_deal", {{"country", "DEU"}, {"partner", "RUS"}, {"good", "gas"}, {"pct", 25.0}, {"sell", false}}, "sanction_blocked"},
        {"deal without pct", "supply_deal", {{"country", "DEU"}, {"partner", "NOR"}, {"good", "gas"}, {"sell", false}}, "bad_args"},
        {"cancel an unknown deal", "supply_cancel", {{"id", 12345}}, "unknown_deal"},
        {"sell a foreign unit", "sell_unit", {{"unit_id", static_cast<double>(rus_unit)}, {"buyer", "POL"}}, "not_owner"},
        {"sell to oneself", "sell_unit", {{"unit_id", static_cast<double>(deu_unit)}, {"buyer", "DEU"}}, "bad_args"},
        {"sell to a sanctioned buyer", "sell_unit", {{"unit_id", static_cast<double>(deu_unit)}, {"buyer", "IRN"}}, "sanction_blocked"},
        {"sell an unknown unit", "sell_unit", {{"unit_id", 99999999}, {"buyer", "POL"}}, "unknown_unit"},
        {"answer an unknown offer", "respond_offer", {{"id", 77}, {"accept", true}}, "unknown_offer"},
    };
    const QByteArray before = state();
    for (const Case& k : cases) {
        EXPECT_EQ(run(k.type, k.args), k.code) << k.name;
        ASSERT_EQ(state(), before) << k.name << " changed the world";
    }
    // This case stands outside the table because it needs a different world: five training days
    // left would alter the state that the loop compares. The unit and its owner are otherwise fit
    // for sale.
    world->unit(deu_unit)->training_days_left = 5;
    EXPECT_EQ(run("sell_unit", {{"unit_id", static_cast<double>(deu_unit)}, {"buyer", "POL"}}), "in_training");
}

// All steps share one world and build on each other, so their order matters. Leaving NATO comes
// last because it ends alliances that the start world gives Germany.
TEST_F(ForeignCommandsTest, SanctionsTreatiesAndVotes)
{
    CommandEffects fx;
    ASSERT_EQ(run("set_sanction", {{"country", "DEU"}, {"target", "CHN"}, {"active", true}}, &fx), "");
    EXPECT_TRUE(world->diplomacy().sanctions("DEU", "CHN"));
    // The effects must flag the change as well as the world holding it; the two are checked
    // separately.
    EXPECT_TRUE(fx.world.diplomacy_changed);
    EXPECT_TRUE(last_result(fx).value("ok").toBool());
    // China answers in kind.
    EXPECT_TRUE(world->diplomacy().sanctions("CHN", "DEU"));
    // The EU row then offers lifting, which the client sends for a sanction of the actor alone.
    EXPECT_EQ(DiploRules::preview(*world, "DEU", "CHN", 0.1).value("org_sanction").toObject().value("blocked").toString(), "");
    // Germany lifts its own sanction only. The check below covers that direction and says nothing
    // about China's answer.
    ASSERT_EQ(run("set_sanction", {{"country", "DEU"}, {"target", "CHN"}, {"active", false}}), "");
    EXPECT_FALSE(world->diplomacy().sanctions("DEU", "CHN"));
    // A governed target hears of it.
    world->country("USA")->owner_account = 3;
    ASSERT_EQ(run("set_sanction", {{"country", "DEU"}, {"target", "USA"}, {"active", true}}, &fx), "");
    // Exactly one alert, addressed to the target; the acting player gets his answer through the
    // reply instead.
    ASSERT_EQ(fx.world.alerts.size(), 1);
    EXPECT_EQ(fx.world.alerts.front().country, "USA");

    // A treaty with a governed country becomes an offer for its player.
    ASSERT_EQ(run("propose_treaty", {{"country", "DEU"}, {"target", "FRA"}, {"kind", "non_aggression"}, {"aid_pct_gdp", 0.1}}, &fx), "");
    // France has a player from SetUp, so nothing is agreed yet and the proposal waits in the list
    // of offers.
    ASSERT_EQ(world->diplomacy().offers_to("FRA").size(), 1);
    EXPECT_TRUE(fx.world.offers_changed.contains("FRA"));
    // The id is copied now because the offer is gone from the list once it is accepted.
    const qint64 offer = world->diplomacy().offers_to("FRA").front().id;
    // The proposer cannot accept his own offer: only the owner of the addressed country may
    // answer, here account 2 in the next call.
    EXPECT_EQ(run("respond_offer", {{"id", static_cast<double>(offer)}, {"accept", true}}), "not_owner");
    ASSERT_EQ(run("respond_offer", {{"id", static_cast<double>(offer)}, {"accept", true}}, &fx, 2), "");
    EXPECT_TRUE(world->diplomacy().treaty_between("DEU", "FRA", "non_aggression"));
    EXPECT_TRUE(world->diplomacy().offers_to("FRA").isEmpty());

    // An ungoverned country decides at once; aid is welcome.
    ASSERT_EQ(run("propose_treaty", {{"country", "DEU"}, {"target", "MDA"}, {"kind", "economic_aid"}, {"aid_pct_gdp", 0.5}}, &fx), "");
    const Treaty* aid = world->diplomacy().treaty_between("DEU", "MDA", "economic_aid");
    ASSERT_TRUE(aid);
    // The proposer is stored as side a, which for aid is the giver. Mixing up the sides would turn
    // the payments round.
    EXPECT_EQ(aid->a, "DEU");
    EXPECT_DOUBLE_EQ(aid->aid_pct_gdp, 0.5);
    // Taken before the day is run, so that the comparison below shows the aid reaching Moldova as
    // lower debt after a single day.
    const double debt = world->country("MDA")->debt_usd;
    world->step_day();
    EXPECT_LT(world->country("MDA")->debt_usd, debt);
    ASSERT_EQ(run("cancel_treaty", {{"country", "DEU"}, {"treaty_id", static_cast<double>(aid->id)}}), "");
    EXPECT_FALSE(world->diplomacy().treaty_between("DEU", "MDA", "economic_aid"));
    // Cancelling is not free: the pair of Moldova and Germany is left with a negative memory.
    EXPECT_LT(world->diplomacy().memory("MDA", "DEU"), 0);

    // The Security Council: fifteen votes; a resolution against a permanent
    // member meets its veto.
    ASSERT_EQ(run("un_resolution", {{"country", "DEU"}, {"target", "RUS"}, {"kind", "sanctions"}}, &fx), "");
    // The command itself succeeded, since it returned an empty code, although the resolution
    // fails. Whether a vote passed stands only in the reply, so a caller must not read an empty
    // code as a passed resolution.
    const QJsonObject vote = last_result(fx).value("vote").toObject();
    EXPECT_EQ(vote.value("votes").toArray().size(), 15);
    // At least one veto rather than exactly one, because the test requires that the resolution is
    // stopped and not how many members stop it.
    EXPECT_GE(vote.value("vetoes").toInt(), 1);
    EXPECT_FALSE(vote.value("passed").toBool());
    EXPECT_FALSE(world->diplomacy().un_sanctioned().contains("RUS"));

    // The EU: unanimity decides, every member then sanctions.
    ASSERT_EQ(run("org_sanction", {{"country", "DEU"}, {"org", "EU"}, {"target", "BLR"}, {"active", false}}, &fx), "");
    const bool lifted = last_result(fx).value("vote").toObject().value("passed").toBool();
    // Either outcome of the vote is accepted, but the world must agree with it. If lifting passed,
    // France no longer sanctions Belarus; if it failed, France still does, although France sent no
    // command.
    EXPECT_EQ(world->diplomacy().sanctions("FRA", "BLR"), !lifted);

    // Admission: the EU takes no non-European state.
    ASSERT_EQ(run("join_org", {{"country", "DEU"}, {"org", "BRICS"}}, &fx), "");
    // The ten members vote and the applicant does not. The test leaves open whether Germany is
    // admitted.
    EXPECT_EQ(last_result(fx).value("vote").toObject().value("votes").toArray().size(), 10);
    ASSERT_EQ(run("leave_org", {{"country", "DEU"}, {"org", "NATO"}}), "");
    EXPECT_FALSE(world->diplomacy().allied("DEU", "USA"));
}

// Follows one war from its declaration through battle and siege to an annexing peace. Each stage
// needs the state left by the one before, so the steps cannot be reordered.
TEST_F(ForeignCommandsTest, WarBattlesOccupationAndPeace)
{
    CommandEffects declared;
    ASSERT_EQ(run("declare_war", {{"country", "DEU"}, {"target", "BLR"}}, &declared), "");
    // The victim brings the aggression before the Security Council.
    bool council = false;
    for (const WorldEvent& e : declared.world.events)
        council = council || e.kind == QLatin1String("un_resolution");
    EXPECT_TRUE(council);
    const War* war = world->wars().war_between("DEU", "BLR");
    ASSERT_TRUE(war);
    // Belarus's allies stand by it, Germany's own allies do not join unasked.
    EXPECT_TRUE(war->defenders.contains("RUS"));
    EXPECT_FALSE(war->attackers.contains("FRA"));
    // Repeating the declaration is refused by the running war, which also shows that the first
    // call really opened it.
    EXPECT_EQ(run("declare_war", {{"country", "DEU"}, {"target", "BLR"}}), "at_war");
    EXPECT_TRUE(world->has_access("DEU", "BLR"));
    // The id is kept instead of the pointer, because the war is looked up again after many days
    // and once more after it has ended.
    const qint64 war_id = war->id;
    // Account 2 does own France, so the ownership check passes. France is no party to this war,
    // and the answer is the same as for a war that does not exist.
    EXPECT_EQ(run("propose_peace", {{"country", "FRA"}, {"war_id", static_cast<double>(war_id)}, {"term", "white"}}, nullptr, 2),
              "unknown_war");

    // Two hostile units on one Belarusian province fight; the survivor
    // holds it for the siege days and occupies it.
    // A province on the Polish border: Poland is Germany's ally.
    int node = -1;
    // The last matching province wins; any of them will do. Neighbours with an index from
    // province_count upwards are nodes other than provinces and are passed over. Without a match
    // node stays -1 and the assertion below stops the test.
    for (int p : geo->provinces_of("BLR"))
        for (int n : geo->nodes[p].neighbors)
            if (n < geo->province_count && geo->nodes[n].country == "POL")
                node = p;
    ASSERT_GE(node, 0);
    // Both units are made by hand so that the outcome is certain: the defender has a strength of
    // only 0.05 and falls on the first day, while the attacker keeps its default strength.
    Unit attacker, defender;
    attacker.id = 900001;
    attacker.country = "DEU";
    attacker.type = "armor";
    attacker.node = node;
    defender.id = 900002;
    defender.country = "BLR";
    defender.type = "infantry";
    defender.node = node;
    defender.strength = 0.05;
    // Removes every Belarusian and Russian unit so that no other defender disturbs the battle or
    // the siege. erase() returns the next iterator, which keeps the loop valid while it deletes.
    for (auto it = world->units().begin(); it != world->units().end();)
        it = it->second.country == "BLR" || it->second.country == "RUS" ? world->units().erase(it) : std::next(it);
    // Added only after the clearing, which would otherwise have removed the Belarusian defender
    // too.
    world->units().emplace(attacker.id, attacker);
    world->units().emplace(defender.id, defender);
    DayResult r = world->step_day();
    // The battle is still on record after the day in which the defender was destroyed.
    EXPECT_TRUE(world->wars().battles().contains(node));
    EXPECT_TRUE(r.removed_units.contains(defender.id));
    EXPECT_LT(world->unit(attacker.id)->strength, 1.0);
    EXPECT_TRUE(r.war_changed);
    // One day more than the siege needs. The path is cleared before each step so that the unit
    // stays on the province and its days of holding it are not interrupted.
    for (int d = 0; d < Wars::SIEGE_DAYS + 1; ++d) {
        world->unit(attacker.id)->path.clear();
        world->step_day();
    }
    EXPECT_EQ(world->wars().occupied().value(node), "DEU");
    EXPECT_GT(world->wars().war(war_id)->score, 0);

    // Peace on the occupier's terms: the province changes hands and a truce
    // follows.
    world->country("BLR")->owner_account = 3;
    CommandEffects fx;
    // Belarus has a player by now, so the proposal becomes an offer for account 3 and the war goes
    // on until it is answered.
    ASSERT_EQ(run("propose_peace", {{"country", "DEU"}, {"war_id", static_cast<double>(war_id)}, {"term", "annex"}}, &fx), "");
    ASSERT_EQ(world->diplomacy().offers_to("BLR").size(), 1);
    // A copy, because accepting the offer removes it from the list while its id is still needed
    // for the answer.
    const Offer o = world->diplomacy().offers_to("BLR").front();
    EXPECT_EQ(o.kind, "peace");
    EXPECT_EQ(o.term, "annex");
    ASSERT_EQ(run("respond_offer", {{"id", static_cast<double>(o.id)}, {"accept", true}}, &fx, 3), "");
    EXPECT_FALSE(world->wars().war(war_id));
    // Occupation alone only marked who holds the province; after the peace its owner has changed
    // as well.
    EXPECT_EQ(world->wars().owner(*geo, node), "DEU");
    EXPECT_EQ(run("declare_war", {{"country", "DEU"}, {"target", "BLR"}}), "truce");
}

TEST_F(ForeignCommandsTest, TradePolicyDealsAndArmsSales)
{
    // The market is addressed by country index and good index, not by codes, so both are looked up
    // once here.
    const int dei = world->country_index("DEU"), oil = Market::good_index("oil"), gas = Market::good_index("gas");
    ASSERT_EQ(run("set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"reserve_rate", 0.25}}), "");
    EXPECT_DOUBLE_EQ(world->market().resource(dei, oil).reserve_rate, 0.25);
    // Both values are read before the day is run. Filling the reserve must show in the stock and
    // must not come without a rise in debt.
    const double reserve = world->market().resource(dei, oil).reserve;
    const double debt = world->country("DEU")->debt_usd;
    world->step_day();
    EXPECT_GT(world->market().resource(dei, oil).reserve, reserve);
    EXPECT_GT(world->country("DEU")->debt_usd, debt);

    // An exporter's quota at zero takes its oil off the market: the price rises.
    ASSERT_EQ(run("set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"reserve_rate", 0.0}}), "");
    // The quotas are written straight into the market because account 1 could not set them by
    // command for countries it does not own.
    for (const char* big : {"SAU", "RUS", "USA", "IRQ", "ARE", "CAN"})
        world->market().resource(world->country_index(big), oil).export_quota = 0.0;
    // Sixty days give the shortage time to work through to the price and on to Germany's import
    // inflation.
    for (int d = 0; d < 60; ++d)
        world->step_day();
    EXPECT_GT(world->market().price_index(oil), 1.3);
    EXPECT_GT(world->country("DEU")->import_inflation_pct, 0.0);
    // Sanctions close part of the market: Russia's gas exports, and Iran's
    // suppliers to it.
    EXPECT_GT(world->market().resource(world->country_index("RUS"), gas).blocked_pct, 20.0);
    EXPECT_GT(world->market().resource(world->country_index("IRN"), Market::good_index("food")).blocked_pct, 0.5);

    CommandEffects fx;
    // With sell set to false the acting country buys, so Germany becomes the buyer and Norway the
    // seller.
    ASSERT_EQ(run("supply_deal", {{"country", "DEU"}, {"partner", "NOR"}, {"good", "gas"}, {"pct", 25.0}, {"sell", false}}, &fx), "");
    ASSERT_EQ(world->market().deals().size(), 1);
    const SupplyDeal deal = world->market().deals().front();
    EXPECT_EQ(deal.seller, "NOR");
    EXPECT_EQ(deal.buyer, "DEU");
    // The percentage is taken of the buyer's demand and stored as a fixed quantity: a demand of 80
    // at 25 percent would give 20. No day passes in between, so the demand read here is the one
    // the deal was made with.
    EXPECT_NEAR(deal.qty, 0.25 * world->market().resource(dei, gas).demand, 1e-6);
    EXPECT_TRUE(fx.world.deals_changed.contains("DEU"));
    // The contract names its partner among Germany's suppliers.
    const QJsonArray suppliers = world->market()
                                     .partners_json(*geo, world->countries(), world->diplomacy(), world->wars(), dei)
                                     .value("suppliers").toArray();
    bool norway = false;
    for (const QJsonValue& v : suppliers)
        norway = norway || v.toObject().value("code").toString() == "NOR";
    EXPECT_TRUE(norway);
    // Account 2 owns France, which is neither seller nor buyer, so it may not end the contract;
    // the buyer may, as the next call shows.
    EXPECT_EQ(run("supply_cancel", {{"id", static_cast<double>(deal.id)}}, nullptr, 2), "not_owner");
    ASSERT_EQ(run("supply_cancel", {{"id", static_cast<double>(deal.id)}}), "");
    EXPECT_TRUE(world->market().deals().isEmpty());

    const qint64 unit = unit_of("DEU", "armor");
    ASSERT_GT(unit, 0);
    // Units in training cannot be sold, so the training is ended by hand first.
    world->unit(unit)->training_days_left = 0;
    ASSERT_EQ(run("sell_unit", {{"unit_id", static_cast<double>(unit)}, {"buyer", "POL"}}, &fx), "");
    // The unit keeps its id and changes its country, and it must also stand on Polish ground
    // afterwards.
    EXPECT_EQ(world->unit(unit)->country, "POL");
    EXPECT_EQ(geo->nodes[world->unit(unit)->node].country, "POL");
    EXPECT_TRUE(fx.world.changed_units.contains(unit));
}

} // namespace
