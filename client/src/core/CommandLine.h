#pragma once
// The user's command-line switches, parsed once at start-up.
//
// Switches have the form "--name=value" or "--name" (a flag). Arguments that
// do not start with "--" are kept in order as positional arguments. The
// process-wide instance is set by the application; everyone reads it.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class CommandLine {
public:
    CommandLine() = default;
    // `args` without the program name.
    explicit CommandLine(const QStringList& args);

    static const CommandLine& global();
    static void set_global(const CommandLine& line);

    bool has(const QString& name) const;
    // The value of "--name=value"; `fallback` when absent, "" for a bare flag.
    QString value(const QString& name, const QString& fallback = {}) const;
    // Every switch in the order given (name without "--", value or "").
    const std::vector<std::pair<QString, QString>>& switches() const { return _switches; }
    const QStringList& positional() const { return _positional; }

private:
    std::vector<std::pair<QString, QString>> _switches;
    QStringList _positional;
};
