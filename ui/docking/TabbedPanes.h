// Tab windows and tabbed panes as the bars see them: a bar whose parent is a
// tab window is a tab; a tabbed pane is a docking pane holding such a tab
// window. These classes keep only what the bars and panes ask: which tabs
// exist, which are visible, whether a tab may be detached, adding and
// removing tabs, and the tab window's record. The tab strip is not drawn:
// the active tab fills the tab window.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/docking/DockingControlBar.h"

class CArchive;
class CImageList;

// One tab as the layout archive keeps it.
struct TabStateRecord
{
    CString label;
    BOOL visible = TRUE;
    int controlId = 0;          // of the tab's window
    BOOL detachable = TRUE;
    COLORREF textColor = (COLORREF)-1;
    COLORREF backColor = (COLORREF)-1;
};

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
    // Makes the tab active; only the active visible tab's window shows.
    void SetActiveTab(int index);
    // Sizes every tab's window to the client area and shows the active one.
    void LayoutTabs();
    // The tab of pBar (or at index, when pBar is null) leaves as a floating
    // bar; FALSE when that tab may not be detached.
    BOOL TearOffTab(CWnd* pBar, int index, BOOL flag);
    // The tab strip (screen); empty while no tab is visible.
    CRect GetTabStripRect() const;
    // The border the look gives docking tabs; -1 is the tab window's default.
    void SetTabBorderSize(int size, BOOL repaint = TRUE);
    int GetTabBorderSize() const { return tabBorderSize; }

    // ---- What the looks read to paint tabs ----
    // Styles 1 and 2 are flat (trapezoids), 4 and 5 sloped, 0 and 3 3-D.
    enum TabStyle
    {
        Style3D = 0,
        StyleFlat = 1,
        StyleFlatSharedScroll = 2,
        Style3DScroll = 3,
        StyleSloped = 4,
        StyleSlopedWide = 5,
    };
    BOOL IsFlatStyle() const { return tabStyle == StyleFlat || tabStyle == StyleFlatSharedScroll; }
    BOOL IsSlopedStyle() const { return tabStyle == StyleSloped || tabStyle == StyleSlopedWide; }

    // -1 when the tab has no colour of its own (or the index is outside).
    COLORREF GetTabBkColor(int index) const;
    COLORREF GetTabTextColor(int index) const;
    void SetTabColors(int index, COLORREF back, COLORREF text);
    CString GetTabLabel(int index) const;
    void SetTabLabel(int index, LPCSTR label);
    HICON GetTabHicon(int index) const;
    void SetTabIcon(int index, HICON icon);
    // Index into the tab window's image list; -1 none.
    int GetTabImage(int index) const;
    void SetTabImage(int index, int image);
    BOOL HasTabIcon(int index) const;
    // The image list's image size, or the small-icon size without a list.
    CSize GetImageSize() const;

    // The tab window's record in the layout archive: the tab count, each
    // tab's record (label, visible, control id, detachable, text and back
    // colours), the active tab and the location (0 bottom, 1 top), all
    // 32-bit. Loading keeps the records for the tabbed pane to apply.
    void Serialize(CArchive& ar) override;
    const std::vector<TabStateRecord>& GetRestoredTabs() const { return restoredTabs; }
    // After a layout was loaded: the tabs named by the kept records take
    // their order, labels, flags and colours; the active tab and the
    // location follow. Tabs the records do not name keep their places
    // after them.
    void ApplyRestoredTabState(BOOL flag);
    int GetRestoredActiveTab() const { return restoredActiveTab; }
    int GetRestoredLocation() const { return restoredLocation; }

    int tabStyle = Style3D;
    BOOL tabsAtTop = FALSE;
    CRect tabArea{0, 0, 0, 0};   // where the tabs lie
    CRect pageArea{0, 0, 0, 0};  // the rest of the client area, holding the pages
    int tabHeight = 0;           // 0 while the tabs are hidden
    int firstVisibleTab = 0;
    CImageList* imageList = nullptr;  // not owned
    BOOL labelsNoPrefix = FALSE;
    // Space between a tab's edge and its label, for every tab window.
    static int s_textMargin;

protected:
    struct Tab
    {
        HWND window;
        BOOL visible;
        BOOL detachable;
        COLORREF backColor;
        COLORREF textColor;
        CString label;
        HICON icon;
        int image;
    };
    const Tab* TabAt(int index) const;
    std::vector<Tab> tabs;
    int activeTab = -1;
    int tabBorderSize = -1;
    std::vector<TabStateRecord> restoredTabs;
    int restoredActiveTab = -1;
    int restoredLocation = 0;
};

class CUITabWnd : public CUIBaseTabWnd
{
    DECLARE_DYNCREATE(CUITabWnd)
};

// Stands between a tab window and a plain window that is not a bar.
// A button of a tab window's strip (scroll arrows, close).
class CUITabStripButton : public CWnd
{
    DECLARE_DYNCREATE(CUITabStripButton)
public:
    BOOL pushed = FALSE;
    BOOL highlighted = FALSE;
};

class CUIDockingCBWrapper : public CWnd
{
    DECLARE_DYNCREATE(CUIDockingCBWrapper)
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
    CUIBaseTabWnd* GetUnderlinedWindow() const { return tabWnd; }
    // A tabbed pane given as pBar hands all its tabs over and is destroyed:
    // the answer is then FALSE. Any other bar becomes the last tab (TRUE).
    BOOL AddBarAsTab(CUIBaseControlBar* pBar, BOOL visible, BOOL activate, BOOL detachable);
    // The bar's tab goes (its window stays); the last tab going takes the
    // pane with it.
    void RemoveControlBar(CUIBaseControlBar* pBar);
    BOOL ShowTab(CWnd* pBar, BOOL show, BOOL delay, BOOL activate);
    // The tab leaves as a floating bar (dockMethod: how it was asked).
    bool DetachControlBar(CWnd* pBar, int index, DWORD dockMethod);
    int GetTabsNum() const { return tabWnd != nullptr ? tabWnd->GetTabsNum() : 0; }
    int GetVisibleTabsNum() const { return tabWnd != nullptr ? tabWnd->GetVisibleTabsNum() : 0; }
    // The first tab whose window has that control id, or null.
    CWnd* FindTabBarById(UINT id) const;
    CWnd* GetTabBar(int index) const { return tabWnd != nullptr ? tabWnd->GetTabWnd(index) : nullptr; }
    // The tab window's restored tab state, after a layout was loaded.
    void ApplyRestoredTabs(BOOL flag);
    BOOL IsAutoDestroy() const { return autoDestroy; }
    void SetAutoDestroy(BOOL value) { autoDestroy = value; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcDestroy();
    afx_msg LRESULT OnCheckEmpty(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    BOOL autoDestroy;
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
