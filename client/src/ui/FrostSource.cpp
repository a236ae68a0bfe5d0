/*
 * Keeps a list of frosted widgets with the outlines they last painted, and a list of views that
 * draw the backdrop under them. An event filter on the widgets and set_shape(), called while they
 * paint, report changes through shapes_changed. A view then calls shapes_over() to get the
 * outlines above it in its own coordinates, while a widget's style can ask composed_area() where
 * such a view lies beneath. Positions are worked out on request from the widget tree, so the
 * entries hold no window coordinates that could go stale.
 */
#include "FrostSource.h"

#include "BoxStyle.h"
#include "UiTheme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>
#include <algorithm>

namespace {

// Rises from 0 at e0 to 1 at e1 with a flat start and end, and stays at 0 or 1 outside. The two
// edges must differ, as their distance is the divisor.
double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

FrostSource* FrostSource::instance()
{
    // Never deleted, so widgets destroyed late during shutdown still find a live registry.
    static FrostSource* source = new FrostSource;
    return source;
}

FrostSource::FrostSource() = default;

void FrostSource::add(QWidget* widget)
{
    // A second entry for the same widget would also connect its destroyed signal twice and return
    // its outlines twice.
    if (!widget || _find(widget))
        return;
    _entries.push_back(Entry{widget, {}, {}});
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, &FrostSource::_forget);
    _update_wanted();
    if (widget->isVisible())
        emit shapes_changed();
}

void FrostSource::_forget(QObject* widget)
{
    // The widget is being destroyed, so its pointer is compared and not used. The entry must go
    // before _update_wanted(), which asks the widget of every entry whether it is visible.
    const auto it = std::find_if(_entries.begin(), _entries.end(), [widget](const Entry& e) { return e.widget == widget; });
    if (it == _entries.end())
        return;
    _entries.erase(it);
    _update_wanted();
    emit shapes_changed();
}

FrostSource::Entry* FrostSource::_find(const QWidget* widget)
{
    for (Entry& e : _entries)
        if (e.widget == widget)
            return &e;
    return nullptr;
}

const FrostSource::Entry* FrostSource::_find(const QWidget* widget) const
{
    return const_cast<FrostSource*>(this)->_find(widget);
}

bool FrostSource::is_frosted(const QWidget* widget) const
{
    return widget && _find(widget);
}

bool FrostSource::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        _update_wanted();
        emit shapes_changed();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        // The cast holds because add() installs this filter on widgets alone. A hidden widget
        // contributes no outline, so its moves need no signal.
        if (static_cast<QWidget*>(watched)->isVisible())
            emit shapes_changed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FrostSource::_update_wanted()
{
    // The signal marks the change between none and some visible, not each widget that shows or
    // hides.
    const bool wanted = std::any_of(_entries.begin(), _entries.end(), [](const Entry& e) { return e.widget->isVisible(); });
    if (wanted == _wanted)
        return;
    _wanted = wanted;
    emit wanted_changed(wanted);
}

FrostShape FrostSource::shape_of_box(const BoxStyle& box, const QRectF& rect)
{
    FrostShape shape;
    shape.rect = rect;
    // Corners never take more than half of the shorter side, as in the box's own outline.
    const double limit = std::max(0.0, std::min(rect.width(), rect.height()) / 2.0);
    // In a 100 × 30 box the limit is 15, so a corner of 20 becomes 15.
    for (size_t i = 0; i < 4; ++i) {
        shape.corner[i] = std::clamp(box.corners[i].size, 0.0, limit);
        shape.cut[i] = box.corners[i].cut;
    }
    // A fill with alpha 0.1 gives t = 0.4 and an opacity of 0.352; from 0.25 on it is 1.
    shape.opacity = smoothstep(0.0, 0.25, box.fill.alphaF());
    return shape;
}

void FrostSource::set_shape(const QWidget* widget, Layer layer, const FrostShape& shape)
{
    Entry* entry = _find(widget);
    if (!entry)
        return;
    const int i = int(layer);
    // The style reports at every paint. Without this test each repaint would make the view compose
    // again, even with the same outline. The painted flag lets the first report through even if it
    // equals the default shape.
    if (entry->painted[i] && entry->shape[i] == shape)
        return;
    entry->shape[i] = shape;
    entry->painted[i] = true;
    if (widget->isVisible())
        emit shapes_changed();
}

