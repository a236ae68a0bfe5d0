#pragma once
// What a country's sensors see of foreign units: its own territory and the
// nodes next to it, its radar units (500 km), drones (800 km) and radar
// stations (700 km), the tracks of its reconnaissance satellites over the
// last day (600 km either side) and the territory of the countries where it
// has an active agent network. Submarines are seen only in the own
// provinces and by agents in their target's ports.

#include <QJsonArray>
#include "UnitFrame.h"

#include <QString>
#include <cstdint>
#include <vector>

class World;
struct Unit;

struct Sight {
    QString viewer;
    int viewer_index = -1;
    std::vector<std::uint8_t> level;   // per node: 0 nothing, 1 surface units, 2 submarines too
    std::vector<char> ally;            // per country index: its units are always seen

    bool sees(const UnitFrame::Entry& e) const
    {
        if (viewer_index < 0)
            return false;
        if (e.country == viewer_index)
            return true;
        if (e.node >= 0 && static_cast<size_t>(e.node) < level.size() && level[e.node] >= (e.submarine ? 2 : 1))
            return true;
        return e.country >= 0 && static_cast<size_t>(e.country) < ally.size() && ally[e.country];
    }
};

class Sensors {
public:
    static constexpr double RADAR_KM = 500.0;
    static constexpr double DRONE_KM = 800.0;
    static constexpr double SATELLITE_SWATH_KM = 600.0;
    static constexpr int SATELLITE_STEP_S = 120;

    static Sight sight(const World& w, const QString& viewer);
    // The same from a frame of the units already built.
    static Sight sight(const World& w, const QString& viewer, const UnitFrame& frame);
    // Own and allied units always, others where the sight reaches.
    static bool sees(const World& w, const Sight& s, const Unit& u);
    // Foreign units on the march that the viewer sees: the detail's
    // "strategic" → "intel" (at most 40, nearest to the viewer first).
    static QJsonArray reports(const World& w, const Sight& s);
};
