#pragma once
// A small line chart of a statistic's recent samples (oldest at the left,
// newest at the right, lowest value at the bottom, highest at the top),
// drawn in the statistic's accent colour. Holds at most MAX_SAMPLES samples
// and redraws only when one is added.

#include <QColor>
#include <QList>
#include <QWidget>

class TrendLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_SAMPLES = 40;

    explicit TrendLine(const QColor& color, QWidget* parent = nullptr);

    // Appends a sample, dropping the oldest beyond MAX_SAMPLES.
    void add_sample(float value);
    const QList<float>& samples() const { return _samples; }
    // The points of the line in a box of `size` (none with fewer than two samples).
    static QList<QPointF> points(const QList<float>& samples, const QSizeF& size);

    QSize sizeHint() const override { return QSize(34, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    QList<float> _samples;
};
