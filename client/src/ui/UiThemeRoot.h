#pragma once
// The process-wide root of the look and the sound: created at program start
// before the first scene, it loads and applies the settings and sets up the
// audio buses (the theme itself follows).

#include <QObject>

class UiThemeRoot : public QObject {
    Q_OBJECT
public:
    static constexpr const char* EFFECTS_BUS = "Effekte";
    static constexpr const char* MUSIC_BUS = "Musik";

    explicit UiThemeRoot(QObject* parent = nullptr);
    ~UiThemeRoot() override;
    static UiThemeRoot* instance();
};
