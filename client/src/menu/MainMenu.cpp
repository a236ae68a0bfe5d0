/*
 * Builds the start menu and carries the player from it into a game, either by an account login on
 * the main server or through a local server. The constructor stops earlier connections, builds the
 * widgets once and selects "home"; from then on select() swaps just the centre page while
 * _layout() places everything by hand. Login and single-player both run as chains of FrameDriver
 * callbacks that share the _busy flag, so one attempt excludes the other. Both chains end in
 * _enter_game(), which emits game_requested; failures put a text on the status line and clear
 * _busy. The news feed, server status and update check get their addresses from service_url().
 */
#include "MainMenu.h"

#include "AppPaths.h"
#include "Camera.h"
#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameHudBuilders.h"
#include "GameSettings.h"
#include "GameState.h"
#include "IconView.h"
#include "IntroPanel.h"
#include "LoadingOverlay.h"
#include "LocalServer.h"
#include "LoginPanel.h"
#include "MenuBackdrop.h"
#include "MenuGlobeView.h"
#include "Net.h"
#include "NewsFeed.h"
#include "RenderView.h"
#include "SaveSummary.h"
#include "ServerStatus.h"
#include "SettingsPanel.h"
#include "StartupTiming.h"
#include "StaticDataPreloader.h"
#include "TexturePreloader.h"
#include "UiTheme.h"
#include "UiThemeRoot.h"
#include "UpdateInstaller.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>
#include <cmath>
#include <cstdio>

namespace {

const QColor AMBER = QColor::fromRgbF(1.0f, 0.75f, 0.3f);
// The size of the painted card; the widget itself is 6 px taller to leave room for the lift.
constexpr int CARD_W = 250;
constexpr int CARD_H = 150;
constexpr int SIDE_W = 250;
constexpr int NEWS_W = 300;

// Returns a label without a parent, so the caller has to add it to a layout or give it one. Word
// wrap is on, and labels that must stay on one line turn it off themselves.
QLabel* text_label(const QString& text, int size, const QColor& color = UiTheme::LABEL_TEXT)
{
    auto* label = new QLabel(text);
    label->setFont(UiTheme::font(size));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setWordWrap(true);
    return label;
}

// A glass panel with a layout of its own.
QWidget* glass_panel(QWidget* parent, QVBoxLayout** layout)
{
    auto* panel = new QWidget(parent);
    UiTheme::set_box(panel, UiTheme::glass());
    UiTheme::frost(panel);
    *layout = new QVBoxLayout(panel);
    (*layout)->setSpacing(8);
    // The layout belongs to the panel; the caller gets it through the out parameter just to fill
    // it.
    return panel;
}

// The black veil that fades out when the menu opens.
class Veil : public QWidget {
public:
    // Clicks pass through to the menu below, so the buttons already work while the picture is
    // still fading in.
    explicit Veil(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void set_opacity(double opacity)
    {
        _opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(std::clamp(_opacity, 0.0, 1.0))));
    }

private:
    // Starts fully black; MainMenu::_step_veil lowers it to 0.
    double _opacity = 1.0;
};

