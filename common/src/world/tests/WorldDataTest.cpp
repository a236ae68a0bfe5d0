/*
 * Checks WorldData against small JSON files written into a temporary folder, without the real
 * start data. Each test writes its file, loads it through load_from and compares results with a
 * table of rows; SCOPED_TRACE names the row that failed. The shared SAMPLE mixes sound entries
 * with wrongly typed ones, so the same text serves the loading, lookup and tooltip tests.
 * LogCapture swaps Qt's global message handler while it lives, which is how the exact log texts
 * are compared.
 */
#include "WorldData.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Log lines written while a test runs, with their kind.
struct LogCapture {
    // Static because Qt takes a plain function pointer as handler, so the lambda below can capture
    // nothing and has no other way to reach the lists.
    static inline QStringList warnings;
    static inline QStringList errors;
    QtMessageHandler previous;

    LogCapture()
    {
        // The lists outlive each capture, so lines from the previous row have to go before the
        // handler is installed.
        warnings.clear();
        errors.clear();
        // Messages of other kinds, such as debug output, are dropped while the capture lives.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtWarningMsg)
                warnings << msg;
            else if (type == QtCriticalMsg)
                errors << msg;
        });
    }
    // Puts the earlier handler back, so captures must end in the reverse order of their creation.
    ~LogCapture() { qInstallMessageHandler(previous); }
};

// Writes the bytes as they are and returns the full path. The file is closed when the local QFile
// goes out of scope, so its content is on disk before the caller opens it.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The odd entries are deliberate. "Bad" has a number as its description and must be left out,
// "XXA" is a country that is no object, "bare" is a figure without a node, and the text under "?"
// would appear in a tooltip if the placeholder for a missing source were looked up.
const QByteArray SAMPLE = R"({
  "format": 1,
  "start_date": "2026-01-01",
  "wikidata_status": "ok",
  "sources": {"World Bank WDI": "Weltbank-Beschreibung.", "?": "darf nie erscheinen", "Bad": 5},
  "countries": {
    "DEU": {
      "general": {"population": {"value": 83491249, "source": "World Bank WDI", "class": "verified", "year": 2025},
                  "bare": 7},
      "economy": {"gdp_usd": {"value": 5.05e12, "source": "World Bank WDI", "class": "verified",
                              "indicator": "NY.GDP.MKTP.CD", "year": 2025}}
    },
    "XXA": 5
  }
})";

} // namespace

