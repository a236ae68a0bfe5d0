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
    const double next = _scale + 0.5 * (wanted - _scale);
    const double stepped = std::clamp(std::round(next / SCALE_STEP) * SCALE_STEP, MIN_SCALE, 1.0);
    if (std::abs(stepped - _scale) > SCALE_STEP * 0.5)
        _scale = stepped;
}
