// The update's installation: a signed archive from an archive host is
// checked, and only then is the real update script run, which replaces the
// game's files after the game's process has ended. Every broken or tampered
// download installs nothing and leaves nothing behind.
#include "AppPaths.h"
#include "MenuServices.h"
#include "UpdateInstaller.h"
#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace menutest;

namespace {

// Builds a real archive and a matching signed offer for each test. `work` holds what gets zipped,
// `game_dir` plays the installed game, and `user_dir` receives the download and the script.
struct UpdateInstallerTest : ::testing::Test {
    QTemporaryDir user_dir, work, game_dir;
    UpdateSignature::KeyPair keys;
    QByteArray archive;
    UpdateCheck::Offer offer;

    void SetUp() override
    {
        if (QStandardPaths::findExecutable("zip").isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
            GTEST_SKIP() << "zip and unzip are needed";
        // This setting outlives the fixture, so TearDown has to reset it, or later code would use
        // a folder that has been deleted.
        AppPaths::set_user_data_dir(user_dir.path());
        keys = *UpdateSignature::generate();
        // The whole client under one top folder "Veltrion"; its "veltrion"
        // leaves a mark when the script starts it.
        const QString top = work.filePath("Veltrion");
        QDir().mkpath(top + "/data");
        write_file(top + "/data/neu.txt", "Version 0.9.0");
        write_file(top + "/veltrion", "#!/bin/sh\necho gestartet > \"$(dirname \"$0\")/gestartet.txt\"\n");
        // write_file creates a plain file without the execute bit. The bit is set before zipping
        // because zip stores it and unzip restores it; without it the script could not start the
        // new client.
        QFile::setPermissions(top + "/veltrion", QFile::permissions(top + "/veltrion") | QFileDevice::ExeOwner);
        QProcess zip;
        // Zipping from inside the work folder keeps the entry names relative, as "Veltrion/..."
        // without the path of the temporary folder.
        zip.setWorkingDirectory(work.path());
        zip.start("zip", {"-q", "-r", "update.zip", "Veltrion"});
        ASSERT_TRUE(zip.waitForFinished(10000) && zip.exitCode() == 0);
        QFile f(work.filePath("update.zip"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        archive = f.readAll();
        // The offer is signed last because the signature depends on the digest of the finished
        // archive.
        offer = signed_offer("0.9.0", archive, keys.secret_key);
        // The update brings no file of this name, so it shows both that foreign files survive an
        // update and that a failed one changes nothing.
        write_file(game_dir.filePath("data.txt"), "alt");
    }
    void TearDown() override { AppPaths::set_user_data_dir(QString()); }

    // The signature covers the version together with the digest, so changing either one later
    // breaks it. The url stays empty, because the host's port is only known in the test.
    static UpdateCheck::Offer signed_offer(const QString& version, const QByteArray& bytes, const QByteArray& secret)
    {
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        return UpdateCheck::Offer{version, {}, sha, UpdateSignature::sign(version, sha, secret)};
    }

    // Serves `bytes` (or runs `respond`) as the archive.
    static void serve(HttpHost& host, const QByteArray& bytes)
    {
        // The bytes are captured by value, so the answer does not depend on the caller's array
        // still existing when the request arrives.
        host.respond = [bytes](QTcpSocket* s, const QByteArray&) {
            HttpHost::answer(s, 200, bytes, "application/zip");
            return true;
        };
    }

    // Hidden files are included, so a partial download under a dotted name would be noticed too.
    // Folders are not listed.
    QStringList leftovers() const
    {
        return QDir(user_dir.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(UpdateInstallerTest, AVerifiedUpdateReplacesTheFilesAfterTheGameHasEnded)
{
    HttpHost host;
    serve(host, archive);
    offer.url = host.url("/downloads/update.zip");
    UpdateInstaller installer(keys.public_key);
    // The script waits for the game's process: here a stand-in that ends soon.
    QProcess game;
    game.start("sleep", {"0.5"});
    ASSERT_TRUE(game.waitForStarted());
    QStringList launched;
    installer.set_launcher([&](const QString& program, const QStringList& args) {
        launched = QStringList{program} + args;
        QStringList real = args;
        real[1] = QString::number(game.processId());
        // Started detached, as the script has to go on without the process that launched it.
        return QProcess::startDetached(program, real);
    });
    QSignalSpy buttons(&installer, &UpdateInstaller::button_changed);
    QSignalSpy closes(&installer, &UpdateInstaller::close_requested);
    installer.install(offer, game_dir.path());
    // No event loop has run since install(), so this first button change has to be emitted during
    // the call itself. Its arguments are the text and whether the button is enabled.
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.at(0).at(0).toString(), UpdateInstaller::LOADING_TEXT);
    EXPECT_FALSE(buttons.at(0).at(1).toBool());
    ASSERT_TRUE(wait([&] { return !closes.isEmpty(); }));
    // Success brings no second change: the button stays disabled with the loading text while the
    // game is asked to close.
    EXPECT_EQ(buttons.size(), 1);

    const QString script = user_dir.filePath("update.sh");
    EXPECT_EQ(launched, (QStringList{"/bin/sh", script, QString::number(QCoreApplication::applicationPid()),
                                     user_dir.filePath("update.zip"), game_dir.path()}));
    // After the game's end and the script's pause: the new files, the
    // archive gone, the new client started.
    ASSERT_TRUE(wait([&] { return QFile::exists(game_dir.filePath("gestartet.txt")); }, 15000));
    // The file lies directly under the game folder, so the archive's top folder "Veltrion" was
    // stripped and not copied along.
    QFile installed(game_dir.filePath("data/neu.txt"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), "Version 0.9.0");
    EXPECT_TRUE(QFile::exists(game_dir.filePath("data.txt"))); // files the update does not bring stay
    // Waited for separately, because the new client's mark may appear before the script has
    // deleted the archive.
    EXPECT_TRUE(wait([&] { return !QFile::exists(user_dir.filePath("update.zip")); }));
}

TEST_F(UpdateInstallerTest, NothingUnverifiedIsEverInstalled)
{
    QByteArray tampered = archive;
    // Flips a single bit in the middle byte, for example 0x41 to 0x61. The length stays the same,
    // so the size cannot give the change away.
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
    const auto stranger = UpdateSignature::generate();
    struct Row {
        const char* why;
        std::function<void(HttpHost&, UpdateCheck::Offer&)> prepare;
        // The public key is part of the row because one case runs without any. launcher_works is
        // false only for the last row.
        QByteArray key;
        bool launcher_works = true;
    };
    const QByteArray key = keys.public_key;
    const Row rows[] = {
        {"HTTP 404", [](HttpHost& h, UpdateCheck::Offer&) {
             h.respond = [](QTcpSocket* s, const QByteArray&) { HttpHost::answer(s, 404, "weg", "text/plain"); return true; };
         }, key},
        {"a tampered archive", [&](HttpHost& h, UpdateCheck::Offer&) { serve(h, tampered); }, key},
        {"a tampered archive with its own digest", [&](HttpHost& h, UpdateCheck::Offer& o) {
             // The digest now fits the changed bytes, so comparing digests would pass. The
             // signature was made over the old digest and has to catch it.
             serve(h, tampered);
             o.sha256 = QString::fromLatin1(QCryptographicHash::hash(tampered, QCryptographicHash::Sha256).toHex());
         }, key},
        {"an old archive offered as a newer version", [&](HttpHost& h, UpdateCheck::Offer& o) {
             serve(h, archive);
             // Archive and digest are genuine, but the signature was made for version 0.9.0 and
             // therefore does not hold for 1.0.0.
             o.version = "1.0.0";
         }, key},
        {"signed by someone else", [&](HttpHost& h, UpdateCheck::Offer& o) {
             serve(h, archive);
             // This signature is valid in itself, only under another key than the one the
             // installer is given.
             o = signed_offer("0.9.0", archive, stranger->secret_key);
         }, key},
        {"no digest in the offer", [&](HttpHost& h, UpdateCheck::Offer& o) {
             serve(h, archive);
             o.sha256.clear();
         }, key},
        {"a download that breaks off", [&](HttpHost& h, UpdateCheck::Offer&) {
             h.respond = [&](QTcpSocket* s, const QByteArray&) {
                 // Announces the full length and sends half of it; returning true then closes the
                 // connection in the middle of the body.
                 s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(archive.size()) + "\r\n\r\n"
                          + archive.left(archive.size() / 2));
                 s->flush();
                 return true;
             };
         }, key},
        {"a host that never answers", [](HttpHost& h, UpdateCheck::Offer&) {
             // Returning false keeps the connection open without a byte, so only the installer's
             // own time limit can end this row.
             h.respond = [](QTcpSocket*, const QByteArray&) { return false; };
         }, key},
        {"no public key built in", [&](HttpHost& h, UpdateCheck::Offer&) { serve(h, archive); }, QByteArray()},
        {"a script that cannot be started", [&](HttpHost& h, UpdateCheck::Offer&) { serve(h, archive); }, key, false},
    };
    for (const Row& r : rows) {
        HttpHost host;
        // Each row changes its own copy, so one row's damage does not carry over into the next.
        UpdateCheck::Offer o = offer;
        r.prepare(host, o);
        if (o.url.isEmpty())
            o.url = host.url("/update.zip");
        UpdateInstaller installer(r.key, nullptr, 1500);
        int launches = 0;
        installer.set_launcher([&](const QString&, const QStringList&) {
            ++launches;
            return r.launcher_works;
        });
        QSignalSpy buttons(&installer, &UpdateInstaller::button_changed);
        QSignalSpy closes(&installer, &UpdateInstaller::close_requested);
        installer.install(o, game_dir.path());
        // The first change is the loading text, the second the result. The button has to be
        // enabled again with it, so that the player can retry.
        ASSERT_TRUE(wait([&] { return buttons.size() == 2; }, 10000)) << r.why;
        EXPECT_EQ(buttons.at(1).at(0).toString(), UpdateInstaller::FAILED_TEXT) << r.why;
        EXPECT_TRUE(buttons.at(1).at(1).toBool()) << r.why;
        EXPECT_TRUE(closes.isEmpty()) << r.why;
        // The launcher may be reached only when all checks have passed. That holds just for the
        // last row, where it is called once and reports failure; in the others it must not be
        // called at all.
        EXPECT_EQ(launches, r.launcher_works ? 0 : 1) << r.why;
        // Neither the archive nor the script may remain, and that includes the last row, where
        // both were needed before the launch failed.
        EXPECT_EQ(leftovers(), QStringList()) << r.why;
        EXPECT_FALSE(installer.busy()) << r.why;
    }
    // The game's files were never touched.
    EXPECT_EQ(QDir(game_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"data.txt"});
}

} // namespace
