#include "MainWindow.h"

#include <QCloseEvent>
#include <QStackedLayout>

namespace {
MainWindow* g_instance = nullptr;
}

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), _stack(new QStackedLayout(this))
{
    if (!g_instance)
        g_instance = this;
    _stack->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(QStringLiteral("Veltrion"));
    resize(1600, 900);
}

MainWindow::~MainWindow()
{
    if (g_instance == this)
        g_instance = nullptr;
}

MainWindow* MainWindow::instance() { return g_instance; }

void MainWindow::set_scene(QWidget* scene)
{
    QWidget* old = _scene;
    _scene = scene;
    if (scene) {
        _stack->addWidget(scene);
        _stack->setCurrentWidget(scene);
        scene->setFocus();
    }
    if (old) {
        // The switch may come from a button or a frame callback of the old
        // scene itself: it goes away once that handler has returned.
        _stack->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    Q_EMIT scene_changed(scene);
}

void MainWindow::request_close()
{
    if (_close_accepted) {
        close();
        return;
    }
    if (_closing)
        return; // a second request while the first is being answered
    Q_EMIT close_requested();
    if (!_close_handler) {
        _close_accepted = true;
        close();
        return;
    }
    _closing = true;
    QPointer<MainWindow> self(this);
    _close_handler([self] {
        if (!self)
            return;
        self->_close_accepted = true;
        self->_closing = false;
        self->close();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (_close_accepted) {
        event->accept();
        return;
    }
    event->ignore();
    request_close();
}
