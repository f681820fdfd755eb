/*
 * Works out slide steps, corner offsets and button sizes from plain values, keeping no state
 * between calls. For a slide, the caller takes a step from the pane's extent, applies it tick by
 * tick to pane and slider, and asks after each tick whether the slide is over. The button
 * functions are chained too: the measured text size feeds the button size, where a zero length
 * selects the icon-only form.
 */
#include "ui/docking/AutoHideGeometry.h"

#include <algorithm>

namespace {

// The same bits as the CBRS_ALIGN_ styles, so a bar's alignment can be passed in directly.
const DWORD kLeft = 0x1000;
const DWORD kTop = 0x2000;
const DWORD kRight = 0x4000;
const DWORD kBottom = 0x8000;

// The side as laid out: a mirrored frame shows its left side on the right.
DWORD LayoutSide(DWORD alignment, BOOL rightToLeft)
{
    const DWORD side = alignment & 0xF000;
    if (!rightToLeft)
        return side;
    if (side == kLeft)
        return kRight;
    if (side == kRight)
        return kLeft;
    return side;
}

} // namespace

int CalcAutoHideSlideStep(int extent, BOOL animate, BOOL remote)
{
    if (!animate || remote)
        return extent;
    // A 300 pixel pane moves 25 pixels per tick. Below 12 the division gives 0, and without the
    // minimum of 1 the slide would never end.
    return std::max(extent / 12, 1);
}

int AutoHideExtentAcross(const CRect& pane, DWORD alignment)
{
    return (alignment & (kTop | kBottom)) != 0 ? pane.Height() : pane.Width();
}

// Only showing is limited. On the top side, with pane.top at 10, the dock bar's bottom at 22 and a
// step of 25, the pane moves 12; one already past the edge moves 0. Hiding takes the full step and
// may overshoot. The slider gets the same offset, so it stays attached to the pane.
void SlideAutoHideRects(CRect& pane, CRect& slider, DWORD alignment, BOOL rightToLeft, BOOL show, int step,
                        const CRect& dockBar)
{
    int dx = 0;
    int dy = 0;
    switch (LayoutSide(alignment, rightToLeft)) {
    case kTop:
        dy = show ? std::max(0, std::min(step, dockBar.bottom - pane.top)) : -step;
        break;
    case kBottom:
        dy = show ? -std::max(0, std::min(step, pane.bottom - dockBar.top)) : step;
        break;
    case kLeft:
        dx = show ? std::max(0, std::min(step, dockBar.right - pane.left)) : -step;
        break;
    case kRight:
        dx = show ? -std::max(0, std::min(step, pane.right - dockBar.left)) : step;
        break;
    default:
        return;
    }
    pane.OffsetRect(dx, dy);
    slider.OffsetRect(dx, dy);
}

// The showing tests use the edges at which SlideAutoHideRects stops the pane, so the shortened
// last tick satisfies them. An unknown side counts as finished, because such a pane would never
// move.
BOOL IsAutoHideSlideOver(const CRect& pane, const CRect& dockBar, DWORD alignment, BOOL rightToLeft, BOOL show)
{
    switch (LayoutSide(alignment, rightToLeft)) {
    case kTop:
        return show ? pane.top >= dockBar.bottom : pane.bottom <= dockBar.bottom;
    case kBottom:
        return show ? pane.bottom <= dockBar.top : pane.top >= dockBar.top;
    case kLeft:
        return show ? pane.left >= dockBar.right : pane.right <= dockBar.right;
    case kRight:
        return show ? pane.right <= dockBar.left : pane.left >= dockBar.left;
    default:
        return TRUE;
    }
}

// The order of the pair matters: left with top, top with right, right with bottom and left with
// bottom are handled, and the reverse orders write nothing. Bars meet only when their edges are
// exactly equal. If a left bar 22 wide begins where the top bar ends, the top bar's strips start
// at 22.
void ApplyAutoHideCorner(const CRect& w, DWORD a, const CRect& r, DWORD o, UIAutoHideCorners& corners)
{
    a &= 0xF000;
    o &= 0xF000;
    if (r.IsRectEmpty())
        return;
    const BOOL dHorizontal = (a & (kTop | kBottom)) != 0;
    const BOOL oHorizontal = (o & (kTop | kBottom)) != 0;
    if (dHorizontal == oHorizontal)
        return;
    if (a == kLeft && o == kTop) {
        if (w.top == r.bottom)
            corners.oStart = w.Width();
        if (w.right == r.left)
            corners.dStart = r.Height();
    } else if (a == kTop && o == kRight) {
        if (w.right == r.left)
            corners.oStart = w.Height();
        if (w.bottom == r.top)
            corners.dEnd = r.Width();
    } else if (a == kRight && o == kBottom) {
        if (w.bottom == r.top)
            corners.oEnd = w.Width();
        // The bottom strip's thickness, as on every other corner; the right
        // strip's own width here would overlap or miss the bottom strip.
        if (w.left == r.right)
            corners.dEnd = r.Height();
    } else if (a == kLeft && o == kBottom) {
        if (w.bottom == r.top)
            corners.oStart = w.Width();
        if (w.right == r.left)
            corners.dEnd = r.Height();
    }
}

// On a horizontal side, a 16 x 16 icon with a 60 x 15 text gives 4 + 60 + (10 + 16) + 16 = 106 by
// 4 + 16 = 20. The icon alone gives 4 + 3 + 16 = 23 in length.
CSize CalcAutoHideButtonSize(BOOL hasPane, BOOL hasIcon, CSize icon, CSize text, BOOL horizontal)
{
    CSize size(4, 4);
    if (!hasPane)
        return size;
    int gap;
    if (!hasIcon) {
        gap = 22;
        icon = CSize(0, 0);
    } else if (horizontal ? text.cx > 0 : text.cy > 0) {
        gap = 10 + (horizontal ? icon.cx : icon.cy);
    } else {
        gap = 3;
    }
    if (horizontal) {
        size.cx += text.cx + gap + icon.cx;
        size.cy += std::max(icon.cy, text.cy);
    } else {
        size.cx += std::max(icon.cx, text.cx);
        size.cy += text.cy + icon.cy + gap;
    }
    return size;
}

CSize MeasureAutoHideText(CSize extent, BOOL hasText, BOOL horizontal, BOOL stripActive, BOOL iconsOnlyInactive)
{
    if (!hasText)
        return CSize(0, 0);
    CSize size = horizontal ? CSize(extent.cx + 2, extent.cy + 2) : CSize(extent.cy + 2, extent.cx + 2);
    // Only the length is dropped. The thickness stays, so the button does not get thinner when its
    // strip becomes inactive.
    if (!stripActive && iconsOnlyInactive) {
        if (horizontal)
            size.cx = 0;
        else
            size.cy = 0;
    }
    return size;
}

CRect AutoHideButtonBorders(DWORD alignment)
{
    // The top side's widths, turned with the side.
    switch (alignment & 0xF000) {
    case kLeft:
        return CRect(0, 1, 1, 1);
    case kRight:
        return CRect(1, 1, 0, 1);
    case kBottom:
        return CRect(1, 1, 1, 0);
    // The top side, and also a value without exactly one side bit.
    default:
        return CRect(1, 0, 1, 1);
    }
}
