// The country card: rows merge start data and live values with their class
// and source, every missing or mistyped value shows "–" and "keine Daten"
// (never a value of the country shown before), the header, facts, footer,
// actions and the suppression rule.
#include "CountryPanel.h"
#include "HistoryChart.h"
#include "HistoryCharts.h"
#include "TestSupport.h"
#include "WorldData.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a start-data record in the shape the panel reads: a value with its source, class and
// indicator. The value may be of another type than the row expects, which is how the tests produce
// mistyped data.
QJsonObject node(const QJsonValue& value, const char* cls = "verified", int year = 0)
{
    QJsonObject n{{"value", value}, {"source", "World Bank WDI"}, {"class", cls}, {"indicator", "X.Y"}};
    // Year 0 leaves the key out instead of storing 0, so a row built from it shows its value
    // without a bracketed year, as "Staatsoberhaupt" does.
    if (year)
        n.insert("year", year);
    return n;
}

// The panel is a child of layer and is deleted with it. It also receives a raw pointer to world,
// so world must stay declared before layer: members are destroyed in reverse order, and the panel
// goes before the data it points to.
struct CountryPanelTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<WorldData> world;
    QWidget layer;
    CountryPanel* panel = nullptr;

    // The map entry supplies the header and facts texts. Its raster area is the sole source for
    // "Fläche" here, because deu_data has no area.
    QJsonObject deu_geo{{"code", "DEU"},         {"name_long", "Federal Republic of Germany"},
                        {"type", "Sovereign country"}, {"sovereign", "Germany"},
                        {"capital", QJsonObject{{"name", "Berlin"}}}, {"continent", "Europe"},
                        {"raster_area_km2", 357000.0}, {"iso_a2", "de"}};
    // The population is far from the 83.2 million of the live data, so a start value and a live
    // value cannot be mistaken for one another. Inflation holds a string where a number belongs.
    QJsonObject deu_data{
        {"general", QJsonObject{{"population", node(450000, "verified", 2023)}}},
        {"economy", QJsonObject{{"gdp_usd", node(4.5e12, "verified", 2025)}, {"inflation_pct", node("hoch")}}},
        {"government", QJsonObject{{"head_of_state", node("Frank-Walter Steinmeier")}}},
    };

    // A failed ASSERT here also keeps the test body from running, so the tests can rely on world
    // and panel being set.
    void SetUp() override
    {
        QFile f(dir.filePath("world.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"format", 1},
                                          {"start_date", "2026-01-01"},
                                          {"sources", QJsonObject{{"World Bank WDI", "Weltbank"}}},
                                          {"countries", QJsonObject{{"DEU", deu_data}}}})
                    .toJson());
        // load_from opens the file by its path, so the buffered bytes have to be on disk first.
        f.close();
        world = WorldData::load_from(dir.filePath("world.json"));
        ASSERT_TRUE(world);
        layer.resize(1280, 900);
        panel = new CountryPanel(QStringLiteral("CountryPanel"), &layer);
        layer.show();
    }

    CountryPanel::RowView row(const char* tab, const char* caption) const
    {
        return panel->row_view(QString::fromUtf8(tab), QString::fromUtf8(caption));
    }
    // Asks whether the button would show inside the panel, whatever the state of the panel and its
    // parents. The name must be the object name of an existing button, since the result of
    // findChild is used directly.
    bool button_shown(const char* name) const
    {
        return panel->findChild<QPushButton*>(QString::fromLatin1(name))->isVisibleTo(panel);
    }
};

