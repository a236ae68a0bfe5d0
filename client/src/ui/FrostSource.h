#pragma once
// The blurred copy of the 3D view's frame that frosted controls show behind
// their tint. One process-wide source: the scene that owns a 3D view hands
// every new copy to set_frame, and reads `wanted` (or wanted_changed) to
// make the copy only while a frosted control is visible. The theme's style
// paints the copy behind every control that UiTheme::frost marked.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

class QPainter;
class QPainterPath;
class QWidget;

class FrostSource : public QObject {
    Q_OBJECT
public:
    // Created on first use; lives for the whole process.
    static FrostSource* instance();

    // Marks `widget` as frosted (idempotent). It is forgotten when destroyed.
    void add(QWidget* widget);
    bool is_frosted(const QWidget* widget) const;
    // Some frosted control is visible.
    bool wanted() const { return _wanted; }
    int frosted_count() const { return int(_widgets.size()); }

    // A new blurred copy of the picture of `view`, covering the whole view at
    // any scale. Visible frosted controls of the same window repaint, at most
    // every REPAINT_INTERVAL_MS: a blurred backdrop a frame or two behind the
    // globe looks the same, and repainting every panel every frame would cost
    // the frame. The last copy is always painted.
    void set_frame(QWidget* view, const QImage& image);
    static constexpr int REPAINT_INTERVAL_MS = 50;
    int repaints() const { return _repaints; }
    // Forgets the copy of `view` (its scene goes away).
    void clear(QWidget* view);
    const QImage& image() const { return _image; }

    // Paints the copy behind `widget`, darkened to 75 %, inside `clip` (in
    // the widget's coordinates) at `opacity`. False when there is no copy
    // for the widget's window, and nothing is painted.
    bool paint_behind(QPainter& painter, const QWidget* widget, const QPainterPath& clip, double opacity) const;

Q_SIGNALS:
    void wanted_changed(bool wanted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrostSource();
    void _update_wanted();
    void _repaint();

    QSet<QWidget*> _widgets;
    QPointer<QWidget> _view;
    QImage _image;
    bool _wanted = false;
    int _pending = 0; // frame driver timer of the repaint that waits, 0 when none
    qint64 _last_repaint_ms = -1;
    int _repaints = 0;
};
