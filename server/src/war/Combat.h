#pragma once
// Fighting values of the unit types and the resolution of one day of battle
// at one node (server/RULES.md, section 8).

#include <QString>
#include <QVector>

struct Unit;

namespace Combat {

// Base fighting value of a unit type at full strength and readiness.
double power(const QString& type);

struct Side {
    QVector<Unit*> units;
    bool defends = false;    // holds the node
};

struct Outcome {
    double loss_a = 0, loss_b = 0;   // strength lost, summed over the side's units
    double power_a = 0, power_b = 0;
};

// One day of battle between two sides at a node (`sea`: a sea area;
// `coastal`, `lat`: the node's terrain). Lowers strength and readiness.
Outcome fight(Side& a, Side& b, bool sea, bool coastal, double lat);

} // namespace Combat
