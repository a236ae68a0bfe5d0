/*
 * Draws one mesh many times through a buffer with a transform and a colour for each instance. The
 * setters change only main memory and mark what is stale; `bind` then brings the GPU side up to
 * date. Stale contents (`_buffer_dirty`) and stale attribute pointers (`_layout_dirty`) are
 * tracked apart, because new instance values do not move the pointers. Instances behind an
 * occluding sphere around the origin are left out of the buffer, so the number drawn can be lower
 * than the visible count. The bounding box is rebuilt when it is next asked for.
 */
#include "MultiMeshNode.h"

#include "GlFunctions.h"

#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>

MultiMeshNode::MultiMeshNode(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, RenderNode* parent)
    : RenderNode(parent), _mesh(std::move(mesh)), _material(std::move(material))
{
}

void MultiMeshNode::set_mesh(std::shared_ptr<Mesh> mesh)
{
    RenderRevision::bump();
    _mesh = std::move(mesh);
    _layout_dirty = true;
    _aabb_dirty = true;
}

// Existing instances keep their values when the count grows; new ones start with the identity
// transform and white. A negative count is taken as 0.
void MultiMeshNode::set_instance_count(int count)
{
    RenderRevision::bump();
    count = std::max(0, count);
    _transforms.resize(static_cast<size_t>(count));
    _colors.resize(static_cast<size_t>(count), QVector4D(1, 1, 1, 1));
    _buffer_dirty = true;
    _aabb_dirty = true;
}

int MultiMeshNode::visible_instance_count() const
{
    const int n = instance_count();
    // A negative `_visible_count` stands for all instances, and a larger one than exists is cut to
    // the instance count.
    return _visible_count < 0 ? n : std::min(_visible_count, n);
}

void MultiMeshNode::set_instance_transform(int index, const QMatrix4x4& transform)
{
    if (index < 0 || index >= instance_count())
        return;
    if (_transforms[static_cast<size_t>(index)] == transform)
        return; // the same picture: nothing to draw again
    RenderRevision::bump();
    _transforms[static_cast<size_t>(index)] = transform;
    _buffer_dirty = true;
    _aabb_dirty = true;
}

QMatrix4x4 MultiMeshNode::instance_transform(int index) const
{
    if (index < 0 || index >= instance_count())
        return {};
    return _transforms[static_cast<size_t>(index)];
}

void MultiMeshNode::set_instance_color(int index, const QColor& color)
{
    if (index < 0 || index >= instance_count())
        return;
    // Compared in the float form that is stored, so setting the same colour again leaves the
    // buffer alone.
    const QVector4D rgba(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                         static_cast<float>(color.blueF()), static_cast<float>(color.alphaF()));
    if (_colors[static_cast<size_t>(index)] == rgba)
        return;
    RenderRevision::bump();
    _colors[static_cast<size_t>(index)] = rgba;
    _buffer_dirty = true;
}

QColor MultiMeshNode::instance_color(int index) const
{
    if (index < 0 || index >= instance_count())
        return {};
    const QVector4D& c = _colors[static_cast<size_t>(index)];
    return QColor::fromRgbF(c.x(), c.y(), c.z(), c.w());
}

void MultiMeshNode::set_occluder_radius(float radius)
{
    // Negative values and NaN both become 0, which switches the occluder off.
    const float r = radius > 0.0f ? radius : 0.0f;
    if (r == _occluder_radius)
        return;
    RenderRevision::bump();
    _occluder_radius = r;
    _buffer_dirty = true;
}

void MultiMeshNode::set_camera(const QVector3D& camera)
{
    // Without an occluder the buffer does not depend on the camera, so moving it costs no upload.
    if (_occluder_radius > 0.0f && camera != _camera)
        _buffer_dirty = true; // another camera, another set of hidden instances
    _camera = camera;
}

// With a radius of 1 and the camera at (0, 0, 3), the point (0, 0, -2) gives t = 15/25 = 0.6 and
// the centre itself as nearest point: hidden. For (0, 0, 2), t = 3 is cut to 1, the nearest point
// is the point itself at distance 2, and it stays visible.
bool MultiMeshNode::hidden_behind(const QVector3D& point, const QVector3D& camera, float radius)
{
    if (radius <= 0.0f || camera.lengthSquared() <= radius * radius)
        return false; // inside the sphere: it hides nothing for certain
    // The point of the sight line nearest to the centre; inside the sphere the line is blocked.
    const QVector3D d = point - camera;
    const float dd = QVector3D::dotProduct(d, d);
    // The point coincides with the camera: there is no sight line, and the division below would be
    // by zero.
    if (dd <= 0.0f)
        return false;
    const float t = std::clamp(-QVector3D::dotProduct(camera, d) / dd, 0.0f, 1.0f);
    return (camera + d * t).lengthSquared() < radius * radius;
}

