/*
 * Handles login, registration, session resume and logout on top of the account store. Cheap checks
 * and rate limits come first, then password hashing runs on the thread pool, and its result
 * returns to the service's own thread, where the store is used again. For login and registration
 * the outcome arrives through the callback after the call has returned, even for early errors;
 * resume answers directly. Both limiters live in this object and are shared by its calls.
 */
#include "AuthService.h"

#include "AuthRules.h"
#include "PasswordHasher.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace {

// Runs the handler in the owner's thread once the future is done. The watcher is a child of the
// owner, so if the owner is destroyed first, the handler never runs and its captured pointer isn't
// used.
template <typename T, typename F>
void when_ready(QFuture<T> future, QObject* owner, F handler)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, handler]() {
        handler(watcher->result());
        watcher->deleteLater();
    });
    // Set after connecting, so that a future which finishes at once can't be missed.
    watcher->setFuture(future);
}

} // namespace

AuthService::AuthService(AccountStore& store, qint64 idle_ms, qint64 max_age_ms, QObject* parent)
    : QObject(parent), _store(store), _idle_ms(idle_ms), _max_age_ms(max_age_ms)
{
    // Computed once in the background, so construction doesn't wait for a slow hash. login()
    // verifies against it when there is no stored hash, which makes an unknown name take about as
    // long as a wrong password.
    _dummy_hash = QtConcurrent::run([]() { return PasswordHasher::hash(QStringLiteral("no such account, only timing")); });
}

qint64 AuthService::now_ms() { return QDateTime::currentMSecsSinceEpoch(); }

bool AuthService::_connection_allowed(const QString& conn_key, AuthOutcome& out)
{
    const qint64 now = now_ms();
    if (!_per_connection.allowed(conn_key, now)) {
        out.error = QStringLiteral("rate_limited");
        return false;
    }
    // Each admitted attempt counts, successful or not, while refused ones add nothing. Login,
    // registration and resume draw on the same allowance for a connection key.
    _per_connection.hit(conn_key, now);
    return true;
}

void AuthService::login(const QString& conn_key, const QString& name_in, const QString& password, QObject* context,
                        Done done)
{
    AuthOutcome out;
    const QString name = name_in.trimmed();
    // The first failing check decides the error. Input rejected here never reaches the limiters
    // and so uses up no attempts.
    if (!_store.is_open())
        out.error = QStringLiteral("auth_unavailable");
    else if (!AuthRules::valid_name(name))
        out.error = QStringLiteral("invalid_name");
    else if (password.isEmpty() || password.size() > AuthRules::MAX_PASSWORD_LEN)
        out.error = QStringLiteral("bad_credentials");
    if (out.error.isEmpty())
        _connection_allowed(conn_key, out);
    const QString name_key = AuthRules::name_key(name);
    // Only asks; the name is charged later, when the password turns out wrong. Using the folded
    // key keeps different capitals from getting separate allowances.
    if (out.error.isEmpty() && !_per_name.allowed(name_key, now_ms()))
        out.error = QStringLiteral("rate_limited");
    if (!out.error.isEmpty()) {
        QPointer<QObject> ctx(context);
        // Queued so that the callback never runs inside login() itself. The guarded pointer turns
        // null when the context is destroyed, and the callback is then skipped.
        QMetaObject::invokeMethod(this, [ctx, done, out]() { if (ctx) done(out); }, Qt::QueuedConnection);
        return;
    }
    const std::optional<Account> acc = _store.find_by_name(name);
    const QByteArray stored = acc ? acc->pw_hash : QByteArray();
    const QFuture<QByteArray> dummy = _dummy_hash;
    QPointer<QObject> ctx(context);
    // The worker gets copies and touches neither the store nor this object, because a Qt SQL
    // connection belongs to the thread that created it.
    when_ready(QtConcurrent::run([stored, dummy, password]() {
                   // The dummy hash was queued first, so it is done or running.
                   return PasswordHasher::verify(stored.isEmpty() ? dummy.result() : stored, password);
               }), this,
               [this, ctx, done, acc, name_key](bool ok) {
                   AuthOutcome r;
                   // A true result isn't enough alone: without a stored hash it only says that the
                   // password matched the dummy text. Unknown names and wrong passwords give the
                   // same error and both count against the name.
                   if (!acc || acc->pw_hash.isEmpty() || !ok) {
                       _per_name.hit(name_key, now_ms());
                       r.error = QStringLiteral("bad_credentials");
                   } else if (acc->banned) {
                       // Reached only with the right password, so a ban isn't revealed to someone
                       // merely trying names.
                       r.error = QStringLiteral("banned");
                   } else {
                       r.account = *acc;
                       r.token = _store.create_session(acc->id, now_ms());
                       if (r.token.isEmpty())
                           r.error = QStringLiteral("internal_error");
                       else
                           _per_name.clear(name_key);
                   }
                   if (ctx)
                       done(r);
               });
}

