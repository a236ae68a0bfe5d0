/*
 * Draws one toast label at the top centre of the parent widget and hides it again after a delay.
 * toast() sets the text, sizes and places the label and starts a FrameDriver timer, whose id stays
 * in _toast_timer; 0 means none is pending. An event filter on the parent repeats the placement at
 * each resize.
 */
#include "GameHudStandIn.h"

#include "FrameDriver.h"

#include <QEvent>
#include <QLabel>

GameHudStandIn::GameHudStandIn(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameHud"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    _toast = new QLabel(this);
    _toast->setAlignment(Qt::AlignCenter);
    _toast->setMargin(10);
    _toast->setAutoFillBackground(true);
    QPalette pal = _toast->palette();
    pal.setColor(QPalette::Window, QColor(8, 14, 26, 200));
    pal.setColor(QPalette::WindowText, QColor(232, 238, 248));
    _toast->setPalette(pal);
    _toast->hide();
    if (parent)
        parent->installEventFilter(this);
    _place();
}

GameHudStandIn::~GameHudStandIn() = default;

void GameHudStandIn::toast(const QString& text, double seconds)
{
    FrameDriver* driver = FrameDriver::instance();
    // A pending timer is cancelled first, or the end of the older toast would clear the newer text
    // too early.
    if (_toast_timer)
        driver->cancel_timer(_toast_timer);
    _toast_timer = 0;
    _toast->setText(text);
    _toast->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    // The label needs its new size before _place() reads it: 200 wide in an 800 wide parent, it
    // lands at x = 300.
    _toast->adjustSize();
    _place();
    raise();
    _toast_timer = driver->call_after(seconds, this, [this] {
        _toast_timer = 0;
        _toast->clear();
        _toast->hide();
    });
}

QString GameHudStandIn::toast_text() const
{
    return _toast->isVisible() ? _toast->text() : QString();
}

bool GameHudStandIn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _place();
    return QWidget::eventFilter(watched, event);
}

void GameHudStandIn::_place()
{
    const QWidget* p = parentWidget();
    const int width = p ? p->width() : 800;
    setGeometry(0, 0, width, _toast->height() + 24);
    _toast->move((width - _toast->width()) / 2, 16);
}
