#pragma once
// The world's foreign relations on the start date (2026-01-01): the
// organisations and their members, the bilateral treaties, the sanctions in
// force, the wars being fought and the ceasefires still fresh. The tables and
// their sources are listed in server/RULES.md.

#include <QString>
#include <QStringList>
#include <QVector>

namespace start_diplomacy {

struct OrgRow {
    const char* id;
    const char* name;      // German
    const char* kind;      // "alliance", "economic", "union", "organisation"
    const char* members;   // space-separated country codes
};

struct TreatyRow {
    const char* kind;
    const char* a;
    const char* b;
    const char* since;     // ISO date of signature
    double aid_pct_gdp;
};

struct SanctionRow {
    const char* imposers;  // space-separated codes, "EU" for every EU member
    const char* targets;
};

struct WarRow {
    const char* name;
    const char* attackers;
    const char* defenders;
    const char* since;
    const char* occupied;  // provinces of the defenders held by the attackers, names separated by '|'
};

struct TruceRow {
    const char* a;
    const char* b;
    const char* ceasefire; // ISO date; the truce lasts two years from it
};

struct RivalryRow {
    const char* a;
    const char* b;
    double opinion;        // added to both sides' opinion
};

QVector<OrgRow> organisations();
QVector<TreatyRow> treaties();
QVector<SanctionRow> sanctions();
const char* un_sanctioned();
// The Security Council of the start year, permanent members first.
const char* security_council();
QVector<WarRow> wars();
QVector<TruceRow> truces();
QVector<RivalryRow> rivalries();
// Countries that may apply to join the EU (Europe in the Council of Europe sense).
const char* european();

QStringList codes(const char* list);

} // namespace start_diplomacy
