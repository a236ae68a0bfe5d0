// Accounts over the wire: register, login, resume, logout, expiry, rate
// limits, and the claims of two players at once.
#include "ServerHarness.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The default for creds(), and also the text searched for in the server's output and files, so it
// must be unusual enough not to turn up there by chance.
const QString PASSWORD = QStringLiteral("Kiefer-Regen-93");

QJsonObject creds(const QString& name, const QString& pw = PASSWORD)
{
    return {{"name", name}, {"password", pw}};
}

// GoogleTest makes a new fixture object for each test, so each one gets its own server, and names
// or attempt counts don't carry over. If the start fails, the test body is not run.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start({"-session-idle", "3s"})) << server.output().toStdString();
    }
    ServerProcess server;
};

TEST_F(AccountTest, RegisterLoginResumeLogout)
{
    TestClient a;
    ASSERT_TRUE(a.join(server.url()));
    // Taken before the command, so that the wait below looks at messages from here on and also
    // finds an "auth" that comes in ahead of the acknowledgement.
    int from = a.count();
    // An empty string means the command was accepted; otherwise the result is the error code.
    ASSERT_EQ(a.command("auth_register", creds("Anna_1")), "");
    auto auth = a.wait_for("auth", 5000, from);
    ASSERT_TRUE(auth);
    const QString token = auth->payload.value("token").toString();
    // Base64 carries 6 bits per character: 128 / 6 = 21.3, so 22 characters.
    EXPECT_GE(token.size(), 22);  // at least 128 bits in base64
    EXPECT_GT(auth->payload.value("account_id").toDouble(), 0);
    EXPECT_EQ(auth->payload.value("name").toString(), "Anna_1");
    EXPECT_EQ(auth->payload.value("country").toString(), "");

    // Same name in another case is taken; login with it works.
    TestClient b;
    ASSERT_TRUE(b.join(server.url()));
    EXPECT_EQ(b.command("auth_register", creds("anna_1")), "name_taken");
    // A wrong password and an unknown name must give the same code, so that the answer doesn't
    // tell whether an account exists.
    EXPECT_EQ(b.command("auth_login", creds("Anna_1", "Falsch-Passwort-1")), "bad_credentials");
    EXPECT_EQ(b.command("auth_login", creds("Niemand_hier")), "bad_credentials");
    from = b.count();
    // Spaces around the name are ignored at login.
    EXPECT_EQ(b.command("auth_login", creds("  Anna_1 ")), "");
    auto auth_b = b.wait_for("auth", 5000, from);
    ASSERT_TRUE(auth_b);
    // Each login gets a token of its own. The first one must survive this, as the resume below
    // uses it.
    EXPECT_NE(auth_b->payload.value("token").toString(), token);

    // Resume on a fresh connection with the first token.
    TestClient c;
    ASSERT_TRUE(c.join(server.url()));
    from = c.count();
    EXPECT_EQ(c.command("auth_resume", {{"token", token}}), "");
    auto resumed = c.wait_for("auth", 5000, from);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->payload.value("name").toString(), "Anna_1");

    // Logout ends that token: empty token, account 0; resuming it fails.
    from = c.count();
    EXPECT_EQ(c.command("auth_logout"), "");
    auto out = c.wait_for("auth", 5000, from);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->payload.value("account_id").toDouble(), 0);
    EXPECT_EQ(out->payload.value("token").toString(), "");
    TestClient d;
    ASSERT_TRUE(d.join(server.url()));
    EXPECT_EQ(d.command("auth_resume", {{"token", token}}), "session_invalid");

    // Neither password nor token is ever written to the server's output or
    // into a file of the save folder in clear.
    server.process().terminate();
    // The server has to be gone before the search, so that its last output and its files are
    // complete.
    ASSERT_TRUE(server.wait_exit(8000));
    const QString log = server.output() + QString::fromUtf8(server.process().readAll());
    EXPECT_FALSE(log.contains(PASSWORD));
    EXPECT_FALSE(log.contains(token));
    // Searches the raw bytes of the files in the folder and its subfolders, the account database
    // among them.
    QDirIterator it(server.save_root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that can't be opened fails the test instead of being skipped unnoticed.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(PASSWORD.toUtf8())) << f.fileName().toStdString();
        EXPECT_FALSE(bytes.contains(token.toUtf8())) << f.fileName().toStdString();
    }
}

