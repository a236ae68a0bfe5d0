/*
 * Decides whether a name or a password may be used for an account, with pure checks that keep no
 * state beyond a constant word list. The password test compares case-folded text, so changing
 * capitals doesn't get a weak password through.
 */
#include "AuthRules.h"

#include <QSet>

bool AuthRules::valid_name(const QString& name)
{
    if (name.size() < MIN_NAME_LEN || name.size() > MAX_NAME_LEN)
        return false;
    // Letters of any script pass. Characters stored as surrogate pairs are refused, so each
    // accepted unit is a whole character and the length limits count characters.
    for (const QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-')) || ch.isSurrogate())
            return false;
    return true;
}

bool AuthRules::strong_password(const QString& password, const QString& name)
{
    if (password.size() < MIN_PASSWORD_LEN || password.size() > MAX_PASSWORD_LEN)
        return false;
    const QString folded = password.toCaseFolded();
    const QString name_f = name.toCaseFolded();
    // A password containing the name needs at least four more characters. For "Alexander" (9),
    // "alexander12" has 11, below 13, and fails.
    if (folded == name_f || (folded.contains(name_f) && password.size() < name.size() + 4))
        return false;
    static const QSet<QString> common = {
        QStringLiteral("1234567890"), QStringLiteral("12345678910"), QStringLiteral("123456789012"),
        QStringLiteral("0123456789"), QStringLiteral("password123"), QStringLiteral("passwort123"),
        QStringLiteral("password1234"), QStringLiteral("passwort1234"), QStringLiteral("qwertzuiop"),
        QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl1"), QStringLiteral("iloveyou123"),
        QStringLiteral("abcdefghij"), QStringLiteral("abc1234567"), QStringLiteral("hallo12345"),
        QStringLiteral("passwortpasswort"), QStringLiteral("passwordpassword"), QStringLiteral("1q2w3e4r5t"),
        QStringLiteral("qwerty1234"), QStringLiteral("letmein123"), QStringLiteral("administrator"),
        QStringLiteral("geheim1234"), QStringLiteral("sommer2024"), QStringLiteral("sommer2025"),
    };
    if (common.contains(folded))
        return false;
    // Too simple: few distinct characters, or a plain run (abcdef…, 123456…).
    QSet<QChar> distinct;
    for (const QChar ch : folded)
        distinct.insert(ch);
    if (distinct.size() < 5)
        return false;
    bool run = true;
    // Steps may go up or down, so "abcdedcbab" counts as a run. "1234567890" doesn't, because 9 to
    // 0 is a step of -9; the list above catches it.
    for (int i = 1; i < folded.size() && run; ++i) {
        const int d = folded.at(i).unicode() - folded.at(i - 1).unicode();
        run = d == 1 || d == -1;
    }
    return !run;
}
