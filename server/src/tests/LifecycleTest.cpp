// The life of a single-player world: automatic login, time control, saves
// that survive kill -9 (also in the middle of a save), shutdown, the end of
// the parent process, and the command line.
#include "ServerHarness.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs single-player servers as separate processes, steers them through a client and judges them
// by their messages, by the world.json they leave on disk and by how they exit. The arguments
// built here are shared by the tests, which append options or replace one. A world is resumed by
// starting a second process with the same name and the first one's save folder, so the first
// ServerProcess has to stay in scope meanwhile. What a killed server leaves behind can only come
// from a save made before the kill.
QStringList single(const QString& name = QStringLiteral("Spiel 2026-03-12 18-05-09"))
{
    return {"-singleplayer", "-name", name, "-timescale", "3600", "-fresh-start=false", "-snapshot-interval", "5m"};
}

QJsonObject read_save(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened and one that does not parse both give an empty object, so
    // callers see a missing and a broken save alike and have to test for emptiness themselves.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

TEST(LifecycleTest, SinglePlayerLogsInTheLocalPlayerAndControlsTime)
{
    ServerProcess server;
    // The environment has to be set before start(), because a process receives it when it is
    // launched.
    server.set_env("VELTRIOND_INSTANCE", "f00d-Cafe_42");
    ASSERT_TRUE(server.start(single())) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    // The launcher's instance text comes back in the welcome.
    EXPECT_EQ(c.messages()[0].payload.value("instance").toString(), "f00d-Cafe_42");
    const QJsonObject world = c.messages()[0].payload.value("world").toObject();
    EXPECT_TRUE(world.value("singleplayer").toBool());
    EXPECT_TRUE(world.value("time_control").toBool());
    // The local player is logged in right after the snapshot and the
    // player's own lists.
    ASSERT_GE(c.count(), 6);
    // The count checked just above covers index 5, the last one read here. In this mode "auth"
    // comes after the player's own lists, without any login command from the client.
    EXPECT_EQ(c.messages()[1].type, "snapshot");
    EXPECT_EQ(c.messages()[2].type, "intel");
    EXPECT_EQ(c.messages()[3].type, "offers");
    EXPECT_EQ(c.messages()[4].type, "units");
    EXPECT_EQ(c.messages()[5].type, "auth");
    auto auth = c.last("auth");
    ASSERT_TRUE(auth);
    EXPECT_GT(auth->payload.value("account_id").toDouble(), 0);
    EXPECT_FALSE(auth->payload.value("name").toString().isEmpty());
    EXPECT_EQ(auth->payload.value("token").toString(), "");
    // A stale token of an earlier game changes nothing.
    EXPECT_EQ(c.command("auth_resume", {{"token", "alt"}}), "");

    // The count is taken before the command because the "time" message may arrive ahead of the
    // ack; taken afterwards, the search could start behind the very message it waits for.
    int from = c.count();
    EXPECT_EQ(c.command("pause", {{"paused", true}}), "");
    auto t = c.wait_for_where("time", [](const QJsonObject& p) { return p.value("clock").toObject().value("paused").toBool(); }, 5000, from);
    ASSERT_TRUE(t);
    const double stopped_at = t->payload.value("clock").toObject().value("game_time_ms").toDouble();
    from = c.count();
    EXPECT_EQ(c.command("set_speed", {{"time_scale", 21600}}), "");
    t = c.wait_for("time", 5000, from);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->payload.value("clock").toObject().value("time_scale").toDouble(), 21600.0);
    EXPECT_EQ(c.command("set_speed", {{"time_scale", 0}}), "bad_args");
    EXPECT_EQ(c.command("set_speed", {{"time_scale", "schnell"}}), "bad_args");
    EXPECT_EQ(c.command("pause", {{"paused", "ja"}}), "bad_args");
    // While paused the clock stands: a new client sees the same time.
    TestClient d;
    ASSERT_TRUE(d.join(server.url(), true));
    // Exact equality is intended: the clock has stood since the pause, and neither the speed
    // change nor the refused commands in between may have moved it.
    EXPECT_EQ(d.messages()[1].payload.value("clock").toObject().value("game_time_ms").toDouble(), stopped_at);
    from = c.count();
    EXPECT_EQ(c.command("pause", {{"paused", false}}), "");
    // The default of true makes a message without the field count as still paused, so only an
    // explicit false ends the wait.
    EXPECT_TRUE(c.wait_for_where("time", [](const QJsonObject& p) { return !p.value("clock").toObject().value("paused").toBool(true); }, 5000, from));

    // Claim without an account of its own; after logout the claim logs in again.
    EXPECT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
    EXPECT_TRUE(c.wait_for_where("auth", [](const QJsonObject& p) { return p.value("country").toString() == "DEU"; }));
    // A player holds one country at a time, so the second claim is refused until DEU is released.
    EXPECT_EQ(c.command("claim_country", {{"country", "FRA"}}), "already_owner");
    EXPECT_EQ(c.command("release_country"), "");
    EXPECT_EQ(c.command("auth_logout"), "");
    EXPECT_EQ(c.command("claim_country", {{"country", "FRA"}}), "");
    // Major powers are no limit in single-player.
    EXPECT_EQ(c.command("release_country"), "");
    EXPECT_EQ(c.command("claim_country", {{"country", "USA"}}), "");
}

