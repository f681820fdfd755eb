/*
 * Implements the server's windows for in-place editing: a child frame inside the container that
 * holds the object's view, and wrappers around the container's own windows. The in-place frame
 * owns the wrappers, its references to the container's interfaces and the menu kept for merging.
 * Position and clip rectangles enter through RepositionFrame and reach the view in RecalcLayout. A
 * window subclass passes selected container messages to the wrapper, whose own RecalcLayout hands
 * border work to the server document while that is UI active.
 */
#include "framework/OleFrame.h"
#include "framework/OleServer.h"
#include "framework/App.h"
#include "framework/View.h"

#include <commctrl.h>

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(COleDocIPFrameWnd, COleIPFrameWnd)
IMPLEMENT_DYNAMIC(COleCntrFrameWnd, CFrameWnd)

// ---- COleIPFrameWnd ----------------------------------------------------

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
END_MESSAGE_MAP()

COleIPFrameWnd::COleIPFrameWnd()
    : m_pMainFrame(nullptr), m_pDocFrame(nullptr), m_lpFrame(nullptr), m_lpDocFrame(nullptr), m_frameInfo(),
      m_hMenuInPlace(nullptr), m_pServerDoc(nullptr)
{
    // OLE structures carry their size, so cb must be set before the container is asked to fill
    // this one.
    m_frameInfo.cb = sizeof(m_frameInfo);
}

COleIPFrameWnd::~COleIPFrameWnd()
{
    delete m_pMainFrame;
    delete m_pDocFrame;
    if (m_lpFrame != nullptr)
        m_lpFrame->Release();
    if (m_lpDocFrame != nullptr)
        m_lpDocFrame->Release();
    // The menu was never attached to a window, so no window's destruction frees it.
    if (m_hMenuInPlace != nullptr)
        ::DestroyMenu(m_hMenuInPlace);
}

BOOL COleIPFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull;
    if (strFull.LoadString(nIDResource))
    {
        // Only the part before the first newline of the resource string becomes the title:
        // "Sheet\nDoc" gives "Sheet". A string without a newline is used whole.
        int nNewline = strFull.Find('\n');
        m_strTitle = nNewline >= 0 ? strFull.Left(nNewline) : strFull;
    }
    // A child window's "menu" is its id: the resource's menu is kept aside
    // for the shared menu instead.
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_hMenuInPlace == nullptr && ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDResource), (LPCSTR)RT_MENU) != nullptr)
        m_hMenuInPlace = ::LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));

    CString strTitle = m_strTitle;
    // The frame starts with no size; RepositionFrame gives it its real place once the container's
    // rectangles are known.
    CRect rect(0, 0, 0, 0);
    if (!Create(nullptr, strTitle, dwDefaultStyle | WS_CHILD, rect, pParentWnd, nullptr, 0, pContext))
        return FALSE;
    LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    return TRUE;
}

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*)
{
    return TRUE;
}

// Both rectangles are in the client coordinates of the frame's parent. A null clip rectangle means
// nothing is cut off.
void COleIPFrameWnd::RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect)
{
    m_rectPos = *lpPosRect;
    m_rectClip = lpClipRect != nullptr ? CRect(*lpClipRect) : m_rectPos;
    CRect rectVisible;
    // When the object is scrolled fully out of sight the frame shrinks to zero size at the
    // object's corner. m_rectPos keeps the full rectangle, so a later call can show it again.
    if (!rectVisible.IntersectRect(&m_rectPos, &m_rectClip))
        rectVisible.SetRect(m_rectPos.left, m_rectPos.top, m_rectPos.left, m_rectPos.top);
    ::SetWindowPos(m_hWnd, nullptr, rectVisible.left, rectVisible.top, rectVisible.Width(), rectVisible.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
}

void COleIPFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    // Without a position yet, there is no object size to give the view, so the ordinary frame
    // layout applies.
    if (m_rectPos.IsRectEmpty())
    {
        CFrameWnd::RecalcLayout(bNotify);
        return;
    }
    // The view keeps the object's full size and origin; the frame shows
    // only the part inside the container's clip rectangle.
    m_bInRecalcLayout = TRUE;
    CWnd* pView = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (pView != nullptr)
    {
        CRect rectFrame;
        GetWindowRect(&rectFrame);
        ::MapWindowPoints(HWND_DESKTOP, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rectFrame), 2);
        // The offset undoes the clipping. With position (10,10,110,60) and clip (30,0,80,100) the
        // frame covers (30,10,80,60), and the view goes to (-20,0) at its full 100 by 50, so its
        // left 20 and right 30 pixels are hidden.
        pView->SetWindowPos(nullptr, m_rectPos.left - rectFrame.left, m_rectPos.top - rectFrame.top, m_rectPos.Width(),
                            m_rectPos.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bInRecalcLayout = FALSE;
}

BOOL COleIPFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The server's own handling comes first, so its accelerators win over the container's when
    // both define the same key.
    if (CFrameWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Keys the server does not use go to the container's accelerators.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_lpFrame != nullptr &&
        m_frameInfo.haccel != nullptr)
        return ::OleTranslateAccelerator(m_lpFrame, &m_frameInfo, pMsg) == S_OK;
    return FALSE;
}