// A picture card along the bottom: rises by 6 px within 0.12 s under the pointer.
class MenuCard : public QPushButton {
public:
    MenuCard(const MainMenu::Card& card, const QStringList& flags, QWidget* parent)
        : QPushButton(parent)
    {
        // 250 x 156 px for a 150 px card: at rest it is painted 6 px down, fully lifted at the
        // top, so it never leaves the widget while moving.
        setFixedSize(CARD_W, CARD_H + 6);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        ButtonLook none = UiTheme::default_button_look();
        // paintEvent draws the whole card without the button's own painting, so the themed boxes
        // are emptied.
        none.normal = none.hover = none.pressed = BoxStyle{};
        UiTheme::set_button_look(this, none);
        _card = card;
        if (!card.picture.isEmpty()) {
            // A picture that fails to load stays null; paintEvent then leaves the area out and
            // still draws the icon and texts.
            if (!_picture.load(AppPaths::asset(card.picture)))
                qWarning().noquote() << "MainMenu: cannot load" << card.picture;
        } else {
            // The strip of flags, in two rows so that all of them fit the card.
            constexpr int FW = 56, FH = 42, GAP = 6;
            // Rounds up, so an odd count puts the extra flag in the first row: seven flags give (7
            // + 1) / 2 = 4 above and 3 below.
            const int per_row = (static_cast<int>(flags.size()) + 1) / 2;
            // One gap around and between the flags: four per row make 4 * 62 + 6 = 254 px by 2 *
            // 42 + 18 = 102 px.
            _picture = QImage(per_row * (FW + GAP) + GAP, 2 * FH + 3 * GAP, QImage::Format_ARGB32_Premultiplied);
            _picture.fill(QColor::fromRgbF(0.02f, 0.05f, 0.1f));
            QPainter p(&_picture);
            for (int i = 0; i < flags.size(); ++i) {
                // With four per row, flag 4 opens row 1 at column 0. That row lacks one column of
                // 62 px, so the shift below comes to 31 px.
                const int row = i / per_row;
                const int col = i % per_row;
                // The second row is shorter by one: centre it.
                const int shift = row == 1 ? (per_row - (static_cast<int>(flags.size()) - per_row)) * (FW + GAP) / 2 : 0;
                QSvgRenderer svg(AppPaths::asset(QStringLiteral("icons/flags/%1.svg").arg(flags[i])));
                // A flag that cannot be read leaves its place in the strip dark; the others keep
                // their positions.
                if (svg.isValid())
                    svg.render(&p, QRectF(GAP + shift + col * (FW + GAP), GAP + row * (FH + GAP), FW, FH));
            }
        }
    }
    // Set by the frame listener in _build_cards, which keeps it between 0 and 6.
    void set_lift(double lift)
    {
        _lift = lift;
        update();
    }
    double lift() const { return _lift; }
    bool hovered() const { return underMouse(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The lift moves the painted box, not the widget, so the area that reacts to the pointer
        // stays put and the card cannot slip away from under it.
        const QRectF box(0, 6 - _lift, width(), CARD_H);
        BoxStyle style = UiTheme::glass(underMouse() ? UiTheme::ACCENT : QColor::fromRgbF(0.28f, 0.72f, 1.0f, 0.55f));
        style.paint(p, box);
        // The lower 64 px are kept for the icon and the texts, which leaves the picture 234 x 78
        // px of the 250 x 150 px card.
        const QRectF picture_rect = box.adjusted(8, 8, -8, -64);
        if (!_picture.isNull()) {
            p.save();
            p.setClipPath(style.path(box));
            // Cover the area, cropping the picture's overhang.
            const QSizeF scaled = QSizeF(_picture.size()).scaled(picture_rect.size(), Qt::KeepAspectRatioByExpanding);
            // The source is worked out in the image's own pixels. The 254 x 102 flag strip scales
            // to 234 x 94 to cover 234 x 78, so the full width is used and about 8.7 image rows
            // are cut at the top and again at the bottom.
            const QRectF source((scaled.width() - picture_rect.width()) / 2 * _picture.width() / scaled.width(),
                                (scaled.height() - picture_rect.height()) / 2 * _picture.height() / scaled.height(),
                                picture_rect.width() * _picture.width() / scaled.width(),
                                picture_rect.height() * _picture.height() / scaled.height());
            p.drawImage(picture_rect, _picture, source);
            p.restore();
        }
        // The pixel ratio is passed on so the icon stays sharp on scaled displays.
        const QPixmap icon = UiTheme::icon_pixmap(_card.icon, 18, UiTheme::ACCENT, devicePixelRatioF());
        // 94 px below the card's top. The title and the two-line text below are placed from here
        // and end at 146 px, just inside the 150 px box.
        const QPointF text_top(box.left() + 12, picture_rect.bottom() + 8);
        if (!icon.isNull())
            p.drawPixmap(text_top, icon);
        p.setFont(UiTheme::font(16));
        p.setPen(Qt::white);
        // The indent of 24 px is kept even when there is no icon, so the titles of the cards line
        // up.
        p.drawText(QRectF(text_top.x() + 24, text_top.y() - 2, box.width() - 48, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   _card.title);
        p.setFont(UiTheme::font(12));
        p.setPen(QColor::fromRgbF(0.7f, 0.8f, 0.9f));
        p.drawText(QRectF(box.left() + 12, text_top.y() + 22, box.width() - 24, 30), Qt::TextWordWrap, _card.text);
    }

private:
    MainMenu::Card _card;
    QImage _picture;
    double _lift = 0.0;
};

// The title with its moving metallic sheen.
class TitleLabel : public QWidget {
public:
    explicit TitleLabel(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(560, 110);
    }
    // Called with the frame time; the sheen's position depends on the summed time alone, not on
    // the frame rate.
    void advance(double dt)
    {
        _time += dt;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = UiTheme::font(64);
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        p.setFont(f);
        // The sheen: a bright band sweeping across the letters every few seconds.
        const double phase = std::fmod(_time / 4.0, 1.0) * 1.6 - 0.3;
        // The phase runs from -0.3 to 1.3 in four seconds, so the band starts and ends outside the
        // letters; after 2 s it is at 0.5, the middle. The small vertical component tilts the band
        // slightly.
        QLinearGradient g(0, 0, width(), 40);
        g.setColorAt(0.0, QColor::fromRgbF(0.72f, 0.8f, 0.9f));
        g.setColorAt(std::clamp(phase - 0.08, 0.0, 1.0), QColor::fromRgbF(0.72f, 0.8f, 0.9f));
        // Clamped stops can fall on the same position, where the later colour replaces the earlier
        // one. At phase -0.3 all three land on 0 and the dull colour wins; at 1.3 they land on 1
        // and the end colour set last wins. The order of these calls therefore matters.
        g.setColorAt(std::clamp(phase, 0.0, 1.0), QColor::fromRgbF(1.0f, 1.0f, 1.0f));
        g.setColorAt(std::clamp(phase + 0.08, 0.0, 1.0), QColor::fromRgbF(0.72f, 0.8f, 0.9f));
        g.setColorAt(1.0, QColor::fromRgbF(0.55f, 0.65f, 0.78f));
        QPainterPath path;
        const QFontMetricsF fm(f);
        const QString title = QStringLiteral("VELTRION");
        // addText takes the baseline, so the ascent as y puts the top of the letters at the
        // widget's upper edge.
        path.addText((width() - fm.horizontalAdvance(title)) / 2, fm.ascent(), f, title);
        // Two fills make the edge: this blue one first, then the sheen one pixel higher, which
        // leaves a thin blue rim along the lower side of the letters.
        p.fillPath(path, QColor::fromRgbF(0.3f, 0.72f, 1.0f, 0.25f));
        p.translate(0, -1);
        p.fillPath(path, g);
        // Undoes the one-pixel shift so the line below the title is drawn at its true place.
        p.resetTransform();
        QFont tag = UiTheme::font(13);
        p.setFont(tag);
        p.setPen(QColor::fromRgbF(0.55f, 0.8f, 1.0f));
        p.drawText(QRectF(0, 80, width(), 24), Qt::AlignCenter,
                   QStringLiteral("G L O B A L    R E A L - T I M E    S T R A T E G Y"));
    }

private:
    double _time = 0.0;
};

} // namespace

// The order here is the order of the buttons. Each key is passed to select(), so a new entry needs
// a branch there too; a key without one clears the centre panel and shows an empty page. The list
// is built at the first call and then shared.
const std::vector<MainMenu::NavEntry>& MainMenu::NAV()
{
    static const std::vector<NavEntry> nav{
        {QStringLiteral("home"), QStringLiteral("Hauptmenü"), QStringLiteral("world")},
        {QStringLiteral("singleplayer"), QStringLiteral("Einzelspieler"), QStringLiteral("player-play")},
        {QStringLiteral("multiplayer"), QStringLiteral("Multiplayer"), QStringLiteral("users")},
        {QStringLiteral("scenarios"), QStringLiteral("Länder & Szenarien"), QStringLiteral("flag")},
        {QStringLiteral("tutorial"), QStringLiteral("Tutorial"), QStringLiteral("flask")},
        {QStringLiteral("manual"), QStringLiteral("Handbuch"), QStringLiteral("news")},
        {QStringLiteral("settings"), QStringLiteral("Einstellungen"), QStringLiteral("settings")},
        {QStringLiteral("credits"), QStringLiteral("Credits"), QStringLiteral("users-group")},
        {QStringLiteral("quit"), QStringLiteral("Beenden"), QStringLiteral("x")},
    };
    return nav;
}

// The last field of a card is the select() key that a click opens. An empty picture path makes
// MenuCard draw the strip of CARD_FLAGS instead.
const std::vector<MainMenu::Card>& MainMenu::CARDS()
{
    static const std::vector<Card> cards{
        {QStringLiteral("users"), QStringLiteral("Multiplayer"), QStringLiteral("Alle Spieler in einer Welt auf dem Hauptserver."),
         QStringLiteral("textures/menu/europe.png"), QStringLiteral("multiplayer")},
        {QStringLiteral("flag"), QStringLiteral("Länderauswahl"), QStringLiteral("Alle Staaten der Welt mit echten Daten."),
         QString(), QStringLiteral("scenarios")},
        {QStringLiteral("flask"), QStringLiteral("Tutorial"), QStringLiteral("Lerne die Grundlagen Schritt für Schritt."),
         QStringLiteral("textures/menu/units.png"), QStringLiteral("tutorial")},
        {QStringLiteral("news"), QStringLiteral("Handbuch"), QStringLiteral("Steuerung, Tasten und Spielregeln."),
         QStringLiteral("textures/menu/pacific.png"), QStringLiteral("manual")},
    };
    return cards;
}

// Each code is a file name under icons/flags. Their number sets the strip's width, and seven fill
// it as rows of four and three.
const QStringList MainMenu::CARD_FLAGS{QStringLiteral("us"), QStringLiteral("cn"), QStringLiteral("de"),
                                       QStringLiteral("br"), QStringLiteral("in"), QStringLiteral("fr"),
                                       QStringLiteral("jp")};

// Shown as rich text, so markup characters count and a literal "<" or "&" has to be escaped. The
// keys named here are text alone; changing them changes no control.
const QString MainMenu::MANUAL = QStringLiteral(
    "<b>Steuerung</b><br>Ziehen dreht den Globus · Mausrad zoomt · Klick wählt ein Land · Rechtsklick schickt "
    "ausgewählte Einheiten · Rahmen ziehen wählt mehrere Einheiten · Strg+Zahl speichert eine Gruppe<br><br>"
    "<b>Tasten</b><br>W A S D drehen · Q E zoomen · M Kartenmodus · Leertaste Pause · Bild auf/ab Tempo · "
    "B Haushalt · D Diplomatie · T Handel · P Politik · U Militär · R Strategie · H Bauen · I Geheimdienst · "
    "K Konto · Strg+F Ländersuche · Esc Menü<br><br>"
    "<b>Wirtschaft</b><br>Steuern und Ausgaben bestimmen Wachstum, Schulden und Zustimmung · Handel und Reserven "
    "gleichen Engpässe bei Rohstoffen aus<br><br>"
    "<b>Aufklärung</b><br>Fremde Truppen siehst du nur, wo Grenzen, Radar, Satelliten oder Agenten hinreichen<br><br>"
    "<b>Krieg und Frieden</b><br>Kriege erklärst du über die Diplomatie; Schlachten, Besetzungen und der "
    "Kriegsstand entscheiden über die Friedensbedingungen");

// Uses the shared instances; the constructor below takes them as arguments. The menu keeps plain
// pointers to them and does not delete them.
MainMenu::MainMenu(QWidget* parent)
    : MainMenu(Net::instance(), GameState::instance(), LocalServer::instance(), parent)
{
}

MainMenu::MainMenu(Net* net, GameState* state, LocalServer* server, QWidget* parent)
    : QWidget(parent)
    , _net(net)
    , _state(state)
    , _server(server)
    , _server_url(CommandLine::global().value(QStringLiteral("server")))
{
    // "--server=" points the account form and the services at another main server.
    if (_server_url.isEmpty())
        _server_url = GameSettings::MAIN_SERVER;
    // The server address is settled above this point because _build() already asks for the status,
    // the news and the update through service_url().
    setObjectName(QStringLiteral("MainMenu"));
    // 1 and 2: the menu runs offline.
    _net->disconnect_from_server();
    // A local world that is still running from an earlier game ends here, before the player can
    // start another.
    if (_server->is_running())
        _server->stop();
    // 3: music.
    if (UiThemeRoot* root = UiThemeRoot::instance())
        root->play_music(QStringLiteral("menu"));
    // 4 and 5: build, show "home", fade in.
    _build();
    // Has to follow _build(), since select() fills _page_box, recolours the navigation buttons and
    // writes to the status label.
    select(QStringLiteral("home"));
    // The signal may also answer a login that this menu did not start; _on_auth_result drops
    // those.
    connect(_state, &GameState::auth_result, this, &MainMenu::_on_auth_result);
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Controller, this, [this](double dt) { _step_veil(dt); });

