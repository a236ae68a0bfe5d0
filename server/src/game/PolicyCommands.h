#pragma once
// The government's economic levers: taxes, budget and repression. Each
// command is checked whole before anything changes.

#include "CountryState.h"

#include <QJsonObject>
#include <QString>

class PolicyCommands {
public:
    // "" when applied, else the refusal code ("bad_args", "budget").
    static QString set_taxes(CountryState& c, const QJsonObject& args);
    static QString set_budget(CountryState& c, const QJsonObject& args);
    static QString set_repression(CountryState& c, const QJsonObject& args);
};
