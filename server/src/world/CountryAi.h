#pragma once
// The rule-based government of a country that no player governs, and of the
// areas a player left to it: once a month it nudges taxes, spending and
// repression (see server/RULES.md). Trade and laws have rules of their own
// (TradeAi, LawAi) on the same monthly review.

#include "CountryState.h"

class CountryAi {
public:
    static constexpr int REVIEW_DAYS = 30;
    // Whether the monthly review is due today; moves the next one on when it is.
    static bool take_review(CountryState& c, int day);
    // The budget review (taxes, spending, repression); true when a setting changed.
    static bool review_budget(CountryState& c);
};
