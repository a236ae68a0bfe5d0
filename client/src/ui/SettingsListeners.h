#pragma once
// The group "settings_listeners": live objects that follow changed settings.
// An object joins (typically in its constructor) and leaves by itself when it
// is destroyed. apply_settings() calls each member in the order it joined:
// either the function given at join, or the member's own invokable
// "apply_settings()" (a slot or Q_INVOKABLE).

#include <QObject>
#include <functional>

class SettingsListeners {
public:
    SettingsListeners() = delete;

    // Joining twice keeps the first place (and the first function).
    static void join(QObject* member, std::function<void()> apply = {});
    static void leave(QObject* member);
    static bool contains(const QObject* member);
    static int count();
    // Members that join or leave during the calls take effect from the next round.
    static void apply_settings();
};
