/*
 * Shows the window at its place through present(), fits it again when its layout asks for it while
 * visible, and reports each showing and hiding with visibility_changed().
 */
#include "SideWindow.h"

#include "DefenceRows.h"
#include "UiTheme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>

void SideWindow::present()
{
    DefenceRows::place_side_window(this);
    show();
    raise();
}

void SideWindow::add_close_button(QBoxLayout* layout, std::function<void()> after)
{
    auto* close = new QPushButton(QString::fromUtf8(UiTheme::CLOSE_TEXT));
    // The callback is moved into the handler, because the button outlives this call.
    connect(close, &QPushButton::clicked, this, [this, after = std::move(after)] {
        hide();
        if (after)
            after();
    });
    layout->addWidget(close);
}

bool SideWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The visibility check spares a hidden window, which present() places anyway before showing
    // it.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        DefenceRows::place_side_window(this);
    return handled;
}

void SideWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit visibility_changed();
}

void SideWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit visibility_changed();
}
