// The client on a system without a usable OpenGL 3.3 context: it says so in
// German and ends with an error code instead of crashing in its first frame.
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StartWithoutOpenGL, TheOffscreenPlatformEndsWithTheGermanMessage)
{
    const QString client = testsupport::bin_dir() + QStringLiteral("/veltrion");
    if (!QFileInfo::exists(client))
        GTEST_SKIP() << "veltrion is not built";
    QTemporaryDir user_dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No X server and the offscreen platform: no OpenGL context can exist.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELTRION_USER_DIR"), user_dir.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(client, {QStringLiteral("--windowed"), QStringLiteral("--offline")});
    ASSERT_TRUE(process.waitForStarted(5000));
    const bool finished = process.waitForFinished(30000);
    if (!finished)
        process.kill();
    const QString err = QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(finished) << err.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Veltrion braucht OpenGL 3.3"))) << err.toStdString();
    // Nothing was started that would outlive the client.
    EXPECT_FALSE(err.contains(QStringLiteral("veltriond"))) << err.toStdString();
}
