/*
 * Checks the arguments of each command for type and size and passes them to the rules class in
 * charge, whose answer goes back unchanged. handles() tells the caller beforehand whether a
 * command belongs here; run() then picks the branch by name. Malformed arguments return before any
 * rule is called, so the world, the country and the outcome are still untouched at that point.
 */
#include "ArmedCommands.h"

#include "BuildRules.h"
#include "CommandArgs.h"
#include "ForceRules.h"
#include "IntelRules.h"
#include "MissileRules.h"
#include "PolicyRules.h"
#include "ResearchRules.h"
#include "SpaceRules.h"
#include "World.h"

namespace {

// handles() goes by this list alone; a branch in run() does not make a command known.
const char* const TYPES[] = {"recruit_unit", "disband_unit", "build", "set_research", "launch_satellite",
                             "launch_missile", "set_policy", "spy_start", "spy_stop"};

const QString BAD_ARGS = QStringLiteral("bad_args");

// A missing key is refused like a wrong type, while an empty string passes. `out` is written only
// on success.
bool text(const QJsonObject& args, const char* key, QString& out)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (!v.isString() || v.toString().size() > 64)
        return false;
    out = v.toString();
    return true;
}

// A whole number that fits an int.
bool small_int(const QJsonObject& args, const char* key, int& out)
{
    // Read as 64 bits first so that the range is checked before narrowing: 3000000000 is whole,
    // but refused because it exceeds INT_MAX.
    qint64 v = 0;
    if (!command_args::integer(args, key, v) || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

bool ArmedCommands::handles(const QString& type)
{
    for (const char* t : TYPES)
        if (type == QLatin1String(t))
            return true;
    return false;
}

QString ArmedCommands::run(World& w, CountryState& c, const QString& type, const QJsonObject& args, Outcome& out)
{
    if (type == QLatin1String("recruit_unit")) {
        QString unit_type;
        qint64 building = 0;
        if (!text(args, "type", unit_type))
            return BAD_ARGS;
        // "building" is optional and stays 0 when absent; if present it must be a whole number.
        if (args.contains(QLatin1String("building")) && !command_args::integer(args, "building", building))
            return BAD_ARGS;
        return ForceRules::recruit(w, c, unit_type, building, out);
    }
    if (type == QLatin1String("build")) {
        QString kind;
        int node = 0;
        double lat = 0, lon = 0;
        bool has_lat = false, has_lon = false;
        if (!text(args, "type", kind) || !small_int(args, "node", node)
            || !command_args::number(args, "lat", -90.0, 90.0, lat, has_lat)
            || !command_args::number(args, "lon", -180.0, 180.0, lon, has_lon))
            return BAD_ARGS;
        // A position counts only as a pair: if either coordinate is missing, the other is dropped
        // and both go on as 0.
        if (!has_lat || !has_lon)
            lat = lon = 0.0;
        return BuildRules::build(w, c, kind, node, lat, lon, out);
    }
    if (type == QLatin1String("set_research")) {
        QString tech;
        if (!text(args, "tech", tech))
            return BAD_ARGS;
        return ResearchRules::set_research(w, c, tech, out);
    }
    if (type == QLatin1String("launch_satellite")) {
        QString kind;
        if (!text(args, "kind", kind))
            return BAD_ARGS;
        return SpaceRules::launch(w, c, kind, out);
    }
    if (type == QLatin1String("launch_missile")) {
        qint64 site = 0;
        int target = 0;
        // The site is a 64-bit id, while the target has to fit an int.
        if (!command_args::integer(args, "site", site) || !small_int(args, "target", target))
            return BAD_ARGS;
        return MissileRules::launch(w, c, site, target, out);
    }
    if (type == QLatin1String("set_policy")) {
        QString law;
        qint64 level = 0;
        // Only wholeness is checked for the level here; its range is not.
        if (!text(args, "policy", law) || !command_args::integer(args, "level", level))
            return BAD_ARGS;
        return PolicyRules::set_policy(w, c, law, level, out);
    }
    // Both spy commands take nothing but a target, so it is read once for the two.
    QString target;
    if (!text(args, "target", target))
        return BAD_ARGS;
    if (type == QLatin1String("spy_start"))
        return IntelRules::start(w, c, target, out);
    return IntelRules::stop(w, c, target, out);
}
