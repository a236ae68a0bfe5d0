#pragma once
// The secret service: agent networks in foreign countries that take days to
// build and cost money, report on their target, reveal its forces and may
// be exposed, with diplomatic consequences.

#include "Outcome.h"

#include <QJsonObject>
#include <QString>

class World;
struct CountryState;

class IntelRules {
public:
    static constexpr double START_COST_USD = 0.5e9;
    static constexpr double YEAR_COST_USD = 0.2e9;
    static constexpr int BUILD_DAYS = 90;
    static constexpr int REPORT_DAYS = 30;

    // Most networks a country can run: one, and one more for every 25 Mrd.
    // US$ of yearly defence spending, at most 6.
    static int max_networks(const CountryState& c);
    // "" or "unknown_country", "bad_args" (own country), "network_exists",
    // "network_limit".
    static QString start(World& w, CountryState& c, const QString& target, Outcome& out);
    static QString stop(World& w, CountryState& c, const QString& target, Outcome& out);
    // Building, costs, reports and exposure.
    static void step_day(World& w, Outcome& out);
    static double exposure_per_day(const World& w, const QString& target);
    // A situation report on the target: forces, buildings, economy, warheads.
    static WorldEvent report(const World& w, const QString& target);
    // Whether `code` has an active network in `target`.
    static bool watches(const World& w, const QString& code, const QString& target);
    // The "intel" message of a country's government ("deals" empty here).
    static QJsonObject message(const World& w, const QString& code);
};
