#pragma once
// A 3D view inside the widget tree: an OpenGL 3.3 core widget that draws its
// scene through its camera. Multisampling and the render scale (the 3D
// picture is drawn at the window's size times the scale, then scaled to the
// window) come from the quality setting through set_quality().
//
// The view redraws when update() is called (the scene's frame loop does so);
// before every frame it emits before_frame so that animations can run, and it
// keeps the camera's viewport equal to its own logical size.

#include "Renderer.h"
#include "Scene.h"

#include <QOpenGLWidget>
#include <QPointer>
#include <memory>

class Camera;
class RenderTarget;

class RenderView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit RenderView(QWidget* parent = nullptr, int samples = 4, double render_scale = 1.0);
    ~RenderView() override;

    Scene& scene() { return _scene; }
    // The camera to draw through; a node of this view's scene.
    void set_camera(Camera* camera);
    Camera* camera() const { return _camera; }

    // Samples per pixel (0 or 1: none) and the render scale (0.25..2).
    void set_quality(int samples, double render_scale);
    int samples() const { return _samples; }
    double render_scale() const { return _render_scale; }

    const Renderer::Stats& last_stats() const { return _renderer.last_stats(); }

    // A blurred quarter-size copy of every frame, for frosted panels over the
    // view. Made (and read back) only while some panel wants it.
    void set_backdrop_wanted(bool wanted) { _backdrop_wanted = wanted; }
    bool backdrop_wanted() const { return _backdrop_wanted; }
    const QImage& backdrop() const { return _backdrop; }
    // The last drawn frame at window size (grabs the widget's framebuffer).
    QImage grab_frame();

Q_SIGNALS:
    void before_frame();
    void frame_drawn();
    // The backdrop copy of the frame just drawn is ready.
    void backdrop_updated();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    Scene _scene;
    Renderer _renderer;
    std::unique_ptr<RenderTarget> _target;
    QPointer<Camera> _camera;
    int _samples;
    double _render_scale;
    bool _backdrop_wanted = false;
    QImage _backdrop;
};
