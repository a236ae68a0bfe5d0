#pragma once
// The German messages for the error codes with which the server refuses a
// command. Every refusal of every command ends up on the status line.

#include <QHash>
#include <QString>

class ErrorTexts {
public:
    ErrorTexts() = delete;

    static const QHash<QString, QString> ERROR_TEXTS;
    // The server's further refusals: commands that name something gone
    // (an offer that lapsed, a war already over), bad arguments, limits.
    // Without them the player would read a bare code.
    static const QHash<QString, QString> FURTHER_TEXTS;

    // The message of a code of either table, else "Server lehnte Befehl ab: <code>".
    static QString message_for(const QString& code);
};
