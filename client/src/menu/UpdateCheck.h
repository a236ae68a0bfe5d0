#pragma once
// Asks the main server's "/api/version.php" whether a newer client exists
// (6 s at most, silent on failure). An offer needs a newer "version", a
// non-empty http(s) "url", the archive's "sha256" and its "signature"; the
// installer checks both before anything is installed.

#include "JsonFetch.h"

#include <QObject>
#include <QString>
#include <optional>

#ifndef VELTRION_VERSION
#define VELTRION_VERSION "0.0.0"
#endif

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int TIMEOUT_MS = 6000;
    static inline const QString VERSION = QStringLiteral(VELTRION_VERSION);

    struct Offer {
        QString version;
        QString url;
        QString sha256;
        QString signature;
    };

    // `version_url` defaults to "/api/version.php" on the main server's host.
    explicit UpdateCheck(QString version_url = {}, QString current_version = VERSION, QObject* parent = nullptr,
                         int timeout_ms = TIMEOUT_MS);

    // Is `a` newer than `b`: whole numbers part by part, a missing part 0.
    static bool newer(const QString& a, const QString& b);
    // Not in a development run and not on a mobile device.
    static bool wanted();
    // "Update auf %s installieren".
    static QString button_text(const QString& version);

    void check();
    const std::optional<Offer>& offer() const { return _offer; }

Q_SIGNALS:
    void update_available(const QString& version);
    void check_finished();

private:
    QString _url;
    QString _current;
    int _timeout_ms;
    JsonFetch _fetch;
    std::optional<Offer> _offer;
};