    // 6 and 7: the development switches.
    const CommandLine& line = CommandLine::global();
    // Starting straight into a new world works in development runs alone, while "menu-shot"
    // further down is honoured in any run.
    if (line.has(QStringLiteral("autostart")) && AppPaths::is_dev_run())
        start_singleplayer(LocalServer::new_game_name());
    const QString shot = line.value(QStringLiteral("menu-shot"));
    if (!shot.isEmpty())
        diagnostic_screenshot(shot);
}

MainMenu::~MainMenu() = default;

// Sibling widgets stack in the order they are created, so the globe and the backdrop come first,
// then the controls, and the veil last, above them all.
void MainMenu::_build()
{
    _globe = new MenuGlobeView(this);
    // Single-shot, so the timing mark stands for the first drawn frame of the menu.
    connect(_globe->view(), &RenderView::frame_drawn, this, [] { StartupTiming::mark("menu_frame"); },
            Qt::SingleShotConnection);
    _backdrop = new MenuBackdrop(this);

    _version = text_label(QStringLiteral("v%1 (Beta)").arg(VERSION), 13,
                          QColor::fromRgbF(0.6f, 0.72f, 0.85f));
    // text_label made it without a parent and no layout adopts it, so it is attached here;
    // _layout() moves it by hand.
    _version->setParent(this);
    _version->setWordWrap(false);

    _title = _build_title();

    _top_right = new QWidget(this);
    auto* tr = new QHBoxLayout(_top_right);
    tr->setContentsMargins(0, 0, 0, 0);
    _server_status = text_label(ServerStatus::CHECKING_TEXT, 13);
    _server_status->setWordWrap(false);
    _server_status->setObjectName(QStringLiteral("MenuServerStatus"));
    tr->addWidget(_server_status);
    _status_check = new ServerStatus(service_url(QStringLiteral("/api/status.php")), this);
    // Connected before check() is called, so no answer can be lost. The block hangs from the right
    // edge, so a longer text needs a new size and a new position.
    connect(_status_check, &ServerStatus::changed, this, [this](const QString& text, const QColor& color) {
        _server_status->setText(text);
        QPalette p = _server_status->palette();
        p.setColor(QPalette::WindowText, color);
        _server_status->setPalette(p);
        _top_right->adjustSize();
        _layout();
    });
    _status_check->check();
    QPushButton* gear = GameHudBuilders::_icon_button(QStringLiteral("settings"), QStringLiteral("Einstellungen"));
    connect(gear, &QPushButton::clicked, this, &MainMenu::open_settings);
    tr->addWidget(gear);

    _nav = _build_nav();
    _news = _build_news();
    _cards = _build_cards();

    QVBoxLayout* centre = nullptr;
    _centre = glass_panel(this, &centre);
    UiTheme::decorate(_centre);
    // The pages go into this nested layout. The stretch and the status label are outside it, so
    // _clear_page() can empty a page without touching them.
    _page_box = new QVBoxLayout;
    _page_box->setSpacing(10);
    centre->addLayout(_page_box);
    // Takes up spare height, which keeps the status line at the bottom of the panel on short
    // pages.
    centre->addStretch(1);
    _status = text_label(QString(), 14, AMBER);
    centre->addWidget(_status);

    // Created last for a second reason: _layout() takes a set _veil as the sign that every other
    // widget exists.
    _veil = new Veil(this);
    _layout();
}

