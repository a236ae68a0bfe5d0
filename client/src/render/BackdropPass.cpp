#include "BackdropPass.h"

#include "GlFunctions.h"
#include "GpuHandle.h"
#include "ShaderProgram.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>
#include <cmath>

namespace {

// One triangle over the whole target.
const char* FULL_VERT = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Two box blurs of radius 3 in a row are one triangle kernel of radius 6.
const char* BLUR_FRAG = R"(#version 330 core
uniform sampler2D u_image;
uniform ivec2 u_axis;
out vec4 frag_color;
void main() {
    ivec2 last = textureSize(u_image, 0) - 1;
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 sum = vec3(0.0);
    for (int k = -6; k <= 6; ++k)
        sum += texelFetch(u_image, clamp(at + k * u_axis, ivec2(0), last), 0).rgb * float(7 - abs(k));
    frag_color = vec4(sum / 49.0, 1.0);
}
)";

// One quad in normalised device coordinates.
const char* QUAD_VERT = R"(#version 330 core
uniform vec4 u_quad;
void main() {
    vec2 p = vec2((gl_VertexID & 1) == 0 ? u_quad.x : u_quad.z, (gl_VertexID & 2) == 0 ? u_quad.y : u_quad.w);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The blurred frame inside one outline, in pixels from the top left. The
// colour is premultiplied and the alpha says how much of the picture under
// it stays, so that the picture is first covered by `opacity` of the blurred
// copy and the result then darkened by that share.
const char* COMPOSE_FRAG = R"(#version 330 core
uniform sampler2D u_blur;
uniform vec2 u_window;
uniform vec4 u_rect;
uniform vec4 u_clip;
uniform vec4 u_corner;
uniform vec4 u_cut;
uniform float u_opacity;
uniform float u_darken;
out vec4 frag_color;
void main() {
    vec2 p = vec2(gl_FragCoord.x, u_window.y - gl_FragCoord.y);
    if (p.x < u_clip.x || p.x > u_clip.z || p.y < u_clip.y || p.y > u_clip.w)
        discard;
    vec2 centre = 0.5 * (u_rect.xy + u_rect.zw);
    int i = p.x < centre.x ? (p.y < centre.y ? 0 : 3) : (p.y < centre.y ? 1 : 2);
    float size = u_corner[i];
    // Distance into the box from its nearest edges; the signed distance to the outline is negative inside.
    vec2 q = vec2(min(p.x - u_rect.x, u_rect.z - p.x), min(p.y - u_rect.y, u_rect.w - p.y));
    float d = -min(q.x, q.y);
    if (size > 0.0 && q.x < size && q.y < size)
        d = u_cut[i] > 0.5 ? max(d, (size - q.x - q.y) * 0.70710678) : length(vec2(size) - q) - size;
    float share = u_opacity * clamp(0.5 - d, 0.0, 1.0);
    if (share <= 0.0)
        discard;
    float keep = 1.0 - (1.0 - u_darken) * share;
    vec3 blurred = texture(u_blur, gl_FragCoord.xy / u_window).rgb;
    frag_color = vec4(blurred * share * keep, 1.0 - (1.0 - share) * keep);
}
)";

} // namespace

BackdropPass::BackdropPass()
    : _blur(std::make_unique<ShaderProgram>(QStringLiteral("backdrop/blur"), QString::fromLatin1(FULL_VERT),
                                            QString::fromLatin1(BLUR_FRAG))),
      _compose(std::make_unique<ShaderProgram>(QStringLiteral("backdrop/compose"), QString::fromLatin1(QUAD_VERT),
                                               QString::fromLatin1(COMPOSE_FRAG))),
      _vertex_array(std::make_unique<GpuHandle>())
{
}

BackdropPass::~BackdropPass() = default;

