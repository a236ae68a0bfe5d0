// The launcher against stand-in server programs (small shell scripts that
// record their arguments or never answer) and plain folders of saves.
#include "StateFixture.h"

#include "LocalServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "IniFile.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// Gives the launcher what it checks before a start: a throwaway client folder with a world data
// file and a port of its own. Each test then chooses the program to run, usually a script whose
// behaviour shows one path through start and stop. The link, the state, the stepped frame driver
// and the recording peer come from StateFixture.
struct LocalServerTest : StateFixture {
    QTemporaryDir client_dir;
    std::unique_ptr<LocalServer> server;

    LocalServerTest()
    {
        AppPaths::set_client_dir(client_dir.path());
        QDir().mkpath(client_dir.filePath("data/world"));
        write_file(client_dir.filePath("data/world/world_2026.json"), "{}");
        server = std::make_unique<LocalServer>(net.get(), state.get());
        // Never the game's port: tests run side by side.
        server->set_port(testsupport::free_port());
    }
    ~LocalServerTest() override
    {
        // The launcher goes first because it holds plain pointers to net and state, which the base
        // fixture still owns. The two paths are static and outlive the test, so they are set again
        // before client_dir deletes the folder they point into.
        server.reset();
        AppPaths::set_client_dir(QString());
        AppPaths::set_server_executable(QString());
    }

