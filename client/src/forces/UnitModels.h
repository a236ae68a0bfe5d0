#pragma once
// Small animated 3D models in place of the unit symbols when the camera is
// close to the ground, and the shared model toolkit of the globe view.

#include "RenderNode.h"

#include <algorithm>

class UnitModels : public RenderNode {
    Q_OBJECT
public:
    static constexpr double MODEL_MAX_ALT_KM = 2400.0;

    // The unit scale of models at a camera altitude, in globe radii.
    static double model_size(double altitude_km) { return std::clamp(altitude_km / 6371.0 * 0.055, 0.0006, 0.03); }
};