void FrostSource::add_view(QWidget* view)
{
    if (!view || std::find(_views.begin(), _views.end(), view) != _views.end())
        return;
    // Views that were destroyed left null pointers behind, which are swept out here.
    std::erase_if(_views, [](const QPointer<QWidget>& v) { return v.isNull(); });
    _views.emplace_back(view);
    // Controls already shown clear what lies under them from now on.
    for (const Entry& e : _entries)
        if (e.widget->isVisible() && e.widget->window() == view->window())
            e.widget->update();
    emit shapes_changed();
}

QRectF FrostSource::composed_area(const QWidget* widget) const
{
    if (!widget)
        return {};
    const QWidget* window = widget->window();
    for (const QPointer<QWidget>& v : _views) {
        if (!v || v->window() != window || !v->isVisible() || v == widget)
            continue;
        // Both corners are mapped to the window and subtracted. For a view at (0, 0) and a widget
        // at (40, 60) the area starts at (-40, -60); it has the view's full size and is not cut to
        // the widget. The first matching view decides.
        return QRectF(QPointF(v->mapTo(window, QPoint(0, 0)) - widget->mapTo(window, QPoint(0, 0))), QSizeF(v->size()));
    }
    return {};
}

FrostShape FrostSource::_shape_before_paint(const QWidget* widget)
{
    if (const auto box = UiTheme::box_of(widget))
        return shape_of_box(*box, UiTheme::box_rect(*box, QRectF(widget->rect())));
    FrostShape whole;
    whole.rect = QRectF(widget->rect());
    return whole;
}

std::vector<FrostShape> FrostSource::shapes_over(const QWidget* view) const
{
    std::vector<FrostShape> shapes;
    if (!view || !view->isVisible())
        return shapes;
    const QWidget* window = view->window();
    const QPointF view_at = view->mapTo(window, QPoint(0, 0));
    const QRectF view_rect(QPointF(0, 0), QSizeF(view->size()));
    for (const Entry& e : _entries) {
        const QWidget* w = e.widget;
        if (w == view || !w->isVisible() || w->window() != window)
            continue;
        // Parents cut the control (scroll areas, panels that slide out); fading parents fade it.
        QRectF clip = view_rect;
        // Fades multiply on the way up, starting with the control's own effect: 0.5 on the control
        // and 0.5 on a panel around it leave 0.25. The window itself is not visited.
        double fade = 1.0;
        for (const QWidget* a = w; a && a != window; a = a->parentWidget()) {
            clip &= QRectF(QPointF(a->mapTo(window, QPoint(0, 0))) - view_at, QSizeF(a->size()));
            if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(a->graphicsEffect());
                effect && effect->isEnabled())
                fade *= effect->opacity();
        }
        if (clip.isEmpty() || fade <= 0.0)
            continue;
        const QPointF offset = QPointF(w->mapTo(window, QPoint(0, 0))) - view_at;
        const bool painted = e.painted[0] || e.painted[1];
        // A plain opaque background that holds the control's box already shows all of it (a button's).
        const FrostShape& back = e.shape[0];
        // Leaving out the covered box keeps the backdrop from being drawn twice in the same place.
        // The background must have four square corners, as a rounded one could leave a corner of
        // the box uncovered.
        const bool box_hidden = e.painted[0] && e.painted[1] && back.opacity >= 1.0
                                && back.corner == std::array<double, 4>{} && back.rect.contains(e.shape[1].rect);
        for (int i = 0; i < 2; ++i) {
            if ((painted && !e.painted[i]) || (i == 1 && box_hidden))
                continue;
            // A control that has not painted yet has one substitute outline, which the first pass
            // delivers.
            if (!painted && i > 0)
                break;
            FrostShape s = painted ? e.shape[i] : _shape_before_paint(w);
            s.rect.translate(offset);
            s.clip = clip;
            s.opacity *= fade;
            // The outline is tested against the clip as well, since a control may lie partly
            // inside the view while its painted box lies outside.
            if (s.opacity > 0.0 && s.rect.intersects(clip))
                shapes.push_back(s);
        }
    }
    return shapes;
}
