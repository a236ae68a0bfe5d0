/*
 * Turns the figures collected in a FigureTable into the JSON document with the world's start
 * values. add_derived_series has to run before build, because some rules name series that exist
 * only once it has added them. build then takes each country through the rule table, lets the
 * newest candidate win and nests it under the two halves of its path. Series codes start with a
 * source prefix such as "WDI:" or "FB:", so figures of different sources stay apart until a rule
 * compares them.
 */
#include "WorldFileBuilder.h"

#include "RawSourceReader.h"

#include <QJsonArray>
#include <cmath>

namespace {

// Shifts the wanted decimals before the point, rounds, and shifts back: 2.34567 with 3 decimals
// becomes 2345.67, then 2346, then 2.346. Halves round away from zero.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A series of `numerator / denominator * factor` for every year in which both exist.
void add_ratio(FigureTable& table, const QString& code, const QString& target, const QString& numerator,
               const QString& denominator, double factor, const QString& indicator)
{
    // Held as a value of its own, so adding to the table inside the loop cannot disturb the
    // iteration.
    const QMap<int, Figure> top = table.series(code, numerator);
    for (auto it = top.constBegin(); it != top.constEnd(); ++it) {
        // Entries under key 0 take no part in ratios, even if both series have one.
        if (it.key() == 0)
            continue;
        // Both figures must be of the same year. A missing or zero denominator drops that year
        // only, and the other years still get their ratio.
        const auto bottom = table.at(code, denominator, it.key());
        if (!bottom || bottom->value.toDouble() == 0.0)
            continue;
        // Starting from the numerator's figure keeps its remaining fields; value, class and
        // indicator are replaced below. A balance of -50 over a GDP of 2000 with factor 100 gives
        // -2.5.
        Figure f = it.value();
        f.value = rounded(it.value().value.toDouble() / bottom->value.toDouble() * factor, 3);
        f.cls = weaker_class(it.value().cls, bottom->cls);
        f.indicator = indicator;
        table.add(code, target, f);
    }
}

} // namespace

// The list is built on the first call and then shared by reference. The part of a path before its
// first dot becomes the JSON group, the rest the key. The order of the series matters only when
// their latest years are equal, and a rule with one series has no fallback. A code that the table
// lacks raises no error here; the path just gets no value from it.
const QVector<PathRule>& WorldFileBuilder::rules()
{
    static const QVector<PathRule> list{
        {"general.population", {"WDI:SP.POP.TOTL", "FB:population"}},
        {"general.area_km2", {"WDI:AG.SRF.TOTL.K2", "FB:area_km2"}},
        {"economy.gdp_usd", {"WDI:NY.GDP.MKTP.CD", "FB:gdp_usd_official_exchange_rate"}},
        {"economy.gdp_per_capita_usd", {"WDI:NY.GDP.PCAP.CD", "FB:gdp_per_capita"}},
        {"economy.gdp_growth_pct", {"WDI:NY.GDP.MKTP.KD.ZG", "FB:real_gdp_growth_pct"}},
        {"economy.inflation_pct", {"WDI:FP.CPI.TOTL.ZG", "FB:inflation_cpi_pct"}},
        {"economy.unemployment_pct", {"WDI:SL.UEM.TOTL.ZS", "FB:unemployment_pct"}},
        {"economy.gov_debt_pct_gdp", {"WDI:GC.DOD.TOTL.GD.ZS", "FB:public_debt_pct_gdp"}},
        {"economy.central_gov_revenue_pct_gdp", {"WDI:GC.REV.XGRT.GD.ZS", "FB:taxes_and_other_revenues_pct_gdp"}},
        {"economy.central_gov_expense_pct_gdp", {"WDI:GC.XPN.TOTL.GD.ZS", "FB:expenditures_pct_gdp"}},
        {"economy.current_account_pct_gdp", {"WDI:current_account_pct_gdp", "FB:current_account_pct_gdp"}},
        {"economy.exports_pct_gdp", {"WDI:NE.EXP.GNFS.ZS", "FB:exports_pct_gdp"}},
        {"economy.imports_pct_gdp", {"WDI:NE.IMP.GNFS.ZS", "FB:imports_pct_gdp"}},
        {"economy.reserves_usd", {"WDI:FI.RES.TOTL.CD", "FB:reserves_fx_gold_usd"}},
        {"society.gini_index", {"WDI:SI.POV.GINI", "FB:gini_index"}},
        {"governance.political_stability", {"WGI:PV.EST"}},
        {"governance.voice_accountability", {"WGI:VA.EST"}},
        {"governance.control_of_corruption", {"WGI:CC.EST"}},
        {"government.head_of_state", {"FB:chief_of_state"}},
        {"government.head_of_government", {"FB:head_of_government"}},
        {"military.spending_usd", {"SIPRI:milex_current_usd"}},
        {"military.spending_pct_gdp",
         {"SIPRI:milex_share_of_gdp", "WDI:MS.MIL.XPND.GD.ZS", "FB:military_expenditure_pct_gdp"}},
        {"military.personnel", {"FB:military_personnel"}},
    };
    return list;
}

