#pragma once
// Country and capital names on the globe, and a dot at every capital. The
// names are camera-facing texts of constant screen size drawn over the globe;
// which of them show is decided anew on every update (a view change or a new
// selection): by altitude, by the country's area, by whether the point faces
// the camera, and by a greedy pass that never lets two names overlap on
// screen, the selected country's name first, then country names before
// capitals, larger countries before smaller ones.
//
// Every text is rasterised once in setup(); updates only switch visibility
// and tint. A child of the globe, so it shares the globe frame.

#include "RenderNode.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QVector3D>
#include <memory>
#include <vector>

class Camera;
class CountryMap;
class MultiMeshNode;
class TextLabelNode;
class Texture;

class LabelLayer : public RenderNode {
    Q_OBJECT
public:
    static constexpr double LABEL_LIFT = 1.003;
    static constexpr double CAPITAL_LIFT = 1.0015;
    static constexpr double AREA_FACTOR = 0.003;
    static constexpr double COUNTRY_NAMES_MAX_ALT_KM = 6500.0;
    static constexpr double CAPITAL_NAMES_MAX_ALT_KM = 2500.0;
    static constexpr double LARGE_COUNTRY_KM2 = 1000000.0;
    static constexpr int COUNTRY_FONT_SIZE = 30;
    static constexpr int COUNTRY_FONT_SIZE_LARGE = 38;
    static constexpr int CAPITAL_FONT_SIZE = 24;
    static constexpr double PIXEL_SIZE = 0.00042;
    static constexpr double GLYPH_WIDTH_FACTOR = 0.62;
    static constexpr double SCREEN_FONT_SCALE = 0.5;
    // A point faces the camera when its direction · the camera position exceeds this.
    static constexpr double FACING_MIN = 1.02;
    // Capital names stand this many font pixels above their dot.
    static constexpr double CAPITAL_RAISE_FONT_PX = 22.0;
    static constexpr double DOT_FONT_PX = 9.0;
    static inline const QColor COUNTRY_COLOR = QColor::fromRgbF(0.93f, 0.96f, 1.0f, 0.95f);
    static inline const QColor SELECTED_COLOR = QColor::fromRgbF(1.0f, 0.85f, 0.3f, 1.0f);
    static inline const QColor CAPITAL_COLOR = QColor::fromRgbF(0.85f, 0.9f, 0.98f, 0.9f);
    static inline const QColor OUTLINE_COLOR = QColor::fromRgbF(0.0f, 0.02f, 0.06f, 0.85f);
    static inline const QColor DOT_TINT = QColor::fromRgbF(1.0f, 0.95f, 0.8f, 1.0f);
    static constexpr const char* DOT_SHADER = "globe/capital_dots";

    struct LabelEntry {
        TextLabelNode* label = nullptr;
        QVector3D direction;      // anchor on the unit sphere
        double area_km2 = 0.0;    // capitals carry their country's area
        int country_index = 0;
        bool is_capital = false;
        QSizeF screen_size;       // estimated screen box in pixels
    };

    explicit LabelLayer(RenderNode* parent = nullptr);
    ~LabelLayer() override;

    // Builds every name and dot, once; later calls do nothing.
    void setup(const CountryMap& country_map);
    // Decides which names show and tints the country names. `camera` is the
    // camera the scene is drawn through.
    void update(const Camera& camera, double altitude_km, int selected_country);

    // The L key: hidden by the player stays hidden through updates until shown again.
    void set_user_hidden(bool hidden);
    bool user_hidden() const { return _user_hidden; }

    const std::vector<LabelEntry>& entries() const { return _entries; }
    MultiMeshNode* dots() const { return _dots; }
    int visible_count() const;
    // Screen boxes of the names shown by the last update, in placement order.
    const std::vector<QRectF>& occupied() const { return _occupied; }

    // Estimated screen box of a text of `characters` characters in `font_size`.
    static QSizeF estimate_screen_size(int characters, int font_size);
    // Whether two screen boxes share area (boxes that only touch do not).
    static bool boxes_overlap(const QRectF& a, const QRectF& b);
    // The 32 × 32 dot: a white disc with a dark rim.
    static QImage make_dot_image();

private:
    TextLabelNode* _make_label(const QString& text, int font_size, const QColor& color);

    std::vector<LabelEntry> _entries;
    std::vector<QRectF> _occupied;
    MultiMeshNode* _dots = nullptr;
    bool _set_up = false;
    bool _user_hidden = false;
};
