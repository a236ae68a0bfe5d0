// The update check: the version comparison and the offers of a real veltriond.
#include "MenuServices.h"
#include "UpdateCheck.h"

#include <QSignalSpy>

using namespace menutest;

namespace {

TEST(UpdateCheck, VersionsCompareAsNumbersPartByPart)
{
    struct Row {
        const char *a, *b;
        bool newer;
    };
    // Missing parts count as 0, so "0.27" and "0.27.0" are equal and neither is newer. Parts
    // compare as numbers: 100 is more than 27, and 9 is less than 10, where a comparison as text
    // would say the opposite. A part that is no number reads as 0, so "x.5" beats "0.4" by 5
    // against 4.
    const Row rows[] = {
        {"0.27.1", "0.27.0", true}, {"0.100.0", "0.27.0", true}, {"0.27", "0.27.0", false},
        {"0.27.0", "0.27", false},  {"1", "0.99.99", true},       {"0.9", "0.10", false},
        {"0.27.0.1", "0.27", true}, {"", "0.1", false},           {"x.5", "0.4", true},
        {"0.5.0", "0.5.0", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UpdateCheck::newer(QString::fromLatin1(r.a), QString::fromLatin1(r.b)), r.newer) << r.a << " vs " << r.b;
    EXPECT_EQ(UpdateCheck::button_text("0.6.0"), QStringLiteral("Update auf 0.6.0 installieren"));
}

TEST(UpdateCheck, OnlyANewerCompleteOfferIsShown)
{
    Veltriond server;
    ASSERT_TRUE(server.start());
    // Digest and signature only have the right length in hex digits here: 64 for SHA-256 and 128
    // for a signature of 64 bytes. The check passes them on as they are; verifying them is left to
    // the installation.
    const QByteArray sha(64, 'a'), sig(128, 'b');
    struct Row {
        const char* why;
        QByteArray file;
        bool offered;
    };
    const QByteArray url = "https://example.org/update.zip";
    const Row rows[] = {
        {"newer", "{\"version\": \"0.9.1\", \"url\": \"" + url + "\", \"sha256\": \"" + sha + "\", \"signature\": \"" + sig + "\"}", true},
        {"the same version", "{\"version\": \"0.5.0\", \"url\": \"" + url + "\", \"sha256\": \"" + sha + "\", \"signature\": \"" + sig + "\"}", false},
        {"older", "{\"version\": \"0.4.9\", \"url\": \"" + url + "\", \"sha256\": \"" + sha + "\", \"signature\": \"" + sig + "\"}", false},
        {"no url", "{\"version\": \"0.9.1\", \"sha256\": \"" + sha + "\", \"signature\": \"" + sig + "\"}", false},
        {"no file", "", false},
    };
    // One server runs through all rows and was started before any update file existed. The first
    // row can only be offered because the server reads the file after its start.
    for (const Row& r : rows) {
        if (r.file.isEmpty())
            QFile::remove(server.update_file());
        else
            write_file(server.update_file(), r.file);
        UpdateCheck check(server.url("/api/version.php"), "0.5.0");
        QSignalSpy offers(&check, &UpdateCheck::update_available);
        QSignalSpy finished(&check, &UpdateCheck::check_finished);
        check.check();
        // check_finished comes with or without an offer, so it is the signal to wait for. By then
        // update_available must already have been emitted, since the offers are counted straight
        // away.
        ASSERT_TRUE(wait([&] { return !finished.isEmpty(); })) << r.why;
        EXPECT_EQ(offers.size(), r.offered ? 1 : 0) << r.why;
        EXPECT_EQ(check.offer().has_value(), r.offered) << r.why;
        if (r.offered) {
            // The signal carries the version as its first argument; the other fields are read from
            // the stored offer.
            EXPECT_EQ(offers.at(0).at(0).toString(), "0.9.1");
            EXPECT_EQ(check.offer()->url, QString::fromLatin1(url));
            EXPECT_EQ(check.offer()->sha256, QString::fromLatin1(sha));
            EXPECT_EQ(check.offer()->signature, QString::fromLatin1(sig));
        }
    }
}

TEST(UpdateCheck, AnswersOfWrongTypesOfferNothing)
{
    // Version "9" would be newer than "0.5.0", so the version is not what rules out the answers
    // that give it as text. They fail on the form of the other fields, such as a list as url, a
    // file: address or a missing signature.
    const QByteArray answers[] = {
        R"({"version": 9, "url": "https://e/u.zip", "sha256": "aa", "signature": "bb"})",
        R"({"version": "9", "url": ["https://e/u.zip"], "sha256": "aa", "signature": "bb"})",
        R"({"version": "9", "url": "file:///etc/passwd", "sha256": "aa", "signature": "bb"})",
        R"({"version": "9", "url": "https://e/u.zip", "sha256": "aa"})",
        R"(["9"])",
    };
    for (const QByteArray& body : answers) {
        HttpHost host;
        host.respond = [&](QTcpSocket* s, const QByteArray&) { HttpHost::answer(s, 200, body); return true; };
        UpdateCheck check(host.url("/api/version.php"), "0.5.0");
        // Here too the end of the check is awaited first; looking at the offer earlier would find
        // it empty without proving anything.
        QSignalSpy finished(&check, &UpdateCheck::check_finished);
        check.check();
        ASSERT_TRUE(wait([&] { return !finished.isEmpty(); })) << body.toStdString();
        EXPECT_FALSE(check.offer()) << body.toStdString();
    }
}

} // namespace
