#pragma once
// Serialises the province graph as data/geo/provinces.json: one record per
// line so that a rerun's diff shows what changed. Keys inside a record are
// sorted, numbers are written in their shortest form: the same graph gives
// the same bytes.
//
//   {"source": {...},
//    "provinces": [{"area_km2", "country", "id", "lat", "lon", "name", "sea": [sea node numbers]}, ...],
//    "sea": [{"area_km2", "id", "lat", "lon", "name" (where one is known)}, ...],
//    "adjacency": [[neighbour node numbers of node 0], [... of node 1], ...]}
//
// The client reads "provinces" and "sea"; the server routes on "adjacency",
// which holds every node (land 0..P-1, then sea P..P+S-1), ascending.

#include "Province.h"
#include "ProvinceGraph.h"
#include "SeaAreas.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

class ProvinceFileWriter {
public:
    static QByteArray serialise(const QJsonObject& source, const std::vector<Province>& provinces,
                                const std::vector<SeaArea>& sea, const std::vector<QString>& sea_names,
                                const ProvinceGraph& graph);
};
