/*
 * Turns the argument list into filled options, or into an error text and no options. One table of
 * names drives both the help text and the lookup in parse(), which walks the arguments once,
 * checks each value as it meets it and stores it over the default. Checks that need more than one
 * option, such as loopback for single-player or the pairing of the TLS files, wait until the whole
 * list is read, so the order of options doesn't matter to them.
 */
#include "ServerOptions.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// One row per option. The value field names the placeholder in the help text and also decides how
// parse() reads the option: non-null means it takes a value, null means a switch that is on by its
// mere presence.
struct OptionDef {
    const char* name;
    const char* value;  // nullptr for a switch
    const char* help;
};

// A new row also needs a branch in parse(); a name without one falls through to the duration case
// at the end of the chain. The help text lists the rows in this order.
const OptionDef OPTIONS[] = {
    {"addr", "host:port", "Listen address of the WebSocket endpoint /ws (default 127.0.0.1:8787)."},
    {"data", "file", "World start data (world_2026.json); countries.json and provinces.json are read "
                     "from ../geo/ beside its folder or from the same folder."},
    {"save-dir", "folder", "Root folder of the saves; the game writes into its own sub-folder. "
                           "Without it nothing is saved and accounts live in memory."},
    {"name", "text", "Name of the game and of its save sub-folder (default \"Welt\"). An existing "
                     "save of that name is resumed."},
    {"singleplayer", nullptr, "Single-player world: time control, the local player is logged in "
                              "automatically, loopback address only."},
    {"dev", nullptr, "Development world: time control for every client."},
    {"fresh-start", "true|false", "A country taken over by a player starts without armed forces "
                                  "(default false)."},
    {"timescale", "number", "Initial game seconds per real second (default 600, 0.001 to 10000000)."},
    {"snapshot-interval", "duration", "Autosave interval such as 90s, 5m, 1h; 0 disables (default 5m)."},
    {"parent-pid", "pid", "Save and exit within seconds of that process ending."},
    {"session-idle", "duration", "A session token expires after this much inactivity (default 30d)."},
    {"session-max-age", "duration", "A session token expires this long after login (default 90d)."},
    {"test-save-stall", "duration", "Testing aid: every save after the first pauses this long "
                                    "halfway through writing (default 0)."},
    {"tls-cert", "file", "PEM certificate (the server's own first, then its chain): the port speaks TLS, "
                         "wss:// and https://. Needs -tls-key."},
    {"tls-key", "file", "PEM private key (RSA or EC, unencrypted) of -tls-cert."},
    {"news", "file", "JSON {\"news\": [{\"title\", \"summary\"}, ...]} served at /api/news.php; "
                     "read again when it changes."},
    {"update-info", "file", "JSON {\"version\", \"url\", \"sha256\", \"signature\"} of the published "
                            "client update, served at /api/version.php (tools/sign_update writes it)."},
    {"quiet", nullptr, "Log warnings and errors only."},
    {"help", nullptr, "Show this text and exit."},
    {"version", nullptr, "Show the version and exit."},
};

const OptionDef* find_option(const QString& name)
{
    for (const OptionDef& s : OPTIONS)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// Returns nothing for unrecognised text, an empty value included, so callers can tell a typo from
// false.
std::optional<bool> parse_bool(const QString& v)
{
    const QString l = v.toLower();
    if (l == QLatin1String("true") || l == QLatin1String("1") || l == QLatin1String("yes"))
        return true;
    if (l == QLatin1String("false") || l == QLatin1String("0") || l == QLatin1String("no"))
        return false;
    return std::nullopt;
}

} // namespace

// The pattern splits number and unit, and their product is the result: "1.5m" gives 1.5 * 60000 =
// 90000. No sign is admitted, so a valid result is 0 or more and -1 is free to mean an error.
qint64 ServerOptions::parse_duration_ms(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(ms|s|m|h|d)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return -1;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    // Stays in force when the unit is "s" or absent, so "90" and "90s" both give 90000.
    double factor = 1000.0;
    if (unit == QLatin1String("ms"))
        factor = 1.0;
    else if (unit == QLatin1String("m"))
        factor = 60e3;
    else if (unit == QLatin1String("h"))
        factor = 3600e3;
    else if (unit == QLatin1String("d"))
        factor = 86400e3;
    const double ms = v * factor;
    // A long run of digits could otherwise exceed the range of qint64 in the cast below.
    if (!std::isfinite(ms) || ms > 1e15)
        return -1;
    return static_cast<qint64>(ms);
}

