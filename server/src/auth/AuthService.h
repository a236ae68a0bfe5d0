#pragma once
// The account commands: register, login, resume, logout. Password hashing
// runs on the thread pool so a login never stalls the world; results come
// back on the main thread. Failed logins are limited per name, all attempts
// per connection.

#include "AccountStore.h"
#include "RateLimiter.h"

#include <QFuture>
#include <QObject>
#include <functional>

struct AuthOutcome {
    QString error;          // "" = success, else a protocol code
    Account account;
    QString token;          // new session token (login, register)
};

class AuthService : public QObject {
    Q_OBJECT
public:
    static constexpr int NAME_FAILURES = 5;         // per name and window
    static constexpr int CONNECTION_ATTEMPTS = 10;  // per connection and window
    static constexpr qint64 WINDOW_MS = 60 * 1000;

    AuthService(AccountStore& store, qint64 idle_ms, qint64 max_age_ms, QObject* parent = nullptr);

    using Done = std::function<void(const AuthOutcome&)>;
    // `done` runs later on the main thread, unless `context` is gone by then.
    void login(const QString& conn_key, const QString& name, const QString& password, QObject* context, Done done);
    void register_account(const QString& conn_key, const QString& name, const QString& password, QObject* context,
                          Done done);
    AuthOutcome resume(const QString& conn_key, const QString& token);
    void logout(const QString& token_hash_hex);
    void forget_connection(const QString& conn_key) { _per_connection.clear(conn_key); }
    AccountStore& store() { return _store; }
    static qint64 now_ms();

private:
    bool _connection_allowed(const QString& conn_key, AuthOutcome& out);
    AccountStore& _store;
    qint64 _idle_ms, _max_age_ms;
    RateLimiter _per_name{NAME_FAILURES, WINDOW_MS * 5};
    RateLimiter _per_connection{CONNECTION_ATTEMPTS, WINDOW_MS};
    // Verified against for unknown names, so timing tells nothing; made on the
    // thread pool like every other hash.
    QFuture<QByteArray> _dummy_hash;
};
