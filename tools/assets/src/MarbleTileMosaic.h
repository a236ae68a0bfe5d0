#pragma once
// Joins one level of a Marble tile pyramid ("<theme>/<level>/<row>/<row>_<col>.jpg",
// six-digit numbers, row 0 at the North Pole, column 0 at 180° W) into one
// equirectangular image.
#include <QImage>
#include <QString>

class MarbleTileMosaic {
public:
    // A null image and *error when the level is missing, a tile is missing or
    // unreadable, or the tiles differ in size.
    static QImage load(const QString& theme_dir, int level, QString* error);
};
