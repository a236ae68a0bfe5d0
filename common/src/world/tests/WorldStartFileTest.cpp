// The committed start data file as the importer wrote it.
#include "WorldData.h"

#include "Json.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The path starts at the source checkout, so the tests do not depend on the folder they are run
// from.
QString world_path()
{
    return testsupport::source_dir() + QStringLiteral("/client/data/world/world_2026.json");
}

// Parses the file without WorldData, which offers neither the list of its country codes nor the
// key "countries_without_data". A file that cannot be read gives an empty object, so tests that
// loop over the result also need a check that fails on no data.
QJsonObject raw_root()
{
    QFile f(world_path());
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Country codes of the Natural Earth attribute table (present in a developer's
// checkout beside the staged sources) and of the committed country map.
QSet<QString> known_unit_codes()
{
    // Both files are optional here. Whichever can be opened adds its codes, and the set removes
    // duplicates; with neither the result is empty and the caller skips its test.
    QSet<QString> codes;
    QFile table(testsupport::source_dir() + QStringLiteral("/../shared/sources/geo/ne_10m_admin_0_countries_attributes.csv"));
    if (table.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = table.readAll().split('\n');
        // value(0) gives an empty line for a list without entries, where an index would be out of
        // range.
        const QList<QByteArray> header = lines.value(0).split(',');
        // Without such a column this is -1, and the loop condition then keeps the loop from
        // running at all.
        const int column = static_cast<int>(header.indexOf("ADM0_A3"));
        // The columns before ADM0_A3 hold no quoted commas.
        for (qsizetype i = 1; column >= 0 && i < lines.size(); ++i) {
            const QList<QByteArray> cells = lines[i].split(',');
            // The size check passes over short lines, such as the empty one after the file's last
            // line break.
            if (cells.size() > column && !cells[column].isEmpty())
                codes.insert(QString::fromLatin1(cells[column]));
        }
    }
    QFile map(testsupport::source_dir() + QStringLiteral("/client/data/geo/countries.json"));
    if (map.open(QIODevice::ReadOnly)) {
        for (const QJsonValue& c : QJsonDocument::fromJson(map.readAll()).object().value("countries").toArray())
            codes.insert(c.toObject().value("code").toString());
    }
    // A map entry without a code adds an empty string, which would otherwise count as a unit that
    // needs start data.
    codes.remove(QString());
    return codes;
}

// The dotted paths the provenance test asks of each country. A new kind of figure in the data file
// is checked there only once its path is listed here.
const char* const PATHS[] = {
    "general.population", "general.area_km2", "economy.gdp_usd", "economy.gdp_per_capita_usd",
    "economy.gdp_growth_pct", "economy.inflation_pct", "economy.unemployment_pct", "economy.gov_debt_pct_gdp",
    "economy.central_gov_revenue_pct_gdp", "economy.central_gov_expense_pct_gdp",
    "economy.current_account_pct_gdp", "economy.exports_pct_gdp", "economy.imports_pct_gdp",
    "economy.reserves_usd", "society.gini_index", "governance.political_stability",
    "governance.voice_accountability", "governance.control_of_corruption", "government.head_of_state",
    "government.head_of_government", "military.spending_usd", "military.spending_pct_gdp", "military.personnel",
};

} // namespace

TEST(WorldStartFileTest, LoadsWithGermanSourceDescriptions)
{
    const auto world = WorldData::load_from(world_path());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->start_date(), "2026-01-01");
    // Counts the keys under "countries", whatever their values are.
    EXPECT_GT(world->country_count(), 200);
    const QStringList expected{"CIA World Factbook", "SIPRI", "World Bank WDI", "World Bank WGI"};
    // QMap returns its keys sorted, so the expected list has to be in that order too. An
    // additional source in the file fails this comparison until it is listed here.
    EXPECT_EQ(world->sources().keys(), expected);
    // A rough test of the language: one of these common German words, standing alone, is enough.
    static const QRegularExpression german(QStringLiteral(R"(\b(und|der|die|von|als|aus)\b)"));
    for (auto it = world->sources().begin(); it != world->sources().end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(german.match(it.value()).hasMatch()) << it.value().toStdString();
    }
}

