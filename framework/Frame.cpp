/*
 * Runs a frame window and its small floating variant: creation from resources, layout of bars
 * around one view, command routing, menu state, prompts and the title. LoadFrame leads through
 * Create to WM_CREATE, where OnCreateHelper makes the view and does the first layout before
 * creation returns. Later size changes and bar toggles come back to RecalcLayout, at once or
 * through m_nIdleFlags, which OnIdleUpdateCmdUI works off. Prompts travel as WM_SETMESSAGESTRING,
 * with m_nIDTracking as the prompt wanted and m_nIDLastMessage as the one last set. A frame
 * deletes itself in PostNcDestroy, so it must come from new.
 */
#include "framework/Frame.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Document.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// ---- Layout helpers ----------------------------------------------------

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    HWND hWndParent = ::GetParent(hWnd);
    // A null lpLayout is different from a null hDWP in it: without a layout the window is moved at
    // once by SetWindowPos below.
    if (lpLayout != nullptr && lpLayout->hDWP == nullptr)
        return;  // only measuring
    // GetWindowRect answers in screen coordinates while lpRect is in the parent's client
    // coordinates, so the old rectangle is mapped before the two are compared.
    CRect rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(HWND_DESKTOP, hWndParent, reinterpret_cast<LPPOINT>(&rectOld), 2);
    // A window already in place is left out, which spares it a needless move and repaint.
    if (rectOld == *lpRect)
        return;
    // DeferWindowPos may return a different handle from the one passed in, so the result has to be
    // stored for the next window of the batch.
    if (lpLayout != nullptr)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                          SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

