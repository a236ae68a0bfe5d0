/*
 * Stores figures in nested maps from country code to series to year and answers lookups on them.
 * latest() and at() both go through series(), which returns a copy, so asking for an unknown code
 * or series finds an empty map and creates no entry.
 */
#include "FigureTable.h"

QJsonObject Figure::to_node() const
{
    QJsonObject node;
    node.insert(QStringLiteral("value"), value);
    node.insert(QStringLiteral("source"), source);
    node.insert(QStringLiteral("class"), cls);
    node.insert(QStringLiteral("indicator"), indicator);
    // An unknown year is left out of the node instead of being written as 0.
    if (year > 0)
        node.insert(QStringLiteral("year"), year);
    if (!as_of.isEmpty())
        node.insert(QStringLiteral("as_of"), as_of);
    return node;
}

void FigureTable::add(const QString& code, const QString& series, const Figure& figure)
{
    QMap<int, Figure>& by_year = _figures[code][series];
    if (!by_year.contains(figure.year))
        by_year.insert(figure.year, figure);
}

std::optional<Figure> FigureTable::latest(const QString& code, const QString& series, int max_year) const
{
    const QMap<int, Figure> by_year = this->series(code, series);
    // The keys are sorted, so the walk starts behind the last year and steps back before reading.
    // With years 0, 2019 and 2023 and a limit of 2021 it returns 2019.
    for (auto it = by_year.constEnd(); it != by_year.constBegin();) {
        --it;
        if (it.key() <= max_year)
            return it.value();
    }
    return std::nullopt;
}

std::optional<Figure> FigureTable::at(const QString& code, const QString& series, int year) const
{
    const QMap<int, Figure> by_year = this->series(code, series);
    const auto it = by_year.constFind(year);
    if (it == by_year.constEnd())
        return std::nullopt;
    return it.value();
}

QMap<int, Figure> FigureTable::series(const QString& code, const QString& series) const
{
    return _figures.value(code).value(series);
}

QString weaker_class(const QString& a, const QString& b)
{
    auto rank = [](const QString& c) {
        if (c == QLatin1String("verified"))
            return 2;
        if (c == QLatin1String("estimated"))
            return 1;
        // Unknown class names rank as low as "modeled".
        return 0;
    };
    return rank(a) <= rank(b) ? a : b;
}
