#pragma once
// The in-game account window: a player who is connected but not logged in
// logs in or registers here; a logged-in player sees the account and the
// governed country, with buttons to release the country and to log out.
// Its table of account error texts also serves the main menu's account form.

#include <QString>
#include <QWidget>
#include <utility>

class GameState;
class Net;
class QLabel;
class QLineEdit;
class QPushButton;

class LoginPanel : public QWidget {
    Q_OBJECT
public:
    static const std::pair<const char*, const char*> ERROR_TEXTS[9];
    // The text for an account error code; "Anmeldung fehlgeschlagen (%s)." for unknown ones.
    static QString error_text(const QString& code);

    explicit LoginPanel(QWidget* parent = nullptr);
    LoginPanel(Net* net, GameState* state, QWidget* parent = nullptr);
    ~LoginPanel() override;

    // Shows the window with `hint` on the status line.
    void open(const QString& hint = QString());
    bool is_busy() const { return _busy; }
    QString status_text() const;

    // The form's actions (also its buttons).
    void submit(bool register_account);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    void _refresh();
    void _on_auth_result(bool ok, const QString& error);
    void _center();

    Net* _net;
    GameState* _state;
    bool _busy = false;
    QWidget* _box = nullptr;
    QWidget* _form = nullptr;
    QWidget* _account = nullptr;
    QLineEdit* _name = nullptr;
    QLineEdit* _password = nullptr;
    QLabel* _account_text = nullptr;
    QPushButton* _release = nullptr;
    QLabel* _status = nullptr;
};