QWidget* MainMenu::_build_title()
{
    auto* title = new QWidget(this);
    // Covers the children too, so the wide title never takes a click or drag from what lies under
    // it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* col = new QVBoxLayout(title);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* emblem = GameHudBuilders::_icon(QStringLiteral("world"), 40, UiTheme::ACCENT);
    col->addWidget(emblem, 0, Qt::AlignHCenter);
    auto* text = new TitleLabel(title);
    col->addWidget(text, 0, Qt::AlignHCenter);
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, text, [text](double dt) { text->advance(dt); });
    title->adjustSize();
    return title;
}

QWidget* MainMenu::_build_nav()
{
    QVBoxLayout* col = nullptr;
    QWidget* nav = glass_panel(this, &col);
    col->setSpacing(4);
    for (const NavEntry& entry : NAV()) {
        // The entry is left out, not hidden, so the column closes up without a gap.
        if (entry.key == QLatin1String("quit") && GameSettings::is_mobile())
            continue;
        QString label = entry.label;
        // A button reads a single "&" as the mark of a shortcut letter and would not show it;
        // doubled, "Länder & Szenarien" appears as written.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* b = new QPushButton(QIcon(UiTheme::icon_pixmap(entry.icon, 20, UiTheme::ACCENT, devicePixelRatioF())),
                                  label, nav);
        b->setIconSize(QSize(20, 20));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(40);
        b->setStyleSheet(QString());
        connect(b, &QPushButton::clicked, this, [this, key = entry.key] { select(key); });
        col->addWidget(b);
        // Kept with its key so that _update_nav can highlight the button of the current page.
        _nav_buttons.emplace_back(entry.key, b);
    }
    col->addStretch(1);
    return nav;
}

// Builds the right column: the news panel on top, the note about the shared world below. The news
// feed and the update check are started here as well, though the update button is placed elsewhere
// by _layout().
QWidget* MainMenu::_build_news()
{
    auto* column = new QWidget(this);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    QVBoxLayout* news = nullptr;
    QWidget* news_panel = glass_panel(column, &news);
    auto* head = new QHBoxLayout;
    head->addWidget(GameHudBuilders::_icon(QStringLiteral("news"), 18, UiTheme::GOLD));
    head->addWidget(UiTheme::section(QStringLiteral("Aktuelle Neuigkeiten")), 1);
    auto* previous = new QPushButton(QStringLiteral("‹"), news_panel);
    auto* next = new QPushButton(QStringLiteral("›"), news_panel);
    for (QPushButton* b : {previous, next}) {
        b->setFixedSize(30, 26);
        b->setFocusPolicy(Qt::NoFocus);
        head->addWidget(b);
    }
    news->addLayout(head);
    _news_picture = new QLabel(news_panel);
    // The height matches the 130 px to which _show_news crops, so changing news items does not
    // move the texts below.
    _news_picture->setFixedHeight(130);
    _news_picture->setAlignment(Qt::AlignCenter);
    news->addWidget(_news_picture);
    _news_title = text_label(QString(), 15, Qt::white);
    news->addWidget(_news_title);
    _news_summary = text_label(QString(), 13, QColor::fromRgbF(0.75f, 0.83f, 0.92f));
    news->addWidget(_news_summary);

    _news_feed = new NewsFeed(this);
    connect(_news_feed, &NewsFeed::item_shown, this, &MainMenu::_show_news);
    connect(previous, &QPushButton::clicked, this, [this] {
        // Paging by hand restarts the interval; otherwise the automatic step could come right
        // after the click and skip what the player wanted to read.
        _news_age_s = 0.0;
        _news_feed->step(-1);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        _news_age_s = 0.0;
        _news_feed->step(+1);
    });
    // Asks for the current item without moving. The connection to _show_news is made above, so an
    // item shown by this call is not lost.
    _news_feed->step(0);
    _news_feed->fetch(service_url(QStringLiteral("/api/news.php")));
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, _news_feed, [this](double dt) {
        // Adds up frame time; at the interval the count returns to zero and the feed moves one
        // item on, just as the "next" button does.
        _news_age_s += dt;
        if (_news_age_s >= NewsFeed::STEP_INTERVAL_S) {
            _news_age_s = 0.0;
            _news_feed->step(+1);
        }
    });

    // The update offer, near the top left; only a verifiable update is offered.
    if (UpdateCheck::wanted() && UpdateInstaller::can_install()) {
        // Stays null when no update check is wanted or installing is not possible; _offer_update
        // tests for that.
        _update_check = new UpdateCheck(service_url(QStringLiteral("/api/version.php")), VERSION, this);
        connect(_update_check, &UpdateCheck::update_available, this, &MainMenu::_offer_update);
        _update_check->check();
    }
    col->addWidget(news_panel);

    QVBoxLayout* world = nullptr;
    QWidget* world_panel = glass_panel(column, &world);
    world->addWidget(UiTheme::section(QStringLiteral("Eine gemeinsame Welt")));
    world->addWidget(text_label(QStringLiteral("Alle Spieler teilen sich die Welt auf dem Hauptserver. Länder ohne "
                                               "Spieler führt die KI nach echten Daten."),
                                13));
    col->addWidget(world_panel);
    col->addStretch(1);
    return column;
}

QWidget* MainMenu::_build_cards()
{
    auto* row = new QWidget(this);
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    for (const Card& card : CARDS()) {
        auto* c = new MenuCard(card, CARD_FLAGS, row);
        // The key is copied into the lambda, as with the navigation buttons, so cards and
        // navigation lead through the same select().
        connect(c, &QPushButton::clicked, this, [this, key = card.opens] { select(key); });
        // The card rises towards 6 px while hovered, in 0.12 s.
        FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, c, [c](double dt) {
            const double target = c->hovered() ? 6.0 : 0.0;
            // 6 px in 0.12 s are 50 px per second; a frame of 1/60 s moves the card by about 0.83
            // px, whatever the frame rate adds up to. The min and max below stop it exactly on the
            // target, so the comparison for inequality holds and resting cards are not repainted.
            const double step = 6.0 * dt / 0.12;
            if (c->lift() != target)
                c->set_lift(c->lift() < target ? std::min(target, c->lift() + step) : std::max(target, c->lift() - step));
        });
        cards->addWidget(c);
    }
    row->adjustSize();
    return row;
}