// The keys are the shared source_name constants, so a renamed source changes here too. QJsonObject
// sorts its keys, so the order of the inserts does not show in the file.
QJsonObject WorldFileBuilder::source_descriptions()
{
    QJsonObject sources;
    sources.insert(source_name::WDI,
                   QStringLiteral("Weltbank, World Development Indicators (Lizenz CC BY 4.0): von der Weltbank "
                                  "vereinheitlichte amtliche Statistiken der Länder."));
    sources.insert(source_name::WGI,
                   QStringLiteral("Weltbank, Worldwide Governance Indicators, Ausgabe 2024 (Lizenz CC BY 4.0): "
                                  "aus Umfragen und Expertenurteilen geschätzte Indexwerte von etwa −2,5 (schwach) "
                                  "bis +2,5 (stark)."));
    sources.insert(source_name::SIPRI,
                   QStringLiteral("Stockholm International Peace Research Institute, Military Expenditure "
                                  "Database, Ausgabe April 2025: Militärausgaben in laufenden US-Dollar und als "
                                  "Anteil am BIP."));
    sources.insert(source_name::FACTBOOK,
                   QStringLiteral("CIA World Factbook, letzte Ausgabe vom 22.01.2026 (gemeinfrei): Angaben und "
                                  "Schätzungen der US-Regierung; Staats- und Regierungsspitzen im Amt zum "
                                  "Spielstart."));
    return sources;
}

