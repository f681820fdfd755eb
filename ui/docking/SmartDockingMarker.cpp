/*
 * Keeps a marker's images, its hit region and its popup window in step. Create loads the images,
 * measures the region from the main bitmap and then makes the window with that size, so the order
 * of these steps matters. Highlight only swaps between the main and the resting bitmap, and
 * HitTest uses the region or the window's own shape depending on how the window was shaped. A
 * marker whose bitmap or window could not be made has no window, and its calls then show and hit
 * nothing.
 */
#include "ui/docking/SmartDockingMarker.h"

#include "ui/docking/SmartDockingGeometry.h"
#include "ui/docking/SmartDockingParams.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUISmartDockingMarker, CObject)

CUISmartDockingMarker::CUISmartDockingMarker() : side(-1), width(-1), height(-1), highlighted(FALSE), layered(FALSE) {}

CUISmartDockingMarker::~CUISmartDockingMarker()
{
    // The window draws a bitmap owned by images, and images is declared after window and so
    // destroyed before it. Closing the window here keeps it from outliving its bitmap.
    if (window.GetSafeHwnd() != nullptr)
        window.DestroyWindow();
}

HBITMAP CUISmartDockingMarker::GetRestingBitmap() const
{
    return images.GetFadedBitmap() != nullptr ? images.GetFadedBitmap() : images.GetBitmap();
}

void CUISmartDockingMarker::LoadImages(const CUISmartDockingParams& params)
{
    images.Clear();
    const int imageIndex = SmartMarkerImageIndex(side);
    if (imageIndex < 0)
        return;
    const UINT customId = params.bitmapIds[imageIndex];
    const UINT id = customId != 0 ? customId : SmartMarkerBitmapId(imageIndex);
    if (!images.LoadBitmapResource(id))
        return;
    images.UseWholeBitmap();
    if (images.GetTransparentColor() != params.transparentColor)
        images.SetTransparentColor(params.transparentColor);

    // Built-in bitmaps are recoloured from the reference blue, to the set colour or else the
    // look's. Custom ones are recoloured only when both source and highlight are set; with one of
    // them at -1 they keep their own colours.
    if (customId == 0) {
        COLORREF highlight = params.highlightColor;
        if (highlight == (COLORREF)-1) {
            CUIVisualManager* look = GetVisualManager();
            highlight = look != nullptr ? look->GetSmartDockingHighlightColor() : (COLORREF)-1;
        }
        if (highlight != (COLORREF)-1)
            images.ShiftColors(UISD_REFERENCE_COLOR, highlight);
    } else if (params.sourceColor != (COLORREF)-1 && params.highlightColor != (COLORREF)-1) {
        images.ShiftColors(params.sourceColor, params.highlightColor);
    }

    // A reload gives new bitmap handles, so an existing window must be handed the one that fits
    // its highlight state.
    if (window.GetSafeHwnd() != nullptr) {
        window.SetBitmap(highlighted ? images.GetBitmap() : GetRestingBitmap());
        if (layered)
            GetGlobalData().SetLayeredAttributes(window.GetSafeHwnd(), params.transparentColor, 0, LWA_COLORKEY);
    }
}

BOOL CUISmartDockingMarker::BuildRegion()
{
    region.DeleteObject();
    if (images.GetBitmap() == nullptr)
        return FALSE;
    const COLORREF key = images.GetTransparentColor();
    region.Attach(CUIImageStrip::CreateRegionFromBitmap(images.GetBitmap(), key));
    if (region.GetSafeHandle() == nullptr)
        return FALSE;
    CRect box;
    region.GetRgnBox(&box);
    // The right and bottom edges, not the box's own width and height, because the bitmap is drawn
    // from (0,0). A box from (3,2) to (30,28) gives 30 x 28.
    width = box.right;
    height = box.bottom;
    return TRUE;
}

void CUISmartDockingMarker::Create(int markerSide, CWnd* pFrame)
{
    side = markerSide;
    const CUISmartDockingParams& params = CUISmartDockingParams::Get();
    LoadImages(params);
    if (!BuildRegion())
        return;
    if (!window.CreateMarkerWindow(pFrame, CRect(0, 0, width, height), GetRestingBitmap()))
        return;
    // The region already starts at the window's corner, so it needs no shift. The answer also
    // selects the test used in HitTest.
    layered = ShapeSmartDockingWindow(window, (HRGN)region.GetSafeHandle(), 0, 0);
    ::SetWindowPos(window.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CUISmartDockingMarker::Destroy()
{
    if (window.GetSafeHwnd() != nullptr)
        window.DestroyWindow();
}

void CUISmartDockingMarker::Show(BOOL show)
{
    if (window.GetSafeHwnd() != nullptr)
        window.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CUISmartDockingMarker::Place(const CRect& rect)
{
    if (window.GetSafeHwnd() == nullptr)
        return;
    const CPoint origin = SmartSideMarkerOrigin(side, rect, width, height);
    ::SetWindowPos(window.GetSafeHwnd(), HWND_TOPMOST, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CUISmartDockingMarker::Highlight(BOOL on)
{
    if (highlighted == on)
        return;
    // Recorded even without a window, and read by LoadImages when it picks a bitmap.
    highlighted = on;
    if (window.GetSafeHwnd() != nullptr) {
        window.SetBitmap(on ? images.GetBitmap() : GetRestingBitmap());
        ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
}

BOOL CUISmartDockingMarker::HitTest(CPoint screenPoint)
{
    HWND hwnd = window.GetSafeHwnd();
    if (hwnd == nullptr || !::IsWindowVisible(hwnd))
        return FALSE;
    POINT pt = screenPoint;
    ::ScreenToClient(hwnd, &pt);
    // A layered window was given no window region, so the marker's own region is asked.
    // Transparent corners then count as outside.
    if (layered)
        return region.GetSafeHandle() != nullptr && region.PtInRegion(pt);
    // GetWindowRgn copies into an existing region, so an empty one is made first. It returns ERROR
    // for a window without a region, which counts as a miss.
    HRGN windowRegion = ::CreateRectRgn(0, 0, 0, 0);
    BOOL inside = FALSE;
    if (::GetWindowRgn(hwnd, windowRegion) != ERROR)
        inside = ::PtInRegion(windowRegion, pt.x, pt.y);
    ::DeleteObject(windowRegion);
    return inside;
}
