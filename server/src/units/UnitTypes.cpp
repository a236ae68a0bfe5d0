/*
 * Holds the fixed table of unit types and the lookups on it. The table is built once, on the first
 * call of all(), and the other functions read it from there, so a new row shows up in find and
 * to_json without further changes. Its keys must match those used in Combat.cpp, which keeps
 * fighting values separately.
 */
#include "UnitTypes.h"

#include <QJsonObject>

const QVector<UnitType>& UnitTypes::all()
{
    // Columns follow the member order of UnitType: key, domain, name, km per day, training days,
    // yearly cost, range. The order matters, since swapped numbers would still compile.
    static const QVector<UnitType> types = {
        {QStringLiteral("infantry"), Domain::Land, QStringLiteral("Infanteriedivision"), 35.0, 60, 0.6e9, 0},
        {QStringLiteral("armor"), Domain::Land, QStringLiteral("Panzerdivision"), 60.0, 90, 1.5e9, 0},
        {QStringLiteral("launcher"), Domain::Land, QStringLiteral("Raketenwerferbrigade"), 50.0, 90, 0.8e9, 0},
        {QStringLiteral("radar"), Domain::Land, QStringLiteral("Radarstellung"), 40.0, 45, 0.3e9, 0},
        {QStringLiteral("air"), Domain::Air, QStringLiteral("Luftgeschwader"), 4000.0, 120, 2.0e9, AIR_RANGE_KM},
        {QStringLiteral("bomber"), Domain::Air, QStringLiteral("Bombergeschwader"), 4000.0, 150, 3.0e9, AIR_RANGE_KM},
        {QStringLiteral("helicopter"), Domain::Air, QStringLiteral("Hubschrauberregiment"), 1200.0, 90, 0.9e9, AIR_RANGE_KM},
        {QStringLiteral("drone"), Domain::Air, QStringLiteral("Drohnenstaffel"), 2000.0, 60, 0.4e9, AIR_RANGE_KM},
        {QStringLiteral("fleet"), Domain::Sea, QStringLiteral("Flottenverband"), 550.0, 180, 2.5e9, 0},
        {QStringLiteral("carrier"), Domain::Sea, QStringLiteral("Trägerkampfgruppe"), 550.0, 365, 8.0e9, 0},
        {QStringLiteral("submarine"), Domain::Sea, QStringLiteral("U-Boot-Flottille"), 500.0, 240, 2.0e9, 0},
    };
    return types;
}

// Exact, case-sensitive match. The pointer refers to the static table, so it stays valid while the
// program runs and must not be deleted; an unknown key gives null, which callers have to test.
const UnitType* UnitTypes::find(const QString& key)
{
    for (const UnitType& t : all())
        if (t.key == key)
            return &t;
    return nullptr;
}

QString UnitTypes::domain_key(Domain d)
{
    switch (d) {
    case Domain::Sea: return QStringLiteral("sea");
    case Domain::Air: return QStringLiteral("air");
    // Land leaves the switch and shares the return below it, so every path returns a value.
    case Domain::Land: break;
    }
    return QStringLiteral("land");
}

QJsonArray UnitTypes::to_json()
{
    QJsonArray out;
    for (const UnitType& t : all()) {
        QJsonObject o;
        o.insert(QLatin1String("key"), t.key);
        o.insert(QLatin1String("domain"), domain_key(t.domain));
        o.insert(QLatin1String("name"), t.name);
        o.insert(QLatin1String("train_days"), t.train_days);
        o.insert(QLatin1String("speed_km_day"), t.speed_km_day);
        // A range is written only when above 0; a missing range_km therefore means no limit, as
        // with the land and sea types.
        o.insert(QLatin1String("cost_usd"), t.cost_usd);
        if (t.range_km > 0)
            o.insert(QLatin1String("range_km"), t.range_km);
        out.push_back(o);
    }
    return out;
}
