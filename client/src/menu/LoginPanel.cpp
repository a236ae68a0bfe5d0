/*
 * Shows either a login form or the account view, depending on whether the game state has an
 * account id. submit() hands the entries to the state and marks the panel busy; the answer comes
 * back later as auth_result, which ends the busy phase, or the connection drops and ends it
 * instead. _refresh() is the one place that switches between the two views, and it runs on state
 * signals, on open() and after an answer. The panel stays centred over its parent through its own
 * and the parent's resize events.
 */
#include "LoginPanel.h"

#include "GameState.h"
#include "Net.h"
#include "UiTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Pairs the server's error codes with the text for the player. The bound has to match the class
// declaration, so a further code needs the number raised in both places.
const std::pair<const char*, const char*> LoginPanel::ERROR_TEXTS[9]{
    {"invalid_name", "Name: 3–24 Zeichen, nur Buchstaben, Ziffern, _ und -."},
    {"weak_password", "Passwort: mindestens 10 Zeichen, nicht zu einfach, nicht gleich dem Namen."},
    {"name_taken", "Dieser Name ist bereits vergeben."},
    {"bad_credentials", "Name oder Passwort falsch."},
    {"session_invalid", "Sitzung abgelaufen – bitte neu anmelden."},
    {"banned", "Dieses Konto ist gesperrt."},
    {"auth_unavailable", "Der Server bietet keine Anmeldung an."},
    {"internal_error", "Serverfehler – bitte später erneut versuchen."},
    {"rate_limited", "Zu viele Versuche – kurz warten."},
};

// Searches the table from the front. A code that is not listed still gets a message with the code
// in it, for example "Anmeldung fehlgeschlagen (xyz)."
QString LoginPanel::error_text(const QString& code)
{
    for (const auto& [key, text] : ERROR_TEXTS)
        if (code == QLatin1String(key))
            return QString::fromUtf8(text);
    return QStringLiteral("Anmeldung fehlgeschlagen (%1).").arg(code);
}

LoginPanel::LoginPanel(QWidget* parent)
    : LoginPanel(Net::instance(), GameState::instance(), parent)
{
}

LoginPanel::LoginPanel(Net* net, GameState* state, QWidget* parent)
    : QWidget(parent)
    , _net(net)
    , _state(state)
{
    // The widgets have to exist before the signals are connected, since _refresh() uses them
    // without checking.
    _build();
    hide();
    connect(_state, &GameState::auth_changed, this, [this] { _refresh(); });
    connect(_state, &GameState::player_country_changed, this, [this] { _refresh(); });
    connect(_state, &GameState::auth_result, this, &LoginPanel::_on_auth_result);
    // A login whose connection drops gets no answer: it ends here instead of staying busy.
    connect(_net, &Net::connection_changed, this, [this](int net_state) {
        if (_busy && net_state == Net::OFFLINE) {
            _busy = false;
            _status->setText(QStringLiteral("Keine Serververbindung."));
        }
    });
    // Needed for eventFilter() to see the parent's resizes.
    if (parent)
        parent->installEventFilter(this);
}

LoginPanel::~LoginPanel() = default;

