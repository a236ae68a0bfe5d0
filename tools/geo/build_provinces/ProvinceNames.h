#pragma once
// Makes province names unique inside their country, where the source gives
// several units one German name (a capital city and the region around it,
// old province names on new regions):
//   1. a city-type unit ("City", "Federal City", "Municipality", "Federal
//      District", ...) beside other units of its name becomes "<name> (Stadt)";
//   2. names still shared get the source's own name in brackets, where those
//      tell the units apart: "Toamasina (Atsinanana)";
//   3. whatever still repeats is numbered: "<name> (2)", "<name> (3)".

#include "AdminUnit.h"
#include "Province.h"

#include <vector>

class ProvinceNames {
public:
    // Returns how many provinces were renamed.
    static int disambiguate(std::vector<Province>& provinces, const std::vector<AdminUnit>& units);
};
