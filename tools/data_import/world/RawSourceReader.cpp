/*
 * Reads raw statistics files from one folder and files their figures in a FigureTable, under
 * series keys that begin with a prefix for the source, such as "WDI:" or "FB:". The World Bank and
 * SIPRI readers load a CsvTable, check its columns and add a figure for each usable row.
 * read_factbook() takes two JSON editions and gets numbers through FactbookText and names through
 * LeaderName. An unreadable file or a missing column ends a reader with false and an error text,
 * whereas an unusable row or field is skipped without a message.
 */
#include "RawSourceReader.h"

#include "CsvTable.h"
#include "FactbookText.h"
#include "LeaderName.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <utility>

namespace {

// The country, value and year of one row of a country-year table; nothing
// when any of them is missing or not a number.
struct CountryYearValue {
    QString code;
    double value;
    int year;
};

std::optional<CountryYearValue> country_year_value(const CsvTable& csv, int row, const QString& value_column)
{
    bool value_ok = false;
    bool year_ok = false;
    CountryYearValue v{csv.cell(row, QStringLiteral("ne_adm0_a3")),
                       csv.cell(row, value_column).toDouble(&value_ok),
                       csv.cell(row, QStringLiteral("year")).toInt(&year_ok)};
    // An empty cell, which is also what a short row gives, fails the conversion, so a missing
    // number drops the row instead of counting as 0.
    if (!value_ok || !year_ok || v.code.isEmpty())
        return std::nullopt;
    return v;
}


// Must run before the rows are read: cell() returns an empty string for an unknown column, so a
// renamed column would otherwise yield an empty result without an error. Stops at the first column
// missing.
bool require_columns(const CsvTable& csv, const QStringList& columns, const QString& file, QString* error)
{
    for (const QString& c : columns) {
        if (!csv.has_column(c)) {
            *error = QStringLiteral("%1 lacks the column %2").arg(file, c);
            return false;
        }
    }
    return true;
}

// The World Bank names its modelled and estimated series so.
QString class_of_indicator_name(const QString& name)
{
    // The weaker class is tested first, so a name containing both words counts as modeled. A name
    // with neither counts as verified.
    if (name.contains(QLatin1String("modeled"), Qt::CaseInsensitive))
        return QStringLiteral("modeled");
    if (name.contains(QLatin1String("estimate"), Qt::CaseInsensitive))
        return QStringLiteral("estimated");
    return QStringLiteral("verified");
}

// Factbook fields with a figure in front, and the Factbook's own field titles.
const QList<std::pair<QString, QString>>& factbook_fields()
{
    // The first text of a pair is both the key in the JSON profile and the end of the series key;
    // the second becomes the figure's indicator.
    static const QList<std::pair<QString, QString>> fields{
        {"population", "Population"},
        {"area_km2", "Area: total"},
        {"gdp_usd_official_exchange_rate", "GDP (official exchange rate)"},
        {"real_gdp_growth_pct", "Real GDP growth rate"},
        {"inflation_cpi_pct", "Inflation rate (consumer prices)"},
        {"unemployment_pct", "Unemployment rate"},
        {"public_debt_pct_gdp", "Public debt"},
        {"budget_revenues_usd", "Budget: revenues"},
        {"budget_expenditures_usd", "Budget: expenditures"},
        {"taxes_and_other_revenues_pct_gdp", "Taxes and other revenues"},
        {"current_account_usd", "Current account balance"},
        {"exports_usd", "Exports"},
        {"imports_usd", "Imports"},
        {"reserves_fx_gold_usd", "Reserves of foreign exchange and gold"},
        {"gini_index", "Gini Index coefficient - distribution of family income"},
        {"military_expenditure_pct_gdp", "Military expenditures"},
    };
    return fields;
}

bool read_json_object(const QString& file, QJsonObject& out, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file);
        return false;
    }
    QJsonParseError parse_error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse_error);
    // Covers broken JSON as well as valid JSON whose top level is something else, such as an
    // array. `out` is left untouched in both cases.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: %2").arg(file, parse_error.errorString());
        return false;
    }
    out = doc.object();
    return true;
}

} // namespace

RawSourceReader::RawSourceReader(QString stats_dir, QDate start)
    : _stats_dir(std::move(stats_dir)), _start(start)
{
}

QString RawSourceReader::path(const QString& file) const
{
    return QDir(_stats_dir).filePath(file);
}

bool RawSourceReader::read_wdi(FigureTable& table, QString* error) const
{
    return read_world_bank_table(table, QStringLiteral("wdi_2015-latest.csv"), QStringLiteral("value"),
                                 source_name::WDI, QStringLiteral("WDI:"), error);
}

// Takes its number from the column "estimate" where read_wdi() uses "value"; the reliability class
// still comes from the indicator's name.
bool RawSourceReader::read_wgi(FigureTable& table, QString* error) const
{
    // The governance indicators are estimates of an unobserved quality, with a standard error.
    return read_world_bank_table(table, QStringLiteral("wgi_2024update_2019-2023.csv"), QStringLiteral("estimate"),
                                 source_name::WGI, QStringLiteral("WGI:"), error);
}

bool RawSourceReader::read_world_bank_table(FigureTable& table, const QString& file_name, const QString& value_column,
                                            const QString& source, const QString& key_prefix, QString* error) const
{
    const QString file = path(file_name);
    CsvTable csv;
    // The order matters: the columns can be checked only once the file is loaded, and `error` then
    // holds the reason of whichever step failed.
    if (!csv.load(file, error)
        || !require_columns(csv, {"ne_adm0_a3", "indicator", "indicator_name", "year", value_column}, file, error))
        return false;
    for (int r = 0; r < csv.row_count(); ++r) {
        const auto row = country_year_value(csv, r, value_column);
        if (!row)
            continue;
        Figure f;
        f.value = row->value;
        f.year = row->year;
        f.source = source;
        f.cls = class_of_indicator_name(csv.cell(r, "indicator_name"));
        f.indicator = csv.cell(r, "indicator");
        // The table keeps the first figure for a code, series and year, so a repeated row further
        // down the file has no effect.
        table.add(row->code, key_prefix + f.indicator, f);
    }
    return true;
}