TEST_F(CountryPanelTest, StartDataRowsCarryClassYearAndSource)
{
    // Live data, day and the last flag are left at their defaults, which is the offline case.
    panel->show_country(deu_geo, "Deutschland", deu_data, world.get());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(8, 70));
    EXPECT_GE(panel->width(), CountryPanel::MIN_WIDTH);
    EXPECT_EQ(panel->title_text(), "Deutschland");
    EXPECT_EQ(panel->subtitle_text(), "Federal Republic of Germany · DEU");
    EXPECT_EQ(panel->facts_text(), "Souveräner Staat · Hauptstadt Berlin · Europa");

    const auto people = row("Übersicht", "Bevölkerung");
    // 450000 is grouped the German way and the record's year follows in brackets.
    EXPECT_EQ(people.value, "450.000 (2023)");
    EXPECT_EQ(people.symbol, "●");
    EXPECT_TRUE(people.tooltip.contains("Quelle: World Bank WDI")) << people.tooltip.toStdString();
    EXPECT_TRUE(people.tooltip.contains("Jahr: 2023"));
    // No area in the start data: the raster's area, modelled.
    const auto area = row("Übersicht", "Fläche");
    EXPECT_EQ(area.value, "357.000 km²");
    EXPECT_EQ(area.symbol, "◆");
    EXPECT_TRUE(area.tooltip.contains("Natural Earth (Rasterfläche)"));
    // A mistyped start value is no value.
    const auto inflation = row("Wirtschaft", "Inflation");
    // The record still says "verified", but its value "hoch" is not a number. The symbol must
    // therefore drop to "–" as well, not stay at "●".
    EXPECT_EQ(inflation.symbol, "–");
    EXPECT_EQ(inflation.value, "keine Daten");
    EXPECT_EQ(row("Politik", "Staatsoberhaupt").value, "Frank-Walter Steinmeier");
    // Every value lies inside the visible width of its tab, also beside the longest captions.
    panel->show_tab("Politik");
    // Lets the pending layout run after the tab change; without it the positions measured below
    // could be stale.
    QApplication::processEvents();
    // Looks at the labels now visible, so rows on the other tabs are skipped. The label's
    // grandparent is taken as the viewport, and mapTo gives the label's right edge in its
    // coordinates. An edge beyond the viewport's width would mean that the text is cut off.
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == "keine Daten" && label->parentWidget()) {
            const QWidget* viewport = label->parentWidget()->parentWidget();
            EXPECT_LE(label->mapTo(viewport, QPoint(label->width(), 0)).x(), viewport->width());
        }
    // Offline: no live rows, no day, no actions.
    EXPECT_EQ(row("Haushalt", "Einkommensteuer").value, "keine Daten");
    EXPECT_EQ(panel->footer_text(),
              "Startdatum 1.1.2026 · ● verifiziert  ◐ Schätzung  ◆ modelliert  ◇ Simulation  – keine Daten. "
              "Maus über einen Wert zeigt Quelle und Jahr.");
    // The message names the button, because a bare failure in this loop would not tell which one
    // is showing.
    for (const char* b : {"BudgetButton", "ClaimButton", "DiplomacyButton"})
        EXPECT_FALSE(button_shown(b)) << b;
}

