#pragma once
// A 3D view inside the widget tree: an OpenGL 3.3 core widget that draws its
// scene through its camera. Multisampling and the render scale (the 3D
// picture is drawn at the window's size times the scale, then scaled to the
// window) come from the quality setting through set_quality().
//
// The view draws only when its picture would change: the scene's frame loop
// calls redraw_if_needed() once per tick, which draws when anything in the
// scene changed since the last frame (RenderRevision) or someone asked for a
// frame with request_redraw(). A still scene costs no drawing at all, and
// frames never come faster than the ticks, which follow the display's refresh.
// Before every frame it emits before_frame so that animations can run, and
// it keeps the camera's viewport equal to its own logical size.
//
// While the camera moves, MotionQuality decides how the frames are drawn (on
// a software rasteriser cheaper ones); the first tick after the camera has
// been still for MotionQuality::STILL_S draws the full-quality frame.

#include "FrostShape.h"
#include "MotionQuality.h"
#include "Renderer.h"
#include "Scene.h"

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QOpenGLWidget>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BackdropPass;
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

    // Asks for one more frame at the next redraw_if_needed(), for changes the
    // scene cannot see (a shader reading the clock, a widget drawn into the frame).
    void request_redraw() { _redraw_requested = true; }
    // Schedules a frame when the scene changed or one was requested; true when it did.
    bool redraw_if_needed();
    // Frames drawn so far.
    quint64 frames_drawn() const { return _frames_drawn; }

    // How moving frames are drawn (adaptive on a software rasteriser, set when the context is made).
    MotionQuality& motion_quality() { return _motion; }
    // What the last frame was drawn at: its size in pixels and its samples.
    QSize last_frame_size() const { return _last_frame_size; }
    int last_frame_samples() const { return _last_frame_samples; }

    // The frosted controls over the view, in its logical coordinates. After
    // every frame the view composes the blurred, darkened frame into their
    // outlines (BackdropPass), on the GPU, before the window is put together.
    using BackdropSource = std::function<std::vector<FrostShape>()>;
    void set_backdrop_source(BackdropSource source);
    // The frosted controls showed, hid, moved, resized or changed opacity:
    // the view composes the backdrop again at the next paint, in the same
    // frame. When nothing else changed it shows its last frame again under
    // the new outlines instead of drawing the scene. (redraw_if_needed also
    // notices controls that moved with their parents.)
    void backdrop_changed();
    // The outlines composed into the frame shown last.
    const std::vector<FrostShape>& composed_shapes() const { return _composed_shapes; }
    // Paints that only composed the backdrop anew over the last frame.
    quint64 frames_composed() const { return _frames_composed; }
    // The last drawn frame at window size (grabs the widget's framebuffer).
    QImage grab_frame();

Q_SIGNALS:
    void before_frame();
    void frame_drawn();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    Scene _scene;
    Renderer _renderer;
    // Whether the camera differs from the last frame's, and since when it has been still.
    bool _camera_moved();
    bool _in_motion() const;
    QMatrix4x4 _camera_matrix() const;
    // Shows the last frame again with the backdrop composed anew, when only the backdrop changed.
    bool _compose_backdrop_only(unsigned destination, const QSize& window_px, double dpr);
    // Composes the backdrop of the frame in `target` (blurred anew when `new_frame`) into `destination`.
    void _compose_backdrop(RenderTarget& target, unsigned destination, const QSize& window_px, double dpr,
                           bool new_frame);

    std::unique_ptr<RenderTarget> _target;
    std::unique_ptr<RenderTarget> _motion_target; // reduced frames; freed while full frames are drawn, and back
    MotionQuality _motion;
    QMatrix4x4 _drawn_camera;
    bool _has_drawn_camera = false;
    QElapsedTimer _camera_still; // restarted at every frame that saw the camera move
    bool _last_reduced = false;
    QSize _last_frame_size;
    int _last_frame_samples = 0;
    QPointer<Camera> _camera;
    int _samples;
    double _render_scale;
    std::unique_ptr<BackdropPass> _backdrop;
    BackdropSource _backdrop_source;
    std::vector<FrostShape> _composed_shapes;
    bool _backdrop_dirty = false;
    bool _blur_current = false;        // the blurred copy is of the frame in _presented
    RenderTarget* _presented = nullptr; // the target of the frame shown last
    QSize _presented_px;
    quint64 _frames_composed = 0;
    bool _redraw_requested = true;
    std::uint64_t _drawn_revision = 0;
    quint64 _frames_drawn = 0;
};