bool RawSourceReader::read_sipri(FigureTable& table, QString* error) const
{
    const QString file = path(QStringLiteral("sipri_milex_2015-2024.csv"));
    CsvTable csv;
    if (!csv.load(file, error) || !require_columns(csv, {"ne_adm0_a3", "indicator", "year", "value"}, file, error))
        return false;
    // Doubles as a filter: rows whose indicator is not listed here are skipped before their
    // numbers are read.
    static const QHash<QString, QString> titles{
        {"milex_current_usd", "Military expenditure (current US$)"},
        {"milex_share_of_gdp", "Military expenditure (share of GDP)"},
    };
    for (int r = 0; r < csv.row_count(); ++r) {
        const QString indicator = csv.cell(r, "indicator");
        if (!titles.contains(indicator))
            continue;
        const auto row = country_year_value(csv, r, QStringLiteral("value"));
        if (!row)
            continue;
        Figure f;
        f.value = row->value;
        f.year = row->year;
        f.source = source_name::SIPRI;
        f.cls = QStringLiteral("verified");
        f.indicator = titles.value(indicator);
        table.add(row->code, QStringLiteral("SIPRI:") + indicator, f);
    }
    return true;
}

bool RawSourceReader::read_factbook(FigureTable& table, QString* error) const
{
    const QString final_as_of = QString::fromLatin1(FACTBOOK_FINAL);
    const QString before_as_of = QString::fromLatin1(FACTBOOK_BEFORE_START);
    QJsonObject final_edition;
    QJsonObject before_edition;
    // Both editions must be readable, even if no office turns out to need the earlier one.
    if (!read_json_object(path(QStringLiteral("factbook_%1_extract.json").arg(final_as_of)), final_edition, error)
        || !read_json_object(path(QStringLiteral("factbook_%1_extract.json").arg(before_as_of)), before_edition, error))
        return false;

    for (auto it = final_edition.begin(); it != final_edition.end(); ++it) {
        // An entry that is not an object becomes an empty one, has no code and is skipped below.
        const QJsonObject profile = it.value().toObject();
        const QString code = profile.value(QLatin1String("ne_adm0_a3")).toString();
        // Profiles of only a part of a unit (Gaza Strip, Jan Mayen, ...) do not speak for the whole.
        if (code.isEmpty() || profile.value(QLatin1String("mapping")).toString() != QLatin1String("exact"))
            continue;

        for (const auto& [field, title] : factbook_fields()) {
            // Several years per field, the latest first.
            for (const QJsonValue& text : profile.value(field).toArray()) {
                // Because the table keeps the first figure per year, the order of the texts
                // decides between two of the same year. Texts that name no year all share year 0,
                // so only the first of them is kept.
                const auto amount = FactbookText::amount(text.toString());
                // Areas are rounded to whole km²: "0 sq km" (Vatican City) names no size.
                if (!amount || (field == QLatin1String("area_km2") && amount->value <= 0.0))
                    continue;
                // For example, "$263.62 billion (2024 est.)" gives the value 263620000000, the
                // year 2024 and the class "estimated".
                Figure f;
                f.value = amount->value;
                f.year = amount->year;
                f.source = source_name::FACTBOOK;
                f.cls = amount->estimated ? QStringLiteral("estimated") : QStringLiteral("verified");
                f.indicator = title;
                f.as_of = final_as_of;
                table.add(code, QStringLiteral("FB:") + field, f);
            }
        }

        // A missing text reads as an empty string, in which personnel() finds no number, so no
        // figure is added.
        if (const auto strength = FactbookText::personnel(profile.value(QLatin1String("military_personnel_text")).toString())) {
            Figure f;
            f.value = strength->value;
            f.year = strength->year;
            f.source = source_name::FACTBOOK;
            f.cls = QStringLiteral("estimated");
            f.indicator = QStringLiteral("Military and security service personnel strengths");
            f.as_of = final_as_of;
            table.add(code, QStringLiteral("FB:military_personnel"), f);
        }

        // A leader who took office after the start date is not yet in office at
        // the start: then the last edition before the start names the holder.
        const QJsonObject before = before_edition.value(it.key()).toObject();
        const QList<std::pair<QString, QString>> offices{{"chief_of_state", "Chief of state"},
                                                         {"head_of_government", "Head of government"}};
        for (const auto& [field, title] : offices) {
            QString text = profile.value(field).toString();
            QString as_of = final_as_of;
            const QDate since = LeaderName::since_date(text);
            // The comparison is strict, so a leader who took office on the start date itself
            // counts as in office. A text without a readable date also keeps the final edition's
            // holder.
            if (since.isValid() && since > _start) {
                text = before.value(field).toString();
                as_of = before_as_of;
            }
            const QString name = LeaderName::clean(text);
            // Only an empty name is dropped; the word that clean() returns for a vacant office is
            // stored like a name.
            if (name.isEmpty())
                continue;
            // The year stays 0 because a holder belongs to no single year; as_of tells which
            // edition named the person.
            Figure f;
            f.value = name;
            f.source = source_name::FACTBOOK;
            f.cls = QStringLiteral("verified");
            f.indicator = title;
            f.as_of = as_of;
            table.add(code, QStringLiteral("FB:") + field, f);
        }
    }
    return true;
}