    // Replaces the old content, as WriteOnly truncates. The file is closed on return, so a process
    // started next finds the whole text. A failed ASSERT leaves only this helper, not the calling
    // test.
    static void write_file(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // A stand-in server: a shell script with the given body.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = client_dir.filePath(name);
        write_file(path, "#!/bin/sh\n" + body + "\n");
        // The execute bit is added to the permissions the file already has. Without it the launch
        // itself fails, as with "kein-programm" below.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // Returns the text the launcher hands to its callback, where an empty one means success. If no
    // callback comes in time, the placeholder stays and matches neither success nor an expected
    // error.
    QString start_and_wait(const QString& name)
    {
        QString result = QStringLiteral("(nicht beendet)");
        bool finished = false;
        server->start(name, [&](const QString& e) {
            result = e;
            finished = true;
        });
        testsupport::wait_until([&] { return finished; });
        return result;
    }

    static bool process_gone(qint64 pid)
    {
#ifdef Q_OS_UNIX
        // Signal 0 delivers nothing and only asks whether the pid exists. A child that has exited
        // but was not yet waited for still counts as existing, so callers poll after a kill.
        return ::kill(static_cast<pid_t>(pid), 0) != 0;
#else
        Q_UNUSED(pid);
        return true;
#endif
    }
};

TEST_F(LocalServerTest, NamesPathsAndFailuresBeforeAnyStart)
{
    // Single digits are padded, so 18:05:09 becomes "18-05-09". Hyphens replace the colons because
    // the name is also used as a folder name.
    EXPECT_EQ(LocalServer::new_game_name(QDateTime(QDate(2026, 3, 12), QTime(18, 5, 9))),
              QStringLiteral("Spiel 2026-03-12 18-05-09"));
    EXPECT_EQ(server->url(), QStringLiteral("ws://127.0.0.1:%1/ws").arg(server->port()));
    EXPECT_EQ(LocalServer::saves_dir(), QDir(user_dir.path()).filePath("saves"));
    EXPECT_EQ(LocalServer::paths().data, client_dir.filePath("data/world/world_2026.json"));

    // From here each case breaks one thing and leaves the rest valid, so a message can have only
    // one cause. Here the data file is present and just the program is missing.
    AppPaths::set_server_executable(client_dir.filePath("fehlt/veltriond"));
    EXPECT_EQ(start_and_wait("Spiel A"),
              QStringLiteral("Server nicht gefunden: %1").arg(client_dir.filePath("fehlt/veltriond")));
    // This script would run, so the start gets past the program check and fails on the data file
    // removed next.
    AppPaths::set_server_executable(script("veltriond", "exit 0"));
    QFile::remove(client_dir.filePath("data/world/world_2026.json"));
    EXPECT_EQ(start_and_wait("Spiel A"),
              QStringLiteral("Startdaten nicht gefunden: %1").arg(client_dir.filePath("data/world/world_2026.json")));
    // Put back so that only the game name can be at fault in the loop.
    write_file(client_dir.filePath("data/world/world_2026.json"), "{}");
    // The name becomes a folder of the saves: no way out of it.
    for (const char* bad : {"../Spiel", "a/b", "a\\b", "..", "", " "})
        EXPECT_TRUE(start_and_wait(bad).startsWith(QStringLiteral("Ungültiger Spielname"))) << bad;
    EXPECT_EQ(server->pid(), -1);
    // The refusals above come before anything is written: not even the parent folder of the saves
    // was made.
    EXPECT_FALSE(QDir(LocalServer::saves_dir()).exists());

    // A file that is not a program.
    const QString not_a_program = client_dir.filePath("kein-programm");
    // The file exists, so the "nicht gefunden" check passes, but write_file sets no execute bit
    // and the failure comes from the launch itself.
    write_file(not_a_program, "text");
    AppPaths::set_server_executable(not_a_program);
    EXPECT_EQ(start_and_wait("Spiel A"), QStringLiteral("Server konnte nicht gestartet werden: %1").arg(not_a_program));
    EXPECT_EQ(server->pid(), -1);
    EXPECT_FALSE(server->is_running());
}

TEST_F(LocalServerTest, StartsTheServerWithItsArgumentsInOrder)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "stand-in servers are shell scripts";
#endif
    // The comment line and the foreign section are there to be found again unchanged after the
    // launcher has written its own entry.
    write_file(AppPaths::user_file("settings.cfg"), "; Einstellungen\n[game]\nintro_done=true\n");
    // The settings come from the store's reader, not from the file.
    server->set_settings_reader([](const QString& key) -> QVariant {
        // 10 and false both differ from the defaults checked at the end (1m and true), so the
        // arguments can only have come from this reader.
        if (key == QLatin1String("autosave_minutes"))
            return 10;
        if (key == QLatin1String("fresh_start"))
            return false;
        return {};
    });
    const QString out = client_dir.filePath("args.txt");
    const QString env = client_dir.filePath("env.txt");
    // The script writes the instance text first and then its arguments, one per line, so a
    // complete args.txt means env.txt is complete too. With exec, sleep takes over the shell's
    // pid, and ending that pid leaves no stray child behind.
    AppPaths::set_server_executable(script("veltriond", "printf '%s' \"$VELTRIOND_INSTANCE\" > '" + env.toUtf8()
                                                            + "'\nprintf '%s\\n' \"$@\" > '" + out.toUtf8()
                                                            + "'\nexec sleep 30"));
    const QString name = QStringLiteral("Spiel 2026-03-12 18-05-09");
    ASSERT_EQ(start_and_wait(name), QString());
    EXPECT_TRUE(server->is_running());
    EXPECT_GT(server->pid(), 0);
    EXPECT_EQ(server->game_name(), name);
    EXPECT_EQ(net->url(), server->url());
    EXPECT_TRUE(net->enabled());
    EXPECT_TRUE(QDir(LocalServer::saves_dir()).exists());

