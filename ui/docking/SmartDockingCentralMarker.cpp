/*
 * Handles one marker that lives inside the group's window rather than in its own. CreateInGroup
 * fixes its offset and moves its region by the same amount, so Paint and HitTest agree on the
 * position in the group's client coordinates. Highlight only stores the state and asks the group
 * window to repaint, which leads back to Paint.
 */
#include "ui/docking/SmartDockingCentralMarker.h"

#include "ui/docking/SmartDockingCentralGroup.h"
#include "ui/docking/SmartDockingGeometry.h"
#include "ui/docking/SmartDockingParams.h"

CUISDCentralMarker::CUISDCentralMarker() : group(nullptr), offsetX(0), offsetY(0), enabled(TRUE) {}

void CUISDCentralMarker::CreateInGroup(int kind, CUISDCentralGroup* pGroup)
{
    side = kind;
    group = pGroup;
    const CUISmartDockingParams& params = CUISmartDockingParams::Get();
    // The images must be loaded first, because the offset depends on their size.
    LoadImages(params);
    const CSize image = images.GetImageSize();
    const CPoint offset =
        SmartCentralMarkerOffset(kind, params.centralGroupWidth, params.centralGroupHeight, image.cx, image.cy);
    offsetX = offset.x;
    offsetY = offset.y;
    // The region is moved only if it could be built; without one HitTest reports FALSE.
    if (BuildRegion())
        region.OffsetRgn(offsetX, offsetY);
}

void CUISDCentralMarker::DestroyRegion()
{
    region.DeleteObject();
}

void CUISDCentralMarker::Highlight(BOOL on)
{
    highlighted = on;
    if (group != nullptr && group->GetWindow().GetSafeHwnd() != nullptr)
        group->GetWindow().Invalidate(FALSE);
}

BOOL CUISDCentralMarker::HitTest(CPoint screenPoint)
{
    // The centre flag of the group is not tested here, so a caller has to leave out a hidden
    // centre marker itself, as TrackMarkers does by passing on centreShown.
    if (!enabled || group == nullptr || region.GetSafeHandle() == nullptr)
        return FALSE;
    HWND hwnd = group->GetWindow().GetSafeHwnd();
    if (hwnd == nullptr || !::IsWindowVisible(hwnd))
        return FALSE;
    POINT pt = screenPoint;
    ::ScreenToClient(hwnd, &pt);
    return region.PtInRegion(pt);
}

void CUISDCentralMarker::Paint(HDC dc)
{
    // The highlighted marker uses the loaded bitmap directly, the others the resting one.
    HBITMAP bitmap = highlighted ? images.GetBitmap() : GetRestingBitmap();
    if (bitmap == nullptr)
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const CSize size = images.GetImageSize();
    CUIImageStrip::TransparentStretchBlt(dc, offsetX, offsetY, size.cx, size.cy, memory, 0, 0,
                                         images.GetTransparentColor());
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