// Each bar shrinks layout.rect while handling WM_SIZEPARENT, and what is left goes to nIDLeftOver.
// With a client area of 400 by 300, a 30 pixel bar at the top and a 20 pixel bar at the bottom,
// the rest is (0, 30, 400, 280).
void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag,
                       LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    // The zero fill matters: sizeTotal has to start at 0 because the bars add to it when they only
    // measure.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        pParent->GetClientRect(&layout.rect);
    // The 8 is only a starting capacity, which the system enlarges when more windows are deferred.
    // The null handle of a query is what tells AfxRepositionWindow not to move anything.
    layout.hDWP = nFlag != CFrameWnd::reposQuery ? ::BeginDeferWindowPos(8) : nullptr;

    // Each bar takes its strip off layout.rect in z-order.
    HWND hWndLeftOver = nullptr;
    for (HWND hWndChild = ::GetTopWindow(pParent->m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        UINT nIDC = (UINT)::GetDlgCtrlID(hWndChild);
        // This test comes first because the left-over id may lie inside the bar range, as it does
        // for RecalcLayout with 0 to 0xFFFF. Other children get the message only if their id is in
        // range and a permanent framework object is attached to them.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && CWnd::FromHandlePermanent(hWndChild) != nullptr)
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }

    if (nFlag == CFrameWnd::reposQuery)
    {
        // A stretched query reports the rectangle left over, an unstretched one the total size of
        // the bars, placed at the origin.
        if (lpRectParam != nullptr)
        {
            if (bStretch)
                ::CopyRect(lpRectParam, &layout.rect);
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        // No batch was begun for a query, so there is none to end.
        return;
    }

    if (nIDLeftOver != 0 && hWndLeftOver != nullptr)
    {
        // For reposExtra, lpRectParam holds four border widths and not a rectangle. Widths of 2 on
        // each side turn (0, 30, 400, 280) into (2, 32, 398, 278).
        if (nFlag == CFrameWnd::reposExtra && lpRectParam != nullptr)
        {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
    }
    // The deferred moves take effect together here. A null handle means that starting or extending
    // the batch failed.
    if (layout.hDWP == nullptr || !::EndDeferWindowPos(layout.hDWP))
        TRACE("deferred window positioning failed\n");
}

// Closes the dropped list of the combo box that has the focus, unless the focus or its combo box
// is hWndRcvr itself, the window being clicked.
void AfxCancelModes(HWND hWndRcvr)
{
    // A dropped-down combo box keeps its list open over a frame that is
    // being clicked or resized unless told otherwise.
    HWND hWndCancel = ::GetFocus();
    if (hWndCancel == nullptr || hWndCancel == hWndRcvr)
        return;
    char szClass[32] = "";
    ::GetClassNameA(hWndCancel, szClass, sizeof(szClass));
    // In a combo box with an edit field the focus is on the inner edit control, so the combo box
    // to close is its parent.
    if (lstrcmpiA(szClass, "Edit") == 0)
    {
        HWND hWndParent = ::GetParent(hWndCancel);
        if (hWndParent == hWndRcvr)
            return;
        ::GetClassNameA(hWndParent, szClass, sizeof(szClass));
        hWndCancel = hWndParent;
    }
    // The class name is compared again because szClass may now hold the parent's class. An edit
    // control whose parent is no combo box ends here without effect.
    if (lstrcmpiA(szClass, "ComboBox") == 0 && ::SendMessageA(hWndCancel, CB_GETDROPPEDSTATE, 0, 0))
        ::SendMessageA(hWndCancel, CB_SHOWDROPDOWN, FALSE, 0);
}

// ---- CFrameWnd ---------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_nShowDelay(-1), m_hMenuDefault(nullptr), m_hAccelTable(nullptr), m_nIDHelp(0),
      m_nIDTracking(0), m_nIDLastMessage(0), m_pViewActive(nullptr), m_nIdleFlags(0), m_bInRecalcLayout(FALSE)
{
    // The frame is listed from construction on, so the list can hold frames that have no window
    // yet.
    AfxGetThreadState()->m_frameList.push_back(this);
}

CFrameWnd::~CFrameWnd()
{
    // Undoes the constructor's push_back, so that the list keeps no pointer to a deleted frame.
    std::vector<CFrameWnd*>& frames = AfxGetThreadState()->m_frameList;
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Reached with a null class when the caller named none or GetIconWndClass found no icon. The
    // default class must be registered before its name can be used.
    if (cs.lpszClass == nullptr)
    {
        AfxRegisterFrameworkClasses();
        cs.lpszClass = AFX_FRAME_CLASS;
    }
    return TRUE;
}

// After FALSE the caller must not touch the frame: a missing menu deletes it through
// PostNcDestroy, and a failed window may do the same.
BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr)
    {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == nullptr)
        {
            TRACE("frame menu resource not found\n");
            // No window exists yet whose end would delete the object, so it is done by hand.
            // Nothing may use a member after this call.
            PostNcDestroy();
            return FALSE;
        }
    }
    // Stored before CreateEx, because handlers that run during creation may already need the title
    // and the object may be gone after a failure.
    m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT)
    {
        // The default rectangle lets the system place and size the frame.
        cx = CW_USEDEFAULT;
        cy = CW_USEDEFAULT;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(), hMenu,
                  pContext))
    {
        // The failed window's PostNcDestroy may have deleted this object;
        // only the menu, which no window took, is ours to free.
        if (hMenu != nullptr && !::IsMenu(hMenu))
            hMenu = nullptr;
        // IsMenu tells two failures apart: a window that got as far as taking the menu has freed
        // it on its own destruction, and destroying it again would be wrong.
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// A frame takes one table for its lifetime. A second call returns FALSE and keeps the first table.
BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName)
{
    if (m_hAccelTable != nullptr)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;

    // The title is the first line of the resource's string (later lines
    // belong to document templates); else the application's title.
    CString strFull;
    if (strFull.LoadString(nIDResource))
    {
        // A string of "Draw\nDrawing" gives the title "Draw"; one without a newline is taken
        // whole.
        int nNewline = strFull.Find('\n');
        m_strTitle = nNewline >= 0 ? strFull.Left(nNewline) : strFull;
    }
    if (m_strTitle.IsEmpty())
        m_strTitle = AfxGetAppName();

    // Null here is no error: PreCreateWindow then fills in the default frame class.
    LPCSTR lpszClass = GetIconWndClass(nIDResource);

    // The menu is optional: a frame without one is still a frame.
    LPCSTR lpszMenu = ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), (LPCSTR)RT_MENU) != nullptr
                          ? MAKEINTRESOURCEA(nIDResource)
                          : nullptr;
    // A copy is passed because Create assigns its window name to m_strTitle, which would otherwise
    // be assigned from its own buffer.
    CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0, pContext))
        return FALSE;

    // The menu is known only after Create has returned, so m_hMenuDefault is still null while
    // WM_CREATE is handled.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    // The result is ignored on purpose of the same kind as the menu: a frame without accelerators
    // still works.
    LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    // With a context the first update is left to a later step, since the view may not have its
    // document's data yet; InitialUpdateFrame sends the same message.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

