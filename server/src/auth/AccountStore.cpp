/*
 * Keeps accounts and login sessions in one SQLite database, reached through a named Qt connection
 * that belongs to the object. open() has to succeed first; until it sets _open, lookups and
 * account creation give nothing. Names are matched by their folded key and sessions by the hash of
 * their token, so a lookup derives the key again from what the caller passes in. Starting or
 * resuming a session also moves the account's last-seen time. The class reads no clock: times and
 * limits come from the caller in milliseconds.
 */
#include "AccountStore.h"

#include "AuthRules.h"
#include "PasswordHasher.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Qt registers connections by name for the whole process, so two stores with one name would share
// a connection. The old value is returned, giving accounts_0, then accounts_1. Relaxed order is
// enough because only uniqueness matters.
QAtomicInt g_counter;

// Takes the next row of a query that has already run. The columns are read by position, so each
// SELECT feeding this must list id, name, pw_hash, banned in that order.
std::optional<Account> read_account(QSqlQuery& q)
{
    if (!q.next())
        return std::nullopt;
    Account a;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    // A NULL hash, as the local account has, turns into an empty array here.
    a.pw_hash = q.value(2).toByteArray();
    a.banned = q.value(3).toInt() != 0;
    return a;
}
} // namespace

AccountStore::AccountStore() : _conn(QStringLiteral("accounts_%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

AccountStore::~AccountStore()
{
    if (QSqlDatabase::contains(_conn)) {
        {
            // The inner block ends the life of this handle before removeDatabase(), which must not
            // run while a QSqlDatabase for the connection still exists. The false argument keeps
            // the lookup from opening a closed database.
            QSqlDatabase db = QSqlDatabase::database(_conn, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(_conn);
    }
}

bool AccountStore::open(const QString& path, QString& error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error = QStringLiteral("the Qt SQLite driver (QSQLITE) is not installed");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _conn);
    db.setDatabaseName(path);
    if (!db.open()) {
        error = QStringLiteral("cannot open the account database: %1").arg(db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    // Run in order at each start: the index needs the sessions table, and IF NOT EXISTS leaves
    // existing data alone. The UNIQUE on name_key is the final guard against duplicate names.
    // Sessions carry no foreign key, so a session row can outlive its account.
    const char* statements[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        ("CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
         "name_key TEXT NOT NULL UNIQUE, pw_hash TEXT, banned INTEGER NOT NULL DEFAULT 0, local INTEGER NOT NULL DEFAULT 0, "
         "created_ms INTEGER NOT NULL, last_seen_ms INTEGER NOT NULL)"),
        ("CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, account_id INTEGER NOT NULL, "
         "created_ms INTEGER NOT NULL, last_used_ms INTEGER NOT NULL)"),
        "CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id)",
    };
    for (const char* s : statements) {
        if (!q.exec(QString::fromLatin1(s))) {
            error = QStringLiteral("cannot prepare the account database: %1").arg(q.lastError().text());
            return false;
        }
    }
    // Set only after every statement worked. After a failure the connection stays registered but
    // unused, and the destructor still removes it.
    _open = true;
    return true;
}

std::optional<Account> AccountStore::find_by_name(const QString& name) const
{
    if (!_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(_conn));
    // The local account is left out, so it can't be reached by name; find_by_id() has no such
    // filter.
    q.prepare(QStringLiteral("SELECT id, name, pw_hash, banned FROM accounts WHERE name_key = ? AND local = 0"));
    q.addBindValue(AuthRules::name_key(name));
    if (!q.exec())
        return std::nullopt;
    return read_account(q);
}

std::optional<Account> AccountStore::find_by_id(qint64 id) const
{
    if (!_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("SELECT id, name, pw_hash, banned FROM accounts WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return std::nullopt;
    return read_account(q);
}

std::optional<Account> AccountStore::create(const QString& name, const QByteArray& pw_hash, bool& taken)
{
    taken = false;
    if (!_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE name_key = ?"));
    q.addBindValue(AuthRules::name_key(name));
    // This catches the usual duplicate without provoking an insert error. If the check itself
    // fails, control goes on to the insert, which reports the outcome.
    if (q.exec() && q.next()) {
        taken = true;
        return std::nullopt;
    }
    // last_seen_ms starts at 0 and gets its first real value from touch_account(), when a session
    // is created.
    q.prepare(QStringLiteral("INSERT INTO accounts (name, name_key, pw_hash, created_ms, last_seen_ms) VALUES (?, ?, ?, 0, 0)"));
    q.addBindValue(name);
    q.addBindValue(AuthRules::name_key(name));
    q.addBindValue(QString::fromLatin1(pw_hash));
    if (!q.exec()) {
        // Another connection may insert the same key between the check and this insert. The
        // constraint then rejects the row, and that counts as taken; any other error leaves the
        // flag false.
        taken = q.lastError().nativeErrorCode() == QLatin1String("2067") || q.lastError().text().contains(QLatin1String("UNIQUE"));
        return std::nullopt;
    }
    Account a;
    a.id = q.lastInsertId().toLongLong();
    a.name = name;
    a.pw_hash = pw_hash;
    return a;
}

// Returns the existing local row if there is one, with the name stored in it; the argument is used
// only when the row is first created.
std::optional<Account> AccountStore::local_account(const QString& name)
{
    if (!_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("SELECT id, name, pw_hash, banned FROM accounts WHERE local = 1 ORDER BY id LIMIT 1"));
    if (q.exec()) {
        if (auto a = read_account(q))
            return a;
    }
    // The key cannot collide with a real account: real names have no spaces.
    q.prepare(QStringLiteral("INSERT INTO accounts (name, name_key, pw_hash, local, created_ms, last_seen_ms) VALUES (?, ?, NULL, 1, 0, 0)"));
    q.addBindValue(name);
    q.addBindValue(QStringLiteral(" local player"));
    if (!q.exec())
        return std::nullopt;
    Account a;
    a.id = q.lastInsertId().toLongLong();
    a.name = name;
    return a;
}

// Gives an empty string when the store is closed or the insert fails, so callers must test the
// token before handing it out.
QString AccountStore::create_session(qint64 account_id, qint64 now_ms)
{
    if (!_open)
        return {};
    // The plain token leaves only through the return value; it can't be read back from the table
    // later.
    const QString token = PasswordHasher::new_token();
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("INSERT INTO sessions (token_hash, account_id, created_ms, last_used_ms) VALUES (?, ?, ?, ?)"));
    q.addBindValue(QString::fromLatin1(PasswordHasher::token_hash(token)));
    q.addBindValue(account_id);
    q.addBindValue(now_ms);
    q.addBindValue(now_ms);
    if (!q.exec())
        return {};
    touch_account(account_id, now_ms);
    return token;
}

// A ban isn't checked here: the account comes back with its flag, and the caller decides.
std::optional<Account> AccountStore::resume(const QString& token, qint64 now_ms, qint64 idle_ms, qint64 max_age_ms)
{
    // The length cap bounds the hashing work that a caller's string can cause.
    if (!_open || token.isEmpty() || token.size() > 200)
        return std::nullopt;
    const QString h = QString::fromLatin1(PasswordHasher::token_hash(token));
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("SELECT account_id, created_ms, last_used_ms FROM sessions WHERE token_hash = ?"));
    q.addBindValue(h);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const qint64 account_id = q.value(0).toLongLong();
    const qint64 created = q.value(1).toLongLong();
    const qint64 last = q.value(2).toLongLong();
    // Both limits are inclusive. With idle_ms 1000 and a last use at 5000, a resume at 6000 still
    // works and one at 6001 deletes the session. The age counts from creation, so regular use
    // can't stretch a session past max_age_ms.
    if (now_ms - last > idle_ms || now_ms - created > max_age_ms) {
        delete_session(token);
        return std::nullopt;
    }
    auto a = find_by_id(account_id);
    // The session's account no longer exists or couldn't be read, so the session is dropped too.
    if (!a) {
        delete_session(token);
        return std::nullopt;
    }
    q.prepare(QStringLiteral("UPDATE sessions SET last_used_ms = ? WHERE token_hash = ?"));
    q.addBindValue(now_ms);
    q.addBindValue(h);
    q.exec();
    touch_account(account_id, now_ms);
    return a;
}

void AccountStore::delete_session(const QString& token)
{
    if (!_open)
        return;
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    q.addBindValue(QString::fromLatin1(PasswordHasher::token_hash(token)));
    q.exec();
}

// For callers that hold the hash and not the token; it must be in the same text form that
// token_hash() produces, or no row matches.
void AccountStore::delete_session_by_hash(const QByteArray& token_hash_hex)
{
    if (!_open || token_hash_hex.isEmpty())
        return;
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    q.addBindValue(QString::fromLatin1(token_hash_hex));
    q.exec();
}

// Gives 0 for a closed store, a failed query, an unknown id and an account never seen alike.
qint64 AccountStore::last_seen_ms(qint64 id) const
{
    if (!_open)
        return 0;
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("SELECT last_seen_ms FROM accounts WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

void AccountStore::purge_expired(qint64 now_ms, qint64 idle_ms, qint64 max_age_ms)
{
    if (!_open)
        return;
    QSqlQuery q(QSqlDatabase::database(_conn));
    // The same limits as in resume(), rearranged so that SQL compares with a fixed cutoff. At now
    // 10000 with idle_ms 3000 the cutoff is 7000: a session last used at 7000 stays, one at 6999
    // goes.
    q.prepare(QStringLiteral("DELETE FROM sessions WHERE last_used_ms < ? OR created_ms < ?"));
    q.addBindValue(now_ms - idle_ms);
    q.addBindValue(now_ms - max_age_ms);
    q.exec();
}

// Needs an open store; create_session() and resume() call it after they have checked that.
void AccountStore::touch_account(qint64 id, qint64 now_ms)
{
    QSqlQuery q(QSqlDatabase::database(_conn));
    q.prepare(QStringLiteral("UPDATE accounts SET last_seen_ms = ? WHERE id = ?"));
    q.addBindValue(now_ms);
    q.addBindValue(id);
    q.exec();
}
