/*
 * Builds a title, a scrolling body and a footer row in one frame, and keeps that frame anchored to
 * the lower left of its parent. Showing the panel places it. While it is visible, an event filter
 * on both the parent and the scrolled content asks for a new placement when either one's size
 * needs change.
 */
#include "GovernmentWindow.h"

#include "UiTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

GovernmentWindow::GovernmentWindow(const QString& name, int min_width, QWidget* parent)
    : QFrame(parent), _min_width(min_width)
{
    setObjectName(name);
    setMinimumWidth(min_width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->setSpacing(8);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("_title"));
    outer->addWidget(_title);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(0, 0, 6, 0);
    _body->setSpacing(6);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(content);
    _scroll->viewport()->setAutoFillBackground(false);
    // A layout that gains, loses or resizes a row posts LayoutRequest to this widget, which is how
    // eventFilter() notices that the content has changed.
    content->installEventFilter(this);
    outer->addWidget(_scroll, 1);

    _footer = new QHBoxLayout;
    _footer->setSpacing(8);
    outer->addLayout(_footer);

    if (parent)
        parent->installEventFilter(this);
    hide();
}

GovernmentWindow::~GovernmentWindow() = default;

QString GovernmentWindow::title_text() const
{
    return _title->text();
}

void GovernmentWindow::_finish(const QString& icon)
{
    UiTheme::windowize(this, _title, icon);
}

void GovernmentWindow::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QWidget* content = _scroll->widget();
    content->adjustSize();
    const int wanted_content = content->sizeHint().height();
    // Everything around the scroll area: frame, header, footer.
    const int chrome = sizeHint().height() - _scroll->sizeHint().height();
    // In a parent 800 high, 630 is available. With 90 of chrome and 300 of content the window
    // becomes 394 high and starts at y = 306. Taller content is cut to 630 and scrolls.
    const int available = std::max(200, parent->height() - TOP - BOTTOM);
    const int height = std::min(available, chrome + wanted_content + 4);
    const int width = std::max(_min_width, std::min(parent->width() - 2 * LEFT,
                                                    std::max(sizeHint().width(), content->sizeHint().width() + 60)));
    setGeometry(LEFT, parent->height() - BOTTOM - height, width, height);
}

void GovernmentWindow::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    _place();
    raise();
    Q_EMIT visibility_changed();
}

void GovernmentWindow::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT visibility_changed();
}

bool GovernmentWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool content = _scroll && watched == _scroll->widget();
    if (isVisible() && ((watched == parentWidget() && event->type() == QEvent::Resize)
                        || (content && event->type() == QEvent::LayoutRequest)))
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                _place();
        });
    return QFrame::eventFilter(watched, event);
}
