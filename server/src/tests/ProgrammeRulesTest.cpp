// The rules of the strategic programmes on the real start world, stepped
// day by day: missiles and their interception, the counter-strike of a
// power nobody governs, research that finishes, agent networks that become
// active and report, and the limits of satellite launches.
#include "BuildRules.h"
#include "BuildingTypes.h"
#include "Market.h"
#include "IntelRules.h"
#include "MissileRules.h"
#include "PolicyRules.h"
#include "ResearchRules.h"
#include "ServerHarness.h"
#include "SpaceRules.h"
#include "StaticWorld.h"
#include "TechTree.h"
#include "World.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// These tests call the rules on a World directly, with no server or protocol between. The
// geography is shared by the suite, while SetUp builds a fresh World for each test, so strikes,
// launches and stepped days do not carry over.
class ProgrammeRulesTest : public ::testing::Test {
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
    void SetUp() override
    {
        world = std::make_unique<World>(*geo);
        world->init_start();
    }
    // Gives a reference into the live world, so a value read again after a step shows the change.
    // The index is used unchecked: the code must be that of an existing country.
    CountryProgramme& of(const char* code) { return world->programmes().countries[world->country_index(code)]; }
    // Returns the site itself and not a copy, so firing from it lowers its stock in the world.
    // Without a site the test is marked as failed, and a static dummy gives the reference
    // something to refer to.
    MissileSite& first_site(const char* code)
    {
        for (MissileSite& s : world->programmes().sites)
            if (s.country == code)
                return s;
        static MissileSite none;
        ADD_FAILURE() << "no site of " << code;
        return none;
    }
    static StaticWorld* geo;
    std::unique_ptr<World> world;
};
StaticWorld* ProgrammeRulesTest::geo = nullptr;

TEST_F(ProgrammeRulesTest, MissileDefenceWithEarlyWarningStopsSomeMissilesTheRestStrike)
{
    const int moscow = geo->nearest_province("RUS", 55.75, 37.6);
    const int lagos = geo->nearest_province("NGA", 6.5, 3.4);
    // Russia's defence yields a chance of 0.6 at Moscow; Nigeria has nothing to stop a missile,
    // which makes the strike on Lagos certain and its results exact.
    EXPECT_DOUBLE_EQ(MissileRules::interception_chance(*world, moscow), 0.6);
    EXPECT_DOUBLE_EQ(MissileRules::interception_chance(*world, lagos), 0.0);

    MissileSite& site = first_site("USA");
    // Copied before the shot, because `site` refers to the live stock that fire() lowers.
    const int missiles = site.missiles, warheads = of("USA").warheads;
    const double people = world->country("NGA")->population;
    Outcome out;
    // No war is declared beforehand and the missile flies all the same. The call returns nothing
    // itself: the flight and the alerts are gathered in `out`.
    MissileRules::fire(*world, site, lagos, out);
    ASSERT_EQ(out.missiles.size(), 1);
    EXPECT_EQ(out.missiles[0].from, site.node);
    EXPECT_EQ(out.missiles[0].target, lagos);
    EXPECT_FALSE(out.missiles[0].intercepted);
    EXPECT_EQ(site.missiles, missiles - 1);
    EXPECT_EQ(of("USA").warheads, warheads - 1);
    EXPECT_TRUE(world->programmes().contaminated.count(lagos));
    EXPECT_LT(world->country("NGA")->population, people);
    ASSERT_FALSE(out.alerts.isEmpty());
    EXPECT_EQ(out.alerts[0].country, "NGA");
    EXPECT_EQ(out.alerts[0].event.severity, 3);

    int stopped = 0;
    // At a chance of 0.6, sixty shots give 36 interceptions on average with a standard deviation
    // of about 3.8. The accepted 21 to 51 reach about four deviations to either side, so chance
    // alone hardly ever fails the test. Each shot has its own Outcome, so index 0 is that shot.
    for (int i = 0; i < 60; ++i) {
        Outcome o;
        MissileRules::fire(*world, site, moscow, o);
        stopped += o.missiles[0].intercepted ? 1 : 0;
    }
    EXPECT_GT(stopped, 20);
    EXPECT_LT(stopped, 52);
}

