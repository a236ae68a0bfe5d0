/*
 * Paints a dark vignette over the widget's whole area and lets mouse events pass through. The
 * opacity depends only on the distance from the centre. The picture is made at the first paint,
 * kept as a pixmap for later paints and dropped on every resize.
 */
#include "HudOverlay.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

HudOverlay::HudOverlay(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HudOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Clear up to a distance of 0.42, then rising smoothly towards 0.72. The middle of an edge
// (distance 0.5) gets about 0.07, a corner (0.71) about 0.53.
double HudOverlay::vignette_alpha(double x, double y)
{
    const double d = std::hypot(x - 0.5, y - 0.5);
    return 0.72 * smoothstep(0.42, 0.85, d);
}

void HudOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A null pixmap tells paintEvent() to compute the picture again for the new size.
    _vignette = QPixmap();
}

void HudOverlay::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    if (_vignette.isNull()) {
        // A smooth gradient: computed small, drawn scaled.
        QImage image(192, 108, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The half-pixel shift samples pixel centres, which keeps the picture symmetrical.
                const double a = vignette_alpha((x + 0.5) / image.width(), (y + 0.5) / image.height());
                image.setPixelColor(x, y, QColor::fromRgbF(0.0f, 0.01f, 0.03f, float(a)));
            }
        }
        _vignette = QPixmap::fromImage(image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _vignette);
}
