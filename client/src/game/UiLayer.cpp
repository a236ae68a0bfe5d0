/*
 * Keeps the widget's mask equal to the joined rectangles of the children that take pointer input.
 * Child events attach this object as a filter to each added widget, and the filter recomputes the
 * mask whenever such a child is shown, hidden, moved or resized.
 */
#include "UiLayer.h"

#include <QChildEvent>
#include <QEvent>
#include <QRegion>

UiLayer::UiLayer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UI"));
    setFocusPolicy(Qt::NoFocus);
    update_input_area();
}

UiLayer::~UiLayer() = default;

void UiLayer::update_input_area()
{
    QRegion area;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isHidden() ignores whether the layer itself is on screen, so the area is also right
        // before the layer is shown.
        if (w && !w->isHidden() && !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            area += w->geometry();
    }
    // An empty mask would mean no mask at all; one pixel outside the layer means none of it.
    setMask(area.isEmpty() ? QRegion(-2, -2, 1, 1) : area);
}

bool UiLayer::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            if (event->type() == QEvent::ChildAdded)
                child->installEventFilter(this);
            update_input_area();
        }
    }
    return QWidget::event(event);
}

bool UiLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // A widget moved to another parent keeps this filter, so its events are ignored here.
        if (watched->parent() == this)
            update_input_area();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
