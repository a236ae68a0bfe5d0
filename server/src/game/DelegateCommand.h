#pragma once
// "delegate": a player hands an area of government (budget, trade, policy) to
// the administration or takes it back. A command that sets one of the
// area's levers by hand takes the area back as well.

#include "CountryState.h"

#include <QJsonObject>
#include <QString>

class DelegateCommand {
public:
    // The area's index for its key, or -1.
    static int area_index(const QString& key);
    // The area whose levers a command sets, or -1 ("set_taxes", "set_budget",
    // "set_repression": budget; "set_trade_policy": trade; "set_policy": policy).
    static int area_of_command(const QString& type);
    // Reads "area" and "active" and applies them to a governed country; ""
    // or "bad_args". Switching an area on lets the administration review it
    // on the next day.
    static QString run(CountryState& c, const QJsonObject& args, int day);
    // The detail's "delegation": every area's key with true or false.
    static QJsonObject to_json(const CountryState& c);
};
