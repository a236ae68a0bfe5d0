#include "Net.h"

namespace {
Net* g_instance = nullptr;
}

Net::Net(FrameDriver* driver, QObject* parent)
    : QObject(parent), _driver(driver)
{
    if (!g_instance)
        g_instance = this;
}

Net::~Net()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Net* Net::instance() { return g_instance; }
