#pragma once
// Renders a scene into an image without a window: its own OpenGL 3.3 core
// context on an offscreen surface. Used for screenshots, tests and benchmarks;
// needs a display (an X server such as Xvfb), as every GL context here does.

#include "Renderer.h"

#include <QImage>
#include <QSize>
#include <memory>

class Scene;
class Camera;
class QOffscreenSurface;
class QOpenGLContext;
class RenderTarget;

class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();

    // Whether a context could be made.
    bool is_valid() const { return _valid; }
    // Makes the context current (GL resources are created in it).
    bool make_current();

    // Draws one frame of `size` pixels (the camera's viewport is set to it)
    // and returns it; a null image when there is no context.
    QImage render(Scene& scene, Camera& camera, const QSize& size, int samples = 4);
    // Draws without reading back (for timing); glFinish() waits for the GPU.
    void render_only(Scene& scene, Camera& camera, const QSize& size, int samples = 4, bool finish = true);

    const Renderer::Stats& last_stats() const { return _renderer.last_stats(); }
    // Releases GL objects of a scene that is about to be destroyed.
    void release_scene(Scene& scene);

private:
    std::unique_ptr<QOffscreenSurface> _surface;
    std::unique_ptr<QOpenGLContext> _context;
    std::unique_ptr<RenderTarget> _target;
    Renderer _renderer;
    bool _valid = false;
};
