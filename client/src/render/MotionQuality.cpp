#include "MotionQuality.h"

#include <algorithm>
#include <cmath>

void MotionQuality::frame_measured(double scale, double ms)
{
    if (!_adaptive || !std::isfinite(ms) || !(ms > 0.0) || !(scale > 0.0))
        return;
    // Shading time grows with the pixel count, the square of the scale.
    const double wanted = std::clamp(scale * std::sqrt(BUDGET_MS / ms), MIN_SCALE, 1.0);
    // Half way there each frame, so that one slow frame does not throw the picture about.
    // Rounded to whole steps, but at least one step while the aim is a step or more away.
    const double next = _scale + 0.5 * (wanted - _scale);
    double stepped = std::round(next / SCALE_STEP) * SCALE_STEP;
    if (std::abs(stepped - _scale) < SCALE_STEP * 0.5 && std::abs(wanted - _scale) >= SCALE_STEP * 0.999)
        stepped = _scale + (wanted > _scale ? SCALE_STEP : -SCALE_STEP);
    _scale = std::clamp(stepped, MIN_SCALE, 1.0);
}
