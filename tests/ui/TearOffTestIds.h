// Resource and command ids of the tear-off and user-tools test frame
// (TearOffTest.rc); the commands are the menu test frame's.
#pragma once

#include "MenuTestIds.h"

#define IDR_TEAR_OFF_FRAME 31240

// The entry the user tools take the place of, and the tools' range.
#define ID_T_TOOLS_SLOT 31530
#define ID_T_FIRST_TOOL 31540
#define ID_T_LAST_TOOL 31545
