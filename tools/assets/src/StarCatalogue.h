#pragma once
// The bright-star catalogue of Marble ("stars/stars.dat", from the Yale Bright
// Star Catalogue): big-endian magic "star", a format version, then per star
// the catalogue number (int32), right ascension and declination in radians
// and the visual magnitude (doubles) and a colour class (int32: 0 blue,
// 1 blue-white, 2 white, 3 yellow, 4 orange, 5 red, 6 garnet red).
#include <QString>
#include <optional>
#include <vector>

struct Star {
    int number = 0;
    double ra = 0.0;   // radians, 0..2π
    double dec = 0.0;  // radians, −π/2..π/2
    double magnitude = 0.0;
    int colour = 2;
};

class StarCatalogue {
public:
    // Nothing and *error when the file is missing, has another magic or
    // version, or ends inside a record.
    static std::optional<std::vector<Star>> load(const QString& path, QString* error);
};
