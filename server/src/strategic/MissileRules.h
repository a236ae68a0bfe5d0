#pragma once
// Nuclear missiles: launches only against an enemy at war, interception by
// missile defence (better with early warning and radar), the effects of a
// strike, warhead production, reloading of sites, and the counter-strike
// of a nuclear power that nobody governs.

#include "Outcome.h"

#include <QString>

class World;
struct CountryState;
struct MissileSite;

class MissileRules {
public:
    static constexpr int WARHEAD_DAYS = 30;
    static constexpr int WARHEAD_CAP = 200;
    static constexpr double WARHEAD_COST_USD = 0.5e9;
    static constexpr int RELOAD_DAYS = 30;

    // "" or "no_missile" (not an own site, or nothing to fire), "unknown_node",
    // "need_war", "no_tech".
    static QString launch(World& w, CountryState& c, qint64 site, int target, Outcome& out);
    // The chance that a missile on `target` is intercepted.
    static double interception_chance(const World& w, int target);
    // Fires without the checks of `launch`: one missile and one warhead.
    static void fire(World& w, MissileSite& site, int target, Outcome& out);
    static void step_day(World& w, Outcome& out);
};
