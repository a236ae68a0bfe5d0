#pragma once
// Numbers in the Factbook's field texts: "$263.62 billion (2024 est.)",
// "-$4.513 billion (2021 est.)", "27.5% of GDP (2017 est.)", "2,381,740 sq km",
// and the free texts of the military personnel strengths.

#include <QString>
#include <optional>

struct FactbookAmount {
    double value = 0.0;
    int year = 0;           // 0: the text names no year
    bool estimated = false; // the text marks the figure "est."
};

class FactbookText {
public:
    // The amount a text starts with; nothing when it does not start with one.
    static std::optional<FactbookAmount> amount(const QString& text);

    // The first strength that a personnel text names ("approximately 1.28
    // million active duty ..."); of a range ("230-240,000") the lower end,
    // since that is the figure the text vouches for. Always an estimate.
    static std::optional<FactbookAmount> personnel(const QString& text);

private:
    static double magnitude(const QString& word);
    static int year_in(const QString& text);
};
