#pragma once
// What a rule of the armed forces, the strategic programmes, the policy or
// the intelligence changed, for the game server to publish: units, the
// strategic lists, country details, intel lists, missile flights, news and
// alerts for one player's country.

#include "WorldEvent.h"

#include <QSet>
#include <QString>
#include <QVector>

struct Alert {
    QString country;    // whose government is told
    WorldEvent event;
};

struct MissileFlight {
    int from = -1;
    int target = -1;
    bool intercepted = false;
};

struct Outcome {
    QSet<qint64> units_changed;
    QVector<qint64> units_removed;
    bool strategic = false;          // buildings, satellites, sites or contamination
    QSet<QString> countries;         // details to push again
    QSet<QString> intel;             // countries whose "intel" changed
    QVector<MissileFlight> missiles;
    QVector<WorldEvent> events;
    QVector<Alert> alerts;

    void merge(const Outcome& o)
    {
        units_changed.unite(o.units_changed);
        units_removed += o.units_removed;
        strategic = strategic || o.strategic;
        countries.unite(o.countries);
        intel.unite(o.intel);
        missiles += o.missiles;
        events += o.events;
        alerts += o.alerts;
    }
};