TEST(LifecycleTest, SaveThenKillNineResumesTheWorld)
{
    ServerProcess server;
    const QString name = QStringLiteral("Spiel A");
    ASSERT_TRUE(server.start(single(name))) << server.output().toStdString();
    qint64 unit_id = 0;
    int unit_node = -1;
    double saved_day = 0;
    {
        TestClient c;
        ASSERT_TRUE(c.join(server.url(), true));
        ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
        ASSERT_EQ(c.command("set_taxes", {{"country", "DEU"}, {"income", 0.4}, {"corporate", 0.25}, {"vat", 0.21}}), "");
        // Takes the first German infantry unit from the snapshot sent at join, before the claim.
        // It is still there in the save because single() passes -fresh-start=false, so the claim
        // leaves the forces alone. If none is found the id stays 0 and the assertion below stops
        // the test.
        for (const QJsonValue& v : c.messages()[1].payload.value("military").toObject().value("units").toArray())
            if (v.toObject().value("country").toString() == "DEU" && v.toObject().value("type").toString() == "infantry") {
                unit_id = static_cast<qint64>(v.toObject().value("id").toDouble());
                unit_node = v.toObject().value("node").toInt();
                break;
            }
        ASSERT_GT(unit_id, 0);
        ASSERT_EQ(c.command("save"), "");
        // Read after the ack and before the kill: once "save" is acknowledged the file has to be
        // complete on disk, since the process gets no later chance to write it.
        saved_day = read_save(server.save_root() + "/" + name + "/world.json").value("world").toObject().value("day").toDouble();
    }
    server.kill();

    ServerProcess again;
    // The same temporary save folder: start the new process on it.
    ASSERT_TRUE(again.start(single(name) + QStringList{"-save-dir", server.save_root()})) << again.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(again.url(), true));
    // No claim is sent to the new process, so the country can only come from the save.
    EXPECT_EQ(c.last("auth")->payload.value("country").toString(), "DEU");
    // Without a subscription the player gets the own country's detail.
    auto own = c.wait_for("country_economy", 5000);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->payload.value("code").toString(), "DEU");
    const QJsonObject snap = c.messages()[1].payload;
    EXPECT_TRUE(snap.value("owners").toObject().contains("DEU"));
    // The resumed clock runs on, so the day may be later than the saved one but never earlier. At
    // 3600 one real second is one game hour and a day lasts 24 seconds, so it is often still the
    // same day.
    EXPECT_GE(snap.value("day").toDouble(), saved_day);
    bool found = false;
    for (const QJsonValue& v : snap.value("military").toObject().value("units").toArray())
        if (static_cast<qint64>(v.toObject().value("id").toDouble()) == unit_id) {
            found = true;
            // The unit was given no order, so it has to stand on the same node as before the kill.
            EXPECT_EQ(v.toObject().value("node").toInt(), unit_node);
        }
    // Without this flag the loop would pass silently if the unit were missing from the resumed
    // world.
    EXPECT_TRUE(found);
    // The player's own country detail has already arrived unasked, so the search for the answer to
    // the subscription has to start behind it.
    const int from = c.count();
    ASSERT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "");
    auto detail = c.wait_for("country_economy", 5000, from);
    ASSERT_TRUE(detail);
    EXPECT_DOUBLE_EQ(detail->payload.value("taxes").toObject().value("income").toDouble(), 0.4);

    // "shutdown" saves and ends the process.
    EXPECT_EQ(c.command("shutdown"), "");
    ASSERT_TRUE(again.wait_exit(8000));
    EXPECT_EQ(again.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.process().exitCode(), 0);
}

