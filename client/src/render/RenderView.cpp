#include "RenderView.h"

#include "BackdropPass.h"
#include "Camera.h"
#include "GlFunctions.h"
#include "GlSupport.h"
#include "GpuHandle.h"
#include "RenderRevision.h"
#include "RenderTarget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>
#include <cmath>

RenderView::RenderView(QWidget* parent, int samples, double render_scale)
    : QOpenGLWidget(parent), _samples(std::max(0, samples)), _render_scale(std::clamp(render_scale, 0.25, 2.0))
{
    QSurfaceFormat fmt = format();
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    fmt.setDepthBufferSize(24);
    fmt.setSamples(0); // multisampling happens in the offscreen target
    setFormat(fmt);
    setMinimumSize(16, 16);
}

RenderView::~RenderView()
{
    // GL objects of the scene and the target belong to this widget's context.
    makeCurrent();
    _target.reset();
    _motion_target.reset();
    _backdrop.reset();
    _scene.clear();
    doneCurrent();
}

void RenderView::set_camera(Camera* camera)
{
    _camera = camera;
    if (_camera)
        _camera->set_viewport_size(QSizeF(size()));
}

bool RenderView::redraw_if_needed()
{
    // A reduced frame is followed by a full one once the camera has settled.
    const bool settle = _last_reduced && !_in_motion();
    if (_redraw_requested || settle || RenderRevision::current() != _drawn_revision) {
        update();
        return true;
    }
    // Frosted controls that moved without an event of their own (their parent slid).
    if (_backdrop_source && _backdrop_source() != _composed_shapes) {
        backdrop_changed();
        return true;
    }
    return false;
}

void RenderView::set_backdrop_source(BackdropSource source)
{
    _backdrop_source = std::move(source);
    backdrop_changed();
}

void RenderView::backdrop_changed()
{
    _backdrop_dirty = true;
    update();
}

QMatrix4x4 RenderView::_camera_matrix() const
{
    // The projection covers the lens and the viewport, the view the camera's place.
    return _camera->projection_matrix() * _camera->view_matrix();
}

bool RenderView::_camera_moved()
{
    const QMatrix4x4 now = _camera_matrix();
    const bool moved = _has_drawn_camera && !qFuzzyCompare(now, _drawn_camera);
    _drawn_camera = now;
    _has_drawn_camera = true;
    return moved;
}

bool RenderView::_in_motion() const
{
    return _camera_still.isValid() && _camera_still.elapsed() < static_cast<qint64>(MotionQuality::STILL_S * 1000.0);
}

void RenderView::set_quality(int samples, double render_scale)
{
    _samples = std::max(0, samples);
    _render_scale = std::clamp(render_scale, 0.25, 2.0);
    _redraw_requested = true;
    update();
}

QImage RenderView::grab_frame()
{
    return grabFramebuffer();
}

void RenderView::initializeGL()
{
    _target = std::make_unique<RenderTarget>();
    _motion_target = std::make_unique<RenderTarget>();
    _backdrop = std::make_unique<BackdropPass>();
    _motion.set_adaptive(GlSupport::is_software(context()));
}

void RenderView::resizeGL(int, int)
{
    if (_camera)
        _camera->set_viewport_size(QSizeF(size()));
}

void RenderView::paintGL()
{
    Q_EMIT before_frame();
    const GLuint destination = defaultFramebufferObject();
    const double dpr = devicePixelRatioF();
    const QSize window_px(static_cast<int>(std::lround(width() * dpr)), static_cast<int>(std::lround(height() * dpr)));
    if (_compose_backdrop_only(destination, window_px, dpr))
        return;
    _redraw_requested = false;
    ++_frames_drawn;
    _composed_shapes = _backdrop_source ? _backdrop_source() : std::vector<FrostShape>();
    if (!_camera || window_px.isEmpty() || !_target) {
        GpuHandle::collect_garbage();
        _drawn_revision = RenderRevision::current();
        return;
    }
    _camera->set_viewport_size(QSizeF(size()));
    if (_camera_moved())
        _camera_still.start();
    const bool reduced = _in_motion() && _motion.adaptive();
    const double motion_scale = reduced ? _motion.scale() : 1.0;
    const double scale = std::clamp(_render_scale * motion_scale, 0.25, 2.0);
    const int samples = reduced ? _motion.samples(_samples) : _samples;
    RenderTarget& target = reduced ? *_motion_target : *_target;
    // Only one of the two is in use at a time; the other would hold a full frame or more for nothing.
    (reduced ? *_target : *_motion_target).release();
    const QSize render_px(std::max(1, static_cast<int>(std::lround(window_px.width() * scale))),
                          std::max(1, static_cast<int>(std::lround(window_px.height() * scale))));
    if (!target.bind(render_px, samples)) {
        _drawn_revision = RenderRevision::current();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    _renderer.render(_scene, *_camera, render_px, dpr * scale);
    target.present(destination, window_px);
    if (reduced) {
        // A software rasteriser draws when the frame is finished; that is what the budget measures.
        GlFunctions::get()->glFinish();
        _motion.frame_measured(motion_scale, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    _last_reduced = reduced;
    _last_frame_size = render_px;
    _last_frame_samples = target.samples();
    _presented = &target;
    _presented_px = window_px;
    _compose_backdrop(target, destination, window_px, dpr, true);
    // What this frame shows, with the renderer's own bookkeeping while it drew.
    _drawn_revision = RenderRevision::current();
    Q_EMIT frame_drawn();
}

bool RenderView::_compose_backdrop_only(unsigned destination, const QSize& window_px, double dpr)
{
    const bool dirty = _backdrop_dirty;
    _backdrop_dirty = false;
    const bool settle = _last_reduced && !_in_motion();
    if (!dirty || !_presented || !_presented->is_allocated() || !_camera || _redraw_requested || settle || window_px != _presented_px
        || RenderRevision::current() != _drawn_revision || !qFuzzyCompare(_camera_matrix(), _drawn_camera))
        return false;
    _composed_shapes = _backdrop_source ? _backdrop_source() : std::vector<FrostShape>();
    _presented->present(destination, window_px);
    _compose_backdrop(*_presented, destination, window_px, dpr, false);
    ++_frames_composed;
    return true;
}

void RenderView::_compose_backdrop(RenderTarget& target, unsigned destination, const QSize& window_px, double dpr,
                                   bool new_frame)
{
    if (new_frame)
        _blur_current = false;
    if (_composed_shapes.empty() || !_backdrop)
        return;
    if (!_blur_current || !_backdrop->has_blur(window_px))
        _blur_current = _backdrop->blur(target.frame_framebuffer(), target.size(), window_px);
    // The widget's framebuffer is the one Qt composes.
    _backdrop->compose(destination, window_px, dpr, _composed_shapes);
}
