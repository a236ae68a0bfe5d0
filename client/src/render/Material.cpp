/*
 * Stores shader parameters, textures and switches, and hands them to the GPU when apply() is
 * called for a draw. apply() asks program() for the shader variant that fits the current switch
 * values, makes it current and then uploads uniforms and binds textures. A variant material holds
 * no values of its own: both methods read those of its base, with the forced switches laid over
 * them. The public render state, such as culling and blending, is not applied here.
 */
#include "Material.h"

#include "GlFunctions.h"
#include "ShaderLibrary.h"

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLFunctions_3_3_Core>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

Material::Material(Kind kind, QString shader_name) : _kind(kind), _shader_name(std::move(shader_name)) {}

std::shared_ptr<Material> Material::unlit(const QColor& color)
{
    std::shared_ptr<Material> m(new Material(Kind::Unlit, QStringLiteral("builtin/unlit")));
    m->set_parameter(QStringLiteral("albedo_color"), color);
    return m;
}

std::shared_ptr<Material> Material::lit(const QColor& color)
{
    std::shared_ptr<Material> m(new Material(Kind::Lit, QStringLiteral("builtin/lit")));
    m->set_parameter(QStringLiteral("albedo_color"), color);
    m->set_parameter(QStringLiteral("specular"), 0.3);
    m->set_parameter(QStringLiteral("roughness"), 0.6);
    return m;
}

std::shared_ptr<Material> Material::custom(const QString& shader_name)
{
    return std::shared_ptr<Material>(new Material(Kind::Custom, shader_name));
}

// Holding the base by shared pointer keeps it alive as long as the variant. Later changes to its
// parameters show in the variant, but later changes to its render state do not. A null base gives
// null.
std::shared_ptr<Material> Material::variant(std::shared_ptr<Material> base, QHash<QString, bool> forced)
{
    if (!base)
        return nullptr;
    std::shared_ptr<Material> m(new Material(base->_kind, base->_shader_name));
    m->transparent = base->transparent;
    m->render_priority = base->render_priority;
    m->depth_test = base->depth_test;
    m->depth_write = base->depth_write;
    m->cull = base->cull;
    m->blend = base->blend;
    m->_base = std::move(base);
    m->_forced = std::move(forced);
    return m;
}

void Material::set_texture(const QString& name, std::shared_ptr<Texture> texture)
{
    // Setting the same texture again, or null where there is none, leaves the render revision
    // alone.
    if (_textures.value(name) == texture)
        return;
    RenderRevision::bump();
    // Null removes the entry instead of being stored, so apply() can call bind() on each texture
    // without a test.
    if (texture)
        _textures.insert(name, std::move(texture));
    else
        _textures.remove(name);
}

ShaderProgram* Material::program()
{
    // The switch list is fetched once, on first use, and kept for the material's lifetime.
    if (!_switches_known) {
        _switches = ShaderLibrary::switches(_shader_name);
        _switches_known = true;
    }
    if (_switches.isEmpty()) {
        if (!_program)
            _program = ShaderLibrary::get(_shader_name);
        return _program.get();
    }
    // A variant cannot know when its base changes: it looks at every draw.
    if (_variant_dirty || !_program || _base) {
        const QHash<QString, QVariant>& params = _base ? _base->_params : _params;
        quint32 values = 0;
        // Switch i becomes bit i, and a forced value wins over the parameter. With only switches 1
        // and 2 on, the mask is 2 + 4 = 6. A switch without any value counts as off, and the mask
        // has room for 32.
        for (int i = 0; i < _switches.size() && i < 32; ++i) {
            const auto forced = _forced.constFind(_switches[i]);
            if (forced != _forced.constEnd() ? *forced : params.value(_switches[i]).toBool())
                values |= 1u << i;
        }
        // Any changed parameter marks the variant dirty, but a new colour leaves the mask as it
        // was, so the program is kept without asking the library again.
        if (!_program || values != _switch_values)
            _program = ShaderLibrary::get(_shader_name, values);
        _switch_values = values;
        _variant_dirty = false;
    }
    return _program.get();
}

bool Material::apply(int first_unit)
{
    ShaderProgram* p = program();
    // glUniform calls act on the program in use, so it has to be current before anything is set.
    if (!p || !p->use())
        return false;
    auto* f = GlFunctions::get();
    const QHash<QString, QVariant>& params = _base ? _base->_params : _params;
    const QHash<QString, std::shared_ptr<Texture>>& textures = _base ? _base->_textures : _textures;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        const int loc = p->uniform_location(it.key());
        // A negative location means the program does not use this name; the value is simply passed
        // over.
        if (loc < 0)
            continue;
        const QVariant& v = it.value();
        // The type stored in the QVariant picks the GL call, so a parameter has to be set with the
        // type that its uniform expects.
        switch (v.typeId()) {
        case QMetaType::Bool: f->glUniform1i(loc, v.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: f->glUniform1i(loc, v.toInt()); break;
        case QMetaType::Float:
        case QMetaType::Double: f->glUniform1f(loc, v.toFloat()); break;
        case QMetaType::QVector2D: {
            const auto x = v.value<QVector2D>();
            f->glUniform2f(loc, x.x(), x.y());
            break;
        }
        case QMetaType::QVector3D: {
            const auto x = v.value<QVector3D>();
            f->glUniform3f(loc, x.x(), x.y(), x.z());
            break;
        }
        case QMetaType::QVector4D: {
            const auto x = v.value<QVector4D>();
            f->glUniform4f(loc, x.x(), x.y(), x.z(), x.w());
            break;
        }
        case QMetaType::QColor: {
            const auto c = v.value<QColor>();
            f->glUniform4f(loc, c.redF(), c.greenF(), c.blueF(), c.alphaF());
            break;
        }
        case QMetaType::QMatrix4x4: {
            const auto m = v.value<QMatrix4x4>();
            // QMatrix4x4 keeps its data column by column, as OpenGL expects, so no transpose is
            // asked for.
            f->glUniformMatrix4fv(loc, 1, GL_FALSE, m.constData());
            break;
        }
        default: break;
        }
    }
    int unit = first_unit;
    for (auto it = textures.constBegin(); it != textures.constEnd(); ++it) {
        const int loc = p->uniform_location(it.key());
        if (loc < 0)
            continue;
        // The unit advances only after a successful bind, which keeps the used units contiguous:
        // from first_unit 0, two bound textures take 0 and 1 even if one between them fails.
        if (it.value()->bind(unit)) {
            f->glUniform1i(loc, unit);
            ++unit;
        }
    }
    return true;
}
