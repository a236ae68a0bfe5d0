#include "LocalServer.h"

namespace {
LocalServer* g_instance = nullptr;
}

LocalServer::LocalServer(Net* net, GameState* state, QObject* parent)
    : QObject(parent), _net(net), _state(state)
{
    if (!g_instance)
        g_instance = this;
}

LocalServer::~LocalServer()
{
    if (g_instance == this)
        g_instance = nullptr;
}

LocalServer* LocalServer::instance() { return g_instance; }
