// CFrameWnd: a top-level (or mini) frame with a menu, accelerators, control
// bars laid out through WM_SIZEPARENT, a message bar (the child with id
// 0xE801) and one view child with id 0xE900 that gets commands first.
// CMiniFrameWnd is the small-caption floating frame; CView the minimal view.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Wnd.h"
#include "framework/Menu.h"

class CView;
class CFrameWnd;
class CDocument;
class CDocTemplate;
class CDockState;
struct CPrintPreviewState;

// The default frame style used by LoadFrame.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// wParam of WM_FLOATSTATUS: asks whether the window that loses the
// activation to this one may keep its caption drawn active.
#define FS_SYNCACTIVE 0x0040
// The other WM_FLOATSTATUS requests: show or hide, activate or deactivate
// the caption, enable or disable.
#define FS_SHOW 0x0001
#define FS_HIDE 0x0002
#define FS_ACTIVATE 0x0004
#define FS_DEACTIVATE 0x0008
#define FS_ENABLE 0x0010
#define FS_DISABLE 0x0020

// Style of a floating palette whose caption follows its owner frame's
// activation (the frame sends it WM_FLOATSTATUS).
#define MFS_SYNCACTIVE 0x00000100L

// lParam of WM_SIZEPARENT: each control bar takes its strip from rect (or
// adds to sizeTotal when only measuring) and moves itself through hDWP.
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// What a frame's OnCreateClient needs to make its view.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
    // The document the new view shows, and the template that made it
    // (the template's shared menu and accelerators go to an MDI child).
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

// Lays out the control bars with ids nIDFirst..nIDLast, then gives the rest
// of the client area to nIDLeftOver (reposQuery only measures into lpRectParam).
// Moves hWnd to lpRect (parent client coordinates) as part of the layout.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);
void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0,
                       LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    enum
    {
        reposDefault = 0,
        reposQuery = 1,
        reposExtra = 2
    };

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame from resource nIDResource: its menu, accelerator
    // table and icon, and the title as the string of that id up to the first
    // newline (else the application title).
    // The framework's dock-state record of the frame's bars (framework/
    // DockState.h). The frame docks none of the framework's bars, so the
    // record taken is empty and one applied changes nothing.
    void GetDockState(CDockState& state) const;
    // Sends WM_FLOATSTATUS with dwFlags to every window this frame owns
    // that has MFS_SYNCACTIVE; sent with FS_ACTIVATE or FS_DEACTIVATE when
    // the frame's own caption changes.
    void NotifyFloatingWindows(DWORD dwFlags);
    void SetDockState(const CDockState& state);
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(LPCSTR lpszResourceName);

    // ---- Layout ----
    // Positions the control bars and the view. The toolkit's frame replaces it.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE)
    {
        AfxRepositionBars(this, nIDFirst, nIDLast, nIDLeftOver, nFlag, lpRectParam, lpRectClient, bStretch);
    }
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // The border space left for bars (in-place frames); TRUE when it fits.
    virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);
    enum BorderCmd
    {
        borderGet = 1,
        borderRequest = 2,
        borderSet = 3
    };
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // Print preview on or off: the framework's switch hides and restores
    // the bars, the menu, the accelerators and the view through the state.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);

    // ---- Views ----
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // The document of the active view; none without one. An MDI frame
    // answers with its active child's.
    virtual CDocument* GetActiveDocument();
    BOOL IsFrameWnd() const override { return TRUE; }

    // ---- Messages and bars ----
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    // The child showing prompts: the descendant with id 0xE801.
    virtual CWnd* GetMessageBar();
    // Shows or hides the bar window with this id and lays out again.
    virtual void ShowControlBar(CWnd* pBar, BOOL bShow, BOOL bDelay);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void InitialUpdateFrame(BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Frames are made with new and delete themselves when their window ends.
    void PostNcDestroy() override;

    BOOL m_bAutoMenuEnable;   // menu items nobody handles are disabled
    // TRUE while the frame is in context-help mode (the user is picking the
    // object to get help on); whoever enters or leaves that mode sets it.
    // Bars then keep messages from their owners' pre-translation.
    BOOL m_bHelpMode = FALSE;
    int m_nShowDelay;         // SW_ for the next idle, -1 for none
    HMENU m_hMenuDefault;
    HACCEL m_hAccelTable;
    UINT m_nIDHelp;
    UINT m_nIDTracking;       // the menu item whose prompt shows
    UINT m_nIDLastMessage;    // the last prompt sent to the message bar
    CString m_strTitle;
    CView* m_pViewActive;
    // The frame's number among the windows of its document (the ":2" of
    // the title); -1 while the document has one window.
    int m_nWindow = -1;

    // ---- Handlers (the toolkit overrides some through its own maps) ----
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    // Virtual so that the toolkit's frame can take over prompts and bars;
    // the map entries call through the vtable.
    afx_msg virtual LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg virtual LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg virtual void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg virtual BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

protected:
    DECLARE_MESSAGE_MAP()

    // The rest of WM_CREATE once the creation context is known (an MDI
    // child finds it inside its MDICREATESTRUCT): the client, the layout.
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // The window class of a frame with the icon of resource nIDResource;
    // null (the default class) when there is no such icon.
    static LPCSTR GetIconWndClass(UINT nIDResource);
    // Sets the window text from the document name (with ":n" when the
    // document has several windows) and the frame's title, as
    // FWS_ADDTOTITLE and FWS_PREFIXTITLE ask.
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);

    UINT m_nIdleFlags;
    enum IdleFlags
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8
    };
    CRect m_rectBorder;
    BOOL m_bInRecalcLayout;
};

// A frame with a small caption for floating palettes and panes.
class CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd = nullptr, UINT nID = 0);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // A floating palette answers FS_SYNCACTIVE with non-zero: the window it
    // took the activation from stays drawn active.
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
};

#include "framework/View.h"