TEST_F(CountryPanelTest, LiveValuesReplaceStartValuesAndAreRenderedByFormat)
{
    // The zero exports must vanish from the text: production 100, demand 150 and imports 50 are
    // listed, but no export part. The 12 % blocked does get its own part.
    QJsonObject oil{{"production", 100}, {"demand", 150}, {"exports", 0}, {"imports", 50}, {"blocked_pct", 12}};
    QJsonObject gas = oil;
    // Same numbers as oil but for 0.4 % blocked, which is too little to be mentioned: the expected
    // gas text ends after "Import 50".
    gas.insert("blocked_pct", 0.4);
    // The shares are rounded to whole percent: 30.2 gives 30 and 55.5 gives 56. The same group is
    // entered five times, so the expected text does not depend on which list position
    // "Arbeiterschaft" reads.
    const QJsonObject group{{"share_pct", 30.2}, {"power_pct", 21.0}, {"satisfaction_pct", 55.5}};
    // Some keys are missing on purpose: without a live "gdp_usd" the start value must stay, and
    // without any war data "Kriege" must read "keine Daten".
    const QJsonObject live{
        {"population", 83200000.0},
        {"taxes", QJsonObject{{"income", 0.42}}},
        {"resources", QJsonObject{{"oil", oil}, {"gas", gas}}},
        {"sanctions", QJsonObject{{"imposed", QJsonArray{"RUS", "IRN"}}, {"received", QJsonArray{}}}},
        {"politics", QJsonObject{{"regime_type", "Parlamentarische Demokratie"},
                                 {"next_election_day", 500},
                                 {"groups", QJsonArray{group, group, group, group, group}},
                                 {"stability", QJsonObject{{"oops", 1}}}}},
    };
    panel->show_country(deu_geo, "Deutschland", deu_data, world.get(), live, 12, true);

    // Value and symbol are checked together, since the symbol tells where a value came from. An
    // empty "received" list is a known answer, so it shows "–" with "◇", while missing data shows
    // "keine Daten" with "–". The tax 0.42 is a fraction and becomes 42,0 %. Election day 500
    // counts from 1.1.2026: 365 days lead to 1.1.2027, and the other 135 to 16.5.2027.
    struct Case {
        const char* tab;
        const char* caption;
        const char* value;
        const char* symbol;
    } cases[] = {
        {"Übersicht", "Bevölkerung", "83,2 Mio.", "◇"},
        {"Übersicht", "BIP", "4,50 Bio. US$ (2025)", "●"}, // no live "gdp_usd": the start value stays
        {"Haushalt", "Einkommensteuer", "42,0 %", "◇"},
        {"Handel", "Öl (TWh)", "Förd. 100 · Verbr. 150 · Import 50 · 12 % gesperrt", "◇"},
        {"Handel", "Gas (TWh)", "Förd. 100 · Verbr. 150 · Import 50", "◇"},
        {"Handel", "Sanktioniert", "RUS, IRN", "◇"},
        {"Handel", "Sanktioniert von", "–", "◇"},
        {"Politik", "Nächste Wahl", "16.5.2027 (Tag 500)", "◇"},
        {"Politik", "Arbeiterschaft", "Anteil 30 % · Macht 21 % · zufrieden 56 %", "◇"},
        {"Politik", "Stabilität (0–100)", "keine Daten", "–"}, // a record where a number belongs
        {"Diplomatie", "Kriege", "keine Daten", "–"},
    };
    for (const Case& c : cases) {
        // Compared as std::string, so a failure prints readable text, and the caption tells which
        // case it was.
        const auto r = row(c.tab, c.caption);
        EXPECT_EQ(r.value.toStdString(), c.value) << c.caption;
        EXPECT_EQ(r.symbol.toStdString(), c.symbol) << c.caption;
    }
    EXPECT_TRUE(row("Übersicht", "Bevölkerung").tooltip.contains("Spieltag: 12"));
    // The live regime type takes the place of the long name and code that the header shows without
    // live data.
    EXPECT_EQ(panel->subtitle_text(), "Parlamentarische Demokratie");
    EXPECT_TRUE(panel->footer_text().endsWith("\nSimulationswerte vom Spieltag 12."));
    EXPECT_TRUE(button_shown("BudgetButton"));

    // The third flag marks the player's own country, which adds "dein Land" to the header.
    panel->set_actions(false, false, true);
    EXPECT_EQ(panel->subtitle_text(), "Parlamentarische Demokratie · dein Land");
    // The suffix is built anew on each call: "dein Land" has to go when another player's name is
    // given. Both leading flags are true here, so this call does not show which flag belongs to
    // which button.
    panel->set_actions(true, true, false, "Anna");
    EXPECT_EQ(panel->subtitle_text(), "Parlamentarische Demokratie · regiert von Anna");
    EXPECT_TRUE(button_shown("ClaimButton"));
    EXPECT_TRUE(button_shown("DiplomacyButton"));
}

TEST_F(CountryPanelTest, ATerritoryWithoutDataShowsNothingOfTheCountryBefore)
{
    // Germany is shown first with live values and a history, so anything left over would be
    // noticed once the territory is shown.
    QJsonObject live{{"population", 83200000.0}, {"taxes", QJsonObject{{"income", 0.42}}},
                     {"history", QJsonObject{{"day", QJsonArray{0, 31}}, {"gdp_usd", QJsonArray{1e12, 1.1e12}}}}};
    panel->show_tab("Politik");
    panel->show_country(deu_geo, "Deutschland", deu_data, world.get(), live, 3, true);
    // Without this precondition the later check for 0 samples would also pass if the chart had not
    // been filled at all.
    ASSERT_EQ(panel->history_charts()->chart("gdp_usd")->sample_count(), 2);

    // There is no capital, so the facts line leaves that part out. There is no raster area either;
    // with one, "Fläche" would have a modelled value and the loop below would fail.
    const QJsonObject ata{{"code", "ATA"}, {"name_long", "Antarctica"}, {"type", "Indeterminate"},
                          {"sovereign", "Antarctica"}, {"continent", "Antarctica"}};
    // Empty start data and no live data: each part of the card has to be reset by this call alone,
    // as no clear() comes before it.
    panel->show_country(ata, "Antarktis", {}, world.get());
    EXPECT_EQ(panel->current_tab(), "Politik"); // the chosen tab stays
    EXPECT_EQ(panel->subtitle_text(), "Antarctica · ATA");
    EXPECT_EQ(panel->facts_text(), "Ungeklärter Status · gehört zu Antarctica · Antarktis");
    // Walks the panel's own table instead of a list kept here, so a row added to TABS is covered
    // without a change to this test.
    for (const CountryPanel::Tab& tab : CountryPanel::TABS())
        for (const CountryPanel::Row& r : tab.rows) {
            const auto v = panel->row_view(tab.title, r.caption);
            EXPECT_EQ(v.symbol, "–") << r.caption.toStdString();
            EXPECT_EQ(v.value, "keine Daten") << r.caption.toStdString();
        }
    EXPECT_EQ(panel->history_charts()->chart("gdp_usd")->sample_count(), 0);
    EXPECT_TRUE(panel->footer_text().endsWith("\nFür dieses Gebiet liegen keine Startdaten vor."));
    EXPECT_FALSE(button_shown("BudgetButton"));
    EXPECT_FALSE(panel->subtitle_text().contains("dein Land"));
}

