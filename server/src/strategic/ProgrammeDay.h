#pragma once
// One game day of the forces, the strategic programmes, the policy and the
// intelligence of every country, in a fixed order (RULES.md).

#include "Outcome.h"

class World;

class ProgrammeDay {
public:
    static void step(World& w, Outcome& out);
    // The effects of buildings, technologies and laws on the economy and
    // politics models (the country's programme_* figures).
    static void apply_effects(World& w);
    // Foreign units that a governed country sees on its soil or massing next
    // to it ("border", "buildup" alerts), and its reconnaissance reports.
    static void watch_borders(World& w, Outcome& out);
    static constexpr int BUILDUP_UNITS = 6;
};
