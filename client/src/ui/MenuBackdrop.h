#pragma once
// A full-screen drawing over the menu's turning globe: the silhouette of a
// command room with roof struts, a desk and a row of flickering wall screens
// that show map pictures, leaving the middle free for the globe. It ignores
// the pointer and redraws itself as time passes and when resized.

#include <QImage>
#include <QWidget>
#include <array>

class MenuBackdrop : public QWidget {
    Q_OBJECT
public:
    static const std::array<const char*, 3> PICTURES;

    explicit MenuBackdrop(QWidget* parent = nullptr);
    ~MenuBackdrop() override;

    // Advances the running time (the frame driver's tick calls it).
    void advance(double seconds);
    double time_s() const { return _time_s; }

    // Brightness of wall screen `k` at time `t`.
    static double screen_brightness(int k, double t);
    // Whether wall screen slot `k` (0..7) shows a picture; the middle slots stay empty.
    static bool slot_used(int k) { return k != 3 && k != 4; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 3> _pictures;
    double _time_s = 0.0;
    double _since_repaint_s = 0.0;
};
