/*
 * Shows a small flat world map with a legend, keeps it in the lower right corner of its parent,
 * and turns left clicks into latitude and longitude. Setters store state and mark the picture
 * dirty; the next paint event renders it once and reuses the image until something changes. Moving
 * the view centre only repaints the marker over that image. set_country_map has to succeed first:
 * palettes, selections and hovers sent earlier are dropped, while the view centre is remembered.
 */
#include "Minimap.h"

#include "CountryMap.h"
#include "FrameDriver.h"
#include "GeoMath.h"
#include "MapModes.h"
#include "MinimapRenderer.h"
#include "UiTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtDebug>
#include <cmath>

// The map picture: draws the shader's image and the view marker, and turns
// left presses into locations.
class Minimap::MapArea : public QWidget {
public:
    explicit MapArea(Minimap* owner) : QWidget(owner), _owner(owner)
    {
        setObjectName(QStringLiteral("MinimapMap"));
        setFixedSize(MAP_SIZE);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override { _owner->_paint_map(this); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->accept(); // other buttons do nothing, and never reach the globe
            return;
        }
        const QPointF at = location_at(event->position(), QSizeF(size()));
        event->accept();
        // The point carries latitude in x and longitude in y, as location_at returns it.
        emit _owner->location_clicked(at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    Minimap* _owner;
};

namespace {

// A square of one bloc colour in the legend.
class Swatch : public QWidget {
public:
    explicit Swatch(QWidget* parent) : QWidget(parent) { setFixedSize(11, 11); }
    void set_color(const QColor& c)
    {
        _color = c;
        update();
    }
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _color); }

private:
    QColor _color;
};

// Same order as the four bloc colours: refresh_legend pairs them by position, so captions and
// colours must stay equal in number.
const char* const BLOC_CAPTIONS[] = {"Eigene Nation", "Verbündete", "Neutral", "Gegner"};

} // namespace

Minimap::Minimap(QWidget* parent) : Minimap(QStringLiteral("Minimap"), parent) {}

Minimap::Minimap(const QString& object_name, QWidget* parent) : QWidget(parent)
{
    setObjectName(object_name);
    setFocusPolicy(Qt::NoFocus);
    _build();
    hide();
    // The parent's resize events reach eventFilter this way, which keeps the map in its corner.
    if (parent)
        parent->installEventFilter(this);
}

Minimap::~Minimap() = default;

QWidget* Minimap::map_widget() const { return _map; }

