/*
 * Shrinks a rendered frame, blurs it and draws the result, darkened, into the outlines of
 * controls. A frame takes two calls with the same window size and a current GL context: blur()
 * fills the small copy and records the window size, then compose() draws from that copy if the
 * recorded size still matches. The textures and the vertex array are made on demand by _ensure(),
 * which blur() calls. Each outline is split into a rim, whose shader works out the distance to the
 * edge, and an inside that needs one texture read per pixel.
 */
#include "BackdropPass.h"

#include "GlFunctions.h"
#include "GpuHandle.h"
#include "ShaderProgram.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One triangle over the whole target.
const char* FULL_VERT = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Two box blurs of radius 3 in a row are one triangle kernel of radius 6
// (weights 7 - |k|, sum 49). Linear filtering reads two neighbouring texels
// at once: the centre and three taps on either side, each between a pair at
// the place that weighs the pair as the kernel does.
const char* BLUR_FRAG = R"(#version 330 core
uniform sampler2D u_image;
uniform vec2 u_step;
out vec4 frag_color;
void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(u_image, 0));
    vec3 sum = texture(u_image, uv).rgb * 7.0;
    const float offsets[3] = float[3](1.0 + 5.0 / 11.0, 3.0 + 3.0 / 7.0, 5.0 + 1.0 / 3.0);
    const float weights[3] = float[3](11.0, 7.0, 3.0);
    for (int i = 0; i < 3; ++i) {
        vec2 d = u_step * offsets[i];
        sum += (texture(u_image, uv + d).rgb + texture(u_image, uv - d).rgb) * weights[i];
    }
    frag_color = vec4(sum / 49.0, 1.0);
}
)";

