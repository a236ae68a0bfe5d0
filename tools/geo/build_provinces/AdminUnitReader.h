#pragma once
// Reads the admin-1 layer and turns it into AdminUnits for the game's view:
// country codes as seen from Germany (NE's ADM0_A3_DE column), Crimea and
// Sevastopol in Ukraine, and one unit per country that has geometry in the
// admin-0 layer but no admin-1 units (small reefs and banks). The point of
// view is the shared toolgeo::PoliticalView. Natural Earth splits a few
// provinces into two features with the same ISO code and name; those become
// one unit.

#include "AdminUnit.h"

#include <QHash>
#include <optional>
#include <vector>

class AdminUnitReader {
public:
    struct Input {
        QString admin1_path;      // ne_10m_admin_1_states_provinces.geojson.gz
        QString admin0_path;      // ne_10m_admin_0_countries.geojson.gz
        QString attributes_path;  // ne_10m_admin_0_countries_attributes.csv
    };

    struct Result {
        std::vector<AdminUnit> units;            // admin-1 file order, then the extra countries
        QHash<QString, QString> country_name_de; // code -> German short name
    };

    static std::optional<Result> read(const Input& input, QString* error);
};
