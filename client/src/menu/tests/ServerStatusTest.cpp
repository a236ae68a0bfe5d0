// The status line against a real veltriond and against hosts that fail in
// every way a main server can.
#include "MenuServices.h"
#include "ServerStatus.h"

#include <QSignalSpy>

using namespace menutest;

namespace {

// A check reports twice: once when the checking text appears, and once with the result. Waiting
// for the second change is what separates the answer from the text shown at once.
TEST(ServerStatus, OnlineWithItsPlayersFromARealServer)
{
    Veltriond server;
    ASSERT_TRUE(server.start({"-singleplayer"}));
    ServerStatus status(server.url("/api/status.php"));
    QSignalSpy changes(&status, &ServerStatus::changed);
    status.check();
    EXPECT_EQ(status.text(), ServerStatus::CHECKING_TEXT); // at once, before any answer
    ASSERT_TRUE(wait([&] { return changes.size() == 2; }));
    EXPECT_EQ(status.text(), QStringLiteral("● Hauptserver online · 0 Spieler"));
    EXPECT_EQ(status.color(), ServerStatus::ONLINE_COLOR);
    EXPECT_TRUE(status.online());
}

// Each row gets its own host and status object, and must end with the same text, colour and flag.
// The row's name is printed on failure, because the assertions are shared by all rows.
TEST(ServerStatus, EveryFailureReadsUnreachable)
{
    struct Row {
        const char* why;
        std::function<bool(QTcpSocket*)> respond;
    };
    // Several rows would read as online if only one thing were looked at: the HTTP 500 answer
    // carries a true value, and the text "true" is not a JSON boolean.
    const Row rows[] = {
        {"online false", [](QTcpSocket* s) { HttpHost::answer(s, 200, R"({"online": false, "players": 3})"); return true; }},
        {"online as text", [](QTcpSocket* s) { HttpHost::answer(s, 200, R"({"online": "true"})"); return true; }},
        {"HTTP 500", [](QTcpSocket* s) { HttpHost::answer(s, 500, R"({"online": true})"); return true; }},
        {"HTTP 404", [](QTcpSocket* s) { HttpHost::answer(s, 404, "nicht da", "text/plain"); return true; }},
        {"not JSON", [](QTcpSocket* s) { HttpHost::answer(s, 200, "<html>Wartung</html>", "text/html"); return true; }},
        {"a JSON array", [](QTcpSocket* s) { HttpHost::answer(s, 200, "[true]"); return true; }},
        {"cut off", [](QTcpSocket* s) {
             // Promises 500 bytes and sends only the start of the JSON. Returning true then makes
             // the host close the socket, so the body ends early.
             s->write("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"online\": tr");
             return true; }},
        {"huge", [](QTcpSocket* s) {
             // The JSON is valid and says online, but its body is a little over 3 MiB. Only its
             // size can make this answer a failure.
             HttpHost::answer(s, 200, "{\"online\": true, \"x\": \"" + QByteArray(3 * 1024 * 1024, 'x') + "\"}");
             return true; }},
        {"never answers", [](QTcpSocket*) { return false; }},
    };
    for (const Row& r : rows) {
        HttpHost host;
        // The rows need only the socket, so this wrapper drops the request line. Capturing the row
        // by reference is fine, as the host lives no longer than one pass of the loop.
        host.respond = [&r](QTcpSocket* s, const QByteArray&) { return r.respond(s); };
        ServerStatus status(host.url("/api/status.php"), nullptr, 1500);
        QSignalSpy changes(&status, &ServerStatus::changed);
        status.check();
        // The silent host never closes the connection, so for that row the second change comes
        // only if the check gives up by itself within these 10 seconds.
        ASSERT_TRUE(wait([&] { return changes.size() == 2; }, 10000)) << r.why;
        EXPECT_EQ(status.text(), ServerStatus::OFFLINE_TEXT) << r.why;
        EXPECT_EQ(status.color(), ServerStatus::OFFLINE_COLOR) << r.why;
        EXPECT_FALSE(status.online()) << r.why;
    }
    // Nobody listening at all, and an address that is no web address.
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1/api/status.php").arg(testsupport::free_port()),
                               QStringLiteral("ftp://127.0.0.1/x")}) {
        // No HttpHost is involved here: the first address has a free port where nobody listens,
        // the second a scheme that is not HTTP. Both must still go through the checking text and
        // then the failure, so two changes are expected.
        ServerStatus status(url);
        QSignalSpy changes(&status, &ServerStatus::changed);
        status.check();
        ASSERT_TRUE(wait([&] { return changes.size() == 2; }, 10000)) << url.toStdString();
        EXPECT_EQ(status.text(), ServerStatus::OFFLINE_TEXT);
    }
}

TEST(ServerStatus, APlayerCountThatIsNoNumberReadsAsNone)
{
    // The values are pasted into the JSON unquoted, so the first one is a string, the second
    // negative, the third far beyond any integer type and the last null. The server still counts
    // as online; only the number falls back to 0.
    for (const QByteArray& players : {QByteArray("\"12\""), QByteArray("-3"), QByteArray("1e300"), QByteArray("null")}) {
        HttpHost host;
        host.respond = [&](QTcpSocket* s, const QByteArray&) {
            HttpHost::answer(s, 200, "{\"online\": true, \"players\": " + players + "}");
            return true;
        };
        ServerStatus status(host.url("/api/status.php"));
        QSignalSpy changes(&status, &ServerStatus::changed);
        status.check();
        ASSERT_TRUE(wait([&] { return changes.size() == 2; }));
        EXPECT_EQ(status.text(), QStringLiteral("● Hauptserver online · 0 Spieler")) << players.toStdString();
    }
}

} // namespace
