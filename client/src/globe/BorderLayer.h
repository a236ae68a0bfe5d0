#pragma once
// The world's borders as crisp lines on the globe: land borders, disputed
// borders (dashed, in another colour) and coastlines, read from the border
// file written by tools/geo/build_borders. One triangle mesh per block of the
// file, drawn by the border line shader, which widens the lines on screen so
// that they keep their width in pixels at every zoom; nothing is rebuilt after
// loading. Distant parts of the view draw simplified lines (BorderMeshes).
// A child of the globe, so the lines share the globe frame.

#include "BorderFile.h"
#include "BorderMeshes.h"
#include "Material.h"
#include "RenderNode.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class BorderLayer : public RenderNode {
    Q_OBJECT
public:
    enum Kind { LAND = 0, DISPUTED = 1, COAST = 2 };

    struct Style {
        float r, g, b, a;      // "line_color"
        float line_width_px;   // "line_width_px"
        float dash_km;         // "dash_km"; 0 draws a solid line
        int draw_order;        // render priority among transparent objects
    };
    static constexpr std::array<Style, 3> STYLES{{
        {0.95f, 0.97f, 1.0f, 0.8f, 1.3f, 0.0f, 2},
        {1.0f, 0.75f, 0.45f, 0.85f, 1.3f, 25.0f, 2},
        {0.7f, 0.85f, 1.0f, 0.45f, 1.0f, 0.0f, 1},
    }};
    // The style of a kind; unknown kinds are drawn like land borders.
    static const Style& style_for(quint32 kind);
    // A material of the border line shader in the style of that kind.
    static std::shared_ptr<Material> make_material(quint32 kind);

    static constexpr const char* DEFAULT_PATH = "data/geo/borders.bin";
    static constexpr const char* MAGIC = "VTBR";
    static constexpr quint32 SUPPORTED_VERSION = 1;
    static constexpr const char* SHADER = "globe/border_lines";

    explicit BorderLayer(RenderNode* parent = nullptr);

    // Reads the file (a path relative to the client folder, or absolute);
    // true when it was read completely, and the meshes are then children of
    // the layer. Failures are logged ("BorderLayer: …") and return false.
    bool load_borders(const QString& path = QString::fromLatin1(DEFAULT_PATH));
    // The same from meshes built already (StaticDataPreloader); `resolved` names the file in messages.
    bool load_borders(BorderMeshes meshes, const QString& resolved);
    bool is_loaded() const { return _loaded; }
    // Sets "opacity" on every material.
    void set_opacity(double opacity);

    // The material of the last block of that kind, or nullptr.
    std::shared_ptr<Material> material_for_kind(quint32 kind) const { return _materials.value(kind); }

private:
    QHash<quint32, std::shared_ptr<Material>> _materials;
    std::vector<std::shared_ptr<Material>> _all_materials;
    bool _loaded = false;
};
