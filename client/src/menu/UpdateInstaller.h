#pragma once
// Installs an offered client update: downloads the archive into "update.zip"
// in the user data directory (30 minutes at most), checks its SHA-256 against
// the offer and the offer's Ed25519 signature of version and digest against
// the public key built into the client (VELTRION_UPDATE_PUBLIC_KEY), and only
// then writes the update script and starts it, detached, to replace the
// client's files once the client has ended; then it asks the application to
// close. A download that breaks off or fails a check leaves nothing behind,
// installs nothing and offers the button again.

#include "UpdateCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>


#ifndef VELTRION_UPDATE_PUBLIC_KEY
#define VELTRION_UPDATE_PUBLIC_KEY ""
#endif

class UpdateInstaller : public QObject {
    Q_OBJECT
public:
    static constexpr int DOWNLOAD_TIMEOUT_MS = 1800 * 1000;
    static constexpr qint64 MAX_ARCHIVE_BYTES = 2LL * 1024 * 1024 * 1024;
    static constexpr const char* ARCHIVE_FILE = "update.zip";
#ifdef Q_OS_WIN
    static constexpr const char* SCRIPT_FILE = "update.ps1";
#else
    static constexpr const char* SCRIPT_FILE = "update.sh";
#endif
    static inline const QString LOADING_TEXT = QStringLiteral("Lade Update …");
    static inline const QString FAILED_TEXT = QStringLiteral("Update fehlgeschlagen – erneut versuchen");

    // Starts a program detached; false when it could not be started.
    using Launcher = std::function<bool(const QString& program, const QStringList& args)>;

    // `public_key`: 32 bytes; the built-in one by default.
    explicit UpdateInstaller(QByteArray public_key = built_in_public_key(), QObject* parent = nullptr,
                             int timeout_ms = DOWNLOAD_TIMEOUT_MS);
    ~UpdateInstaller() override;

    static QByteArray built_in_public_key();
    // A usable public key is built in: without one nothing can be verified,
    // so no update is offered.
    static bool can_install();
    // The script that replaces the files (shell on Linux, PowerShell on Windows).
    static QString script_text();

    // The game's folder defaults to the folder of the running executable.
    void install(const UpdateCheck::Offer& offer, const QString& game_dir = {});
    bool busy() const { return _reply != nullptr; }
    // How the script is started; QProcess::startDetached by default.
    void set_launcher(Launcher launcher) { _launch = std::move(launcher); }

Q_SIGNALS:
    // The button's text and whether it can be pressed.
    void button_changed(const QString& text, bool enabled);
    // The verified update's script runs: the application should close now.
    void close_requested();

private:
    void _on_data();
    void _on_finished();
    void _fail(const QString& why);
    bool _start_script(const QString& archive);

    QByteArray _public_key;
    int _timeout_ms;
    Launcher _launch;
    QPointer<QNetworkReply> _reply;
    std::unique_ptr<QFile> _part;
    QCryptographicHash _hash{QCryptographicHash::Sha256};
    qint64 _received = 0;
    bool _too_large = false;
    bool _timed_out = false;
    UpdateCheck::Offer _offer;
    QString _game_dir;
};
