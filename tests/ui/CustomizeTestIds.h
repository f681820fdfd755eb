// Ids of the customise test application (CustomizeTestApp.h).
#pragma once

#include "MenuTestIds.h"

// The user tools' range (three tools) and the menu placeholder of the list.
#define ID_CT_TOOL_FIRST 31601
#define ID_CT_TOOL_LAST 31603
#define ID_CT_TOOLS 31604
// The user toolbars' range.
#define ID_CT_USER_BAR_FIRST 0xE900
#define ID_CT_USER_BAR_LAST 0xE903
// The second toolbar and the mouse manager's views.
#define ID_CT_SECOND_BAR 0xE801
// A frame resource with a menu and no accelerators.
#define IDR_CT_PLAIN_FRAME 31290
#define ID_CT_VIEW_BROWSER 31701
#define ID_CT_VIEW_EDITOR 31702
#define ID_CT_VIEW_PREVIEW 31703
