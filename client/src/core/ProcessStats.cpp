/*
 * Reads memory figures from /proc/self/status and processor time from getrusage(), which also
 * serves as fallback for the peak.
 */
#include "ProcessStats.h"

#include <QFile>
#include <QByteArray>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in MiB.
double status_field_mib(const char* name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    // The colon makes the whole field name match, not just the start of a longer one.
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        bool ok = false;
        const QByteArray value = line.mid(prefix.size()).trimmed();
        // "VmRSS:   2048 kB" is trimmed to "2048 kB", cut at the space to 2048 and returned as
        // 2.0.
        const qint64 kib = value.left(value.indexOf(' ')).toLongLong(&ok);
        return ok ? static_cast<double>(kib) / 1024.0 : -1.0;
    }
    return -1.0;
}

} // namespace

double ProcessStats::cpu_seconds()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    return 0.0;
#endif
}

double ProcessStats::peak_rss_mib()
{
    const double from_status = status_field_mib("VmHWM");
    // Any negative result means the field could not be read; 0 is still a valid figure.
    if (from_status >= 0.0)
        return from_status;
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
#endif
    return -1.0;
}

double ProcessStats::rss_mib()
{
    return status_field_mib("VmRSS");
}
