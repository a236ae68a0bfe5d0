#pragma once
// Makes sure each province's representative point lies well inside the
// province. Natural Earth's label point stays where it falls on the province
// at least two cells from its edge. Otherwise (label points of island groups
// lie at sea or on small outlying islands; others sit in exclaves, at an
// edge or on cells taken by tiny neighbours) the point moves to the cell
// nearest the province's centroid among those at least two cells inside it;
// a province too small for such a cell keeps a label point on its own cells,
// or else gets its own cell nearest the centroid.

#include "LandRaster.h"
#include "Province.h"

#include <vector>

class ProvincePoints {
public:
    // `land` must hold province indices. Returns how many points moved.
    static int settle(std::vector<Province>& provinces, const LandRaster& land);
};
