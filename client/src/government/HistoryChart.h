#pragma once
// One line chart of a figure over game time: the caption and the newest
// value above, the range of values on the left and the dates below (German
// texts), and under the pointer the nearest month's value and date.
// Samples that are not finite leave a gap in the line.

#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class HistoryChart : public QWidget {
    Q_OBJECT
public:
    using Formatter = std::function<QString(double)>;

    HistoryChart(const QString& caption, Formatter format, QWidget* parent = nullptr);

    // Days (game days, rising) and values of equal length; `start_unix` is day 0.
    void set_series(const QVector<double>& days, const QVector<double>& values, double start_unix);
    int sample_count() const { return int(_days.size()); }
    const QString& caption() const { return _caption; }
    // The newest finite value as text, "–" without one.
    QString latest_text() const;
    // The lowest and highest finite value as text ("–" without values).
    QString min_text() const;
    QString max_text() const;
    // The texts under the x axis: first and last date.
    QString first_date_text() const;
    QString last_date_text() const;
    // "value · date" of the sample under the pointer; empty while the pointer is away.
    const QString& hover_text() const { return _hover_text; }
    // The sample nearest to a horizontal position in the widget; -1 without samples.
    int sample_at(double x) const;

    // "1.2.2026" for a game day.
    static QString date_text(double start_unix, double day);

    QSize sizeHint() const override { return {340, 118}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF _plot_rect() const;
    double _x_of(double day) const;
    double _y_of(double value) const;

    QString _caption;
    Formatter _format;
    QVector<double> _days;
    QVector<double> _values;
    double _start_unix = 0.0;
    double _min = 0.0, _max = 0.0;
    bool _has_values = false;
    int _hover = -1;
    QString _hover_text;
};
