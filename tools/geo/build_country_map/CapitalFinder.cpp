#include "CapitalFinder.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <tuple>

namespace {

// Among several capitals of one country the official one comes first, then
// the seat of government ("Administrative"), then the more prominent place.
int capin_rank(const QString& capin) {
    if (capin.startsWith(QLatin1String("Official"))) return 0;
    if (capin.startsWith(QLatin1String("Administrative"))) return 1;
    return 2;
}

} // namespace

std::optional<CapitalFinder> CapitalFinder::load(const QString& places_csv, const QString& factbook_extract, QString* error) {
    std::optional<toolgeo::CsvTable> places = toolgeo::CsvTable::load(places_csv, error);
    if (!places) return std::nullopt;
    CapitalFinder f;
    // Tier 0: national capitals (ADM0CAP = 1). Tier 1, for units without one
    // (Hong Kong, Macao, Åland, Palestine): their own region capital.
    QHash<QString, std::tuple<int, int, int, double>> best;  // code -> (tier, capin rank, scalerank, -pop)
    for (int r = 0; r < places->row_count(); ++r) {
        auto v = [&](const char* c) { return places->value(r, QLatin1String(c)).trimmed(); };
        const QString cla = v("FEATURECLA");
        const QString code = v("ADM0_A3");
        int tier = 0;
        if (v("ADM0CAP") == QLatin1String("1") && cla == QLatin1String("Admin-0 capital")) {
            tier = 0;
        } else if (cla == QLatin1String("Admin-0 region capital")) {
            // Germany's representation to the Palestinian Authority sits in Ramallah.
            tier = (code == QLatin1String("PSX") && v("NAME") == QLatin1String("Ramallah")) ? 1 : 2;
        } else {
            continue;
        }
        bool oklat = false, oklon = false;
        Capital c{v("NAME"), v("NAME_DE"), v("LATITUDE").toDouble(&oklat), v("LONGITUDE").toDouble(&oklon),
                  QStringLiteral("ne")};
        if (!oklat || !oklon || c.name.isEmpty()) continue;
        const auto key =
            std::make_tuple(tier, capin_rank(v("CAPIN")), v("SCALERANK").toInt(), -v("POP_MAX").toDouble());
        const auto it = best.constFind(code);
        if (it == best.constEnd() || key < *it) {
            best.insert(code, key);
            f._natural_earth.insert(code, c);
        }
    }
    // A region capital only stands in when the Factbook has no capital either
    // (see capital_of); national capitals always win.
    for (auto it = best.constBegin(); it != best.constEnd(); ++it)
        if (std::get<0>(it.value()) > 0) f._regional.insert(it.key(), f._natural_earth.take(it.key()));

    if (!factbook_extract.isEmpty()) {
        QFile file(factbook_extract);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("cannot open %1").arg(factbook_extract);
            return std::nullopt;
        }
        const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
        // Sorted keys (QJsonObject order) keep the choice deterministic.
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            const QJsonObject p = it.value().toObject();
            if (p.value(QLatin1String("mapping")).toString() != QLatin1String("exact")) continue;
            const QString code = p.value(QLatin1String("ne_adm0_a3")).toString();
            QString name = p.value(QLatin1String("capital_name")).toString().trimmed();
            const auto ll = parse_factbook_coordinates(p.value(QLatin1String("capital_coordinates")).toString());
            // Texts such as "no official capital; ..." or "administered from London" name no city.
            if (code.isEmpty() || !ll || name.isEmpty() || !name.at(0).isUpper()) continue;
            const qsizetype paren = name.indexOf(u'(');
            if (paren > 0) name = name.left(paren).trimmed();
            const qsizetype semi = name.indexOf(u';');
            if (semi > 0) name = name.left(semi).trimmed();
            if (!f._factbook.contains(code))
                f._factbook.insert(code, Capital{name, QString(), ll->first, ll->second, QStringLiteral("factbook")});
        }
    }
    return f;
}

std::optional<Capital> CapitalFinder::capital_of(const QString& code) const {
    if (const auto it = _natural_earth.constFind(code); it != _natural_earth.constEnd()) return *it;
    if (const auto it = _factbook.constFind(code); it != _factbook.constEnd()) return *it;
    if (const auto it = _regional.constFind(code); it != _regional.constEnd()) return *it;
    return std::nullopt;
}

std::optional<std::pair<double, double>> CapitalFinder::parse_factbook_coordinates(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s+(\\d{1,2})\\s*([NS])\\s*,\\s*(\\d{1,3})\\s+(\\d{1,2})\\s*([EW])\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    double lat = m.captured(1).toDouble() + m.captured(2).toDouble() / 60.0;
    double lon = m.captured(4).toDouble() + m.captured(5).toDouble() / 60.0;
    if (m.captured(3) == QLatin1String("S")) lat = -lat;
    if (m.captured(6) == QLatin1String("W")) lon = -lon;
    if (lat > 90.0 || lon > 180.0) return std::nullopt;
    return std::make_pair(lat, lon);
}
