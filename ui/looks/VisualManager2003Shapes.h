// Outlines and dot positions the Office 2003 look draws its tabs, tasks-pane
// captions and outlook splitter with: pure geometry of the rectangles the
// windows hand over, kept apart from the drawing so it can be checked
// without a window.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

// The outline of a slanted tab (flat style 4): eight points from the
// bottom-left corner round to the bottom-right, the left side sloping over a
// width equal to the tab's height. Every x is capped at areaRight; tabs at
// the bottom are mirrored top to bottom inside the rectangle, so the open
// edge lies on the row above it. TRUE when a point was capped (a cut tab).
BOOL SlantedTabOutline2003(const CRect& tab, int areaRight, BOOL atTop, POINT points[8]);

// Whether a slanted tab has room for its own drawing: the strip's right edge
// at least 10 pixels beyond the tab's visible start (past the slope when the
// slope hides under the left neighbour) and the strip's left edge more than
// 10 pixels before the tab's right.
BOOL SlantedTabFits2003(const CRect& tab, const CRect& area, BOOL slopeHidden);

// The clip polygon of a tasks-pane group caption: the top corners cut.
void GroupCaptionOutline2003(const CRect& caption, POINT points[7]);

// The ten dots of the outlook window's splitter, in its dark colour; each
// has a light twin one pixel right and one down. Dots are (h - 3) / 2 wide
// and high for a splitter h pixels high, one every h - 3 pixels, centred.
void OutlookSplitterDots2003(const CRect& splitter, CRect dots[10]);
