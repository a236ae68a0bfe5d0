#pragma once
// The stored session tokens: "session.cfg" in the user data directory, a small
// key-value file with sections ("[sessions]", then "url=token" lines). Each
// server URL, exactly as Net holds it, has its own token.
//
// The file holds secrets: it is written whole through a temporary file and is
// readable and writable by the user alone. Keys and values are written with
// percent escapes for the characters the format itself uses ("=", "[", "]",
// ";", "#", "%", line breaks), so that any URL and any token read back intact.

#include <QString>

class SessionFile {
public:
    explicit SessionFile(QString path);

    const QString& path() const { return _path; }
    // The token stored for `url`; empty when there is none or the file cannot be read.
    QString load_token(const QString& url) const;
    // Stores `token` for `url`, or erases the key when `token` is empty.
    // Other keys and sections stay. Returns false when the file could not be written.
    bool store_token(const QString& url, const QString& token) const;

private:
    QString _path;
};
