#pragma once
// One Natural Earth admin-1 unit (or a whole country that has none), with the
// country code of the game's point of view already applied.

#include "GeoFeature.h"

#include <QString>
#include <vector>

struct AdminUnit {
    QString code;        // ADM0_A3 of the owning country, German point of view
    QString name;        // German name where the source has one
    QString region;      // NE's higher-level grouping ("" when none)
    QString iso;         // ISO 3166-2 code or NE's stand-in
    QString source_name; // the source's own "name"
    QString type;        // "type_en" of the source: "Province", "City", ...
    double label_lat = 0.0;
    double label_lon = 0.0;
    std::vector<toolgeo::Polygon> polygons;
};
