#include "RenderView.h"

#include "Camera.h"
#include "GlFunctions.h"
#include "GlSupport.h"
#include "GpuHandle.h"
#include "RenderRevision.h"
#include "RenderTarget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <vector>
#include <algorithm>
#include <cmath>

namespace {

// Two box passes per axis: close to a Gaussian, cheap on a quarter-size image.
void box_blur(QImage& image, int radius)
{
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0 || radius <= 0)
        return;
    std::vector<QRgb> line(static_cast<size_t>(std::max(w, h)));
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < length; ++k)
                line[static_cast<size_t>(k)] = *at(i, k);
            int r = 0, g = 0, b = 0;
            const int n = 2 * radius + 1;
            for (int k = -radius; k <= radius; ++k) {
                const QRgb c = line[static_cast<size_t>(std::clamp(k, 0, length - 1))];
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            for (int k = 0; k < length; ++k) {
                *at(i, k) = qRgb(r / n, g / n, b / n);
                const QRgb out = line[static_cast<size_t>(std::clamp(k - radius, 0, length - 1))];
                const QRgb in = line[static_cast<size_t>(std::clamp(k + radius + 1, 0, length - 1))];
                r += qRed(in) - qRed(out);
                g += qGreen(in) - qGreen(out);
                b += qBlue(in) - qBlue(out);
            }
        }
    };
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    for (int repeat = 0; repeat < 2; ++repeat) {
        pass(h, w, [&](int y, int x) { return bits + y * stride + x; });
        pass(w, h, [&](int x, int y) { return bits + y * stride + x; });
    }
}

} // namespace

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
    if (!_redraw_requested && !settle && RenderRevision::current() == _drawn_revision)
        return false;
    update();
    return true;
}

bool RenderView::_camera_moved()
{
    // The projection covers the lens and the viewport, the view the camera's place.
    const QMatrix4x4 now = _camera->projection_matrix() * _camera->view_matrix();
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
    _redraw_requested = false;
    ++_frames_drawn;
    const GLuint destination = defaultFramebufferObject();
    const double dpr = devicePixelRatioF();
    const QSize window_px(static_cast<int>(std::lround(width() * dpr)), static_cast<int>(std::lround(height() * dpr)));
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
    if (_backdrop_wanted) {
        _backdrop = target.read_scaled(QSize(std::max(1, window_px.width() / 4), std::max(1, window_px.height() / 4)));
        box_blur(_backdrop, 3);
        _backdrop.setDevicePixelRatio(dpr / 4.0);
        // The widget's framebuffer is the one Qt composes.
        GlFunctions::get()->glBindFramebuffer(GL_FRAMEBUFFER, destination);
        Q_EMIT backdrop_updated();
    }
    // What this frame shows, with the renderer's own bookkeeping while it drew.
    _drawn_revision = RenderRevision::current();
    Q_EMIT frame_drawn();
}
