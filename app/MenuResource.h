// Menus taken from the program's menu resources.
#pragma once

#include <windows.h>

// A copy of the first submenu of a menu resource as a popup menu of its own
// (the caller owns it), or null. Items keep their ids and texts;
// separators stay separators.
HMENU CopyFirstSubmenu(UINT resourceId);
