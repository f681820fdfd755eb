// CUITasksPane: a docking pane that shows pages of task groups like an
// explorer side bar. Each group has a caption and a list of tasks (clickable
// text lines with an icon, labels, separators, hosted child windows). Groups
// collapse with a sliding animation, the content scrolls by rows with
// scroll buttons or a scroll bar, and a click on a task posts its command.
// The pane keeps a browsing history of its pages (TasksPaneNavigation.*).
//
// TasksPane.cpp: pages, groups, tasks, the state archive and commands.
// TasksPaneLayout.cpp: the frame layout, the task layout and scrolling.
// TasksPaneInput.cpp: painting, the mouse, the animation and the timers.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/extras/TasksPaneNavigation.h"

class CUITasksPane;
class CUITasksGroup;
class CRecentFileList;

// A page of the pane: groups belong to one. Other hosts (the extended tool
// box) hang groups on pages of other classes; the look tells them apart by
// class.
class CUITasksPanePage : public CObject
{
    DECLARE_DYNAMIC(CUITasksPanePage)
public:
    CUITasksPanePage(LPCSTR name, CUITasksPane* pane) : m_strName(name), m_pTaskPane(pane) {}
    ~CUITasksPanePage() override = default;

    CString m_strName;
    CUITasksPane* m_pTaskPane;
};

// One line of a group: a command task, a plain label (command 0), a
// separator, or a hosted child window.
class CUITask : public CObject
{
public:
    CUITask() = default;
    CUITask(CUITasksGroup* group, LPCSTR name, int icon, UINT command, DWORD_PTR data, HWND child = nullptr,
            BOOL autoDestroy = FALSE, int childHeight = 0);
    ~CUITask() override;

    CUITasksGroup* m_pGroup = nullptr;
    CString m_strName;      // for command tasks the part before a tab
    UINT m_nCommandID = 0;  // 0: a plain label
    DWORD_PTR m_dwUserData = 0;
    HWND m_hwndChild = nullptr;
    BOOL m_bAutoDestroyWindow = FALSE;  // the task destroys its window
    CRect m_rect{0, 0, 0, 0};
    BOOL m_bVisible = TRUE;
    BOOL m_bEnabled = TRUE;
    int m_nChildHeight = 0;
    BOOL m_bSeparator = FALSE;
    int m_nIcon = -1;  // in the pane's task image list
    COLORREF m_clrText = (COLORREF)-1;
    COLORREF m_clrTextHot = (COLORREF)-1;
};

class CUITasksGroup : public CObject
{
public:
    CUITasksGroup() = default;
    CUITasksGroup(LPCSTR name, BOOL bottom, BOOL special, BOOL collapsed, CObject* page, HICON icon);
    ~CUITasksGroup() override;  // deletes its tasks

    CObject* m_pPage = nullptr;      // the page it belongs to (its class is tested)
    CUITasksPane* m_pPane = nullptr; // the pane whose metrics apply; null: the look's
    CString m_strName;               // caption text; empty: no caption
    std::vector<CUITask*> m_lstTasks;  // owned
    BOOL m_bBottom = FALSE;          // the last group of a page sits at the pane's bottom
    BOOL m_bSpecial = FALSE;
    CRect m_rectCaption{0, 0, 0, 0};
    CRect m_rectGroup{0, 0, 0, 0};
    BOOL m_bCollapsed = FALSE;
    BOOL m_bHasIcon = FALSE;
    HICON m_hIcon = nullptr;         // not owned
    CSize m_sizeIcon{0, 0};          // the caption icon's width and height
    COLORREF m_clrText = (COLORREF)-1;
    COLORREF m_clrTextHot = (COLORREF)-1;
};

// The steps a sliding group moves per animation tick: elapsed milliseconds
// at 30 ms a row, faster for a tall group (shown rows r of 10 or more).
int TasksPaneAnimationStep(DWORD elapsed, int shownPixels, int rowHeight);

