#include "UiThemeRoot.h"

#include "AudioBuses.h"
#include "GameSettings.h"
#include "UiTheme.h"

#include <QApplication>

namespace {
UiThemeRoot* g_instance = nullptr;
}

UiThemeRoot::UiThemeRoot(QObject* parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;

    GameSettings::load_all();
    // The look for every control of every scene.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        UiTheme::install();
    // Bus 0 is the master bus; the players of effects and music sit on these two.
    AudioBuses::instance()->add_bus(QString::fromLatin1(EFFECTS_BUS));
    AudioBuses::instance()->add_bus(QString::fromLatin1(MUSIC_BUS));
    // The main window does not exist yet: its mode is applied when it is first shown.
    GameSettings::apply_all();
}

UiThemeRoot::~UiThemeRoot()
{
    if (g_instance == this)
        g_instance = nullptr;
}

UiThemeRoot* UiThemeRoot::instance() { return g_instance; }
