#pragma once
// Draws the minimap's picture with the minimap shader in an offscreen
// context of its own: one quad over the target that reads the reduced id
// raster and the palette. The id texture is uploaded once; a new palette is
// one small texture.

#include <QImage>
#include <QSize>
#include <memory>

class Camera;
class Material;
class OffscreenRenderer;
class Scene;

class MinimapRenderer {
public:
    // `ids`: the reduced id raster (two-channel, as make_downsampled_id_texture gives it).
    explicit MinimapRenderer(const QImage& ids);
    ~MinimapRenderer();
    MinimapRenderer(const MinimapRenderer&) = delete;
    MinimapRenderer& operator=(const MinimapRenderer&) = delete;

    // A null image when there is no OpenGL context.
    QImage render(const QSize& size, const QImage& palette, int selected_country, int hovered_country);
    bool is_valid() const;

private:
    std::unique_ptr<OffscreenRenderer> _gl;
    std::unique_ptr<Scene> _scene;
    Camera* _camera = nullptr;
    std::shared_ptr<Material> _material;
    QImage _palette_used;
};
