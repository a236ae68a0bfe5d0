/*
 * The first bus constructed stays the shared instance until destroyed; a second one meanwhile
 * changes nothing.
 */
#include "EventBus.h"

namespace {
EventBus* g_instance = nullptr;
}

EventBus::EventBus(QObject* parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
}

EventBus::~EventBus()
{
    if (g_instance == this)
        g_instance = nullptr;
}

EventBus* EventBus::instance() { return g_instance; }