TEST_F(ProgrammeRulesTest, ANuclearPowerNobodyGovernsStrikesBackOnce)
{
    const int moscow = geo->nearest_province("RUS", 55.75, 37.6);
    Outcome out;
    // Until one gets through.
    for (int i = 0; i < 40 && !world->programmes().contaminated.count(moscow); ++i)
        MissileRules::fire(*world, first_site("USA"), moscow, out);
    ASSERT_TRUE(world->programmes().contaminated.count(moscow));
    // The answer is not part of fire(): it comes with the next day's step, in the `armed` part of
    // its result. Nothing here gives Russia an owner account, so the world acts for it.
    DayResult day = world->step_day();
    ASSERT_EQ(day.armed.missiles.size(), 1);
    // `from` and `target` are node numbers, and the owner is read from the node.
    EXPECT_EQ(geo->nodes[day.armed.missiles[0].target].country, "USA");
    EXPECT_EQ(geo->nodes[day.armed.missiles[0].from].country, "RUS");
    // The second day brings no further missile: one strike is answered once, not daily.
    EXPECT_TRUE(world->step_day().armed.missiles.isEmpty());
}

TEST_F(ProgrammeRulesTest, ResearchFinishesWhenTheSpendingHasPaidItsCost)
{
    CountryState& deu = *world->country("DEU");
    Outcome out;
    ASSERT_EQ(ResearchRules::set_research(*world, deu, "nuclear_weapons", out), "");
    // Both refusals come while the project runs and leave it in place, as the loop below still
    // sees it finish.
    EXPECT_EQ(ResearchRules::set_research(*world, deu, "automation", out), "already_known");
    EXPECT_EQ(ResearchRules::set_research(*world, deu, "missile_defense", out), "no_tech");
    // The yearly research spending is spread over 365 days. A cost of 10 billion at 5 billion a
    // year, for example, would take 730 days.
    const double days = TechTree::find("nuclear_weapons")->cost_usd / (ResearchRules::research_usd(deu) / 365.0);
    int day = 0;
    // The limit of 5000 days ends the loop if the project never finishes; the comparison after it
    // then reports the failure.
    while (!of("DEU").known.contains("nuclear_weapons") && day < 5000) {
        world->step_day();
        ++day;
    }
    // The estimate uses the spending of the first day, which may shift as the economy moves, hence
    // a quarter of leeway.
    EXPECT_NEAR(day, days, days * 0.25);
    EXPECT_TRUE(of("DEU").project.isEmpty());
    // Warheads follow, one a month.
    for (int i = 0; i < 95; ++i)
        world->step_day();
    EXPECT_GE(of("DEU").warheads, 3);
    EXPECT_LE(of("DEU").warheads, 4);
}

TEST_F(ProgrammeRulesTest, AgentNetworksBecomeActiveAndReport)
{
    CountryState& usa = *world->country("USA");
    Outcome out;
    ASSERT_EQ(IntelRules::start(*world, usa, "CHN", out), "");
    EXPECT_EQ(IntelRules::start(*world, usa, "CHN", out), "network_exists");
    EXPECT_EQ(IntelRules::start(*world, usa, "USA", out), "bad_args");
    // A network still being built does not watch its target yet; the same question is asked again
    // at the end.
    EXPECT_FALSE(IntelRules::watches(*world, "USA", "CHN"));
    usa.owner_account = 7;   // reports go to a government
    bool active = false, reported = false;
    // Two days beyond the building time leave room for the report after the network turns active.
    // The loop binds to a member of the step's result, which keeps that result alive while its
    // alerts are read.
    for (int d = 0; d < IntelRules::BUILD_DAYS + 2; ++d)
        for (const Alert& a : world->step_day().armed.alerts) {
            active = active || a.event.kind == "spy_active";
            // The report text is German; it has to mention the warheads of the target.
            reported = reported || (a.event.kind == "spy_report" && a.event.text.contains("Sprengköpfe"));
        }
    EXPECT_TRUE(active);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(IntelRules::watches(*world, "USA", "CHN"));
}

