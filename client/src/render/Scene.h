#pragma once
// What a view shows: the root of the node tree and the environment (clear
// colour, ambient light, panorama sky).

#include "RenderNode.h"
#include "Texture.h"

#include <QColor>
#include <memory>

class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    RenderNode* root() { return _root.get(); }
    // Deletes every node of the tree (the root stays).
    void clear();
    const RenderNode* root() const { return _root.get(); }

    void set_clear_color(const QColor& color)
    {
        if (!(_clear_color == color))
            RenderRevision::bump();
        _clear_color = color;
    }
    QColor clear_color() const { return _clear_color; }
    void set_ambient(const QColor& color, float energy = 1.0f)
    {
        if (!(_ambient == color) || !(_ambient_energy == energy))
            RenderRevision::bump();
        _ambient = color;
        _ambient_energy = energy;
    }
    QColor ambient() const { return _ambient; }
    float ambient_energy() const { return _ambient_energy; }

    // The filter to load a panorama with: seen from inside at any usual field
    // of view its texels are magnified (all but at the poles), so it needs no
    // mip levels, which would add a third to its memory.
    static constexpr Texture::Filter PANORAMA_FILTER = Texture::Filter::Linear;

    // An equirectangular panorama around the camera (drawn behind everything
    // opaque), laid out like the globe's maps; nullptr for none.
    void set_sky_panorama(std::shared_ptr<Texture> panorama, float energy = 1.0f)
    {
        RenderRevision::bump();
        _sky = std::move(panorama);
        _sky_energy = energy;
    }
    const std::shared_ptr<Texture>& sky_panorama() const { return _sky; }
    float sky_energy() const { return _sky_energy; }

private:
    std::unique_ptr<RenderNode> _root;
    QColor _clear_color = QColor(0, 0, 0);
    QColor _ambient = QColor(30, 30, 36);
    float _ambient_energy = 1.0f;
    std::shared_ptr<Texture> _sky;
    float _sky_energy = 1.0f;
};
