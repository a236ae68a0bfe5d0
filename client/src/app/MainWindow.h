#pragma once
// The application's one top-level window. It shows exactly one scene widget
// at a time; switching scenes destroys the old one with everything it owns.
// Every request to end the program arrives here as the close request, which
// an installed handler may answer asynchronously (the local server is shut
// down first).

#include <QPointer>
#include <QWidget>
#include <functional>

class QStackedLayout;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The handler receives a continuation that actually closes the window.
    using CloseHandler = std::function<void(std::function<void()> proceed)>;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    static MainWindow* instance();

    // Takes ownership of `scene` and destroys the previous one as soon as
    // control returns to the event loop.
    void set_scene(QWidget* scene);
    QWidget* scene() const { return _scene; }

    void set_close_handler(CloseHandler handler) { _close_handler = std::move(handler); }
    // The close request, as from the window manager or the game menu.
    void request_close();

Q_SIGNALS:
    void scene_changed(QWidget* scene);
    void close_requested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QStackedLayout* _stack;
    QPointer<QWidget> _scene;
    CloseHandler _close_handler;
    bool _closing = false;
    bool _close_accepted = false;
};
