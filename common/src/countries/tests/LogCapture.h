/*
 * Swaps in its own Qt message handler on construction and puts the former one back on destruction,
 * keeping the lines in one static list that all instances share.
 */
#pragma once
// Collects the Qt log lines written while it lives.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString text;
    };

    LogCapture() {
        // A new capture also empties the list an outer one still reads.
        _lines().clear();
        _previous = qInstallMessageHandler(&LogCapture::_handler);
    }
    ~LogCapture() { qInstallMessageHandler(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return _lines(); }
    QStringList texts() const {
        QStringList out;
        for (const Line& l : _lines()) out << l.text;
        return out;
    }

private:
    static std::vector<Line>& _lines() {
        static std::vector<Line> lines;
        return lines;
    }
    // Lines are only stored, not passed on to the previous handler.
    static void _handler(QtMsgType type, const QMessageLogContext&, const QString& text) {
        _lines().push_back({type, text});
    }
    QtMessageHandler _previous = nullptr;
};
