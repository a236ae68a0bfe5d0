/*
 * Selects the rows of the attribute table that become country records, numbers them and builds the
 * JSON fields that come from the table. The constructor sorts each row into _entries or _left_out,
 * then orders the entries by code so that their numbers do not depend on row order. base_record()
 * later reads the table again through the stored row number.
 */
#include "CountryCatalog.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

bool is_missing(const QString& v) {
    return v.isEmpty() || v == QLatin1String("-99") || v == QLatin1String("-099");
}

// The scale sets the decimals kept: with 1e4, 12.34567 becomes 123457 / 1e4 = 12.3457.
double rounded(double v, double scale) { return std::round(v * scale) / scale; }

} // namespace

CountryCatalog::CountryCatalog(const toolgeo::CsvTable& attributes, const toolgeo::PoliticalView& view,
                               const QSet<QString>& units_with_geometry)
    : _attributes(attributes) {
    const int a3 = attributes.column_index(QStringLiteral("ADM0_A3"));
    for (int r = 0; r < attributes.row_count(); ++r) {
        const QString code = attributes.value(r, a3).trimmed();
        if (code.isEmpty()) continue;
        if (!view.is_shown(code)) {
            const QString holder = view.country_of(code);
            _left_out << QStringLiteral("%1 (land belongs to %2)").arg(code, holder.isEmpty() ? QStringLiteral("nobody") : holder);
        } else if (!units_with_geometry.contains(code)) {
            _left_out << QStringLiteral("%1 (no geometry in the sources)").arg(code);
        } else {
            _entries.push_back({code, r});
        }
    }
    std::sort(_entries.begin(), _entries.end(), [](const CatalogEntry& a, const CatalogEntry& b) { return a.code < b.code; });
    // unique() removes adjacent duplicates only, hence the sort before it; a repeated code would
    // otherwise take two numbers.
    _entries.erase(std::unique(_entries.begin(), _entries.end(),
                               [](const CatalogEntry& a, const CatalogEntry& b) { return a.code == b.code; }),
                   _entries.end());
    // Numbers start at 1 because index_of() returns 0 for an unknown code.
    for (size_t i = 0; i < _entries.size(); ++i) _index.insert(_entries[i].code, static_cast<int>(i) + 1);
    _left_out.sort();
}

QJsonObject CountryCatalog::base_record(const CatalogEntry& e) const {
    auto v = [&](const char* column) { return _attributes.value(e.row, QLatin1String(column)).trimmed(); };
    QJsonObject rec;
    rec.insert(QStringLiteral("code"), e.code);
    rec.insert(QStringLiteral("name"), v("NAME"));
    const QString name_de = v("NAME_DE");
    rec.insert(QStringLiteral("name_de"), name_de.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name_de));
    rec.insert(QStringLiteral("name_long"), v("NAME_LONG"));

    // ISO_A2 is -99 (or "CN-TW") for some units whose code is ambiguous in
    // ISO terms; ISO_A2_EH gives the code the flag sets use (FR, NO, XK, TW).
    QString a2 = v("ISO_A2");
    if (is_missing(a2) || a2.size() != 2) a2 = v("ISO_A2_EH");
    // Without a two-character code in either column the key is left out, so readers must expect
    // records that lack it.
    if (!is_missing(a2) && a2.size() == 2) rec.insert(QStringLiteral("iso_a2"), a2.toLower());
    QString a3 = v("ISO_A3");
    if (is_missing(a3)) a3 = v("ISO_A3_EH");
    if (!is_missing(a3)) rec.insert(QStringLiteral("iso3"), a3);

    rec.insert(QStringLiteral("type"), v("TYPE"));
    rec.insert(QStringLiteral("sovereign"), v("SOVEREIGNT"));
    rec.insert(QStringLiteral("continent"), v("CONTINENT"));
    bool okx = false, oky = false;
    const double lx = v("LABEL_X").toDouble(&okx);
    const double ly = v("LABEL_Y").toDouble(&oky);
    // Stored as y before x, and only when both values parse.
    if (okx && oky) rec.insert(QStringLiteral("label"), QJsonArray{rounded(ly, 1e4), rounded(lx, 1e4)});
    bool okc = false;
    const int color = v("MAPCOLOR9").toInt(&okc);
    // Values outside 1 to 9 are treated as absent.
    if (okc && color >= 1 && color <= 9) rec.insert(QStringLiteral("map_color"), color);
    return rec;
}