// Each ratio takes numerator and denominator from the same source, so World Bank balances are
// never divided by a Factbook GDP. The target codes must match the ones in rules() exactly, or
// build will not find them.
void WorldFileBuilder::add_derived_series(FigureTable& table, const QStringList& codes)
{
    for (const QString& code : codes) {
        add_ratio(table, code, "WDI:current_account_pct_gdp", "WDI:BN.CAB.XOKA.CD", "WDI:NY.GDP.MKTP.CD", 100.0,
                  "BN.CAB.XOKA.CD / NY.GDP.MKTP.CD × 100");
        const QString fb_gdp = QStringLiteral("FB:gdp_usd_official_exchange_rate");
        add_ratio(table, code, "FB:current_account_pct_gdp", "FB:current_account_usd", fb_gdp, 100.0,
                  "Current account balance / GDP (official exchange rate) × 100");
        add_ratio(table, code, "FB:exports_pct_gdp", "FB:exports_usd", fb_gdp, 100.0,
                  "Exports / GDP (official exchange rate) × 100");
        add_ratio(table, code, "FB:imports_pct_gdp", "FB:imports_usd", fb_gdp, 100.0,
                  "Imports / GDP (official exchange rate) × 100");
        add_ratio(table, code, "FB:expenditures_pct_gdp", "FB:budget_expenditures_usd", fb_gdp, 100.0,
                  "Budget: expenditures / GDP (official exchange rate) × 100");

        // GDP per person where the World Bank has none: the Factbook gives one
        // population figure; one of another year than the GDP makes the
        // quotient a model, not a statistic.
        const auto population = table.latest(code, "FB:population", LAST_YEAR);
        // A separate copy again, since the loop below adds to the table.
        const QMap<int, Figure> gdp = table.series(code, fb_gdp);
        // Without a positive population there is nothing to divide by. The ratios added above
        // stay, as this is the last step for the country.
        if (!population || population->value.toDouble() <= 0.0)
            continue;
        for (auto it = gdp.constBegin(); it != gdp.constEnd(); ++it) {
            if (it.key() == 0)
                continue;
            Figure f = it.value();
            f.value = rounded(it.value().value.toDouble() / population->value.toDouble(), 2);
            // With a population of 2024, the GDP of 2024 gives a quotient classed by its two
            // inputs, while the GDP of 2022 gives one classed "modeled" whose indicator ends in
            // "Population (2024)".
            f.cls = population->year == it.key() ? weaker_class(it.value().cls, population->cls)
                                                  : QStringLiteral("modeled");
            f.indicator = population->year == it.key()
                              ? QStringLiteral("GDP (official exchange rate) / Population")
                              : QStringLiteral("GDP (official exchange rate) / Population (%1)").arg(population->year);
            // Added whether or not a World Bank figure exists. The rule for GDP per person lists
            // this series second, so it wins only if the first has no figure or an older one.
            table.add(code, "FB:gdp_per_capita", f);
        }
    }
}

// The table is only read here. Codes are appended to `without_data`, which is not cleared first,
// so the caller should pass an empty list.
QJsonObject WorldFileBuilder::build(const FigureTable& table, const QStringList& codes, QMap<QString, int>& coverage,
                                    QStringList& without_data)
{
    QJsonObject countries;
    // Setting each path to zero first makes paths that no country fills show up in the map as
    // well.
    for (const PathRule& rule : rules())
        coverage.insert(rule.path, 0);

    for (const QString& code : codes) {
        QJsonObject country;
        for (const PathRule& rule : rules()) {
            std::optional<Figure> best;
            for (const QString& series : rule.series) {
                const auto candidate = table.latest(code, series, LAST_YEAR);
                // The strict comparison keeps the earlier series on a tie: 2023 against 2023 stays
                // with the first, 2023 against 2024 moves to the second.
                if (candidate && (!best || candidate->year > best->year))
                    best = candidate;
            }
            if (!best)
                continue; // a gap stays a gap
            // "economy.gdp_usd" splits into the group "economy" and the key "gdp_usd".
            const QString group = rule.path.section(QLatin1Char('.'), 0, 0);
            const QString key = rule.path.section(QLatin1Char('.'), 1);
            // value() hands out a copy, so the extended object has to be inserted again below. For
            // the first figure of a group the copy is an empty object.
            QJsonObject members = country.value(group).toObject();
            members.insert(key, best->to_node());
            country.insert(group, members);
            coverage[rule.path] += 1;
        }
        // A country without a single figure is left out of "countries" and appears only in the
        // list of codes without data.
        if (country.isEmpty())
            without_data << code;
        else
            countries.insert(code, country);
    }

    // Nothing here depends on the time or place of the run, which keeps the output repeatable.
    // "sources" lists all descriptions, even if no figure of a source was chosen.
    QJsonObject root;
    root.insert(QStringLiteral("format"), 1);
    root.insert(QStringLiteral("start_date"), QString::fromLatin1(START_DATE));
    root.insert(QStringLiteral("sources"), source_descriptions());
    root.insert(QStringLiteral("wikidata_status"),
                QStringLiteral("nicht verwendet: Staats- und Regierungsspitzen aus dem CIA World Factbook"));
    root.insert(QStringLiteral("generator"), QStringLiteral("tools/data_import/import_world_data"));
    root.insert(QStringLiteral("countries"), countries);
    root.insert(QStringLiteral("countries_without_data"), QJsonArray::fromStringList(without_data));
    return root;
}
