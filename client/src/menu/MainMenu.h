#pragma once
// The menu scene: the application's first screen and the place the game menu
// returns to. A slowly orbiting globe lies behind a glass interface with the
// title, the navigation column, the news column, four picture cards and a
// centre panel showing one page at a time. The multiplayer page holds the
// account form (connect to the main server, log in or register, enter the
// game); the single-player page starts a new local world or continues a
// stored one, with the loading overlay while the world and the Earth
// textures load.

#include "LoadingOverlay.h"
#include "SettingsPanel.h"
#include "UpdateCheck.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class GameState;
class LocalServer;
class MenuBackdrop;
class MenuGlobeView;
class NewsFeed;
class ServerStatus;
class UpdateInstaller;
struct NewsItem;
class Net;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class MainMenu : public QWidget {
    Q_OBJECT
public:
    // The client's version, shown on screen and compared by the update check.
    static inline const QString VERSION = UpdateCheck::VERSION;
    // Seconds the main server may take to accept the connection of a login.
    static constexpr double CONNECT_LIMIT_S = 6.0;
    static constexpr double CONNECT_CHECK_S = 0.1;
    // Seconds an account answer may take before the login counts as failed.
    static constexpr double AUTH_LIMIT_S = 15.0;
    static constexpr double VEIL_S = 1.4;

    struct NavEntry {
        QString key;
        QString label;
        QString icon;
    };
    struct Card {
        QString icon;
        QString title;
        QString text;
        QString picture; // empty: the strip of flags
        QString opens;
    };
    static const std::vector<NavEntry>& NAV();
    static const std::vector<Card>& CARDS();
    static const QStringList CARD_FLAGS;
    static const QString MANUAL;

    explicit MainMenu(QWidget* parent = nullptr);
    MainMenu(Net* net, GameState* state, LocalServer* server, QWidget* parent = nullptr);
    ~MainMenu() override;

    // Shows a page ("home", "multiplayer", "singleplayer", "scenarios",
    // "tutorial", "manual") or runs an entry ("settings", "credits", "quit").
    void select(const QString& key);
    const QString& current_page() const { return _page; }
    QString status_text() const;
    void set_status(const QString& text);
    bool is_busy() const { return _busy; }
    bool register_mode() const { return _register; }
    void set_register_mode(bool on);

    // The account form's submission: connects to the main server, logs in or
    // registers, and enters the game on success.
    void login(const QString& name, const QString& password, bool register_account);
    // Starts (or continues) the local world `game_name` and enters the game.
    void start_singleplayer(const QString& game_name);
    void open_settings();
    void show_credits();
    // The credits dialog's text: CREDITS.md of the game's data, or "CREDITS.md fehlt".
    static QString credits_text();

    // The address the account form connects to (the main server; tests set a local one).
    void set_server_url(const QString& url) { _server_url = url; }
    // "http(s)://<host:port of the game endpoint><path>" for the status, news and version services.
    QString service_url(const QString& path) const;
    LoadingOverlay* loading_overlay() const { return _overlay; }
    MenuGlobeView* globe_view() const { return _globe; }

    // The diagnostic picture of "--menu-shot=": waits, opens what the
    // switches ask for, saves the drawn frame as PNG and closes the window.
    void diagnostic_screenshot(const QString& path);

Q_SIGNALS:
    // The login or single-player start succeeded: the game scene comes next.
    void game_requested();
    void screenshot_saved(const QString& path, bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _build();
    QWidget* _build_title();
    QWidget* _build_nav();
    QWidget* _build_news();
    QWidget* _build_cards();
    void _layout();
    void _clear_page();
    void _page_login();
    void _page_singleplayer();
    void _page_scenarios();
    void _page_tutorial();
    void _page_manual();
    void _page_text(const QString& title, const QString& text);
    void _wait_online(double waited_s, const QString& name, const QString& password, bool register_account);
    void _on_auth_result(bool ok, const QString& error);
    void _begin_loading();
    void _end_loading_failed(const QString& error);
    void _finish_loading();
    void _poll_loading();
    void _enter_game();
    void _step_veil(double dt);
    void _update_nav();
    void _show_news(const NewsItem& item);
    void _offer_update(const QString& version);

    Net* _net;
    GameState* _state;
    LocalServer* _server;
    QString _server_url;

    MenuGlobeView* _globe = nullptr;
    MenuBackdrop* _backdrop = nullptr;
    QWidget* _title = nullptr;
    QLabel* _version = nullptr;
    QWidget* _top_right = nullptr;
    QLabel* _server_status = nullptr;
    ServerStatus* _status_check = nullptr;
    NewsFeed* _news_feed = nullptr;
    QLabel* _news_picture = nullptr;
    QLabel* _news_title = nullptr;
    QLabel* _news_summary = nullptr;
    double _news_age_s = 0.0;
    UpdateCheck* _update_check = nullptr;
    UpdateInstaller* _installer = nullptr;
    QPushButton* _update_button = nullptr;
    QWidget* _nav = nullptr;
    std::vector<std::pair<QString, QPushButton*>> _nav_buttons;
    QWidget* _news = nullptr;
    QWidget* _cards = nullptr;
    QWidget* _centre = nullptr;
    QVBoxLayout* _page_box = nullptr;
    QLabel* _status = nullptr;
    QWidget* _veil = nullptr;
    double _veil_left_s = VEIL_S;
    QPointer<SettingsPanel> _settings;
    QPointer<LoadingOverlay> _overlay;
    QList<QPointer<QWidget>> _hidden_for_loading;

    QString _page;
    bool _register = false;
    bool _busy = false;
    bool _awaiting_auth = false;
    int _auth_timer = 0;
    QPointer<QLineEdit> _name_field;
};
