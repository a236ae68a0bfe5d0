/*
 * Downloads an offered archive into a ".part" file, verifies it and hands over to a script that
 * outlives the client. install() starts the request, _on_data() writes and hashes each chunk, and
 * _on_finished() judges the result, renames the file and calls _start_script(). The steps share
 * _reply, which also marks the installer as busy, and _part, which exists only until the archive
 * has its final name. Failures go through _fail(), which deletes the partial file and enables the
 * button again.
 */
#include "UpdateInstaller.h"

#include "AppPaths.h"
#include "JsonFetch.h"
#include "UpdateSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

namespace {

// Arguments arrive by position: process id, archive, game folder. The wait ends after 600 rounds
// of 0.1 s, about 60 s, if the process is still there. Unpacking goes to a temporary folder first,
// so a broken archive or one without a "Veltrion" folder leaves the game folder untouched, and the
// existing client is started again.
const char* const SHELL_SCRIPT = R"(#!/bin/sh
# Installs a verified update of the game once the game has ended:
#   update.sh <game pid> <archive> <game folder>
game_pid="$1"
zip="$2"
dir="$3"
i=0
while kill -0 "$game_pid" 2>/dev/null && [ "$i" -lt 600 ]; do
    sleep 0.1
    i=$((i + 1))
done
sleep 2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vt_update_XXXXXXXX") || exit 1
if unzip -q -o "$zip" -d "$tmp" && [ -d "$tmp/Veltrion" ]; then
    cp -R -f "$tmp/Veltrion/." "$dir/"
fi
rm -rf "$tmp"
rm -f "$zip"
if [ -x "$dir/veltrion" ]; then
    cd "$dir" && nohup ./veltrion >/dev/null 2>&1 &
fi
)";

// The parameters bind by position, so their order must match the argument list built in
// _start_script().
const char* const POWERSHELL_SCRIPT = R"(param([int]$GamePid, [string]$Zip, [string]$Dir)
# Installs a verified update of the game once the game has ended.
try { Wait-Process -Id $GamePid -Timeout 60 -ErrorAction SilentlyContinue } catch {}
Start-Sleep -Seconds 2
$tmp = Join-Path ([System.IO.Path]::GetTempPath()) ("vt_update_" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $tmp | Out-Null
Expand-Archive -Path $Zip -DestinationPath $tmp -Force
Copy-Item -Path (Join-Path $tmp "Veltrion\*") -Destination $Dir -Recurse -Force
Remove-Item -Path $tmp -Recurse -Force
Remove-Item -Path $Zip -Force
Start-Process -FilePath (Join-Path $Dir "Veltrion.exe")
)";

} // namespace

UpdateInstaller::UpdateInstaller(QByteArray public_key, QObject* parent, int timeout_ms)
    : QObject(parent), _public_key(std::move(public_key)), _timeout_ms(timeout_ms),
      _launch([](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); })
{
}

// Disconnecting comes before abort(), because abort() emits finished() and would otherwise run
// _on_finished() on an object that is being destroyed.
UpdateInstaller::~UpdateInstaller()
{
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
        if (_part)
            _part->remove();
    }
}

QByteArray UpdateInstaller::built_in_public_key()
{
    // A key that from_hex() rejects becomes an empty array, which can_install() reports as false
    // and install() refuses by its size.
    return UpdateSignature::from_hex(QStringLiteral(VELTRION_UPDATE_PUBLIC_KEY), UpdateSignature::PUBLIC_KEY_BYTES)
        .value_or(QByteArray());
}

bool UpdateInstaller::can_install() { return !built_in_public_key().isEmpty(); }

QString UpdateInstaller::script_text()
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(POWERSHELL_SCRIPT);
#else
    return QString::fromUtf8(SHELL_SCRIPT);
#endif
}

void UpdateInstaller::install(const UpdateCheck::Offer& offer, const QString& game_dir)
{
    // A second press during a download is ignored, since it would replace _part and _hash under
    // the running request.
    if (busy())
        return;
    _offer = offer;
    _game_dir = game_dir.isEmpty() ? QCoreApplication::applicationDirPath() : game_dir;
    Q_EMIT button_changed(LOADING_TEXT, false);
    if (_public_key.size() != UpdateSignature::PUBLIC_KEY_BYTES) {
        _fail(QStringLiteral("kein öffentlicher Schlüssel eingebaut"));
        return;
    }
    const QUrl url(offer.url);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        _fail(QStringLiteral("keine HTTP-Adresse: %1").arg(offer.url));
        return;
    }
    QDir().mkpath(AppPaths::user_data_dir());
    const QString archive = AppPaths::user_file(QString::fromLatin1(ARCHIVE_FILE));
    QFile::remove(archive);
    _part = std::make_unique<QFile>(archive + QStringLiteral(".part"));
    if (!_part->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        _fail(QStringLiteral("%1 kann nicht geschrieben werden").arg(_part->fileName()));
        return;
    }
    // The object is reused for retries, so the digest, the byte count and both flags of an earlier
    // attempt must be cleared before data arrives.
    _hash.reset();
    _received = 0;
    _too_large = false;
    _timed_out = false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = JsonFetch::network()->get(request);
    _reply = reply;
    // Into the file as it arrives, never whole in memory.
    reply->setReadBufferSize(1024 * 1024);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateInstaller::_on_data);
    connect(reply, &QNetworkReply::finished, this, &UpdateInstaller::_on_finished);
    // The reply is the timer's context, so the timer dies with it. The comparison with _reply
    // keeps an old timer from touching a later download.
    QTimer::singleShot(_timeout_ms, reply, [this, reply] {
        if (reply == _reply && !reply->isFinished()) {
            _timed_out = true;
            reply->abort();
        }
    });
}

