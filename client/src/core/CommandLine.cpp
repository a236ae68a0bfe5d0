#include "CommandLine.h"

namespace {
CommandLine& global_line()
{
    static CommandLine line;
    return line;
}
} // namespace

CommandLine::CommandLine(const QStringList& args)
{
    for (const QString& arg : args) {
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            _positional << arg;
            continue;
        }
        const QString body = arg.mid(2);
        const qsizetype eq = body.indexOf(QLatin1Char('='));
        if (eq < 0)
            _switches.emplace_back(body, QString());
        else
            _switches.emplace_back(body.left(eq), body.mid(eq + 1));
    }
}

const CommandLine& CommandLine::global() { return global_line(); }

void CommandLine::set_global(const CommandLine& line) { global_line() = line; }

bool CommandLine::has(const QString& name) const
{
    for (const auto& [key, value] : _switches)
        if (key == name)
            return true;
    return false;
}

QString CommandLine::value(const QString& name, const QString& fallback) const
{
    // The last occurrence wins, as with most command-line tools.
    for (auto it = _switches.rbegin(); it != _switches.rend(); ++it)
        if (it->first == name)
            return it->second;
    return fallback;
}
