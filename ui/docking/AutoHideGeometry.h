// The window-free arithmetic of auto-hidden panes: how far a pane moves per
// slide tick, where one tick leaves it, when a slide is over, how the strips
// of two meeting frame edges share the corner, and how big a strip button is.
// All rectangles are in the frame's client coordinates.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

// The distance one slide tick moves a pane whose extent across its side is
// `extent`: a twelfth (at least 1) when animated; the whole extent without
// animation or over a remote desktop connection, so the slide is one tick.
int CalcAutoHideSlideStep(int extent, BOOL animate, BOOL remote);

// The pane's extent across its side: height on top and bottom, width on
// left and right.
int AutoHideExtentAcross(const CRect& pane, DWORD alignment);

// One slide tick: moves pane and slider by `step` towards showing or hiding
// from the side `alignment` (0xF000 bits). In a right-to-left frame left and
// right swap. A showing pane stops at the inner edge of the strip's dock bar
// `dockBar` instead of passing it.
void SlideAutoHideRects(CRect& pane, CRect& slider, DWORD alignment, BOOL rightToLeft, BOOL show, int step,
                        const CRect& dockBar);

// TRUE when a pane at `pane` has finished sliding in (its inner edge reached
// the dock bar's inner edge) or out (it is back behind the dock bar).
BOOL IsAutoHideSlideOver(const CRect& pane, const CRect& dockBar, DWORD alignment, BOOL rightToLeft, BOOL show);

// The corner offsets of two auto-hide dock bars: D (being aligned, window w,
// side a) against another O (window r, side o). Only perpendicular pairs
// with a non-empty O meet; the offsets a meeting changes are written, the
// others are left as they are.
struct UIAutoHideCorners
{
    int dStart;
    int dEnd;
    int oStart;
    int oEnd;
};
void ApplyAutoHideCorner(const CRect& w, DWORD a, const CRect& r, DWORD o, UIAutoHideCorners& corners);

// A strip button's size from its pane's small icon (hasIcon, icon), the
// measured text and the strip's side; 4 x 4 (margin and borders) without a
// pane.
CSize CalcAutoHideButtonSize(BOOL hasPane, BOOL hasIcon, CSize icon, CSize text, BOOL horizontal);

// A button's text size from the extent of its text in the strip's font
// (cx along the text): rotated on a vertical side, 2 pixels added each way;
// zero along the strip when the look shows only icons on inactive strips
// and this strip is inactive. (0, 0) for an empty text.
CSize MeasureAutoHideText(CSize extent, BOOL hasText, BOOL horizontal, BOOL stripActive, BOOL iconsOnlyInactive);

// The button border widths (left, top, right, bottom): 1 away from the
// frame edge, 0 on the edge side.
CRect AutoHideButtonBorders(DWORD alignment);
