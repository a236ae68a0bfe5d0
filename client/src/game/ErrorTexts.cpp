/*
 * Translates the codes of refused commands into sentences for the player. Two constant hash tables
 * hold the texts, and message_for() searches ERROR_TEXTS first, then FURTHER_TEXTS, and finally
 * falls back to a sentence that quotes the bare code, so a code without an entry still gives a
 * readable line. The tables are filled during static initialisation, so message_for() must not be
 * called from the initialiser of a static object in another source file, whose order relative to
 * them is not fixed.
 */
#include "ErrorTexts.h"

// Keys are matched exactly, including case, so each must be spelled just as the code arrives. If a
// code stood in both tables, the text here would win. The shortcut keys (K, B) and the range of 2
// 500 km are fixed parts of the sentences and must be edited by hand when the bindings or the
// limit change.
const QHash<QString, QString> ErrorTexts::ERROR_TEXTS{
    {QStringLiteral("balance_major"),
     QStringLiteral("Großmächte sind begrenzt: Erst wenn mehr Spieler auf dem Server sind, wird wieder eine frei. "
                    "Wähle eine Mittelmacht.")},
    {QStringLiteral("login_required"), QStringLiteral("Dafür zuerst anmelden (Taste K).")},
    {QStringLiteral("not_owner"), QStringLiteral("Das ist nicht dein Land.")},
    {QStringLiteral("country_taken"), QStringLiteral("Dieses Land wird bereits von einem anderen Spieler regiert.")},
    {QStringLiteral("already_owner"), QStringLiteral("Du regierst schon ein Land – erst freigeben (Taste K).")},
    {QStringLiteral("not_permitted"), QStringLiteral("Nicht erlaubt.")},
    {QStringLiteral("no_route"), QStringLiteral("Kein Weg – das Ziel liegt hinter fremdem Gebiet ohne Militärzugang.")},
    {QStringLiteral("no_access"),
     QStringLiteral("Kein Militärzugang in diesem Land (nur eigenes Land, Bündnispartner, NATO).")},
    {QStringLiteral("out_of_range"), QStringLiteral("Außer Reichweite (Luftgeschwader: 2 500 km).")},
    {QStringLiteral("budget"),
     QStringLiteral("Der Verteidigungshaushalt reicht nicht – Verteidigungsanteil erhöhen (B).")},
    {QStringLiteral("in_training"), QStringLiteral("Die Einheit ist noch in Ausbildung.")},
    {QStringLiteral("no_base"), QStringLiteral("Keine geeignete Basis (Hauptstadt bzw. Hafen).")},
    {QStringLiteral("treaty_blocks_war"), QStringLiteral("Ein Vertrag oder Bündnis verbietet diesen Krieg.")},
    {QStringLiteral("truce"), QStringLiteral("Es gilt noch ein Waffenstillstand.")},
    {QStringLiteral("at_war"), QStringLiteral("Diese Länder führen bereits Krieg.")},
    {QStringLiteral("build_denied"), QStringLiteral("Hier kann nicht gebaut werden.")},
    {QStringLiteral("need_war"), QStringLiteral("Atomschläge sind nur gegen Kriegsgegner möglich.")},
    {QStringLiteral("no_tech"), QStringLiteral("Die nötige Forschung fehlt.")},
    {QStringLiteral("no_missile"), QStringLiteral("Keine Rakete oder kein Sprengkopf verfügbar.")},
    {QStringLiteral("not_leader"), QStringLiteral("Nur die Hauptkriegsparteien verhandeln den Frieden.")},
    {QStringLiteral("sanction_blocked"), QStringLiteral("Sanktion durch Vertrag oder Binnenmarkt ausgeschlossen.")},
};

// A new code needs only an entry in one of the tables, as message_for() does no other mapping.
// Several "unknown_" codes are worded as something that has ended, for example "unknown_war" as a
// war already over. "no_capital" speaks of political capital; the capital city is mentioned under
// "no_base" in the first table.
const QHash<QString, QString> ErrorTexts::FURTHER_TEXTS{
    {QStringLiteral("bad_args"), QStringLiteral("Ungültige Angaben – der Befehl wurde nicht ausgeführt.")},
    {QStringLiteral("unknown_country"), QStringLiteral("Dieses Land gibt es nicht (mehr).")},
    {QStringLiteral("unknown_unit"), QStringLiteral("Diese Einheit gibt es nicht mehr.")},
    {QStringLiteral("unknown_node"), QStringLiteral("Diese Provinz ist unbekannt.")},
    {QStringLiteral("unknown_war"), QStringLiteral("Dieser Krieg ist bereits beendet.")},
    {QStringLiteral("unknown_treaty"), QStringLiteral("Diesen Vertrag gibt es nicht mehr.")},
    {QStringLiteral("unknown_offer"), QStringLiteral("Dieses Angebot gilt nicht mehr.")},
    {QStringLiteral("unknown_deal"), QStringLiteral("Dieser Liefervertrag ist bereits beendet.")},
    {QStringLiteral("not_member"), QStringLiteral("Dein Land ist kein Mitglied dieser Organisation.")},
    {QStringLiteral("no_capital"), QStringLiteral("Nicht genug politisches Kapital.")},
    {QStringLiteral("network_exists"), QStringLiteral("In diesem Land besteht bereits ein Agentennetz.")},
    {QStringLiteral("network_limit"), QStringLiteral("Mehr Agentennetze kann dein Geheimdienst nicht führen.")},
    {QStringLiteral("already_known"), QStringLiteral("Diese Technologie ist bereits erforscht.")},
    {QStringLiteral("session_invalid"), QStringLiteral("Sitzung abgelaufen – bitte neu anmelden (Taste K).")},
    {QStringLiteral("rate_limited"), QStringLiteral("Zu viele Befehle – kurz warten.")},
    {QStringLiteral("save_failed"), QStringLiteral("Der Server konnte den Spielstand nicht speichern.")},
    {QStringLiteral("internal_error"), QStringLiteral("Serverfehler – bitte später erneut versuchen.")},
    {QStringLiteral("unknown_command"),
     QStringLiteral("Der Server kennt diesen Befehl nicht – passen Client und Server zusammen?")},
};

QString ErrorTexts::message_for(const QString& code)
{
    // constFind() tells a missing code apart from a found one with a single lookup, whereas
    // value() would return an empty text for a missing code.
    const auto it = ERROR_TEXTS.constFind(code);
    if (it != ERROR_TEXTS.constEnd())
        return *it;
    if (const auto further = FURTHER_TEXTS.constFind(code); further != FURTHER_TEXTS.constEnd())
        return *further;
    // An empty code normally ends here too, and the sentence then stops after the colon.
    return QStringLiteral("Server lehnte Befehl ab: %1").arg(code);
}
