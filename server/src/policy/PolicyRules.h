#pragma once
// Changing a law: one level at a time or straight to any level, paid with
// political capital (the policy cost).

#include "Outcome.h"

#include <QString>

class World;
struct CountryState;

class PolicyRules {
public:
    // "" or "bad_args" (unknown law or level), "no_capital".
    static QString set_policy(World& w, CountryState& c, const QString& law, qint64 level, Outcome& out);
};
