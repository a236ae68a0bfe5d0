#pragma once
// Accounts and login sessions in SQLite (Qt SQL, QSQLITE). Passwords arrive
// here only as argon2id hashes and tokens only as their SHA-256 hash.

#include <QByteArray>
#include <QString>
#include <optional>

struct Account {
    qint64 id = 0;
    QString name;
    QByteArray pw_hash;   // empty for the world's own account
    bool banned = false;
};

class AccountStore {
public:
    AccountStore();
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // ":memory:" keeps everything in memory. False when the database cannot be
    // opened or prepared.
    bool open(const QString& path, QString& error);
    bool is_open() const { return _open; }

    std::optional<Account> find_by_name(const QString& name) const;
    std::optional<Account> find_by_id(qint64 id) const;
    // New account; nothing when the name is taken (case-insensitive) or on a
    // database error (`taken` tells which).
    std::optional<Account> create(const QString& name, const QByteArray& pw_hash, bool& taken);
    // The account a single-player world logs its player in as.
    std::optional<Account> local_account(const QString& name);

    // A new session; returns the token (only its hash is kept).
    QString create_session(qint64 account_id, qint64 now_ms);
    // The account of a live token; the token's idle clock restarts. Expired
    // tokens are deleted and give nothing.
    std::optional<Account> resume(const QString& token, qint64 now_ms, qint64 idle_ms, qint64 max_age_ms);
    void delete_session(const QString& token);
    void delete_session_by_hash(const QByteArray& token_hash_hex);
    qint64 last_seen_ms(qint64 id) const;
    void purge_expired(qint64 now_ms, qint64 idle_ms, qint64 max_age_ms);
    void touch_account(qint64 id, qint64 now_ms);

private:
    QString _conn;
    bool _open = false;
};