TEST_F(ProgrammeRulesTest, SatelliteLaunchesNeedLaunchersAndMoney)
{
    Outcome out;
    // Three different refusals: Germany lacks the technology, North Korea the money, and "laser"
    // is no kind of satellite.
    EXPECT_EQ(SpaceRules::launch(*world, *world->country("DEU"), "recon", out), "no_tech");
    EXPECT_EQ(SpaceRules::launch(*world, *world->country("PRK"), "recon", out), "budget");
    EXPECT_EQ(SpaceRules::launch(*world, *world->country("USA"), "laser", out), "bad_args");
    const int before = world->programmes().satellites_of("USA", "early");
    ASSERT_EQ(SpaceRules::launch(*world, *world->country("USA"), "early", out), "");
    EXPECT_EQ(world->programmes().satellites_of("USA", "early"), before + 1);
    EXPECT_TRUE(out.strategic);
    // Reads the last element because a launch appends its satellite. Early warning belongs in a
    // high orbit; the geostationary one lies at about 35,800 km.
    EXPECT_GT(world->programmes().satellites.back().alt_km, 30000);
}

TEST_F(ProgrammeRulesTest, AFinishedMineRaisesTheCountrysProduction)
{
    CountryState& deu = *world->country("DEU");
    const int coal = Market::good_index("coal");
    const int di = world->country_index("DEU");
    Outcome out;
    ASSERT_EQ(BuildRules::build(*world, deu, "coal_mine", geo->nearest_province("DEU", 51.5, 14.3), 0, 0, out), "");
    // Measured after the order but before the mine is finished, so that only what happens during
    // and after the construction counts.
    const double before = world->market().resource(di, coal).production;
    // One day more than the building time, so that the day of completion has passed.
    for (int d = 0; d < BuildingTypes::find("coal_mine")->days + 1; ++d)
        world->step_day();
    // A production of 100 must reach 103; the tiny allowance covers rounding. The strict check
    // after it also rules out a start at zero, where 3 percent more is still zero.
    EXPECT_GE(world->market().resource(di, coal).production, before * 1.03 - 1e-9);
    EXPECT_GT(world->market().resource(di, coal).production, before);
}

TEST_F(ProgrammeRulesTest, ForeignTroopsAtAndInsideTheBorderAlertItsGovernment)
{
    world->country("POL")->owner_account = 3;
    // One day passes with the troops where they started, so the alert below answers their arrival.
    world->step_day();
    // Six Russian units next to Poland, then one inside.
    const int poland = geo->nearest_province("POL", 52.2, 21.0);
    // Finds the first land node outside Poland that touches a Polish province; -1 means none yet.
    int beside = -1;
    for (int p : geo->provinces_of("POL"))
        for (int nb : geo->nodes[p].neighbors)
            if (!geo->nodes[nb].sea && geo->nodes[nb].country != "POL" && beside < 0)
                beside = nb;
    ASSERT_GE(beside, 0);
    QVector<qint64> russians;
    for (auto& [id, u] : world->units())
        if (u.country == "RUS" && u.type == "infantry" && russians.size() < 7)
            russians.push_back(id);
    ASSERT_EQ(russians.size(), 7);
    // Each call steps the world by a day and returns what Poland was alerted to on that day, so
    // the order and number of the calls matter.
    auto kinds = [&]() {
        QStringList k;
        for (const Alert& a : world->step_day().armed.alerts)
            if (a.country == "POL")
                k << a.event.kind;
        return k;
    };
    for (int i = 0; i < 6; ++i)
        world->unit(russians[i])->node = beside;
    EXPECT_TRUE(kinds().contains("buildup"));
    EXPECT_FALSE(kinds().contains("buildup"));   // once per crossing
    world->unit(russians[6])->node = poland;
    // Stored rather than asked for twice, because a second call would look at the next day.
    const QStringList inside = kinds();
    EXPECT_TRUE(inside.contains("border"));
    // The reconnaissance list of its detail names marching foreigners it sees.
    world->unit(russians[0])->path = {poland};
    world->step_day();
    EXPECT_FALSE(world->programmes().reports.value("POL").isEmpty());
}

