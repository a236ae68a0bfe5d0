#pragma once
// How a 3D view draws while its camera moves. Where frames are expensive (a
// software rasteriser, whose time goes into shading pixels) a moving camera is
// drawn without multisampling at a lower render scale, picked from the
// measured times of the last moving frames so that they keep near a frame
// budget; once the camera has been still for STILL_S the view draws one frame
// at full quality again. Elsewhere moving frames are drawn like still ones.
//
// The scale moves in steps of SCALE_STEP, so that the offscreen target is not
// remade for every frame, and never below MIN_SCALE, so that the moving
// picture keeps its shapes.

class MotionQuality {
public:
    static constexpr double STILL_S = 0.2;
    static constexpr double MIN_SCALE = 0.5;
    static constexpr double SCALE_STEP = 0.05;
    // The drawing time a moving frame aims at.
    static constexpr double BUDGET_MS = 45.0;
    // The first moving frames before anything was measured.
    static constexpr double START_SCALE = 0.7;

    // Whether moving frames are drawn reduced at all.
    void set_adaptive(bool adaptive) { _adaptive = adaptive; }
    bool adaptive() const { return _adaptive; }

    // The factor on the view's render scale for the next moving frame (1 when not adaptive).
    double scale() const { return _adaptive ? _scale : 1.0; }
    // Multisampling of a moving frame, given the still frames' samples.
    int samples(int still_samples) const { return _adaptive ? 0 : still_samples; }

    // A moving frame drawn at `scale` took `ms` until finished: aim the next at the budget.
    void frame_measured(double scale, double ms);

private:
    bool _adaptive = false;
    double _scale = START_SCALE;
};
