#pragma once
// Raising and disbanding units, their upkeep from the defence budget, and
// how strength and readiness move day by day.

#include "Outcome.h"

#include <QString>

class World;
struct CountryState;
struct Unit;

class ForceRules {
public:
    // Share of the defence spending that pays for the units.
    static constexpr double UPKEEP_SHARE = 0.7;
    // Training at an own base of the right kind takes this much of the time.
    static constexpr double BASE_TRAINING = 0.75;
    static constexpr double NEW_UNIT_READINESS = 0.5;

    static double available_usd(const CountryState& c);
    static double upkeep_usd(const World& w, const QString& code);
    // The readiness the units move towards: 1 while the upkeep is paid,
    // less when it exceeds the available money; navigation satellites add.
    static double readiness_target(const World& w, const CountryState& c, double upkeep);
    // The province where a unit of this domain is raised without a base:
    // the capital's, or for ships the coastal province nearest the capital.
    static int home_node(const World& w, const QString& code, bool coastal);

    // "" and the new unit's id, or a refusal ("bad_args", "no_tech", "no_base", "budget").
    static QString recruit(World& w, CountryState& c, const QString& type, qint64 building, Outcome& out,
                           qint64* new_id = nullptr);
    static void disband(World& w, qint64 unit_id, Outcome& out);
    // Readiness towards its target and strength back to full, every tenth
    // day for each unit (staggered by id), so that a steady army sends nothing.
    static void step_day(World& w, Outcome& out);
};