// Places everything that sits directly on the menu, as no layout manages those widgets. It must
// run again after anything that changes a size or the page: a resize, a new status text, an update
// offer, another page.
void MainMenu::_layout()
{
    // The services may answer while the menu is still being built.
    if (!_veil)
        return;
    const int w = width();
    const int h = height();
    _globe->setGeometry(rect());
    _backdrop->setGeometry(rect());
    _veil->setGeometry(rect());
    _version->adjustSize();
    _version->move(18, 12);
    // Exists only after an update has been offered.
    if (_update_button)
        _update_button->move(18, 40);
    _title->adjustSize();
    _title->move((w - _title->width()) / 2, 14);
    _top_right->adjustSize();
    _top_right->move(w - _top_right->width() - 18, 10);

    // The side columns and the centre panel all start below the title, so its height moves the
    // three together.
    const int top = _title->geometry().bottom() + 16;
    const int cards_h = _cards->sizeHint().height();
    const bool small = h < 800;
    // On small screens the cards give their room to the pages.
    _cards->setVisible((!small || _page == QLatin1String("home")) && !_settings && !_overlay);
    // isHidden() asks just whether the cards were hidden themselves. isVisible() would also be
    // false while the menu has not been shown yet, and the first layout would then ignore the
    // cards. With h = 900 and cards of 156 px the bottom is 724, without them 880.
    const int bottom = (!_cards->isHidden() ? h - cards_h - 20 : h - 20);
    // The cards get their place even while hidden, so they are right when they come back.
    _cards->setGeometry((w - _cards->sizeHint().width()) / 2, h - cards_h - 14, _cards->sizeHint().width(), cards_h);

    _nav->setGeometry(24, top, SIDE_W, std::min(bottom - top - 10, _nav->sizeHint().height() + 12));
    _news->setGeometry(w - NEWS_W - 24, top, NEWS_W, bottom - top - 10);
    // What the two side columns, their margins of 24 and gaps of 28 px leave over: 626 px at a
    // width of 1280, cut to 620, and 546 px at 1200.
    const int centre_w = std::min(620, w - SIDE_W - NEWS_W - 2 * 24 - 2 * 28);
    // The centre panel fits its page, up to the room there is.
    const int centre_h = std::clamp(_centre->sizeHint().height() + 12, 320, std::max(320, bottom - top - 10));
    // The height lies between 320 px and the free room. When less than 320 px is free, the inner
    // max lifts the upper bound to 320, because std::clamp requires the lower bound not to exceed
    // the upper one.
    _centre->setGeometry((w - centre_w) / 2, top, centre_w, centre_h);
    if (_settings)
        _settings->setGeometry(rect());
    if (_overlay)
        _overlay->setGeometry(rect());
    // The settings and the loading overlay raise themselves when they open, so the veil is put
    // back on top each time.
    _veil->raise();
}

void MainMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _layout();
}

void MainMenu::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken only while the settings are open and then discards them; otherwise the key
    // takes the normal way through QWidget.
    if (event->key() == Qt::Key_Escape && _settings) {
        _settings->cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainMenu::_step_veil(double dt)
{
    if (_veil_left_s <= 0.0)
        return;
    // Cutting at zero makes the final value exactly 0.0, so the comparison below is reliable: the
    // veil is hidden once, and later calls return at the top.
    _veil_left_s = std::max(0.0, _veil_left_s - dt);
    // _build() puts a Veil into this member, which makes the cast valid. The share of time left
    // serves as opacity, falling evenly from 1 to 0.
    static_cast<Veil*>(_veil)->set_opacity(_veil_left_s / VEIL_S);
    if (_veil_left_s == 0.0)
        _veil->hide();
}

QString MainMenu::service_url(const QString& path) const
{
    // The services share the game endpoint's host and port: ws → http, wss → https.
    QUrl url(_server_url);
    // Every scheme other than "ws" turns into https, not just "wss". The path of the game endpoint
    // is replaced by the given one, while host and port stay.
    url.setScheme(url.scheme() == QLatin1String("ws") ? QStringLiteral("http") : QStringLiteral("https"));
    url.setPath(path);
    return url.toString();
}

void MainMenu::_show_news(const NewsItem& item)
{
    QPixmap picture(AppPaths::asset(item.picture));
    // Scales the picture to cover 276 x 130 px and cuts from the top left corner, so the overhang
    // is lost at the right and the bottom. When it cannot be loaded, an empty pixmap removes the
    // previous item's picture.
    _news_picture->setPixmap(picture.isNull() ? QPixmap()
                                              : picture.scaled(NEWS_W - 24, 130, Qt::KeepAspectRatioByExpanding,
                                                               Qt::SmoothTransformation)
                                                    .copy(0, 0, NEWS_W - 24, 130));
    _news_title->setText(item.title);
    _news_summary->setText(item.summary);
}

void MainMenu::_offer_update(const QString& version)
{
    // Reads the offer from the check itself; without one there is nothing to install, so no button
    // appears.
    if (!_update_check || !_update_check->offer())
        return;
    // The button and the installer are made once; another call just renews the text, so the
    // connections are never doubled.
    if (!_update_button) {
        _update_button = new QPushButton(this);
        UiTheme::primary(_update_button);
        _installer = new UpdateInstaller(UpdateInstaller::built_in_public_key(), this);
        connect(_installer, &UpdateInstaller::button_changed, this, [this](const QString& text, bool enabled) {
            _update_button->setText(text);
            _update_button->setEnabled(enabled);
            // No layout manages this button, so it has to be resized by hand whenever its text
            // changes.
            _update_button->adjustSize();
        });
        connect(_installer, &UpdateInstaller::close_requested, this, [this] {
            if (QWidget* top = window())
                top->close();
        });
        connect(_update_button, &QPushButton::clicked, this, [this] {
            // The offer is read at the click, not when the button was made, so the latest one is
            // installed. While the installer is busy, further clicks do nothing.
            if (_update_check->offer() && !_installer->busy())
                _installer->install(*_update_check->offer());
        });
    }
    _update_button->setText(UpdateCheck::button_text(version));
    _update_button->adjustSize();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    _update_button->show();
    _layout();
}

// --- Pages -------------------------------------------------------------------

void MainMenu::select(const QString& key)
{
    // Settings, credits and quit are not pages: they return before _page changes, so the page
    // beneath and its highlighted button stay as they were.
    if (key == QLatin1String("settings")) {
        open_settings();
        return;
    }
    if (key == QLatin1String("credits")) {
        show_credits();
        return;
    }
    if (key == QLatin1String("quit")) {
        if (QWidget* top = window())
            top->close();
        return;
    }
    // Set first, because both _update_nav() and _layout() read it.
    _page = key;
    _update_nav();
    _clear_page();
    // Both keys show the same form. They differ in the highlighted button and in _layout(), where
    // a low window keeps the cards for "home" alone.
    if (key == QLatin1String("home") || key == QLatin1String("multiplayer"))
        _page_login();
    else if (key == QLatin1String("singleplayer"))
        _page_singleplayer();
    else if (key == QLatin1String("scenarios"))
        _page_scenarios();
    else if (key == QLatin1String("tutorial"))
        _page_tutorial();
    else if (key == QLatin1String("manual"))
        _page_manual();
    // Wipes any message of the old page, so a text meant for the new page must be set after
    // select() returns.
    set_status(QString());
    _layout();
}

void MainMenu::_update_nav()
{
    // An empty _page counts as "home".
    for (const auto& [key, button] : _nav_buttons)
        UiTheme::set_button_look(
            button, UiTheme::nav_button_look(key == _page || (key == QLatin1String("home") && _page.isEmpty())));
}

void MainMenu::_clear_page()
{
    _name_field.clear();
    // The old page's controls leave the tree at once (so nothing finds them
    // any more) but are deleted later: the press that changed the page may
    // still be running in one of them.
    const auto retire = [](QWidget* w) {
        // Without a parent a widget counts as a window of its own, so it is hidden before it is
        // taken out of the tree.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    };
    // takeAt() hands the item over to the caller, so each one is deleted here. Deleting a nested
    // layout's item deletes that layout as well.
    while (QLayoutItem* item = _page_box->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        else if (QLayout* l = item->layout()) {
            // Goes one level deep, which covers the password and link rows of the login page.
            // Widgets in a layout nested further down would not be retired. A scroll area is a
            // single widget and takes its contents along.
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* iw = inner->widget())
                    retire(iw);
                delete inner;
            }
        }
        delete item;
    }
}