QString ServerOptions::usage()
{
    QString out = QStringLiteral(
        "Usage: veltriond [options]\n"
        "Simulation server of the game: one authoritative world, reached over a WebSocket at /ws;\n"
        "the same port serves /api/status.php, /api/version.php and /api/news.php over HTTP.\n"
        "Options take one dash or two; values follow as the next argument or after '='.\n\n");
    // Pads the left column to 34 characters: "  -snapshot-interval <duration>" has 31 and gets 3
    // spaces. Longer text isn't cut.
    for (const OptionDef& s : OPTIONS) {
        QString left = QStringLiteral("  -%1").arg(QLatin1String(s.name));
        if (s.value)
            left += QStringLiteral(" <%1>").arg(QLatin1String(s.value));
        out += left.leftJustified(34) + QLatin1String(s.help) + QLatin1Char('\n');
    }
    out += QStringLiteral("\nEnvironment:\n  %1").arg(QLatin1String(INSTANCE_ENV)).leftJustified(35)
        + QStringLiteral("Instance text (up to %1 letters, digits, '-', '_') echoed as \"instance\" in every "
                         "\"welcome\"; the client that started this server checks it.\n")
              .arg(MAX_INSTANCE_CHARS);
    return out;
}

// Leaves o untouched on failure. An empty value passes, because the pattern allows zero
// characters, and stores an empty instance.
bool ServerOptions::read_instance(const QString& value, ServerOptions& o, QString& error)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{0,%1}$").arg(MAX_INSTANCE_CHARS));
    if (!re.match(value).hasMatch()) {
        error = QStringLiteral("%1 must be at most %2 letters, digits, '-' or '_'")
                    .arg(QLatin1String(INSTANCE_ENV))
                    .arg(MAX_INSTANCE_CHARS);
        return false;
    }
    o.instance = value;
    return true;
}

