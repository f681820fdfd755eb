// The property sheet's geometry around its navigation control, as free
// functions of the sheet's measures: the side layout of the outlook and
// tree looks, the placement of the sheet's buttons, and where the tab
// window of the tab-window look goes.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

// The sheet window's new size for looks 1 and 2: it grows by the navigation
// width and loses the height of the framework's first tab (firstTab, in
// sheet client coordinates) less 10 pixels.
CSize ComputeSideNavigationWindowSize(CSize window, const CRect& firstTab, int navigationWidth);

struct SideNavigationRects
{
    CRect tabControl;   // the framework tab control
    CRect navigation;   // the navigation control
};

// In the resized client area: the tab control is moved up so that its tab
// row lies above the client area and its page area starts at the top, to
// the right of the navigation strip; the navigation control fills the strip
// at the left down to the tab control's bottom, 1 pixel inside.
SideNavigationRects ComputeSideNavigationRects(const CRect& client, const CRect& firstTab, int navigationWidth);

// The sheet's buttons (those present, in the order OK, Cancel, Apply,
// Help), in client coordinates: each keeps its size and is moved down so
// that it ends 5 pixels above the client bottom, then all move right
// together so that the last ends 5 pixels from the client's right edge.
std::vector<CRect> PlaceSheetButtons(const std::vector<CRect>& buttons, CSize client);

// The tab-window look: the framework tab control's window rectangle (sheet
// client coordinates) widened by 2 pixels on the left and on the right.
CRect ComputeTabWindowRect(const CRect& tabControl);

// Which way a navigation pane scrolls to show a button fully: -1 up, 1
// down, 0 not at all (already inside, or taller than the pane).
int PaneScrollDirection(const CRect& button, const CRect& paneClient);
