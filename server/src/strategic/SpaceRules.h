#pragma once
// Satellite launches: the kinds, their orbits and what they cost.

#include "Outcome.h"

#include <QString>

class World;
struct CountryState;

class SpaceRules {
public:
    static constexpr double LAUNCH_COST_USD = 2e9;
    // A spaceport makes a launch this much cheaper.
    static constexpr double SPACEPORT_FACTOR = 0.75;
    // Launches of a year may cost at most this share of the defence and
    // research spending.
    static constexpr double YEAR_SHARE = 0.25;
    static constexpr int MAX_PER_COUNTRY = 40;

    static double launch_cost(const World& w, const QString& code);
    // "" or "bad_args", "no_tech", "budget".
    static QString launch(World& w, CountryState& c, const QString& kind, Outcome& out);
};