TEST(WorldDataTest, RefusesMissingUnparsableAndWrongFormatFiles)
{
    QTemporaryDir dir;
    struct Row {
        const char* name;
        const char* file;   // nullptr: do not create it
        bool warning;       // else an error
    };
    // Only the absent file may give a warning. The other rows exist on disk and fail at parsing,
    // at not being an object, or at a format that is not the number 1; 1.5 is there to show that
    // the format is not rounded down.
    const Row rows[] = {
        {"missing", nullptr, true},
        {"not json", "{ this is not json", false},
        {"empty file", "", false},
        {"array", "[1, 2]", false},
        {"format 2", R"({"format": 2, "countries": {}})", false},
        {"format missing", R"({"countries": {}})", false},
        {"format as text", R"({"format": "1"})", false},
        {"format 1.5", R"({"format": 1.5})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = row.file ? write_file(dir, QString::fromLatin1(row.name) + ".json", row.file)
                                      : dir.filePath("absent.json");
        // Created after the file is written and renewed for each row, so it holds only what
        // load_from logs for this row.
        LogCapture log;
        EXPECT_EQ(WorldData::load_from(path), nullptr);
        if (row.warning) {
            // Comparing the whole list also proves that exactly one line was logged.
            EXPECT_EQ(log.warnings,
                      QStringList{QStringLiteral("WorldData: '%1' nicht gefunden – tools/data_import/import_world_data ausführen.").arg(path)});
            EXPECT_TRUE(log.errors.isEmpty());
        } else {
            EXPECT_EQ(log.errors,
                      QStringList{QStringLiteral("WorldData: '%1' ist ungültig oder hat ein nicht unterstütztes Format.").arg(path)});
            EXPECT_TRUE(log.warnings.isEmpty());
        }
    }
}

TEST(WorldDataTest, LoadsTopLevelFieldsWithDefaults)
{
    QTemporaryDir dir;
    const auto world = WorldData::load_from(write_file(dir, "w.json", SAMPLE));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->start_date(), "2026-01-01");
    EXPECT_EQ(world->wikidata_status(), "ok");
    EXPECT_EQ(world->sources().value("World Bank WDI"), "Weltbank-Beschreibung.");
    EXPECT_FALSE(world->sources().contains("Bad"));
    // The two keys are general and economy.
    EXPECT_EQ(world->get_country("DEU").size(), 2);
    EXPECT_TRUE(world->get_country("XXA").isEmpty()); // not an object
    EXPECT_TRUE(world->get_country("FRA").isEmpty());

    // Only the format is required.
    const auto bare = WorldData::load_from(write_file(dir, "bare.json", R"({"format": 1})"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->start_date(), "");
    EXPECT_TRUE(bare->sources().isEmpty());
    EXPECT_TRUE(bare->get_country("DEU").isEmpty());
}

TEST(WorldDataTest, LookupFollowsDottedPathsToObjectsOnly)
{
    QTemporaryDir dir;
    const auto world = WorldData::load_from(write_file(dir, "w.json", SAMPLE));
    ASSERT_NE(world, nullptr);
    const QJsonObject deu = world->get_country("DEU");
    struct Row {
        const char* path;
        int keys;            // size of the result
        const char* has_key; // a key the result must have, or ""
    };
    // Only paths that end at an object give keys. "economy.gdp_usd.value" ends at a number,
    // "general.bare.deeper" tries to go on below the number 7, and "." splits into two empty keys,
    // of which the first already finds nothing.
    const Row rows[] = {
        {"economy.gdp_usd", 5, "indicator"},
        {"economy", 1, "gdp_usd"},
        {"general.population", 4, "year"},
        {"economy.gdp_usd.value", 0, ""},
        {"general.bare", 0, ""},
        {"general.bare.deeper", 0, ""},
        {"military.personnel", 0, ""},
        {"", 0, ""},
        {".", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const QJsonObject node = WorldData::lookup(deu, row.path);
        EXPECT_EQ(node.size(), row.keys);
        // An empty has_key starts with the terminating zero, so the rows that expect nothing skip
        // this check.
        if (*row.has_key) {
            EXPECT_TRUE(node.contains(row.has_key));
        }
    }
    EXPECT_TRUE(WorldData::lookup(QJsonObject(), "economy.gdp_usd").isEmpty());
}

TEST(WorldDataTest, DescribesSourcesInFixedLineOrder)
{
    QTemporaryDir dir;
    const auto world = WorldData::load_from(write_file(dir, "w.json", SAMPLE));
    ASSERT_NE(world, nullptr);
    struct Row {
        const char* name;
        const char* node;
        const char* text;
    };
    // The shuffled row shows that the line order comes from the code and not from the node.
    // Sources without an entry in SAMPLE, such as "Simulation", end with the class line, and
    // 2023.0 has to print as 2023.
    const Row rows[] = {
        {"empty", "{}", "Keine Daten in den verwendeten Quellen."},
        {"all keys, shuffled",
         R"({"day": 3, "as_of": "2026-01-22", "class": "estimated", "year": 2024, "indicator": "X.Y",
             "source": "World Bank WDI", "value": 1})",
         "Quelle: World Bank WDI\nIndikator: X.Y\nJahr: 2024\nStand: 2026-01-22\n"
         "Spieltag: 3 seit Start (serverseitig berechnet)\nEinstufung: Schätzung\nWeltbank-Beschreibung."},
        {"day -1 has no line", R"({"value": 1, "source": "Simulation", "class": "fictional", "day": -1})",
         "Quelle: Simulation\nEinstufung: Simulation (nach dem Startdatum entstanden)"},
        {"day 0 has a line", R"({"value": 1, "source": "Simulation", "class": "fictional", "day": 0})",
         "Quelle: Simulation\nSpieltag: 0 seit Start (serverseitig berechnet)\n"
         "Einstufung: Simulation (nach dem Startdatum entstanden)"},
        {"no source", R"({"value": 1, "class": "verified"})", "Quelle: ?\nEinstufung: verifiziert"},
        {"unknown class", R"j({"value": 1, "source": "Natural Earth (Rasterfläche)", "class": "guess"})j",
         "Quelle: Natural Earth (Rasterfläche)\nEinstufung: unbekannt"},
        {"no class", R"({"value": null, "source": "World Bank WDI"})",
         "Quelle: World Bank WDI\nEinstufung: unbekannt\nWeltbank-Beschreibung."},
        {"modeled", R"({"value": 1, "source": "X", "class": "modeled", "year": 2023.0})",
         "Quelle: X\nJahr: 2023\nEinstufung: modelliert"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QJsonObject node = QJsonDocument::fromJson(row.node).object();
        EXPECT_EQ(world->describe_source(node), QString::fromUtf8(row.text));
    }
}
