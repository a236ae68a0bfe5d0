/*
 * Measures time since the process began and keeps the first moment at which each named milestone
 * is reached. The start is worked out once from the kernel's figures, and each later reading is
 * the steady clock minus that start. mark() stores its reading in a shared table before it looks
 * at the switch, so milestone_ms() has an answer with or without the printed line. The table has
 * no lock of its own.
 */
#include "StartupTiming.h"

#include "CommandLine.h"
#include "ProcessStats.h"

#include <QHash>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The process's start, read once from the kernel's record of it.
std::chrono::steady_clock::time_point process_start()
{
    static const auto start = [] {
        // Taken before the files are read, so the time spent reading them doesn't shift the start.
        const auto now = std::chrono::steady_clock::now();
        // /proc/self/stat field 22: start time in clock ticks since boot;
        // /proc/uptime: seconds since boot. Both on the boot clock.
        std::ifstream stat("/proc/self/stat");
        std::ifstream uptime("/proc/uptime");
        std::string line;
        double up_s = 0.0;
        if (std::getline(stat, line) && (uptime >> up_s)) {
            // The command name in field 2 stands in parentheses and may itself hold spaces or
            // brackets, so counting starts after the last one.
            const auto close = line.rfind(')');
            if (close != std::string::npos) {
                // Skips the bracket and the space after it; the first word read is therefore field
                // 3.
                std::istringstream fields(line.substr(close + 2));
                std::string field;
                for (int i = 3; i <= 22 && fields >> field; ++i) {
                    if (i == 22) {
                        // Assumes 100 ticks per second: 5000 ticks are 50 s after boot, and at an
                        // uptime of 52.5 s the process is 2.5 s old.
                        const double started_s = std::stod(field) / 100.0;
                        const auto age = std::chrono::duration<double>(std::max(0.0, up_s - started_s));
                        return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(age);
                    }
                }
            }
        }
        // Without readable figures, the first call counts as the start.
        return now;
    }();
    return start;
}

} // namespace

qint64 StartupTiming::elapsed_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - process_start())
        .count();
}

namespace {
QHash<QByteArray, qint64>& reached()
{
    static QHash<QByteArray, qint64> moments;
    return moments;
}
} // namespace

void StartupTiming::mark(const char* milestone)
{
    const QByteArray name(milestone);
    if (reached().contains(name))
        return;
    // Read before the command line and memory figures are fetched, so their cost isn't part of the
    // milestone.
    const qint64 ms = elapsed_ms();
    reached().insert(name, ms);
    // Looked up once, at the first milestone stored; later changes to the command line have no
    // effect here.
    static const bool enabled = CommandLine::global().has(QStringLiteral("timing"));
    if (!enabled)
        return;
    std::fprintf(stderr, "veltrion: timing %s %lld rss_mib=%.0f peak_mib=%.0f\n", milestone, static_cast<long long>(ms),
                 ProcessStats::rss_mib(), ProcessStats::peak_rss_mib());
    std::fflush(stderr);
}

qint64 StartupTiming::milestone_ms(const char* milestone)
{
    return reached().value(QByteArray(milestone), -1);
}
