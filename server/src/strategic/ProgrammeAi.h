#pragma once
// The armed programmes of countries that nobody governs, reviewed every 60
// days (staggered): research, forces within the budget, buildings,
// satellites and agent networks; nuclear weapons only when the own capital
// is held by an enemy (besides the counter-strike of MissileRules).

#include "Outcome.h"

class World;

class ProgrammeAi {
public:
    static constexpr int REVIEW_DAYS = 60;
    static void step_day(World& w, Outcome& out);
};