QString MainMenu::status_text() const { return _status->text(); }
void MainMenu::set_status(const QString& text) { _status->setText(text); }

void MainMenu::set_register_mode(bool on)
{
    // The choice outlasts the page: "home" and "multiplayer" both show the registration form until
    // it is switched back. The page is built anew, so text already typed is gone.
    _register = on;
    select(QStringLiteral("multiplayer"));
}

void MainMenu::_page_login()
{
    auto* title = text_label(_register ? QStringLiteral("Konto erstellen") : QStringLiteral("Willkommen zurück"), 26,
                             Qt::white);
    _page_box->addWidget(title);
    _page_box->addWidget(text_label(_register ? QStringLiteral("Dein Konto gilt für Spiel und Website.")
                                              : QStringLiteral("Melde dich an und übernimm dein Land."),
                                    14, QColor::fromRgbF(0.7f, 0.8f, 0.9f)));
    _page_box->addWidget(text_label(QStringLiteral("Benutzername"), 13));
    // Fields and buttons are made without a parent; adding them to the page's layout gives them to
    // the centre panel.
    auto* name = new QLineEdit;
    name->setPlaceholderText(QStringLiteral("Dein Name im Spiel"));
    name->setMaxLength(24);
    name->setObjectName(QStringLiteral("MenuName"));
    _page_box->addWidget(name);
    _page_box->addWidget(text_label(QStringLiteral("Passwort"), 13));
    auto* pw_row = new QHBoxLayout;
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("MenuPassword"));
    password->setPlaceholderText(_register ? QStringLiteral("Mindestens 10 Zeichen") : QStringLiteral("Dein Passwort"));
    password->setMaxLength(128);
    password->setEchoMode(QLineEdit::Password);
    auto* reveal = new QPushButton(QStringLiteral("Zeigen"));
    reveal->setCheckable(true);
    reveal->setFocusPolicy(Qt::NoFocus);
    pw_row->addWidget(password, 1);
    pw_row->addWidget(reveal);
    _page_box->addLayout(pw_row);

    // Stays null in login mode; the lambdas below use that to tell the two forms apart.
    QLineEdit* repeat = nullptr;
    if (_register) {
        _page_box->addWidget(text_label(QStringLiteral("Passwort wiederholen"), 13));
        repeat = new QLineEdit;
        repeat->setObjectName(QStringLiteral("MenuRepeat"));
        repeat->setPlaceholderText(QStringLiteral("Noch einmal eingeben"));
        repeat->setMaxLength(128);
        repeat->setEchoMode(QLineEdit::Password);
        _page_box->addWidget(repeat);
    }
    // One button reveals both password fields. The plain pointers hold because the button and the
    // fields are retired together with the page.
    connect(reveal, &QPushButton::toggled, this, [reveal, password, repeat](bool on) {
        const auto mode = on ? QLineEdit::Normal : QLineEdit::Password;
        password->setEchoMode(mode);
        if (repeat)
            repeat->setEchoMode(mode);
        reveal->setText(on ? QStringLiteral("Verbergen") : QStringLiteral("Zeigen"));
    });

    auto* submit = new QPushButton(_register ? QStringLiteral("Konto erstellen") : QStringLiteral("Einloggen"));
    submit->setObjectName(QStringLiteral("MenuSubmit"));
    submit->setMinimumHeight(40);
    UiTheme::primary(submit);
    _page_box->addWidget(submit);
    // Shared by the button and the Enter key. The two passwords are compared here because login()
    // receives just one; if they differ, nothing is sent.
    const auto run = [this, name, password, repeat] {
        if (repeat && repeat->text() != password->text()) {
            set_status(QStringLiteral("Die Passwörter stimmen nicht überein."));
            return;
        }
        login(name->text(), password->text(), _register);
    };
    connect(submit, &QPushButton::clicked, this, run);
    // Enter walks through the form: name, password, then the repeated password when registering;
    // in the last field it submits.
    connect(name, &QLineEdit::returnPressed, password, qOverload<>(&QWidget::setFocus));
    if (repeat) {
        connect(password, &QLineEdit::returnPressed, repeat, qOverload<>(&QWidget::setFocus));
        connect(repeat, &QLineEdit::returnPressed, this, run);
    } else {
        connect(password, &QLineEdit::returnPressed, this, run);
    }

    auto* switch_row = new QHBoxLayout;
    switch_row->addWidget(text_label(_register ? QStringLiteral("Schon ein Konto?") : QStringLiteral("Noch kein Konto?"),
                                     13, QColor::fromRgbF(0.7f, 0.8f, 0.9f)));
    auto* link = new QPushButton(_register ? QStringLiteral("Einloggen") : QStringLiteral("Jetzt registrieren"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::NoFocus);
    ButtonLook link_look = UiTheme::default_button_look();
    // Empty boxes in all three states make the button look like a text link.
    link_look.normal = link_look.hover = link_look.pressed = BoxStyle{};
    link_look.text = UiTheme::ACCENT;
    link_look.hover_text = Qt::white;
    UiTheme::set_button_look(link, link_look);
    connect(link, &QPushButton::clicked, this, [this] { set_register_mode(!_register); });
    switch_row->addWidget(link);
    switch_row->addStretch(1);
    _page_box->addLayout(switch_row);

    _name_field = name;
    name->setFocus();
}