TEST_F(ProgrammeRulesTest, ASaveKeepsEveryProgramme)
{
    CountryState& usa = *world->country("USA");
    Outcome out;
    // One action of each sort, so that buildings, research, satellites, networks, policies and
    // contamination all have something to save.
    ASSERT_EQ(BuildRules::build(*world, usa, "factory", geo->nearest_province("USA", 39.0, -95.0), 39.0, -95.0, out), "");
    ASSERT_EQ(ResearchRules::set_research(*world, *world->country("DEU"), "nuclear_weapons", out), "");
    ASSERT_EQ(SpaceRules::launch(*world, usa, "nav", out), "");
    ASSERT_EQ(IntelRules::start(*world, usa, "CHN", out), "");
    ASSERT_EQ(PolicyRules::set_policy(*world, usa, "trade", 0, out), "");
    MissileRules::fire(*world, first_site("USA"), geo->nearest_province("NGA", 6.5, 3.4), out);
    // Forty days leave longer undertakings, such as the new network, half done, and the save has
    // to carry their progress.
    for (int d = 0; d < 40; ++d)
        world->step_day();
    const QJsonObject saved = world->to_save_json();
    World resumed(*geo);
    resumed.init_start();
    QString error;
    ASSERT_TRUE(resumed.load_save_json(saved, error)) << error.toStdString();
    EXPECT_EQ(resumed.programmes().to_save_json(), world->programmes().to_save_json());
    // And it goes on alike.
    for (int d = 0; d < 30; ++d) {
        world->step_day();
        resumed.step_day();
    }
    EXPECT_EQ(resumed.programmes().to_save_json(), world->programmes().to_save_json());
}

TEST_F(ProgrammeRulesTest, TenYearsOfAnUnplayedWorldStayPlausible)
{
    // The start values are noted per country, since the bounds below are relative to them.
    const int units = static_cast<int>(world->units().size());
    const size_t satellites = world->programmes().satellites.size();
    QHash<QString, int> warheads, known;
    QHash<QString, double> debt;
    for (const CountryState& c : world->countries()) {
        warheads.insert(c.code, of(c.code.toLatin1().constData()).warheads);
        known.insert(c.code, of(c.code.toLatin1().constData()).known.size());
        debt.insert(c.code, c.debt_pct_gdp());
    }
    for (int d = 0; d < 3650; ++d)
        world->step_day();
    const Programmes& p = world->programmes();
    // Nobody strikes first.
    EXPECT_TRUE(p.contaminated.empty());
    EXPECT_GT(world->units().size(), units * 0.8);
    EXPECT_LT(world->units().size(), units * 1.6);
    EXPECT_GT(p.satellites.size(), satellites);
    QHash<QString, int> buildings;
    // A missing entry starts at zero, so the table ends up with just the countries that have a
    // building, and its size counts them.
    for (const Building& b : p.buildings)
        ++buildings[b.country];
    EXPECT_GT(buildings.size(), 20);
    int researched = 0, networks = 0;
    for (const CountryState& c : world->countries()) {
        const CountryProgramme& cp = of(c.code.toLatin1().constData());
        EXPECT_LE(buildings.value(c.code), 25) << c.code.toStdString();
        EXPECT_LE(p.satellites_of(c.code, {}), SpaceRules::MAX_PER_COUNTRY) << c.code.toStdString();
        // A country that starts above the cap may keep its stock but not exceed it; the others may
        // arm up to the cap.
        EXPECT_LE(cp.warheads, std::max(warheads.value(c.code), MissileRules::WARHEAD_CAP)) << c.code.toStdString();
        // Only what was learned since the start counts.
        researched += cp.known.size() - known.value(c.code);
        networks += cp.networks.size();
        // The programmes cost money, never a fiscal crisis of their own.
        if (c.simulated) {
            // Measured in points of GDP: a country that starts at 60 percent must stay below 140.
            EXPECT_LT(c.debt_pct_gdp(), debt.value(c.code) + 80.0) << c.code.toStdString();
        }
    }
    EXPECT_GT(researched, 50);
    EXPECT_GT(networks, 10);
}

} // namespace
