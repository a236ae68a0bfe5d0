/*
 * Builds a named widget that starts hidden and takes neither mouse events nor focus.
 */
#include "PanelStandIn.h"

PanelStandIn::PanelStandIn(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

PanelStandIn::~PanelStandIn() = default;
