/*
 * Pulls numbers out of free-form texts with regular expressions and returns them with a year and
 * an estimate flag. amount() accepts only a figure at the very start of a text and scales it
 * through magnitude(). personnel() instead scans on until a number qualifies as a strength, and
 * takes the year from year_in(). Both return nothing when no number fits.
 */
#include "FactbookText.h"

#include <QRegularExpression>

double FactbookText::magnitude(const QString& word)
{
    if (word == QLatin1String("thousand"))
        return 1e3;
    if (word == QLatin1String("million"))
        return 1e6;
    if (word == QLatin1String("billion"))
        return 1e9;
    if (word == QLatin1String("trillion"))
        return 1e12;
    // An amount without a scale word arrives here as an empty word and stays unscaled.
    return 1.0;
}

int FactbookText::year_in(const QString& text)
{
    // The year of a figure is given last, in brackets: "(2024 est.)", "(2025)".
    static const QRegularExpression year_re(QStringLiteral(R"(\((\d{4})(?:\s+est\.)?\))"));
    int year = 0;
    auto it = year_re.globalMatch(text);
    // Each match overwrites the one before, so the last bracketed year wins; without a match the
    // result stays 0.
    while (it.hasNext())
        year = it.next().captured(1).toInt();
    return year;
}

std::optional<FactbookAmount> FactbookText::amount(const QString& text)
{
    // The minus may stand before or after the dollar sign. The comma-grouped form must come first
    // in the alternation: with plain digits first, "2,381,740" would be read as 2.
    static const QRegularExpression amount_re(QStringLiteral(
        R"(^\s*(-)?\s*\$?\s*(-)?\s*((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?)(?:\s*(thousand|million|billion|trillion)\b)?)"));
    const QRegularExpressionMatch m = amount_re.match(text);
    // "3 sq km less than" is a bound, not a figure.
    if (!m.hasMatch() || text.contains(QLatin1String("less than")))
        return std::nullopt;
    bool ok = false;
    double value = QString(m.captured(3)).remove(QLatin1Char(',')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    value *= magnitude(m.captured(4));
    if (!m.captured(1).isEmpty() || !m.captured(2).isEmpty())
        value = -value;
    // The first bracketed year belongs to this figure; later ones to notes.
    static const QRegularExpression first_year_re(QStringLiteral(R"(\((\d{4})(?:\s+est\.)?\))"));
    const QRegularExpressionMatch y = first_year_re.match(text);
    FactbookAmount result;
    result.value = value;
    result.year = y.hasMatch() ? y.captured(1).toInt() : 0;
    result.estimated = text.contains(QLatin1String("est."));
    return result;
}

std::optional<FactbookAmount> FactbookText::personnel(const QString& text)
{
    static const QRegularExpression number_re(QStringLiteral(
        R"(((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?)(?:\s*-\s*((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?))?(?:\s*(million)\b)?)"));
    auto it = number_re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString low_text = m.captured(1);
        const QString high_text = m.captured(2);
        // The comma matters to the year test: "2,000" passes as a strength, while a bare "2000" is
        // taken for a year.
        const bool million = !m.captured(3).isEmpty();
        // Years ("in 2023", "(2025)") are not strengths.
        if (high_text.isEmpty() && !million && !low_text.contains(QLatin1Char(','))
            && low_text.size() == 4 && low_text.toInt() >= 1900 && low_text.toInt() <= 2100)
            continue;
        const double low = QString(low_text).remove(QLatin1Char(',')).toDouble();
        double value = low;
        if (high_text.isEmpty()) {
            if (million)
                value = low * 1e6;
        } else {
            const double high = QString(high_text).remove(QLatin1Char(',')).toDouble();
            // A range often writes its scale only once, at the upper end, so the lower end borrows
            // it: 1.1 becomes 1100000 and 230 becomes 230000. A range such as "1,500-2,000" meets
            // neither condition and keeps 1500.
            if (million && low < high)
                value = low * 1e6;          // "1.1-1.2 million"
            else if (low < 1000 && high >= 1000 && high_text.endsWith(QLatin1String(",000")))
                value = low * 1000;         // "230-240,000"
        }
        // A zero does not end the search; the next number gets its turn.
        if (value <= 0)
            continue;
        FactbookAmount result;
        result.value = value;
        result.year = year_in(text);
        result.estimated = true;
        return result;
    }
    return std::nullopt;
}
