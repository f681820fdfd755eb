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
#include "ui/docking/DockingControlBar.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"

class CArchive;

// A docking pane whose content is one other window, so that a window that is
// not a docking pane can be a detachable tab and float on its own.
class CUIDockingCBWrapper : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUIDockingCBWrapper)
public:
    CUIDockingCBWrapper() = default;

    // Re-parents the window into the wrapper, which then fills with it.
    void SetWrappedWnd(CWnd* pWnd);
    CWnd* GetWrappedWnd() const;
    // The size the next wrapper is made with and the placement it starts
    // from, shared by all wrappers.
    static CRect s_rememberedRect;
    void RestoreRemembered();

    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    // Wrappers are made with new by the tab window and go with their window.
    void PostNcDestroy() override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    HWND wrapped = nullptr;
};

// A docking pane whose client area is a tab window holding other bars as
// tabs. Made when a pane is dropped on another as a tab.
class CUIBaseTabbedBar : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUIBaseTabbedBar)
public:
    // autoDestroy: the object deletes itself when its window is destroyed.
    explicit CUIBaseTabbedBar(BOOL autoDestroy = FALSE);
    ~CUIBaseTabbedBar() override;

    // A visible pane with a caption, its tab window made at creation.
    BOOL CreateTabbed(const CRect& rect, CWnd* pParent, UINT id);

    // ---- Replaced operations of the pane ----
    // The pane's record, then the auto-destroy flag.
    void ArchiveState(CArchive& ar) override;
    void GetTabDropAreas(CRect& upper, CRect& lower) override;
    BOOL TabsAtBottom() override;
    BOOL IsSinglePane() const override;

    // ---- Tabs ----
    CUIBaseTabWnd* GetUnderlyingWindow() const { return tabWnd; }
    // A tabbed pane given as pBar hands all its tabs over and is destroyed:
    // the answer is then FALSE. Any other bar becomes the last tab (TRUE).
    BOOL AddBarAsTab(CUIBaseControlBar* pBar, BOOL visible, BOOL activate, BOOL detachable);
    // The bar's tab goes (its window stays); the last tab going takes the
    // pane with it.
    void RemoveControlBar(CUIBaseControlBar* pBar);
    BOOL ShowTab(CWnd* pBar, BOOL show, BOOL delay, BOOL activate);
    // The tab leaves as a floating bar (dockMethod: how it was asked; 1 a
    // mouse drag in progress).
    BOOL DetachTab(CWnd* pBar, int index, int dockMethod, BOOL flag);
    // One tab left in a tab window that hides its single tab: that tab's bar
    // takes the pane's place and the pane is hidden.
    void ReplaceByLastTab();
    int GetTabCount() const { return tabWnd != nullptr ? tabWnd->TabCount() : 0; }
    int GetVisibleTabCount() const { return tabWnd != nullptr ? tabWnd->VisibleTabCount() : 0; }
    // The pane's caption follows its active tab's label.
    void SetCaptionFromTab(BOOL on) { captionFromTab = on; }
    BOOL IsCaptionFromTab() const { return captionFromTab; }
    // The first tab whose window has that control id, or null.
    CWnd* FindTabBarById(UINT id) const;
    CWnd* GetTabBar(int index) const { return tabWnd != nullptr ? tabWnd->GetTabWindow(index) : nullptr; }
    // The tab window's restored tab state, after a layout was loaded.
    void ApplyRestoredTabs(BOOL flag);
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

    BOOL autoDestroy;
    BOOL captionFromTab = TRUE;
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
    CUITabbedControlBar() = default;
    ~CUITabbedControlBar() override;

    // Gives every live pane's tab window the current look's docking tab
    // style. The shared automatic tab colours belong to the full tab window
    // and are not kept here.
    static void ApplyTabLookToAll();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
