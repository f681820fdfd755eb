// CToolbarNonClientArea: the non-client area of a toolbar (and of the rebar
// host bar): the strips between the window edge and the client area that
// hold the bar's border lines and its gripper. It answers WM_NCCALCSIZE and
// paints on WM_NCPAINT through the current look.
//
// The geometry is in free functions of the bar's state so that it can be
// checked without a window.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CDC;
class CUIControlBar;

// Width of a bar's gripper strip.
const int kBarGripperWidth = 7;

// The thickness of the non-client strips on each side (left, top, right,
// bottom; all 0 or more) of a bar with that style and border widths, given
// whether it floats or lies in a tab window and whether its window has the
// right-to-left layout.
CRect CalcBarNonClientExtents(BOOL horizontal, DWORD barStyle, const CRect& borders, BOOL floatingOrTabbed,
                              BOOL rtlLayout);

// The gripper rectangle inside the window rectangle: the non-client strip
// before the client area (above it on a vertical bar, left of it on a
// horizontal one, right of it for a right-to-left window). Both rectangles
// are in the same coordinates, left-to-right.
CRect CalcBarGripperRect(const CRect& window, const CRect& client, BOOL horizontal, BOOL rtlLayout);

// Whether a bar shows a gripper: the gripper bit without the floating bit.
BOOL BarShowsGripper(DWORD barStyle);

class CToolbarNonClientArea
{
public:
    explicit CToolbarNonClientArea(CUIControlBar* owner = nullptr) : m_owner(owner) {}
    void SetOwner(CUIControlBar* owner) { m_owner = owner; }
    CUIControlBar* GetOwner() const { return m_owner; }

    // The thickness of the four strips for the bar as it stands now.
    CRect GetExtents() const;
    // WM_NCCALCSIZE: the proposed client rectangle (rect[0]) loses the strips.
    void CalcSize(NCCALCSIZE_PARAMS* params) const;
    // WM_NCPAINT; wParam is the message's update region (1: the whole frame).
    void Paint(WPARAM updateRegion) const;
    // The look paints the part of the parent behind the bar.
    void PaintParentBackground(CDC* dc) const;
    // The gripper strip, in client coordinates when asked, otherwise relative
    // to the window's top-left corner (left-to-right, as the screen shows it).
    void GetGripperRect(CRect& rect, BOOL clientCoordinates) const;

private:
    // The window and client rectangles relative to the window's top-left
    // corner, left-to-right whatever the window's layout.
    void GetWindowAndClient(CRect& window, CRect& client) const;
    BOOL IsRightToLeft() const;

    CUIControlBar* m_owner;
};
