// Tabbed panes: docking panes whose client area is a tab window holding
// other bars as tabs, and the wrapper that lets a window which is not a
// docking pane be such a tab. They keep what the bars and the layout ask of
// them: adding, detaching and removing tabs, and re-applying a loaded tab
// state.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/docking/DockingCBWrapper.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"

class CArchive;

// A docking pane whose client area is a tab window holding other bars as
// tabs. Made when a pane is dropped on another as a tab.
class CUIBaseTabbedBar : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUIBaseTabbedBar)
public:
    // autoDestroy: the object deletes itself when its window is destroyed.
    explicit CUIBaseTabbedBar(BOOL autoDestroy = FALSE);
    ~CUIBaseTabbedBar() override;

    // ---- Replaced operations of the pane ----
    // The pane's record, then the auto-destroy flag.
    void ArchiveState(CArchive& ar) override;
    // Its own icon, else the active tab's.
    HICON GetBarIcon(BOOL big) override;
    // In a floating frame the frame shows the active tab's icon.
    BOOL FloatBar(CRect rect, int dockMethod, bool show = true) override;
    void RecordCurrentPosition() override;
    // Loading records the tab ids and passes the same arguments on to every
    // bar tab; saving fails as soon as a tab fails.
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    // Each docking-pane tab records where it sits among the tabs first.
    void RecordDockPosition() override;
    // Back to the recent placement (method 2) the pane breaks up when its
    // own record does not lead elsewhere: each detachable pane tab docks at
    // its own recent place. FALSE when nothing was left of the pane.
    int DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod) override;
    // Into auto-hide, every detachable pane tab gets a strip of its own; the
    // strips form one group. Kept tabs auto-hide with the pane.
    CUIAutoHideToolBar* SwitchAutoHide(BOOL mode, DWORD alignment, CUIAutoHideToolBar* pStrip,
                                       BOOL animate) override;
    void GetTabDropAreas(CRect& upper, CRect& lower) override;
    BOOL TabsAtBottom() override;
    BOOL IsSinglePane() const override;

    // ---- Tabs ----
    virtual CUIBaseTabWnd* GetTabWnd() const { return tabWnd; }
    virtual int GetTabCount() const { return tabWnd != nullptr ? tabWnd->TabCount() : 0; }
    virtual int GetVisibleTabCount() const { return tabWnd != nullptr ? tabWnd->VisibleTabCount() : 0; }
    // Whether the tab window hides its strip while fewer than two tabs are
    // visible.
    virtual BOOL GetTabWndState() const { return tabWnd != nullptr && tabWnd->IsHideSingleTab(); }
    // TRUE: the pane goes when its last tab is removed.
    virtual BOOL DestroyWhenEmpty() const { return TRUE; }
    // A tabbed pane given as pBar hands all its tabs over and is destroyed:
    // the answer is then FALSE. Any other bar becomes the last tab (TRUE).
    virtual BOOL AddBarAsTab(CUIBaseControlBar* pBar, BOOL visible, BOOL activate, BOOL detachable);
    // The tab leaves as a floating bar (dockMethod: how it was asked; 1 a
    // mouse drag in progress, 2 back to its recent place).
    virtual BOOL DetachTab(CWnd* pBar, int index, int dockMethod, BOOL flag);
    // The bar's tab is torn off by the tab window; FALSE when pBar is not a tab.
    virtual BOOL FloatTab(CWnd* pBar, BOOL flag);
    // The bar's tab goes (its window stays). FALSE when pBar is not a tab,
    // and when it was the last one and the pane is going with it.
    virtual BOOL RemoveTabBar(CWnd* pBar);
    virtual BOOL ShowTabBar(CWnd* pBar, BOOL show, BOOL delay, BOOL activate);
    // The first tab whose window has that control id, or null.
    virtual CWnd* FindTabBarById(UINT id) const;
    // unwrap: a docking wrapper's tab gives the window it wraps.
    virtual CWnd* GetTabBar(int index, BOOL unwrap = FALSE) const;
    // Index -1 and null when no tab is visible.
    virtual CWnd* GetFirstVisibleTab(int& index) const;
    // The tab window's restored tab state, after a layout was loaded.
    virtual void ApplyRestoredTabs(BOOL flag);
    virtual void SerializeTabWnd(CArchive& ar);
    // Storing, with at least one tab: DWORD count, then the tab bars'
    // control ids as DWORDs. Nothing otherwise.
    virtual void SaveTabbedBarIds(CArchive& ar);
    // The pane's caption follows its active tab's label.
    virtual void SetCaptionFromTab(BOOL on) { captionFromTab = on; }
    virtual BOOL IsCaptionFromTab() const { return captionFromTab; }
    // Called after the active tab changed.
    virtual void OnActiveTabChanged(int index);

    // Loading: a DWORD count and that many DWORD ids, appended to ids.
    static void LoadTabbedBarIds(CArchive& ar, std::vector<DWORD>& ids);

    // A visible pane with a caption, its tab window made at creation.
    BOOL CreateTabbed(const CRect& rect, CWnd* pParent, UINT id);
    // Names the frame layer calls.
    CUIBaseTabWnd* GetUnderlyingWindow() const { return tabWnd; }
    void RemoveControlBar(CUIBaseControlBar* pBar) { RemoveTabBar(pBar); }
    BOOL ShowTab(CWnd* pBar, BOOL show, BOOL delay, BOOL activate) { return ShowTabBar(pBar, show, delay, activate); }
    // One tab left in a tab window that hides its single tab: that tab's bar
    // takes the pane's place and the pane is hidden.
    void ReplaceByLastTab();
    // The tab ids in tab order as the last LoadState found them.
    const std::vector<DWORD>& GetLoadedTabIds() const { return tabIds; }
    BOOL IsAutoDestroy() const { return autoDestroy; }
    void SetAutoDestroy(BOOL value) { autoDestroy = value; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcDestroy();
    afx_msg LRESULT OnCheckEmpty(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

protected:
    DECLARE_MESSAGE_MAP()

    // The detachable docking-pane tab at index, or null.
    CUIDockingControlBar* DetachablePaneTab(int index) const;
    // Deletes the tab at index and gives its pane back its caption and its
    // tabbed position.
    void ReleasePaneTab(int index, CUIDockingControlBar* pTab);
    // A tab detached back to its recent place goes into the multi-pane
    // floating frame it belongs to; FALSE when none takes it.
    BOOL ReturnToMultiPaneFrame(CUIDockingControlBar* pPane);

    BOOL autoDestroy;
    BOOL captionFromTab = TRUE;
    std::vector<DWORD> tabIds;
    // Held as the base tab window: the outlook bar hosts its outlook window
    // here instead of a tab strip.
    CUIBaseTabWnd* tabWnd;  // owned
};

// The docking tabbed pane. Every one with a window is listed so that a change
// of look reaches them all.
class CUITabbedControlBar : public CUIBaseTabbedBar
{
    DECLARE_SERIAL(CUITabbedControlBar)
public:
    CUITabbedControlBar() : CUIBaseTabbedBar(FALSE) {}
    ~CUITabbedControlBar() override;

    virtual BOOL IsPlainTabbedPane() const { return TRUE; }

    // With one visible tab the whole pane closes; the active tab is hidden
    // in every case.
    void CloseParentMiniFrame() override;
    // Refused unless at least two tabs exist.
    BOOL DetachTab(CWnd* pBar, int index, int dockMethod, BOOL flag) override;
    // Refused without tabs.
    BOOL FloatTab(CWnd* pBar, BOOL flag) override;

    // Gives every live pane's tab window the current look's docking tab
    // border and the class-wide automatic tab colours (or the default
    // colours when they are off).
    static void ApplyTabLookToAll();
    // Class-wide tab settings: new panes take them at creation.
    static int s_tabStyle;
    static BOOL s_autoTabColors;
    static std::vector<COLORREF> s_autoColorList;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
