/*
 * Splits the arguments into switches and positionals once, then answers queries by scanning the
 * switch list, in which repeated names are all kept. Only the benchmark's value is checked here:
 * problem() and bench_seconds() share parse_bench(), so a value reported as unusable is also one
 * that yields 0 seconds. set_global() assigns a parsed line to the shared instance, and whoever
 * reads that earlier sees an empty line.
 */
#include "CommandLine.h"

#include <cmath>
#include <optional>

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
        // A lone "--" carries no name, so it is kept as a positional; switches after it are still
        // parsed.
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            _positional << arg;
            continue;
        }
        const QString body = arg.mid(2);
        // The first '=' separates name and value, so "--play=A=B" gives "play" and "A=B".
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

namespace {

// The value of "--bench" in seconds; nothing when it is not a usable duration.
std::optional<double> parse_bench(const QString& value)
{
    if (value.isEmpty())
        return CommandLine::BENCH_DEFAULT_S;
    bool ok = false;
    // A decimal comma as the player writes it, or a point.
    const double s = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // NaN would slip through both range comparisons, so isfinite() has to catch it. "7,5" becomes
    // 7.5 and passes; "0,5" lies below the minimum and is refused.
    if (!ok || !std::isfinite(s) || s < CommandLine::BENCH_MIN_S || s > CommandLine::BENCH_MAX_S)
        return std::nullopt;
    return s;
}

} // namespace

QString CommandLine::problem() const
{
    if (has(QStringLiteral("bench"))) {
        const QString value = this->value(QStringLiteral("bench"));
        // The three-string arg() fills its markers in one pass, so a "%2" inside the user's value
        // is shown unchanged.
        if (!parse_bench(value))
            return QStringLiteral("Ungültiger Wert für --bench: „%1“ – erwartet wird eine Dauer in Sekunden "
                                  "von %2 bis %3 (zum Beispiel --bench=20).")
                .arg(value, QString::number(BENCH_MIN_S), QString::number(BENCH_MAX_S));
    }
    return {};
}

double CommandLine::bench_seconds() const
{
    // Without this check an absent switch would read as "", which parse_bench() takes for the bare
    // flag and turns into 20 seconds.
    if (!has(QStringLiteral("bench")))
        return 0.0;
    // For "--bench=5 --bench" the later bare flag wins, so the result is the default and not 5.
    return parse_bench(value(QStringLiteral("bench"))).value_or(0.0);
}

QString CommandLine::help_text()
{
    // The benchmark's range and default are plain text here and must be changed together with the
    // BENCH_ constants.
    return QStringLiteral(
        "Aufruf: veltrion [SCHALTER …]\n"
        "\n"
        "Spiel:\n"
        "  --server=URL          Multiplayer-Server statt des Hauptservers (ws://HOST:PORT/ws)\n"
        "  --offline             keine Verbindung zu einem Server aufbauen\n"
        "  --windowed            im Fenster statt im Vollbild\n"
        "  --autostart           startet sofort eine neue lokale Welt (nur im Entwicklungslauf)\n"
        "  --play=CODE           übernimmt das Land CODE (zum Beispiel DEU), sobald die Welt läuft\n"
        "\n"
        "Diagnose:\n"
        "  --screenshot=DATEI    speichert nach etwa 20 s ein Bild des Spiels als PNG und beendet\n"
        "  --open=FENSTER        öffnet vor diesem Bild ein Fenster (budget, diplomacy, military …)\n"
        "  --ghost=GEBÄUDE       zeigt vor diesem Bild die Bauplatzierung eines Gebäudes\n"
        "  --menu-shot=DATEI     speichert ein Bild des Hauptmenüs als PNG und beendet\n"
        "  --menu-settings       öffnet vor dem Menübild die Einstellungen\n"
        "  --splash, --loading   zeigen vor dem Menübild den Startbildschirm bzw. die Ladeanzeige\n"
        "  --timing              schreibt die Start-Meilensteine (ms seit Prozessstart) auf stderr\n"
        "  --bench[=SEKUNDEN]    Leistungstest: startet eine lokale Welt, fliegt SEKUNDEN lang (1 bis 3600,\n"
        "                        ohne Wert 20) einen festen Weg über die Spielansicht und schreibt gezeigte\n"
        "                        Bilder pro Sekunde, Bildzeiten, Prozessorzeit und Spitzenspeicher auf stdout\n"
        "  --help                zeigt diese Hilfe\n"
        "\n"
        "Ungültige Werte beenden das Programm mit dem Code 2.\n");
}
