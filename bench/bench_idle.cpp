// Processor time of a still client: the game scene in a real 1600 x 900
// window against the offline world, the camera at rest, measured over ten
// seconds each with the clock paused, at normal speed (x1), at the offline
// default (x600, the sun moves visibly every frame) and, for comparison, with
// a frame forced every tick as the client drew before it learnt to idle.
// Needs a display (Xvfb works). Prints CPU time in percent of one core and
// the frames drawn, and the ratios to the forced-frame run.
#include "AppPaths.h"
#include "Camera.h"
#include "CommandLine.h"
#include "EventBus.h"
#include "FrameDriver.h"
#include "GameScene.h"
#include "GameSettings.h"
#include "GameState.h"
#include "Net.h"
#include "RenderView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

double process_cpu_s()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread, the rasteriser's included
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `seconds` of real time.
void run_for(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figure {
    double cpu_percent;
    quint64 frames;
};

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 10.0;

    QTemporaryDir user_dir;
    AppPaths::set_user_data_dir(user_dir.path());
    AppPaths::set_client_dir(QStringLiteral(VELTRION_SOURCE_DIR "/client"));
    CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
    FrameDriver driver;
    EventBus bus;
    Net net(&driver);
    GameState state(&net);
    auto scene = std::make_unique<GameScene>();
    scene->resize(1600, 900);
    scene->show();
    driver.start();
    RenderView* view = scene->view();
    // The first frames compile shaders and upload textures.
    run_for(6.0);

    bool force_frames = false;
    driver.add_listener(FrameDriver::Phase::Layers, nullptr, [&](double) {
        if (force_frames)
            view->request_redraw();
    });
    auto measure = [&](double scale, bool paused, bool forced) {
        state.set_offline_clock(state.game_time(), scale, paused);
        force_frames = forced;
        run_for(1.0); // let the change draw
        const double cpu0 = process_cpu_s();
        const quint64 frames0 = view->frames_drawn();
        QElapsedTimer wall;
        wall.start();
        run_for(seconds);
        const double wall_s = wall.elapsed() / 1000.0;
        return Figure{100.0 * (process_cpu_s() - cpu0) / wall_s, view->frames_drawn() - frames0};
    };
    const Figure paused = measure(1.0, true, false);
    const Figure normal = measure(1.0, false, false);
    const Figure fast = measure(GameState::OFFLINE_DEFAULT_SCALE, false, false);
    const Figure forced = measure(1.0, true, true);

    QTextStream out(stdout);
    out << "bench_idle: still camera, 1600x900, " << seconds << " s each (CPU in % of one core)\n";
    auto line = [&](const char* name, const Figure& f) {
        out << QStringLiteral("  %1 CPU %2 %, %3 frames, %4 of the forced-frame CPU\n")
                   .arg(QString::fromLatin1(name), -26)
                   .arg(f.cpu_percent, 6, 'f', 1)
                   .arg(f.frames, 4)
                   .arg(forced.cpu_percent > 0 ? f.cpu_percent / forced.cpu_percent : 0.0, 0, 'f', 3);
    };
    line("paused", paused);
    line("x1", normal);
    line("x600 (offline default)", fast);
    line("frame every tick (before)", forced);
    out.flush();
    scene.reset();
    return 0;
}
