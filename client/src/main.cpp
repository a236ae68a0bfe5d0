#include "Application.h"
#include "CommandLine.h"
#include "GameSettings.h"
#include "GlSupport.h"
#include "HeapTrim.h"

#include <QApplication>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <cstdio>

namespace {

// Exit code of a run that found no usable OpenGL 3.3.
constexpr int EXIT_NO_OPENGL = 3;
// Exit code of a command line with an unusable switch value.
constexpr int EXIT_BAD_SWITCH = 2;

// Platforms without a screen to show a message box on.
bool has_display()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char** argv)
{
    // "--help" and unusable values are answered before any window or context exists.
    {
        QStringList raw;
        for (int i = 1; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        const CommandLine line(raw);
        if (line.has(QStringLiteral("help"))) {
            std::fputs(CommandLine::help_text().toUtf8().constData(), stdout);
            return 0;
        }
        if (const QString problem = line.problem(); !problem.isEmpty()) {
            std::fprintf(stderr, "veltrion: %s\nveltrion --help zeigt alle Schalter.\n", problem.toUtf8().constData());
            return EXIT_BAD_SWITCH;
        }
    }

    HeapTrim::configure();

    // The globe renderer needs OpenGL 3.3 core; set before any context exists.
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);

    // The name places the user data directory, which holds the interface
    // scale that Qt only takes before the application exists.
    QApplication::setApplicationName(QStringLiteral("veltrion"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRION_VERSION));
    GameSettings::prepare_ui_scale();

    QApplication qt_app(argc, argv);

    // Every view draws through OpenGL 3.3: without it, say so instead of failing in the first frame.
    if (const QString problem = GlSupport::check(); !problem.isEmpty()) {
        std::fprintf(stderr, "veltrion: %s\n", problem.toUtf8().constData());
        if (has_display())
            QMessageBox::critical(nullptr, QStringLiteral("Veltrion"), problem);
        return EXIT_NO_OPENGL;
    }
    GameSettings::set_software_renderer(GlSupport::checked_software());

    QStringList args = QApplication::arguments();
    args.removeFirst();
    Application app(args);
    app.start();
    return app.exit_code(QApplication::exec());
}
