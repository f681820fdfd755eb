// CMDIFrameWnd and CMDIChildWnd: the multiple-document frame around the
// system "MDICLIENT" window and the document windows inside it.
//
// The frame makes the MDI client in OnCreateClient and hands it the popup
// of its menu that holds the window commands (57648-57663); the system
// lists the children there from id 65280. While a child is active its
// template's shared menu and accelerators replace the frame's own, and
// commands go to the active child (and so its view) before the frame.
#pragma once

#include <windows.h>
#include "framework/Frame.h"

class CDocument;
class CMDIChildWnd;

// The window commands of the "Window" popup.
#define ID_WINDOW_NEW 0xE130        // 57648: another window on the active document
#define ID_WINDOW_ARRANGE 0xE131    // 57649: arrange the minimised children
#define ID_WINDOW_CASCADE 0xE132    // 57650
#define ID_WINDOW_TILE_HORZ 0xE133  // 57651
#define ID_WINDOW_TILE_VERT 0xE134  // 57652
#define ID_WINDOW_SPLIT 0xE135      // 57653
// The range of ids that marks a popup as the window menu.
#define AFX_IDM_WINDOW_FIRST 0xE130
#define AFX_IDM_WINDOW_LAST 0xE13F
// The id the MDI client gives its first child in the window menu.
#define AFX_IDM_FIRST_MDICHILD 0xFF00
// The id of the MDI client window among the frame's children.
#define AFX_IDW_MDICLIENT 0xE900

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // Makes the system MDI client filling the frame, with hWindowMenu as
    // the popup where it lists the children. FALSE when it fails.
    BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, HMENU hWindowMenu);
    // The popup of hMenuBar that holds one of the window commands
    // (57648-57663), searched from the last popup; null when none.
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    // ---- The system client's operations ----
    // The active child; *pbMaximized (optional) tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDIIconArrange();
    void MDICascade();
    void MDICascade(int nType);
    void MDITile();
    void MDITile(int nType);
    // WM_MDISETMENU: the frame menu (null keeps it) and the window popup
    // (null keeps it); returns the previous frame menu.
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);

    // ---- Frame overrides ----
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Puts the active child's shared menu (else hMenuAlt, else the
    // frame's default menu) in the menu bar through WM_MDISETMENU.
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    // The frame's title with the active child's document, unless that
    // child is maximised (the system then shows its title in brackets).
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The active child frame; the frame itself when there is none.
    CFrameWnd* GetActiveFrame() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The active child's own translation, then the system's MDI keys
    // (Ctrl+F6, Ctrl+F4...), then the frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The document of the active child's active view (none without a child).
    CDocument* GetActiveDocument() override;

    HWND m_hWndMDIClient;

    // ---- Handlers ----
    // Destroys the children through the client before the client goes.
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowNew();
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Creates the child in pParentWnd's MDI client through WM_MDICREATE;
    // pContext reaches OnCreate and OnCreateClient. A null parent means
    // the application's main window.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Creates the child with the icon and title of resource nIDResource;
    // the menu and accelerators are the context's template's shared ones.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const;

    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    // The first show maximises the child when the active one is
    // maximised; later calls activate it and bring it to the top.
    void ActivateFrame(int nCmdShow = -1) override;
    // "Doc" for a document in one window, "Doc:2" for its second.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL DestroyWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CFrameWnd* GetActiveFrame() override { return this; }
    // The MDI frame's WS_EX_CLIENTEDGE follows whether the active child is
    // maximised (a maximised child draws no sunken edge). TRUE when it
    // changed.
    virtual BOOL UpdateClientEdge(LPRECT lpRect = nullptr);
    // Activating: the MDI frame's menu becomes hMenuAlt, else this child's
    // shared menu. Deactivating the last child: the frame's default menu.
    using CFrameWnd::OnUpdateFrameMenu;
    virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);

    // ---- Handlers ----
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    // WM_MDIACTIVATE, unpacked: the client edge, the view's activation,
    // the title and the frame's menu follow the child that became active.
    afx_msg LRESULT OnMDIActivateMsg(WPARAM wParam, LPARAM lParam);
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(LPWINDOWPOS lpWndPos);
    afx_msg BOOL OnNcActivate(BOOL bActive);

    // Taken from the template: not owned.
    HMENU m_hMenuShared;

protected:
    DECLARE_MESSAGE_MAP()

    // Adds or removes the MDI client's WS_EX_CLIENTEDGE; TRUE when it changed.
    static BOOL SetClientEdge(HWND hWndClient, BOOL bEdge);
};
