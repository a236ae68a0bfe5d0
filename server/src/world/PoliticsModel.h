#pragma once
// The political rules of a country (see server/RULES.md): stability, approval,
// democracy and unrest, moved each game day by the economy and the
// government's repression.

#include "CountryState.h"

#include <QJsonObject>

class PoliticsModel {
public:
    static void init_from_start(CountryState& c, const QJsonObject& start, int country_index);
    enum class Election { None, Confirmed, VotedOut };
    // One game day; tells whether an election was held and how it ended.
    static Election step_day(CountryState& c, int day);
    // A new repression level: one shock to stability and approval for the
    // change itself; repeating the same level changes nothing.
    static void set_repression(CountryState& c, double level);
    static double protest_rate_per_year(const CountryState& c);
    static double coup_rate_per_year(const CountryState& c);
    static double revolution_rate_per_year(const CountryState& c);
    static QString regime_type(const CountryState& c);
};
