#pragma once
// The in-game menu: go on playing, save a single-player game, open the
// settings, return to the main menu or quit. It does not pause the game.

#include <QWidget>

class LocalServer;
class Net;
class QLabel;
class QPushButton;

class GameMenu : public QWidget {
    Q_OBJECT
public:
    explicit GameMenu(QWidget* parent = nullptr);
    GameMenu(Net* net, LocalServer* server, QWidget* parent = nullptr);
    ~GameMenu() override;

    void open();
    QString status_text() const;
    bool save_visible() const;

    // The buttons' actions.
    void save_now();
    void open_settings();
    void to_main_menu();
    void quit();

Q_SIGNALS:
    // A settings panel was opened over the game (it removes itself when it closes).
    void settings_opened(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _center();

    Net* _net;
    LocalServer* _server;
    QWidget* _box = nullptr;
    QPushButton* _save = nullptr;
    QLabel* _status = nullptr;
    bool _leaving = false;
};
