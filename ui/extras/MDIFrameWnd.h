// CUIMDIFrameWnd: the toolkit's multiple-document main frame. The
// framework's MDI frame with the machinery of the single-document frame
// (menu bar in place of the Windows menu, dock manager, popup and keyboard
// routing through a CFrameHelper, state saved on close, full screen), plus
// a client area with document tabs and tab groups that subclasses the
// system MDI client, the open documents in the "Window" popup, the menu
// bar's maximised-child buttons, and hooks for tab context menus and for
// reopening documents when a saved tab layout is restored.
#pragma once

#include <windows.h>
#include "framework/Mdi.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"
#include "ui/extras/FrameVariants.h"
#include "ui/extras/MainClientAreaWnd.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/PopupMenu.h"

class CUIMDIChildWnd;
class CUIToolbarButton;
class CUIControlBar;
class COleClientItem;
struct CPrintPreviewState;

// The group capabilities a tab context menu is offered (any combination).
enum UITabGroupCapability
{
    UITG_NEW_VERTICAL = 1,    // a new side-by-side group can be made
    UITG_NEW_HORIZONTAL = 2,  // a new stacked group can be made
    UITG_PREVIOUS = 4,        // a group before the tab's exists
    UITG_NEXT = 8,            // a group after the tab's exists
};

// The id the system MDI client gives its entry for more windows than the
// window menu lists (the tenth child on).
#define UI_IDM_MORE_WINDOWS 65289
// Context help (Shift+F1).
#ifndef ID_CONTEXT_HELP
#define ID_CONTEXT_HELP 57669
#endif

