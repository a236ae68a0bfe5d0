/*
 * Reads the JSON file of start values and answers questions about it. load_from checks the file
 * and copies out the top-level texts but keeps the countries as raw JSON, so a malformed country
 * shows up only when it is asked for. A caller then goes from get_country to lookup to
 * describe_source, and each of these answers a missing or wrongly typed value with an empty object
 * or a fallback text instead of an error.
 */
#include "WorldData.h"

#include "Json.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QDebug>

const QMap<QString, QString>& WorldData::class_names()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("verified"), QStringLiteral("verifiziert")},
        {QStringLiteral("estimated"), QStringLiteral("Schätzung")},
        {QStringLiteral("modeled"), QStringLiteral("modelliert")},
        {QStringLiteral("fictional"), QStringLiteral("Simulation (nach dem Startdatum entstanden)")},
    };
    return names;
}

std::unique_ptr<WorldData> WorldData::load_from(const QString& path)
{
    // Checked before opening, so that an absent file, which only needs the importer to be run,
    // gives a warning, while a file that exists but cannot be used gives the error below.
    if (!QFileInfo(path).isFile()) {
        qWarning().noquote()
            << QStringLiteral("WorldData: '%1' nicht gefunden – tools/data_import/import_world_data ausführen.").arg(path);
        return nullptr;
    }
    QFile file(path);
    QJsonObject root;
    const bool readable = file.open(QIODevice::ReadOnly);
    if (!readable || !json::parse_object(file.readAll(), root)
        || json::num(root, QLatin1StringView("format")) != SUPPORTED_FORMAT) {
        qCritical().noquote()
            << QStringLiteral("WorldData: '%1' ist ungültig oder hat ein nicht unterstütztes Format.").arg(path);
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<WorldData> world(new WorldData);
    world->_start_date = json::str(root, QLatin1StringView("start_date"));
    world->_wikidata_status = json::str(root, QLatin1StringView("wikidata_status"));
    const QJsonObject sources = json::obj(root, QLatin1StringView("sources"));
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        // A description that is not text is no description.
        if (it.value().isString())
            world->_sources.insert(it.key(), it.value().toString());
    }
    world->_countries = json::obj(root, QLatin1StringView("countries"));
    return world;
}

QJsonObject WorldData::lookup(const QJsonObject& country, const QString& path)
{
    if (path.isEmpty())
        return {};
    QJsonValue current(country);
    // For "economy.gdp_usd" the loop goes from the country to economy and then to gdp_usd. An
    // absent key gives an undefined value, which ends the search at the next step or in the check
    // after the loop.
    for (const QString& key : path.split(QLatin1Char('.'))) {
        if (!current.isObject())
            return {};
        current = current.toObject().value(key);
    }
    return current.isObject() ? current.toObject() : QJsonObject();
}

QJsonObject WorldData::get_country(const QString& code) const
{
    const QJsonValue country = _countries.value(code);
    return country.isObject() ? country.toObject() : QJsonObject();
}

QString WorldData::describe_source(const QJsonObject& node) const
{
    if (node.isEmpty())
        return QStringLiteral("Keine Daten in den verwendeten Quellen.");

    QStringList lines;
    // Kept apart from the "?" placeholder, so that a node without a source does not pick up the
    // description of an entry that happens to be named "?".
    const bool has_source = node.value(QLatin1StringView("source")).isString();
    const QString source = json::str(node, QLatin1StringView("source"), QStringLiteral("?"));
    lines << QStringLiteral("Quelle: %1").arg(source);
    if (node.contains(QLatin1StringView("indicator")))
        lines << QStringLiteral("Indikator: %1").arg(json::to_str(node.value(QLatin1StringView("indicator"))));
    if (node.contains(QLatin1StringView("year")))
        lines << QStringLiteral("Jahr: %1").arg(json::integer(node, QLatin1StringView("year")));
    if (node.contains(QLatin1StringView("as_of")))
        lines << QStringLiteral("Stand: %1").arg(json::to_str(node.value(QLatin1StringView("as_of"))));
    if (node.contains(QLatin1StringView("day"))) {
        const qint64 day = json::integer(node, QLatin1StringView("day"), -1);
        // Day 0 is the start itself and gets a line; a negative day gets none.
        if (day >= 0)
            lines << QStringLiteral("Spieltag: %1 seit Start (serverseitig berechnet)").arg(day);
    }
    const QString cls = json::str(node, QLatin1StringView("class"));
    lines << QStringLiteral("Einstufung: %1").arg(class_names().value(cls, QStringLiteral("unbekannt")));
    if (has_source) {
        const auto description = _sources.constFind(source);
        if (description != _sources.constEnd())
            lines << description.value();
    }
    return lines.join(QLatin1Char('\n'));
}
