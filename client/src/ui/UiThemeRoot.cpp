#include "UiThemeRoot.h"

namespace {
UiThemeRoot* g_instance = nullptr;
}

UiThemeRoot::UiThemeRoot(QObject* parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
}

UiThemeRoot::~UiThemeRoot()
{
    if (g_instance == this)
        g_instance = nullptr;
}

UiThemeRoot* UiThemeRoot::instance() { return g_instance; }
