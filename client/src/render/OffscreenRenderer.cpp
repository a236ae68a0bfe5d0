/*
 * Draws scenes into an offscreen target through a GL context of its own. The constructor builds
 * context, surface, GL functions and target in that order and sets _valid last, so a failure at
 * any step leaves an object that draws nothing. Drawing and releasing first make the context
 * current.
 */
#include "OffscreenRenderer.h"

#include "Camera.h"
#include "GlFunctions.h"
#include "RenderTarget.h"
#include "Scene.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>

OffscreenRenderer::OffscreenRenderer()
{
    QSurfaceFormat fmt;
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    fmt.setDepthBufferSize(24);
    _context = std::make_unique<QOpenGLContext>();
    _context->setFormat(fmt);
    // Sharing has to be set up before create(); it lets this context use textures and buffers made
    // in the application's other contexts.
    if (QOpenGLContext* global = QOpenGLContext::globalShareContext())
        _context->setShareContext(global);
    if (!_context->create())
        return;
    _surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which can differ from the one
    // requested.
    _surface->setFormat(_context->format());
    _surface->create();
    if (!_surface->isValid())
        return;
    if (!_context->makeCurrent(_surface.get()))
        return;
    if (!GlFunctions::get()) {
        _context->doneCurrent();
        return;
    }
    _target = std::make_unique<RenderTarget>();
    _valid = true;
}

OffscreenRenderer::~OffscreenRenderer()
{
    // The target goes here, while its context is current and still exists.
    if (_valid && _context->makeCurrent(_surface.get()))
        _target.reset();
}

bool OffscreenRenderer::make_current()
{
    return _valid && _context->makeCurrent(_surface.get());
}

void OffscreenRenderer::render_only(Scene& scene, Camera& camera, const QSize& size, int samples, bool finish)
{
    if (!make_current() || size.isEmpty())
        return;
    camera.set_viewport_size(QSizeF(size));
    if (!_target->bind(size, samples))
        return;
    _renderer.render(scene, camera, size, 1.0);
    if (finish)
        GlFunctions::get()->glFinish();
}

QImage OffscreenRenderer::render(Scene& scene, Camera& camera, const QSize& size, int samples)
{
    render_only(scene, camera, size, samples, false);
    if (!_valid)
        return {};
    return _target->read_image();
}

void OffscreenRenderer::release_scene(Scene& scene)
{
    if (make_current())
        scene.clear();
}
