#include "SideWindow.h"

#include "DefenceRows.h"

void SideWindow::present()
{
    DefenceRows::place_side_window(this);
    show();
    raise();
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