TEST_F(AccountTest, NameAndPasswordRules)
{
    TestClient a;
    ASSERT_TRUE(a.join(server.url()));
    struct Case {
        const char* why;
        QString name, password, code;
    };
    // The refused cases come first and the accepted one last. All ten share one connection, which
    // is just the ten attempts per minute that the rate limit test below allows, so a further case
    // needs a new connection. The case with the name as password differs from it in capitals only,
    // so the comparison must ignore case.
    const Case cases[] = {
        {"too short a name", "ab", PASSWORD, "invalid_name"},
        {"too long a name", QString(25, 'x'), PASSWORD, "invalid_name"},
        {"a space inside", "an na", PASSWORD, "invalid_name"},
        {"a dot", "an.na", PASSWORD, "invalid_name"},
        {"short password", "Bernd", "kurz12", "weak_password"},
        {"password is the name", "Bernd_der_Zweite", "bernd_der_zweite", "weak_password"},
        {"well-known password", "Bernd", "passwort123", "weak_password"},
        {"one character repeated", "Bernd", "aaaaaaaaaaaa", "weak_password"},
        {"a plain run", "Bernd", "1234567890", "weak_password"},
        {"umlauts are letters", QString::fromUtf8("Jörg-7"), PASSWORD, ""},
    };
    // Going on after a failed case is harmless, and `why` tells which one it was.
    for (const Case& k : cases)
        EXPECT_EQ(a.command("auth_register", creds(k.name, k.password)), k.code) << k.why;
}

TEST_F(AccountTest, SessionsExpireWhenIdle)
{
    TestClient a;
    ASSERT_TRUE(a.join(server.url()));
    const int from = a.count();
    ASSERT_EQ(a.command("auth_register", creds("Carla")), "");
    const QString token = a.wait_for("auth", 5000, from)->payload.value("token").toString();
    // The idle limit of this server is 3 s.
    QThread::msleep(3500);
    TestClient b;
    ASSERT_TRUE(b.join(server.url()));
    EXPECT_EQ(b.command("auth_resume", {{"token", token}}), "session_invalid");
}

// Starts its own server instead of using the fixture, whose short idle limit would end the session
// as well and hide which limit took effect.
TEST(AccountExpiryTest, SessionsExpireAtTheirMaximumAgeEvenWhenUsed)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"-session-max-age", "3s"})) << server.output().toStdString();
    TestClient a;
    ASSERT_TRUE(a.join(server.url()));
    const int from = a.count();
    ASSERT_EQ(a.command("auth_register", creds("Ida_M")), "");
    const QString token = a.wait_for("auth", 5000, from)->payload.value("token").toString();
    TestClient b;
    ASSERT_TRUE(b.join(server.url()));
    // Shows that the token works before the limit, so the refusal at the end comes from its age.
    EXPECT_EQ(b.command("auth_resume", {{"token", token}}), "");
    QThread::msleep(3500);
    TestClient c;
    ASSERT_TRUE(c.join(server.url()));
    EXPECT_EQ(c.command("auth_resume", {{"token", token}}), "session_invalid");
}

TEST_F(AccountTest, FailedLoginsAreRateLimitedPerNameAndConnection)
{
    TestClient a;
    ASSERT_TRUE(a.join(server.url()));
    ASSERT_EQ(a.command("auth_register", creds("Dora")), "");
    // Five failures for one name from different connections, then even the
    // right password is refused for a while.
    for (int i = 0; i < 5; ++i) {
        TestClient x;
        ASSERT_TRUE(x.join(server.url()));
        EXPECT_EQ(x.command("auth_login", creds("Dora", "Falsches-Wort-" + QString::number(i))), "bad_credentials");
    }
    TestClient y;
    ASSERT_TRUE(y.join(server.url()));
    // The connection is fresh and the password right, so only the count for the name can cause
    // this refusal.
    EXPECT_EQ(y.command("auth_login", creds("Dora")), "rate_limited");
    // One connection gets ten attempts of any kind per minute.
    TestClient z;
    ASSERT_TRUE(z.join(server.url()));
    QString last;
    // Resuming carries no account name, so only the limit per connection applies. Ten attempts are
    // allowed and only the answer to the eleventh, i = 10, is kept and checked.
    for (int i = 0; i < 11; ++i)
        last = z.command("auth_resume", {{"token", "nope" + QString::number(i)}});
    EXPECT_EQ(last, "rate_limited");
}

