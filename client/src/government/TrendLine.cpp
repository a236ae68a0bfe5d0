/*
 * Keeps a bounded history of samples and draws it as one polyline. Each new sample schedules a
 * repaint, which rescales the whole history to its own minimum and maximum, so the line shows
 * relative movement, not absolute size.
 */
#include "TrendLine.h"

#include <QPainter>
#include <algorithm>

TrendLine::TrendLine(const QColor& color, QWidget* parent)
    : QWidget(parent), _color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(34, 16);
}

void TrendLine::add_sample(float value)
{
    _samples.append(value);
    while (_samples.size() > MAX_SAMPLES)
        _samples.removeFirst();
    update();
}

QList<QPointF> TrendLine::points(const QList<float>& samples, const QSizeF& size)
{
    QList<QPointF> out;
    const qsizetype n = samples.size();
    // A single sample would make the divisor n - 1 below zero.
    if (n < 2)
        return out;
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    const double low = *lo;
    // The floor prevents division by zero when all samples are equal; such a line runs along the
    // bottom edge.
    const double span = std::max(double(*hi) - low, 0.0001);
    for (qsizetype j = 0; j < n; ++j) {
        const double x = double(j) / double(n - 1) * size.width();
        const double y = size.height() - (double(samples[j]) - low) / span * size.height();
        out.append(QPointF(x, y));
    }
    return out;
}

void TrendLine::paintEvent(QPaintEvent*)
{
    const QList<QPointF> line = points(_samples, QSizeF(size()));
    if (line.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line.constData(), int(line.size()));
}
