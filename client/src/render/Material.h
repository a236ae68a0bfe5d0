#pragma once
// How a mesh is drawn: a shader program, its named parameters and the render
// state. Setting a parameter only stores it; the values reach the GPU as
// uniforms when the material is drawn, so no geometry is ever rebuilt for it.
//
// Kinds: Unlit (colour, optional texture, vertex and instance colours), Lit
// (the same, shaded by the directional lights that reach the node's render
// layers plus the scene's ambient light) and Custom (a program by name,
// "globe/earth" for shaders/globe/earth.vert|.frag).
//
// Parameters of the built-in kinds: "albedo_color" (QColor or QVector4D),
// "albedo_texture", "use_texture", "use_vertex_color", "emission" (QVector3D);
// lit also "specular" (0..1) and "roughness" (0..1).
//
// Uniforms the renderer sets for every program (when the program uses them):
// u_model, u_view, u_projection, u_model_view_projection (mat4), u_normal_matrix (mat3),
// u_camera_position (vec3, scene frame), u_camera_position_local (vec3, the
// camera in the drawn node's own frame), u_viewport_size (vec2, pixels of the
// render target), u_pixel_scale (target pixels per logical pixel), u_light_count (int), u_light_direction[4] (the direction the
// light travels), u_light_color[4] (colour × energy), u_ambient (vec3),
// u_instanced (bool).

#include "ShaderProgram.h"
#include "RenderRevision.h"
#include "Texture.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Material {
public:
    enum class Kind { Unlit, Lit, Custom };
    enum class Cull { Back, Front, None };
    enum class Blend { Alpha, Additive, Premultiplied };

    static std::shared_ptr<Material> unlit(const QColor& color = Qt::white);
    static std::shared_ptr<Material> lit(const QColor& color = Qt::white);
    // A material of the program "group/name" (see ShaderLibrary).
    static std::shared_ptr<Material> custom(const QString& shader_name);

    // A material that draws with the parameters and textures of `base`, as
    // they are at each draw, but with some of its switches forced: a part of
    // a mesh where some of the shader cannot show draws with a leaner
    // program. The render state is copied from `base` here.
    static std::shared_ptr<Material> variant(std::shared_ptr<Material> base, QHash<QString, bool> forced);

    Kind kind() const { return _kind; }
    const QString& shader_name() const { return _shader_name; }

    // A bool parameter that the shader declares as a switch (ShaderLibrary)
    // picks the program variant with that value compiled in.
    void set_parameter(const QString& name, const QVariant& value)
    {
        auto it = _params.find(name);
        if (it != _params.end() && *it == value)
            return; // the same picture: nothing to draw again
        RenderRevision::bump();
        _params.insert(name, value);
        _variant_dirty = true;
    }
    QVariant parameter(const QString& name) const { return _params.value(name); }
    bool has_parameter(const QString& name) const { return _params.contains(name) || _textures.contains(name); }
    void set_texture(const QString& name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture(const QString& name) const { return _textures.value(name); }

    // Render state.
    bool transparent = false;
    int render_priority = 0;   // among transparent materials: lower first
    bool depth_test = true;
    bool depth_write = true;   // transparent materials never write depth
    Cull cull = Cull::Back;
    Blend blend = Blend::Alpha;

    // Makes the program current and sets the parameters; false when the
    // program cannot be used. Texture units from `first_unit` on.
    bool apply(int first_unit = 0);
    // The program for the current values of the shader's switches.
    ShaderProgram* program();

private:
    explicit Material(Kind kind, QString shader_name);

    Kind _kind;
    QString _shader_name;
    std::shared_ptr<ShaderProgram> _program;
    QStringList _switches;
    quint32 _switch_values = 0;
    bool _switches_known = false;
    bool _variant_dirty = true;
    QHash<QString, QVariant> _params;
    QHash<QString, std::shared_ptr<Texture>> _textures;
    std::shared_ptr<Material> _base; // a variant's parameters and textures
    QHash<QString, bool> _forced;
};
