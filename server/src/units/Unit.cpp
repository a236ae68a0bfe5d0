/*
 * Turns a unit into JSON and back. Reading checks the identity fields first and rejects the record
 * if they fail; the remaining fields fall back to defaults or are clamped into range, so one bad
 * number does not lose the unit.
 */
#include "Unit.h"

#include "Json.h"
#include "UnitTypes.h"

#include <QJsonArray>
#include <cmath>

QJsonObject Unit::to_json() const
{
    QJsonObject o;
    // JSON numbers are doubles, so ids stay exact up to 2^53.
    o.insert(QLatin1String("id"), static_cast<double>(id));
    o.insert(QLatin1String("country"), country);
    o.insert(QLatin1String("type"), type);
    o.insert(QLatin1String("name"), name);
    o.insert(QLatin1String("node"), node);
    // Derived from path and training days; from_json does not read it back.
    o.insert(QLatin1String("status"), status());
    QJsonArray p;
    for (int n : path)
        p.push_back(n);
    o.insert(QLatin1String("path"), p);
    o.insert(QLatin1String("progress"), progress);
    o.insert(QLatin1String("speed_km_day"), speed_km_day);
    o.insert(QLatin1String("strength"), strength);
    o.insert(QLatin1String("readiness"), readiness);
    o.insert(QLatin1String("training_days_left"), training_days_left);
    return o;
}

bool Unit::from_json(const QJsonObject& o, Unit& u)
{
    u.id = json::integer(o, QLatin1StringView("id"), 0);
    u.country = json::str(o, QLatin1StringView("country"));
    u.type = json::str(o, QLatin1StringView("type"));
    // The type must exist in the table because name and speed below are taken from it. After a
    // false return, u is already partly overwritten and must not be used.
    const UnitType* t = UnitTypes::find(u.type);
    if (u.id <= 0 || !t || u.country.size() != 3)
        return false;
    u.name = json::str(o, QLatin1StringView("name"), t->name);
    u.node = json::int32(o, QLatin1StringView("node"), 0);
    u.path.clear();
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("path")))
        u.path.push_back(static_cast<int>(json::to_integer(v, 0)));
    const double prog = json::num(o, QLatin1StringView("progress"), 0.0);
    // std::clamp passes NaN through, hence the test for a finite value before it.
    u.progress = std::isfinite(prog) ? std::clamp(prog, 0.0, 1.0) : 0.0;
    u.strength = std::clamp(json::num(o, QLatin1StringView("strength"), 1.0), 0.0, 1.0);
    u.readiness = std::clamp(json::num(o, QLatin1StringView("readiness"), 1.0), 0.0, 1.0);
    u.training_days_left = std::max(0, json::int32(o, QLatin1StringView("training_days_left"), 0));
    // Speed comes from the type table and not from the record, so a changed table value also
    // reaches units saved earlier.
    u.speed_km_day = t->speed_km_day;
    return true;
}
