/*
 * Runs the tutorial as a small state machine over a fixed table of cards. A frame listener asks
 * the `check` callback about the current card and moves on when it answers true; the forward
 * button takes the same path. Showing a card refreshes the texts, places the box and emits the
 * dock key to highlight. An event filter on the parent and its child widgets places the box again
 * when the scene or a neighbour changes. The running flag gates polling and advancing, and ending
 * the tutorial stores the done flag in the settings file.
 */
#include "IntroPanel.h"

#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameHudBuilders.h"
#include "GameSettings.h"
#include "UiTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// Each row holds title, text, check name and dock key. A row with an empty check name, here the
// first and the last, is left by the button alone. Title and text are read as UTF-8, the two keys
// as Latin-1, so keep the keys ASCII.
const std::array<IntroPanel::Step, 12> IntroPanel::STEPS{{
    {"Willkommen, Regierungschef",
     "Du führst dein Land ab dem Startdatum der Welt. Jede Aufgabe auf diesen Karten erledigst du im laufenden "
     "Spiel; ist sie geschafft, geht es von selbst weiter.",
     "", ""},
    {"Der Globus", "Ziehe mit der rechten Maustaste, um die Erde zu drehen, und zoome mit dem Mausrad.", "camera", ""},
    {"Forschung starten",
     "Öffne im Dock die Forschung und starte ein Projekt. Technologien schalten neue Einheiten und Satelliten frei.",
     "research", "research"},
    {"Rohstoffe finden",
     "Öffne das Weltmenü und wähle den Kartenmodus „Rohstoffe“. Die Kreise zeigen, wo Rohstoffe gefördert werden.",
     "resources", "world"},
    {"Aufbau",
     "Öffne die Produktion, wähle ein Gebäude und klicke in dein eigenes Land: eine Förderanlage, wo es Vorkommen "
     "gibt, sonst eine Farm oder ein Forschungszentrum.",
     "built", "build"},
    {"Handel", "Öffne den Handel: Weltmarktpreise, Förderung, Verbrauch und Lieferverträge.", "trade", "trade"},
    {"Haushalt", "Öffne die Wirtschaft. Steuern und Ausgaben entscheiden über Wachstum, Schulden und Zustimmung.",
     "budget", "budget"},
    {"Armee aufbauen",
     "Ein neu übernommenes Land beginnt ohne Streitkräfte. Öffne das Militär und stelle die erste Einheit auf; "
     "ihre Ausbildung dauert Monate.",
     "recruited", "military"},
    {"Truppen bewegen",
     "Klicke eine einsatzbereite Einheit an und klicke mit der rechten Maustaste auf ein Ziel. So bewegst du auch "
     "Schiffe und Flugzeuge.",
     "moved", "military"},
    {"Mehrere Einheiten",
     "Ziehe mit der linken Maustaste einen Rahmen um mehrere Einheiten und schicke alle mit einem Rechtsklick los.",
     "group", ""},
    {"Aufklärung",
     "Öffne den Geheimdienst. Fremde Truppen siehst du nur mit Radar, Satelliten oder Agenten, und nur dann werden "
     "Aufmärsche gemeldet.",
     "intel", "intel"},
    {"Bereit", "Was als Nächstes zu tun ist, sagt dir der Berater unten links. Viel Erfolg!", "", ""},
}};