bool BackdropPass::_ensure(const QSize& small_px)
{
    auto* f = GlFunctions::get();
    if (!f)
        return false;
    if (!_vertex_array->valid_here()) {
        GLuint vao = 0;
        f->glGenVertexArrays(1, &vao);
        _vertex_array->reset(GpuHandle::Kind::VertexArray, vao);
    }
    if (_small && _small->size() == small_px && _small->isValid())
        return true;
    QOpenGLFramebufferObjectFormat fmt;
    fmt.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    fmt.setInternalTextureFormat(GL_RGBA8);
    _small = std::make_unique<QOpenGLFramebufferObject>(small_px, fmt);
    _half = std::make_unique<QOpenGLFramebufferObject>(small_px, fmt);
    for (const auto* fbo : {_small.get(), _half.get()}) {
        f->glBindTexture(GL_TEXTURE_2D, fbo->texture());
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    f->glBindTexture(GL_TEXTURE_2D, 0);
    return _small->isValid() && _half->isValid();
}

bool BackdropPass::has_blur(const QSize& window_px) const
{
    return _small && _window_px == window_px;
}

bool BackdropPass::blur(unsigned source, const QSize& source_px, const QSize& window_px)
{
    _window_px = QSize();
    if (source_px.isEmpty() || window_px.isEmpty())
        return false;
    const QSize small_px(std::max(1, window_px.width() / DOWNSCALE), std::max(1, window_px.height() / DOWNSCALE));
    if (!_ensure(small_px) || !_blur->use())
        return false;
    auto* f = GlFunctions::get();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _small->handle());
    f->glBlitFramebuffer(0, 0, source_px.width(), source_px.height(), 0, 0, small_px.width(), small_px.height(),
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
    f->glDisable(GL_CULL_FACE);
    f->glViewport(0, 0, small_px.width(), small_px.height());
    f->glBindVertexArray(_vertex_array->name());
    f->glActiveTexture(GL_TEXTURE0);
    f->glUniform1i(_blur->uniform_location(QStringLiteral("u_image")), 0);
    const int axis = _blur->uniform_location(QStringLiteral("u_axis"));
    auto pass = [&](const QOpenGLFramebufferObject& from, const QOpenGLFramebufferObject& to, int x, int y) {
        f->glBindFramebuffer(GL_FRAMEBUFFER, to.handle());
        f->glBindTexture(GL_TEXTURE_2D, from.texture());
        f->glUniform2i(axis, x, y);
        f->glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    pass(*_small, *_half, 1, 0);
    pass(*_half, *_small, 0, 1);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindVertexArray(0);
    f->glUseProgram(0);
    _window_px = window_px;
    return true;
}

void BackdropPass::compose(unsigned destination, const QSize& window_px, double dpr,
                           const std::vector<FrostShape>& shapes)
{
    auto* f = GlFunctions::get();
    if (!f)
        return;
    f->glBindFramebuffer(GL_FRAMEBUFFER, destination);
    if (shapes.empty() || !has_blur(window_px) || !_vertex_array->valid_here() || !_compose->use())
        return;
    const double w = window_px.width(), h = window_px.height();
    f->glViewport(0, 0, window_px.width(), window_px.height());
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_CULL_FACE);
    f->glEnable(GL_BLEND);
    // The view's alpha stays as it is: Qt composes the view as an opaque picture.
    f->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    f->glBindVertexArray(_vertex_array->name());
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, _small->texture());
    ShaderProgram& p = *_compose;
    f->glUniform1i(p.uniform_location(QStringLiteral("u_blur")), 0);
    f->glUniform2f(p.uniform_location(QStringLiteral("u_window")), float(w), float(h));
    f->glUniform1f(p.uniform_location(QStringLiteral("u_darken")), float(DARKEN_TO));
    const int quad = p.uniform_location(QStringLiteral("u_quad"));
    const int rect = p.uniform_location(QStringLiteral("u_rect"));
    const int clip = p.uniform_location(QStringLiteral("u_clip"));
    const int corner = p.uniform_location(QStringLiteral("u_corner"));
    const int cut = p.uniform_location(QStringLiteral("u_cut"));
    const int opacity = p.uniform_location(QStringLiteral("u_opacity"));
    const QRectF window(0, 0, w, h);
    for (const FrostShape& s : shapes) {
        const QRectF r(s.rect.x() * dpr, s.rect.y() * dpr, s.rect.width() * dpr, s.rect.height() * dpr);
        QRectF c = s.clip.isEmpty() ? window
                                    : QRectF(s.clip.x() * dpr, s.clip.y() * dpr, s.clip.width() * dpr,
                                             s.clip.height() * dpr) & window;
        // The quad reaches a pixel beyond the outline for its soft edge.
        const QRectF area = r.adjusted(-1, -1, 1, 1) & c;
        if (area.isEmpty() || r.isEmpty() || s.opacity <= 0.0)
            continue;
        f->glUniform4f(quad, float(area.left() / w * 2 - 1), float(1 - area.bottom() / h * 2),
                       float(area.right() / w * 2 - 1), float(1 - area.top() / h * 2));
        f->glUniform4f(rect, float(r.left()), float(r.top()), float(r.right()), float(r.bottom()));
        f->glUniform4f(clip, float(c.left()), float(c.top()), float(c.right()), float(c.bottom()));
        const double limit = std::min(r.width(), r.height()) / 2.0;
        auto size = [&](int i) { return float(std::clamp(s.corner[size_t(i)] * dpr, 0.0, limit)); };
        f->glUniform4f(corner, size(0), size(1), size(2), size(3));
        f->glUniform4f(cut, s.cut[0] ? 1.f : 0.f, s.cut[1] ? 1.f : 0.f, s.cut[2] ? 1.f : 0.f, s.cut[3] ? 1.f : 0.f);
        f->glUniform1f(opacity, float(std::min(1.0, s.opacity)));
        f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindVertexArray(0);
    f->glUseProgram(0);
    f->glDisable(GL_BLEND);
}
