// veltrion_assets: writes the Earth and sky textures of the client.
//
//   veltrion_assets [--marble DIR] [--sources DIR] [--out DIR] [STEP...]
//
// STEP is one of day, night, normal, specular, clouds, stars, detail (default: all).
// DIR defaults: the Marble data folder of Debian's marble-data packages, the
// raw public data (GeoJsonReader::default_source_dir) and the checkout's
// client/textures/earth. The same inputs give the same files on every run.
#include "TextureSet.h"

#include "GeoJsonReader.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // QImage and QPainter need no display; the offscreen platform keeps the
    // tool runnable on machines without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the Earth and sky textures of the client."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("marble"), QStringLiteral("Marble data folder."), QStringLiteral("dir"),
                      QStringLiteral("/usr/share/marble/data")});
    parser.addOption({QStringLiteral("sources"), QStringLiteral("Raw public data folder."), QStringLiteral("dir"),
                      toolgeo::GeoJsonReader::default_source_dir()});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("dir"),
                      QStringLiteral(VELTRION_TOOL_SOURCE_DIR "/client/textures/earth")});
    parser.addPositionalArgument(QStringLiteral("step"), QStringLiteral("day, night, normal, specular, clouds, stars, detail"));
    parser.process(app);

    TextureSet set(parser.value(QStringLiteral("marble")), parser.value(QStringLiteral("sources")),
                   parser.value(QStringLiteral("out")));
    QStringList steps = parser.positionalArguments();
    if (steps.isEmpty())
        steps = TextureSet::steps();
    for (const QString& step : steps) {
        std::printf("%s ...\n", qPrintable(step));
        std::fflush(stdout);
        const QString error = set.run(step);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "veltrion_assets: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
