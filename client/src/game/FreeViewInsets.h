#pragma once
// What of the 3D view the head-up display leaves free. It watches the top
// bar, the dock and the panels along the left and right edges, and tells the
// camera rig the margins they cover whenever one of them opens, closes,
// moves or changes size, so that a focused place lands in the middle of
// what the player can see instead of under a panel.

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "GlobeCamera.h"

class QWidget;

class FreeViewInsets : public QObject {
    Q_OBJECT
public:
    // Where a watched widget stands: along the top, along the bottom, or on
    // the side of the view on which its middle lies.
    enum class Edge { Top, Bottom, Side };

    FreeViewInsets(GlobeCamera* rig, QWidget* area, QObject* parent = nullptr);

    void watch(QWidget* widget, Edge edge);
    // Measures the watched widgets now and hands the rig their margins.
    void update();
    QMarginsF insets() const { return _insets; }

    // The margins of a view of `area` that the rectangles (in the view's
    // coordinates) cover; each only as far as it reaches into the view.
    static QMarginsF covered(const QSize& area, const QList<QRect>& top, const QList<QRect>& bottom,
                             const QList<QRect>& sides);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        QPointer<QWidget> widget;
        Edge edge;
    };
    // Both may go before this object while the scene is taken down.
    QPointer<GlobeCamera> _rig;
    QPointer<QWidget> _area;
    QList<Watched> _watched;
    QMarginsF _insets;
};
