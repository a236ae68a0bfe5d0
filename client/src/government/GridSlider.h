#pragma once
// A horizontal slider over a real range on a step grid (steps counted from
// the range's low end). A loaded value is clamped and snapped; what it holds
// is what it shows and what it reports. Loading never counts as the
// player's change: `released` reports a value only when a press and drag by
// the player ended on another value than the one it started on.

#include <QSlider>

class GridSlider : public QSlider {
    Q_OBJECT
public:
    GridSlider(double low, double high, double step, QWidget* parent = nullptr);

    // The nearest grid value to `value` within the range.
    double snap(double value) const;
    // Sets the held value without a change report.
    void load(double value);
    double held() const;
    bool dragging() const { return _dragging; }

Q_SIGNALS:
    // Every movement, loading included.
    void moved_to(double value);
    // The end of a drag that changed the value.
    void released(double value);

protected:
    // The wheel scrolls the panel, it never moves a value.
    void wheelEvent(QWheelEvent* event) override;

private:
    double _low;
    double _step;
    bool _dragging = false;
    int _pressed_at = 0;
};
