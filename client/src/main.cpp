#include "Application.h"
#include "GameSettings.h"

#include <QApplication>
#include <QSurfaceFormat>

int main(int argc, char** argv)
{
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

    QStringList args = QApplication::arguments();
    args.removeFirst();
    Application app(args);
    app.start();
    return QApplication::exec();
}
