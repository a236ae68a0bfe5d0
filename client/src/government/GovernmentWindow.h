#pragma once
// The frame shared by the government side panels: a window at the bottom
// left of the game scene, above the dock, growing upward to fit its content
// and scrolling when the screen is too low for it. It takes the mouse,
// starts hidden, reports every show and hide, and carries the title label
// `_title` that the theme's window frame takes into its header.
//
// A panel fills body() (scrolling) and footer() (the button row), then
// calls _finish() once, which turns it into a window with its icon.

#include <QFrame>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

class GovernmentWindow : public QFrame {
    Q_OBJECT
public:
    static constexpr int LEFT = 8;
    static constexpr int TOP = 70;
    // Room kept free under the window for the dock.
    static constexpr int BOTTOM = 100;

    GovernmentWindow(const QString& name, int min_width, QWidget* parent);
    ~GovernmentWindow() override;

    QString title_text() const;

Q_SIGNALS:
    void visibility_changed();

protected:
    QVBoxLayout* body() const { return _body; }
    QHBoxLayout* footer() const { return _footer; }
    // Frames the panel as a window with `icon` (after body and footer are built).
    void _finish(const QString& icon);
    // Fits the window to its content and the scene's height again.
    void _place();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* _title = nullptr;

private:
    int _min_width;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _body = nullptr;
    QHBoxLayout* _footer = nullptr;
};
