#include "RenderView.h"

#include "Camera.h"
#include "GpuHandle.h"
#include "RenderTarget.h"

#include <QOpenGLContext>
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
    _scene.clear();
    doneCurrent();
}

void RenderView::set_camera(Camera* camera)
{
    _camera = camera;
    if (_camera)
        _camera->set_viewport_size(QSizeF(size()));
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
    if (!_camera || window_px.isEmpty() || !_target) {
        GpuHandle::collect_garbage();
        return;
    }
    _camera->set_viewport_size(QSizeF(size()));
    const QSize render_px(std::max(1, static_cast<int>(std::lround(window_px.width() * _render_scale))),
                          std::max(1, static_cast<int>(std::lround(window_px.height() * _render_scale))));
    if (!_target->bind(render_px, _samples))
        return;
    _renderer.render(_scene, *_camera, render_px, dpr * _render_scale);
    _target->present(destination, window_px);
    Q_EMIT frame_drawn();
}
