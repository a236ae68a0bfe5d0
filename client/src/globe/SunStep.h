#pragma once
// When the sun has moved far enough to show. The game clock moves the sun a
// little every tick (a quarter of a degree per minute at normal speed); a
// new frame for a shift that no pixel shows would keep a still view drawing
// for ever. A shift counts once it moves the day-night line by half a pixel
// of ground at the centre of the view, the finest place of the picture.

#include <QVector3D>

class SunStep {
public:
    // Whether `to_sun` (a unit vector) differs visibly from the direction last
    // accepted, seen from `altitude_km` with a vertical field of view of
    // `fov_deg` over `view_height_px` pixels; the first direction always does.
    // An accepted direction becomes the one to compare with.
    bool accept(const QVector3D& to_sun, double altitude_km, double view_height_px, double fov_deg);

    // The smallest turn in degrees that shows at that view.
    static double visible_deg(double altitude_km, double view_height_px, double fov_deg);

private:
    QVector3D _shown;
    bool _any = false;
};
