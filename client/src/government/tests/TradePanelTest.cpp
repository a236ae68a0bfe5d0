// The trade panel: prices, reaches and contract lines from the server's
// records (missing ones as defaults), refreshes held back during a drag,
// the partner rule; against a real server an export quota set by a slider
// release and a supply contract bought from the partner, and a released
// slider taking trade back from the administration.
#include "DelegationSwitch.h"
#include "GovernmentFixture.h"
#include "GridSlider.h"
#include "TradePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

struct TradePanelTest : GovernmentFixture {
    TradePanel* panel = nullptr;
    void SetUp() override
    {
        panel = new TradePanel(QStringLiteral("TradePanel"), &layer, state.get(), net.get());
        // The lookup falls back to the code itself, so a country outside these three shows up as
        // its code.
        panel->set_name_lookup([](const QString& c) {
            static const QMap<QString, QString> names{{"DEU", "Deutschland"}, {"FRA", "Frankreich"}, {"NOR", "Norwegen"}};
            return names.value(c, c);
        });
    }
    // A detail of DEU, as the server pushes it.
    void feed_detail(double oil_quota)
    {
        // Only oil is a complete record. Gas is a string where an object belongs and coal is
        // absent, which gives the tests a mistyped and a missing good beside a valid one.
        feed("country_economy",
             QJsonObject{{"code", "DEU"},
                         {"resource_balance_pct_gdp", -1.26},
                         {"resources", QJsonObject{{"oil", QJsonObject{{"production", 3.0}, {"demand", 200.0}, {"reserve", 50.0},
                                                                       {"export_quota", oil_quota}}},
                                                   {"gas", "kaputt"}}}});
    }
};

} // namespace

TEST_F(TradePanelTest, PricesAndReaches)
{
    // An index of 1.0 is the base price and the text is the deviation from it: 1.12 gives +12 %,
    // 0.95 gives -5 %, and no deviation is written without a sign.
    const struct {
        double index;
        const char* text;
    } prices[] = {{1.12, "+12 %"}, {0.95, "-5 %"}, {1.0, "0 %"}};
    for (const auto& p : prices)
        EXPECT_EQ(TradePanel::price_text(p.index), QString::fromUtf8(p.text)) << p.index;
    // The reach is reserve divided by yearly demand in days: 50 / 200 * 365 = 91.25, cut to 91.
    EXPECT_EQ(TradePanel::reach_days(50, 200), 91);
    // An empty reserve lasts 0 days even where demand is 0 too, and a negative demand must give a
    // large finite number, 3650000 days or 10,000 years of 365 days, not a negative one.
    EXPECT_EQ(TradePanel::reach_days(0, 0), 0);
    EXPECT_EQ(TradePanel::reach_days(1, -3), 3650000);
}

TEST_F(TradePanelTest, ShowsTheOwnDetailAndHoldsBackDuringADrag)
{
    feed_detail(1.0);
    panel->open("DEU", "Deutschland");
    EXPECT_EQ(panel->title_text(), QStringLiteral("Handel und Rohstoffe – Deutschland"));
    EXPECT_EQ(panel->balance_text(), QStringLiteral("Rohstoff-Handelsbilanz: -1,3 % des BIP"));
    // Row 1 is oil, and only its first three cells are compared: name, price deviation and
    // production. No price is fed in this test, so the deviation is the default of 0 %.
    EXPECT_EQ(panel->market_row(1).mid(0, 3), (QStringList{"Öl (TWh)", "0 %", "3"}));
    EXPECT_EQ(panel->reserve_reach("oil"), QStringLiteral("91 Tage"));
    // A mistyped good and a missing one: quota 100 %, tariff 0, reach 0.
    EXPECT_EQ(panel->slider("gas", "quota")->held(), 100.0);
    EXPECT_EQ(panel->slider("coal", "tariff")->held(), 0.0);
    EXPECT_EQ(panel->reserve_reach("coal"), QStringLiteral("0 Tage"));

    GridSlider* quota = panel->slider("oil", "quota");
    // setSliderDown() imitates the mouse: true begins a drag, and false ends it and makes Qt emit
    // sliderReleased.
    quota->setSliderDown(true);
    quota->setValue(quota->value() - 4);
    feed_detail(0.5); // during the drag: no rebuild
    // Comparing the pointers shows that the very same widget is still there. A rebuild in mid-drag
    // would take the slider out from under the user's hand.
    EXPECT_EQ(panel->slider("oil", "quota"), quota);
    quota->setSliderDown(false);
    // With the drag over, the same record is fed again and now has to arrive: a quota of 0.5 is
    // held as 50.
    feed_detail(0.5);
    EXPECT_EQ(panel->slider("oil", "quota")->held(), 50.0);

    // Another country's detail (the partner's) leaves the own figures.
    feed("country_economy", QJsonObject{{"code", "FRA"}, {"resource_balance_pct_gdp", 9.0}});
    // The explicit refresh makes the panel draw once more while the state's latest detail belongs
    // to FRA, so the old balance must come from what the panel kept of its own country.
    panel->refresh();
    EXPECT_EQ(panel->balance_text(), QStringLiteral("Rohstoff-Handelsbilanz: -1,3 % des BIP"));
}

