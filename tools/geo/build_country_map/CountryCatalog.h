#pragma once
// The admin-0 units that get a record in the country map: every unit of the
// Natural Earth table that keeps its own land in the chosen political view
// and has geometry, indexed 1..N in code order.

#include "CsvTable.h"
#include "PoliticalView.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <vector>

struct CatalogEntry {
    QString code;  // ADM0_A3
    int row = -1;  // row in the attribute table
};

class CountryCatalog {
public:
    // units_with_geometry: holder codes that own at least one polygon.
    CountryCatalog(const toolgeo::CsvTable& attributes, const toolgeo::PoliticalView& view,
                   const QSet<QString>& units_with_geometry);

    const std::vector<CatalogEntry>& entries() const { return _entries; }
    // 1..N, or 0 for a code without a record.
    int index_of(const QString& code) const { return _index.value(code, 0); }
    // Units of the table that get no record, with the reason (for the log).
    const QStringList& left_out() const { return _left_out; }

    // The record's attribute keys ("code", "name", "name_de", "name_long",
    // "iso_a2", "iso3", "type", "sovereign", "continent", "label", "map_color").
    QJsonObject base_record(const CatalogEntry& e) const;

private:
    const toolgeo::CsvTable& _attributes;
    std::vector<CatalogEntry> _entries;
    QHash<QString, int> _index;
    QStringList _left_out;
};
