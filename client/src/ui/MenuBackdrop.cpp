/*
 * Paints a dark room scene in front of the menu and keeps the clock that makes its wall screens
 * flicker. The constructor loads the pictures and registers a frame driver listener that feeds
 * advance(). That adds up the time and requests a repaint at a limited rate, and paintEvent()
 * redraws everything from the current widget size and _time_s. Later shapes cover earlier ones, so
 * the drawing order matters.
 */
#include "MenuBackdrop.h"

#include "AppPaths.h"
#include "FrameDriver.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QtDebug>
#include <cmath>

const std::array<const char*, 3> MenuBackdrop::PICTURES{
    "textures/menu/europe.png",
    "textures/menu/pacific.png",
    "textures/menu/units.png",
};

namespace {

const QColor STEEL = QColor::fromRgbF(0.02f, 0.03f, 0.05f, 0.96f);
const QColor STEEL_EDGE = QColor::fromRgbF(0.3f, 0.55f, 0.8f, 0.22f);
// The screens flicker slowly; a repaint every 1/15 s shows it smoothly enough
// without costing the menu a full-screen paint every frame.
constexpr double REPAINT_INTERVAL_S = 1.0 / 15.0;

// A quadrilateral strut from a narrow end at `hub` to a wide end at `foot`.
QPolygonF strut(QPointF hub, QPointF foot, double hub_w, double foot_w)
{
    // n is the unit normal of the strut's axis. For hub (0,0), foot (0,100) and widths 4 and 14, n
    // is (-1,0) and the corners are (-2,0), (-7,100), (7,100), (2,0).
    const QPointF d = foot - hub;
    const double len = std::hypot(d.x(), d.y());
    // Coinciding points have no direction and would divide by zero. The caller therefore checks
    // for four corners before it indexes them.
    if (len <= 0)
        return {};
    const QPointF n(-d.y() / len, d.x() / len);
    return QPolygonF({hub + n * (hub_w / 2), foot + n * (foot_w / 2), foot - n * (foot_w / 2), hub - n * (hub_w / 2)});
}

} // namespace

MenuBackdrop::MenuBackdrop(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture that fails to load stays null; its screens are still painted, with frame and tint
    // but no image.
    for (size_t i = 0; i < PICTURES.size(); ++i) {
        const QString path = AppPaths::asset(QString::fromLatin1(PICTURES[i]));
        if (!_pictures[i].load(path))
            qWarning().noquote() << "MenuBackdrop: cannot load" << path;
    }
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { advance(dt); });
}

MenuBackdrop::~MenuBackdrop() = default;

// Swings between 0.64 and 0.80, about once in 4.8 s; adding k shifts the phase so that
// neighbouring screens don't pulse together.
double MenuBackdrop::screen_brightness(int k, double t) { return 0.72 + 0.08 * std::sin(1.3 * t + k); }

void MenuBackdrop::advance(double seconds)
{
    _time_s += std::max(0.0, seconds);
    _since_repaint_s += std::max(0.0, seconds);
    // Time goes on adding up while the widget is hidden, so the first tick after it is shown again
    // can repaint at once. With ticks of 0.025 s a repaint comes at every third one.
    if (_since_repaint_s >= REPAINT_INTERVAL_S && isVisible()) {
        _since_repaint_s = 0.0;
        update();
    }
}

void MenuBackdrop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = width();
    const double h = height();

    // Roof struts from a hub above the screen.
    const QPointF hub(0.5 * w, -0.45 * h);
    for (double fx : {0.02, 0.2, 0.8, 0.98}) {
        const QPolygonF shape = strut(hub, QPointF(fx * w, 0.76 * h), 4, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(STEEL);
        p.drawPolygon(shape);
        if (shape.size() == 4) {
            p.setPen(QPen(STEEL_EDGE, 1));
            p.drawLine(shape[0], shape[1]);
        }
    }
    // The roof beam.
    p.setPen(QPen(STEEL, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(0, 0.3 * h + 40), QPointF(0.5 * w, 0.3 * h - 32), QPointF(w, 0.3 * h + 40)}));

    // The desk.
    const double desk_y = 0.71 * h;
    p.fillRect(QRectF(0, desk_y + 54, w, h - desk_y - 54), QColor::fromRgbF(0.012f, 0.02f, 0.035f));
    p.setPen(QPen(QColor::fromRgbF(0.25f, 0.7f, 1.0f, 0.75f), 2));
    p.drawLine(QPointF(0, desk_y + 54), QPointF(w, desk_y + 54));

    // Wall screens, leaning towards the centre.
    const double m = w / 9.5;
    for (int k = 0; k < 8; ++k) {
        if (!slot_used(k))
            continue;
        // At w = 1900, m is 200 and slots start 216 px apart, a gap of 16. The lean l runs from
        // -24.5 (k = 0) to 24.5 (k = 7): slot 0 is 120 px high on its left edge and 100.4 on its
        // right, which gives the perspective.
        const double x = 0.075 * w + 1.08 * k * m;
        const double l = 7.0 * (k - 3.5);
        const QPolygonF corners({QPointF(x + l, desk_y - 78), QPointF(x + m - 0.2 * l, desk_y - 78 - 0.5 * l),
                                 QPointF(x + m - 0.2 * l, desk_y + 42 + 0.3 * l), QPointF(x + l, desk_y + 42)});
        // The frame: the same shape, 5 px wider on every side.
        p.setPen(QPen(QColor::fromRgbF(0.03f, 0.05f, 0.08f), 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(QColor::fromRgbF(0.03f, 0.05f, 0.08f));
        p.drawPolygon(corners);

        const QImage& picture = _pictures[k % 3];
        if (!picture.isNull()) {
            QTransform map;
            const QRectF r(picture.rect());
            const QPolygonF source({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
            // Both quads must list their corners in the same order, clockwise from the top left,
            // or the picture comes out turned or mirrored.
            if (QTransform::quadToQuad(source, corners, map)) {
                p.save();
                p.setTransform(map, true);
                p.drawImage(QPointF(0, 0), picture);
                p.restore();
            }
        }
        // Tint (0.8 b, 0.95 b, 1.2 b): multiply by a colour; the blue boost
        // beyond 1 shows as a faint blue wash on top.
        const double b = screen_brightness(k, _time_s);
        // The restore below also ends the special composition mode; without it the stand and the
        // next screen would be blended by addition.
        p.save();
        p.setPen(Qt::NoPen);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.setBrush(QColor::fromRgbF(std::min(1.0, 0.8 * b), std::min(1.0, 0.95 * b), std::min(1.0, 1.2 * b)));
        p.drawPolygon(corners);
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setBrush(QColor::fromRgbF(0, 0, std::max(0.0, 1.2 * b - 1.0)));
        p.drawPolygon(corners);
        p.restore();

        // The stand.
        p.fillRect(QRectF(x + 0.42 * m, desk_y + 46, 0.16 * m, 12), QColor::fromRgbF(0.04f, 0.06f, 0.09f));
    }
}