// One quad in normalised device coordinates, with its place in the blurred copy.
const char* QUAD_VERT = R"(#version 330 core
uniform vec4 u_quad;
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID & 1) == 0 ? u_quad.x : u_quad.z, (gl_VertexID & 2) == 0 ? u_quad.y : u_quad.w);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The inside of an outline, where it covers the picture evenly: the blurred
// copy times a constant (premultiplied, see below). Kept to one texture read
// so that a software rasteriser can take its fast path for plain copies.
const char* FILL_FRAG = R"(#version 330 core
uniform sampler2D u_blur;
uniform vec4 u_tint;
in vec2 v_uv;
out vec4 frag_color;
void main() {
    frag_color = texture(u_blur, v_uv) * u_tint;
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

// The two programs that draw outlines share one vertex shader, so both take the same u_quad and a
// single helper in compose() can serve either.
BackdropPass::BackdropPass()
    : _blur(std::make_unique<ShaderProgram>(QStringLiteral("backdrop/blur"), QString::fromLatin1(FULL_VERT),
                                            QString::fromLatin1(BLUR_FRAG))),
      _compose(std::make_unique<ShaderProgram>(QStringLiteral("backdrop/compose"), QString::fromLatin1(QUAD_VERT),
                                               QString::fromLatin1(COMPOSE_FRAG))),
      _fill(std::make_unique<ShaderProgram>(QStringLiteral("backdrop/fill"), QString::fromLatin1(QUAD_VERT),
                                            QString::fromLatin1(FILL_FRAG))),
      _vertex_array(std::make_unique<GpuHandle>())
{
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
BackdropPass::~BackdropPass() = default;

// Makes the GL objects that blur() needs and reports whether they can be used. The caller passes a
// size of at least 1 x 1.
bool BackdropPass::_ensure(const QSize& small_px)
{
    auto* f = GlFunctions::get();
    if (!f)
        return false;
    // The core profile refuses to draw without a bound vertex array, even though these shaders
    // build their vertices from gl_VertexID and read no attributes.
    if (!_vertex_array->valid_here()) {
        GLuint vao = 0;
        f->glGenVertexArrays(1, &vao);
        _vertex_array->reset(GpuHandle::Kind::VertexArray, vao);
    }
    // Both textures are replaced together at one size, so they survive small resizes of the
    // window: 1920 x 1080 and 1923 x 1083 both give 480 x 270.
    if (_small && _small->size() == small_px && _small->isValid())
        return true;
    QOpenGLFramebufferObjectFormat fmt;
    // The passes run with the depth test off, so colour alone is enough.
    fmt.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    fmt.setInternalTextureFormat(GL_RGBA8);
    _small = std::make_unique<QOpenGLFramebufferObject>(small_px, fmt);
    _half = std::make_unique<QOpenGLFramebufferObject>(small_px, fmt);
    for (const auto* fbo : {_small.get(), _half.get()}) {
        f->glBindTexture(GL_TEXTURE_2D, fbo->texture());
        // The blur depends on linear filtering, as its taps lie between texels; it also smooths
        // the enlargement back to window size.
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Taps near the border reach outside the texture. Clamping repeats the edge texel there,
        // where wrapping would bleed in colours from the opposite side.
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    f->glBindTexture(GL_TEXTURE_2D, 0);
    return _small->isValid() && _half->isValid();
}

// The recorded window size doubles as the validity flag: blur() clears it at the start and sets it
// again only after both passes.
bool BackdropPass::has_blur(const QSize& window_px) const
{
    return _small && _window_px == window_px;
}

bool BackdropPass::blur(unsigned source, const QSize& source_px, const QSize& window_px)
{
    // Forget the previous copy first, so that each early return below leaves compose() with
    // nothing to draw instead of an outdated picture.
    _window_px = QSize();
    if (source_px.isEmpty() || window_px.isEmpty())
        return false;
    // The division rounds down, so the lower bound keeps a window under four pixels wide or high
    // from asking for an empty texture.
    const QSize small_px(std::max(1, window_px.width() / DOWNSCALE), std::max(1, window_px.height() / DOWNSCALE));
    if (!_ensure(small_px) || !_blur->use())
        return false;
    auto* f = GlFunctions::get();
    // The blit scales the whole source, whatever its size, to the small target. GL rejects a
    // scaling blit from a multisampled framebuffer, hence the demand for a source without samples.
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _small->handle());
    f->glBlitFramebuffer(0, 0, source_px.width(), source_px.height(), 0, 0, small_px.width(), small_px.height(),
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // State left over from drawing the scene could reject the triangle or mix it with old
    // contents; each pass has to overwrite its target completely.
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
    f->glDisable(GL_CULL_FACE);
    f->glViewport(0, 0, small_px.width(), small_px.height());
    f->glBindVertexArray(_vertex_array->name());
    f->glActiveTexture(GL_TEXTURE0);
    f->glUniform1i(_blur->uniform_location(QStringLiteral("u_image")), 0);
    const int step = _blur->uniform_location(QStringLiteral("u_step"));
    // Draws `from` into `to`, blurred along one axis. The two must differ, since sampling a
    // texture while rendering into it is undefined; that is why a second texture exists.
    auto pass = [&](const QOpenGLFramebufferObject& from, const QOpenGLFramebufferObject& to, float x, float y) {
        f->glBindFramebuffer(GL_FRAMEBUFFER, to.handle());
        f->glBindTexture(GL_TEXTURE_2D, from.texture());
        f->glUniform2f(step, x, y);
        f->glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    // The kernel is separable, so a horizontal and then a vertical pass give the full 13 x 13
    // result with 7 reads per pixel each. The step is one texel in texture coordinates, such as
    // 1/480 for a width of 480, and the reach of 6 texels covers about 24 window pixels.
    pass(*_small, *_half, 1.0f / float(small_px.width()), 0.0f);
    pass(*_half, *_small, 0.0f, 1.0f / float(small_px.height()));
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindVertexArray(0);
    f->glUseProgram(0);
    _window_px = window_px;
    return true;
}

// Draws in physical pixels measured from the top left, converting to GL's upward axis only at the
// end. Shapes are drawn in list order, so where they overlap, later ones blend over or replace
// earlier ones.
void BackdropPass::compose(unsigned destination, const QSize& window_px, double dpr,
                           const std::vector<FrostShape>& shapes)
{
    auto* f = GlFunctions::get();
    if (!f)
        return;
    // Bound before the checks below, so that the destination is also left bound when there is
    // nothing to draw.
    f->glBindFramebuffer(GL_FRAMEBUFFER, destination);
    if (shapes.empty() || !has_blur(window_px) || !_vertex_array->valid_here())
        return;
    const double w = window_px.width(), h = window_px.height();
    f->glViewport(0, 0, window_px.width(), window_px.height());
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_CULL_FACE);
    // The view's alpha stays as it is: Qt composes the view as an opaque picture.
    f->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    f->glBindVertexArray(_vertex_array->name());
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, _small->texture());
    // Turns a pixel rectangle into device coordinates. The vertical axis flips, so the bottom edge
    // becomes the lower y: in an 800 x 600 window, left 200 gives -0.5 and bottom 450 gives -0.5.
    auto quad = [&](ShaderProgram& program, const QRectF& area) {
        f->glUniform4f(program.uniform_location(QStringLiteral("u_quad")), float(area.left() / w * 2 - 1),
                       float(1 - area.bottom() / h * 2), float(area.right() / w * 2 - 1),
                       float(1 - area.top() / h * 2));
        f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };
    const QRectF window(0, 0, w, h);
    for (const FrostShape& s : shapes) {
        const QRectF r(s.rect.x() * dpr, s.rect.y() * dpr, s.rect.width() * dpr, s.rect.height() * dpr);
        // An empty clip means that only the window limits the shape. A clip wholly outside the
        // window leaves an empty intersection, and the shape is skipped below.
        const QRectF c = s.clip.isEmpty() ? window
                                          : QRectF(s.clip.x() * dpr, s.clip.y() * dpr, s.clip.width() * dpr,
                                                   s.clip.height() * dpr) & window;
        const double opacity = std::min(1.0, s.opacity);
        // The outline is widened by a pixel for this test because its soft edge reaches beyond the
        // rectangle. Negative opacity, which the cap above lets through, ends here too.
        if (r.isEmpty() || (r.adjusted(-1, -1, 1, 1) & c).isEmpty() || opacity <= 0.0)
            continue;
        // Corners may take at most half the shorter side, so that neighbours cannot overlap: in a
        // 100 x 40 shape a corner of 30 becomes 20.
        const double limit = std::min(r.width(), r.height()) / 2.0;
        // Indexed clockwise from the top left, the order in which the shader picks a corner.
        std::array<float, 4> corner{};
        for (size_t i = 0; i < 4; ++i)
            corner[i] = float(std::clamp(s.corner[i] * dpr, 0.0, limit));

        // The rim (a pixel beyond the outline to two inside it, and the
        // squares of the corners) needs the outline's distance; the inside
        // lies evenly under the control. The pieces meet without overlap.
        const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
        // Side of the corner squares: the largest corner rounded up plus two pixels, but no more
        // than half the shape. A 100 x 40 shape with corners of 8 gets 10; with corners of 20 it
        // gets 20, which leaves the middle piece of the inside empty.
        const double k = std::min(std::ceil(*std::max_element(corner.begin(), corner.end())) + 2.0,
                                  std::floor(limit));
        const double e = std::min(2.0, k);
        std::vector<QRectF> rim, inside;
        // Reached when the shorter side is under four pixels. There is no room for a separate
        // inside, so the edge shader draws the whole shape.
        if (k < 2.0) {
            rim.push_back(r.adjusted(-1, -1, 1, 1));
        } else {
            // The four corner squares, then the top, bottom, left and right bands. An overlap
            // would blend a translucent shape twice and show as a seam.
            rim = {QRectF(QPointF(x0 - 1, y0 - 1), QPointF(x0 + k, y0 + k)),
                   QRectF(QPointF(x1 - k, y0 - 1), QPointF(x1 + 1, y0 + k)),
                   QRectF(QPointF(x1 - k, y1 - k), QPointF(x1 + 1, y1 + 1)),
                   QRectF(QPointF(x0 - 1, y1 - k), QPointF(x0 + k, y1 + 1)),
                   QRectF(QPointF(x0 + k, y0 - 1), QPointF(x1 - k, y0 + e)),
                   QRectF(QPointF(x0 + k, y1 - e), QPointF(x1 - k, y1 + 1)),
                   QRectF(QPointF(x0 - 1, y0 + k), QPointF(x0 + e, y1 - k)),
                   QRectF(QPointF(x1 - e, y0 + k), QPointF(x1 + 1, y1 - k))};
            // For a 100 x 40 shape at the origin with corners of 8, these run from (10, 2) to (90,
            // 10), (2, 10) to (98, 30) and (10, 30) to (90, 38).
            inside = {QRectF(QPointF(x0 + k, y0 + e), QPointF(x1 - k, y0 + k)),
                      QRectF(QPointF(x0 + e, y0 + k), QPointF(x1 - e, y1 - k)),
                      QRectF(QPointF(x0 + k, y1 - k), QPointF(x1 - k, y1 - e))};
        }

        // Brightness left after darkening by the shape's share: 0.75 at full opacity, 0.875 at
        // half.
        const float keep = float(1.0 - (1.0 - DARKEN_TO) * opacity);
        if (_fill->use()) {
            // Fully opaque, the inside replaces the picture: no blending needed.
            if (opacity >= 1.0)
                f->glDisable(GL_BLEND);
            else
                f->glEnable(GL_BLEND);
            f->glUniform1i(_fill->uniform_location(QStringLiteral("u_blur")), 0);
            // The edge shader's formula at full coverage; the two must agree or the join becomes
            // visible. At opacity 0.5 the blurred copy counts 0.4375 and alpha is 0.5625, so the
            // picture also keeps 0.4375. The blur writes alpha 1, so the product's alpha is the
            // tint's.
            const float share = float(opacity) * keep;
            f->glUniform4f(_fill->uniform_location(QStringLiteral("u_tint")), share, share, share,
                           float(1.0 - (1.0 - opacity) * keep));
            for (const QRectF& piece : inside)
                if (const QRectF area = piece & c; !area.isEmpty())
                    quad(*_fill, area);
        }
        if (_compose->use()) {
            ShaderProgram& p = *_compose;
            // Needed even at full opacity, because coverage falls below one along the soft edge
            // and the fill may have switched blending off.
            f->glEnable(GL_BLEND);
            f->glUniform1i(p.uniform_location(QStringLiteral("u_blur")), 0);
            f->glUniform2f(p.uniform_location(QStringLiteral("u_window")), float(w), float(h));
            f->glUniform1f(p.uniform_location(QStringLiteral("u_darken")), float(DARKEN_TO));
            f->glUniform4f(p.uniform_location(QStringLiteral("u_rect")), float(x0), float(y0), float(x1), float(y1));
            f->glUniform4f(p.uniform_location(QStringLiteral("u_clip")), float(c.left()), float(c.top()),
                           float(c.right()), float(c.bottom()));
            f->glUniform4f(p.uniform_location(QStringLiteral("u_corner")), corner[0], corner[1], corner[2], corner[3]);
            // Chooses a straight cut over an arc for each corner. With size 8, a point 2 pixels in
            // from both edges is 2.83 outside a cut, so it is dropped, but only 0.49 outside an
            // arc, which leaves it about 1.5 % coverage.
            f->glUniform4f(p.uniform_location(QStringLiteral("u_cut")), s.cut[0] ? 1.f : 0.f, s.cut[1] ? 1.f : 0.f,
                           s.cut[2] ? 1.f : 0.f, s.cut[3] ? 1.f : 0.f);
            f->glUniform1f(p.uniform_location(QStringLiteral("u_opacity")), float(opacity));
            for (const QRectF& piece : rim)
                if (const QRectF area = piece & c; !area.isEmpty())
                    quad(p, area);
        }
    }
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindVertexArray(0);
    f->glUseProgram(0);
    f->glDisable(GL_BLEND);
}
