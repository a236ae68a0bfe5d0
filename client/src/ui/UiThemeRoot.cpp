#include "UiThemeRoot.h"

#include "AudioBuses.h"
#include "ClickSound.h"
#include "GameSettings.h"
#include "MusicPlayer.h"
#include "UiTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

UiThemeRoot* g_instance = nullptr;
constexpr const char* CLICK_HOOKED = "vt_click_hooked";

// Mouse buttons as the log numbers them: left 1, right 2, middle 3, wheel up 4, wheel down 5.
int button_number(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 3;
    case Qt::BackButton:
        return 8;
    case Qt::ForwardButton:
        return 9;
    default:
        return 0;
    }
}

} // namespace

UiThemeRoot::UiThemeRoot(QObject* parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;

    // 1. The settings.
    GameSettings::load_all();
    // 2. The look for every control of every scene.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (widgets)
        UiTheme::install();
    // 3. Bus 0 is the master bus; the players of effects and music sit on these two.
    AudioBuses::instance()->add_bus(QString::fromLatin1(EFFECTS_BUS));
    AudioBuses::instance()->add_bus(QString::fromLatin1(MUSIC_BUS));
    // 4 and 5. The players, on the backend that survives a machine without sound.
    AudioBuses::choose_media_backend();
    _music = new MusicPlayer(QString::fromLatin1(MUSIC_BUS), this);
    _click = new ClickSound(QString::fromLatin1(EFFECTS_BUS), this);
    // 6. The click hook and the click log see every event first.
    if (widgets)
        qApp->installEventFilter(this);
    // 7. The main window does not exist yet: its mode is applied when it is first shown.
    GameSettings::apply_all();
}

UiThemeRoot::~UiThemeRoot()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (g_instance == this)
        g_instance = nullptr;
}

UiThemeRoot* UiThemeRoot::instance() { return g_instance; }

void UiThemeRoot::play_music(const QString& mood)
{
    _music->play_music(mood);
}

QString UiThemeRoot::click_line(int button, const QPoint& position, const QString& control, const QSize& window)
{
    return QStringLiteral("KLICK %1 an (%2, %3), unter der Maus: %4, Fenster (%5, %6)")
        .arg(button)
        .arg(position.x())
        .arg(position.y())
        .arg(control.isEmpty() ? QStringLiteral("keins") : control)
        .arg(window.width())
        .arg(window.height());
}

bool UiThemeRoot::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Every button, whenever it was made, clicks when pressed.
        if (auto* button = qobject_cast<QAbstractButton*>(watched); button && !button->property(CLICK_HOOKED).toBool()) {
            button->setProperty(CLICK_HOOKED, true);
            connect(button, &QAbstractButton::pressed, this, [this] { _click->play(); });
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Each press reaches its window first, then the widgets: log it once, at the window.
        if (watched->isWindowType()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            _log_press(watched, button_number(mouse->button()), mouse->position().toPoint());
        }
        break;
    case QEvent::Wheel:
        if (watched->isWindowType()) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            _log_press(watched, wheel->angleDelta().y() >= 0 ? 4 : 5, wheel->position().toPoint());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void UiThemeRoot::_log_press(QObject* window, int button, const QPoint& position)
{
    if (_clicks_logged >= CLICK_LOG_MAX)
        return;
    ++_clicks_logged;
    auto* w = qobject_cast<QWindow*>(window);
    const QWidget* under = QApplication::widgetAt(w ? w->mapToGlobal(position) : position);
    QString control;
    if (under)
        control = under->objectName().isEmpty() ? QString::fromLatin1(under->metaObject()->className())
                                                : under->objectName();
    const QString line = click_line(button, position, control, w ? w->size() : QSize());
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
