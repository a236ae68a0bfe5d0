/*
 * Draws one time series as a line chart with its range, its first and last dates and a readout for
 * the sample under the pointer. set_series() filters the data and computes the value range; the
 * coordinate helpers turn days and values into pixels for both painting and hit testing. Mouse
 * movement picks a sample through sample_at(), stores its index and text, and the next paint shows
 * them in place of the latest value.
 */
#include "HistoryChart.h"

#include "PanelLook.h"
#include "UiTheme.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr double LEFT_AXIS = 78.0;
constexpr double TOP_TEXT = 20.0;
constexpr double BOTTOM_TEXT = 16.0;
} // namespace

HistoryChart::HistoryChart(const QString& caption, Formatter format, QWidget* parent)
    : QWidget(parent)
    , _caption(caption)
    , _format(std::move(format))
{
    setMouseTracking(true);
    setMinimumHeight(110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Pairs days and values up to the shorter list. A sample with a non-finite day is dropped because
// it has no place on the axis, while a non-finite value is kept as a gap in the line. Both stored
// lists therefore keep the same length, and one index serves both.
void HistoryChart::set_series(const QVector<double>& days, const QVector<double>& values, double start_unix)
{
    _days.clear();
    _values.clear();
    const qsizetype n = std::min(days.size(), values.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!std::isfinite(days[i]))
            continue;
        _days.push_back(days[i]);
        _values.push_back(values[i]);
    }
    _start_unix = start_unix;
    _has_values = false;
    for (double v : _values) {
        if (!std::isfinite(v))
            continue;
        if (!_has_values) {
            _min = _max = v;
            _has_values = true;
        }
        _min = std::min(_min, v);
        _max = std::max(_max, v);
    }
    // The old index may lie beyond the end of the new lists, so the hover is cleared before the
    // next paint.
    _hover = -1;
    _hover_text.clear();
    update();
}

QString HistoryChart::date_text(double start_unix, double day)
{
    // Day 31 from a start of 0 gives 1.2.1970. The clamp keeps the product small enough for the
    // conversion to an integer.
    const double t = start_unix + std::clamp(day, 0.0, 1e7) * 86400.0;
    const QDate d = QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC).date();
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

QString HistoryChart::latest_text() const
{
    for (qsizetype i = _values.size() - 1; i >= 0; --i)
        if (std::isfinite(_values[i]))
            return _format(_values[i]);
    return QStringLiteral("–");
}

QString HistoryChart::min_text() const
{
    return _has_values ? _format(_min) : QStringLiteral("–");
}

QString HistoryChart::max_text() const
{
    return _has_values ? _format(_max) : QStringLiteral("–");
}

QString HistoryChart::first_date_text() const
{
    return _days.isEmpty() ? QString() : date_text(_start_unix, _days.first());
}

QString HistoryChart::last_date_text() const
{
    return _days.isEmpty() ? QString() : date_text(_start_unix, _days.last());
}

QRectF HistoryChart::_plot_rect() const
{
    return QRectF(LEFT_AXIS, TOP_TEXT + 4, std::max(10.0, width() - LEFT_AXIS - 8), height() - TOP_TEXT - BOTTOM_TEXT - 8);
}

// Scales linearly between the first and last stored day, so days have to come in ascending order
// and the list must not be empty. With days 0 to 10, day 5 lands in the middle. A single day has
// no span to divide by and is centred.
double HistoryChart::_x_of(double day) const
{
    const QRectF r = _plot_rect();
    const double first = _days.first(), last = _days.last();
    if (last <= first)
        return r.center().x();
    return r.left() + (day - first) / (last - first) * r.width();
}

// Screen y grows downward, so the minimum sits on the bottom edge and the maximum on the top. A
// constant series would divide by zero and is drawn at mid height instead.
double HistoryChart::_y_of(double value) const
{
    const QRectF r = _plot_rect();
    if (_max <= _min)
        return r.center().y();
    return r.bottom() - (value - _min) / (_max - _min) * r.height();
}

int HistoryChart::sample_at(double x) const
{
    if (_days.isEmpty())
        return -1;
    int best = 0;
    double best_dist = std::abs(_x_of(_days[0]) - x);
    for (int i = 1; i < _days.size(); ++i) {
        const double d = std::abs(_x_of(_days[i]) - x);
        // The strict comparison keeps the earlier sample when two are equally near.
        if (d < best_dist) {
            best = i;
            best_dist = d;
        }
    }
    return best;
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    const int i = sample_at(event->position().x());
    // Text and repaint are needed just when the pointer reaches another sample, not on every pixel
    // of movement. A gap can be hovered too and shows a dash with its date.
    if (i != _hover) {
        _hover = i;
        _hover_text = i < 0 ? QString()
                            : QStringLiteral("%1 · %2").arg(std::isfinite(_values[i]) ? _format(_values[i])
                                                                                      : QStringLiteral("–"),
                                                            date_text(_start_unix, _days[i]));
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void HistoryChart::leaveEvent(QEvent* event)
{
    _hover = -1;
    _hover_text.clear();
    update();
    QWidget::leaveEvent(event);
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(11);
    QFont caption_font = font();
    caption_font.setPixelSize(12);
    caption_font.setBold(true);

    p.setPen(PanelLook::LIGHT);
    p.setFont(caption_font);
    p.drawText(QRectF(0, 0, width(), TOP_TEXT), Qt::AlignLeft | Qt::AlignVCenter, _caption);
    p.setFont(small);
    const QString corner = _hover_text.isEmpty() ? latest_text() : _hover_text;
    p.setPen(_hover_text.isEmpty() ? PanelLook::LIGHT : UiTheme::ACCENT);
    p.drawText(QRectF(0, 0, width() - 4, TOP_TEXT), Qt::AlignRight | Qt::AlignVCenter, corner);

    const QRectF r = _plot_rect();
    p.setPen(QColor(82, 184, 255, 50));
    p.drawRect(r);
    p.setPen(PanelLook::GREY);
    // A series made up of gaps alone has days but no value range, so it ends here as an empty one
    // does, before the axis texts and coordinates are used.
    if (_days.isEmpty() || !_has_values) {
        p.drawText(r, Qt::AlignCenter, QStringLiteral("keine Daten"));
        return;
    }
    p.drawText(QRectF(0, r.top() - 6, LEFT_AXIS - 6, 14), Qt::AlignRight | Qt::AlignVCenter, max_text());
    p.drawText(QRectF(0, r.bottom() - 8, LEFT_AXIS - 6, 14), Qt::AlignRight | Qt::AlignVCenter, min_text());
    p.drawText(QRectF(r.left(), r.bottom() + 2, r.width(), BOTTOM_TEXT), Qt::AlignLeft | Qt::AlignVCenter,
               first_date_text());
    if (_days.size() > 1)
        p.drawText(QRectF(r.left(), r.bottom() + 2, r.width(), BOTTOM_TEXT), Qt::AlignRight | Qt::AlignVCenter,
                   last_date_text());

    QPainterPath path;
    // Tells whether the previous sample was finite. After a gap the path starts anew with moveTo,
    // so no line bridges the missing values: 3, 4, NaN, 6, 7 gives two separate strokes.
    bool open = false;
    for (int i = 0; i < _days.size(); ++i) {
        if (!std::isfinite(_values[i])) {
            open = false;
            continue;
        }
        const QPointF pt(_x_of(_days[i]), _y_of(_values[i]));
        if (open)
            path.lineTo(pt);
        else
            path.moveTo(pt);
        open = true;
    }
    p.setPen(QPen(UiTheme::ACCENT, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // One sample leaves a path with no segment to stroke, so it is marked with a dot.
    if (_days.size() == 1 && std::isfinite(_values[0])) {
        p.setBrush(UiTheme::ACCENT);
        p.drawEllipse(QPointF(_x_of(_days[0]), _y_of(_values[0])), 2.5, 2.5);
    }
    if (_hover >= 0) {
        const double x = _x_of(_days[_hover]);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        // Over a gap the vertical guide is still drawn, but there is no height at which to put the
        // marker.
        if (std::isfinite(_values[_hover])) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x, _y_of(_values[_hover])), 3.0, 3.0);
        }
    }
}
