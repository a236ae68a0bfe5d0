#pragma once
// The rule-based government of a country that no player governs: once a
// month it nudges taxes, spending and repression (see server/RULES.md).

#include "CountryState.h"

class CountryAi {
public:
    static constexpr int REVIEW_DAYS = 30;
    // Runs the monthly review when it is due; true when a setting changed.
    static bool review(CountryState& c, int day);
};
