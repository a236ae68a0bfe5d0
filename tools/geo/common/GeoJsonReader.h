#pragma once
// Reads a GeoJSON FeatureCollection (plain or gzip'd) into GeoFeatures.

#include "GeoFeature.h"

#include <QString>
#include <optional>
#include <vector>

namespace toolgeo {

class GeoJsonReader {
public:
    // Features in file order. Files ending in ".gz" are gunzipped first.
    // Features with a missing or unknown geometry keep their properties and
    // have neither polygons nor lines.
    static std::optional<std::vector<GeoFeature>> read(const QString& path, QString* error);

    // Folder of the raw public data: $VELTRION_SOURCES if set, else
    // <checkout>/../shared/sources, else /work/shared/sources.
    static QString default_source_dir();
    // default_source_dir() joined with a relative path such as "geo/ne_10m_coastline.geojson.gz".
    static QString source_path(const QString& relative);
};

} // namespace toolgeo