void AuthService::register_account(const QString& conn_key, const QString& name_in, const QString& password,
                                   QObject* context, Done done)
{
    AuthOutcome out;
    const QString name = name_in.trimmed();
    if (!_store.is_open())
        out.error = QStringLiteral("auth_unavailable");
    else if (!AuthRules::valid_name(name))
        out.error = QStringLiteral("invalid_name");
    else if (!AuthRules::strong_password(password, name))
        out.error = QStringLiteral("weak_password");
    if (out.error.isEmpty())
        _connection_allowed(conn_key, out);
    // Saves a costly hash for a name already in use. It doesn't reserve the name: another
    // registration may finish while this one hashes, so create() checks again.
    if (out.error.isEmpty() && _store.find_by_name(name))
        out.error = QStringLiteral("name_taken");
    QPointer<QObject> ctx(context);
    if (!out.error.isEmpty()) {
        QMetaObject::invokeMethod(this, [ctx, done, out]() { if (ctx) done(out); }, Qt::QueuedConnection);
        return;
    }
    when_ready(QtConcurrent::run([password]() { return PasswordHasher::hash(password); }), this,
               [this, ctx, done, name](const QByteArray& encoded) {
                   AuthOutcome r;
                   bool taken = false;
                   std::optional<Account> acc;
                   // An empty result means that hashing failed. Nothing is stored then, and as
                   // taken stays false the error becomes internal_error.
                   if (!encoded.isEmpty())
                       acc = _store.create(name, encoded, taken);
                   if (!acc) {
                       r.error = taken ? QStringLiteral("name_taken") : QStringLiteral("internal_error");
                   } else {
                       r.account = *acc;
                       r.token = _store.create_session(acc->id, now_ms());
                       if (r.token.isEmpty())
                           r.error = QStringLiteral("internal_error");
                   }
                   if (ctx)
                       done(r);
               });
}

// Answers at once, since a token needs no slow password hash. The connection limit applies before
// the lookup, so guessed tokens are counted as well.
AuthOutcome AuthService::resume(const QString& conn_key, const QString& token)
{
    AuthOutcome out;
    if (!_store.is_open()) {
        out.error = QStringLiteral("auth_unavailable");
        return out;
    }
    if (!_connection_allowed(conn_key, out))
        return out;
    // A successful lookup also restarts the idle clock, and that happens before the ban is looked
    // at.
    const std::optional<Account> acc = _store.resume(token, now_ms(), _idle_ms, _max_age_ms);
    if (!acc)
        out.error = QStringLiteral("session_invalid");
    else if (acc->banned)
        out.error = QStringLiteral("banned");
    else
        out.account = *acc;
    return out;
}

// Takes the hash in hex and not the token; the store ignores an empty one.
void AuthService::logout(const QString& token_hash_hex)
{
    _store.delete_session_by_hash(token_hash_hex.toLatin1());
}
