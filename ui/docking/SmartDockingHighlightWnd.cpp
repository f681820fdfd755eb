/*
 * Shows the drop target as a popup window that is either a plain rectangle or a body with a tab,
 * cut out by a window region. CreateHighlight decides once between blending and inverting, and
 * Paint follows that choice. ShowRect and ShowTab remember what they last showed and return early
 * when asked for the same again, so calls repeated during a drag cause no flicker. Hide clears
 * that memory, which lets the same place be shown again later.
 */
#include "ui/docking/SmartDockingHighlightWnd.h"

#include "framework/Gdi.h"
#include "ui/docking/SmartDockingGeometry.h"
#include "ui/docking/SmartDockingMarkerWnd.h"
#include "ui/frame/GlobalUIData.h"

CUISmartDockingHighlightWnd::CUISmartDockingHighlightWnd()
    : ownerFrame(nullptr), secondWindow(nullptr), rect(0, 0, 0, 0), tabRect(0, 0, 0, 0), shaped(FALSE),
      visible(FALSE), layered(FALSE)
{
}

BOOL CUISmartDockingHighlightWnd::CreateHighlight(CWnd* pFrame)
{
    ownerFrame = pFrame;
    CGlobalUIData& data = GetGlobalData();
    layered = data.hasLayeredWindows && data.bitsPerPixel > 8;
    if (!CreateEx(layered ? WS_EX_LAYERED : 0, SmartDockingWindowClass(), "", WS_POPUP, 0, 0, 0, 0,
                  pFrame != nullptr ? pFrame->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // Alpha 100 of 255 leaves the window about 39 percent opaque.
    if (layered)
        data.SetLayeredAttributes(m_hWnd, 0, 100, LWA_ALPHA);
    return TRUE;
}

void CUISmartDockingHighlightWnd::ShowRect(const CRect& newRect)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The shape flag has to be part of the test: after ShowTab, rect holds the body, and an equal
    // plain rectangle must still drop the tab.
    if (!shaped && EqualRect(&rect, &newRect))
        return;
    // Hidden while its shape and size change, so that no half-changed outline appears on the
    // screen.
    ShowWindow(SW_HIDE);
    if (shaped) {
        ::SetWindowRgn(m_hWnd, nullptr, FALSE);
        shaped = FALSE;
    }
    rect = newRect;
    tabRect.SetRectEmpty();
    visible = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CUISmartDockingHighlightWnd::ShowTab(const CRect& body, const CRect& tab)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (shaped && EqualRect(&rect, &body) && EqualRect(&tabRect, &tab))
        return;
    ShowWindow(SW_HIDE);
    rect = body;
    tabRect = tab;
    // Region in window coordinates: the body, and the tab below it.
    HRGN shape = ::CreateRectRgn(0, 0, body.Width(), body.Height());
    // For a body from (100,100) to (300,200) and a tab from (110,200) to (160,220), the tab's
    // region runs from (10,100) to (60,120) and the window becomes 120 high.
    HRGN tabShape =
        ::CreateRectRgn(tab.left - body.left, tab.top - body.top, tab.right - body.left, tab.bottom - body.top);
    ::CombineRgn(shape, shape, tabShape, RGN_OR);
    ::DeleteObject(tabShape);
    ::SetWindowRgn(m_hWnd, shape, FALSE);  // the window owns it now
    shaped = TRUE;
    visible = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, body.left, body.top, body.Width(), body.Height() + tab.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CUISmartDockingHighlightWnd::Hide()
{
    if (!visible || GetSafeHwnd() == nullptr)
        return;
    ShowWindow(SW_HIDE);
    visible = FALSE;
    // The uncovered windows repaint at once instead of waiting for their queued paint messages.
    if (ownerFrame != nullptr && ownerFrame->GetSafeHwnd() != nullptr)
        ::UpdateWindow(ownerFrame->GetSafeHwnd());
    if (secondWindow != nullptr && secondWindow->GetSafeHwnd() != nullptr)
        ::UpdateWindow(secondWindow->GetSafeHwnd());
    // Empty rectangles keep the next call from taking an old place for the current one. The shape
    // flag stays, so a following ShowRect still removes the region.
    rect.SetRectEmpty();
    tabRect.SetRectEmpty();
}

void CUISmartDockingHighlightWnd::Paint(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const COLORREF caption = GetGlobalData().colorActiveCaption;
    if (layered) {
        HBRUSH brush = ::CreateSolidBrush(SmartScaleColor(caption, 105));
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
        return;
    }
    // Inverting shows through on palette displays where blending cannot.
    HBRUSH brush = ::CreateSolidBrush(SmartScaleColor(~caption & 0xFFFFFF, 50));
    // PATINVERT combines the brush with the pixels already there by XOR, so the content below
    // stays recognisable.
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, PATINVERT);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
}

LRESULT CUISmartDockingHighlightWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing is filled in before Paint draws.
        return 1;
    case WM_CLOSE:
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        // BeginPaint and EndPaint run even when nothing is drawn, since the update region must be
        // validated or WM_PAINT would keep coming.
        if (visible)
            Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
