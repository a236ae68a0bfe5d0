#pragma once
// The command line of veltriond, in the single-dash style of the launcher
// ("-addr 127.0.0.1:8790", "-fresh-start=true", "-snapshot-interval 5m").

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

struct ServerOptions {
    QHostAddress host = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 port = 8787;
    QString data_path;              // world start data (world_2026.json)
    QString save_dir;               // root of all saves; empty = no saves
    QString name = QStringLiteral("Welt");  // the game, also its save sub-folder
    bool singleplayer = false;
    bool dev = false;
    bool fresh_start = false;
    double timescale = 600.0;
    qint64 snapshot_interval_ms = 5 * 60 * 1000;  // 0 = no autosave
    qint64 parent_pid = 0;
    qint64 session_idle_ms = 30LL * 24 * 3600 * 1000;
    qint64 session_max_ms = 90LL * 24 * 3600 * 1000;
    qint64 save_stall_ms = 0;       // test aid: pause inside every save after the first
    bool quiet = false;
    QString tls_cert;               // PEM certificate chain; with tls_key: wss:// and https://
    QString tls_key;                // PEM private key
    QString news_file;              // JSON of /api/news.php; empty = no news
    QString update_file;            // JSON of /api/version.php; empty = no update offered
    // Set by whoever started this process (environment INSTANCE_ENV) and
    // echoed in every "welcome", so that the client that launched a local
    // world can tell its own server from another one on the same port.
    QString instance;

    static constexpr const char* INSTANCE_ENV = "VELTRIOND_INSTANCE";
    static constexpr int MAX_INSTANCE_CHARS = 128;

    // Parses the arguments (without the program name). Returns nothing and sets
    // `error` on bad input; sets `help` when the usage text was asked for.
    static std::optional<ServerOptions> parse(const QStringList& args, QString& error, bool& help);
    static QString usage();
    // The instance text from the environment: 1 to MAX_INSTANCE_CHARS letters,
    // digits, '-' or '_'; an empty value means none. Returns false (and sets
    // `error`) for anything else.
    static bool read_instance(const QString& value, ServerOptions& o, QString& error);
    // "90s", "5m", "2h", "30d", "1500ms"; a bare number counts as seconds. -1 on error.
    static qint64 parse_duration_ms(const QString& text);
};
