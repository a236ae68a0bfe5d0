/*
 * Builds one fixed scene, a quad with the minimap shader and a camera, and renders it into an
 * image on request. The id raster is bound in the constructor; render then passes in the
 * selection, the hover and, if it changed, the palette. The quad shares _material with this class,
 * so parameters set there reach the next picture without touching the scene.
 */
#include "MinimapRenderer.h"

#include "Camera.h"
#include "Material.h"
#include "MeshNode.h"
#include "Minimap.h"
#include "OffscreenRenderer.h"
#include "PrimitiveMeshes.h"
#include "Scene.h"
#include "Texture.h"

MinimapRenderer::MinimapRenderer(const QImage& ids)
    : _gl(std::make_unique<OffscreenRenderer>()), _scene(std::make_unique<Scene>())
{
    _material = Material::custom(QString::fromLatin1(Minimap::SHADER));
    _material->cull = Material::Cull::None;
    _material->depth_test = false;
    _material->set_texture(QStringLiteral("country_ids"), Texture::from_index_image(ids));
    _material->set_parameter(QStringLiteral("selected_country"), 0);
    _material->set_parameter(QStringLiteral("hovered_country"), 0);
    // The shader places the quad itself; the camera only has to see it.
    _scene->root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::quad(2.0f, 2.0f), _material));
    _camera = _scene->root()->add_child(std::make_unique<Camera>());
    _camera->look_at({0, 0, 3}, {0, 0, 0});
}

MinimapRenderer::~MinimapRenderer()
{
    // This body runs before the members are destroyed, so the context and the scene both still
    // exist here.
    if (_gl->is_valid())
        _gl->release_scene(*_scene);
}

bool MinimapRenderer::is_valid() const { return _gl->is_valid(); }

QImage MinimapRenderer::render(const QSize& size, const QImage& palette, int selected_country, int hovered_country)
{
    if (!_gl->is_valid() || size.isEmpty())
        return {};
    // cacheKey tells images apart by identity, not by pixels. The texture test covers a first call
    // with a null palette, whose key equals that of the still null _palette_used.
    if (palette.cacheKey() != _palette_used.cacheKey() || !_material->texture(QStringLiteral("country_palette"))) {
        _palette_used = palette;
        _material->set_texture(QStringLiteral("country_palette"),
                               Texture::from_image(palette, Texture::Filter::Nearest, Texture::Wrap::Clamp));
    }
    _material->set_parameter(QStringLiteral("selected_country"), selected_country);
    _material->set_parameter(QStringLiteral("hovered_country"), hovered_country);
    return _gl->render(*_scene, *_camera, size, 0);
}
