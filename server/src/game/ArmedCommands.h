#pragma once
// The commands of the forces, buildings, programmes, laws and agents: their
// arguments read strictly, then handed to the rules. Who may act for which
// country the game server decides before.

#include "Outcome.h"

#include <QJsonObject>
#include <QString>

class World;
struct CountryState;

class ArmedCommands {
public:
    static bool handles(const QString& type);
    // Whether the command acts for the country in "country" (all but
    // "disband_unit", which names a unit).
    static bool acts_for_country(const QString& type) { return type != QLatin1String("disband_unit"); }
    // "" when done, else the refusal code; a refusal changes nothing.
    static QString run(World& w, CountryState& c, const QString& type, const QJsonObject& args, Outcome& out);
};
