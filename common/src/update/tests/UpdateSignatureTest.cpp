/*
 * Signs one version and digest with a fresh key pair, checks that verification accepts them in
 * either letter case of the hex, then alters the inputs row by row and expects a refusal each
 * time. A second generated pair supplies a foreign public key. The last two checks turn to
 * signing, which answers an unusable key or digest with an empty string.
 */
#include "UpdateSignature.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateSignature, OnlyTheSignedVersionAndDigestByTheKeyHolderPass)
{
    const auto keys = UpdateSignature::generate();
    ASSERT_TRUE(keys);
    const auto other = UpdateSignature::generate();
    ASSERT_TRUE(other);
    EXPECT_EQ(UpdateSignature::public_key_of(keys->secret_key), keys->public_key);
    const QString sha = QString(64, QLatin1Char('a'));
    const QString sig = UpdateSignature::sign("0.6.0", sha, keys->secret_key);
    // Fatal on failure, since the write to flipped[10] below needs a text of at least 11
    // characters.
    ASSERT_EQ(sig.size(), 128);
    EXPECT_TRUE(UpdateSignature::verify("0.6.0", sha, sig, keys->public_key));
    EXPECT_TRUE(UpdateSignature::verify("0.6.0", sha.toUpper(), sig.toUpper(), keys->public_key));

    QString flipped = sig;
    // Replaces one hex digit by another, so the signature keeps its length and stays hex, and only
    // its content can cause the refusal.
    flipped[10] = flipped[10] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    struct Row {
        const char* why;
        QString version, sha, sig;
        QByteArray key;
    };
    const Row rows[] = {
        {"another version (an old archive offered as new)", "0.7.0", sha, sig, keys->public_key},
        {"another archive", "0.6.0", QString(64, QLatin1Char('b')), sig, keys->public_key},
        {"another key", "0.6.0", sha, sig, other->public_key},
        {"a changed signature", "0.6.0", sha, flipped, keys->public_key},
        {"a short signature", "0.6.0", sha, sig.left(126), keys->public_key},
        {"no signature", "0.6.0", sha, QString(), keys->public_key},
        {"not hex", "0.6.0", sha, QString(128, QLatin1Char('z')), keys->public_key},
        {"no public key", "0.6.0", sha, sig, QByteArray()},
        {"a short digest", "0.6.0", sha.left(63), sig, keys->public_key},
        {"a version with a line break", "0.6.0\nsha256=" + sha, sha, sig, keys->public_key},
    };
    for (const Row& r : rows)
        EXPECT_FALSE(UpdateSignature::verify(r.version, r.sha, r.sig, r.key)) << r.why;
    EXPECT_TRUE(UpdateSignature::sign("0.6.0", sha, keys->public_key).isEmpty());
    EXPECT_TRUE(UpdateSignature::sign("0.6.0", "abc", keys->secret_key).isEmpty());
}

} // namespace