TEST_F(AccountTest, TwoPlayersClaimAtOnce)
{
    TestClient a, b;
    ASSERT_TRUE(a.join(server.url()));
    ASSERT_TRUE(b.join(server.url()));
    ASSERT_EQ(a.command("auth_register", creds("Erik")), "");
    ASSERT_EQ(b.command("auth_register", creds("Frida")), "");
    ASSERT_TRUE(a.wait_for("auth"));
    ASSERT_TRUE(b.wait_for("auth"));

    int fa = a.count(), fb = b.count();
    // Both claims are sent before either answer is awaited, so that they are under way together;
    // which one wins is left open.
    const qint64 sa = a.send_cmd("claim_country", {{"country", "AUT"}});
    const qint64 sb = b.send_cmd("claim_country", {{"country", "AUT"}});
    const QString ra = a.ack(sa), rb = b.ack(sb);
    // Exactly one wins, the other finds it taken.
    EXPECT_TRUE((ra.isEmpty() && rb == "country_taken") || (rb.isEmpty() && ra == "country_taken")) << ra.toStdString() << " / " << rb.toStdString();
    TestClient& winner = ra.isEmpty() ? a : b;
    TestClient& loser = ra.isEmpty() ? b : a;
    // The winner's own message count from before the claims, as the counts of the two clients are
    // unrelated.
    const int fw = ra.isEmpty() ? fa : fb;
    auto auth = winner.wait_for_where("auth", [](const QJsonObject& p) { return p.value("country").toString() == "AUT"; }, 5000, fw);
    ASSERT_TRUE(auth);
    // The other player must learn of the new owner too, without asking.
    auto owners = loser.wait_for_where("owners", [](const QJsonObject& p) { return p.value("owners").toObject().contains("AUT"); }, 5000);
    ASSERT_TRUE(owners);

    // One country per player: a further claim is refused for another country and for the own one
    // alike.
    EXPECT_EQ(winner.command("claim_country", {{"country", "CHE"}}), "already_owner");
    EXPECT_EQ(winner.command("claim_country", {{"country", "AUT"}}), "already_owner");
    EXPECT_EQ(loser.command("release_country"), "not_owner");
    // Governing only the own country.
    EXPECT_EQ(loser.command("set_taxes", {{"country", "AUT"}, {"income", 0.3}}), "not_owner");
    // The owner passes the ownership check, so these four test the arguments: a rate too high, a
    // total too low, a text in place of a number and a negative level.
    EXPECT_EQ(winner.command("set_taxes", {{"country", "AUT"}, {"income", 0.9}}), "bad_args");
    EXPECT_EQ(winner.command("set_budget", {{"country", "AUT"}, {"total_pct_gdp", 4.0}}), "bad_args");
    EXPECT_EQ(winner.command("set_budget", {{"country", "AUT"}, {"shares", QJsonObject{{"social", "viel"}}}}), "bad_args");
    EXPECT_EQ(winner.command("set_repression", {{"country", "AUT"}, {"level", -0.1}}), "bad_args");
    // Each share is a proper number, but all seven are zero, so the set as a whole is refused,
    // with "budget" instead of "bad_args".
    QJsonObject no_shares;
    for (const char* k : {"social", "health", "education", "defense", "infrastructure", "administration", "research"})
        no_shares.insert(QLatin1String(k), 0.0);
    EXPECT_EQ(winner.command("set_budget", {{"country", "AUT"}, {"total_pct_gdp", 30.0}, {"shares", no_shares}}), "budget");
    // Major powers wait until enough players are online.
    EXPECT_EQ(loser.command("claim_country", {{"country", "USA"}}), "balance_major");

    // The winner's detail follows its own command.
    int at = winner.count();
    EXPECT_EQ(winner.command("subscribe_country", {{"country", "AUT"}}), "");
    auto first = winner.wait_for("country_economy", 5000, at);
    ASSERT_TRUE(first);
    const double income = first->payload.value("taxes").toObject().value("income").toDouble();
    // A refused command changes nothing, not even its valid parts.
    EXPECT_EQ(winner.command("set_taxes", {{"country", "AUT"}, {"income", income + 0.05}, {"vat", 0.9}}), "bad_args");
    at = winner.count();
    // Subscribing again brings a fresh detail to compare with, since a refused command may not
    // send one.
    EXPECT_EQ(winner.command("subscribe_country", {{"country", "AUT"}}), "");
    auto again = winner.wait_for("country_economy", 5000, at);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->payload.value("taxes").toObject().value("income").toDouble(), income);
    const int before = winner.count();
    EXPECT_EQ(winner.command("set_taxes", {{"country", "AUT"}, {"income", 0.35}, {"corporate", 0.2}, {"vat", 0.2}}), "");
    // Waits for the new rate and not just for the next message, so a detail still showing the old
    // one is passed over. The tolerance allows for rounding of the decimal value.
    auto detail = winner.wait_for_where("country_economy", [](const QJsonObject& p) {
        return std::abs(p.value("taxes").toObject().value("income").toDouble() - 0.35) < 1e-9;
    }, 5000, before);
    EXPECT_TRUE(detail);

    // Release: auth with an empty country, owners without it.
    const int r = winner.count();
    EXPECT_EQ(winner.command("release_country"), "");
    EXPECT_TRUE(winner.wait_for_where("auth", [](const QJsonObject& p) { return p.value("country").toString().isEmpty(); }, 5000, r));
    EXPECT_TRUE(winner.wait_for_where("owners", [](const QJsonObject& p) { return !p.value("owners").toObject().contains("AUT"); }, 5000, r));
    // The country is free again at once, and the player who lost the first claim can take it.
    EXPECT_EQ(loser.command("claim_country", {{"country", "AUT"}}), "");
}

