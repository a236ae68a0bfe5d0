#pragma once
// What makes an account name and a password acceptable.

#include <QString>

class AuthRules {
public:
    static constexpr int MIN_NAME_LEN = 3;
    static constexpr int MAX_NAME_LEN = 24;
    static constexpr int MIN_PASSWORD_LEN = 10;
    static constexpr int MAX_PASSWORD_LEN = 128;

    // 3–24 letters, digits, "_" and "-".
    static bool valid_name(const QString& name);
    // At least 10 characters, not the name, not a well-known or repetitive one.
    static bool strong_password(const QString& password, const QString& name);
    // The form names are compared in (case-insensitive).
    static QString name_key(const QString& name) { return name.toCaseFolded(); }
};
