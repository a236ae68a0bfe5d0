#pragma once
// Names for the sea areas, inferred from sea_names_de.csv: each row is a
// seed point inside a named ocean or sea (several rows may share a name).
// An area with seeds takes the name of the seed nearest to its point; every
// other area takes the name of the named area nearest to it along the water, measured from area point to area
// point over sea–sea links (so a name never jumps across land). Areas that no
// seed reaches stay unnamed.

#include "ProvinceGraph.h"
#include "SeaAreas.h"

#include <QString>
#include <QStringList>
#include <vector>

struct SeaSeed {
    QString name;
    double lat = 0.0;
    double lon = 0.0;
};

class SeaNames {
public:
    // One name per sea area ("" where none reaches).
    static std::vector<QString> infer(const SeaAreas& sea, const ProvinceGraph& graph, const toolgeo::EquirectGrid& grid,
                                      const std::vector<SeaSeed>& seeds, QStringList* notes);
};