TEST(LifecycleTest, AKillDuringASaveKeepsThePreviousSave)
{
    ServerProcess server;
    const QString name = QStringLiteral("Spiel B");
    ASSERT_TRUE(server.start(single(name) + QStringList{"-test-save-stall", "20s"})) << server.output().toStdString();
    const QString folder = server.save_root() + "/" + name;
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    ASSERT_EQ(c.command("claim_country", {{"country", "POL"}}), "");
    ASSERT_EQ(c.command("save"), "");
    // This parsed document is the reference for the end of the test. The owner check below makes
    // sure it is a real save with POL claimed, not the empty object of a failed read.
    const QJsonObject first = read_save(folder + "/world.json");
    ASSERT_TRUE(first.value("world").toObject().value("countries").toObject().value("POL").toObject().value("owner_account").toDouble() > 0);
    // Changes the world between the two saves. Had the second save replaced the file, POL would no
    // longer have its owner there and the final comparison would fail.
    ASSERT_EQ(c.command("release_country"), "");
    // Sent without waiting for the ack, because this save is to be interrupted halfway.
    c.send_cmd("save");
    // Wait until the server reports the half-written save, then kill.
    QString out;
    // readAll() empties the buffer on each call and the text may arrive in pieces, so the output
    // is collected across polls before it is searched.
    ASSERT_TRUE(testsupport::wait_until([&]() {
        out += QString::fromUtf8(server.process().readAll());
        return out.contains("paused halfway");
    }, 10000));
    server.kill();
    const QJsonObject after = read_save(folder + "/world.json");
    ASSERT_FALSE(after.isEmpty());
    // Compares the whole document, so even a partly updated file would be noticed, not only a lost
    // one.
    EXPECT_EQ(after, first);
}

TEST(LifecycleTest, AutosaveAtTheSnapshotInterval)
{
    ServerProcess server;
    const QString name = QStringLiteral("Spiel D");
    QStringList args = single(name);
    // Relies on single() containing "5m" as its own element; if the default interval there
    // changes, this search has to change with it. No client connects and no save is requested, so
    // the file can only come from the timer.
    args[args.indexOf("5m")] = "1s";
    ASSERT_TRUE(server.start(args)) << server.output().toStdString();
    EXPECT_TRUE(testsupport::wait_until([&]() { return QFile::exists(server.save_root() + "/" + name + "/world.json"); }, 10000));
}

TEST(LifecycleTest, TheServerEndsAfterItsParentProcess)
{
    QProcess parent;
    parent.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(parent.waitForStarted(5000));
    ServerProcess server;
    const QString name = QStringLiteral("Spiel C");
    ASSERT_TRUE(server.start(single(name) + QStringList{"-parent-pid", QString::number(parent.processId())}))
        << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    parent.kill();
    // Collects the killed process. Until that happens its process id would still exist as a
    // zombie, and the parent would not be fully gone for anyone looking at the id.
    parent.waitForFinished(5000);
    ASSERT_TRUE(server.wait_exit(10000));
    // No save was requested and the interval is five minutes, so the file shows that the server
    // saved on its own way out.
    EXPECT_TRUE(QFile::exists(server.save_root() + "/" + name + "/world.json"));
}

