#pragma once
// Collects the warnings that Qt's logging receives while it lives, so that
// tests can check the documented warning texts.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings written while it lives.
class WarningCatcher {
public:
    WarningCatcher()
    {
        current() = this;
        _previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && current())
                current()->warnings << text;
        });
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QStringList warnings;

private:
    static WarningCatcher*& current()
    {
        static WarningCatcher* c = nullptr;
        return c;
    }
    QtMessageHandler _previous;
};
