#include "RenderTarget.h"

#include "GlFunctions.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>

RenderTarget::RenderTarget() = default;
RenderTarget::~RenderTarget() = default;

void RenderTarget::release()
{
    _resolved.reset();
    _draw.reset();
    _size = QSize();
    _samples = 0;
}

bool RenderTarget::bind(const QSize& size, int samples)
{
    if (size.isEmpty())
        return false;
    samples = samples > 1 ? samples : 0;
    if (!_draw || _size != size || _samples != samples || !_draw->isValid()) {
        _resolved.reset();
        QOpenGLFramebufferObjectFormat fmt;
        fmt.setAttachment(QOpenGLFramebufferObject::Depth);
        fmt.setSamples(samples);
        fmt.setInternalTextureFormat(GL_RGBA8);
        _draw = std::make_unique<QOpenGLFramebufferObject>(size, fmt);
        if (samples > 0) {
            QOpenGLFramebufferObjectFormat rf;
            rf.setAttachment(QOpenGLFramebufferObject::NoAttachment);
            rf.setInternalTextureFormat(GL_RGBA8);
            _resolved = std::make_unique<QOpenGLFramebufferObject>(size, rf);
        }
        _size = size;
        _samples = samples;
    }
    return _draw->bind();
}

void RenderTarget::_resolve()
{
    if (!_resolved)
        return;
    auto* f = GlFunctions::get();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, _draw->handle());
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolved->handle());
    f->glBlitFramebuffer(0, 0, _size.width(), _size.height(), 0, 0, _size.width(), _size.height(),
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTarget::present(unsigned destination, const QSize& destination_size)
{
    if (!_draw)
        return;
    _resolve();
    auto* f = GlFunctions::get();
    const GLuint source = _resolved ? _resolved->handle() : _draw->handle();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    f->glBlitFramebuffer(0, 0, _size.width(), _size.height(), 0, 0, destination_size.width(),
                         destination_size.height(), GL_COLOR_BUFFER_BIT,
                         _size == destination_size ? GL_NEAREST : GL_LINEAR);
    f->glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

QImage RenderTarget::read_image()
{
    if (!_draw)
        return {};
    _resolve();
    auto* f = GlFunctions::get();
    const GLuint source = _resolved ? _resolved->handle() : _draw->handle();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    QImage image(_size, QImage::Format_RGBA8888);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, _size.width(), _size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    f->glBindFramebuffer(GL_FRAMEBUFFER, _draw->handle());
    // Rows come back bottom-up.
    return image.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
}

unsigned RenderTarget::frame_framebuffer() const
{
    if (_resolved)
        return _resolved->handle();
    return _draw ? _draw->handle() : 0;
}
