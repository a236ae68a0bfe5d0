// The game as the run script starts it: the real client with "--autostart"
// against the real local server, ending by itself after its diagnostic picture.
#include "TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AutostartScreenshot, PictureOfTheGlobeAgainstALocalWorld)
{
    const QString client = testsupport::bin_dir() + QStringLiteral("/veltrion");
    if (!QFileInfo::exists(client) || !QFileInfo::exists(testsupport::veltriond_path()))
        GTEST_SKIP() << "veltrion or veltriond is not built";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    QTemporaryDir user_dir;
    const QString shot = user_dir.filePath(QStringLiteral("shot.png"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELTRION_USER_DIR"), user_dir.filePath(QStringLiteral("user")));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(client, {QStringLiteral("--autostart"), QStringLiteral("--windowed"),
                           QStringLiteral("--open=budget"), QStringLiteral("--screenshot=") + shot});
    ASSERT_TRUE(process.waitForStarted(5000));
    // About 30 s of the client's own waiting; a loaded two-core machine needs much more for the rest.
    const bool finished = process.waitForFinished(150000);
    const QString output = QString::fromUtf8(process.readAll());
    if (!finished)
        process.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    // The local world ran and was shut down with the client.
    EXPECT_TRUE(output.contains(QStringLiteral("veltriond: listening on"))) << output.toStdString();

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    // The globe fills the middle of the picture, lit by day or by its city
    // lights and borders at night; the space around it is dark but for a few stars.
    const QColor corner = image.pixelColor(3, 3);
    EXPECT_LT(corner.red() + corner.green() + corner.blue(), 120);
    int lit = 0;
    for (int dx = -100; dx <= 100; dx += 10)
        for (int dy = -100; dy <= 100; dy += 10) {
            const QColor c = image.pixelColor(image.width() / 2 + dx, image.height() / 2 + dy);
            lit += (c.red() + c.green() + c.blue() > 30) ? 1 : 0;
        }
    EXPECT_GT(lit, 100) << "of 441";
    int bright = 0;
    for (int x = 0; x < image.width(); x += 4)
        for (int y = 0; y < image.height(); y += 4) {
            const QColor c = image.pixelColor(x, y);
            bright += (c.red() + c.green() + c.blue() > 90) ? 1 : 0;
        }
    EXPECT_GT(bright, image.width() * image.height() / 16 / 100) << "more than 1 % of the samples";
}

} // namespace
