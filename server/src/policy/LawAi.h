#pragma once
// The administration's laws, on the monthly review of a country whose
// domestic policy it runs: a government under pressure (low approval or
// stability) buys support with one law change a month, never at the cost of
// a democracy's freedoms, and keeps some capital in hand (see server/RULES.md).

class World;
struct CountryState;

class LawAi {
public:
    static constexpr double APPROVAL_FLOOR = 45.0;  // below it the government acts
    static constexpr double STABILITY_FLOOR = 40.0;
    static constexpr double CAPITAL_RESERVE = 15.0; // kept beyond the cost of the change
    static constexpr double MIN_GAIN = 0.5;          // approval points a change must bring
    // True when a law changed.
    static bool review(World& w, CountryState& c);
};
