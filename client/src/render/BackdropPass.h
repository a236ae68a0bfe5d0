#pragma once
// The frosted-glass backdrop of controls over a 3D view, made on the GPU: the
// frame is scaled down to a quarter of the window, blurred there (two box
// blurs of radius 3 per axis, as one triangle kernel), and then composed,
// darkened to 75 %, into the outlines of the frosted controls (rounded or
// cut corners, soft edges) in the view's own framebuffer, which Qt then
// composes under the controls' tint. Nothing is read back.

#include "FrostShape.h"

#include <QSize>
#include <memory>
#include <vector>

class GpuHandle;
class QOpenGLFramebufferObject;
class ShaderProgram;

class BackdropPass {
public:
    // How far the frame is scaled down before the blur.
    static constexpr int DOWNSCALE = 4;
    // What the backdrop keeps of the picture's brightness.
    static constexpr double DARKEN_TO = 0.75;

    BackdropPass();
    ~BackdropPass();
    BackdropPass(const BackdropPass&) = delete;
    BackdropPass& operator=(const BackdropPass&) = delete;

    // Blurs the frame in framebuffer `source` (no samples, `source_px` large)
    // into the small copy for a window of `window_px`. False without GL 3.3.
    bool blur(unsigned source, const QSize& source_px, const QSize& window_px);
    // Whether a blurred copy for a window of that size exists.
    bool has_blur(const QSize& window_px) const;
    // Composes the blurred copy into `shapes` (logical pixels, `dpr` pixels
    // each) over the picture in framebuffer `destination` of `window_px`.
    // Leaves `destination` bound, blending off.
    void compose(unsigned destination, const QSize& window_px, double dpr, const std::vector<FrostShape>& shapes);

private:
    bool _ensure(const QSize& small_px);

    std::unique_ptr<QOpenGLFramebufferObject> _small; // the scaled-down frame, then the blurred one
    std::unique_ptr<QOpenGLFramebufferObject> _half;  // after the horizontal pass
    std::unique_ptr<ShaderProgram> _blur;
    std::unique_ptr<ShaderProgram> _compose; // the outline's edges and corners
    std::unique_ptr<ShaderProgram> _fill;    // its inside
    std::unique_ptr<GpuHandle> _vertex_array;
    QSize _window_px;
};