LPCSTR CFrameWnd::GetIconWndClass(UINT nIDResource)
{
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    if (hIcon == nullptr)
        return nullptr;
    // A system colour used as a class brush is given as its index plus one, because a zero brush
    // means no background.
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, AfxArrowCursor(),
                               (HBRUSH)(COLOR_APPWORKSPACE + 1), hIcon);
}

// Relies on the creation parameter being a CCreateContext or null, as Create passes it.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

// Returning -1 makes the system destroy the half-made window and the creation call fail, which
// ends in the failure branch of Create.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
    {
        TRACE("frame client area could not be created\n");
        return -1;
    }
    // Posted and not sent, so that it is handled after WM_CREATE is over, when a status bar added
    // by a derived class's handler exists too.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // The view was created with an empty rectangle and gets its first real size here.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Without a context or view class the frame simply has no view, which counts as success.
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
    {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr)
            return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (pObject == nullptr)
        return nullptr;
    // The class comes from runtime data, so the type is checked before the cast. The object has no
    // window at this point and can be deleted directly.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pObject;
        return nullptr;
    }
    CWnd* pView = static_cast<CWnd*>(pObject);
    // A failed Create has already deleted a view through PostNcDestroy.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    // Only the first view becomes active, and without OnActivateView. A window that is not a CView
    // can fill the pane but never becomes m_pViewActive here.
    if (m_pViewActive == nullptr && pView->IsKindOf(RUNTIME_CLASS(CView)))
        m_pViewActive = static_cast<CView*>(pView);
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // While the old view is being told, GetActiveView answers null, so commands routed meanwhile
    // do not reach a view that is losing its activation. The new view is in place before it hears
    // of its own activation.
    m_pViewActive = nullptr;
    if (pViewOld != nullptr && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

void CFrameWnd::InitialUpdateFrame(BOOL bMakeVisible)
{
    // Adopts the view in the first pane when none is active, without notifying it; ActivateFrame
    // and SetFocus follow below.
    if (GetActiveView() == nullptr)
    {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView)))
            SetActiveView(static_cast<CView*>(pWnd), FALSE);
    }
    // Sent before the frame is shown, so that the views are initialised before their first paint.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible)
    {
        ActivateFrame(-1);
        if (m_pViewActive != nullptr)
            m_pViewActive->SetFocus();
    }
    // The frame may be the document's second window: every frame of the
    // document renumbers its title.
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr)
        pDocument->UpdateFrameCounts();
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 lets the present state decide: a hidden frame is shown normally, a minimized one
    // restored, and a visible one keeps its size.
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
        else
            nCmdShow = SW_SHOW;
    }
    ShowWindow(nCmdShow);
    // A frame that is hidden or minimized must not be raised above the others.
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE)
        BringWindowToTop();
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::OnDestroy()
{
    // Put the default menu back so that DestroyWindow frees it, and not a
    // menu someone else owns.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    // Closing takes one of three ways: the main window closes every document, the last frame of a
    // document closes that document, and a further frame closes only itself.
    if (pApp != nullptr && pApp->m_pMainWnd == this)
    {
        // The main window takes every document with it: each modified one
        // is asked about once, then all close.
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        if (::IsWindow(m_hWnd))
            DestroyWindow();
        return;
    }
    // Only the active document is asked: another frame of the same
    // document keeps it open anyway.
    CDocument* pDocument = GetActiveDocument();
    // The document can veto the close, in which case the window stays as it is.
    if (pDocument != nullptr && !pDocument->CanCloseFrame(this))
        return;
    if (pDocument != nullptr && pDocument->m_bAutoDelete)
    {
        // The document's last frame closes the document, which destroys
        // the frame.
        BOOL bOtherFrame = FALSE;
        // Looks for a view of the document in another frame and stops at the first. With two
        // frames open the other frame's view is found, so the document stays and only this frame
        // goes.
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos != nullptr && !bOtherFrame;)
            bOtherFrame = pDocument->GetNextView(pos)->GetParentFrame() != this;
        if (!bOtherFrame)
        {
            // The frame is gone once this returns, so no member may be used after it.
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, and laying out in it would squeeze the view and
    // the bars to nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area: erasing under it only flickers.
    if (m_pViewActive != nullptr)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame passes the keyboard on, so that activating it puts the input into the view.
    if (m_pViewActive != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving the children can send messages that ask for a layout again; such nested calls are
    // dropped while one is running.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    // This pass settles a layout that was waiting for idle time, so its flags are taken back.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // The id range covers any child that is a permanent framework window, and m_rectBorder
    // supplies the extra insets around the view.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    // Only marks the work. Several requests before the next idle update cost a single layout in
    // OnIdleUpdateCmdUI.
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

BOOL CFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder)
{
    switch (nBorderCmd)
    {
    case borderGet:
        // The query uses the default stretch, so the caller receives the area left inside the bars
        // and nothing is moved.
        if (lpRectBorder != nullptr)
            RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, lpRectBorder);
        break;
    case borderRequest:
        return TRUE;
    case borderSet:
        // For borderSet the result says whether the border changed: setting widths of 4 on a zero
        // border gives TRUE, setting them again FALSE. No layout is done here. A null rectangle
        // removes the border.
        if (lpRectBorder == nullptr)
        {
            if (!m_rectBorder.IsRectNull())
            {
                m_rectBorder.SetRectEmpty();
                return TRUE;
            }
            return FALSE;
        }
        if (!::EqualRect(&m_rectBorder, lpRectBorder))
        {
            m_rectBorder.CopyRect(lpRectBorder);
            return TRUE;
        }
        return FALSE;
    default:
        break;
    }
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first, then the frame, then the application.
    CView* pView = GetActiveView();
    // The first target that returns TRUE ends the search, so a view can take a command away from
    // the frame and the application.
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Both client and caption clicks close an open combo list. The click itself is not consumed
    // and goes on below.
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN)
        AfxCancelModes(pMsg->hwnd);
    // The base class goes first, so a key it consumes never becomes an accelerator.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // The frame's own handle is passed, so the command arrives at the frame whichever child has
    // the focus.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr)
        return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

// ---- Menus and prompts -------------------------------------------------

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    AfxCancelModes(m_hWnd);
    // The system menu holds system commands, which have no update handlers here.
    if (bSysMenu)
        return;

    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        // GetMenuItemID returns 0 for a separator and -1 for an item that opens a submenu.
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID == 0)
            continue;  // separator
        if (state.m_nID == (UINT)-1)
        {
            // A popup: its update follows its first item, and it is never
            // disabled for want of a handler.
            state.m_pSubMenu = pMenu->GetSubMenu((int)state.m_nIndex);
            // m_nID is replaced by the id of the submenu's first item. A submenu that is empty, or
            // begins with a separator or another submenu, has no such id and is skipped.
            if (state.m_pSubMenu == nullptr || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == (UINT)-1)
                continue;
            state.DoUpdate(this, FALSE);
        }
        else
        {
            state.m_pSubMenu = nullptr;
            // Ids from 0xF000 up belong to system commands, so they are not disabled when no
            // handler is found.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }

        // An update handler may have added or removed items.
        UINT nCount = pMenu->GetMenuItemCount();
        // Steps back by the number of items removed. If the item at index 5 of 8 deletes itself, 7
        // remain, the index becomes 4 and the loop's increment leads to 5, the item that moved up.
        // At index 0 the unsigned value wraps and the increment brings it back to 0.
        if (nCount < state.m_nIndexMax)
        {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID((int)state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        // If items were added, only the limit grows, so those inserted after the current one are
        // visited too.
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Windows reports a closed menu with all flag bits set and a null menu handle. In the cases
    // below, a tracking id of 0 stands for an empty prompt.
    if (nFlags == 0xFFFF && hSysMenu == nullptr)
    {
        // The menu closed: back to the idle prompt.
        m_nFlags &= ~WF_NOPOPMSG;
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    }
    else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK)))
        m_nIDTracking = 0;
    else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
        m_nIDTracking = ID_COMMAND_FROM_SC(nItemID);
    else
        m_nIDTracking = nItemID;
    m_nFlags |= WF_NOPOPMSG;
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    // Catches up while a menu is open if the prompt wanted is not the one last set.
    if (nWhy == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // Only the first line: a command's string is "prompt\ntooltip".
    rMessage.Empty();
    // A missing string leaves the message empty, so the bar is cleared and does not keep a stale
    // prompt.
    if (!rMessage.LoadString(nID))
        return;
    int nNewline = rMessage.Find('\n');
    if (nNewline >= 0)
        rMessage = rMessage.Left(nNewline);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    // Sent and not posted, so the text need only live until the call returns. Both prompt ids
    // become 0, so the next idle update sees no difference and leaves the text alone.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // Kept for the return value: the sender learns the id of the prompt it replaced.
    UINT nIDLast = m_nIDLastMessage;
    m_nFlags &= ~WF_NOPOPMSG;

    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != nullptr)
    {
        CString strMessage;
        LPCSTR lpsz = "";
        // A text in lParam wins over an id in wParam, and with both zero the bar is emptied.
        if (lParam != 0)
            lpsz = reinterpret_cast<LPCSTR>(lParam);
        else if (wParam != 0)
        {
            GetMessageString((UINT)wParam, strMessage);
            lpsz = strMessage;
        }
        pMessageBar->SetWindowText(lpsz);

        // A bar shared with another frame keeps that frame's state too.
        CFrameWnd* pBarFrame = pMessageBar->GetParentFrame();
        if (pBarFrame != nullptr && pBarFrame != this)
        {
            pBarFrame->m_nIDLastMessage = (UINT)wParam;
            pBarFrame->m_nIDTracking = (UINT)wParam;
        }
    }
    // The ids are set even without a message bar. Making them equal keeps the idle update from
    // sending the same prompt again.
    m_nIDLastMessage = (UINT)wParam;
    m_nIDTracking = (UINT)wParam;
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    // No stack of prompts is kept: popping just sets the prompt given, and does nothing while
    // WF_NOPOPMSG is set.
    if (m_nFlags & WF_NOPOPMSG)
        return 0;
    return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_nIdleFlags & idleMenu)
    {
        // Cleared before the call, since the request is being met now.
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(nullptr);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout)
    {
        // The argument is worked out before RecalcLayout clears idleNotify. UpdateWindow then
        // paints without waiting for the next paint message.
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    m_nIdleFlags = 0;
    return 0;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Without FWS_ADDTOTITLE, or when bAddToTitle is FALSE, the document is ignored and the
    // caption is the frame's title alone.
    CDocument* pDocument = (GetStyle() & FWS_ADDTOTITLE) != 0 && bAddToTitle ? GetActiveDocument() : nullptr;
    UpdateFrameTitleForDocument(pDocument != nullptr ? static_cast<LPCSTR>(pDocument->GetTitle()) : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString strText;
    if (lpszDocName == nullptr || *lpszDocName == '\0')
        strText = m_strTitle;
    else
    {
        CString strDoc = lpszDocName;
        // For window 2 of "notes" in a frame titled "Editor", FWS_PREFIXTITLE gives "notes:2 -
        // Editor" and its absence "Editor - notes:2". The -1 of a single window adds no number.
        if (m_nWindow > 0)
        {
            // A colon, at most ten digits and the terminator take 12 of the 16 bytes.
            char szNumber[16];
            wsprintfA(szNumber, ":%d", m_nWindow);
            strDoc += szNumber;
        }
        if (m_strTitle.IsEmpty())
            strText = strDoc;
        else if (GetStyle() & FWS_PREFIXTITLE)
            strText = strDoc + " - " + m_strTitle;
        else
            strText = m_strTitle + " - " + strDoc;
    }
    CString strCurrent;
    GetWindowText(strCurrent);
    // Setting an unchanged text would only repaint the caption.
    if (strCurrent != strText)
        SetWindowText(strText);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (hMenuAlt == nullptr)
        hMenuAlt = m_hMenuDefault;
    // SetMenu redraws the menu bar, so it is skipped when the menu is already in place. OnDestroy
    // puts the default menu back, so a menu given here stays its owner's to free.
    if (hMenuAlt != nullptr && ::GetMenu(m_hWnd) != hMenuAlt)
        ::SetMenu(m_hWnd, hMenuAlt);
}

// ---- Bars, indicators, tooltips ----------------------------------------

void CFrameWnd::ShowControlBar(CWnd* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == nullptr)
        return;
    // Showing without activation leaves the focus where the user has it.
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    // A bar's child id is the same as the id of the command that toggles it.
    CWnd* pBar = GetDlgItem((int)pCmdUI->m_nID);
    if (pBar != nullptr)
    {
        // The style bit is read because IsWindowVisible would also be false whenever the frame
        // itself is hidden.
        pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    pCmdUI->ContinueRouting();
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CWnd* pBar = GetDlgItem((int)nID);
    // FALSE tells the command routing that this was not handled, so another target may take it.
    if (pBar == nullptr)
        return FALSE;
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int nVK;
    switch (pCmdUI->m_nID)
    {
    case ID_INDICATOR_CAPS:
        nVK = VK_CAPITAL;
        break;
    case ID_INDICATOR_NUM:
        nVK = VK_NUMLOCK;
        break;
    case ID_INDICATOR_SCRL:
        nVK = VK_SCROLL;
        break;
    default:
        pCmdUI->ContinueRouting();
        return;
    }
    // The low bit of GetKeyState is the toggle state of a lock key; the high bit would say whether
    // it is held down.
    pCmdUI->Enable(::GetKeyState(nVK) & 1);
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // Both views of the same notification are prepared, but only the one that matches the code may
    // be used: the text buffers differ in size, so uFlags lies at different offsets.
    TOOLTIPTEXTA* pTTTA = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    TOOLTIPTEXTW* pTTTW = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
    UINT_PTR nID = pNMHDR->idFrom;
    UINT uFlags = pNMHDR->code == TTN_NEEDTEXTA ? pTTTA->uFlags : pTTTW->uFlags;
    // With TTF_IDISHWND the id field carries a window handle, and the command id is that control's
    // id.
    if (uFlags & TTF_IDISHWND)
        nID = (UINT_PTR)::GetDlgCtrlID(reinterpret_cast<HWND>(nID));

    // The tip is the second line of the command's string.
    CString strTip;
    if (nID != 0)
    {
        CString strFull;
        if (strFull.LoadString((UINT)nID))
        {
            // "Save the file\nSave" gives the tip "Save"; a string without a newline gives an
            // empty tip.
            int nNewline = strFull.Find('\n');
            if (nNewline >= 0)
                strTip = strFull.Mid(nNewline + 1);
        }
    }
    // The copy is cut to the fixed buffer of the structure and still ends with a zero.
    if (pNMHDR->code == TTN_NEEDTEXTA)
        lstrcpynA(pTTTA->szText, strTip, (int)(sizeof(pTTTA->szText) / sizeof(pTTTA->szText[0])));
    else
        ::MultiByteToWideChar(CP_ACP, 0, strTip, -1, pTTTW->szText,
                              (int)(sizeof(pTTTW->szText) / sizeof(pTTTW->szText[0])));
    *pResult = 0;
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    // Reported as handled even when the tip is empty, so no further target is asked.
    return TRUE;
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive)
{
    // The palettes are told before the frame's own caption changes.
    NotifyFloatingWindows(bActive ? FS_ACTIVATE : FS_DEACTIVATE);
    return CWnd::OnNcActivate(bActive);
}

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags)
{
    if (m_hWnd == nullptr)
        return;
    // Owned floating palettes are top-level windows: walk the desktop's
    // children and keep those this frame owns.
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != nullptr;
         hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        // Other applications' windows are met on this walk too; the owner test drops them before
        // any message is sent.
        if (::GetWindow(hWnd, GW_OWNER) != m_hWnd)
            continue;
        if ((::GetWindowLongA(hWnd, GWL_STYLE) & MFS_SYNCACTIVE) != 0)
            ::SendMessageA(hWnd, WM_FLOATSTATUS, dwFlags, 0);
    }
}

