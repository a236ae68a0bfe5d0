#pragma once
// Draws a scene through a camera into the framebuffer that is bound, in the
// current context: opaque objects first, then the sky, then transparent
// objects by render priority and, within one priority, from far to near.
// Nodes outside the camera's view or its cull mask are skipped.

#include <QSize>
#include <memory>

class Scene;
class Camera;
class Mesh;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // `target` is the framebuffer's size in pixels; `pixel_scale` the pixels
    // per logical pixel (device pixel ratio × render scale), which sizes
    // billboards and lines given in pixels.
    void render(Scene& scene, Camera& camera, const QSize& target, double pixel_scale = 1.0);

    struct Stats {
        int draw_calls = 0;
        int culled = 0;
    };
    const Stats& last_stats() const { return _stats; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Stats _stats;
};
