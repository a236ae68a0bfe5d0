// The HTTP services on the game's own port, from the operator's files,
// against a real veltriond.
#include "ServerHarness.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a function returning void, since on failure it returns at once. It leaves only
// this helper, so the calling test runs on with the failure recorded. QFile closes when f goes out
// of scope, which puts the bytes on disk before the next request is sent.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A body that is not a JSON object gives an empty object here rather than a failure, so the
// comparisons with expected fields are what catch a bad answer.
QJsonObject json_of(const HttpResult& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// Placeholders of the right length only: 64 and 128 characters, all of them hex digits. The tests
// below cut or empty them to make a file that must be refused.
const QByteArray SHA(64, 'a');
const QByteArray SIG(128, 'b');

// googletest builds a new fixture for each test, so every test gets its own server process and its
// own pair of files, and edits in one test do not reach the other.
class WebServicesTest : public ::testing::Test {
protected:
    ServerProcess server;
    QString news, update;

    void SetUp() override
    {
        // Both files lie in the server's own directory and must exist with good content before
        // start(), which receives their paths as arguments.
        news = server.dir() + "/news.json";
        update = server.dir() + "/version.json";
        // Five entries, of which three carry usable text: one complete, one with a title only and
        // one with a summary only. The bare 17 is no object, and the entry with a number and an
        // array has no text once wrong types read as empty.
        write(news, R"({"news": [{"title": "0.6.0 – Neue Karte", "summary": "Alles neu."},
                                  {"title": "Nur Titel"}, 17, {"title": 5, "summary": ["x"]},
                                  {"summary": "Nur Text"}]})");
        write(update, "{\"version\": \"0.6.0\", \"url\": \"https://example.org/update.zip\", \"sha256\": \"" + SHA
                          + "\", \"signature\": \"" + SIG + "\"}");
        // A single-player world logs its local player in: one player online.
        ASSERT_TRUE(server.start({"-singleplayer", "-news", news, "-update-info", update}))
            << server.output().toStdString();
    }
};

TEST_F(WebServicesTest, StatusNewsAndVersionShareThePortWithTheGame)
{
    HttpResult status = http_request(server.http_url("/api/status.php"));
    ASSERT_EQ(status.status, 200) << status.error.toStdString();
    EXPECT_TRUE(status.content_type.startsWith("application/json"));
    // The whole object is compared, so an extra field in the answer fails as well. Nobody has
    // joined yet, hence 0; the join below must raise it to 1.
    EXPECT_EQ(json_of(status), (QJsonObject{{"online", true}, {"players", 0}}));
    TestClient player;
    ASSERT_TRUE(player.join(server.url(), true));
    status = http_request(server.http_url("/api/status.php"));
    EXPECT_EQ(json_of(status).value("players").toInt(), 1);

    // Only entries with some text, in their order; other types read as empty.
    const QJsonArray items = json_of(http_request(server.http_url("/api/news.php"))).value("news").toArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).toObject(), (QJsonObject{{"title", "0.6.0 – Neue Karte"}, {"summary", "Alles neu."}}));
    EXPECT_EQ(items.at(1).toObject(), (QJsonObject{{"title", "Nur Titel"}, {"summary", ""}}));
    EXPECT_EQ(items.at(2).toObject(), (QJsonObject{{"title", ""}, {"summary", "Nur Text"}}));

    const QJsonObject version = json_of(http_request(server.http_url("/api/version.php")));
    // All four fields must come back exactly as the operator wrote them.
    EXPECT_EQ(version, (QJsonObject{{"version", "0.6.0"},
                                    {"url", "https://example.org/update.zip"},
                                    {"sha256", QString::fromLatin1(SHA)},
                                    {"signature", QString::fromLatin1(SIG)}}));

    // Everything else on the port.
    struct Row {
        const char* why;
        QString path;
        QByteArray method;
        int status;
    };
    // Each row is one request and the status it must get: 404 for a path that is not served, 426
    // for the game endpoint asked over plain HTTP, 405 for a service asked with another method
    // than GET.
    const Row rows[] = {
        {"unknown service", "/api/other.php", "GET", 404},
        {"root", "/", "GET", 404},
        {"the game endpoint without upgrade", "/ws", "GET", 426},
        {"not a GET", "/api/status.php", "POST", 405},
        {"not a GET either", "/api/news.php", "DELETE", 405},
    };
    for (const Row& r : rows) {
        const HttpResult got = http_request(server.http_url(r.path), r.method);
        EXPECT_EQ(got.status, r.status) << r.why;
        // Refusals carry a JSON object too, so a client can parse every answer the same way.
        EXPECT_TRUE(QJsonDocument::fromJson(got.body).isObject()) << r.why;
    }
    // The game went on all the while.
    EXPECT_TRUE(player.connected());
}

