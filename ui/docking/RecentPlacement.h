// Where a control bar was last docked and floated.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CUIDockBar;
class CUIDockBarRow;

class CUIRecentPlacement
{
public:
    CUIRecentPlacement();
    void Assign(const CUIRecentPlacement& other);

    // The default floating rectangle (screen) until the bar floats or is
    // created with a rectangle.
    static const CRect kDefaultFloatRect;

    CRect recentFloatRect;     // screen
    DWORD recentAlignment;
    int recentRowIndex;
    CUIDockBar* recentDockBar;  // not owned
    CUIDockBarRow* recentRow;   // not owned
    CRect recentDockedRect;    // client coordinates of the dock bar
};