void COleIPFrameWnd::PostNcDestroy()
{
    // Owned by the server document, which deletes it.
}

void COleIPFrameWnd::OnUpdateFrameTitle(BOOL)
{
}

// ---- COleDocIPFrameWnd -------------------------------------------------

BEGIN_MESSAGE_MAP(COleDocIPFrameWnd, COleIPFrameWnd)
END_MESSAGE_MAP()

COleDocIPFrameWnd::COleDocIPFrameWnd() = default;
COleDocIPFrameWnd::~COleDocIPFrameWnd() = default;

// ---- COleCntrFrameWnd --------------------------------------------------

COleCntrFrameWnd::COleCntrFrameWnd(COleIPFrameWnd* pInPlaceFrame)
    : m_pInPlaceFrame(pInPlaceFrame), m_bPermanent(FALSE), m_bSubclassed(FALSE)
{
}

COleCntrFrameWnd::~COleCntrFrameWnd()
{
    // Bars are destroyed only while they are still children of the container window. This must
    // come before Detach, which clears the m_hWnd that the test compares with.
    for (HWND hWndBar : m_barWindows)
    {
        if (::IsWindow(hWndBar) && m_hWnd != nullptr && ::GetParent(hWndBar) == m_hWnd)
            ::DestroyWindow(hWndBar);
    }
    m_barWindows.clear();
    Detach();
}

BOOL COleCntrFrameWnd::Attach(HWND hWndContainer)
{
    if (hWndContainer == nullptr || m_hWnd != nullptr || !::IsWindow(hWndContainer))
        return FALSE;
    // A window can have just one permanent CWnd. If the container already has one in this process,
    // only the handle is borrowed and the handle map stays untouched; m_bPermanent tells Detach
    // which case to undo.
    if (CWnd::FromHandlePermanent(hWndContainer) == nullptr)
    {
        CWnd::Attach(hWndContainer);
        m_bPermanent = TRUE;
    }
    else
    {
        m_hWnd = hWndContainer;
    }
    // Using this object's address as the subclass id lets several wrappers subclass one window and
    // each remove only its own entry.
    m_bSubclassed = ::SetWindowSubclass(hWndContainer, ContainerSubclassProc, reinterpret_cast<UINT_PTR>(this),
                                        reinterpret_cast<DWORD_PTR>(this));
    return TRUE;
}

HWND COleCntrFrameWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return nullptr;
    if (m_bSubclassed)
        ::RemoveWindowSubclass(hWnd, ContainerSubclassProc, reinterpret_cast<UINT_PTR>(this));
    m_bSubclassed = FALSE;
    if (m_bPermanent)
        CWnd::Detach();
    m_bPermanent = FALSE;
    m_hWnd = nullptr;
    return hWnd;
}

