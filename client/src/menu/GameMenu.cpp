/*
 * Builds a hidden box of buttons that open() brings up centred over the parent, and keeps it
 * centred by watching the parent's resize events. Whether saving is offered is decided anew at
 * each open(), from whether the local server is running. Going to the main menu is asynchronous:
 * the server is asked to stop, and the scene changes only in the callback, which may outlive this
 * widget.
 */
#include "GameMenu.h"

#include "LocalServer.h"
#include "Net.h"
#include "SceneRouter.h"
#include "SettingsPanel.h"
#include "UiTheme.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

GameMenu::GameMenu(QWidget* parent)
    : GameMenu(Net::instance(), LocalServer::instance(), parent)
{
}

GameMenu::GameMenu(Net* net, LocalServer* server, QWidget* parent)
    : QWidget(parent)
    , _net(net)
    , _server(server)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _box = new QWidget(this);
    UiTheme::window_box(_box);
    _box->setFixedWidth(340);
    outer->addWidget(_box);

    auto* col = new QVBoxLayout(_box);
    col->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Menü"), _box);
    title->setFont(UiTheme::font(23));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    // Takes a pointer to a GameMenu member, and &QWidget::hide fits too because a base class's
    // member pointer converts to the derived class's.
    const auto add = [this, col](const QString& text, void (GameMenu::*action)()) {
        auto* b = new QPushButton(text, _box);
        b->setMinimumHeight(38);
        connect(b, &QPushButton::clicked, this, action);
        col->addWidget(b);
        return b;
    };
    UiTheme::primary(add(QStringLiteral("Weiterspielen"), &QWidget::hide));
    _save = add(QStringLiteral("Jetzt speichern"), &GameMenu::save_now);
    add(QStringLiteral("Einstellungen"), &GameMenu::open_settings);
    add(QStringLiteral("Zum Hauptmenü"), &GameMenu::to_main_menu);
    add(QStringLiteral("Spiel beenden"), &GameMenu::quit);
    _status = new QLabel(_box);
    _status->setWordWrap(true);
    _status->setAlignment(Qt::AlignCenter);
    _status->setStyleSheet(QStringLiteral("color: #ffbf40;"));
    col->addWidget(_status);
    adjustSize();
    hide();
    // The parent's resize events reach eventFilter() only through this registration.
    if (parent)
        parent->installEventFilter(this);
}

GameMenu::~GameMenu() = default;

void GameMenu::open()
{
    _save->setVisible(_server && _server->is_running());
    _status->clear();
    // Showing or hiding the save button changes the height, so the size has to be settled before
    // _center() uses it.
    adjustSize();
    show();
    raise();
    _center();
}

QString GameMenu::status_text() const { return _status->text(); }
// isHidden() asks about the button alone; isVisible() would also be false whenever the menu itself
// is closed.
bool GameMenu::save_visible() const { return !_save->isHidden(); }

void GameMenu::save_now()
{
    if (_server)
        _server->save_now();
    // Shown as soon as the command is sent; the server's answer is not awaited.
    _status->setText(QStringLiteral("Gespeichert."));
}

void GameMenu::open_settings()
{
    hide();
    // The panel lies over the whole game scene, the menu's parent's parent
    // (the panel layer) or the menu's parent.
    QWidget* host = parentWidget();
    if (host && host->parentWidget())
        host = host->parentWidget();
    auto* panel = new SettingsPanel(host);
    panel->show();
    panel->raise();
    Q_EMIT settings_opened(panel);
}

void GameMenu::to_main_menu()
{
    // A second click while the server is stopping is ignored. The flag is not reset, as leaving
    // ends with a change of scene.
    if (_leaving)
        return;
    _leaving = true;
    _status->setText(QStringLiteral("Speichere …"));
    // The callback captures these copies and not `this`, because the menu may be destroyed before
    // it runs.
    QPointer<GameMenu> self(this);
    Net* net = _net;
    LocalServer* server = _server;
    const auto leave = [self, net, server] {
        if (!server || !server->is_running())
            net->disconnect_from_server();
        // The scene (and this menu) may already be gone when the stop ends
        // with the program; switching is then pointless.
        if (self)
            SceneRouter::open_menu();
    };
    if (server)
        server->stop(leave);
    else
        leave();
}

void GameMenu::quit()
{
    // Closes the top-level window instead of ending the program directly, so that window's own
    // close handling still runs.
    if (QWidget* top = window())
        top->close();
}

void GameMenu::_center()
{
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

bool GameMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        _center();
    // The event is passed on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