    auto read_args = [&] {
        // Splitting at line ends keeps the game name, which contains a space, as one entry. A file
        // that does not exist yet gives an empty list, so the wait below just tries again.
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    // The file may be read while the script is still writing. 16 entries are seven flags with a
    // value (14) plus "-singleplayer" and "-fresh-start=false"; as the pid is the last one, the
    // count is reached only when it is there.
    ASSERT_TRUE(testsupport::wait_until([&] { return read_args().contains("-parent-pid") && read_args().size() == 16; }));
    const QStringList args = read_args();
    EXPECT_EQ(args, (QStringList{
                        "-singleplayer",
                        "-name", name,
                        "-save-dir", LocalServer::saves_dir(),
                        "-data", client_dir.filePath("data/world/world_2026.json"),
                        "-addr", QStringLiteral("127.0.0.1:%1").arg(server->port()),
                        "-timescale", "3600",
                        "-fresh-start=false",
                        "-snapshot-interval", "10m",
                        "-parent-pid", QString::number(QCoreApplication::applicationPid()),
                    }));
    // The child got the instance text Net now expects in the welcome.
    QFile env_file(env);
    ASSERT_TRUE(env_file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(env_file.readAll()), server->instance_text());
    EXPECT_GE(server->instance_text().size(), 16);
    // The same text must be known on both sides: the child has it from its environment, and Net
    // compares it with the server's welcome to recognise its own server.
    EXPECT_EQ(net->expected_instance(), server->instance_text());
    IniFile settings;
    ASSERT_EQ(settings.load(AppPaths::user_file("settings.cfg")), IniFile::LoadResult::Ok);
    EXPECT_EQ(settings.value("singleplayer", "last_game").toString(), name);
    // The other writers' lines stay as they were.
    EXPECT_TRUE(settings.to_bytes().startsWith("; Einstellungen\n[game]\nintro_done=true\n"));

    // Defaults without a reader.
    server->set_settings_reader({});
    const QStringList defaults = server->arguments("x");
    EXPECT_TRUE(defaults.contains("-fresh-start=true"));
    // The value is the entry after its flag. Were the flag missing, indexOf would give -1 and the
    // first argument would be compared, which fails as well.
    EXPECT_EQ(defaults.at(defaults.indexOf("-snapshot-interval") + 1), QStringLiteral("1m"));
}

TEST_F(LocalServerTest, StopWithoutServerReturnsAtOnceAndSendsNothing)
{
    // The launcher's address now equals that of the test peer, yet it has started no process. A
    // matching address alone must not make it treat the link as its own server.
    server->set_port(peer.port());
    net->connect_to(server->url());
    ASSERT_TRUE(testpeer::step_until(driver, [&] { return net->is_online(); }));
    bool done = false;
    server->stop([&] { done = true; });
    // Checked without any waiting: with no process to end, stop calls back before it returns.
    EXPECT_TRUE(done);
    // 0 means that no command was sent; a sent one has a positive number.
    EXPECT_EQ(server->save_now(), 0);
    bool proceeded = false;
    server->handle_close_request([&] { proceeded = true; });
    EXPECT_TRUE(proceeded);
    // The condition never holds, so this just lets 50 ms pass in which a wrongly sent command
    // would reach the peer.
    testsupport::wait_until([] { return false; }, 50);
    EXPECT_TRUE(peer.received_of("cmd").empty());
    EXPECT_TRUE(net->is_online()); // a link that is not the local server's stays
}

TEST_F(LocalServerTest, UnreachedServerIsKilledAfterTheLimit)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "stand-in servers are shell scripts";
#endif
    AppPaths::set_server_executable(script("veltriond", "exec sleep 60"));
    // The start succeeds although the script never listens: it reports that the process runs, not
    // that a connection exists.
    ASSERT_EQ(start_and_wait("Spiel B"), QString());
    const qint64 pid = server->pid();
    ASSERT_GT(pid, 0);
    EXPECT_NE(net->state(), Net::ONLINE); // nobody listens on the local port

    // Held by pointer so that catching can end before the checks, whose own output then goes the
    // normal way.
    auto catcher = std::make_unique<WarningCatcher>();
    int stops = 0;
    server->stop([&] { ++stops; });
    server->stop([&] { ++stops; }); // waits behind the first
    // 70 steps of 0.1 are 7 seconds of driver time, still within the limit; the 20 further steps
    // make 9 and pass it. The time is stepped, so the test need not wait that long.
    driver.step_many(70, 0.1);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(server->is_running());
    driver.step_many(20, 0.1);
    const QStringList warnings = catcher->warnings;
    catcher.reset();
    // One kill answers both waiting callbacks, each exactly once.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(server->pid(), -1);
    EXPECT_TRUE(warnings.contains(KILL_WARNING));
    EXPECT_TRUE(testsupport::wait_until([&] { return process_gone(pid); }));
    EXPECT_EQ(net->state(), Net::OFFLINE);
    EXPECT_FALSE(net->enabled());
    EXPECT_TRUE(peer.received_of("cmd").empty());
}