TEST(AccountStoreFailureTest, BannedAccountsAndAMissingDatabase)
{
    ServerProcess server;
    // The account database cannot be created where a folder of its name is.
    ASSERT_TRUE(QDir().mkpath(server.save_root() + "/Kaputt/accounts.sqlite"));
    // The name chooses the folder below the save root, so it must match the path made above, which
    // has to exist before the start.
    ASSERT_TRUE(server.start({"-name", "Kaputt"})) << server.output().toStdString();
    TestClient a;
    ASSERT_TRUE(a.join(server.url()));
    // The server must still start and take connections without its account store; only the account
    // commands are refused, each with the same code.
    EXPECT_EQ(a.command("auth_register", creds("Gerd")), "auth_unavailable");
    EXPECT_EQ(a.command("auth_login", creds("Gerd")), "auth_unavailable");
    EXPECT_EQ(a.command("auth_resume", {{"token", "x"}}), "auth_unavailable");
}

TEST(AccountBanTest, ABannedAccountCannotLogIn)
{
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    QString token;
    {
        TestClient a;
        ASSERT_TRUE(a.join(server.url()));
        const int from = a.count();
        ASSERT_EQ(a.command("auth_register", creds("Hanna")), "");
        token = a.wait_for("auth", 5000, from)->payload.value("token").toString();
    }
    {
        // An operator bans the account in the database.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ban");
        // The folder used when the server is started without a name.
        db.setDatabaseName(server.save_root() + "/Testwelt/accounts.sqlite");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Written while the server is running, so the checks below pass only if it takes notice of
        // a change made outside it.
        ASSERT_TRUE(q.exec("UPDATE accounts SET banned = 1 WHERE name = 'Hanna'"));
        db.close();
    }
    QSqlDatabase::removeDatabase("ban");
    TestClient b;
    ASSERT_TRUE(b.join(server.url()));
    // The password is right, and the answer names the ban instead of bad credentials.
    EXPECT_EQ(b.command("auth_login", creds("Hanna")), "banned");
    // A token issued before the ban must not get round it.
    EXPECT_EQ(b.command("auth_resume", {{"token", token}}), "banned");
}

} // namespace
