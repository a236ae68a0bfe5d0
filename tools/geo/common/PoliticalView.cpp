/*
 * Answers which country a piece of land belongs to by laying a small set of exceptions over the
 * de-facto codes. Loading keeps just the table rows whose holder differs from the unit itself,
 * plus two fixed admin-1 regions. Lookups fall back to the code they were given, so a unit without
 * an entry is its own holder.
 */
#include "PoliticalView.h"

#include "CsvTable.h"

#include <algorithm>

namespace toolgeo {

std::optional<PoliticalView> PoliticalView::load_german(const QString& attributes_csv, QString* error) {
    std::optional<CsvTable> table = CsvTable::load(attributes_csv, error);
    if (!table) return std::nullopt;
    const int a3 = table->column_index(QStringLiteral("ADM0_A3"));
    const int de = table->column_index(QStringLiteral("ADM0_A3_DE"));
    if (a3 < 0 || de < 0) {
        if (error) *error = QStringLiteral("%1 lacks ADM0_A3 or ADM0_A3_DE").arg(attributes_csv);
        return std::nullopt;
    }
    PoliticalView view;
    for (int r = 0; r < table->row_count(); ++r) {
        const QString unit = table->value(r, a3).trimmed();
        QString holder = table->value(r, de).trimmed();
        if (holder == QLatin1String("-99")) holder.clear();
        // The marker -99 was emptied above, so such a unit still differs from its holder and is
        // stored with an empty string: SPI gives "", while a row SOM,SOM stores nothing.
        if (!unit.isEmpty() && holder != unit) view._unit_to_holder.insert(unit, holder);
    }
    view._admin1_to_holder.insert(QStringLiteral("UA-43"), QStringLiteral("UKR"));  // Crimea
    view._admin1_to_holder.insert(QStringLiteral("UA-40"), QStringLiteral("UKR"));  // Sevastopol
    return view;
}

QString PoliticalView::country_of(const QString& adm0_a3) const {
    const auto it = _unit_to_holder.constFind(adm0_a3);
    return it == _unit_to_holder.constEnd() ? adm0_a3 : *it;
}

QString PoliticalView::de_facto_of_admin1(const QJsonObject& p) {
    return p.value(QLatin1String("adm0_a3")).toString();
}

QString PoliticalView::country_of_admin1(const QJsonObject& p) const {
    // The region's own entry has to win over its unit: UA-43 carries RUS, which country_of() would
    // hand back unchanged.
    const auto it = _admin1_to_holder.constFind(p.value(QLatin1String("iso_3166_2")).toString());
    if (it != _admin1_to_holder.constEnd()) return *it;
    return country_of(de_facto_of_admin1(p));
}

QStringList PoliticalView::describe() const {
    QStringList out;
    for (auto it = _unit_to_holder.constBegin(); it != _unit_to_holder.constEnd(); ++it)
        out << QStringLiteral("%1 -> %2").arg(it.key(), it.value().isEmpty() ? QStringLiteral("(none)") : it.value());
    for (auto it = _admin1_to_holder.constBegin(); it != _admin1_to_holder.constEnd(); ++it)
        out << QStringLiteral("admin-1 %1 -> %2").arg(it.key(), it.value());
    // QHash iterates in no fixed order; sorting keeps the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace toolgeo
