// CUIFrameWnd: the toolkit's single-document frame window, the base of the
// application's frames. It embeds a CFrameHelper and a dock manager; its
// keyboard and mouse messages pass through the helper's routing for popup
// menus, mnemonics and customisation before the framework translates
// accelerators, and popups announce themselves to it. The bars and the view
// are laid out by the dock manager.
#pragma once

#include <windows.h>
#include "framework/Frame.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/PopupMenu.h"

class COleClientItem;
class CUIToolbarButton;
class CUIControlBar;
class CUIToolBar;
struct CPrintPreviewState;

// The command that opens the customise sheet in the program's frames.
#define ID_UI_CUSTOMIZE 32770

class CUIFrameWnd : public CFrameWnd, public CUIPopupMenuHost, public CUIFrameHelperOwner, public CUIFrameKind
{
    DECLARE_DYNCREATE(CUIFrameWnd)
public:
    CUIFrameWnd();
    ~CUIFrameWnd() override;

    // ---- Forwarders to the dock manager ----
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after);
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE);
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass,
                                      const CUIBaseControlBar* exclude = nullptr);
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge);
    BOOL EnableDockingSides(DWORD alignment);
    CUIBaseControlBar* LookupBar(UINT id);

    // ---- New virtual operations, in slot order ----
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    // A floating frame moved: the dock manager keeps it on screen and may
    // dock it; FALSE when it was docked (and is gone).
    virtual BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame);
    virtual void PositionClientWindow();
    // The item active in place in the active view's document; null when
    // there is none or the document is no OLE document.
    virtual COleClientItem* GetInPlaceActiveItem();
    virtual BOOL OnShowPopupMenu(CUIPopupMenu* popup);
    virtual BOOL OnPreparePopupMenu(CUIPopupMenu* popup, BOOL flag);
    void OnClosePopupMenu(CUIPopupMenu* popup) override;
    BOOL OnDrawMenuImage(CDC* dc, CUIToolbarButton* item, const CRect& rect) override;
    BOOL MenuButtonToolHitTest(CUIToolbarButton* item, TOOLINFOA* info) override;
    BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text) override;
    void OnDrawMenuLogo(CDC* dc, CUIPopupMenu* popup, const CRect& rect) override;
    BOOL OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar) override;
    // Hides every visible bar (remembering them) or shows the remembered
    // ones again.
    virtual void ShowAllBars(BOOL show);
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd* miniFrame) override;
    BOOL OnCloseDockingBar(CUIBaseControlBar* bar) override;

    // The floating-frame close hook under the name the application uses.
    BOOL CanCloseMiniFrame(CUIMiniFrameWnd* miniFrame) { return OnCloseMiniFrame(miniFrame); }
    // Lets the helper add the buttons a bar no longer shows to its "Add or
    // Remove Buttons" list; TRUE.
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId) override;

    // Called by a popup as it opens: the helper records it first.
    BOOL ShowPopupMenu(CUIPopupMenu* popup) override;

    // Binds the dock manager and lets the helper move the window to its
    // saved place before the framework's own step.
    virtual BOOL PrepareCreate(CREATESTRUCT& cs);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override { return PrepareCreate(cs); }

    // Records the resource id in the helper, reads the large-icons option
    // before any bar exists, runs the framework's load and then loads the
    // toolkit state saved for this frame.
    virtual BOOL LoadFrameResources(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                                    CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override
    {
        return LoadFrameResources(resourceId, style, parent, context);
    }

    // How a message fares before the framework's own pre-translation.
    enum PreprocessResult
    {
        preprocessPass,       // the framework's pre-translation follows
        preprocessConsumed,   // handled here
        preprocessNoTranslate // not handled, and not translated either
    };
    virtual PreprocessResult PreprocessMessage(MSG* msg);

    CFrameHelper* GetFrameHelper() override { return &m_helper; }
    CUIFrameDockManager* GetDockManager() { return &m_dockManager; }

    // The framework's layout: the dock manager places the bars, the view
    // takes what is left. Not re-entered, nothing while minimised.
    void RelayoutFrame(BOOL notify = TRUE);
    void RecalcLayout(BOOL notify = TRUE) override { RelayoutFrame(notify); }
    // Border queries are answered with the dock manager's client area.
    virtual BOOL NegotiateBorders(UINT kind, LPRECT rect);
    BOOL NegotiateBorderSpace(UINT kind, LPRECT rect) override { return NegotiateBorders(kind, rect); }
    // Print preview on or off: the dock manager hides or shows its bars;
    // the framework's switch may not change the record's bar mask.
    void OnSetPreviewMode(BOOL on, CPrintPreviewState* state) override;

    // The framework's update; while the menu bar shows, no Windows menu
    // unless an in-place item is active.
    void UpdateFrameMenu(HMENU menu);
    void OnUpdateFrameMenu(HMENU menu) override { UpdateFrameMenu(menu); }
    // The update now, and again at the next idle time.
    void ScheduleMenuUpdate(HMENU menu);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnBarCheck(UINT id) override;
    void OnUpdateControlBarMenu(CCmdUI* cmdUI) override;
    // Help: a request with data 0 while context help runs starts the pick
    // again; otherwise the framework's help.
    virtual void ShowHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override { ShowHelp(data, command); }

    // The message handlers, also called by derived frames around their own
    // work.
    void HandleClose();
    void HandleDestroy();
    void HandleActivate(UINT state, CWnd* other, BOOL minimized);
    void HandleSize(UINT type, int cx, int cy);

    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized) { HandleActivate(state, other, minimized); }
    afx_msg void OnClose() { HandleClose(); }
    afx_msg void OnDestroy() { HandleDestroy(); }
    afx_msg void OnSize(UINT type, int cx, int cy) { HandleSize(type, cx, cy); }
    afx_msg void OnSizing(UINT side, LPRECT rect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnActivateApp(BOOL active, DWORD threadId);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    // The customise command: opens the customise sheet for this frame.
    afx_msg void OnCustomize();
    // Context help: the user picks the object to get help on.
    afx_msg void OnContextHelp();

protected:
    DECLARE_MESSAGE_MAP()
    // The framework's command entry: accelerator commands close an open
    // popup instead of running, and customise mode routes nothing.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CFrameHelper m_helper;
    CUIFrameDockManager m_dockManager;
    BOOL m_inContextHelp;
    BOOL m_wasMaximized;
    BOOL m_isMinimized;
    BOOL m_inRecalc;
};