void Minimap::_build()
{
    UiTheme::set_box(this, UiTheme::glass());
    UiTheme::frost(this);
    UiTheme::decorate(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    _map = new MapArea(this);
    column->addWidget(_map, 0, Qt::AlignHCenter);

    auto* legend = new QHBoxLayout();
    legend->setSpacing(10);
    legend->addStretch(1);
    for (const char* caption : BLOC_CAPTIONS) {
        auto* item = new QHBoxLayout();
        item->setSpacing(4);
        auto* swatch = new Swatch(this);
        _swatches << swatch;
        auto* text = new QLabel(QString::fromUtf8(caption), this);
        text->setFont(UiTheme::font(12));
        item->addWidget(swatch, 0, Qt::AlignVCenter);
        item->addWidget(text, 0, Qt::AlignVCenter);
        legend->addLayout(item);
    }
    legend->addStretch(1);
    column->addLayout(legend);
    refresh_legend();
}

void Minimap::refresh_legend()
{
    for (int i = 0; i < _swatches.size(); ++i) {
        QColor c = MapModes::to_qcolor(MapModes::bloc_colors()[size_t(i)]);
        c.setAlphaF(1.0f); // the swatch shows the colour at full strength
        static_cast<Swatch*>(_swatches[i])->set_color(c);
    }
}

void Minimap::set_country_map(const CountryMap* country_map, const QImage& palette)
{
    // The first valid map stays for good; after a null map a later call can still succeed.
    if (_has_map)
        return;
    if (!country_map) {
        qWarning().noquote() << QStringLiteral("Minimap: keine Länderkarte – die Karte bleibt verborgen");
        return;
    }
    _has_map = true;
    _renderer = std::make_unique<MinimapRenderer>(
        country_map->make_downsampled_id_texture(ID_TEXTURE_SIZE.width(), ID_TEXTURE_SIZE.height()));
    // Has to be set, like _has_map, before set_palette, which checks both. A null palette would be
    // refused there with a warning, so it is not passed on.
    _palette_width = country_map->size();
    if (!palette.isNull())
        set_palette(palette);
    _dirty = true;
    show();
    // _anchor computes the corner from the current size, so the size must be settled first.
    adjustSize();
    _anchor();
    raise();
}

void Minimap::set_palette(const QImage& palette)
{
    if (!_has_map)
        return;
    // The country index selects the texel, so a palette of another width would not match the map;
    // the former one stays in use.
    if (palette.height() < 1 || palette.width() != _palette_width) {
        qWarning().noquote() << QStringLiteral("Minimap: Palette mit %1 statt %2 Farben übergangen")
                                    .arg(palette.width())
                                    .arg(_palette_width);
        return;
    }
    _palette = palette;
    _dirty = true;
    _map->update();
}

void Minimap::set_selected_country(int index)
{
    if (!_has_map || index == _selected)
        return;
    _selected = index;
    _dirty = true;
    _map->update();
}

void Minimap::set_hovered_country(int index)
{
    if (!_has_map || index == _hovered)
        return;
    _hovered = index;
    _dirty = true;
    _map->update();
}

void Minimap::set_view_center(double lat_deg, double lon_deg)
{
    const QPointF centre(lat_deg, lon_deg);
    if (centre == _view_center)
        return;
    // Stored even before a map exists or while a repaint is pending, so the delayed paint shows
    // the latest centre, not the one that scheduled it.
    _view_center = centre;
    if (!_has_map || _marker_pending)
        return;
    FrameDriver* driver = FrameDriver::instance();
    // Spaces marker repaints at least MARKER_REPAINT_MS apart. A negative _marker_painted_ms
    // stands for no earlier repaint and counts as long enough ago.
    const qint64 since = _marker_painted_ms < 0 ? MARKER_REPAINT_MS : driver->monotonic_ms() - _marker_painted_ms;
    if (since >= MARKER_REPAINT_MS || since < 0) {
        _repaint_marker();
        return;
    }
    // Waits only for the rest of the interval: if 20 ms are left, the delay is 0.02 s. The handle
    // blocks further scheduling until the callback clears it.
    _marker_pending = driver->call_after(double(MARKER_REPAINT_MS - since) / 1000.0, this, [this] {
        _marker_pending = 0;
        _repaint_marker();
    });
}

void Minimap::_repaint_marker()
{
    _marker_painted_ms = FrameDriver::instance()->monotonic_ms();
    _map->update(); // the picture stays; only the marker moves
}

QPointF Minimap::marker_position(double lat_deg, double lon_deg, const QSizeF& map_size)
{
    // Equirectangular projection with north at the top: on a 360 × 180 map, 45° N 90° E lands at
    // (270, 45).
    return {(GeoMath::wrap_longitude(lon_deg) + 180.0) / 360.0 * map_size.width(),
            (90.0 - lat_deg) / 180.0 * map_size.height()};
}

QPointF Minimap::location_at(const QPointF& position, const QSizeF& map_size)
{
    // Inverse of marker_position: on a 360 × 180 map, (270, 45) gives u = 0.75 and v = 0.25, hence
    // latitude 45 and longitude 90.
    const double u = position.x() / map_size.width();
    const double v = position.y() / map_size.height();
    return {90.0 - v * 180.0, u * 360.0 - 180.0};
}

void Minimap::_redraw()
{
    // Cleared before rendering, so a failed render is not repeated on every paint but waits for
    // the next change.
    _dirty = false;
    if (!_renderer)
        return;
    QImage palette = _palette;
    if (palette.isNull()) {
        palette = QImage(1, 1, QImage::Format_RGBA8888);
        palette.fill(Qt::transparent);
    }
    const qreal dpr = _map->devicePixelRatioF();
    _image = _renderer->render(_map->size() * dpr, palette, _selected, _hovered);
    if (_image.isNull())
        qWarning().noquote() << QStringLiteral("Minimap: kein OpenGL-Kontext für die Karte");
    else
        _image.setDevicePixelRatio(dpr);
}

void Minimap::_paint_map(QWidget* area)
{
    if (_dirty)
        _redraw();
    QPainter p(area);
    const QRectF r = area->rect();
    if (_image.isNull())
        p.fillRect(r, QColor(8, 20, 38));
    else
        p.drawImage(r, _image);
    if (!_has_map)
        return;
    // The view marker: a ring with a crosshair that leaves a gap around it.
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = marker_position(_view_center.x(), _view_center.y(), r.size());
    QPen ring(QColor::fromRgbF(1, 1, 1, 0.95f), 1.5);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    QPolygonF circle;
    for (int i = 0; i <= 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        circle << c + QPointF(7 * std::cos(a), 7 * std::sin(a));
    }
    p.drawPolyline(circle);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.8f), 1.0));
    // The arms run from 4 to 11 pixels off the centre, crossing the ring at radius 7.
    p.drawLine(c + QPointF(-11, 0), c + QPointF(-4, 0));
    p.drawLine(c + QPointF(4, 0), c + QPointF(11, 0));
    p.drawLine(c + QPointF(0, -11), c + QPointF(0, -4));
    p.drawLine(c + QPointF(0, 4), c + QPointF(0, 11));
}

void Minimap::keep_clear_of(QWidget* other)
{
    if (_keep_clear)
        _keep_clear->removeEventFilter(this);
    _keep_clear = other;
    if (other)
        other->installEventFilter(this);
    _anchor();
}

void Minimap::_anchor()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QRect at(QPoint(parent->width() - width() - MARGIN, parent->height() - height() - MARGIN), size());
    if (_keep_clear && _keep_clear->isVisible()) {
        // Goes through global coordinates because the other widget may have a different parent.
        const QRect other(parent->mapFromGlobal(_keep_clear->mapToGlobal(QPoint(0, 0))), _keep_clear->size());
        // The bottom of a QRect is its last row, so the extra 1 leaves exactly MARGIN free rows
        // between the two.
        if (at.intersects(other))
            at.moveBottom(other.top() - MARGIN - 1);
    }
    move(at.topLeft());
}

bool Minimap::eventFilter(QObject* watched, QEvent* event)
{
    // Show and hide matter as well as move and resize: _anchor avoids the other widget only while
    // it is visible.
    const QEvent::Type type = event->type();
    if (watched == parentWidget() && type == QEvent::Resize)
        _anchor();
    else if (watched == _keep_clear
             && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide))
        _anchor();
    return QWidget::eventFilter(watched, event);
}

// Clicks on the legend or the frame stop here instead of passing to the parent.
void Minimap::mousePressEvent(QMouseEvent* event) { event->accept(); }
