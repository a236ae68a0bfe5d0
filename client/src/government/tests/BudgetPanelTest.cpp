// The budget panel: sliders load, snap and clamp the server's values and
// emit what they hold, the summary and sanction part follow each detail
// while unapplied edits stay, and a missing or mistyped record never breaks
// it. Against a real server: a raised VAT comes back in the next detail.
#include "BudgetPanel.h"
#include "DelegationSwitch.h"
#include "GovernmentFixture.h"
#include "GridSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// Builds a detail record for DEU in the units the panel expects: tax rates and budget shares are
// fractions (0.19 is shown as 19,0 %), while the _pct figures are already percentages. The
// corporate rate of 0.9 lies above the slider's 80 % limit and only two of the seven shares are
// present, so the same record also covers clamping and missing values.
QJsonObject detail(double income = 0.425)
{
    return QJsonObject{
        {"code", "DEU"},
        {"day", 12},
        {"gdp_usd", 4.5e12},
        {"revenue_pct_gdp", 38.26},
        {"deficit_pct_gdp", 1.5},
        {"debt_pct_gdp", 64.4},
        {"interest_rate_pct", 2.5},
        {"taxes", QJsonObject{{"income", income}, {"corporate", 0.9}, {"vat", 0.19}}},
        {"budget", QJsonObject{{"total_pct_gdp", 44.0}, {"shares", QJsonObject{{"social", 0.4}, {"defense", 0.02}}}}},
        {"politics", QJsonObject{{"repression_pct", 37}}},
        {"sanctions", QJsonObject{{"imposed", QJsonArray{"RUS"}}, {"received", QJsonArray{"RUS", "BLR"}}}},
    };
}

// Contains DEU itself, which the panel has to leave out of the sanction list. The map iterates by
// code, with AUT first, whereas the list is expected in the order of the names.
const QMap<QString, QString> TARGETS{{"DEU", "Deutschland"}, {"RUS", "Russland"}, {"FRA", "Frankreich"},
                                     {"AUT", "Österreich"}};

struct BudgetPanelTest : GovernmentFixture {
    // The base fixture is constructed before this initializer runs, so layer already exists here.
    BudgetPanel* panel = new BudgetPanel(QStringLiteral("BudgetPanel"), &layer);
};

} // namespace

