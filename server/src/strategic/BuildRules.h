#pragma once
// Building in the own country: the checks of a site, construction day by
// day paid from the budget, and what finished buildings do.

#include "Outcome.h"

#include <QString>

class World;
struct CountryState;

class BuildRules {
public:
    // A building may not cost more than this share of the country's yearly GDP.
    static constexpr double MAX_COST_SHARE_GDP = 0.05;
    static constexpr int SILO_CAPACITY = 10;

    // "" when the site is started, else "bad_args", "unknown_node", "no_tech"
    // or "build_denied".
    static QString build(World& w, CountryState& c, const QString& type, int node, double lat, double lon,
                         Outcome& out, qint64* new_id = nullptr);
    // Whether a node lies within reach of a deposit of the good in the
    // country; true when the country has no deposit of it listed.
    static bool in_deposit_region(const World& w, const QString& good, const QString& code, int node);
    // Construction, and the daily effects of finished buildings.
    static void step_day(World& w, Outcome& out);
    // A finished extraction building: the good's production rises by 3 %
    // (5 % with modern extraction), at least by 0.1 % of the world's output
    // of it.
    static void raise_production(World& w, const QString& code, const QString& good);
};