TEST_F(TradePanelTest, PartnerContractsAndArmsSale)
{
    panel->open("DEU", "Deutschland");
    // Buying needs a partner, and none is chosen yet.
    EXPECT_FALSE(panel->buy_button()->isEnabled());
    panel->set_partner("FRA");
    panel->set_partner("DEU"); // the own country keeps the partner
    EXPECT_EQ(panel->partner(), QStringLiteral("FRA"));
    EXPECT_TRUE(panel->sell_button()->isEnabled());
    EXPECT_TRUE(panel->arms_text().endsWith(QStringLiteral("Einheit: keine gewählt\nKäufer: Frankreich")));
    EXPECT_FALSE(panel->sell_unit_button()->isEnabled());
    // The selection comes through a replaceable callback. An id that matches no known unit must
    // count like no selection, so the button stays disabled after the refresh.
    panel->selected_unit = [] { return qint64(77); }; // not in the units
    panel->refresh();
    EXPECT_FALSE(panel->sell_unit_button()->isEnabled());

    // The first deal has DEU as buyer and reads "von" the seller, the second has it as seller and
    // reads "an" the buyer. The third has an id of the wrong type and nothing else, and still has
    // to yield a line.
    feed("intel", QJsonObject{{"deals", QJsonArray{QJsonObject{{"id", 1}, {"seller", "NOR"}, {"buyer", "DEU"}, {"good", "gas"},
                                                               {"qty", 1500.0}, {"days_left", 300}},
                                                   QJsonObject{{"id", 2}, {"seller", "DEU"}, {"buyer", "FRA"}, {"good", "coal"},
                                                               {"qty", 2500.0}, {"days_left", 20}},
                                                   QJsonObject{{"id", "x"}}}}});
    const QStringList lines = panel->contract_lines();
    ASSERT_EQ(lines.size(), 3);
    // Quantities use German grouping, so 1500.0 becomes 1.500, and the good appears under its raw
    // key.
    EXPECT_EQ(lines[0], QStringLiteral("gas von Norwegen · 1.500 Einheiten/Jahr · noch 300 Tage"));
    EXPECT_EQ(lines[1], QStringLiteral("coal an Frankreich · 2.500 Einheiten/Jahr · noch 20 Tage"));

    panel->set_partner(QString()); // a cleared selection clears it
    EXPECT_EQ(panel->partner(), QString());
    EXPECT_FALSE(panel->sell_button()->isEnabled());
}