void UpdateInstaller::_on_data()
{
    if (!_reply || !_part)
        return;
    while (_reply->bytesAvailable() > 0) {
        const QByteArray chunk = _reply->read(256 * 1024);
        _received += chunk.size();
        // The limit is tested before the write, so the chunk that crosses it never reaches the
        // file. A short write also ends the download, but leaves _too_large false and is reported
        // as a failed load.
        if (_received > MAX_ARCHIVE_BYTES || _part->write(chunk) != chunk.size()) {
            // The flag must be set before abort(), which emits finished() and so leads to
            // _on_finished(), where it is read. After that _reply is null, hence the immediate
            // return.
            _too_large = _received > MAX_ARCHIVE_BYTES;
            _reply->abort();
            return;
        }
        // Hashing exactly the bytes written gives the file's digest without reading it again.
        _hash.addData(chunk);
    }
}

void UpdateInstaller::_on_finished()
{
    QNetworkReply* reply = _reply;
    if (!reply)
        return;
    // Data still buffered when the reply ends is written and hashed first; without this the digest
    // would lack the tail.
    _on_data();
    // Cleared before any _fail(), so busy() is already false when the button is enabled and a
    // retry can start.
    _reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both flags come before the network error, because an aborted reply carries only a general
    // cancellation error and the real reason would be lost.
    if (_timed_out)
        return _fail(QStringLiteral("Zeitlimit beim Laden überschritten"));
    if (_too_large)
        return _fail(QStringLiteral("Archiv größer als %1 Bytes").arg(MAX_ARCHIVE_BYTES));
    if (reply->error() != QNetworkReply::NoError || status != 200)
        return _fail(QStringLiteral("Laden fehlgeschlagen (HTTP %1): %2").arg(status).arg(reply->errorString()));
    // Buffered bytes can still fail to reach the disk, for example when it is full, so the flush
    // is checked before the file is closed.
    if (!_part->flush())
        return _fail(QStringLiteral("%1 kann nicht geschrieben werden").arg(_part->fileName()));
    _part->close();

    const QString digest = QString::fromLatin1(_hash.result().toHex());
    // toHex() gives lower-case digits, so the offered digest is lowered to match.
    if (_offer.sha256.isEmpty() || digest != _offer.sha256.toLower())
        return _fail(QStringLiteral("SHA-256 %1 statt %2").arg(digest, _offer.sha256));
    // The signature covers the version together with the digest, so a matching archive under a
    // different version number is refused as well.
    if (!UpdateSignature::verify(_offer.version, digest, _offer.signature, _public_key))
        return _fail(QStringLiteral("Signatur passt nicht zu Version %1 und Archiv").arg(_offer.version));

    const QString archive = AppPaths::user_file(QString::fromLatin1(ARCHIVE_FILE));
    // QFile::rename() does not overwrite an existing file, so an older archive has to go first.
    QFile::remove(archive);
    if (!_part->rename(archive))
        return _fail(QStringLiteral("%1 kann nicht angelegt werden").arg(archive));
    _part.reset();
    if (!_start_script(archive))
        return;
    Q_EMIT close_requested();
}

bool UpdateInstaller::_start_script(const QString& archive)
{
    const QString script = AppPaths::user_file(QString::fromLatin1(SCRIPT_FILE));
    QSaveFile out(script);
    const QByteArray text = script_text().toUtf8();
    // QSaveFile puts the script under its final name only on commit(), so a failed write leaves no
    // half script to run.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        QFile::remove(archive);
        _fail(QStringLiteral("%1 kann nicht geschrieben werden").arg(script));
        return false;
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString dir = QDir::toNativeSeparators(_game_dir);
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("powershell.exe");
    const QStringList args{QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
                           QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-File"),
                           script, pid, QDir::toNativeSeparators(archive), dir};
#else
    const QString program = QStringLiteral("/bin/sh");
    const QStringList args{script, pid, archive, dir};
#endif
    // The script needs the archive after this call, so it is deleted here only if the launch
    // fails; otherwise the script removes it.
    if (!_launch(program, args)) {
        QFile::remove(archive);
        QFile::remove(script);
        _fail(QStringLiteral("%1 konnte nicht gestartet werden").arg(program));
        return false;
    }
    return true;
}

void UpdateInstaller::_fail(const QString& why)
{
    qWarning().noquote() << QStringLiteral("UpdateInstaller: %1 – nichts installiert").arg(why);
    if (_part) {
        _part->close();
        _part->remove();
        _part.reset();
    }
    Q_EMIT button_changed(FAILED_TEXT, true);
}