// The server is not restarted between the edits: each file is rewritten under the running process,
// and the very next request must show it.
TEST_F(WebServicesTest, TheOperatorsEditsShowAtTheNextRequestAndBrokenFilesGiveEmptyAnswers)
{
    write(news, R"({"news": [{"title": "Wartung", "summary": "Heute um 22 Uhr."}]})");
    QJsonArray items = json_of(http_request(server.http_url("/api/news.php"))).value("news").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).toObject().value("title").toString(), "Wartung");

    struct Row {
        const char* why;
        QByteArray news, update;
    };
    // The good file serves twice: the bad rows are copies with one field spoilt, so that field
    // alone can be the reason for the refusal, and the end of the test writes it back unchanged.
    const QByteArray good_update = "{\"version\": \"0.7\", \"url\": \"https://example.org/u.zip\", \"sha256\": \"" + SHA
        + "\", \"signature\": \"" + SIG + "\"}";
    // Each row spoils both files at once. QByteArray::replace changes its object in place, which
    // is why the rows work on copies. The last row is 300 KiB of blanks, 307200 bytes, to go past
    // the size limit.
    const Row rows[] = {
        {"not JSON", "{\"news\": [", "{\"version\""},
        {"an array", "[1, 2]", "[\"0.7\"]"},
        {"wrong types", "{\"news\": {\"title\": \"x\"}}", "{\"version\": 7, \"url\": \"https://e/u.zip\"}"},
        {"a bad digest", "{\"news\": []}", QByteArray(good_update).replace(SHA, "abc")},
        {"no signature", "{}", QByteArray(good_update).replace(SIG, "")},
        {"a local file as url", "{}", QByteArray(good_update).replace("https://example.org/u.zip", "file:///etc/passwd")},
        {"a version that is not numbers", "{}", QByteArray(good_update).replace("0.7", "0.7-beta")},
        {"too large", "{\"news\": [" + QByteArray(300 * 1024, ' ') + "]}", QByteArray(300 * 1024, ' ')},
    };
    for (const Row& r : rows) {
        write(news, r.news);
        write(update, r.update);
        EXPECT_EQ(json_of(http_request(server.http_url("/api/news.php"))), (QJsonObject{{"news", QJsonArray()}}))
            << r.why;
        const QJsonObject version = json_of(http_request(server.http_url("/api/version.php")));
        // A refused update file offers no download at all: url and digest are empty, while version
        // still holds some text.
        EXPECT_EQ(version.value("url").toString(), "") << r.why;
        EXPECT_EQ(version.value("sha256").toString(), "") << r.why;
        EXPECT_FALSE(version.value("version").toString().isEmpty()) << r.why; // the server's own
    }
    // Missing files must answer like broken ones, not with an error.
    QFile::remove(news);
    QFile::remove(update);
    EXPECT_EQ(json_of(http_request(server.http_url("/api/news.php"))), (QJsonObject{{"news", QJsonArray()}}));
    EXPECT_EQ(json_of(http_request(server.http_url("/api/version.php"))).value("url").toString(), "");

    // Back in order: offered again.
    write(update, good_update);
    EXPECT_EQ(json_of(http_request(server.http_url("/api/version.php"))).value("version").toString(), "0.7");
}

} // namespace
