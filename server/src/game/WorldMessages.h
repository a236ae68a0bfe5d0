#pragma once
// The payloads the server pushes, built from the world: snapshot, economy and
// politics tables, the country detail, units, owners, a player's
// offers.

#include "GameClock.h"
#include "World.h"

#include <QJsonObject>
#include <QSet>

class WorldMessages {
public:
    static QJsonObject snapshot(const World& world, const GameClock& clock, bool include_units);
    static QJsonObject economy(const World& world);
    static QJsonObject politics(const World& world);
    static QJsonObject country_economy(const World& world, const CountryState& c);
    static QJsonObject owners(const World& world);
    static QJsonObject units(const World& world, const QSet<qint64>& changed, const QVector<qint64>& removed);
    static QJsonObject units_list(const World& world, const QVector<qint64>& ids, int day);
    static QJsonObject time(const GameClock& clock);
    static QJsonObject empty_diplomacy();
    static QJsonObject empty_war();
    static QJsonObject offers(const World& world, const QString& code);
};
