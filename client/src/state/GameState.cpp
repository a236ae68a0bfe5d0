#include "GameState.h"

namespace {
GameState* g_instance = nullptr;
}

GameState::GameState(Net* net, QObject* parent)
    : QObject(parent), _net(net)
{
    if (!g_instance)
        g_instance = this;
}

GameState::~GameState()
{
    if (g_instance == this)
        g_instance = nullptr;
}

GameState* GameState::instance() { return g_instance; }
