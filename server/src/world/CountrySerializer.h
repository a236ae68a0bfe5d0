#pragma once
// Saving and restoring a country's live state.

#include "CountryState.h"

#include <QJsonObject>

class CountrySerializer {
public:
    static QJsonObject to_json(const CountryState& c);
    // Overwrites the live fields found in `o`; missing or mistyped keys keep
    // the start values already in `c`. Values are clamped to their ranges.
    static void apply_json(CountryState& c, const QJsonObject& o);
};
