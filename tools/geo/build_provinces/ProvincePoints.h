#pragma once
// Makes sure each province's representative point lies on the province: a
// label point that falls on another unit or on water (coarse source points,
// merged provinces, cells taken by tiny neighbours) moves to the province's
// own cell nearest to it.

#include "LandRaster.h"
#include "Province.h"

#include <vector>

class ProvincePoints {
public:
    // `land` must hold province indices. Returns how many points moved.
    static int settle(std::vector<Province>& provinces, const LandRaster& land);
};
