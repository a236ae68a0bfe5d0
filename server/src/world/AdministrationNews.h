#pragma once
// What the administration decided for a player's delegated areas, told to
// that player as an alert ("administration"), so the player sees it govern.

#include "CountryState.h"
#include "Market.h"

#include <QString>
#include <QVector>
#include <array>

class World;

class AdministrationNews {
public:
    struct Settings {
        TaxRates taxes;
        double total_pct_gdp = 0, repression = 0;
        std::array<std::array<double, 3>, GOOD_COUNT> trade{};  // quota, tariff, reserve rate
        QVector<int> laws;
    };
    static Settings take(const World& w, int country);
    // "Automatik – …" with every change since `before`; empty when none.
    static QString describe(const World& w, int country, const Settings& before);
};
