#include "ui/looks/UIMenuButton.h"

#include "framework/Gdi.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/DialogMenuSupport.h"

IMPLEMENT_DYNCREATE(CUIMenuButton, CUIButton)

namespace {

// Room left of the arrow.
const int kArrowGap = 10;

} // namespace

BEGIN_MESSAGE_MAP(CUIMenuButton, CUIButton)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CUIMenuButton::CUIMenuButton()
    : menuOnRight(FALSE), menu(nullptr), chosenCommand(0), stayPressed(FALSE), plainTracking(TRUE), menuOpen(FALSE),
      m_tracking(FALSE)
{
}

void CUIMenuButton::DropMenu()
{
    // Only a menu still tracked holds a drop back: the parent's handler of
    // the last choice may run for a long time (a wizard, then a batch job
    // serving messages while it waits), and a click that comes meanwhile
    // drops the menu again.
    if (menu == nullptr || m_tracking)
        return;
    CRect window;
    GetWindowRect(&window);
    const CPoint anchor = menuOnRight ? CPoint(window.right, window.top) : CPoint(window.left, window.bottom);
    if (stayPressed)
        pushed = hot = TRUE;
    menuOpen = TRUE;
    RedrawWindow();

    const HWND hWnd = m_hWnd;
    // The button's own tip, maybe about to show, stays down while the menu
    // is open: it would cover the menu's first row.
    CWnd::HoldToolTips(TRUE);
    m_tracking = TRUE;
    if (!plainTracking && g_contextMenuManager != nullptr) {
        chosenCommand = g_contextMenuManager->TrackMenu(menu, anchor.x, anchor.y, this);
        if (::IsWindow(hWnd))
            SetFocus();
    } else {
        chosenCommand = (UINT)::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, anchor.x,
                                               anchor.y, 0, hWnd, nullptr);
    }
    CWnd::HoldToolTips(FALSE);
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return;
    m_tracking = FALSE;
    if (chosenCommand != 0)
        NotifyParent();
    // The parent's handler may have destroyed the button.
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return;
    pushed = hot = menuOpen = FALSE;
    RedrawWindow();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    captured = FALSE;
}

CSize CUIMenuButton::MeasureContent(BOOL calculateOnly)
{
    CSize size = CUIButton::MeasureContent(TRUE);
    size.cx += CMenuGlyphs::GetSize().cx;
    if (!calculateOnly)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

void CUIMenuButton::PaintContent(CDC* dc, const CRect& rect, UINT itemState)
{
    const CSize glyph = CMenuGlyphs::GetSize();
    CRect content = rect;
    content.right -= glyph.cx + kArrowGap;
    CUIButton::PaintContent(dc, content, itemState);
    const CRect strip(content.right, rect.top, rect.right, rect.bottom);
    const CPoint at(strip.left + (strip.Width() - glyph.cx) / 2, strip.top + (strip.Height() - glyph.cy) / 2);
    CMenuGlyphs::Draw(dc, menuOnRight ? CMenuGlyphs::TriangleRight : CMenuGlyphs::TriangleDownWide, at,
                      (itemState & ODS_DISABLED) ? CMenuGlyphs::Gray : CMenuGlyphs::Black);
}

BOOL CUIMenuButton::PreTranslateMessage(MSG* pMsg)
{
    // While a toolkit popup is open the key is its own.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && pMsg->wParam == VK_RETURN && !m_tracking &&
        ActivePopupMenu == nullptr && CUIDialogMenuSupport::GetOpenPopup() == nullptr) {
        DropMenu();
        return TRUE;
    }
    return CUIButton::PreTranslateMessage(pMsg);
}

void CUIMenuButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE || nChar == VK_DOWN) {
        // The message loop has already queued the Space's character; the
        // menu's own loop would take it as a key of its own and lose the
        // user's next one.
        MSG pending;
        if (nChar == VK_SPACE && ::PeekMessageW(&pending, m_hWnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
            pending.wParam == ' ')
            ::PeekMessageW(&pending, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE);
        DropMenu();
        return;
    }
    CUIButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CUIMenuButton::OnLButtonDown(UINT, CPoint)
{
    SetFocus();
    DropMenu();
}

void CUIMenuButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!HoldsPressedLook()) {
        CUIButton::OnLButtonUp(nFlags, point);
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    captured = FALSE;
    clickedInside = FALSE;
}

void CUIMenuButton::OnKillFocus(CWnd* pNewWnd)
{
    if (!HoldsPressedLook()) {
        CUIButton::OnKillFocus(pNewWnd);
        return;
    }
    CButton::OnKillFocus(pNewWnd);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    captured = FALSE;
    clickedInside = hover = FALSE;
}

UINT CUIMenuButton::OnGetDlgCode()
{
    return DLGC_WANTARROWS;
}