// Has three outcomes: options on success, nothing with error set on bad input, and options with
// help set when help or version was asked for. The last returns early, so the final checks, such
// as the required data file, haven't run and the options may be incomplete.
std::optional<ServerOptions> ServerOptions::parse(const QStringList& args, QString& error, bool& help)
{
    ServerOptions o;
    help = false;
    QString addr = QStringLiteral("127.0.0.1:8787");
    for (int i = 0; i < args.size(); ++i) {
        QString a = args.at(i);
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-") || a == QLatin1String("--")) {
            error = QStringLiteral("unexpected argument '%1'").arg(a);
            return std::nullopt;
        }
        a.remove(0, a.startsWith(QLatin1String("--")) ? 2 : 1);
        QString value;
        bool has_value = false;
        // Splits at the first '=', so a value may contain more of them: "-data=a=b" gives name
        // "data" and value "a=b".
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            has_value = true;
        }
        if (a == QLatin1String("h"))
            a = QStringLiteral("help");
        const OptionDef* def = find_option(a);
        if (!def) {
            error = QStringLiteral("unknown option '-%1' (see -help)").arg(a);
            return std::nullopt;
        }
        const QString name = a;
        if (def->value && !has_value) {
            // "-fresh-start" alone reads as true, like a Go boolean flag.
            if (name == QLatin1String("fresh-start")) {
                value = QStringLiteral("true");
            } else {
                if (i + 1 >= args.size()) {
                    error = QStringLiteral("option '-%1' needs a value <%2>").arg(name, QLatin1String(def->value));
                    return std::nullopt;
                }
                // Steps i past the value so that the loop doesn't read it as an option. A value
                // starting with a dash is taken as it stands.
                value = args.at(++i);
            }
        }
        // A switch accepts an attached boolean: "-dev=true" goes on like "-dev", while
        // "-dev=false" is skipped and leaves the field as it was.
        if (!def->value && has_value) {
            const auto b = parse_bool(value);
            if (!b) {
                error = QStringLiteral("option '-%1' takes no value other than true or false").arg(name);
                return std::nullopt;
            }
            if (!*b)
                continue;
        }
        if (name == QLatin1String("help")) {
            help = true;
            return o;
        } else if (name == QLatin1String("version")) {
            // Version shares the help path; the text "version" in error tells the caller which of
            // the two was asked for.
            help = true;
            error = QStringLiteral("version");
            return o;
        } else if (name == QLatin1String("addr")) {
            addr = value;
        } else if (name == QLatin1String("data")) {
            o.data_path = value;
        } else if (name == QLatin1String("save-dir")) {
            o.save_dir = value;
        } else if (name == QLatin1String("name")) {
            o.name = value.trimmed();
            // The name doubles as a folder name under the save root, so separators and the dot
            // names, which would lead to another folder, are refused. Trimming comes first, so a
            // name of blanks counts as empty.
            if (o.name.isEmpty() || o.name.size() > 120 || o.name.contains(QLatin1Char('/'))
                || o.name.contains(QLatin1Char('\\')) || o.name == QLatin1String(".")
                || o.name == QLatin1String("..") || o.name.contains(QChar(0))) {
                error = QStringLiteral("'-name' must be 1 to 120 characters without '/' or '\\' and not '.' or '..'");
                return std::nullopt;
            }
        } else if (name == QLatin1String("tls-cert")) {
            o.tls_cert = value;
        } else if (name == QLatin1String("tls-key")) {
            o.tls_key = value;
        } else if (name == QLatin1String("news")) {
            o.news_file = value;
        } else if (name == QLatin1String("update-info")) {
            o.update_file = value;
        } else if (name == QLatin1String("singleplayer")) {
            o.singleplayer = true;
        } else if (name == QLatin1String("dev")) {
            o.dev = true;
        } else if (name == QLatin1String("quiet")) {
            o.quiet = true;
        } else if (name == QLatin1String("fresh-start")) {
            const auto b = parse_bool(value);
            if (!b) {
                error = QStringLiteral("'-fresh-start' expects true or false, not '%1'").arg(value);
                return std::nullopt;
            }
            o.fresh_start = *b;
        } else if (name == QLatin1String("timescale")) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok || !std::isfinite(v) || v < 0.001 || v > 1e7) {
                error = QStringLiteral("'-timescale' expects a number from 0.001 to 10000000, not '%1'").arg(value);
                return std::nullopt;
            }
            o.timescale = v;
        } else if (name == QLatin1String("parent-pid")) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            // A process id fits an int on every system; a wider number would
            // be cut to another process (or to "every process").
            if (!ok || v <= 0 || v > std::numeric_limits<int>::max()) {
                error = QStringLiteral("'-parent-pid' expects a positive process id, not '%1'").arg(value);
                return std::nullopt;
            }
            o.parent_pid = v;
        } else {
            // The options left here take a duration: snapshot-interval, session-idle,
            // session-max-age and test-save-stall. One parse and one error text serve them.
            const qint64 ms = parse_duration_ms(value);
            if (ms < 0) {
                error = QStringLiteral("'-%1' expects a duration such as 90s, 5m or 2h, not '%2'").arg(name, value);
                return std::nullopt;
            }
            if (name == QLatin1String("snapshot-interval"))
                o.snapshot_interval_ms = ms;
            else if (name == QLatin1String("session-idle"))
                o.session_idle_ms = ms;
            else if (name == QLatin1String("session-max-age"))
                o.session_max_ms = ms;
            else if (name == QLatin1String("test-save-stall"))
                o.save_stall_ms = ms;
        }
    }

    // The last colon separates the port, so an IPv6 address in brackets works: "[::1]:8787" gives
    // host "[::1]" and port 8787. Without a colon port_ok stays false and the check below fails.
    const int colon = addr.lastIndexOf(QLatin1Char(':'));
    bool port_ok = false;
    const uint port = colon >= 0 ? addr.mid(colon + 1).toUInt(&port_ok) : 0;
    QString host = colon >= 0 ? addr.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    // setAddress() resolves no names, so localhost is translated here. An empty host, as in
    // ":8790", also means loopback.
    if (host.isEmpty() || host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    QHostAddress ha;
    // The port range has to be checked before the cast to quint16 below, which would turn 65537
    // into 1.
    if (!port_ok || port > 65535 || !ha.setAddress(host)) {
        error = QStringLiteral("'-addr' expects host:port with a numeric address, not '%1'").arg(addr);
        return std::nullopt;
    }
    o.host = ha;
    o.port = static_cast<quint16>(port);
    if (o.singleplayer && !o.host.isLoopback()) {
        error = QStringLiteral("a single-player world listens on the loopback address only, not '%1'").arg(addr);
        return std::nullopt;
    }
    // Comparing the two emptiness flags rejects a certificate without a key and a key without a
    // certificate, and passes both or neither.
    if (o.tls_cert.isEmpty() != o.tls_key.isEmpty()) {
        error = QStringLiteral("'-tls-cert' and '-tls-key' go together");
        return std::nullopt;
    }
    if (o.data_path.isEmpty()) {
        error = QStringLiteral("'-data' is required: the world start data file (world_2026.json)");
        return std::nullopt;
    }
    return o;
}