bool MultiMeshNode::bind()
{
    auto* f = GlFunctions::get();
    if (!f || !_mesh || visible_instance_count() == 0)
        return false;
    // The mesh's own vertex array uploads its buffers when needed.
    if (!_mesh->bind())
        return false;
    // A new upload of the mesh can move its blocks or change its index buffer, and this node's own
    // vertex array still has the old offsets.
    if (_mesh->upload_count() != _mesh_uploads_seen)
        _layout_dirty = true;
    if (!_vao.valid_here()) {
        GLuint vao = 0;
        f->glGenVertexArrays(1, &vao);
        _vao.reset(GpuHandle::Kind::VertexArray, vao);
        _layout_dirty = true;
    }
    // A new buffer starts with no storage and no contents, and the attribute pointers still refer
    // to the old one, so all three states are reset.
    if (!_instance_buffer.valid_here()) {
        GLuint b = 0;
        f->glGenBuffers(1, &b);
        _instance_buffer.reset(GpuHandle::Kind::Buffer, b);
        _buffer_dirty = true;
        _gpu_capacity = 0;
        _layout_dirty = true;
    }
    // The mesh's `bind` left its own vertex array bound; without this switch the instance
    // attributes would be written into that one.
    f->glBindVertexArray(_vao.name());
    if (_buffer_dirty) {
        // Only the instances to draw go into the buffer, the visible ones first in their order.
        const int visible = visible_instance_count();
        std::vector<float> data;
        data.reserve(static_cast<size_t>(visible) * 20);
        int n = 0;
        for (int i = 0; i < visible; ++i) {
            const QMatrix4x4& m = _transforms[static_cast<size_t>(i)];
            // Tests only the instance's origin, the translation in the last column, and not the
            // extent of its mesh.
            if (_occluder_radius > 0.0f && hidden_behind(m.column(3).toVector3D(), _camera, _occluder_radius))
                continue;
            data.resize(data.size() + 20);
            float* out = data.data() + static_cast<size_t>(n) * 20;
            ++n;
            // 20 floats for each instance: the matrix column by column as `QMatrix4x4` stores it,
            // then the colour.
            std::copy(m.constData(), m.constData() + 16, out);
            const QVector4D& c = _colors[static_cast<size_t>(i)];
            out[16] = c.x();
            out[17] = c.y();
            out[18] = c.z();
            out[19] = c.w();
        }
        f->glBindBuffer(GL_ARRAY_BUFFER, _instance_buffer.name());
        // Storage is made anew only when more instances are drawn than it has room for; otherwise
        // its start is overwritten. The buffer name stays the same either way, so the attribute
        // pointers remain valid.
        if (n > _gpu_capacity) {
            f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                            GL_DYNAMIC_DRAW);
            _gpu_capacity = n;
        } else if (n > 0) {
            f->glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                               data.data());
        }
        _drawn_count = n;
        _buffer_dirty = false;
    }
    if (_layout_dirty) {
        _mesh->bind_attributes_into_current_vao();
        // Pointers are tied to the buffer bound when they are set, and the mesh's attributes have
        // just bound the vertex buffer.
        f->glBindBuffer(GL_ARRAY_BUFFER, _instance_buffer.name());
        const GLsizei stride = 20 * sizeof(float);
        // A mat4 attribute takes four locations, one per column. Column 2 goes to location 6 and
        // starts at byte 2·4·4 = 32 of the 80 bytes of an instance.
        for (int col = 0; col < 4; ++col) {
            const GLuint loc = static_cast<GLuint>(Mesh::ATTR_INSTANCE_TRANSFORM + col);
            f->glEnableVertexAttribArray(loc);
            f->glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<void*>(static_cast<size_t>(col) * 4 * sizeof(float)));
            // A divisor of 1 moves on once per instance instead of once per vertex.
            f->glVertexAttribDivisor(loc, 1);
        }
        f->glEnableVertexAttribArray(Mesh::ATTR_INSTANCE_COLOR);
        f->glVertexAttribPointer(Mesh::ATTR_INSTANCE_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<void*>(16 * sizeof(float)));
        f->glVertexAttribDivisor(Mesh::ATTR_INSTANCE_COLOR, 1);
        _mesh_uploads_seen = _mesh->upload_count();
        _layout_dirty = false;
    }
    // False when the occluder hides every instance, so that the caller skips the draw.
    return _drawn_count > 0;
}

// Covers all stored transforms, including instances that are hidden or beyond the visible count.
// It is const because the getters call it on demand.
void MultiMeshNode::_rebuild_aabb() const
{
    _aabb_dirty = false;
    if (!_mesh || _transforms.empty()) {
        _aabb_min = _aabb_max = QVector3D();
        return;
    }
    const QVector3D lo = _mesh->aabb_min(), hi = _mesh->aabb_max();
    bool first = true;
    for (const QMatrix4x4& m : _transforms) {
        // The three bits of `c` choose low or high on each axis: 5 is binary 101 and gives (hi.x,
        // lo.y, hi.z). All eight corners are mapped because under a rotation any of them can
        // become the outermost.
        for (int c = 0; c < 8; ++c) {
            const QVector3D p = m.map(QVector3D(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(),
                                                c & 4 ? hi.z() : lo.z()));
            if (first) {
                _aabb_min = _aabb_max = p;
                first = false;
            } else {
                _aabb_min = QVector3D(std::min(_aabb_min.x(), p.x()), std::min(_aabb_min.y(), p.y()),
                                      std::min(_aabb_min.z(), p.z()));
                _aabb_max = QVector3D(std::max(_aabb_max.x(), p.x()), std::max(_aabb_max.y(), p.y()),
                                      std::max(_aabb_max.z(), p.z()));
            }
        }
    }
}

QVector3D MultiMeshNode::aabb_min() const
{
    if (_aabb_dirty)
        _rebuild_aabb();
    return _aabb_min;
}

QVector3D MultiMeshNode::aabb_max() const
{
    if (_aabb_dirty)
        _rebuild_aabb();
    return _aabb_max;
}
