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
    // The built-in benchmark's flight: "--bench=SECONDS", a bare "--bench" flies the default.
    static constexpr double BENCH_DEFAULT_S = 20.0;
    static constexpr double BENCH_MIN_S = 1.0;
    static constexpr double BENCH_MAX_S = 3600.0;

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

    // A German message about the first switch whose value cannot be used; "" when all can.
    QString problem() const;
    // Seconds the benchmark flies; 0 without "--bench" or with an unusable value.
    double bench_seconds() const;
    // What "--help" prints: every switch with a short German description.
    static QString help_text();

private:
    std::vector<std::pair<QString, QString>> _switches;
    QStringList _positional;
};
