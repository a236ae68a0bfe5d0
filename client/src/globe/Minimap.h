#pragma once
// The flat world map in the bottom right corner of the game screen: every
// country in the colours of the current map mode, the selected and the
// hovered country highlighted, a marker where the globe camera looks, and a
// legend of the four bloc colours under it. A left click on the map asks the
// camera to move there.
//
// The map is drawn by its own shader ("shaders/ui/minimap") from a reduced
// copy of the country id raster and the same palette as the globe, into an
// image that is redrawn only when the palette, the selection or the hover
// changed; the view marker is painted over that image.

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

class CountryMap;
class MinimapRenderer;
class QLabel;

class Minimap : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize MAP_SIZE{320, 160};
    static constexpr QSize ID_TEXTURE_SIZE{1024, 512};
    static constexpr int MARGIN = 8;
    static constexpr const char* SHADER = "ui/minimap";

    explicit Minimap(QWidget* parent = nullptr);
    Minimap(const QString& object_name, QWidget* parent);
    ~Minimap() override;

    // Makes the reduced raster and shows the minimap; once.
    void set_country_map(const CountryMap* country_map, const QImage& palette = QImage());
    // Ignored before set_country_map.
    void set_palette(const QImage& palette);
    void set_selected_country(int index);
    void set_hovered_country(int index);
    // The marker follows the camera at most every MARKER_REPAINT_MS, and its
    // last place is always painted: a widget repainted in the same frame as
    // the 3D view makes Qt repaint every widget over the view, so repainting
    // the marker in every moving frame would cost the frame.
    void set_view_center(double lat_deg, double lon_deg);
    static constexpr int MARKER_REPAINT_MS = 200;
    // A widget of the same window that the minimap must not cover (the HUD's
    // dock): when the corner would overlap it, the minimap stands above it.
    void keep_clear_of(QWidget* other);

    bool has_country_map() const { return _has_map; }
    int selected_country() const { return _selected; }
    int hovered_country() const { return _hovered; }
    QPointF view_center() const { return _view_center; }
    // Where the view marker stands, in pixels of a map of `map_size`.
    static QPointF marker_position(double lat_deg, double lon_deg, const QSizeF& map_size);
    // The point of a press at `position` on a map of `map_size` (latitude, longitude).
    static QPointF location_at(const QPointF& position, const QSizeF& map_size);

    // The map's picture as last drawn by the shader (without the marker), and the map area.
    const QImage& map_image() const { return _image; }
    QWidget* map_widget() const;
    // The legend's swatches, in bloc order (tests and the colour scheme).
    const QList<QWidget*>& legend_swatches() const { return _swatches; }
    // Refreshes the legend's colours from the current colour scheme.
    void refresh_legend();

Q_SIGNALS:
    void location_clicked(double lat_deg, double lon_deg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _repaint_marker();
    class MapArea;
    friend class MapArea;
    void _build();
    void _redraw();
    void _anchor();
    void _paint_map(QWidget* area);

    MapArea* _map = nullptr;
    QPointer<QWidget> _keep_clear;
    QList<QWidget*> _swatches;
    std::unique_ptr<MinimapRenderer> _renderer;
    QImage _palette;
    QImage _image;
    QPointF _view_center{0, 0};
    qint64 _marker_painted_ms = -1;
    int _marker_pending = 0;
    int _palette_width = 0;
    int _selected = 0;
    int _hovered = 0;
    bool _has_map = false;
    bool _dirty = true;
};
