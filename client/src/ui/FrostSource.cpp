#include "FrostSource.h"

#include "FrameDriver.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

FrostSource* FrostSource::instance()
{
    static FrostSource* source = new FrostSource;
    return source;
}

FrostSource::FrostSource() = default;

void FrostSource::add(QWidget* widget)
{
    if (!widget || _widgets.contains(widget))
        return;
    _widgets.insert(widget);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this, widget] {
        _widgets.remove(widget);
        _update_wanted();
    });
    _update_wanted();
}

bool FrostSource::is_frosted(const QWidget* widget) const
{
    return _widgets.contains(const_cast<QWidget*>(widget));
}

bool FrostSource::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        _update_wanted();
    return QObject::eventFilter(watched, event);
}

void FrostSource::_update_wanted()
{
    bool wanted = false;
    for (QWidget* w : std::as_const(_widgets)) {
        if (w->isVisible()) {
            wanted = true;
            break;
        }
    }
    if (wanted == _wanted)
        return;
    _wanted = wanted;
    emit wanted_changed(wanted);
}

void FrostSource::set_frame(QWidget* view, const QImage& image)
{
    _view = view;
    _image = image;
    if (!view)
        return;
    FrameDriver* driver = FrameDriver::instance();
    const qint64 now = driver->monotonic_ms();
    const qint64 since = _last_repaint_ms < 0 ? REPAINT_INTERVAL_MS : now - _last_repaint_ms;
    if (since >= REPAINT_INTERVAL_MS || since < 0) {
        if (_pending)
            driver->cancel_timer(_pending);
        _pending = 0;
        _repaint();
    } else if (!_pending) {
        // The last copy is painted when the interval is over, also if no frame follows.
        _pending = driver->call_after(double(REPAINT_INTERVAL_MS - since) / 1000.0, this, [this] {
            _pending = 0;
            _repaint();
        });
    }
}

void FrostSource::_repaint()
{
    _last_repaint_ms = FrameDriver::instance()->monotonic_ms();
    if (!_view)
        return;
    ++_repaints;
    const QWidget* window = _view->window();
    for (QWidget* w : std::as_const(_widgets))
        if (w->isVisible() && w->window() == window)
            w->update();
}

void FrostSource::clear(QWidget* view)
{
    if (_view == view) {
        _view = nullptr;
        _image = QImage();
    }
}

bool FrostSource::paint_behind(QPainter& painter, const QWidget* widget, const QPainterPath& clip,
                               double opacity) const
{
    if (!_view || _image.isNull() || !widget || widget->window() != _view->window() || _view->width() <= 0
        || _view->height() <= 0 || opacity <= 0.0)
        return false;
    const QPoint offset = widget->mapTo(widget->window(), QPoint(0, 0)) - _view->mapTo(_view->window(), QPoint(0, 0));
    const double sx = double(_image.width()) / _view->width();
    const double sy = double(_image.height()) / _view->height();
    const QRectF target = clip.boundingRect();
    const QRectF source((target.x() + offset.x()) * sx, (target.y() + offset.y()) * sy, target.width() * sx,
                        target.height() * sy);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * std::min(1.0, opacity));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, _image, source);
    painter.fillRect(target, QColor(0, 0, 0, 64)); // darkened to 75 %
    painter.restore();
    return true;
}
