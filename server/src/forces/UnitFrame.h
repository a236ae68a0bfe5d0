#pragma once
// The units of the world as one flat list for a push: ids ascending, the
// country as its index, the node, whether it is a submarine and how far it
// watches. Built once per push, read by every client's filter.

#include <QtGlobal>
#include <vector>

class World;
struct Unit;

struct UnitFrame {
    struct Entry {
        qint64 id;
        int country;          // country index, −1 unknown
        int node;
        bool submarine;
        float sensor_km;      // radar and drones, not while training
        const Unit* unit;
    };
    std::vector<Entry> entries;

    explicit UnitFrame(const World& w);
};
