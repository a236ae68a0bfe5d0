#include "ConnectionLine.h"
#include "ErrorTexts.h"
#include "Net.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <iterator>

namespace {

TEST(ErrorTexts, EveryKnownCodeHasItsMessageAndOthersTheFallback)
{
    struct Row {
        const char* code;
        const char* message;
    };
    const Row rows[] = {
        {"balance_major",
         "Großmächte sind begrenzt: Erst wenn mehr Spieler auf dem Server sind, wird wieder eine frei. "
         "Wähle eine Mittelmacht."},
        {"login_required", "Dafür zuerst anmelden (Taste K)."},
        {"not_owner", "Das ist nicht dein Land."},
        {"country_taken", "Dieses Land wird bereits von einem anderen Spieler regiert."},
        {"already_owner", "Du regierst schon ein Land – erst freigeben (Taste K)."},
        {"not_permitted", "Nicht erlaubt."},
        {"no_route", "Kein Weg – das Ziel liegt hinter fremdem Gebiet ohne Militärzugang."},
        {"no_access", "Kein Militärzugang in diesem Land (nur eigenes Land, Bündnispartner, NATO)."},
        {"out_of_range", "Außer Reichweite (Luftgeschwader: 2 500 km)."},
        {"budget", "Der Verteidigungshaushalt reicht nicht – Verteidigungsanteil erhöhen (B)."},
        {"in_training", "Die Einheit ist noch in Ausbildung."},
        {"no_base", "Keine geeignete Basis (Hauptstadt bzw. Hafen)."},
        {"treaty_blocks_war", "Ein Vertrag oder Bündnis verbietet diesen Krieg."},
        {"truce", "Es gilt noch ein Waffenstillstand."},
        {"at_war", "Diese Länder führen bereits Krieg."},
        {"build_denied", "Hier kann nicht gebaut werden."},
        {"need_war", "Atomschläge sind nur gegen Kriegsgegner möglich."},
        {"no_tech", "Die nötige Forschung fehlt."},
        {"no_missile", "Keine Rakete oder kein Sprengkopf verfügbar."},
        {"not_leader", "Nur die Hauptkriegsparteien verhandeln den Frieden."},
        {"sanction_blocked", "Sanktion durch Vertrag oder Binnenmarkt ausgeschlossen."},
    };
    EXPECT_EQ(ErrorTexts::ERROR_TEXTS.size(), static_cast<int>(std::size(rows)));
    for (const Row& r : rows)
        EXPECT_EQ(ErrorTexts::message_for(QString::fromLatin1(r.code)), QString::fromUtf8(r.message)) << r.code;
    for (const char* other : {"weird_code", "", "NOT_OWNER", "not_owner "})
        EXPECT_EQ(ErrorTexts::message_for(QString::fromLatin1(other)),
                  QStringLiteral("Server lehnte Befehl ab: ") + QString::fromLatin1(other))
            << other;
}

TEST(ConnectionLine, TextsPerState)
{
    const QString url = QStringLiteral("ws://127.0.0.1:8790/ws");
    const QJsonObject world{{QStringLiteral("name"), QStringLiteral("Erde")}, {QStringLiteral("dev"), true}};
    EXPECT_EQ(ConnectionLine::debug_text(Net::ONLINE, world, url, {}),
              QStringLiteral("Server: verbunden – Erde [dev] (ws://127.0.0.1:8790/ws)"));
    EXPECT_EQ(ConnectionLine::debug_text(Net::ONLINE, {}, url, {}),
              QStringLiteral("Server: verbunden – ? (ws://127.0.0.1:8790/ws)"));
    EXPECT_EQ(ConnectionLine::debug_text(Net::HANDSHAKE, world, url, {}),
              QStringLiteral("Server: verbinde mit ws://127.0.0.1:8790/ws …"));
    EXPECT_EQ(ConnectionLine::debug_text(Net::OFFLINE, {}, url, {}),
              QStringLiteral("Server: offline, lokale Anzeigezeit"));
    EXPECT_EQ(ConnectionLine::debug_text(Net::OFFLINE, {}, url, QStringLiteral("Verbindung abgelehnt")),
              QStringLiteral("Server: offline, lokale Anzeigezeit – Verbindung abgelehnt"));
    EXPECT_EQ(ConnectionLine::toast_text(Net::ONLINE, url), QString());
    EXPECT_EQ(ConnectionLine::toast_text(Net::CONNECTING, url),
              QStringLiteral("Verbinde mit dem Server ws://127.0.0.1:8790/ws …"));
}

} // namespace
