// The tasks pane's pages, groups and tasks as the looks paint them. The
// pane lays them out (rectangles) and keeps them; the look only reads.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "ui/frame/ControlBar.h"

class CUITasksPane;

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

class CUITasksGroup : public CObject
{
public:
    CUITasksGroup() = default;

    CObject* m_pPage = nullptr;      // the page it belongs to (its class is tested)
    CUITasksPane* m_pPane = nullptr; // the pane whose metrics apply; null: the look's
    CString m_strName;               // caption text; empty: no caption
    BOOL m_bSpecial = FALSE;
    CRect m_rectCaption{0, 0, 0, 0};
    CRect m_rectGroup{0, 0, 0, 0};
    BOOL m_bCollapsed = FALSE;
    HICON m_hIcon = nullptr;
    CSize m_sizeIcon{0, 0};
    COLORREF m_clrText = (COLORREF)-1;
    COLORREF m_clrTextHot = (COLORREF)-1;
};

class CUITask : public CObject
{
public:
    CUITask() = default;

    CUITasksGroup* m_pGroup = nullptr;
    CString m_strName;
    UINT m_nCommandID = 0;  // 0: a plain label
    CRect m_rect{0, 0, 0, 0};
    int m_nIcon = -1;
    BOOL m_bEnabled = TRUE;
    COLORREF m_clrText = (COLORREF)-1;
    COLORREF m_clrTextHot = (COLORREF)-1;
    BOOL m_bSeparator = FALSE;
};

class CUITasksPane : public CUIControlBar
{
    DECLARE_DYNCREATE(CUITasksPane)
public:
    CUITasksPane();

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

    int m_metrics[MetricCount];
    BOOL m_bWrapTasks = FALSE;   // command tasks wrap their text
    BOOL m_bWrapLabels = FALSE;  // plain tasks wrap theirs
};

// The metric for a group or task whose pane may be absent.
int TasksPaneMetric(const CUITasksPane* pane, int metric);
