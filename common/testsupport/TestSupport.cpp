/*
 * Supplies the test programs with paths fixed at build time, a loopback port and a way to wait
 * that keeps Qt's events running.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>

namespace testsupport {

QString source_dir() { return QStringLiteral(VELTRION_SOURCE_DIR); }

QString bin_dir() { return QStringLiteral(VELTRION_BIN_DIR); }

QString veltriond_path() { return bin_dir() + QStringLiteral("/veltriond"); }

quint16 free_port()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool wait_until(const std::function<bool()>& done, int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        // Asks once more, in case the condition came true during the last sleep.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace testsupport