TEST(LifecycleTest, ADamagedSaveStopsTheStartAndStaysUntouched)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Kaputt";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Three kinds of damage: JSON cut off in the middle, valid JSON that is an array instead of an
    // object, and a well-formed object whose inner format is 7 while the outer one is 1.
    for (const QByteArray& bytes : {QByteArray("{\"format\":1,\"world\":{\"format\":1,\"day\""), QByteArray("[1,2]"),
                                    QByteArray("{\"format\":1,\"world\":{\"format\":7}}")}) {
        QFile f(folder + "/world.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing flushes the bytes, so the process started next reads the complete content. It
        // also frees the QFile to be opened again for the comparison.
        f.close();
        QProcess p;
        p.start(testsupport::veltriond_path(), {"-data", ServerProcess::real_data(), "-save-dir", dir.path(), "-name",
                                                "Kaputt", "-addr", QString("127.0.0.1:%1").arg(testsupport::free_port())});
        // The process has to end by itself. A server that accepted the save would keep running and
        // fail here after 15 seconds.
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_NE(p.exitCode(), 0) << bytes.toStdString();
        // The program's own prefix on stderr tells a reported refusal from a crash, which would
        // also give a non-zero code.
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("veltriond: ")) << bytes.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
}

TEST(LifecycleTest, CommandLine)
{
    QProcess p;
    p.start(testsupport::veltriond_path(), {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* opt : {"-addr", "-data", "-save-dir", "-name", "-singleplayer", "-dev", "-fresh-start",
                            "-timescale", "-snapshot-interval", "-parent-pid"})
        EXPECT_TRUE(help.contains(QLatin1String(opt))) << opt;

    struct Case {
        const char* why;
        QStringList args;
    };
    const QString data = ServerProcess::real_data();
    // Each entry has a single defect and otherwise usable arguments, so the refusal can be put
    // down to it: "../x" would lead out of the save folder, and "-parent-pid" stands last so that
    // no value follows it.
    const Case bad[] = {
        {"unknown option", {"-data", data, "-frobnicate"}},
        {"no data", {"-addr", "127.0.0.1:1"}},
        {"missing data file", {"-data", "/nonexistent/world.json"}},
        {"bad timescale", {"-data", data, "-timescale", "fast"}},
        {"bad interval", {"-data", data, "-snapshot-interval", "5x"}},
        {"bad address", {"-data", data, "-addr", "nowhere"}},
        {"bad fresh start", {"-data", data, "-fresh-start=maybe"}},
        {"name with a slash", {"-data", data, "-name", "../x"}},
        {"single-player off loopback", {"-data", data, "-singleplayer", "-addr", "0.0.0.0:8790"}},
        {"missing value", {"-data", data, "-parent-pid"}},
    };
    for (const Case& k : bad) {
        QProcess q;
        q.start(testsupport::veltriond_path(), k.args);
        ASSERT_TRUE(q.waitForFinished(10000)) << k.why;
        EXPECT_NE(q.exitCode(), 0) << k.why;
        EXPECT_TRUE(QString::fromUtf8(q.readAllStandardError()).contains("veltriond: ")) << k.why;
    }
    // An instance text that could not be echoed safely.
    for (const QString& instance : {QString("a b"), QString("x").repeated(129), QString("ü")}) {
        QProcess q;
        // setProcessEnvironment() replaces the whole environment, so the variable is added to a
        // copy of the current one. The three texts hold a space, 129 characters and a non-ASCII
        // letter, whereas "f00d-Cafe_42" is accepted above.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELTRIOND_INSTANCE", instance);
        q.setProcessEnvironment(env);
        // Port 0 lets the system choose a free port, so an occupied port cannot be the reason for
        // the exit.
        q.start(testsupport::veltriond_path(), {"-data", data, "-addr", "127.0.0.1:0"});
        ASSERT_TRUE(q.waitForFinished(10000)) << instance.toStdString();
        EXPECT_EQ(q.exitCode(), 2) << instance.toStdString();
        EXPECT_TRUE(QString::fromUtf8(q.readAllStandardError()).contains("VELTRIOND_INSTANCE")) << instance.toStdString();
    }
}

} // namespace
