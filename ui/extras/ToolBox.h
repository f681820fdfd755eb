// The tool box: a docking pane that offers tools as a column of check-style
// buttons, grouped into pages, one tool selected at a time; selecting a tool
// posts WM_COMMAND (the tool box's id, the tool box window) to the owner.
// CUIToolBox shows the pages as the folders of an embedded outlook bar,
// CUIToolBoxEx as groups of a tasks pane.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/extras/TasksPane.h"
#include "ui/frame/ControlBar.h"
#include "ui/looks/Button.h"
#include "ui/looks/OutlookBar.h"

class CUIToolBox;
class CUIToolBoxEx;

// A page's row height: the larger of its minimum and the text height, plus
// the 4 pixels between rows.
int ToolBoxRowHeight(int minimumRowHeight, int textHeight);

// Where the tools of a page go. Rows start 4 pixels below the client top;
// tools before the first visible one and tools whose row would end below the
// client bottom get an empty rectangle; every tool whose row ends at or
// beyond the bottom counts as below.
struct ToolBoxPageLayout
{
    std::vector<CRect> tools;
    int below = 0;
};
ToolBoxPageLayout LayoutToolBoxPage(const CRect& client, int toolCount, int firstVisible, int rowHeight);

// The first visible tool of a page scrolled by offset pixels: whole rows,
// rounded up.
int ToolBoxFirstVisibleForOffset(int offset, int rowHeight);

// One tool: a check-style button whose background and content the look
// paints.
class CUIToolBoxButton : public CUIButton
{
    DECLARE_DYNAMIC(CUIToolBoxButton)
public:
    CUIToolBoxButton();

    BOOL IsChecked() const { return GetSafeHwnd() && GetCheck() == BST_CHECKED; }

    void PaintBackground(CDC* dc, CRect rect) override;
    void PaintBorder(CDC* dc, CRect& rect, UINT itemState) override;

    // The hover state under the name the looks read.
    BOOL& m_hot;
};

// A page of tools.
class CUIToolBoxPage : public CUIControlBar
{
    DECLARE_DYNAMIC(CUIToolBoxPage)
public:
    CUIToolBoxPage();
    ~CUIToolBoxPage() override;

    // The page window, titled name, as a child of parent. The page deletes
    // itself when its window goes.
    BOOL CreatePage(LPCSTR name, CWnd* parent, UINT id);
    // A new tool at the end of the page; its index, -1 when the button
    // cannot be made.
    int AddTool(LPCSTR label, UINT id = 0);

    // Checks that tool and unchecks the previous one; -1 unchecks all.
    BOOL SelectTool(int index);
    int GetSelectedTool() const { return selected; }
    // Scrolls so that the tool at that pixel offset of the column comes first.
    void ScrollTo(int offset);
    void Layout();
    int GetRowHeight() const;

    int GetToolCount() const { return (int)tools.size(); }
    CUIToolBoxButton* GetTool(int index) const;
    int GetFirstVisible() const { return firstVisible; }
    void SetFirstVisible(int index) { firstVisible = index < 0 ? 0 : index; }
    int GetToolsBelow() const { return toolsBelow; }
    void SetMinimumRowHeight(int height) { minimumRowHeight = height; }

    BOOL ShowBarContextMenu(int, int) override { return 0; }

    CUIToolBox* ownerToolBox = nullptr;
    CUIToolBoxEx* ownerToolBoxEx = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcDestroy();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    void Repaint();
    // The index of this page in its host, -1 without one.
    int IndexInHost() const;

    std::vector<CUIToolBoxButton*> tools;   // owned
    int minimumRowHeight = 0;
    int selected = -1;
    int firstVisible = 0;
    int toolsBelow = 0;
};

// The outlook bar inside a CUIToolBox.
class CUIToolBoxBar : public CUIOutlookBar
{
    DECLARE_DYNCREATE(CUIToolBoxBar)
public:
    void OnActiveTabChanged(int index) override;
    void OnScrollPage(BOOL down) override;
};

class CUIToolBox : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUIToolBox)
public:
    CUIToolBox();

    // ---- New virtual operations, in slot order ----
    virtual void OnToolSelected(int page, int tool);
    virtual void UpdateScrollArrows();
    virtual void ScrollActivePage(BOOL down);

    // A new page (a folder of the outlook bar); its index, -1 on failure.
    int AddPage(LPCSTR name);
    // A tool at the end of a page; its index, -1 for a page that does not
    // exist.
    int AddTool(int page, LPCSTR label, UINT id = 0);
    int GetPageCount() const;
    CUIToolBoxPage* GetPage(int index) const;
    int IndexOfPage(const CUIToolBoxPage* page) const;
    CUIToolBoxPage* GetActivePage() const;
    CUIOutlookBar& GetOutlookBar() { return outlookBar; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    CUIToolBoxBar outlookBar;
};

// A tool box whose pages are tasks-pane groups (one caption per page).
class CUIToolBoxEx : public CUITasksPane
{
    DECLARE_DYNCREATE(CUIToolBoxEx)
public:
    CUIToolBoxEx();

    // ---- Replaced operations of the tasks pane ----
    BOOL IsToolBox() const override { return TRUE; }
    void DrawBackground(CDC* dc, CRect rect) override;
    void OnRepositionChild(HWND child, int offset) override;
    DWORD GetDockingMode() const override { return CUIBaseControlBar::GetDockingMode(); }

    // ---- New virtual operation ----
    // Notifies the owner and clears the selection of every other group;
    // the number of groups.
    virtual int OnToolSelected(int page, int tool);

    // A new page: a group of its own hosting the page window; the page's
    // index, -1 on failure.
    int AddPage(LPCSTR name);
    int AddTool(int page, LPCSTR label, UINT id = 0);
    CUIToolBoxPage* GetPage(int index) const;
    int IndexOfPage(const CUIToolBoxPage* page) const;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
};

// Posts the tool box's notification: WM_COMMAND with its control id to its
// owner (or its parent).
void PostToolBoxNotification(CWnd* toolBox);
