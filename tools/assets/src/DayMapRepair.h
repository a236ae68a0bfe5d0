#pragma once
// Mends the Blue Marble day map where its source has a gap: a stretch of the
// Southern Ocean north of the Weddell Sea is black instead of ocean blue. It
// gets the open-water colour of its latitude.
#include <QImage>

class DayMapRepair {
public:
    // `land`: land share 0..255 of the same size (LandMask).
    static QImage repair(const QImage& day, const QImage& land);
};
