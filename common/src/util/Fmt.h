#pragma once
// Number texts in the German form used everywhere in the interface: "." as
// thousands separator, "," as decimal separator, "Mio.", "Mrd.", "Bio.",
// " US$" and " %". The separators are fixed and never follow the locale.
//
// Values that are not finite (NaN, infinity) are written as "–".

#include <QString>

class Fmt {
public:
    Fmt() = delete;

    // Rounded half away from zero, with thousands separators: "1.234.567".
    static QString integer(double value);
    // Fixed-point with `decimals` digits (exact ties to the even neighbour,
    // as the standard fixed-point conversion rounds): "1.234,56".
    static QString decimal(double value, int decimals = 1);
    // Thousands-grouped below a million, else "1,2 Mio.", "2,50 Mrd.", "45,68 Bio.".
    static QString compact(double value);
    // compact() followed by " US$".
    static QString money_usd(double value);
    // decimal() followed by " %"; `value` is already in percent.
    static QString percent(double value, int decimals = 1);
    // "+" for a positive value (decided before rounding), then percent().
    static QString signed_percent(double value, int decimals = 1);
};