void MainMenu::_page_singleplayer()
{
    _page_box->addWidget(text_label(QStringLiteral("Einzelspieler"), 26, Qt::white));
    _page_box->addWidget(text_label(QStringLiteral("Eine eigene Welt auf diesem Rechner: starte ein neues Spiel am "
                                                   "1. Januar 2026 oder setze einen Spielstand fort."),
                                    14, QColor::fromRgbF(0.7f, 0.8f, 0.9f)));
    auto* start = new QPushButton(QStringLiteral("Neues Spiel"));
    start->setObjectName(QStringLiteral("MenuNewGame"));
    start->setMinimumHeight(40);
    UiTheme::primary(start);
    // The name is made at the click, not when the page is built.
    connect(start, &QPushButton::clicked, this, [this] { start_singleplayer(LocalServer::new_game_name()); });
    _page_box->addWidget(start);

    // Read each time the page opens, so saves made since the last visit appear.
    const QList<SaveSummary> saves = SaveSummary::list();
    if (saves.isEmpty()) {
        _page_box->addWidget(text_label(QStringLiteral("Noch keine Spielstände."), 13, QColor::fromRgbF(0.6f, 0.68f, 0.78f)));
        return;
    }
    _page_box->addWidget(UiTheme::section(QStringLiteral("Spielstände")));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const SaveSummary& save : saves) {
        auto* b = new QPushButton(save.caption());
        b->setObjectName(QStringLiteral("MenuSave"));
        b->setToolTip(QStringLiteral("Fortsetzen: %1").arg(save.name));
        b->setFocusPolicy(Qt::NoFocus);
        // Copies the name alone; the list of saves is gone by the time the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, name = save.name] { start_singleplayer(name); });
        rows->addWidget(b);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    // The scroll area takes over the list, so retiring it in _clear_page also removes the save
    // buttons.
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(160);
    _page_box->addWidget(scroll, 1);
}

void MainMenu::_page_text(const QString& title, const QString& text)
{
    _page_box->addWidget(text_label(title, 26, Qt::white));
    auto* body = text_label(text, 14);
    // Forces rich text instead of letting the label guess, so callers must pass valid markup.
    body->setTextFormat(Qt::RichText);
    _page_box->addWidget(body);
}

void MainMenu::_page_scenarios()
{
    _page_text(QStringLiteral("Länder & Szenarien"),
               QStringLiteral("Das eine Szenario ist die Welt am 1. Januar 2026, mit echten Daten für alle Staaten. "
                              "Dein Land wählst du nach dem Start auf dem Globus oder aus der Liste. Weitere Szenarien "
                              "gibt es noch nicht."));
    auto* to_server = new QPushButton(QStringLiteral("Zum Hauptserver"));
    connect(to_server, &QPushButton::clicked, this, [this] { select(QStringLiteral("multiplayer")); });
    _page_box->addWidget(to_server);
}

void MainMenu::_page_tutorial()
{
    _page_text(QStringLiteral("Tutorial"),
               QStringLiteral("Zeigt beim nächsten Einstieg in die Welt nach der Länderwahl die Erste-Schritte-Karten."));
    auto* enable = new QPushButton(QStringLiteral("Tutorial aktivieren und anmelden"));
    UiTheme::primary(enable);
    connect(enable, &QPushButton::clicked, this, [this] {
        // Clears the stored mark that the introduction is done. This happens at the click, so it
        // holds even if the player does not log in afterwards.
        GameSettings::set_file_flag(QString::fromLatin1(IntroPanel::DONE_KEY), false);
        select(QStringLiteral("multiplayer"));
    });
    _page_box->addWidget(enable);
}

void MainMenu::_page_manual()
{
    _page_box->addWidget(text_label(QStringLiteral("Handbuch"), 26, Qt::white));
    auto* body = text_label(MANUAL, 14);
    body->setTextFormat(Qt::RichText);
    // Scrolling keeps the long text from asking for more height than the centre panel can get.
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _page_box->addWidget(scroll, 1);
}

void MainMenu::open_settings()
{
    // One settings panel at a time: the gear button and the navigation entry both lead here.
    if (_settings)
        return;
    _cards->hide();
    _centre->hide();
    _settings = new SettingsPanel(this);
    _settings->setGeometry(rect());
    _settings->show();
    _settings->raise();
    // The centre panel is shown directly, while the cards are left to _layout(), which weighs
    // window height, page and open panels.
    connect(_settings, &SettingsPanel::closed, this, [this] {
        _centre->show();
        _layout();
    });
}

void MainMenu::show_credits()
{
    // The dialog lives on the stack: exec() returns when it is closed, and its children go with
    // it.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Mitwirkende und Lizenzen"));
    dialog.resize(760, 560);
    auto* col = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setPlainText(credits_text());
    col->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Schließen"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    col->addWidget(close, 0, Qt::AlignRight);
    dialog.exec();
}

QString MainMenu::credits_text()
{
    QFile file(AppPaths::asset(QStringLiteral("CREDITS.md")));
    // When the file cannot be opened, the dialog says so instead of staying empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("CREDITS.md fehlt");
}

// --- Login -------------------------------------------------------------------

void MainMenu::login(const QString& name, const QString& password, bool register_account)
{
    // The same flag is held by a running single-player start, so neither can begin while the other
    // is under way.
    if (_busy)
        return;
    // The name is trimmed here and again when it is passed on, but the password is not: spaces are
    // part of it, and one made of spaces alone is let through.
    if (name.trimmed().isEmpty() || password.isEmpty()) {
        set_status(QStringLiteral("Name und Passwort eingeben."));
        return;
    }
    _busy = true;
    set_status(QStringLiteral("Verbinde …"));
    _net->connect_to(_server_url);
    // Begins with no waiting time; from here _wait_online reports every outcome and clears _busy.
    _wait_online(0.0, name.trimmed(), password, register_account);
}

void MainMenu::_wait_online(double waited_s, const QString& name, const QString& password, bool register_account)
{
    // Does not block: each call looks once and, if the connection is not up yet, books the next
    // look. The first look comes at once, so a connection that already stands is used without
    // delay.
    if (_net->is_online()) {
        set_status(QStringLiteral("Melde an …"));
        // Set before the request goes out, so an answer that comes back at once is not dropped by
        // _on_auth_result.
        _awaiting_auth = true;
        _state->login(name, password, register_account);
        // An answer that never comes (the connection dropped) ends the wait.
        _auth_timer = FrameDriver::instance()->call_after(AUTH_LIMIT_S, this, [this] {
            // If the answer was already handled, this does nothing; otherwise the timeout takes
            // the same path as a refusal.
            if (_awaiting_auth)
                _on_auth_result(false, QStringLiteral("timeout"));
        });
        return;
    }
    // Counts the planned pauses, not measured time, so slow frames can stretch the real wait.
    // Closing the connection ends the attempt, and clearing _busy lets the player try again.
    if (waited_s >= CONNECT_LIMIT_S) {
        _net->disconnect_from_server();
        set_status(QStringLiteral("Server nicht erreichbar."));
        _busy = false;
        return;
    }
    // Everything is copied into the callback, since the arguments of this call are gone when it
    // runs.
    FrameDriver::instance()->call_after(CONNECT_CHECK_S, this, [=, this] {
        _wait_online(waited_s + CONNECT_CHECK_S, name, password, register_account);
    });
}

