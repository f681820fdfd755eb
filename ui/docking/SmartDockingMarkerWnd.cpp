/*
 * Supplies the window class and shaping shared by the docking windows, and a popup that paints one
 * borrowed bitmap. The owner of the bitmap must hand over a new handle through SetBitmap before it
 * frees the old one, because painting uses the stored handle each time.
 */
#include "ui/docking/SmartDockingMarkerWnd.h"

#include "ui/docking/SmartDockingParams.h"
#include "ui/frame/GlobalUIData.h"

LPCSTR SmartDockingWindowClass()
{
    return AfxRegisterWndClass(CS_OWNDC | CS_SAVEBITS);
}

BOOL ShapeSmartDockingWindow(CWnd& window, HRGN region, int dx, int dy)
{
    CGlobalUIData& data = GetGlobalData();
    if (data.hasLayeredWindows) {
        // The style has to be there first, since layered attributes can only be set on a layered
        // window. Region and offsets play no part in this branch.
        window.ModifyStyleEx(0, WS_EX_LAYERED);
        data.SetLayeredAttributes(window.GetSafeHwnd(), CUISmartDockingParams::Get().transparentColor, 0,
                                  LWA_COLORKEY);
        return TRUE;
    }
    // The window owns the copy it is given.
    HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(copy, region, nullptr, RGN_COPY);
    ::OffsetRgn(copy, dx, dy);
    ::SetWindowRgn(window.GetSafeHwnd(), copy, FALSE);
    return FALSE;
}

CUISmartDockingMarkerWnd::CUISmartDockingMarkerWnd() : bitmap(nullptr), drawX(0), drawY(0), width(0), height(0) {}

BOOL CUISmartDockingMarkerWnd::CreateMarkerWindow(CWnd* pFrame, const CRect& rect, HBITMAP hBitmap)
{
    bitmap = hBitmap;
    width = rect.Width();
    height = rect.Height();
    return CreateEx(0, SmartDockingWindowClass(), "", WS_POPUP, rect.left, rect.top, rect.Width(), rect.Height(),
                    pFrame != nullptr ? pFrame->GetSafeHwnd() : nullptr, nullptr);
}

void CUISmartDockingMarkerWnd::SetBitmap(HBITMAP hBitmap)
{
    // Stored even before the window exists; a later paint picks it up.
    bitmap = hBitmap;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

LRESULT CUISmartDockingMarkerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        // Swallowed, so a close request cannot destroy the window; its owner does that.
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        // Without a bitmap the paint cycle still completes, which validates the window.
        if (bitmap != nullptr)
            ::DrawStateA(dc, nullptr, nullptr, (LPARAM)bitmap, 0, 0, 0, drawX, drawY, DST_BITMAP);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
