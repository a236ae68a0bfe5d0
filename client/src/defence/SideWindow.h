#pragma once
// The frame of a defence side window: it stands at the right edge of the
// game screen, below the HUD's top bar and above the minimap, and says when
// it is shown or hidden so that the scene keeps at most one side window open
// and the dock's active entry current.

#include <QWidget>
#include <functional>

class QBoxLayout;

class SideWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

Q_SIGNALS:
    void visibility_changed();

protected:
    // Places the window in its parent, shows it and brings it to the front.
    void present();
    // The window's own close button at the end of `layout`: hides the window,
    // then runs `after` (ending an aim or a placement).
    void add_close_button(QBoxLayout* layout, std::function<void()> after = {});
    // New content (a longer text, more rows) may need another height: a
    // shown window fits itself again when its layout asks for it.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
