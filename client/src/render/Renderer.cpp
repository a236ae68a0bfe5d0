#include "Renderer.h"

#include "BillboardNode.h"
#include "Camera.h"
#include "DirectionalLight.h"
#include "GlFunctions.h"
#include "GpuHandle.h"
#include "Material.h"
#include "MeshNode.h"
#include "MultiMeshNode.h"
#include "PrimitiveMeshes.h"
#include "Scene.h"
#include "ShaderLibrary.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int MAX_LIGHTS = 4;

struct LightInfo {
    QVector3D direction;
    QVector3D color;
    quint32 mask;
};

struct DrawItem {
    RenderNode* node;
    Material* material;
    QMatrix4x4 model;
    float distance; // from the camera to the object's centre
};

struct Frustum {
    std::array<QVector4D, 6> planes;

    explicit Frustum(const QMatrix4x4& vp)
    {
        const QVector4D r0 = vp.row(0), r1 = vp.row(1), r2 = vp.row(2), r3 = vp.row(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (auto& p : planes) {
            const float len = p.toVector3D().length();
            if (len > 0)
                p /= len;
        }
    }
    bool sphere_outside(const QVector3D& c, float r) const
    {
        for (const auto& p : planes)
            if (QVector3D::dotProduct(p.toVector3D(), c) + p.w() < -r)
                return true;
        return false;
    }
};

float max_scale(const QMatrix4x4& m)
{
    return std::max({m.column(0).toVector3D().length(), m.column(1).toVector3D().length(),
                     m.column(2).toVector3D().length()});
}

} // namespace

struct Renderer::Impl {
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<Mesh> sky_sphere;
    std::shared_ptr<Material> sky_material;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<LightInfo> lights;

