#include "MainWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// A scene that replaces itself from its own button, as the menus do when
// they start a game or return to the main menu.
TEST(MainWindowTest, ASceneMaySwitchToAnotherFromItsOwnHandler)
{
    MainWindow window;
    auto* first = new QPushButton(QStringLiteral("Spielen"));
    QPointer<QPushButton> first_alive(first);
    QWidget* second = nullptr;
    QObject::connect(first, &QPushButton::clicked, first, [&] {
        second = new QWidget;
        window.set_scene(second);
        first->setText(QStringLiteral("gestartet")); // the handler goes on after the switch
    });
    window.set_scene(first);
    first->click();
    EXPECT_EQ(window.scene(), second);
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first_alive.isNull());
}
