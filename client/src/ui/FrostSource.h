#pragma once
// The registry of frosted controls: the widgets UiTheme::frost marked, each
// with the outline its style last painted. A 3D view under them composes the
// blurred, darkened copy of its own frame into those outlines on the GPU
// (RenderView::set_backdrop_source), so the controls themselves paint only
// their tint and border and never repaint because the globe moved. Where no
// 3D view lies under a control, it shows its tint alone.
//
// One process-wide registry. `wanted` tells whether any frosted control is
// visible; shapes_changed fires when one shows, hides, moves, resizes or
// paints a different outline or opacity, so that the view under it can
// compose again in the same frame.

#include "FrostShape.h"

#include <QObject>
#include <QPointer>
#include <vector>

class BoxStyle;
class QWidget;

class FrostSource : public QObject {
    Q_OBJECT
public:
    // A control paints up to two outlines: its background and its control box (a button's).
    enum class Layer { Background = 0, Control = 1 };

    // Created on first use; lives for the whole process.
    static FrostSource* instance();

    // Marks `widget` as frosted (idempotent). It is forgotten when destroyed.
    void add(QWidget* widget);
    bool is_frosted(const QWidget* widget) const;
    // Some frosted control is visible.
    bool wanted() const { return _wanted; }
    int frosted_count() const { return int(_entries.size()); }

    // The outline `widget` paints on `layer`, in the widget's coordinates
    // (the style calls this while painting). Fires shapes_changed when it differs.
    void set_shape(const QWidget* widget, Layer layer, const FrostShape& shape);
    // The outline of `box` drawn in `rect`: its shape, and the backdrop's
    // opacity following the box's own (a box of 25 % or more is fully opaque).
    static FrostShape shape_of_box(const BoxStyle& box, const QRectF& rect);

    // `view` composes the backdrop of the frosted controls over it (a 3D
    // view with shapes_over as its backdrop source). Forgotten when destroyed.
    void add_view(QWidget* view);
    // Where `widget` lies over a view that composes its backdrop, in the
    // widget's coordinates; empty when no such view lies under it. There the
    // style clears what lower controls painted under the control's outline:
    // the backdrop covers them, as a picture painted by the control would.
    QRectF composed_area(const QWidget* widget) const;

    // The outlines of the visible frosted controls of `view`'s window that
    // overlap it, in `view`'s coordinates, each clipped to its parents and to
    // the view, in the order the controls were frosted.
    std::vector<FrostShape> shapes_over(const QWidget* view) const;

Q_SIGNALS:
    void wanted_changed(bool wanted);
    void shapes_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* widget = nullptr;
        FrostShape shape[2];
        bool painted[2] = {false, false};
    };

    FrostSource();
    void _update_wanted();
    void _forget(QObject* widget);
    Entry* _find(const QWidget* widget);
    const Entry* _find(const QWidget* widget) const;
    // Before the control first paints: the outline of its theme box, or its whole rectangle.
    static FrostShape _shape_before_paint(const QWidget* widget);

    std::vector<Entry> _entries;
    std::vector<QPointer<QWidget>> _views;
    bool _wanted = false;
};
