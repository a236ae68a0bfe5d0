#pragma once
// The economic rules of a country (written out in server/RULES.md): start
// values calibrated on the real statistics, then one step per game day.

#include "CountryState.h"

#include <QJsonObject>

class EconomyModel {
public:
    static constexpr double DAYS_PER_YEAR = 365.0;

    // Start values from the start-data country object. Returns false when the
    // country has neither GDP nor population (then it is not simulated).
    static bool init_from_start(CountryState& c, const QJsonObject& start);
    // Records the start level of the burdens on growth; call once the
    // political start values are set too.
    static void calibrate(CountryState& c);
    static double burden(const CountryState& c);
    // One game day.
    static void step_day(CountryState& c);
    // Derived figures (revenue, interest, deficit) for the current settings;
    // step_day calls it, and so does every settings change.
    static void refresh_budget(CountryState& c);
    // Tax revenue in percent of GDP for the given rates and compliance.
    static double tax_take_pct(const TaxRates& t, double compliance);
    static double tax_burden_pct(const CountryState& c) { return tax_take_pct(c.taxes, c.tax_compliance); }
    // Value of a data node ("economy.gdp_usd") of a start-data country object.
    static double start_value(const QJsonObject& start, const char* path, double fallback);
    static bool has_start_value(const QJsonObject& start, const char* path);
};
