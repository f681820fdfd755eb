/*
 * A dialog base class with a background colour or bitmap and support for popup menus. Keyboard,
 * command and activation messages go to m_menuSupport before the dialog's own handling. The
 * background is painted in OnEraseBkgnd, and OnCtlColor lets it show through static and button
 * controls. The bitmap belongs to the dialog only while m_autoDeleteBitmap is set; it is then
 * deleted on replacement, when the window is destroyed or in the destructor.
 */
#include "ui/looks/UIDialog.h"


IMPLEMENT_DYNAMIC(CUIDialog, CDialog)

BEGIN_MESSAGE_MAP(CUIDialog, CDialog)
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CUIDialog::CUIDialog()
    : m_backBitmap(nullptr), m_bitmapSize(0, 0), m_bitmapLocation(BackgroundTile), m_autoDeleteBitmap(FALSE),
      m_menuSupport(this)
{
}

CUIDialog::CUIDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_backBitmap(nullptr), m_bitmapSize(0, 0), m_bitmapLocation(BackgroundTile),
      m_autoDeleteBitmap(FALSE), m_menuSupport(this)
{
}

CUIDialog::~CUIDialog()
{
    // While this object is whole, so that WM_DESTROY reaches OnDestroy.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    // Covers a dialog whose window was never created. After OnDestroy an owned handle is already
    // null and this does nothing.
    DeleteOwnedBitmap();
}

void CUIDialog::RegisterOpenPopup(CUIPopupMenu* popup) { m_menuSupport.SetOpenPopup(popup); }

BOOL CUIDialog::PreTranslateMessage(MSG* pMsg)
{
    // TRUE ends the handling here, so the dialog's own keyboard processing never sees a message
    // the menus have used.
    if (m_menuSupport.PreTranslate(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CUIDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_menuSupport.OnOwnerCommand(wParam, lParam))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CUIDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    m_menuSupport.OnOwnerActivate(nState, pWndOther);
    CDialog::OnActivate(nState, pWndOther, bMinimized);
}

BOOL CUIDialog::OnNcActivate(BOOL bActive)
{
    m_menuSupport.OnOwnerNcActivate(bActive);
    const MSG* msg = GetCurrentMessage();
    // Goes straight to DefWindowProc with the lParam of the current message, which the handler
    // does not receive. It matters because -1 there tells Windows not to repaint the frame.
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, msg->lParam);
}

void CUIDialog::OnDestroy()
{
    DeleteOwnedBitmap();
    m_menuSupport.ForgetOwner();
    CDialog::OnDestroy();
}

// ---- Background ----

void CUIDialog::DeleteOwnedBitmap()
{
    if (m_autoDeleteBitmap && m_backBitmap != nullptr)
        ::DeleteObject(m_backBitmap);
    // Cleared so that a later call cannot delete the handle twice. A bitmap the dialog does not
    // own stays set.
    if (m_autoDeleteBitmap)
        m_backBitmap = nullptr;
}

void CUIDialog::SetBackgroundColor(COLORREF color, BOOL repaint)
{
    // The old brush goes first, so passing -1 leaves none, and without a bitmap erasing falls back
    // to the base class.
    m_backBrush.DeleteObject();
    if (color != (COLORREF)-1)
        m_backBrush.CreateSolidBrush(color);
    if (repaint && GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CUIDialog::SetBackgroundImage(HBITMAP bitmap, BackgroundLocation location, BOOL autoDelete, BOOL repaint)
{
    // Setting the same handle again, perhaps with another location, must not delete the bitmap
    // about to be used.
    if (bitmap != m_backBitmap)
        DeleteOwnedBitmap();
    m_backBitmap = bitmap;
    m_bitmapLocation = location;
    m_autoDeleteBitmap = autoDelete;
    m_bitmapSize = CSize(0, 0);
    BITMAP info = {};
    if (bitmap != nullptr && ::GetObjectA(bitmap, sizeof(info), &info) != 0)
        m_bitmapSize = CSize(info.bmWidth, info.bmHeight);
    if (repaint && GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CUIDialog::OnEraseBkgnd(CDC* pDC)
{
    if (m_backBitmap == nullptr && m_backBrush.m_hObject == nullptr)
        return CDialog::OnEraseBkgnd(pDC);
    CRect client;
    GetClientRect(&client);
    // Any placement but tiling leaves part of the client area uncovered, so that gets the colour,
    // or the default background, first.
    if (m_backBitmap == nullptr || m_bitmapLocation != BackgroundTile)
    {
        if (m_backBrush.m_hObject != nullptr)
            ::FillRect(pDC->m_hDC, &client, static_cast<HBRUSH>(m_backBrush.m_hObject));
        else
            CDialog::OnEraseBkgnd(pDC);
    }
    if (m_backBitmap == nullptr)
        return TRUE;
    const int w = m_bitmapSize.cx;
    const int h = m_bitmapSize.cy;
    auto draw = [&](int x, int y) {
        ::DrawStateA(pDC->m_hDC, nullptr, nullptr, (LPARAM)m_backBitmap, 0, x, y, w, h, DST_BITMAP);
    };
    switch (m_bitmapLocation)
    {
    case BackgroundTile:
        // The size is 0 by 0 when it could not be read, and a step of zero would never end the
        // loops.
        if (w <= 0 || h <= 0)
            break;
        // Tiles at the right and bottom may run over the edge: a client width of 250 with tiles of
        // 100 draws at 0, 100 and 200.
        for (int y = client.top; y < client.bottom; y += h)
            for (int x = client.left; x < client.right; x += w)
                draw(x, y);
        break;
    case BackgroundTopLeft:
        draw(client.left, client.top);
        break;
    case BackgroundTopRight:
        // In a client 300 wide, a bitmap of 80 starts at 220. A bitmap wider than the client
        // starts at a negative x and loses its left part.
        draw(client.right - w, client.top);
        break;
    case BackgroundBottomLeft:
        draw(client.left, client.bottom - h);
        break;
    case BackgroundBottomRight:
        draw(client.right - w, client.bottom - h);
        break;
    default:
        break;
    }
    return TRUE;
}

HBRUSH CUIDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (HasBackground() && nCtlColor == CTLCOLOR_STATIC && pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
    {
        char className[32] = "";
        ::GetClassNameA(pWnd->GetSafeHwnd(), className, sizeof(className));
        // CTLCOLOR_STATIC also comes from read-only and disabled edit controls, which keep their
        // normal background. Check boxes, radio buttons and group boxes have the class Button.
        if (lstrcmpiA(className, "Static") == 0 || lstrcmpiA(className, "Button") == 0)
        {
            pDC->SetBkMode(TRANSPARENT);
            // With the null brush the control paints no background of its own, so the dialog's
            // stays visible. A stock object needs no deleting.
            return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        }
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