TEST_F(TradePanelTest, AgainstTheServerAQuotaReleaseAndASupplyContract)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond is not built";
    ASSERT_TRUE(start_world("DEU"));
    panel->open("DEU", "Deutschland");
    // Reads the quota from the state on each call, so it can be polled. A missing quota counts as
    // 1.0, that is 100 %.
    auto oil_quota = [&] {
        return state->country_detail()["resources"].toObject()["oil"].toObject()["export_quota"].toDouble(1.0);
    };
    const double before = oil_quota();
    GridSlider* quota = panel->slider("oil", "quota");
    ASSERT_NE(quota, nullptr);
    // The target is always at least 15 points from the start value, so the wait below cannot
    // succeed on an unchanged quota. A start of 1.0 aims at 80, a start of 0.85 or less at 100.
    const double wanted = before > 0.85 ? before * 100.0 - 20.0 : 100.0;
    quota->setSliderDown(true);
    // One slider step is 5 points, so 80 is set as step 16. Rounding keeps a tiny floating-point
    // error from landing one step too low.
    quota->setValue(int(std::lround(wanted / 5.0)));
    // The release is what sends the quota; moving the slider while it is held down only previews
    // the value.
    quota->setSliderDown(false);
    ASSERT_TRUE(testsupport::wait_until([&] { return std::abs(oil_quota() * 100.0 - wanted) < 1e-6; }, kTimeoutMs))
        << oil_quota();
    // The slider is looked up on every poll instead of using the earlier pointer, because a
    // refresh may have rebuilt it since.
    ASSERT_TRUE(testsupport::wait_until([&] { return std::abs(panel->slider("oil", "quota")->held() - wanted) < 1e-6; },
                                        kTimeoutMs));

    // A purchase of gas from Norway, which has it to spare.
    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    panel->set_partner("NOR");
    // Entry 1 of the choice is gas, as the contract line checked below confirms.
    panel->good_choice()->setCurrentIndex(1);
    panel->buy_button()->click();
    // Passes if an acknowledgement is already there or arrives within the time limit, and fails
    // only when none comes at all.
    ASSERT_FALSE(acks.isEmpty() && !testsupport::wait_until([&] { return !acks.isEmpty(); }, kTimeoutMs));
    // Argument 1 of the signal tells whether the command was accepted, argument 2 holds the reason
    // for a refusal.
    if (acks.last().at(1).toBool()) {
        // The acknowledgement does not carry the contract, so its line has to be awaited
        // separately.
        ASSERT_TRUE(testsupport::wait_until([&] { return !panel->contract_lines().isEmpty(); }, kTimeoutMs));
        EXPECT_TRUE(panel->contract_lines().first().startsWith(QStringLiteral("gas von Norwegen")));
    } else {
        ADD_FAILURE() << "supply_deal refused: " << acks.last().at(2).toString().toStdString();
    }
}

// With a partner selected the detail follows the partner, so the panel itself
// shows that a released slider took trade back from the administration.
TEST_F(TradePanelTest, AgainstTheServerASliderTakesTradeBackWhileAPartnerIsShown)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond is not built";
    ASSERT_TRUE(start_world("DEU"));
    panel->open("DEU", "Deutschland");
    DelegationSwitch* automatik = panel->delegation();
    // Hands trade to the administration first. Waiting for the banner makes sure that the handover
    // has taken effect before a slider takes it back.
    automatik->toggle()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return automatik->banner_shown(); }, kTimeoutMs));

    panel->set_partner("NOR");
    // The test subscribes to the partner itself and waits for the code to change. From then on the
    // state's detail is Norway's, so the panel cannot learn of the change from its own country's
    // record.
    net->send_command(QStringLiteral("subscribe_country"), {{QStringLiteral("country"), QStringLiteral("NOR")}});
    ASSERT_TRUE(testsupport::wait_until([&] { return state->country_detail()["code"].toString() == "NOR"; }, kTimeoutMs));
    GridSlider* tariff = panel->slider("oil", "tariff");
    ASSERT_NE(tariff, nullptr);
    tariff->setSliderDown(true);
    // The value has to change during the drag, so that the release carries a new tariff.
    tariff->setValue(tariff->value() + 2);
    tariff->setSliderDown(false);
    ASSERT_TRUE(testsupport::wait_until([&] { return !automatik->banner_shown(); }, kTimeoutMs));
    EXPECT_FALSE(automatik->toggle()->isChecked());

    // Goes back to the own country to check the server's record as well, not just what the panel
    // shows.
    net->send_command(QStringLiteral("subscribe_country"), {{QStringLiteral("country"), QStringLiteral("DEU")}});
    ASSERT_TRUE(testsupport::wait_until([&] { return state->country_detail()["code"].toString() == "DEU"; }, kTimeoutMs));
    // The fallback is true, so a missing "delegation" or "trade" entry fails the test instead of
    // passing as switched off.
    EXPECT_FALSE(state->country_detail()["delegation"].toObject()["trade"].toBool(true));
}
