// veltriond: the simulation server of the game.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltriond"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRION_VERSION));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Simulation server of the game (WebSocket at /ws)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("addr"), QStringLiteral("Listen address host:port."),
                      QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8787")});
    parser.process(app);
    std::fprintf(stderr, "veltriond: the simulation is not built yet\n");
    return 1;
}
