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
    QSize size() const { return _size; }
    int samples() const { return _samples; }
    // Resolves the drawn frame into framebuffer `destination` (0 = default)
    // of size `destination_size`, scaling with linear filtering.
    void present(unsigned destination, const QSize& destination_size);
    // The drawn frame as an image (top row first).
    QImage read_image();
    // The drawn frame scaled down to `size` by the GPU (linear filtering), read back.
    QImage read_scaled(const QSize& size);

private:
    void _resolve();

    std::unique_ptr<QOpenGLFramebufferObject> _draw;
    std::unique_ptr<QOpenGLFramebufferObject> _resolved;
    std::unique_ptr<QOpenGLFramebufferObject> _small;
    QSize _size;
    int _samples = 0;
};
