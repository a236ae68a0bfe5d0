#pragma once
// Loads and applies the settings and installs the look and the sound
// (placeholder until the theme lands).

#include <QObject>

class UiThemeRoot : public QObject {
    Q_OBJECT
public:
    explicit UiThemeRoot(QObject* parent = nullptr);
    ~UiThemeRoot() override;
    static UiThemeRoot* instance();
};
