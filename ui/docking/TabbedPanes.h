// Tab windows and tabbed panes as the bars see them: a bar whose parent is a
// tab window is a tab; a tabbed pane holds such a tab window. These classes
// keep only what the bars ask: which tabs exist, which are visible, whether
// a tab may be detached.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Wnd.h"
#include "ui/frame/ControlBar.h"

class CUIBaseTabWnd : public CWnd
{
    DECLARE_DYNCREATE(CUIBaseTabWnd)
public:
    CUIBaseTabWnd() = default;
    BOOL Create(const CRect& rect, CWnd* pParent, UINT id);

    // Appends a tab for the window (a bar, or the wrapper standing for it).
    int AddTab(CWnd* pWnd, BOOL detachable = TRUE);
    void RemoveTab(int index);
    int GetTabsNum() const { return (int)tabs.size(); }
    int GetVisibleTabsNum() const;
    // -1 when the window has no tab.
    int GetTabFromHwnd(HWND hWnd) const;
    CWnd* GetTabWnd(int index) const;
    BOOL IsTabVisible(int index) const;
    BOOL IsTabDetachable(int index) const;
    void ShowTab(int index, BOOL show, BOOL recalc = TRUE);
    int GetActiveTab() const { return activeTab; }
    void SetActiveTab(int index) { activeTab = index; }
    // The border the look gives docking tabs; -1 is the tab window's default.
    void SetTabBorderSize(int size, BOOL repaint = TRUE);
    int GetTabBorderSize() const { return tabBorderSize; }

protected:
    struct Tab
    {
        HWND window;
        BOOL visible;
        BOOL detachable;
    };
    std::vector<Tab> tabs;
    int activeTab = -1;
    int tabBorderSize = -1;
};

class CUITabWnd : public CUIBaseTabWnd
{
    DECLARE_DYNCREATE(CUITabWnd)
};

// Stands between a tab window and a plain window that is not a bar.
class CUIDockingCBWrapper : public CWnd
{
    DECLARE_DYNCREATE(CUIDockingCBWrapper)
};

class CUIBaseTabbedBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUIBaseTabbedBar)
public:
    CUIBaseTabbedBar();
    ~CUIBaseTabbedBar() override;

    BOOL DocksInPaneArea() const override { return TRUE; }
    BOOL CreateTabbed(const CRect& rect, CWnd* pParent, UINT id);

    CUIBaseTabWnd* GetUnderlinedWindow() const { return tabWnd; }
    void RemoveControlBar(CUIBaseControlBar* pBar);
    BOOL ShowTab(CWnd* pBar, BOOL show, BOOL delay, BOOL activate);
    bool DetachControlBar(CWnd* pBar, int index, DWORD flags);
    int GetTabsNum() const { return tabWnd != nullptr ? tabWnd->GetTabsNum() : 0; }

protected:
    CUIBaseTabWnd* tabWnd;  // owned
};

// The docking tabbed pane. Every one with a window is listed so that a change
// of look reaches them all.
class CUITabbedControlBar : public CUIBaseTabbedBar
{
    DECLARE_DYNCREATE(CUITabbedControlBar)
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
