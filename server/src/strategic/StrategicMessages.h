#pragma once
// The payloads of the programmes: "strategic" (whole lists) and the parts of
// a country's detail that belong to them ("strategic", "military", the laws
// and the political capital of "politics").

#include <QJsonObject>

class World;
struct CountryState;

class StrategicMessages {
public:
    // With `full` also the technologies, building types and deposits, which
    // the client takes from the snapshot only (deposits: when present).
    static QJsonObject strategic(const World& w, bool full);
    // Fills the detail's "strategic", "military" and the law keys of
    // "politics". `own` false leaves out what only the country's own
    // government may know (its forces' figures, its reconnaissance).
    static void fill_detail(const World& w, const CountryState& c, QJsonObject& detail, bool own = true);
    static double policy_cost(const CountryState& c);
};
