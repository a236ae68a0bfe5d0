#include "ErrorTexts.h"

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

QString ErrorTexts::message_for(const QString& code)
{
    const auto it = ERROR_TEXTS.constFind(code);
    if (it != ERROR_TEXTS.constEnd())
        return *it;
    return QStringLiteral("Server lehnte Befehl ab: %1").arg(code);
}
