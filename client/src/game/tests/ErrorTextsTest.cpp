#include "ConnectionLine.h"
#include "ErrorTexts.h"
#include "Net.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(ErrorTexts, KnownCodesAndTheFallback)
{
    EXPECT_EQ(ErrorTexts::ERROR_TEXTS.size(), 21);
    EXPECT_EQ(ErrorTexts::message_for(QStringLiteral("not_owner")), QStringLiteral("Das ist nicht dein Land."));
    EXPECT_EQ(ErrorTexts::message_for(QStringLiteral("weird_code")),
              QStringLiteral("Server lehnte Befehl ab: weird_code"));
    EXPECT_EQ(ErrorTexts::message_for(QString()), QStringLiteral("Server lehnte Befehl ab: "));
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
