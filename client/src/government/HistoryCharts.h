#pragma once
// The country card's tab "Verlauf": one line chart per key figure (BIP,
// growth, inflation, unemployment, debt, approval, stability, population)
// from the history the server sends with the country's detail.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class HistoryChart;
class QLabel;

class HistoryCharts : public QWidget {
    Q_OBJECT
public:
    struct Figure {
        QString key;
        QString caption;
    };
    static const QList<Figure>& FIGURES();

    explicit HistoryCharts(QWidget* parent = nullptr);

    // The detail's "history" (lists under "day" and each figure's key); an
    // empty or damaged record empties the charts.
    void set_history(const QJsonObject& history, double start_unix);
    HistoryChart* chart(const QString& key) const;
    QString note_text() const;

private:
    QList<HistoryChart*> _charts;
    QLabel* _note = nullptr;
};