IntroPanel::IntroPanel(const QString& name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(name);
    UiTheme::set_box(this, UiTheme::glass(UiTheme::GOLD));
    UiTheme::frost(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    _title = GameHudBuilders::_label(20, UiTheme::GOLD);
    _title->setObjectName(QStringLiteral("IntroTitle"));
    layout->addWidget(_title);
    _progress = new QProgressBar;
    _progress->setObjectName(QStringLiteral("IntroProgress"));
    _progress->setRange(0, STEP_COUNT);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(4);
    layout->addWidget(_progress);
    _text = GameHudBuilders::_label(15, Qt::white);
    _text->setObjectName(QStringLiteral("IntroText"));
    _text->setWordWrap(true);
    layout->addWidget(_text);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _end = new QPushButton(QStringLiteral("Tutorial beenden"));
    _end->setObjectName(QStringLiteral("IntroEnd"));
    _forward = new QPushButton;
    _forward->setObjectName(QStringLiteral("IntroForward"));
    UiTheme::primary(_forward);
    for (QPushButton* b : {_end, _forward}) {
        // Keys stay with the globe.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(_end, &QPushButton::clicked, this, &IntroPanel::finish);
    connect(_forward, &QPushButton::clicked, this, &IntroPanel::advance);

    // Registered once for the panel's lifetime; _poll() returns at once while the tutorial is not
    // running.
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { _poll(dt); });
    if (parent)
        parent->installEventFilter(this);
    // Stays hidden until start_once() decides that the tutorial is due.
    hide();
}

IntroPanel::~IntroPanel() = default;

void IntroPanel::start_once()
{
    // The automatic start of a development run is for pictures and measurements.
    if (CommandLine::global().has(QStringLiteral("autostart")))
        return;
    if (GameSettings::file_flag(QString::fromLatin1(DONE_KEY)))
        return;
    // The state is reset before _show_step(), which uses _step as an index into STEPS. A second
    // call while running therefore returns to card 1.
    _running = true;
    _step = 0;
    _poll_timer = 0.0;
    _show_step();
    show();
    // Under any open window: the box must never cover a window's header.
    lower();
    // Neighbours that exist now get the filter here, later ones through ChildAdded. The box is
    // then placed once more, now that it is visible and lowered.
    _watch_neighbours();
    _place();
}

void IntroPanel::advance()
{
    if (!_running)
        return;
    // Past the last card _step equals STEP_COUNT, which is no valid index into STEPS. finish()
    // clears _running, and that keeps _poll() from reading the table with it.
    ++_step;
    if (_step >= STEP_COUNT) {
        finish();
        return;
    }
    _poll_timer = 0.0;
    _show_step();
}

void IntroPanel::finish()
{
    hide();
    // The old state is remembered so that the highlight is cleared only when a tutorial was really
    // running. _running is already false when the signal goes out, so a listener sees the tutorial
    // as ended.
    const bool was_running = _running;
    _running = false;
    _poll_timer = 0.0;
    if (was_running)
        emit highlight_requested(QString());
    // A flag that cannot be written only means the tutorial shows again next time.
    GameSettings::set_file_flag(QString::fromLatin1(DONE_KEY), true);
}

QString IntroPanel::title_text() const
{
    return _title->text();
}

QString IntroPanel::explanation_text() const
{
    return _text->text();
}

void IntroPanel::_show_step()
{
    const Step& s = STEPS[size_t(_step)];
    // The card number is 1-based for the player: _step 0 shows "(1/12)" and sets the bar to 1,
    // _step 11 fills it.
    _title->setText(QStringLiteral("%1  (%2/%3)").arg(QString::fromUtf8(s.title)).arg(_step + 1).arg(STEP_COUNT));
    _text->setText(QString::fromUtf8(s.text));
    _progress->setValue(_step + 1);
    // A card with a task can be skipped by the button; cards without one offer "Weiter", or
    // "Fertig" on the last.
    if (*s.check)
        _forward->setText(QStringLiteral("Überspringen"));
    else if (_step == STEP_COUNT - 1)
        _forward->setText(QStringLiteral("Fertig"));
    else
        _forward->setText(QStringLiteral("Weiter"));
    _place();
    emit highlight_requested(QString::fromLatin1(s.highlight));
}

void IntroPanel::_poll(double frame_time_s)
{
    if (!_running)
        return;
    _poll_timer += frame_time_s;
    if (_poll_timer < POLL_S)
        return;
    // The timer restarts at zero instead of keeping the remainder, so a frame of 2 s leads to one
    // question, not five.
    _poll_timer = 0.0;
    const char* name = STEPS[size_t(_step)].check;
    // `check` is tested before the call because calling an empty std::function throws.
    if (*name && check && check(QString::fromLatin1(name)))
        advance();
}

void IntroPanel::_place()
{
    QWidget* parent = parentWidget();
    if (!parent || _placing)
        return;
    // Blocks nested calls: activating the layout or setting the geometry can raise events that
    // lead back here.
    _placing = true;
    // Both side margins come off the scene's width first. 1920 leaves 1072, limited to 600; 1366
    // leaves 518, used as it is; 1200 leaves 352, raised to 420.
    const int w = std::clamp(parent->width() - 2 * SIDE, MIN_WIDTH, MAX_WIDTH);
    layout()->activate();
    // The wrapped text makes the height depend on the width, so the width has to be settled first.
    const int h = hasHeightForWidth() ? heightForWidth(w) : sizeHint().height();
    QRect box((parent->width() - w) / 2, TOP, w, h);
    // A window open beside the middle would hide the buttons: the box steps
    // aside to the free half (the country card hides while a window is open).
    for (QObject* child : parent->children()) {
        auto* other = qobject_cast<QWidget*>(child);
        if (!other || other == this || !other->isVisible() || !other->geometry().intersects(box))
            continue;
        const QRect g = other->geometry();
        // The box moves away from the side where the neighbour's centre lies. In a scene 1920
        // wide, a 600 wide box spans 660 to 1259; a window from 1000 rightwards moves its right
        // edge to 992. The min and max keep it from moving towards the window.
        if (g.center().x() >= box.center().x())
            box.moveRight(std::min(box.right(), g.left() - GAP));
        else
            box.moveLeft(std::max(box.left(), g.right() + GAP));
    }
    // The scene's edges win over the distance to a window. The inner max keeps the upper bound
    // from falling below GAP in a narrow scene, since std::clamp needs ordered bounds.
    box.moveLeft(std::clamp(box.left(), GAP, std::max(GAP, parent->width() - w - GAP)));
    setGeometry(box);
    _placing = false;
}

void IntroPanel::_watch_neighbours()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    for (QObject* child : parent->children())
        if (child != this && child->isWidgetType())
            child->installEventFilter(this); // installing twice keeps one filter
}

bool IntroPanel::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* parent = parentWidget();
    if (watched == parent) {
        // A resize of the scene places the box even while it is hidden; neighbours matter only
        // during the tutorial. Their filters stay installed after the end, but _running makes them
        // idle.
        if (event->type() == QEvent::Resize)
            _place();
        else if (event->type() == QEvent::ChildAdded && _running)
            _watch_neighbours();
    } else if (_running && watched->parent() == parent) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            _place();
            break;
        default:
            break;
        }
    }
    // Events are only observed here and passed on, so the scene and its panels still handle them.
    return QFrame::eventFilter(watched, event);
}
