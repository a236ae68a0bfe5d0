/*
 * Builds a scrolling column with one line chart per row of a fixed figure table and fills the
 * charts from a JSON record of parallel lists. The table's order holds it together: the
 * constructor appends the charts in that order, and later calls use one index for both the table
 * row and its chart. Each JSON list becomes a vector of the same length, so a value keeps its
 * position next to its day. A note above the charts tells whether there are any days to show.
 */
#include "HistoryCharts.h"

#include "Fmt.h"
#include "HistoryChart.h"
#include "PanelLook.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

// Picks the text format by figure key. Keys without a branch of their own, such as inflation_pct
// or approval_pct, fall through to the plain percent format at the end.
HistoryChart::Formatter formatter_for(const QString& key)
{
    if (key == QLatin1String("gdp_usd"))
        return [](double v) { return Fmt::money_usd(v); };
    if (key == QLatin1String("growth_pct"))
        return [](double v) { return Fmt::signed_percent(v); };
    if (key == QLatin1String("stability"))
        return [](double v) { return Fmt::decimal(v, 1); };
    if (key == QLatin1String("population"))
        return [](double v) { return Fmt::compact(v); };
    return [](double v) { return Fmt::percent(v); };
}

// Keeps one output per input, since a value is matched to its day by position alone. An entry that
// is not a number becomes NaN, which the chart leaves as a gap: [1, null, 3] gives 1, NaN, 3.
QVector<double> numbers(const QJsonArray& list)
{
    QVector<double> out;
    out.reserve(list.size());
    for (const QJsonValue& v : list)
        out.push_back(v.isDouble() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN());
    return out;
}

} // namespace

const QList<HistoryCharts::Figure>& HistoryCharts::FIGURES()
{
    static const QList<Figure> figures{
        {QStringLiteral("gdp_usd"), QStringLiteral("BIP")},
        {QStringLiteral("growth_pct"), QStringLiteral("Wachstum")},
        {QStringLiteral("inflation_pct"), QStringLiteral("Inflation")},
        {QStringLiteral("unemployment_pct"), QStringLiteral("Arbeitslosigkeit")},
        {QStringLiteral("debt_pct_gdp"), QStringLiteral("Staatsschulden (% BIP)")},
        {QStringLiteral("approval_pct"), QStringLiteral("Zustimmung")},
        {QStringLiteral("stability"), QStringLiteral("Stabilität (0–100)")},
        {QStringLiteral("population"), QStringLiteral("Bevölkerung")},
    };
    return figures;
}

HistoryCharts::HistoryCharts(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 4, 0);
    layout->setSpacing(6);
    _note = new QLabel;
    _note->setWordWrap(true);
    PanelLook::text(_note, PanelLook::GREY, 11);
    layout->addWidget(_note);
    // Appending in table order is what lets set_history() and chart() use a table index on
    // _charts. The key also becomes the object name.
    for (const Figure& f : FIGURES()) {
        auto* chart = new HistoryChart(f.caption, formatter_for(f.key));
        chart->setObjectName(f.key);
        _charts << chart;
        layout->addWidget(chart);
    }
    layout->addStretch(1);
    scroll->setWidget(page);
    // Puts the empty state in place through the normal path. It has to come last, because it
    // writes to the note and to every chart.
    set_history({}, 0.0);
}

void HistoryCharts::set_history(const QJsonObject& history, double start_unix)
{
    // A missing or wrongly typed list reads as an empty array, so a record without days ends in
    // the "no history yet" note.
    const QVector<double> days = numbers(history.value(QStringLiteral("day")).toArray());
    for (int i = 0; i < FIGURES().size(); ++i) {
        const QVector<double> values = numbers(history.value(FIGURES()[i].key).toArray());
        // Lists of another length than the days belong to no month: no line at all.
        if (values.size() == days.size())
            _charts[i]->set_series(days, values, start_unix);
        else
            _charts[i]->set_series({}, {}, start_unix);
    }
    if (days.isEmpty())
        _note->setText(QStringLiteral("Noch kein Verlauf: Der Server zeichnet die Werte des Landes zu jedem "
                                      "Monatsbeginn auf (nur für simulierte Länder mit Serververbindung)."));
    else
        _note->setText(QStringLiteral("Monatswerte seit Spielbeginn · Maus über eine Linie zeigt Wert und Datum."));
}

// Searches the table and returns the chart at the same index, or null for a key the table does not
// hold.
HistoryChart* HistoryCharts::chart(const QString& key) const
{
    for (int i = 0; i < FIGURES().size(); ++i)
        if (FIGURES()[i].key == key)
            return _charts[i];
    return nullptr;
}

QString HistoryCharts::note_text() const
{
    return _note->text();
}