class CUITasksPane : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUITasksPane)
public:
    CUITasksPane();
    ~CUITasksPane() override;

    // Indexes of m_metrics; -1 in an entry takes the look's value.
    enum Metric
    {
        VertMargin = 0,
        HorzMargin,
        GroupSpacing,
        CaptionMinHeight,
        CaptionTextIndent,
        CaptionVertOffset,
        TaskHorzIndent,
        IconTextGap,
        TaskSpacing,
        MetricCount,
    };
    // The pane's own value, or the current look's when that is -1.
    int GetMetric(int metric) const;

    // Window timers.
    enum
    {
        kAnimationTimer = 4,
        kScrollTimer = 5,
    };
    // Hit codes of the navigation caption buttons.
    enum
    {
        kHitBack = 23,
        kHitForward = 24,
        kHitOtherPanes = 25,
    };

    // ---- Building: pages, groups, tasks ----
    int AddPage(LPCSTR name);
    int GetPageCount() const { return (int)m_lstPages.size(); }
    CString GetPageName(int page) const;
    // A group on a page; returns its index among all groups of the pane,
    // -1 for a page that does not exist.
    int AddGroup(int page, LPCSTR name, BOOL bottom = FALSE, BOOL special = FALSE, HICON icon = nullptr);
    // A task of a group; command 0 makes a plain label. Returns the task's
    // index in its group, -1 for a group that does not exist.
    int AddTask(int group, LPCSTR name, int icon = -1, UINT command = 0, DWORD_PTR data = 0);
    int AddLabel(int group, LPCSTR name, int icon = -1) { return AddTask(group, name, icon, 0, 0); }
    int AddSeparator(int group);
    // A child window hosted by a task, given height pixels of the group.
    int AddWindow(int group, HWND window, int height, BOOL autoDestroy = FALSE, DWORD_PTR data = 0);
    BOOL RemoveTask(int group, int task, BOOL redraw = TRUE);
    void RemoveGroup(int group);
    void RemoveAllGroups(int page = -1);  // -1: of every page
    int GetGroupCount() const { return (int)m_lstGroups.size(); }
    int GetTaskCount(int group) const;
    CUITasksGroup* GetGroup(int group) const;
    CUITask* GetTask(int group, int task) const;
    BOOL ShowTask(int group, int task, BOOL show = TRUE, BOOL redraw = TRUE);
    BOOL SetTaskName(int group, int task, LPCSTR name);
    BOOL SetTaskTextColor(int group, int task, COLORREF color, COLORREF hotColor = (COLORREF)-1);
    BOOL SetGroupName(int group, LPCSTR name);
    BOOL SetGroupTextColor(int group, COLORREF color, COLORREF hotColor = (COLORREF)-1);
    BOOL CollapseGroup(int group, BOOL collapse = TRUE);
    void EnableGroupCollapse(BOOL enable) { m_bCollapsibleGroups = enable; }
    void EnableScrollButtons(BOOL enable);
    void EnableAnimation(BOOL enable) { m_bAnimation = enable; }

    // ---- Task icons ----
    // A strip of square-ish images cx wide, transparent colour mask.
    BOOL SetIconsList(UINT bitmapId, int cx, COLORREF mask = RGB(255, 0, 255));
    // Takes a copy of the list.
    void SetIconsList(HIMAGELIST images);
    BOOL SetTaskIcon(int group, int task, int icon);
    CImageList* GetTaskIcons() { return &m_imlTasks; }

    // ---- Navigation (TasksPaneNavigation.cpp) ----
    void SetActivePage(int page);
    int GetActivePage() const;
    virtual void GoBack();
    virtual void GoForward();
    virtual void GoHome();
    // Moves within the history without changing it (a history button's
    // menu): entry indexes GetHistory().
    void GoToHistoryEntry(int entry);
    virtual void OnPressOtherTaskPane();
    BOOL CanGoBack() const { return m_nHistoryPos > 0; }
    BOOL CanGoForward() const { return m_nHistoryPos < (int)m_arrHistory.size() - 1; }
    const std::vector<int>& GetHistory() const { return m_arrHistory; }
    int GetHistoryPos() const { return m_nHistoryPos; }
    void BuildPagesMenu();
    HMENU GetPagesMenu() const { return m_menuPages.GetSafeHmenu(); }
    void SetCaption(LPCSTR text);
    CString GetCaption() const { return m_strCaption; }
    // The toolbar is shown: the pane has 2 pages or more and no caption of
    // its own carrying the navigation buttons.
    BOOL NeedsNavigationToolBar() const;
    BOOL IsMenuShown() const { return m_bMenuShown; }

    // ---- The pane's own operations ----
    virtual void OnClickTask(int group, int task, UINT command, DWORD_PTR data);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void ShowCommandMessageString(UINT id);
    virtual void RecalcLayoutAndRedraw(BOOL redraw = TRUE);
    virtual BOOL IsToolBox() const { return FALSE; }
    virtual void DrawBackground(CDC* dc, CRect rect);
    virtual void OnDraw(CDC* dc);
    virtual void OnActivatePage(int) {}
    virtual BOOL GetRecentFileTitle(CRecentFileList* list, int index, CString& title) const;
    virtual void GetGroupBorders(CSize& borders) const;
    // A tool box scrolls a hosted window by the pixels of it above the
    // task area.
    virtual void OnRepositionChild(HWND, int) {}
    // Lays the current page's groups out (placing) or only measures them;
    // returns the content height.
    virtual int ReposTasks(BOOL measureOnly = FALSE);
    virtual CUITasksGroup* GroupCaptionHitTest(CPoint point) const;
    CUITask* TaskHitTest(CPoint point) const;

    // The frame layout: toolbar strip, scroll buttons or bar, task area.
    void AdjustScroll();
    void RecalcFrameLayout();
    void ScrollBy(int rows);  // as WM_VSCROLL does: clamped, redrawn when changed
    // One animation tick at the pane's clock.
    void StepAnimation();

    // ---- Replaced operations ----
    // After the docking pane's data: the nine metrics, the current page, the
    // page names and the caption.
    void ArchiveState(CArchive& ar) override;
    // The archive above as the REG_BINARY value "Settings" of
    // "UITasksPanes\UITasksPane-<index>[<id>]", beside the docking pane's own
    // state. Loading fails, and loads nothing, without that value.
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    void OnCaptionButtonClick(int hitCode) override;
    void PaintCaption(CDC* pDC, CRect caption) override;
    void TrackCaptionButtonHover(CPoint point) override;
    void ResetCaptionButtonStates() override;
    void CreateCaptionButtons() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The base sets the window text after the window exists: the first
    // page and the caption take it then.
    BOOL CreatePaneWithStyles(DWORD exStyle, LPCSTR caption, CWnd* pParent, const CRect& rect, BOOL hasCaption,
                              UINT id, DWORD style, DWORD tabbedStyle, DWORD behaviour,
                              CCreateContext* pContext = nullptr) override;
    // Chooses the mini frame class first, then floats as any pane.
    BOOL ConfirmFloat(CRect rect, int dockMethod) override;

    // ---- Fields, in the order the pane's design gives them ----
    std::vector<CUITasksPanePage*> m_lstPages;  // owned
    std::vector<int> m_arrHistory;
    int m_nHistoryPos;
    int m_nMaxHistory;
    std::vector<CUITasksGroup*> m_lstGroups;  // owned, all pages in order
    CString m_strCaption;
    CScrollBar m_wndScrollBar;
    CFont m_fontBold;
    CFont m_fontBoldUnderline;
    CFont m_fontUnderline;
    HFONT m_hFont;
    CImageList m_imlTasks;
    CSize m_sizeIcon;
    BOOL m_bCollapsibleGroups;
    CRect m_rectTasks;
    CUITask* m_pHotTask;
    CUITask* m_pPressedTask;
    CUITasksGroup* m_pHotGroup;
    CUITasksGroup* m_pPressedGroup;
    CTasksPaneToolBar m_wndToolBar;
    CRect m_rectToolBar;
    BOOL m_bScrollButtons;
    CRect m_rectScrollUp;
    CRect m_rectScrollDown;
    int m_nScrollHot;
    int m_nScrollButtonHeight;
    int m_nScrollPos;
    int m_nScrollMax;
    int m_nScrollPage;
    int m_nRowHeight;
    BOOL m_bAnimation;
    CUITasksGroup* m_pAnimatedGroup;
    int m_nAnimWidth;
    int m_nAnimOffset;
    int m_nAnimHidden;
    DWORD m_dwAnimLastTick;  // this pane's last animation tick
    int m_metrics[MetricCount];
    BOOL m_bUseTaskOffsets;
    BOOL m_bMenuShown;
    CMenu m_menuPages;
    BOOL m_bWrapTasks = FALSE;   // command tasks wrap their text
    BOOL m_bWrapLabels = FALSE;  // plain tasks wrap theirs

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBack();
    afx_msg void OnForward();
    afx_msg void OnHome();
    afx_msg void OnClosePane();
    afx_msg void OnOtherPage();
    afx_msg void OnHistoryBack();
    afx_msg void OnHistoryForward();
    afx_msg void OnOKCommand();
    afx_msg void OnCancelCommand();
    afx_msg void OnUpdateBack(CCmdUI* pCmdUI);
    afx_msg void OnUpdateForward(CCmdUI* pCmdUI);
    afx_msg void OnUpdateClosePane(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()

    void PushHistory(int page);
    void ChangePage(int oldEntry, int newEntry);
    void RefreshTitle();
    // Buttons 23 to 25 of the docked caption show with two pages or more.
    void MarkNavigationButtons();
    void MakeFonts();
    // Clears hot and pressed pointers into a group or task about to go.
    void ForgetGroup(const CUITasksGroup* group);
    void ForgetTask(const CUITask* task);
    CUITasksPanePage* CurrentPage() const;
    // The first hot item takes the mouse; FALSE while another window holds
    // it.
    BOOL CaptureForHotItem();
    void InvalidateTask(CUITask* task);
    void InvalidateGroupCaption(CUITasksGroup* group);
    int MoreRowsBelow() const { return m_nScrollMax > 0 && m_nScrollMax - m_nScrollPage >= m_nScrollPos; }

    CString m_strBack;
    CString m_strForward;
    CString m_strOtherPanes;
};

// The metric for a group or task whose pane may be absent.
int TasksPaneMetric(const CUITasksPane* pane, int metric);