void LoginPanel::_build()
{
    // The window catches the pointer over its whole area; the rest of the
    // screen stays with the globe.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _box = new QWidget(this);
    UiTheme::window_box(_box);
    _box->setFixedWidth(420);
    outer->addWidget(_box);

    auto* col = new QVBoxLayout(_box);
    col->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Konto"), _box);
    title->setFont(UiTheme::font(23));
    col->addWidget(title);

    _form = new QWidget(_box);
    auto* form = new QVBoxLayout(_form);
    form->setContentsMargins(0, 0, 0, 0);
    _name = new QLineEdit(_form);
    _name->setPlaceholderText(QStringLiteral("Name (3–24 Zeichen)"));
    _name->setMaxLength(24);
    _password = new QLineEdit(_form);
    _password->setPlaceholderText(QStringLiteral("Passwort (mindestens 10 Zeichen)"));
    _password->setMaxLength(128);
    _password->setEchoMode(QLineEdit::Password);
    // Enter in the password field logs in; registering takes a click on its own button.
    connect(_password, &QLineEdit::returnPressed, this, [this] { submit(false); });
    auto* buttons = new QHBoxLayout;
    auto* login = new QPushButton(QStringLiteral("Anmelden"), _form);
    auto* reg = new QPushButton(QStringLiteral("Registrieren"), _form);
    UiTheme::primary(login);
    connect(login, &QPushButton::clicked, this, [this] { submit(false); });
    connect(reg, &QPushButton::clicked, this, [this] { submit(true); });
    buttons->addWidget(login);
    buttons->addWidget(reg);
    form->addWidget(_name);
    form->addWidget(_password);
    form->addLayout(buttons);
    col->addWidget(_form);

    _account = new QWidget(_box);
    auto* account = new QVBoxLayout(_account);
    account->setContentsMargins(0, 0, 0, 0);
    _account_text = new QLabel(_account);
    _account_text->setWordWrap(true);
    _release = new QPushButton(QStringLiteral("Land freigeben"), _account);
    _release->setToolTip(
        QStringLiteral("Das Land wird wieder von der KI regiert; danach kannst du ein anderes übernehmen."));
    // Only asks the state to release the country. The text and the button follow when
    // player_country_changed triggers _refresh().
    connect(_release, &QPushButton::clicked, this, [this] { _state->release_country(); });
    auto* logout = new QPushButton(QStringLiteral("Abmelden"), _account);
    // The view itself is not switched here; that happens in _refresh() when the state reports the
    // changed login.
    connect(logout, &QPushButton::clicked, this, [this] {
        _state->logout();
        _status->setText(QStringLiteral("Abgemeldet."));
    });
    account->addWidget(_account_text);
    auto* account_buttons = new QHBoxLayout;
    account_buttons->addWidget(_release);
    account_buttons->addWidget(logout);
    account->addLayout(account_buttons);
    col->addWidget(_account);

    _status = new QLabel(_box);
    _status->setWordWrap(true);
    _status->setStyleSheet(QStringLiteral("color: #ffbf40;"));
    col->addWidget(_status);
    auto* close = new QPushButton(QStringLiteral("Schließen"), _box);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    col->addWidget(close);
    adjustSize();
}

// The hint replaces the previous status, so an empty one clears an old message. It is set before
// _refresh(), which fits the panel's size to its contents.
void LoginPanel::open(const QString& hint)
{
    _status->setText(hint);
    _refresh();
    show();
    raise();
    _center();
    // An account id of 0 means not logged in. Only then is the form shown, so only then can the
    // name field usefully take the focus.
    if (_state->account_id() == 0)
        _name->setFocus();
}

QString LoginPanel::status_text() const { return _status->text(); }

void LoginPanel::_refresh()
{
    const bool logged_in = _state->account_id() != 0;
    _form->setVisible(!logged_in);
    _account->setVisible(logged_in);
    // The account text is left alone while logged out, because its view is hidden then.
    if (logged_in) {
        const QString& country = _state->player_country();
        _account_text->setText(
            QStringLiteral("Angemeldet als %1.\nEigenes Land: %2")
                .arg(_state->account_name(),
                     country.isEmpty() ? QStringLiteral("keins – Land wählen und „Land übernehmen“ klicken") : country));
        // Without a country there is nothing to release.
        _release->setEnabled(!country.isEmpty());
    }
    // The two views differ in height, so the panel is resized after the switch and then centred
    // with its new size.
    adjustSize();
    _center();
}

// Sends one login or registration at a time. The entries are not checked here: an empty name or a
// short password goes to the state as typed, and a refusal comes back as an error code.
void LoginPanel::submit(bool register_account)
{
    if (_busy)
        return;
    // Checked before _busy is set, so an attempt without a connection does not block the next one.
    if (!_net->is_online()) {
        _status->setText(QStringLiteral("Keine Serververbindung."));
        return;
    }
    _busy = true;
    _status->setText(register_account ? QStringLiteral("Registriere …") : QStringLiteral("Melde an …"));
    // Blanks around the name are dropped, but the password is passed on unchanged, as blanks can
    // be part of it.
    _state->login(_name->text().trimmed(), _password->text(), register_account);
}

void LoginPanel::_on_auth_result(bool ok, const QString& error)
{
    _busy = false;
    // The password is cleared after success and failure alike, while the name stays for another
    // try.
    _password->clear();
    // Set before _refresh(), so that the new text counts when the size is adjusted.
    _status->setText(ok ? QStringLiteral("Angemeldet.") : error_text(error));
    _refresh();
}

void LoginPanel::_center()
{
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

void LoginPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // _center() only moves the panel and does not resize it, so this cannot call itself again.
    _center();
}

bool LoginPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Centres a hidden panel as well, and passes the event on so the parent still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _center();
    return QWidget::eventFilter(watched, event);
}
