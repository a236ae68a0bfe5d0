#pragma once
// The part of the game HUD that never takes the pointer: the full-screen
// vignette that darkens the screen edges, and the texts and marks the HUD
// lays over the globe (centre lines, cursor hint, box-selection rectangle)
// as its children. It lies over the whole scene; every pointer event passes
// through it to whatever is below.

#include <QPixmap>
#include <QWidget>

class HudOverlay : public QWidget {
    Q_OBJECT
public:
    explicit HudOverlay(QWidget* parent = nullptr);

    // Opacity of the vignette at a point given in coordinates where the
    // screen spans 0 to 1 on both axes.
    static double vignette_alpha(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap _vignette;
};
