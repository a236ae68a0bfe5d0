#pragma once
// The stored session tokens: section "sessions" of "session.cfg" in the user
// data directory, one key per server URL exactly as Net holds it, the token
// as its value. Each server (the main server, a local one) has its own token.
//
// The file holds secrets: it is written whole and atomically and is readable
// and writable by the user alone.

#include <QString>

class SessionFile {
public:
    static constexpr const char* SECTION = "sessions";

    explicit SessionFile(QString path);

    const QString& path() const { return _path; }
    // The token stored for `url`; empty when there is none or the file cannot be read.
    QString load_token(const QString& url) const;
    // Stores `token` for `url`, or erases the key when `token` is empty.
    // Every other line of the file stays. Returns false when the file could not be written.
    bool store_token(const QString& url, const QString& token) const;

private:
    QString _path;
};
