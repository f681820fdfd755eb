// CUIMDIChildWnd: a document window inside the toolkit's multiple-document
// frame. It has a dock manager of its own (bars may dock inside a document
// window), tells the frame's client area when its title, icon or activation
// changes so that its document tab follows, takes the tabbed look (no
// caption, covering the client) when the client area removes its system
// menu, and answers what the client area needs to show and save its tab.
#pragma once

#include <windows.h>
#include "framework/Mdi.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/FrameKind.h"

class CUIMDIFrameWnd;
class CUITabWnd;
class CUIToolbarButton;
struct CPrintPreviewState;

class CUIMDIChildWnd : public CMDIChildWnd, public CUIFrameKind, public CUIDockingFrame
{
    DECLARE_DYNCREATE(CUIMDIChildWnd)
public:
    CUIMDIChildWnd();
    ~CUIMDIChildWnd() override;

    // ---- Forwarders to the child's own dock manager ----
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after);
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass);
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge);
    CUIBaseControlBar* LookupBarById(UINT id) { return dockManager.LookupBarById(id, TRUE); }
    // Bars docked inside a document window cannot float: a floatable bar
    // loses that right; one that can float or resize docks on any side,
    // any other is only registered at the head.
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0);
    void SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate);

    // ---- New virtual operations, in slot order ----
    void AdjustDockingLayout(HDWP hdwp = nullptr) override;
    virtual BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame);
    virtual BOOL GetButtonTooltipHook(CUIToolbarButton* item, CString& text);
    // The tab label: the window's text.
    virtual CString GetFrameText();
    // The small icon (WM_GETICON, else the class's); may be null.
    virtual HICON GetFrameIcon();
    // FALSE: the child gets no document tab.
    virtual BOOL CanShowOnTab();
    // TRUE: the Windows dialog's Save leaves the child out.
    virtual BOOL IsExcludedFromSave();
    // The active document's path (empty without one), stored to reopen the
    // document later; *state (when given) is set to null.
    virtual CString GetDocumentName(CObject** state);

    // ---- What the toolkit asks of every frame kind ----
    BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) override { return FALSE; }
    BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text) override
    {
        return GetButtonTooltipHook(item, text);
    }
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId) override;
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd*) override { return TRUE; }
    BOOL OnCloseDockingBar(CUIBaseControlBar*) override { return TRUE; }
    CUIFrameDockManager* GetFrameDockManager() override { return &dockManager; }
    CUIFrameDockManager* GetDockManager() { return &dockManager; }

    // The frame this child belongs to, when it is a toolkit MDI frame.
    CUIMDIFrameWnd* GetUIMDIFrame() const { return m_mdiFrame; }

    // ---- Framework overrides ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    void ActivateFrame(int showCommand = -1) override;
    void OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    BOOL OnBarCheck(UINT id) override;
    void OnUpdateControlBarMenu(CCmdUI* cmdUI) override;

    // ---- Handlers ----
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSizing(UINT side, LPRECT rect);
    afx_msg void OnDestroy();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetIcon(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStyleChanged(int styleType, LPSTYLESTRUCT style);

    // ---- What the client area reads and writes ----
    // The tab window showing this child's tab in tab-groups mode; null
    // otherwise.
    CUITabWnd* tabGroup;
    // Set by the client area as it removes the tab of a child being
    // destroyed: the child's size handling then does nothing.
    BOOL closing;
    // The embedded dock manager.
    CUIFrameDockManager dockManager;
    // Where the child returns when it gets its caption back (MDI client
    // coordinates); empty until the caption was first taken away.
    CRect normalRect;

protected:
    DECLARE_MESSAGE_MAP()

    CUIMDIFrameWnd* m_mdiFrame;
    BOOL m_maximized;
    BOOL m_minimized;
    BOOL m_inRecalc;

private:
    // The view (first pane) in the inner docking area less the border space.
    void PlaceView();
    // Sizes the child so that its client area covers the MDI client's.
    void CoverClient();
    // The client area refreshes its document tabs.
    void RefreshTabs();
    BOOL UsesTabGroups() const;
};
