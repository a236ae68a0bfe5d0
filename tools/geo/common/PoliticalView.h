#pragma once
// Which admin-0 unit owns a piece of land in the world as the German
// government sees it.
//
// Natural Earth draws the de-facto situation by default and offers further
// points of view in the admin-0 table: ADM0_A3_DE names the unit that holds a
// unit's territory in Germany's view (Somaliland -> Somalia, N. Cyprus and the
// UN buffer zone -> Cyprus, Siachen -> India, Baikonur -> Kazakhstan, Bajo
// Nuevo and Serranilla -> Colombia; "-99" for land it leaves unassigned).
// The admin-1 layer has no such columns: Crimea (UA-43) and Sevastopol
// (UA-40) carry adm0_a3 RUS there, and are given back to Ukraine here, since
// Germany does not recognise their annexation.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace toolgeo {

class PoliticalView {
public:
    // From ne_10m_admin_0_countries_attributes.csv (columns ADM0_A3, ADM0_A3_DE).
    static std::optional<PoliticalView> load_german(const QString& attributes_csv, QString* error);

    // The unit that holds a unit's land in this view; "" when it is left
    // unassigned; the code itself for units the table does not know.
    QString country_of(const QString& adm0_a3) const;
    // The unit that holds an admin-1 polygon (properties "adm0_a3", "iso_3166_2").
    QString country_of_admin1(const QJsonObject& admin1_properties) const;
    // The de-facto unit of an admin-1 polygon, as the source has it.
    static QString de_facto_of_admin1(const QJsonObject& admin1_properties);
    // Whether a unit keeps its own record in this view (it is its own holder).
    bool is_shown(const QString& adm0_a3) const { return country_of(adm0_a3) == adm0_a3; }

    // Human-readable list of the reassignments, for the tools' logs and metadata.
    QStringList describe() const;

private:
    QHash<QString, QString> _unit_to_holder;       // only entries that differ
    QHash<QString, QString> _admin1_to_holder;     // iso_3166_2 -> unit
};

} // namespace toolgeo
