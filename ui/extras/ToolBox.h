// The tool box: a docking pane of pages of tool buttons, and its extended
// form whose pages are collapsible groups of the tasks pane. The looks tell
// both apart by class and paint the tool buttons.
#pragma once

#include "framework/Controls.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/extras/TasksPane.h"

class CUIToolBox : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUIToolBox)
public:
    CUIToolBox();

    // The page shown, 0-based.
    int m_activePage;
};

// A tool box whose pages are tasks-pane groups (one caption per page).
class CUIToolBoxEx : public CUITasksPane
{
    DECLARE_DYNCREATE(CUIToolBoxEx)
};

// One tool of a page: a push-like button window, checked through the button
// control's own check state, hot while the mouse is over it.
class CUIToolBoxButton : public CButton
{
    DECLARE_DYNAMIC(CUIToolBoxButton)
public:
    CUIToolBoxButton();

    BOOL IsChecked() const { return GetSafeHwnd() && GetCheck() == BST_CHECKED; }

    BOOL m_hot;
    int m_imageIndex;
};
