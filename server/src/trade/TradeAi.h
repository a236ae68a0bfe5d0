#pragma once
// The administration's trade policy, on the monthly review of a country whose
// trade it runs: it opens trade again step by step and keeps a strategic
// reserve that buys cheap and sells dear (see server/RULES.md).

#include "CountryState.h"

class Market;

class TradeAi {
public:
    static constexpr double STEP = 0.05;            // one notch of the trade sliders
    static constexpr double RESERVE_DAYS = 90.0;    // stock aimed at for a net importer
    static constexpr double BUY_RATE = 0.1;         // of the yearly demand
    static constexpr double SELL_RATE = -0.2;
    static constexpr double CHEAP = 0.9, DEAR = 1.3; // price index
    // True when a setting changed.
    static bool review(Market& m, int country, const CountryState& c);
};