void MainMenu::_on_auth_result(bool ok, const QString& error)
{
    // Lets through one answer per attempt: the flag falls right away, so a second answer or a late
    // timeout ends here.
    if (!_awaiting_auth)
        return;
    _awaiting_auth = false;
    FrameDriver::instance()->cancel_timer(_auth_timer);
    _busy = false;
    if (ok) {
        // On success the connection is kept, because the game goes on using it.
        _enter_game();
        return;
    }
    // After a refusal the connection is closed, so the next attempt connects afresh.
    _net->disconnect_from_server();
    // "timeout" is this menu's own code, set by the timer in _wait_online; other codes go through
    // the account error texts.
    set_status(error == QLatin1String("timeout") ? QStringLiteral("Server nicht erreichbar.")
                                                 : LoginPanel::error_text(error));
}

// --- Single-player -----------------------------------------------------------

void MainMenu::start_singleplayer(const QString& game_name)
{
    if (_busy)
        return;
    _busy = true;
    StartupTiming::mark("singleplayer_start");
    set_status(QStringLiteral("Starte Welt „%1“ …").arg(game_name));
    // The country raster and the borders are read on worker threads while the server starts.
    StaticDataPreloader::instance()->preload(AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH)),
                                             AppPaths::asset(QString::fromLatin1(BorderFile::DEFAULT_PATH)));
    // The overlay has to exist before the server is started, because _finish_loading() gives up
    // without one, even if the callback comes at once.
    _begin_loading();
    // The callback may come after the menu has been destroyed, so it holds a guarded pointer and
    // checks it first. An empty error text means the server is up.
    _server->start(game_name, [self = QPointer<MainMenu>(this)](const QString& error) {
        if (!self)
            return;
        if (!error.isEmpty())
            self->_end_loading_failed(error);
        else
            self->_finish_loading();
    });
}

void MainMenu::_begin_loading()
{
    _hidden_for_loading.clear();
    const QList<QWidget*> controls{_nav, _news, _cards, _centre, _top_right, _version};
    for (QWidget* w : controls) {
        // Notes just what was visible, so a failed start does not bring back cards that _layout()
        // had hidden. The title is not in the list and is left alone.
        if (w->isVisible()) {
            _hidden_for_loading.append(w);
            w->hide();
        }
    }
    _overlay = new LoadingOverlay(this);
    _overlay->setGeometry(rect());
    _overlay->show();
    _overlay->raise();
}

void MainMenu::_end_loading_failed(const QString& error)
{
    if (_overlay)
        _overlay->deleteLater();
    // Guarded pointers, because a control could be deleted while loading runs.
    for (const QPointer<QWidget>& w : _hidden_for_loading)
        if (w)
            w->show();
    _hidden_for_loading.clear();
    _busy = false;
    // Written last, when the centre panel that holds the status line is back.
    set_status(error);
}

void MainMenu::_finish_loading()
{
    if (!_overlay)
        return;
    _overlay->set_progress(1, 0.5);
    FrameDriver::instance()->call_after(0.2, this, [this] {
        // Checked again after each pause, since the overlay may have gone in the meantime; the
        // loading chain then simply stops.
        if (!_overlay)
            return;
        _overlay->set_progress(2, 0.0);
        // The Earth textures decode on worker threads; the game scene's globe
        // takes them from the preloader instead of reading the files again.
        const QString folder = GameSettings::is_mobile() ? QStringLiteral("textures/earth/mobile/")
                                                         : QStringLiteral("textures/earth/");
        QStringList paths;
        for (const char* file : {"earth_day.jpg", "earth_night.jpg", "earth_clouds.jpg"})
            paths << AppPaths::asset(folder + QLatin1String(file));
        // Starts the decoding and moves on; _poll_loading() watches for the end.
        TexturePreloader::instance()->preload(paths);
        _poll_loading();
    });
}

void MainMenu::_poll_loading()
{
    if (!_overlay)
        return;
    // The bar for this step starts at a quarter: with the textures half done it shows (1 + 1.5) /
    // 4 = 0.625.
    TexturePreloader* preloader = TexturePreloader::instance();
    // The game scene itself counts as one of four parts; it is made on the main thread at the switch.
    _overlay->set_progress(2, (1.0 + 3.0 * preloader->progress()) / 4.0);
    // Both preloaders must be done, but the bar shows the textures alone, so it can stand full
    // while the country data is still being read. Polling by callback keeps the window responsive.
    if (!preloader->is_done() || !StaticDataPreloader::instance()->is_done()) {
        FrameDriver::instance()->call_after(0.0, this, [this] { _poll_loading(); });
        return;
    }
    _overlay->set_progress(3, 0.5);
    // One frame so the overlay shows its last step before the switch.
    FrameDriver::instance()->call_after(0.0, this, [this] { _enter_game(); });
}

void MainMenu::_enter_game()
{
    // Reached from the login as well as from the single-player start. The overlay is left up, so
    // it covers the menu until the receiver of the signal switches over.
    _busy = false;
    Q_EMIT game_requested();
}

// --- Diagnostic picture -------------------------------------------------------

void MainMenu::diagnostic_screenshot(const QString& path)
{
    const CommandLine& line = CommandLine::global();
    FrameDriver* driver = FrameDriver::instance();
    driver->call_after(5.0, this, [=, this] {
        // Each switch adds time for its panel to settle: settings 2 s, splash 1 s, loading 1 s.
        // With all three the picture comes 4 s after the first 5 s.
        double wait = 0.0;
        if (line.has(QStringLiteral("menu-settings"))) {
            open_settings();
            wait += 2.0;
        }
        if (line.has(QStringLiteral("splash"))) {
            auto* splash = new LoadingOverlay(this);
            splash->setGeometry(rect());
            splash->show_splash_only();
            splash->show();
            wait += 1.0;
        }
        if (line.has(QStringLiteral("loading"))) {
            auto* loading = new LoadingOverlay(this);
            loading->setGeometry(rect());
            loading->set_progress(2, 0.6);
            loading->show();
            wait += 1.0;
        }
        driver->call_after(wait, this, [this, path] {
            // Waits for one more drawn frame, so the globe in the picture is current. Single-shot
            // matters here: grabbing repaints the menu and would otherwise trigger the next
            // picture.
            connect(_globe->view(), &RenderView::frame_drawn, this, [this, path] {
                // Not inside the view's paint: grabbing repaints the whole menu.
                QTimer::singleShot(0, this, [this, path] {
                const bool ok = grab().save(path, "PNG");
                std::fprintf(stderr, "veltrion: --menu-shot: %s %s\n", ok ? "saved" : "could not save", qPrintable(path));
                // Emitted before the window closes, so receivers learn the result while the menu
                // still exists.
                Q_EMIT screenshot_saved(path, ok);
                if (QWidget* top = window())
                    top->close();
                });
            }, Qt::SingleShotConnection);
            // Requested after the connection is made; it brings about the frame that the picture
            // waits for.
            _globe->view()->update();
        });
    });
}
