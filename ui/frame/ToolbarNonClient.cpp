/*
 * The strip thickness comes from the border rules in DeflateRectForBorders and shrinks the client
 * area when the window is sized. Painting does not compute it again: it reads back the real window
 * and client rectangles and takes the gap between them as the strips. A change of style or borders
 * therefore shows correctly only after the client size has been calculated anew. Rectangles run
 * left-to-right throughout, also for a right-to-left window.
 */
#include "ui/frame/ToolbarNonClient.h"

#include "framework/Gdi.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

BOOL BarShowsGripper(DWORD barStyle) { return (barStyle & CBRS_GRIPPER) != 0 && (barStyle & CBRS_FLOATING) == 0; }

CRect CalcBarNonClientExtents(BOOL horizontal, DWORD barStyle, const CRect& borders, BOOL floatingOrTabbed,
                              BOOL rtlLayout)
{
    // Deflating an empty rectangle at the origin yields the strips as signed offsets. With 7 taken
    // at the left and 2 at the right, inner has left 7 and right -2, so the extents become 7 and
    // 2.
    const CRect inner =
        DeflateRectForBorders(CRect(0, 0, 0, 0), horizontal, barStyle, borders, floatingOrTabbed, rtlLayout);
    CRect extents(inner.left, inner.top, -inner.right, -inner.bottom);
    // Negative sides are cut to 0, so CalcSize can shrink the proposed rectangle but not enlarge
    // it.
    if (extents.left < 0)
        extents.left = 0;
    if (extents.top < 0)
        extents.top = 0;
    if (extents.right < 0)
        extents.right = 0;
    if (extents.bottom < 0)
        extents.bottom = 0;
    return extents;
}

CRect CalcBarGripperRect(const CRect& window, const CRect& client, BOOL horizontal, BOOL rtlLayout)
{
    // Starts from the whole window and cuts the side facing the client area. A horizontal bar with
    // window (0, 0, 200, 30) and client left 9 gives (0, 0, 8, 30).
    CRect gripper = window;
    if (!horizontal) {
        if (gripper.bottom > client.top - 1)
            gripper.bottom = client.top - 1;
    } else if (rtlLayout) {
        gripper.left = client.right - 1;
    } else if (gripper.right > client.left - 1) {
        gripper.right = client.left - 1;
    }
    return gripper;
}

BOOL CToolbarNonClientArea::IsRightToLeft() const
{
    return m_owner && m_owner->GetSafeHwnd() && (m_owner->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

CRect CToolbarNonClientArea::GetExtents() const
{
    if (!m_owner)
        return CRect(0, 0, 0, 0);
    return CalcBarNonClientExtents(m_owner->IsHorizontal(), m_owner->GetBarStyle(), m_owner->GetBorders(),
                                   m_owner->IsFloating() || m_owner->IsTabbed(), IsRightToLeft());
}

void CToolbarNonClientArea::CalcSize(NCCALCSIZE_PARAMS* params) const
{
    if (!params || !m_owner)
        return;
    // The proposed rectangle is in the parent's coordinates, left-to-right
    // as the screen shows it; a right-to-left bar keeps its gripper strip on
    // the right, where DeflateForBorders put it.
    const CRect extents = GetExtents();
    // Only the first rectangle is touched, so this also works for the form of the message that
    // brings a single RECT.
    RECT& rect = params->rgrc[0];
    rect.left += extents.left;
    rect.top += extents.top;
    rect.right -= extents.right;
    rect.bottom -= extents.bottom;
    // A window smaller than its strips gets an empty client area, not an inverted one: from 0 to 5
    // with strips of 7 and 2, left becomes 7 and right 3, which is raised to 7.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

void CToolbarNonClientArea::GetWindowAndClient(CRect& window, CRect& client) const
{
    WINDOWINFO info = {};
    info.cbSize = sizeof(info);
    ::GetWindowInfo(m_owner->GetSafeHwnd(), &info);
    window = info.rcWindow;
    client = info.rcClient;
    // The client rectangle is shifted first, while window still holds the screen position that
    // both shifts need.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
}

void CToolbarNonClientArea::GetGripperRect(CRect& rect, BOOL clientCoordinates) const
{
    rect.SetRectEmpty();
    if (!m_owner || !m_owner->GetSafeHwnd())
        return;
    CRect window;
    CRect client;
    GetWindowAndClient(window, client);
    rect = CalcBarGripperRect(window, client, m_owner->IsHorizontal(), IsRightToLeft());
    // With the client area starting at 9, a gripper from 0 to 8 becomes -9 to -1: it lies outside
    // the client area.
    if (clientCoordinates)
        rect.OffsetRect(-client.left, -client.top);
}

void CToolbarNonClientArea::Paint(WPARAM updateRegion) const
{
    if (!m_owner || !m_owner->GetSafeHwnd())
        return;
    HWND hWnd = m_owner->GetSafeHwnd();
    CWindowDC dc(m_owner);
    // Painting runs left-to-right in window coordinates: a mirrored window
    // DC would put the gripper on the wrong side.
    if (IsRightToLeft())
        ::SetLayout(dc.GetSafeHdc(), 0);
    CRect window;
    CRect client;
    GetWindowAndClient(window, client);
    // The window DC also covers the client area, which must keep what WM_PAINT drew there.
    dc.ExcludeClipRect(&client);

    HRGN clip = nullptr;
    // Values 0 and 1 are no region handles. A real region is in screen coordinates and belongs to
    // the system, so a copy is shifted to the window's origin.
    if (updateRegion > 1) {
        RECT screen;
        ::GetWindowRect(hWnd, &screen);
        clip = ::CreateRectRgn(0, 0, 0, 0);
        if (clip && ::CombineRgn(clip, reinterpret_cast<HRGN>(updateRegion), nullptr, RGN_COPY) != ERROR) {
            ::OffsetRgn(clip, -screen.left, -screen.top);
            ::ExtSelectClipRgn(dc.GetSafeHdc(), clip, RGN_AND);
        }
    }

    CUIVisualManager* look = GetVisualManager();
    CRect inner = window;
    look->PaintBarBorder(&dc, m_owner, inner);
    HRGN limit = ::CreateRectRgnIndirect(&window);
    if (limit) {
        ::ExtSelectClipRgn(dc.GetSafeHdc(), limit, RGN_AND);
        ::DeleteObject(limit);
    }
    // The border strips left by the look and the gripper strip take the
    // bar's face; the client area is excluded above.
    look->PaintBarBackground(&dc, m_owner, inner, CRect(0, 0, 0, 0), TRUE);
    // Drawn after the background, which would otherwise cover it, and in window coordinates to
    // match the DC.
    if (BarShowsGripper(m_owner->GetBarStyle())) {
        CRect gripper;
        GetGripperRect(gripper, FALSE);
        look->PaintBarGripper(&dc, gripper, m_owner->IsHorizontal(), m_owner);
    }
    ::SelectClipRgn(dc.GetSafeHdc(), nullptr);
    if (clip)
        ::DeleteObject(clip);
}

void CToolbarNonClientArea::PaintParentBackground(CDC* dc) const
{
    if (m_owner && dc)
        GetGlobalData().PaintParentBackground(m_owner, dc);
}