// The facts line is German: every continent of the real country map has its German name.
TEST(CountryPanelNames, EveryContinentOfTheCountryMapIsGerman)
{
    // Reads the real map data from the source tree, not a fixture, so a new continent name in that
    // file fails here until CONTINENT_NAMES has it.
    QFile file(testsupport::source_dir() + QStringLiteral("/client/data/geo/countries.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue countries = root.value(QStringLiteral("countries"));
    // The countries may be stored as a list or as an object keyed by country. toArray() gives an
    // empty array for an object, so just one of the two ways fills the records.
    QJsonArray records = countries.toArray();
    if (countries.isObject())
        for (const QJsonValue& v : countries.toObject())
            records.append(v);
    // With no records the loop below would check nothing and the test would pass for the wrong
    // reason.
    ASSERT_FALSE(records.isEmpty());
    QSet<QString> continents;
    for (const QJsonValue& record : records)
        continents.insert(record.toObject().value(QStringLiteral("continent")).toString());
    // A record without a continent adds an empty string, which is not a name to translate.
    continents.remove(QString());
    for (const QString& continent : continents)
        EXPECT_TRUE(CountryPanel::CONTINENT_NAMES().contains(continent)) << continent.toStdString();
}

TEST_F(CountryPanelTest, SuppressionHidesTheCardUntilLiftedAndClearForgetsIt)
{
    panel->show_country(deu_geo, "Deutschland", deu_data, world.get());
    panel->set_suppressed(true);
    EXPECT_FALSE(panel->isVisible());
    // Lifting the suppression brings the card back without a new show_country, so the country has
    // to be kept while the card is hidden.
    panel->set_suppressed(false);
    EXPECT_TRUE(panel->isVisible());
    panel->clear();
    EXPECT_FALSE(panel->isVisible());
    // After clear() there is nothing left to show, so lifting the suppression again must not bring
    // the old card back.
    panel->set_suppressed(false);
    EXPECT_FALSE(panel->isVisible());
    panel->show_country({}, "Niemand", {}, world.get()); // an empty map entry clears
    EXPECT_FALSE(panel->has_country());
}

TEST(CountryPanelValues, LiveNodeWalksRecordsAndLists)
{
    const QJsonObject live{{"politics", QJsonObject{{"groups", QJsonArray{QJsonObject{{"share_pct", 1}}}}}},
                           {"gdp_usd", QJsonValue::Null}};
    // The path is followed key by key through records, and by number through lists: "groups.0" is
    // the first group.
    EXPECT_FALSE(CountryPanel::live_node(live, "live:politics.groups.0", 4).isEmpty());
    // Each of these must end in an empty node, not in a crash or a neighbouring value: an index
    // past the end, one that is not a number, a negative one, a null under "gdp_usd", a key that
    // the live data lacks, and a path that stops at the politics record.
    for (const char* path : {"live:politics.groups.5", "live:politics.groups.x", "live:politics.groups.-1",
                             "economy.gdp_usd", "society.gini_index", "live:politics"})
        EXPECT_TRUE(CountryPanel::live_node(live, path, 4).isEmpty()) << path;
    EXPECT_TRUE(CountryPanel::live_node({}, "live:politics.groups.0", 4).isEmpty());
    // Leading zeros are dropped, and text that is not a date comes back unchanged, as "bald"
    // shows.
    EXPECT_EQ(CountryPanel::german_date("2026-01-01"), "1.1.2026");
    EXPECT_EQ(CountryPanel::german_date("bald"), "bald");
    // A negative election day means that there is no election to date, so it gets a text instead
    // of a day before the start.
    EXPECT_EQ(CountryPanel::format_value(node(-1), CountryPanel::Format::ELECTION, 0), "keine kompetitiven Wahlen");
}

} // namespace