    Impl()
    {
        quad = PrimitiveMeshes::quad(1.0f, 1.0f);
        sky_sphere = PrimitiveMeshes::sphere(1.0f, 64, 32);
        sky_material = Material::custom(QStringLiteral("builtin/sky"));
    }
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

namespace {

void collect(RenderNode* node, const Camera& camera, const Frustum& frustum, const QVector3D& eye,
             std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent, std::vector<LightInfo>& lights,
             int& culled)
{
    if (!node->is_visible())
        return;
    const RenderNode::Type type = node->node_type();
    if (type == RenderNode::Type::Light) {
        auto* light = static_cast<DirectionalLight*>(node);
        const QColor c = light->color();
        lights.push_back({light->direction(),
                          QVector3D(static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
                                    static_cast<float>(c.blueF())) *
                              light->energy(),
                          light->light_mask()});
    } else if ((node->layers() & camera.cull_mask()) != 0) {
        Material* material = nullptr;
        QVector3D lo, hi;
        bool cull_test = true;
        if (type == RenderNode::Type::Mesh) {
            auto* m = static_cast<MeshNode*>(node);
            if (m->mesh() && m->material() && !m->mesh()->empty()) {
                material = m->material().get();
                lo = m->mesh()->aabb_min();
                hi = m->mesh()->aabb_max();
            }
        } else if (type == RenderNode::Type::MultiMesh) {
            auto* m = static_cast<MultiMeshNode*>(node);
            if (m->mesh() && m->material() && m->visible_instance_count() > 0) {
                material = m->material().get();
                lo = m->aabb_min();
                hi = m->aabb_max();
            }
        } else if (type == RenderNode::Type::Billboard) {
            auto* b = static_cast<BillboardNode*>(node);
            if (b->size_px().width() > 0 && b->size_px().height() > 0) {
                b->prepare_draw(); // a text draws its picture when it first shows
                material = b->material().get();
            }
            cull_test = false;
        }
        if (material) {
            const QMatrix4x4& model = node->global_transform();
            const QVector3D centre = model.map((lo + hi) / 2);
            const float radius = (hi - lo).length() / 2 * max_scale(model);
            if (cull_test && frustum.sphere_outside(centre, radius)) {
                ++culled;
            } else {
                DrawItem item{node, material, model, (centre - eye).length()};
                if (material->transparent)
                    transparent.push_back(item);
                else
                    opaque.push_back(item);
            }
        }
    }
    for (RenderNode* child : node->children())
        collect(child, camera, frustum, eye, opaque, transparent, lights, culled);
}

void apply_state(QOpenGLFunctions_3_3_Core* f, const Material& m)
{
    if (m.depth_test)
        f->glEnable(GL_DEPTH_TEST);
    else
        f->glDisable(GL_DEPTH_TEST);
    f->glDepthMask(m.depth_write && !m.transparent ? GL_TRUE : GL_FALSE);
    switch (m.cull) {
    case Material::Cull::Back:
        f->glEnable(GL_CULL_FACE);
        f->glCullFace(GL_BACK);
        break;
    case Material::Cull::Front:
        f->glEnable(GL_CULL_FACE);
        f->glCullFace(GL_FRONT);
        break;
    case Material::Cull::None: f->glDisable(GL_CULL_FACE); break;
    }
    if (m.transparent) {
        f->glEnable(GL_BLEND);
        switch (m.blend) {
        case Material::Blend::Alpha:
            f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Material::Blend::Additive: f->glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case Material::Blend::Premultiplied: f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        }
    } else {
        f->glDisable(GL_BLEND);
    }
}

struct FrameUniforms {
    QMatrix4x4 view;
    QMatrix4x4 projection;
    QVector3D eye;
    QVector2D viewport;
    float pixel_scale;
    QVector3D ambient;
};

void set_common_uniforms(QOpenGLFunctions_3_3_Core* f, ShaderProgram& p, const FrameUniforms& u,
                         const QMatrix4x4& model, quint32 layers, const std::vector<LightInfo>& lights,
                         bool instanced)
{
    auto loc = [&p](const char* name) { return p.uniform_location(QLatin1String(name)); };
    int l;
    if ((l = loc("u_model")) >= 0)
        f->glUniformMatrix4fv(l, 1, GL_FALSE, model.constData());
    if ((l = loc("u_view")) >= 0)
        f->glUniformMatrix4fv(l, 1, GL_FALSE, u.view.constData());
    if ((l = loc("u_projection")) >= 0)
        f->glUniformMatrix4fv(l, 1, GL_FALSE, u.projection.constData());
    if ((l = loc("u_model_view_projection")) >= 0) {
        const QMatrix4x4 mvp = u.projection * u.view * model;
        f->glUniformMatrix4fv(l, 1, GL_FALSE, mvp.constData());
    }
    if ((l = loc("u_normal_matrix")) >= 0) {
        const QMatrix3x3 n = model.normalMatrix();
        f->glUniformMatrix3fv(l, 1, GL_FALSE, n.constData());
    }
    if ((l = loc("u_camera_position")) >= 0)
        f->glUniform3f(l, u.eye.x(), u.eye.y(), u.eye.z());
    if ((l = loc("u_camera_position_local")) >= 0) {
        const QVector3D e = model.inverted().map(u.eye);
        f->glUniform3f(l, e.x(), e.y(), e.z());
    }
    if ((l = loc("u_viewport_size")) >= 0)
        f->glUniform2f(l, u.viewport.x(), u.viewport.y());
    if ((l = loc("u_pixel_scale")) >= 0)
        f->glUniform1f(l, u.pixel_scale);
    if ((l = loc("u_ambient")) >= 0)
        f->glUniform3f(l, u.ambient.x(), u.ambient.y(), u.ambient.z());
    if ((l = loc("u_instanced")) >= 0)
        f->glUniform1i(l, instanced ? 1 : 0);
    const int count_loc = loc("u_light_count");
    if (count_loc >= 0) {
        float dirs[MAX_LIGHTS * 3] = {};
        float cols[MAX_LIGHTS * 3] = {};
        int n = 0;
        for (const LightInfo& light : lights) {
            if ((light.mask & layers) == 0 || n == MAX_LIGHTS)
                continue;
            dirs[n * 3 + 0] = light.direction.x();
            dirs[n * 3 + 1] = light.direction.y();
            dirs[n * 3 + 2] = light.direction.z();
            cols[n * 3 + 0] = light.color.x();
            cols[n * 3 + 1] = light.color.y();
            cols[n * 3 + 2] = light.color.z();
            ++n;
        }
        f->glUniform1i(count_loc, n);
        if ((l = loc("u_light_direction")) >= 0)
            f->glUniform3fv(l, MAX_LIGHTS, dirs);
        if ((l = loc("u_light_color")) >= 0)
            f->glUniform3fv(l, MAX_LIGHTS, cols);
    }
}

} // namespace

void Renderer::render(Scene& scene, Camera& camera, const QSize& target, double pixel_scale)
{
    _stats = Stats{};
    auto* f = GlFunctions::get();
    if (!f)
        return;
    GpuHandle::collect_garbage();
    Impl& d = *_impl;

    FrameUniforms u;
    u.view = camera.view_matrix();
    {
        // The projection follows the render target's aspect.
        const QSizeF saved = camera.viewport_size();
        camera.set_viewport_size(QSizeF(target));
        u.projection = camera.projection_matrix();
        camera.set_viewport_size(saved);
    }
    u.eye = camera.global_position();
    u.viewport = QVector2D(static_cast<float>(target.width()), static_cast<float>(target.height()));
    u.pixel_scale = static_cast<float>(pixel_scale);
    const QColor amb = scene.ambient();
    u.ambient = QVector3D(static_cast<float>(amb.redF()), static_cast<float>(amb.greenF()),
                          static_cast<float>(amb.blueF())) *
                scene.ambient_energy();

    d.opaque.clear();
    d.transparent.clear();
    d.lights.clear();
    const Frustum frustum(u.projection * u.view);
    collect(scene.root(), camera, frustum, u.eye, d.opaque, d.transparent, d.lights, _stats.culled);

    f->glViewport(0, 0, target.width(), target.height());
    const QColor cc = scene.clear_color();
    f->glClearColor(static_cast<float>(cc.redF()), static_cast<float>(cc.greenF()), static_cast<float>(cc.blueF()),
                    1.0f);
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glFrontFace(GL_CCW);

    // Defaults for the arrays a mesh does not have.
    QOpenGLFunctions* base = GlFunctions::current_context()->functions();
    base->glVertexAttrib3f(Mesh::ATTR_NORMAL, 0, 0, 0);
    base->glVertexAttrib2f(Mesh::ATTR_UV, 0, 0);
    base->glVertexAttrib4f(Mesh::ATTR_COLOR, 1, 1, 1, 1);
    for (int c = 0; c < 4; ++c)
        base->glVertexAttrib4f(static_cast<GLuint>(Mesh::ATTR_INSTANCE_TRANSFORM + c), c == 0, c == 1, c == 2, c == 3);
    base->glVertexAttrib4f(Mesh::ATTR_INSTANCE_COLOR, 1, 1, 1, 1);

    auto draw_item = [&](const DrawItem& item) {
        Material& m = *item.material;
        if (!m.apply())
            return;
        apply_state(f, m);
        ShaderProgram& p = *m.program();
        const RenderNode::Type type = item.node->node_type();
        const bool instanced = type == RenderNode::Type::MultiMesh;
        set_common_uniforms(f, p, u, item.model, item.node->layers(), d.lights, instanced);
        if (type == RenderNode::Type::Mesh) {
            auto* node = static_cast<MeshNode*>(item.node);
            Mesh& mesh = *node->mesh();
            if (mesh.bind()) {
                if (mesh.has_clusters()) {
                    // The camera and the frustum in the mesh's own frame, for skipping its hidden parts.
                    Mesh::View view;
                    view.camera = item.model.inverted().map(u.eye);
                    for (size_t i = 0; i < view.planes.size(); ++i) {
                        QVector4D p = frustum.planes[i] * item.model;
                        const float len = p.toVector3D().length();
                        view.planes[i] = len > 0 ? p / len : p;
                    }
                    view.band = node->cluster_band();
                    mesh.draw(1, item.distance, &view);
                } else {
                    mesh.draw(1, item.distance);
                }
                ++_stats.draw_calls;
            }
        } else if (type == RenderNode::Type::MultiMesh) {
            auto* node = static_cast<MultiMeshNode*>(item.node);
            if (node->occluder_radius() > 0.0f)
                node->set_camera(item.model.inverted().map(u.eye));
            if (node->bind()) {
                node->mesh()->draw(node->drawn_instance_count());
                ++_stats.draw_calls;
            }
        } else if (type == RenderNode::Type::Billboard) {
            if (d.quad->bind()) {
                d.quad->draw();
                ++_stats.draw_calls;
            }
        }
    };

    // Opaque objects grouped by program, to save program switches.
    std::stable_sort(d.opaque.begin(), d.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.material->program() < b.material->program(); });
    for (const DrawItem& item : d.opaque)
        draw_item(item);

    if (scene.sky_panorama()) {
        Material& sky = *d.sky_material;
        sky.set_texture(QStringLiteral("panorama"), scene.sky_panorama());
        sky.set_parameter(QStringLiteral("energy"), scene.sky_energy());
        QMatrix4x4 rot = u.view;
        rot.setColumn(3, QVector4D(0, 0, 0, 1));
        sky.set_parameter(QStringLiteral("view_rotation_projection"), u.projection * rot);
        if (sky.apply()) {
            f->glEnable(GL_DEPTH_TEST);
            f->glDepthFunc(GL_LEQUAL);
            f->glDepthMask(GL_FALSE);
            f->glDisable(GL_CULL_FACE);
            f->glDisable(GL_BLEND);
            if (d.sky_sphere->bind()) {
                d.sky_sphere->draw();
                ++_stats.draw_calls;
            }
            f->glDepthFunc(GL_LESS);
        }
    }

    std::stable_sort(d.transparent.begin(), d.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->render_priority != b.material->render_priority)
            return a.material->render_priority < b.material->render_priority;
        return a.distance > b.distance;
    });
    for (const DrawItem& item : d.transparent)
        draw_item(item);

    f->glBindVertexArray(0);
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);
    f->glDisable(GL_CULL_FACE);
}