TEST(WorldStartFileTest, EveryUnitHasStartDataOrIsListedWithout)
{
    const QJsonObject root = raw_root();
    const QJsonObject countries = root.value("countries").toObject();
    QSet<QString> without;
    for (const QJsonValue& v : root.value("countries_without_data").toArray())
        without.insert(v.toString());
    // A code must not be in both lists, or the file would contradict itself about having data for
    // it.
    for (const QString& code : without)
        EXPECT_FALSE(countries.contains(code)) << code.toStdString() << " is listed both ways";

    const QSet<QString> units = known_unit_codes();
    // Skipping here keeps an empty set from failing each country in the last loop as unknown. The
    // check for codes listed both ways has already run.
    if (units.isEmpty())
        GTEST_SKIP() << "neither the country table nor the country map is present";
    for (const QString& code : units)
        EXPECT_TRUE(countries.contains(code) || without.contains(code)) << code.toStdString();
    // The opposite direction: start data under a code that neither file knows, such as a
    // misspelled one, would pass the loop above unnoticed.
    for (auto it = countries.begin(); it != countries.end(); ++it)
        EXPECT_TRUE(units.contains(it.key())) << it.key().toStdString() << " is no known unit";
}

TEST(WorldStartFileTest, EveryNodeCarriesItsProvenance)
{
    const auto world = WorldData::load_from(world_path());
    ASSERT_NE(world, nullptr);
    // The raw file only supplies the codes; the nodes are fetched through WorldData, so its lookup
    // is tested along the way.
    const QJsonObject countries = raw_root().value("countries").toObject();
    int nodes = 0;
    for (const QString& code : countries.keys()) {
        const QJsonObject country = world->get_country(code);
        for (const char* path : PATHS) {
            const QJsonObject node = WorldData::lookup(country, path);
            // Not each country has each figure, so a missing node is no failure. The total at the
            // end limits how many may be missing.
            if (node.isEmpty())
                continue;
            ++nodes;
            SCOPED_TRACE((code + " " + path).toStdString());
            const QJsonValue value = node.value("value");
            // The paths below "government." hold names and need a text that is not empty; the
            // others need a number.
            const bool text_path = QByteArray(path).startsWith("government.");
            EXPECT_TRUE(text_path ? value.isString() && !value.toString().isEmpty() : value.isDouble());
            // Source and class must both be known to WorldData, since describe_source would
            // otherwise leave out the description or print "unbekannt".
            EXPECT_TRUE(world->sources().contains(json::str(node, QLatin1StringView("source"))));
            EXPECT_TRUE(WorldData::class_names().contains(json::str(node, QLatin1StringView("class"))));
            EXPECT_FALSE(json::str(node, QLatin1StringView("indicator")).isEmpty());
            // The year is optional, but where it is given it must lie before the start date in
            // 2026.
            if (node.contains("year")) {
                EXPECT_GE(json::integer(node, QLatin1StringView("year")), 2010);
                EXPECT_LE(json::integer(node, QLatin1StringView("year")), 2025);
            }
        }
    }
    // Without this lower limit the test would also pass if lookup found nothing and each node were
    // skipped.
    EXPECT_GT(nodes, 4000);
}