LRESULT CALLBACK COleCntrFrameWnd::ContainerSubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                         UINT_PTR, DWORD_PTR dwRefData)
{
    COleCntrFrameWnd* pThis = reinterpret_cast<COleCntrFrameWnd*>(dwRefData);
    // The container handles the message first and its result is what the caller gets. The wrapper
    // may have been detached meanwhile, hence the handle comparison below.
    LRESULT lResult = ::DefSubclassProc(hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        pThis->Detach();
    else if (pThis->m_hWnd == hWnd)
        pThis->OnContainerMessage(message, wParam, lParam);
    return lResult;
}

void COleCntrFrameWnd::OnContainerMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SIZE && message != WM_SIZING && message != WM_IDLEUPDATECMDUI)
        return;
    // Handlers that call Default() must see this message, not the one the
    // container was handling when it arrived.
    MSG& lastSent = AfxGetThreadState()->m_lastSentMsg;
    MSG saved = lastSent;
    lastSent.hwnd = m_hWnd;
    lastSent.message = message;
    lastSent.wParam = wParam;
    lastSent.lParam = lParam;
    LRESULT lResult = 0;
    // The wrapper's result is dropped, since the container has already answered the message.
    OnWndMsg(message, wParam, lParam, &lResult);
    lastSent = saved;
}

// The pointer is borrowed from the in-place frame: no reference is added, so callers must not
// release it.
LPOLEINPLACEUIWINDOW COleCntrFrameWnd::GetUIWindow() const
{
    if (m_pInPlaceFrame == nullptr)
        return nullptr;
    if (m_pInPlaceFrame->m_pDocFrame == this)
        return m_pInPlaceFrame->m_lpDocFrame;
    return m_pInPlaceFrame->m_lpFrame;
}

BOOL COleCntrFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder)
{
    LPOLEINPLACEUIWINDOW lpUIWindow = GetUIWindow();
    if (lpUIWindow == nullptr)
        return FALSE;
    switch (nBorderCmd)
    {
    case borderGet:
        return lpRectBorder != nullptr && lpUIWindow->GetBorder(lpRectBorder) == S_OK;
    // For request and set, the RECT holds widths per side, not coordinates: (0,28,0,0) asks for 28
    // pixels along the top.
    case borderRequest:
        return lpUIWindow->RequestBorderSpace(reinterpret_cast<LPCBORDERWIDTHS>(lpRectBorder)) == S_OK;
    case borderSet:
        return lpUIWindow->SetBorderSpace(reinterpret_cast<LPCBORDERWIDTHS>(lpRectBorder)) == S_OK;
    default:
        return FALSE;
    }
}

void COleCntrFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || m_pInPlaceFrame == nullptr)
        return;
    COleServerDoc* pDoc = m_pInPlaceFrame->GetServerDoc();
    if (pDoc == nullptr || !pDoc->IsUIActive())
        return;
    // The guard stops recursion if the border negotiation resizes the container and brings another
    // layout call.
    m_bInRecalcLayout = TRUE;
    pDoc->OnResizeBorder(nullptr, GetUIWindow(), m_pInPlaceFrame->m_pDocFrame != this);
    m_bInRecalcLayout = FALSE;
}

// Stacks the visible bars from the top, each at full width and its own height. In a 400 by 300
// area, bars of 28 and 24 go to y 0 and 28, leaving a rectangle whose top is 52. With reposQuery
// nothing moves and only that remainder is returned.
void COleCntrFrameWnd::RepositionServerBars(UINT nFlag, LPRECT lpRectParam, LPCRECT lpRectBorder)
{
    CRect rect;
    if (lpRectBorder != nullptr)
        rect = *lpRectBorder;
    else
        GetClientRect(&rect);
    for (HWND hWndBar : m_barWindows)
    {
        // Tests the bar's own style bit, so a shown bar still counts while its parent window is
        // hidden.
        if (!::IsWindow(hWndBar) || (::GetWindowLongA(hWndBar, GWL_STYLE) & WS_VISIBLE) == 0)
            continue;
        CRect rectBar;
        ::GetWindowRect(hWndBar, &rectBar);
        int cy = rectBar.Height();
        if (nFlag != reposQuery)
            ::SetWindowPos(hWndBar, nullptr, rect.left, rect.top, rect.Width(), cy, SWP_NOZORDER | SWP_NOACTIVATE);
        rect.top += cy;
    }
    if (nFlag == reposQuery && lpRectParam != nullptr)
        *lpRectParam = rect;
}

void COleCntrFrameWnd::ShowServerBars(BOOL bShow)
{
    for (HWND hWndBar : m_barWindows)
    {
        if (::IsWindow(hWndBar))
            ::ShowWindow(hWndBar, bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void COleCntrFrameWnd::PostNcDestroy()
{
    // The container's window ended; the in-place frame still owns this object.
}
