#pragma once
// The German messages for the error codes with which the server refuses a
// command. Every refusal of every command ends up on the status line.

#include <QHash>
#include <QString>

class ErrorTexts {
public:
    ErrorTexts() = delete;

    static const QHash<QString, QString> ERROR_TEXTS;

    // The message of a known code, else "Server lehnte Befehl ab: <code>".
    static QString message_for(const QString& code);
};
