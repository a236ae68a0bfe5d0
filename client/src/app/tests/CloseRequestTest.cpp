// The application's close request with a local world running: the real
// veltriond is shut down before the window closes.
#include "AppPaths.h"
#include "Application.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "LocalServer.h"
#include "MainWindow.h"
#include "Net.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// The message handler is a plain function pointer, so its lambda can capture nothing and needs a
// list it reaches without a capture.
QStringList& warnings()
{
    static QStringList list;
    return list;
}

TEST(CloseRequest, StopsTheLocalServerBeforeTheClientEnds)
{
    if (!QFileInfo::exists(testsupport::veltriond_path()))
        GTEST_SKIP() << "veltriond is not built";
    QTemporaryDir user_dir;
    AppPaths::set_user_data_dir(user_dir.path());
    AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
    AppPaths::set_server_executable(testsupport::veltriond_path());
    // An interval the settings offer no choice for: the store falls back to
    // its default, and the launcher passes on what the store says.
    {
        // The file closes at the end of this block, so its text is written out before the settings
        // are loaded.
        QFile settings(user_dir.filePath(QStringLiteral("settings.cfg")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[game]\nautosave_minutes=3\nfresh_start=false\n");
    }
    {
        // The inner scope destroys the Application before the paths are reset below.
        Application app({QStringLiteral("--offline"), QStringLiteral("--windowed")});
        // Application::start is not called, so no scene opens; the driver is started by hand
        // instead.
        app.frame_driver()->start(60.0);
        LocalServer* server = app.local_server();
        GameSettings::load_all();
        EXPECT_EQ(GameSettings::integer(QStringLiteral("autosave_minutes")), 1);
        const QStringList args = server->arguments(QStringLiteral("x"));
        EXPECT_EQ(args.at(args.indexOf(QStringLiteral("-snapshot-interval")) + 1), QStringLiteral("1m"));
        EXPECT_TRUE(args.contains(QStringLiteral("-fresh-start=false")));
        // Success is reported as an empty string, so the text for "no answer yet" has to be
        // something else.
        QString error = QStringLiteral("(nicht beendet)");
        server->start(QStringLiteral("Spiel Schließen"), [&](const QString& e) { error = e; });
        ASSERT_TRUE(testsupport::wait_until([&] { return error != QLatin1String("(nicht beendet)"); }, 20000));
        ASSERT_EQ(error, QString());
        // Noted while the server runs, because pid() is -1 afterwards and the last check needs the
        // number.
        const qint64 pid = server->pid();
        ASSERT_TRUE(testsupport::wait_until([&] { return app.net()->is_online(); }, 20000));

        // The server ends by its "shutdown", not by the kill after the limit.
        warnings().clear();
        // The handler applies to the whole process and swallows the other messages while it is
        // installed, so the previous one is put back after the wait.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    warnings() << text;
            });
        bool window_closed = false;
        bool server_ended_first = false;
        app.window()->show();
        app.window()->request_close();
        // request_close returns while the server is still shutting down; the window closes only
        // when the handler calls its continuation.
        EXPECT_TRUE(app.window()->isVisible()); // waits for the server first
        ASSERT_TRUE(testsupport::wait_until(
            [&] {
                // The server's state is taken in the first poll that finds the window hidden.
                // Checked any later, a server that ended after the window would look as if it had
                // ended first.
                if (!app.window()->isVisible() && !window_closed) {
                    window_closed = true;
                    server_ended_first = !server->is_running() && server->pid() == -1;
                }
                return window_closed;
            },
            20000));
        qInstallMessageHandler(previous);
        EXPECT_TRUE(server_ended_first);
        EXPECT_FALSE(warnings().contains(QStringLiteral(
            "Lokaler Server reagiert nicht – wird beendet (letzte Minute evtl. nicht gespeichert)")))
            << warnings().join('\n').toStdString();
        EXPECT_FALSE(app.net()->enabled());
#ifdef Q_OS_UNIX
        // Signal 0 sends nothing and only asks whether the process exists. An ended process still
        // counts until its parent has collected it, hence the wait.
        EXPECT_TRUE(testsupport::wait_until([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 20000));
#endif
    }
    AppPaths::set_server_executable(QString());
    AppPaths::set_client_dir(QString());
    AppPaths::set_user_data_dir(QString());
}

} // namespace
