#pragma once
// Turns admin units into provinces.
//
// The rule: a country whose admin-1 layer is over-fine - more than
// MERGE_MIN_UNITS units that average less than MERGE_MAX_MEAN_KM2 - has its
// units merged by Natural Earth's "region" field, provided that field names
// at least two regions. Units without a region join the region they share
// the longest border with inside the country (repeated until nothing changes);
// those that touch no such region stay provinces of their own. Every other
// country keeps its units as they are.
//
// With the 2026 data this merges GBR, SVN, LVA, PHL, UGA, ITA, MKD, AZE, MLT,
// HUN, IRL and KOS; the merged provinces take the German region names of
// region_names_de.csv (the source's region name otherwise).
//
// Provinces are ordered by country code, then by the source order of their
// first unit. The representative point of a single unit is Natural Earth's
// label point; of a merged province the label point of the member closest
// to the area-weighted mean of all members' label points (ProvincePoints then
// moves points that do not lie well inside).

#include "AdminUnit.h"
#include "CellAdjacency.h"
#include "Province.h"

#include <QHash>
#include <QStringList>
#include <vector>

class ProvinceGrouping {
public:
    static constexpr int MERGE_MIN_UNITS = 25;
    static constexpr double MERGE_MAX_MEAN_KM2 = 3000.0;

    struct Input {
        const std::vector<AdminUnit>* units = nullptr;
        std::vector<double> unit_area_km2;
        std::vector<LabelPair> unit_borders;     // from the unit raster
        QHash<QString, QString> region_name_de;  // "CODE|region" -> German name
    };

    static std::vector<Province> group(const Input& input);
    // Codes of the countries whose units were merged, for the report.
    static QStringList merged_countries(const Input& input);

private:
    static bool should_merge(const std::vector<int>& members, const Input& input);
};
