#pragma once
// Research: one project at a time, paid from the research budget; a
// finished technology unlocks what it names.

#include "Outcome.h"

#include <QString>

class World;
struct CountryState;

class ResearchRules {
public:
    // Yearly research spending of the budget.
    static double research_usd(const CountryState& c);
    // Research moves this much faster per finished research centre (at most 10).
    static constexpr double CENTRE_BONUS = 0.1;
    // "" or "bad_args", "already_known", "no_tech" (prerequisite missing).
    static QString set_research(World& w, CountryState& c, const QString& tech, Outcome& out);
    static double progress_pct(const World& w, const QString& code);
    static void step_day(World& w, Outcome& out);
    // Marks a technology as researched, with its prerequisites.
    static void grant(World& w, const QString& code, const QString& tech);
};
