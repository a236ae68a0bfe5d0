// Start-up of the whole client, as a player sees it: from the process start
// to the first drawn menu frame, and from "Einzelspieler → Neues Spiel" (the
// "--autostart" path starts a new local world the same way) to the first game
// frame with the country map loaded. Each run starts the real client with
// "--timing", reads its milestones from standard error and ends it; the
// figures are medians of the runs, printed beside their aims.
//
// The peak memory is the client's at its first game frame.
//
//   bench_startup [runs]        (needs a display; under xvfb-run)
//   taskset -c 0,1 bench_startup   (the same on two cores)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QMap<QString, qint64> one_run(const QString& client, int timeout_ms)
{
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A user folder of its own: no settings, no saves of earlier runs.
    env.insert(QStringLiteral("VELTRION_USER_DIR"), home.path());
    p.setProcessEnvironment(env);
    p.start(client, {QStringLiteral("--windowed"), QStringLiteral("--timing"), QStringLiteral("--autostart")});
    QMap<QString, qint64> marks;
    static const QRegularExpression line(QStringLiteral("^veltrion: timing (\\w+) (\\d+) rss_mib=\\d+ peak_mib=(\\d+)$"));
    QElapsedTimer clock;
    clock.start();
    QByteArray buffer;
    while (clock.elapsed() < timeout_ms && !marks.contains(QStringLiteral("game_frame"))) {
        if (!p.waitForReadyRead(200) && p.state() == QProcess::NotRunning)
            break;
        buffer += p.readAllStandardError();
        int nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(buffer.left(nl)));
            if (m.hasMatch()) {
                marks.insert(m.captured(1), m.captured(2).toLongLong());
                marks.insert(QStringLiteral("peak_mib"), m.captured(3).toLongLong());
            }
            buffer.remove(0, nl + 1);
        }
    }
    p.terminate(); // the close request: the local server saves and ends first
    if (!p.waitForFinished(15000))
        p.kill();
    p.waitForFinished(3000);
    return marks;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString client = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("veltrion"));
    std::vector<double> menu, game, peak;
    for (int i = 0; i < runs; ++i) {
        const QMap<QString, qint64> marks = one_run(client, 60000);
        if (!marks.contains(QStringLiteral("menu_frame")) || !marks.contains(QStringLiteral("game_frame")) ||
            !marks.contains(QStringLiteral("singleplayer_start"))) {
            std::fprintf(stderr, "bench_startup: run %d did not reach every milestone\n", i + 1);
            continue;
        }
        menu.push_back(marks.value(QStringLiteral("menu_frame")) / 1000.0);
        game.push_back((marks.value(QStringLiteral("game_frame")) - marks.value(QStringLiteral("singleplayer_start"))) /
                       1000.0);
        peak.push_back(static_cast<double>(marks.value(QStringLiteral("peak_mib"))));
        std::printf("run %d: first menu frame %.2f s, new game to first game frame %.2f s, peak memory %.0f MiB\n",
                    i + 1, menu.back(), game.back(), peak.back());
    }
    if (menu.empty())
        return 1;
    const double m = median(menu), g = median(game), p = median(peak);
    std::printf("median of %zu runs: first menu frame %.2f s (aim 1.5 s, ratio %.2f); new game to first game frame "
                "%.2f s (aim 4 s, ratio %.2f); peak memory at the first game frame %.0f MiB (aim 300, ratio %.2f)\n",
                menu.size(), m, m / 1.5, g, g / 4.0, p, p / 300.0);
    return 0;
}