TEST(WorldStartFileTest, WellKnownFiguresArePlausible)
{
    const auto world = WorldData::load_from(world_path());
    ASSERT_NE(world, nullptr);
    struct Row {
        const char* code;
        const char* path;
        double low;
        double high;
    };
    // The ranges are wide enough for the yearly change of a figure but catch a wrong unit or a
    // wrong column. A population given in thousands, for example, would be about 83,000 for the
    // first row, far below 80e6.
    const Row rows[] = {
        {"DEU", "general.population", 80e6, 86e6},
        {"DEU", "general.area_km2", 350e3, 360e3},
        {"DEU", "economy.gdp_usd", 3.8e12, 5.5e12},
        {"USA", "economy.gdp_usd", 25e12, 33e12},
        {"USA", "military.spending_usd", 7e11, 1.1e12},
        {"USA", "military.personnel", 1.1e6, 1.5e6},
        {"CHN", "general.population", 1.35e9, 1.45e9},
        {"IND", "general.population", 1.38e9, 1.5e9},
        {"FRA", "economy.unemployment_pct", 4, 12},
        {"JPN", "economy.gov_debt_pct_gdp", 150, 270},
        {"NOR", "governance.control_of_corruption", 1, 2.5},
        {"AFG", "governance.voice_accountability", -2.5, -1},
        {"LUX", "economy.gdp_per_capita_usd", 90e3, 160e3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((QString(row.code) + " " + row.path).toStdString());
        const QJsonObject node = WorldData::lookup(world->get_country(row.code), row.path);
        // Stops the whole test at the first missing node, because a default value would only give
        // a misleading failure in the range checks.
        ASSERT_FALSE(node.isEmpty());
        const double value = json::num(node, QLatin1StringView("value"));
        EXPECT_GE(value, row.low);
        EXPECT_LE(value, row.high);
    }
}

TEST(WorldStartFileTest, LeadersAreCleanNamesInOfficeAtTheStart)
{
    const auto world = WorldData::load_from(world_path());
    ASSERT_NE(world, nullptr);
    struct Row {
        const char* code;
        const char* path;
        const char* name;
    };
    // The expected texts have to match the file letter for letter, including names written without
    // accents.
    const Row rows[] = {
        {"DEU", "government.head_of_state", "Frank-Walter Steinmeier"},
        {"DEU", "government.head_of_government", "Friedrich Merz"},
        {"GBR", "government.head_of_state", "Charles III"},
        {"CHN", "government.head_of_state", "Xi Jinping"},
        {"AUT", "government.head_of_state", "Alexander Van der Bellen"},
        {"ESP", "government.head_of_government", "Pedro Sanchez Perez-Castejon"},
        // The Factbook's final edition names a successor who took office after the start.
        {"VEN", "government.head_of_state", "Nicolas Maduro Moros"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((QString(row.code) + " " + row.path).toStdString());
        const QJsonObject node = WorldData::lookup(world->get_country(row.code), row.path);
        EXPECT_EQ(json::str(node, QLatin1StringView("value")), QString::fromUtf8(row.name));
    }

    // No title, date or note is left in any name.
    static const QRegularExpression leftovers(
        QStringLiteral(R"(\b(President|Prime Minister|King|since|represented)\b|[()\[\];]|\d)"));
    // The rows above cover a few leaders; this loop covers those of all countries in the file.
    const QJsonObject countries = raw_root().value("countries").toObject();
    for (const QString& code : countries.keys()) {
        for (const char* path : {"government.head_of_state", "government.head_of_government"}) {
            // A country without the entry gives an empty name, which the pattern does not match,
            // so it passes.
            const QString name = json::str(WorldData::lookup(world->get_country(code), path), QLatin1StringView("value"));
            EXPECT_FALSE(leftovers.match(name).hasMatch()) << code.toStdString() << ": " << name.toStdString();
        }
    }
}

TEST(WorldStartFileTest, TooltipOfARealFigure)
{
    const auto world = WorldData::load_from(world_path());
    ASSERT_NE(world, nullptr);
    const QString text = world->describe_source(WorldData::lookup(world->get_country("DEU"), "general.population"));
    // The fixed beginning also shows that this node has neither an as-of date nor a game day,
    // because their lines would stand between year and class.
    EXPECT_TRUE(text.startsWith("Quelle: World Bank WDI\nIndikator: SP.POP.TOTL\nJahr: 2025\nEinstufung: verifiziert\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(world->sources().value("World Bank WDI")));
}
