/*
 * Builds, moves and frees the single popup window that carries the five central markers. Create
 * has each marker load its images and shape, joins those shapes with a diamond into one region,
 * and makes the window from the result. The window starts hidden, and Show and PlaceAt act on it
 * afterwards. When it paints, it reads the region, the layered flag and the centre flag back from
 * this object.
 */
#include "ui/docking/SmartDockingCentralGroup.h"

#include "ui/docking/SmartDockingGeometry.h"
#include "ui/docking/SmartDockingParams.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNCREATE(CUISDCentralGroup, CObject)

CUISDCentralGroup::CUISDCentralGroup() : created(FALSE), centreShown(FALSE), layered(FALSE) {}

CUISDCentralGroup::~CUISDCentralGroup()
{
    Destroy();
}

void CUISDCentralGroup::Create(CWnd* pFrame)
{
    if (created)
        return;
    const CUISmartDockingParams& params = CUISmartDockingParams::Get();
    HRGN markersUnion = ::CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        markers[i].CreateInGroup(4 + i, this);
        if (markers[i].GetRegion() != nullptr)
            ::CombineRgn(markersUnion, markersUnion, markers[i].GetRegion(), RGN_OR);
    }
    CRect box;
    ::GetRgnBox(markersUnion, &box);
    CRect inner = box;
    // The diamond's tips lie on the edges of the deflated box. With a union box of 0 to 100 each
    // way and a margin of 10, they touch 10 and 90 on both axes.
    inner.DeflateRect(params.margin, params.margin);
    const int middleX = SmartDockingHalf(inner.left + inner.right);
    const int middleY = SmartDockingHalf(inner.top + inner.bottom);
    const POINT diamond[4] = {{inner.left, middleY}, {middleX, inner.bottom}, {inner.right, middleY}, {middleX, inner.top}};
    region.DeleteObject();
    region.Attach(::CreatePolygonRgn(diamond, 4, ALTERNATE));
    ::CombineRgn((HRGN)region.GetSafeHandle(), (HRGN)region.GetSafeHandle(), markersUnion, RGN_OR);
    ::DeleteObject(markersUnion);

    // On failure created stays FALSE, so a later Create can try again.
    if (!window.CreateGroupWindow(this, pFrame, box)) {
        region.DeleteObject();
        return;
    }
    // The window's region is in window coordinates; the group's starts at
    // the union's corner.
    layered = ShapeSmartDockingWindow(window, (HRGN)region.GetSafeHandle(), -box.left, -box.top);
    created = TRUE;
}

void CUISDCentralGroup::Destroy()
{
    // Runs without testing created, so marker regions left behind by a failed Create are released
    // as well.
    for (int i = 0; i < 5; ++i)
        markers[i].DestroyRegion();
    if (window.GetSafeHwnd() != nullptr)
        window.DestroyWindow();
    region.DeleteObject();
    created = FALSE;
}

void CUISDCentralGroup::Show(BOOL show)
{
    if (window.GetSafeHwnd() != nullptr)
        window.ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

BOOL CUISDCentralGroup::PlaceAt(const CRect& rect, int centreState)
{
    if (centreState == 0 || centreState == 1) {
        const BOOL show = centreState == 1;
        // The flag is kept even when there is no window yet, and a repaint is requested only when
        // it really changes.
        if (show != centreShown) {
            centreShown = show;
            if (window.GetSafeHwnd() != nullptr)
                window.Invalidate(FALSE);
        }
    }
    if (window.GetSafeHwnd() == nullptr)
        return FALSE;
    CRect current;
    window.GetWindowRect(&current);
    const CPoint origin = SmartCentredOrigin(rect, current.Width(), current.Height());
    if (origin.x == current.left && origin.y == current.top)
        return FALSE;
    ::SetWindowPos(window.GetSafeHwnd(), HWND_TOPMOST, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

CUISDCentralMarker* CUISDCentralGroup::GetMarker(int index)
{
    // Index 4 is markers[0] and index 8, the centre marker, is markers[4].
    return index >= 4 && index <= 8 ? &markers[index - 4] : nullptr;
}
