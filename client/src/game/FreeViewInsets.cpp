/*
 * Reduces the rectangles of the watched widgets to four margins and passes them to the camera rig.
 * An event filter on the area and on each watched widget calls update(), which sorts the visible
 * widgets by edge, lets covered() find the widest margin per side, then stores and forwards the
 * result.
 */
#include "FreeViewInsets.h"

#include "GlobeCamera.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

FreeViewInsets::FreeViewInsets(GlobeCamera* rig, QWidget* area, QObject* parent)
    : QObject(parent), _rig(rig), _area(area)
{
    if (area)
        area->installEventFilter(this);
}

void FreeViewInsets::watch(QWidget* widget, Edge edge)
{
    if (!widget)
        return;
    _watched.append({widget, edge});
    widget->installEventFilter(this);
}

QMarginsF FreeViewInsets::covered(const QSize& area, const QList<QRect>& top, const QList<QRect>& bottom,
                                  const QList<QRect>& sides)
{
    const QRect view(QPoint(0, 0), area);
    double t = 0.0, b = 0.0, l = 0.0, r = 0.0;
    for (const QRect& rect : top) {
        const QRect in = rect & view;
        // bottom() is the last row inside the rectangle, hence the + 1: a bar at y 0 with height
        // 40 has bottom() 39 and covers 40.
        if (!in.isEmpty())
            t = std::max(t, double(in.bottom() + 1));
    }
    for (const QRect& rect : bottom) {
        const QRect in = rect & view;
        if (!in.isEmpty())
            b = std::max(b, double(area.height() - in.top()));
    }
    for (const QRect& rect : sides) {
        const QRect in = rect & view;
        if (in.isEmpty())
            continue;
        // In a view 1000 wide, a panel at x 700 with width 300 has its centre at 849; 1698 reaches
        // 1000, so it covers 300 on the right.
        if (2 * in.center().x() >= area.width())
            r = std::max(r, double(area.width() - in.left()));
        else
            l = std::max(l, double(in.right() + 1));
    }
    return QMarginsF(l, t, r, b);
}

void FreeViewInsets::update()
{
    if (!_area || !_rig)
        return;
    QList<QRect> top, bottom, sides;
    for (const Watched& w : std::as_const(_watched)) {
        // isVisibleTo() ignores whether the area itself is shown, so the margins can be measured
        // before the window appears.
        if (!w.widget || !w.widget->isVisibleTo(_area))
            continue;
        const QRect rect(w.widget->mapTo(_area, QPoint(0, 0)), w.widget->size());
        (w.edge == Edge::Top ? top : w.edge == Edge::Bottom ? bottom : sides).append(rect);
    }
    _insets = covered(_area->size(), top, bottom, sides);
    _rig->set_free_view_insets(_insets);
}

bool FreeViewInsets::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        update();
        break;
    default:
        break;
    }
    // The event is only observed; the base class returns false, so it still reaches the widget.
    return QObject::eventFilter(watched, event);
}