TEST_F(BudgetPanelTest, SlidersHoldTheServersValuesOnTheirGridAndEmitThem)
{
    EXPECT_TRUE(panel->isHidden());
    panel->open("DEU", "Deutschland", detail(0.4233), TARGETS);
    EXPECT_TRUE(panel->is_open_for("DEU"));
    EXPECT_FALSE(panel->is_open_for("FRA"));
    EXPECT_EQ(panel->title_text(), QStringLiteral("Politik – Deutschland"));

    const struct {
        const char* key;
        QString shown;
    } rows[] = {
        {"income", "42,5 %"},   // 42.33 snapped to the 0.5 grid
        {"corporate", "80,0 %"}, // 90 clamped
        {"vat", "19,0 %"},      {"total", "44,0 %"}, {"social", "40,0 %"},
        {"health", "0,0 %"},    // missing share
        {"repression", "37,0 %"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(panel->value_text(row.key), row.shown) << row.key;

    // The spy records only signals emitted after its construction, so it has to exist before
    // apply() is called.
    QSignalSpy applied(panel, &BudgetPanel::apply_requested);
    panel->apply();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0][0].toString(), QStringLiteral("DEU"));
    const QJsonObject taxes = applied[0][1].toJsonObject();
    // Units differ within this one object: the total stays a percentage of GDP, while repression,
    // received as 37 in repression_pct, goes out as the fraction 0.37.
    const QJsonObject budget = applied[0][2].toJsonObject();
    EXPECT_DOUBLE_EQ(taxes["income"].toDouble(), 0.425);
    EXPECT_DOUBLE_EQ(taxes["corporate"].toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(budget["total_pct_gdp"].toDouble(), 44.0);
    EXPECT_DOUBLE_EQ(budget["repression"].toDouble(), 0.37);
    // The detail carried two shares, yet seven are emitted: shares the server left out are sent as
    // well.
    EXPECT_EQ(budget["shares"].toObject().keys().size(), 7);
    EXPECT_DOUBLE_EQ(budget["shares"].toObject()["social"].toDouble(), 0.4);
}

TEST_F(BudgetPanelTest, ADetailChangesTheSummaryButNotAnEditedSlider)
{
    panel->open("DEU", "Deutschland", detail(), TARGETS);
    EXPECT_EQ(panel->summary_text(), QStringLiteral("Spieltag 12 · BIP 4,50 Bio. US$ · Einnahmen 38,3 % · Defizit +1,5 % · "
                                                    "Schulden 64 % des BIP · Zins 2,5 %"));
    // Slider positions count grid steps of 0.5 points, so 4 steps move the VAT from 19 to 21 %.
    panel->slider("vat")->setValue(panel->slider("vat")->value() + 4); // the player: +2 points
    EXPECT_EQ(panel->value_text("vat"), QStringLiteral("21,0 %"));

    QJsonObject next = detail(0.3);
    next["day"] = 19;
    panel->update_detail(next);
    EXPECT_TRUE(panel->summary_text().startsWith(QStringLiteral("Spieltag 19 ·")));
    EXPECT_EQ(panel->value_text("vat"), QStringLiteral("21,0 %"));
    // Income was never touched, yet it stays at 42,5 % although the new detail says 30 %. Without
    // delegation, a detail arriving before apply() or reset() leaves untouched sliders alone too.
    EXPECT_EQ(panel->value_text("income"), QStringLiteral("42,5 %"));

    // Goes back to the record last given to update_detail(), not to the one passed to open(),
    // hence 30 % income.
    panel->reset(); // "Zurücksetzen": the newest detail
    EXPECT_EQ(panel->value_text("vat"), QStringLiteral("19,0 %"));
    EXPECT_EQ(panel->value_text("income"), QStringLiteral("30,0 %"));

    // After "Übernehmen" the next detail shows what the server made of it.
    panel->slider("vat")->setValue(panel->slider("vat")->value() + 4);
    panel->apply();
    // Applying ends the hold on the sliders, so this detail's 19 % replaces the 21 % the player
    // had set.
    panel->update_detail(detail());
    EXPECT_EQ(panel->value_text("vat"), QStringLiteral("19,0 %"));
}

TEST_F(BudgetPanelTest, SanctionTargetsAndButton)
{
    panel->open("DEU", "Deutschland", detail(), TARGETS);
    QComboBox* list = panel->target_list();
    ASSERT_EQ(list->count(), 3); // never the own country
    EXPECT_EQ(list->itemText(0), QStringLiteral("Frankreich (FRA)"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Russland (RUS)"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("Österreich (AUT)")); // plain character order
    // The label follows the selected target: France, at index 0, is not in the imposed list, so
    // the button offers to impose a sanction. Russia is in it, so selecting index 1 turns the
    // button into lifting one.
    EXPECT_EQ(panel->sanction_button()->text(), QStringLiteral("Sanktion verhängen"));
    EXPECT_TRUE(panel->sanction_text().startsWith(QStringLiteral("Verhängt gegen: RUS\nSanktioniert von: RUS, BLR\n")));
    EXPECT_TRUE(panel->sanction_text().endsWith(QStringLiteral("40 % fließen über Umwege mit Abschlag ab.")));

    QSignalSpy requested(panel, &BudgetPanel::sanction_requested);
    panel->sanction_button()->click();
    list->setCurrentIndex(1);
    EXPECT_EQ(panel->sanction_button()->text(), QStringLiteral("Sanktion aufheben"));
    panel->sanction_button()->click();
    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(requested[0][1].toString(), QStringLiteral("FRA"));
    // The third signal argument is the wanted state: true imposes the sanction, false lifts it.
    EXPECT_TRUE(requested[0][2].toBool());
    EXPECT_EQ(requested[1][1].toString(), QStringLiteral("RUS"));
    EXPECT_FALSE(requested[1][2].toBool());

    // No targets: nothing selected, the button disabled.
    panel->open("DEU", "Deutschland", detail(), {});
    EXPECT_FALSE(panel->sanction_button()->isEnabled());
}

// While the administration runs the budget the sliders show its decisions
// as they come, until the player takes a slider in hand.
TEST_F(BudgetPanelTest, WhileDelegatedTheSlidersFollowTheServer)
{
    // The flag is a QJsonValue rather than a bool so that the loop below can also pass a string
    // and a number.
    auto delegated = [](double vat, const QJsonValue& on) {
        QJsonObject d = detail();
        d["taxes"] = QJsonObject{{"income", 0.425}, {"corporate", 0.3}, {"vat", vat}};
        d["delegation"] = QJsonObject{{"budget", on}, {"trade", true}};
        return d;
    };
    panel->open("DEU", "Deutschland", delegated(0.19, true), TARGETS);
    DelegationSwitch* automatik = panel->delegation();
    EXPECT_TRUE(automatik->toggle()->isChecked());
    EXPECT_TRUE(automatik->banner_shown());
    EXPECT_EQ(automatik->banner_text(), QStringLiteral("Von der Verwaltung geführt"));

    panel->update_detail(delegated(0.195, true));
    EXPECT_EQ(panel->value_text("vat"), QStringLiteral("19,5 %"));
    // One edited slider stops all of them from following: income moves two steps to 43,5 %, and
    // the next detail's VAT of 20 % is ignored, leaving 19,5 % on display.
    panel->slider("income")->setValue(panel->slider("income")->value() + 2);
    panel->update_detail(delegated(0.2, true));
    EXPECT_EQ(panel->value_text("vat"), QStringLiteral("19,5 %"));
    EXPECT_EQ(panel->value_text("income"), QStringLiteral("43,5 %"));

    // Taken back (or a mistyped flag): no banner, and edits stay as ever.
    for (const QJsonValue& off : {QJsonValue(false), QJsonValue("true"), QJsonValue(1)}) {
        // Drops the income edit made above; otherwise the sliders would still be held and the VAT
        // could not reach the 20 % expected at the end of the pass.
        panel->reset();
        panel->update_detail(delegated(0.2, true));
        EXPECT_TRUE(automatik->banner_shown());
        // Only a JSON true counts as delegated; "true" and 1 switch it off just as false does. The
        // sliders then stop following, so the VAT stays at 20 % instead of moving to 21 %.
        panel->update_detail(delegated(0.21, off));
        EXPECT_FALSE(automatik->toggle()->isChecked());
        EXPECT_FALSE(automatik->banner_shown());
        EXPECT_EQ(panel->value_text("vat"), QStringLiteral("20,0 %"));
    }
}

TEST_F(BudgetPanelTest, EmptyAndMistypedRecordsShowDefaults)
{
    panel->open("DEU", "Deutschland", {}, TARGETS);
    EXPECT_EQ(panel->summary_text(), BudgetPanel::NO_DATA);
    // A missing total appears as 20,0 %, not zero, unlike a missing tax rate.
    EXPECT_EQ(panel->value_text("total"), QStringLiteral("20,0 %"));
    EXPECT_EQ(panel->value_text("income"), QStringLiteral("0,0 %"));

    // This record is not empty, so the summary is built from default figures instead of showing
    // NO_DATA. Each mistyped part falls back separately: the text in day gives 0, and an array in
    // place of the sanctions object gives a dash for both lists.
    const QJsonObject broken{{"code", "DEU"},      {"day", "zwölf"},          {"taxes", 5},
                             {"budget", QJsonArray{}}, {"politics", "x"},     {"sanctions", QJsonArray{1, 2}},
                             {"gdp_usd", QJsonValue::Null}};
    panel->open("DEU", "Deutschland", broken, TARGETS);
    EXPECT_TRUE(panel->summary_text().startsWith(QStringLiteral("Spieltag 0 · BIP 0 US$")));
    EXPECT_EQ(panel->value_text("total"), QStringLiteral("20,0 %"));
    EXPECT_EQ(panel->value_text("repression"), QStringLiteral("0,0 %"));
    EXPECT_TRUE(panel->sanction_text().startsWith(QStringLiteral("Verhängt gegen: –\nSanktioniert von: –")));
}
