#pragma once
// The offscreen framebuffer a frame is drawn into: multisampled when samples
// > 1, at the render size (window size × render scale), then resolved and
// scaled to the destination framebuffer.

#include <QImage>
#include <QSize>
#include <memory>

class QOpenGLFramebufferObject;

class RenderTarget {
public:
    RenderTarget();
    ~RenderTarget();

    // Makes sure the framebuffers exist at that size and sample count, and binds the drawing one.
    bool bind(const QSize& size, int samples);
    // Frees the framebuffers (with the context current); the next bind makes them anew.
    void release();
    bool is_allocated() const { return _draw != nullptr; }
    QSize size() const { return _size; }
    int samples() const { return _samples; }
    // Resolves the drawn frame into framebuffer `destination` (0 = default)
    // of size `destination_size`, scaling with linear filtering.
    void present(unsigned destination, const QSize& destination_size);
    // The drawn frame as an image (top row first).
    QImage read_image();
    // The framebuffer holding the drawn frame without samples (valid after
    // present), for passes that read it on the GPU; 0 before the first bind.
    unsigned frame_framebuffer() const;

private:
    void _resolve();

    std::unique_ptr<QOpenGLFramebufferObject> _draw;
    std::unique_ptr<QOpenGLFramebufferObject> _resolved;
    QSize _size;
    int _samples = 0;
};
