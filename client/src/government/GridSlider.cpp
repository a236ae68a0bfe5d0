/*
 * Maps a real range onto the integer ticks of a QSlider, so 0 to 50 in steps of 0.5 becomes ticks
 * 0 to 100. Values enter through snap() and load() and leave through held(), which both signals
 * carry.
 */
#include "GridSlider.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

GridSlider::GridSlider(double low, double high, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), _low(low), _step(step)
{
    setRange(0, int(std::lround((high - low) / step)));
    setSingleStep(1);
    setPageStep(std::max(1, maximum() / 10));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT moved_to(held()); });
    connect(this, &QSlider::sliderPressed, this, [this] {
        _dragging = true;
        _pressed_at = value();
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        _dragging = false;
        if (value() != _pressed_at)
            Q_EMIT released(held());
    });
}

double GridSlider::snap(double value) const
{
    if (!std::isfinite(value))
        value = _low;
    // With a low end of 0 and a step of 0.5, 42.3 gives 84.6, rounds to tick 85 and returns 42.5.
    const long ticks = std::lround((value - _low) / _step);
    return _low + double(std::clamp<long>(ticks, minimum(), maximum())) * _step;
}

void GridSlider::load(double value)
{
    const int ticks = int(std::lround((snap(value) - _low) / _step));
    // QSlider emits no valueChanged for an unchanged value, so listeners are told here.
    if (ticks == this->value())
        Q_EMIT moved_to(held());
    else
        setValue(ticks);
}

double GridSlider::held() const
{
    // Rounded to the grid's decimals so that 42.5 stays 42.5 and not 42.49999.
    const double v = _low + double(value()) * _step;
    return std::round(v * 1e6) / 1e6;
}

void GridSlider::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
