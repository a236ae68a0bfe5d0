/*
 * Pins the German wording a player reads when a command is refused or the connection changes
 * state. The first two tests call ErrorTexts and ConnectionLine directly with fixed inputs. The
 * last one starts a world through GovernmentFixture, sends commands that must fail and passes the
 * returned codes to ErrorTexts::message_for, so server codes and client texts are checked against
 * each other. The texts sit in two tables, ERROR_TEXTS and FURTHER_TEXTS, which must not share a
 * key.
 */
#include "../../government/tests/GovernmentFixture.h"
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
    // Comparing the sizes catches a code added to ERROR_TEXTS without a row here, which the loop
    // over the rows alone would miss.
    EXPECT_EQ(ErrorTexts::ERROR_TEXTS.size(), static_cast<int>(std::size(rows)));
    // The messages hold umlauts and dashes and must be read as UTF-8; the codes are plain ASCII,
    // for which Latin-1 is enough.
    for (const Row& r : rows)
        EXPECT_EQ(ErrorTexts::message_for(QString::fromLatin1(r.code)), QString::fromUtf8(r.message)) << r.code;
    // The lookup is exact: other capitals or a trailing space already lead to the fallback, which
    // repeats the code unchanged. An empty code leaves just the prefix.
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
    // Without world data the name becomes "?" and the [dev] mark is dropped.
    EXPECT_EQ(ConnectionLine::debug_text(Net::ONLINE, {}, url, {}),
              QStringLiteral("Server: verbunden – ? (ws://127.0.0.1:8790/ws)"));
    // The world is passed in here too, but during the handshake the line names only the address.
    EXPECT_EQ(ConnectionLine::debug_text(Net::HANDSHAKE, world, url, {}),
              QStringLiteral("Server: verbinde mit ws://127.0.0.1:8790/ws …"));
    EXPECT_EQ(ConnectionLine::debug_text(Net::OFFLINE, {}, url, {}),
              QStringLiteral("Server: offline, lokale Anzeigezeit"));
    // The last argument is the reason for being offline. It is appended after a dash, and an empty
    // one, as in the check before, adds nothing.
    EXPECT_EQ(ConnectionLine::debug_text(Net::OFFLINE, {}, url, QStringLiteral("Verbindung abgelehnt")),
              QStringLiteral("Server: offline, lokale Anzeigezeit – Verbindung abgelehnt"));
    // Once online there is nothing to announce, so the text is empty. QString() compares equal to
    // any empty string.
    EXPECT_EQ(ConnectionLine::toast_text(Net::ONLINE, url), QString());
    EXPECT_EQ(ConnectionLine::toast_text(Net::CONNECTING, url),
              QStringLiteral("Verbinde mit dem Server ws://127.0.0.1:8790/ws …"));
}

// Commands the real server refuses because what they name is gone or not
// allowed: each refusal reaches the player in German, never as a bare code.
struct RefusalTexts : GovernmentFixture {};

// Checks the whole way of a refusal: command sent, code received, text looked up. It needs the
// server program and is skipped where that has not been built.
TEST_F(RefusalTexts, TheServersRefusalsReadInGerman)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond not built";
    ASSERT_TRUE(start_world(QStringLiteral("DEU")));
    const QString deu = QStringLiteral("DEU");
    struct Row {
        const char* type;
        QJsonObject args;
        const char* code;
        const char* text;
    };
    // The id 987654 stands for something a freshly started world does not have. The two spy_start
    // rows differ only in the target: a country that does not exist gives unknown_country, one's
    // own country gives bad_args.
    const Row rows[] = {
        {"respond_offer", {{"id", 987654}, {"accept", true}}, "unknown_offer", "Dieses Angebot gilt nicht mehr."},
        {"cancel_treaty", {{"country", deu}, {"treaty_id", 987654}}, "unknown_treaty", "Diesen Vertrag gibt es nicht mehr."},
        {"supply_cancel", {{"id", 987654}}, "unknown_deal", "Dieser Liefervertrag ist bereits beendet."},
        {"leave_org", {{"country", deu}, {"org", "OPEC"}}, "not_member", "Dein Land ist kein Mitglied dieser Organisation."},
        {"disband_unit", {{"unit_id", 987654}}, "unknown_unit", "Diese Einheit gibt es nicht mehr."},
        {"spy_start", {{"country", deu}, {"target", "XXX"}}, "unknown_country", "Dieses Land gibt es nicht (mehr)."},
        {"spy_start", {{"country", deu}, {"target", deu}}, "bad_args", "Ungültige Angaben – der Befehl wurde nicht ausgeführt."},
        {"fly_to_the_moon", {}, "unknown_command",
         "Der Server kennt diesen Befehl nicht – passen Client und Server zusammen?"},
    };
    // The spy must exist before the first command goes out, or an early acknowledgement would be
    // missed.
    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    for (const Row& r : rows) {
        // The sequence number ties the answer to this command, since the one spy collects the
        // acknowledgements of all rows.
        const qint64 seq = net->send_command(QString::fromLatin1(r.type), r.args);
        const auto [ok, code] = answer_of(acks, seq);
        EXPECT_FALSE(ok) << r.type;
        // Code and text are checked separately, so a failure shows whether the server's code or
        // the client's wording has changed.
        EXPECT_EQ(code, QString::fromLatin1(r.code)) << r.type;
        EXPECT_EQ(ErrorTexts::message_for(code), QString::fromUtf8(r.text)) << r.type;
    }
    // The size check in the first test covers ERROR_TEXTS alone. A key in both tables would have
    // two competing messages, and which one the player saw would depend on the lookup order.
    for (auto it = ErrorTexts::FURTHER_TEXTS.cbegin(); it != ErrorTexts::FURTHER_TEXTS.cend(); ++it)
        EXPECT_FALSE(ErrorTexts::ERROR_TEXTS.contains(it.key())) << it.key().toStdString();
}

} // namespace