class CUIMDIFrameWnd : public CMDIFrameWnd,
                       public CUIPopupMenuHost,
                       public CUIFrameHelperOwner,
                       public CUIFrameKind,
                       public CUIDockingFrame
{
    DECLARE_DYNCREATE(CUIMDIFrameWnd)
public:
    CUIMDIFrameWnd();
    ~CUIMDIFrameWnd() override;

    // ---- Forwarders to the dock manager ----
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after);
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE);
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    CUIBaseControlBar* LookupBarById(UINT id);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass);
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge);
    void SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate);

    // ---- New virtual operations, in slot order ----
    // The docking layout, then the client area in what is left; a full
    // layout when the bars were all hidden or shown.
    void AdjustDockingLayout(HDWP hdwp = nullptr) override;
    virtual BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame);
    // A context menu over a document tab (screen point, UITabGroupCapability
    // bits, afterDrop: at the end of a tab drag). The frame shows none.
    virtual BOOL ShowTabContextMenu(CPoint point, DWORD capabilities, BOOL afterDrop);
    // The client area is asked to put a menu in the frame: the menu bar
    // takes it (null: the frame's default menu) and the frame keeps no
    // Windows menu. FALSE, doing nothing, while an OLE item is in-place
    // active or without a menu bar.
    virtual BOOL TakeMenuIntoMenuBar(HMENU menu);
    virtual BOOL OnShowPopupMenuHook(CUIPopupMenu* popup);
    virtual BOOL FillAddRemoveButtonsHook(CUIPopupMenu* popup, UINT toolbarId);
    virtual void OnClosePopupMenuHook(CUIPopupMenu* popup);
    virtual BOOL DrawMenuImageHook(CDC* dc, CUIToolbarButton* item, const CRect& rect);
    virtual BOOL MenuButtonHook(CUIToolbarButton* item, TOOLINFOA* info);
    virtual BOOL GetButtonTooltipHook(CUIToolbarButton* item, CString& text);
    // TRUE: the frame painted the MDI client's background itself.
    virtual BOOL EraseClientBackgroundHook(CDC* dc);
    virtual void DrawMenuLogoHook(CDC* dc, CUIPopupMenu* popup, const CRect& rect);
    virtual BOOL AllowTearOffHook(CUIPopupMenu* popup, UINT id);
    virtual void ShowAllBars(BOOL show);
    // The client area takes the inner docking area less the border space.
    virtual void PositionClientArea();
    virtual BOOL MiniFrameHook(CUIMiniFrameWnd* miniFrame);
    virtual BOOL PaneCloseHook(CUIBaseControlBar* pane);
    virtual BOOL LoadMDIState(LPCSTR profileName);
    virtual BOOL SaveMDIState(LPCSTR profileName);
    // Reopens a document named in a saved tab layout and returns its child
    // frame; the frame reopens nothing.
    virtual CUIMDIChildWnd* OpenDocumentForState(LPCSTR documentName, CObject* state);
    // The in-place active item of the active view's document, if any.
    virtual COleClientItem* GetInPlaceActiveItem();

    // ---- What the toolkit asks of every frame kind ----
    BOOL MenuButtonToolHitTest(CUIToolbarButton* item, TOOLINFOA* info) override { return MenuButtonHook(item, info); }
    BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text) override
    {
        return GetButtonTooltipHook(item, text);
    }
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId) override
    {
        return FillAddRemoveButtonsHook(popup, resourceId);
    }
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd* miniFrame) override { return MiniFrameHook(miniFrame); }
    BOOL OnCloseDockingBar(CUIBaseControlBar* bar) override { return PaneCloseHook(bar); }
    BOOL CanCloseMiniFrame(CUIMiniFrameWnd* miniFrame) { return MiniFrameHook(miniFrame); }
    CFrameHelper* GetFrameHelper() override { return &m_helper; }
    CUIFrameDockManager* GetFrameDockManager() override { return &dockManager; }
    CUIFrameDockManager* GetDockManager() { return &dockManager; }

    // ---- Popups announce themselves ----
    // A popup opens (null: none is open any more): the helper records it,
    // a window popup gets the list of children.
    BOOL PreparePopupMenu(CUIPopupMenu* popup);
    BOOL ShowPopupMenu(CUIPopupMenu* popup) override { return PreparePopupMenu(popup); }
    void OnClosePopupMenu(CUIPopupMenu* popup) override { OnClosePopupMenuHook(popup); }
    BOOL OnDrawMenuImage(CDC* dc, CUIToolbarButton* item, const CRect& rect) override
    {
        return DrawMenuImageHook(dc, item, rect);
    }
    void OnDrawMenuLogo(CDC* dc, CUIPopupMenu* popup, const CRect& rect) override { DrawMenuLogoHook(dc, popup, rect); }
    BOOL OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar) override;

    // ---- The windows item of the window list ----
    // An item with that command and text follows the children in the
    // window popup: in place of the system's entry for more windows, or
    // always when alwaysShow. Command 0 (the start) appends none. The
    // command opens the Windows dialog.
    void SetWindowsCommand(UINT command, LPCSTR text, BOOL alwaysShow = FALSE);
    UINT GetWindowsCommand() const { return m_windowsCommand; }
    const CString& GetWindowsText() const { return m_windowsText; }

    // ---- Client area ----
    CUIMainClientAreaWnd& GetClientArea() { return m_clientArea; }
    // The Windows popup of the current menu (the last lookup's answer).
    HMENU GetWindowMenu() const { return m_windowMenu; }
    // The number in the tab layout's registry key.
    UINT GetStateId() const { return m_stateId; }
    void SetStateId(UINT id) { m_stateId = id; }
    // Whether the client area subclasses the system client when it is made.
    void SetSubclassClient(BOOL subclass) { m_subclassClient = subclass; }
    BOOL IsClosing() const { return m_closing; }
    BOOL IsMaximizedFrame() const { return m_maximized; }

    // ---- Framework overrides ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* context) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    BOOL NegotiateBorderSpace(UINT kind, LPRECT rect) override;
    void OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) override;
    void OnUpdateFrameMenu(HMENU menu) override;
    HMENU GetWindowMenuPopup(HMENU menuBar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    BOOL OnBarCheck(UINT id) override;
    void OnUpdateControlBarMenu(CCmdUI* cmdUI) override;
    // Help: the context-help routine while the frame runs it (data 0),
    // else the framework's help.
    virtual void ShowHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override { ShowHelp(data, command); }

    // The embedded dock manager (public: tests and the docking code reach it).
    CUIFrameDockManager dockManager;

    // ---- Handlers ----
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSizing(UINT side, LPRECT rect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnActivateApp(BOOL active, DWORD threadId);
    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnExitSizeMove();
    afx_msg void OnContextHelp();
    afx_msg void OnWindowNew();

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The windows command: the Windows dialog over this frame.
    virtual void ShowWindowsDialog();

    CUIMainClientAreaWnd m_clientArea;
    HMENU m_windowMenu;
    CFrameHelper m_helper;
    BOOL m_inContextHelp;
    BOOL m_subclassClient;
    UINT m_windowsCommand;
    CString m_windowsText;
    BOOL m_alwaysShowWindowsItem;
    BOOL m_maximized;
    BOOL m_minimized;
    BOOL m_closing;
    UINT m_stateId;
    BOOL m_inRecalc;

private:
    // Copies the system's child list from the window menu into the popup;
    // FALSE when the popup is no window popup.
    void AppendWindowList(CUIPopupMenu* popup);
};
