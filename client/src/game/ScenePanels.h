#pragma once
// The panel types of the game scene. A panel whose own class has not been
// written yet is played by PanelStandIn;
// when the class arrives, its alias here gives way to the class's header and
// the scene's code stays as it is. `is_stand_in` lets the scene tell the
// player that a panel is not available yet.

#include "AdvisorPanel.h"
#include "AlliancePanel.h"
#include "BudgetPanel.h"
#include "BuildPanel.h"
#include "CountryPanel.h"
#include "CountryPicker.h"
#include "CountrySearch.h"
#include "DiplomacyPanel.h"
#include "EventFeed.h"
#include "GameHud.h"
#include "GameMenu.h"
#include "IntelPanel.h"
#include "IntroPanel.h"
#include "LoginPanel.h"
#include "MilitaryPanel.h"
#include "Minimap.h"
#include "OffersPanel.h"
#include "PanelStandIn.h"
#include "PolicyPanel.h"
#include "StrategicPanel.h"
#include "TradePanel.h"

#include <type_traits>

template <typename Panel>
inline constexpr bool is_stand_in = std::is_same_v<Panel, PanelStandIn>;
