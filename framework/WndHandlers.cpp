// CWnd's own message map and the default handlers that derived classes call
// from their overrides. Most pass the current message to the default window
// procedure; the owner-drawn, colour and scroll messages from child controls
// are offered to the control first.
#include "framework/Wnd.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"

// OnWndMsg searches the maps from the most derived class towards the base, so an entry here runs
// only when no derived class has its own entry for the same message. After this map the search
// goes on to CCmdTarget's.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

void CWnd::OnNcDestroy()
{
    // The thread holds plain pointers to its main and active windows. Both are cleared when they
    // name this window, so that neither goes on pointing at a window that has ended.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr)
    {
        if (pThread->m_pMainWnd == this)
        {
            // The main window's end is the end of the thread's loop.
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = nullptr;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }
    // The last tooltip hit is remembered by window handle, so this test has to run while m_hWnd
    // still holds the handle, before Detach below.
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hWndLastHit == m_hWnd)
        CancelToolTips();

    // Default processing, then put back the window's own procedure unless
    // someone subclassed it after us.
    LONG_PTR pfnWndProc = ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
    Default();
    // The procedure is read before and after Default. If the two values differ, something replaced
    // it in between and that choice is left alone; if m_pfnSuper is null there is nothing to put
    // back.
    if (::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == pfnWndProc && m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    m_pfnSuperW = nullptr;
    // The calls above work on m_hWnd, so the handle is given up only after them.
    Detach();
    // This stays the last statement: an override may delete the object here, so no member can be
    // used afterwards.
    PostNcDestroy();
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu item hwndItem carries the HMENU, not a window, so it is looked up among the menus
    // and never reflected. A menu without a permanent CMenu object falls through to Default.
    if (lpDrawItemStruct->CtlType == ODT_MENU)
    {
        CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
        if (pMenu != nullptr)
        {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    else if (ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    (void)nIDCtl;
    Default();
}

// Unlike the draw, compare and delete structures, MEASUREITEMSTRUCT has no window handle. The
// receiver must be found from the item ID for a menu, or from the control ID for a child.
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU)
    {
        // The message names no menu: look in the popup being tracked, else
        // in this window's menu bar.
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        // The tracked popup counts only if this window is the one tracking it; another window's
        // popup could contain the same item ID.
        CMenu* pStart = pState->m_hTrackingWindow == m_hWnd ? CMenu::FromHandle(pState->m_hTrackingMenu) : GetMenu();
        CMenu* pMenu = CMenu::FindPopupMenuFromID(pStart, lpMeasureItemStruct->itemID);
        if (pMenu != nullptr)
        {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    else
    {
        // SendChildNotifyLastMsg is called straight on the child, as the lookup by ID already
        // gives the object that ReflectLastMsg would have to find from a handle.
        CWnd* pChild = GetDescendantWindow((int)lpMeasureItemStruct->CtlID, TRUE);
        if (pChild != nullptr && pChild->SendChildNotifyLastMsg())
            return;
    }
    (void)nIDCtl;
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    // The order comes back through lResult and the return value only says whether the control
    // answered. The two must stay apart, because 0 is a valid answer meaning that the items are
    // equal.
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return (int)lResult;
    return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    // A control that has no brush to offer makes ReflectLastMsg return FALSE, so the null in
    // lResult is not passed on and Default supplies the brush.
    LRESULT lResult = 0;
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

// A scroll from the window's own bar carries no control handle, so pScrollBar may be null and the
// message then goes to Default.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The cast does not adjust the pointer. It undoes the opposite cast that OnWndMsg made from
    // CWnd* for this argument.
    CWnd* pBar = reinterpret_cast<CWnd*>(pScrollBar);
    if (pBar != nullptr && ReflectLastMsg(pBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    CWnd* pBar = reinterpret_cast<CWnd*>(pScrollBar);
    if (pBar != nullptr && ReflectLastMsg(pBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // Only for these two events is lParam the child's handle. For a mouse press, such as
    // WM_LBUTTONDOWN, it holds the pointer position and must not be used as a window. The high
    // word of message is the child's ID, hence the LOWORD.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) &&
        ReflectLastMsg(reinterpret_cast<HWND>(lParam)))
        return;
    Default();
}

// Plain defaults.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Default takes no arguments, so a derived handler that calls its base version with changed values
// does not alter what is processed. Changes made inside a structure passed by pointer do carry
// over.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
// DefWindowProc answers WM_CLOSE by destroying the window, so an override that wants to keep the
// window open must return without calling this.
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// DefWindowProc sends WM_SIZE and WM_MOVE from this message. An override that skips the base call
// also stops OnSize and OnMove from being reached that way.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