TEST_F(LocalServerTest, AServerThatEndsByItselfIsNoticed)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "stand-in servers are shell scripts";
#endif
    // The short sleep lets the start report success first, so the exit counts as the end of a
    // running server and not as a failed launch. Code 3 must turn up in the warning.
    AppPaths::set_server_executable(script("veltriond", "sleep 0.3\nexit 3"));
    WarningCatcher catcher;
    // Connected before the start, so the signal cannot be missed however early the script ends.
    QSignalSpy stopped(server.get(), &LocalServer::stopped);
    ASSERT_EQ(start_and_wait("Spiel Absturz"), QString());
    EXPECT_TRUE(net->enabled());
    ASSERT_TRUE(testsupport::wait_until([&] { return !stopped.isEmpty(); }));
    EXPECT_EQ(server->pid(), -1);
    EXPECT_FALSE(server->is_running());
    EXPECT_TRUE(catcher.warnings.contains(QStringLiteral("LocalServer: Lokaler Server hat sich beendet (Code 3)")));
    // Nothing answers there any more: no endless reconnecting.
    EXPECT_FALSE(net->enabled());
    bool done = false;
    server->stop([&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(LocalServerTest, APortTakenBeforeTheServerListensIsReplacedByAnother)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "stand-in servers are shell scripts";
#endif
    // The first child finds its port taken (veltriond's exit code 5); the
    // second one runs. Each writes its address.
    const QByteArray dir = client_dir.path().toUtf8();
    // The loop drops arguments until "$1" is -addr, which leaves the address in "$2". The file
    // "first" serves as memory between the runs: absent, the script creates it and exits with 5;
    // present, it writes "second" and stays.
    AppPaths::set_server_executable(script("veltriond",
                                           "while [ \"$1\" != -addr ]; do shift; done\n"
                                           "if [ ! -e '" + dir + "/first' ]; then echo \"$2\" > '" + dir
                                               + "/first'; exit 5; fi\n"
                                           "echo \"$2\" > '" + dir + "/second'\nexec sleep 30"));
    // Replaces the fixed port from the fixture's constructor, since another port can be taken only
    // where the launcher chooses itself.
    server->set_port(0); // the launcher's own choice, as in the game
    WarningCatcher catcher;
    ASSERT_EQ(start_and_wait("Spiel Port"), QString());
    const QString second = client_dir.filePath("second");
    // The shell creates the file before echo fills it, so existence alone could still mean an
    // empty file.
    ASSERT_TRUE(testsupport::wait_until([&] { return QFile::exists(second) && QFileInfo(second).size() > 0; }));
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    EXPECT_NE(read(client_dir.filePath("first")), read(second));
    // The launcher must have moved on to the second port itself, and the link's address and
    // expected instance text below must follow it.
    EXPECT_EQ(read(second), QStringLiteral("127.0.0.1:%1").arg(server->port()));
    EXPECT_TRUE(testsupport::wait_until([&] { return server->is_running(); }));
    EXPECT_EQ(server->game_name(), QStringLiteral("Spiel Port"));
    EXPECT_EQ(net->url(), server->url());
    EXPECT_EQ(net->expected_instance(), server->instance_text());
    // Exactly one retry: a second warning would mean the working child was replaced as well.
    EXPECT_TRUE(catcher.warnings.filter(QStringLiteral("belegt – neuer Versuch")).size() == 1);
}

TEST_F(LocalServerTest, SavesAreListedNewestFirst)
{
    EXPECT_TRUE(LocalServer::list_saves().isEmpty()); // no folder yet
    const QDir saves(LocalServer::saves_dir());
    auto make = [&](const QString& game, const QString& file, qint64 mtime) {
        QDir().mkpath(saves.filePath(game));
        const QString path = saves.filePath(game + "/" + file);
        write_file(path, "x");
        // Opened again because setFileTime needs an open file. ReadWrite keeps the content, and
        // nothing is written afterwards that would renew the time.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime));
    };
    // The newest file in a folder dates the save: A has 1000 and 3000 and counts as 3000, ahead of
    // B with 2000. Judged by world.db alone, B would come first.
    make("Spiel A", "world.db", 1000);
    make("Spiel A", "snapshot.json", 3000);
    make("Spiel B", "world.db", 2000);
    // Neither an empty folder nor one that holds only another folder counts as a save, so two
    // entries remain out of four folders.
    QDir().mkpath(saves.filePath("Leer"));
    QDir().mkpath(saves.filePath("Nur Ordner/innen"));
    const auto list = LocalServer::list_saves();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).name, QStringLiteral("Spiel A"));
    EXPECT_EQ(list.at(0).modified, 3000);
    EXPECT_EQ(list.at(1).name, QStringLiteral("Spiel B"));
    EXPECT_EQ(list.at(1).modified, 2000);
}

} // namespace
