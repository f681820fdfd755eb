// Tab windows and tabbed panes as the bars see them: a bar whose parent is a
// tab window is a tab; a tabbed pane holds such a tab window. These classes
// keep only what the bars ask: which tabs exist, which are visible, whether
// a tab may be detached.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/frame/ControlBar.h"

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
    void SetActiveTab(int index) { activeTab = index; }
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

class CUIBaseTabbedBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUIBaseTabbedBar)
public:
    CUIBaseTabbedBar();
    ~CUIBaseTabbedBar() override;

    BOOL IsSizeablePane() const override { return TRUE; }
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
