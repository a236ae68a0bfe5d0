/*
 * Turns two polygon layers into one list of admin units, each with its owner in the chosen point
 * of view. The attribute CSV supplies that view and the German country names. The admin-1 features
 * then become units, merged where country, ISO code and name agree, and the de-facto codes seen on
 * the way decide which admin-0 countries are appended whole, so the order of the two passes
 * matters. The first file that can't be loaded ends the reading with nullopt.
 */
#include "AdminUnitReader.h"

#include "CsvTable.h"
#include "GeoJsonReader.h"
#include "PoliticalView.h"

#include <QSet>

namespace {

QString first_non_empty(std::initializer_list<QString> candidates)
{
    for (const QString& c : candidates)
        if (!c.trimmed().isEmpty())
            return c.trimmed();
    return {};
}

} // namespace

std::optional<AdminUnitReader::Result> AdminUnitReader::read(const Input& input, QString* error)
{
    const std::optional<toolgeo::CsvTable> attributes = toolgeo::CsvTable::load(input.attributes_path, error);
    if (!attributes)
        return std::nullopt;
    const std::optional<toolgeo::PoliticalView> view =
        toolgeo::PoliticalView::load_german(input.attributes_path, error);
    if (!view)
        return std::nullopt;
    Result result;
    for (int r = 0; r < attributes->row_count(); ++r) {
        const QString a3 = attributes->value(r, QStringLiteral("ADM0_A3"));
        result.country_name_de.insert(a3, first_non_empty({attributes->value(r, QStringLiteral("NAME_DE")),
                                                           attributes->value(r, QStringLiteral("NAME"))}));
    }
    // Land that the view leaves to nobody stays with its de-facto holder, so
    // that it remains land with a province.
    auto holder = [](const QString& code, const QString& de_facto) { return code.isEmpty() ? de_facto : code; };

    const auto admin1 = toolgeo::GeoJsonReader::read(input.admin1_path, error);
    if (!admin1)
        return std::nullopt;
    QSet<QString> with_units;
    QHash<QString, size_t> by_iso_and_name;
    for (const toolgeo::GeoFeature& f : *admin1) {
        // Skipped before its code reaches with_units, so a country whose provinces all lack
        // polygons can still come in from admin-0.
        if (f.polygons.empty())
            continue;
        AdminUnit u;
        const QString a3 = f.text("adm0_a3");
        u.iso = f.text("iso_3166_2");
        u.source_name = f.text("name").trimmed();
        u.type = f.text("type_en").trimmed();
        const QString key = a3 + QLatin1Char('|') + u.iso + QLatin1Char('|') + u.source_name;
        // Without an ISO code two features are never merged, however alike their names. A merged
        // feature adds only its polygons; name, label point and owner stay those of the first.
        if (!u.iso.isEmpty()) {
            const auto it = by_iso_and_name.constFind(key);
            if (it != by_iso_and_name.constEnd()) {
                auto& polygons = result.units[*it].polygons;
                polygons.insert(polygons.end(), f.polygons.begin(), f.polygons.end());
                continue;
            }
            // The size is the position this unit takes at the push_back below, so nothing may be
            // appended or skipped in between.
            by_iso_and_name.insert(key, result.units.size());
        }
        u.code = holder(view->country_of_admin1(f.properties), a3);
        u.name = first_non_empty({f.text("name_de"), f.text("name"), f.text("name_en"), f.text("name_alt"),
                                  f.text("name_local"), result.country_name_de.value(a3), a3});
        u.region = f.text("region").trimmed();
        u.label_lat = f.properties.value(QLatin1String("latitude")).toDouble();
        u.label_lon = f.properties.value(QLatin1String("longitude")).toDouble();
        u.polygons = f.polygons;
        // Holds the de-facto code, not u.code, because the admin-0 pass tests its own ADM0_A3
        // against this set.
        with_units.insert(a3);
        result.units.push_back(std::move(u));
    }

    const auto admin0 = toolgeo::GeoJsonReader::read(input.admin0_path, error);
    if (!admin0)
        return std::nullopt;
    for (const toolgeo::GeoFeature& f : *admin0) {
        const QString a3 = f.text("ADM0_A3");
        if (f.polygons.empty() || with_units.contains(a3))
            continue;
        AdminUnit u;
        u.code = holder(view->country_of(a3), a3);
        // The country code fills the ISO field here, while region and type stay empty.
        u.iso = a3;
        u.source_name = f.text("NAME");
        u.name = first_non_empty({f.text("NAME_DE"), f.text("NAME"), a3});
        u.label_lat = f.properties.value(QLatin1String("LABEL_Y")).toDouble();
        u.label_lon = f.properties.value(QLatin1String("LABEL_X")).toDouble();
        u.polygons = f.polygons;
        result.units.push_back(std::move(u));
    }
    return result;
}
