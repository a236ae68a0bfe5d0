#pragma once
// A land province of the game: one admin unit, or several merged ones.

#include <QString>
#include <vector>

struct Province {
    QString code;            // owning country
    QString name;            // German where known
    std::vector<int> units;  // indices into the admin unit list, ascending
    double lat = 0.0;        // representative point
    double lon = 0.0;
    double area_km2 = 0.0;
};