// ---- CMiniFrameWnd -----------------------------------------------------

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd()
{
    // OnInitMenuPopup then leaves items without a handler enabled, so a palette's menu is not
    // greyed out for lack of one.
    m_bAutoMenuEnable = FALSE;
}

BOOL CMiniFrameWnd::Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Kept as well as passed on, because UpdateFrameTitleForDocument builds the caption from
    // m_strTitle.
    m_strTitle = lpWindowName != nullptr ? lpWindowName : "";
    // A popup's hMenu is a menu handle, so only a child takes the id there.
    HMENU hMenuOrID = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>((UINT_PTR)nID) : nullptr;
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenuOrID);
}

LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // Each request bit is handled separately, so one message can show, enable and activate. If
    // both bits of a pair are set, FS_SHOW, FS_ENABLE and FS_ACTIVATE win.
    if (wParam & (FS_SHOW | FS_HIDE)) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     ((wParam & FS_SHOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                         SWP_NOACTIVATE);
    }
    if (wParam & (FS_ENABLE | FS_DISABLE))
        ::EnableWindow(m_hWnd, (wParam & FS_ENABLE) != 0);
    // Read after the show and enable steps, because this value is written back below; an earlier
    // reading would undo their changes to the visible and disabled bits.
    const DWORD style = GetStyle();
    if ((wParam & (FS_ACTIVATE | FS_DEACTIVATE)) && (style & MFS_SYNCACTIVE)) {
        // Without the bit the window answers WM_NCACTIVATE for itself
        // instead of following its owner.
        ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)(style & ~MFS_SYNCACTIVE));
        // Sent and not posted, so that it is answered while the style bit is off; the line after
        // it restores the bit.
        SendMessage(WM_NCACTIVATE, (wParam & FS_ACTIVATE) != 0);
        ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)style);
    }
    // Popup menus answer without the style: the frame stays drawn active
    // while one is open.
    return (wParam & FS_SYNCACTIVE) != 0;
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The tool window style gives the small caption and keeps the palette off the taskbar. A child
    // window needs neither.
    if (!(cs.style & WS_CHILD))
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
    return CFrameWnd::PreCreateWindow(cs);
}
