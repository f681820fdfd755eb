// The tasks pane's navigation toolbar and its items: Back, Forward, Home,
// the page menu and Close. The toolbar shows only while the pane has two
// pages or more and no caption of its own carries the navigation buttons
// (a tab of a tabbed bar, a pane in a multi-pane mini frame).
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "res/extras_ids.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"

class CUITasksPane;

// Command ids of the navigation; also the ids of their strings.
enum
{
    ID_TASKS_BACK = IDS_UI_TASKS_BACK,
    ID_TASKS_FORWARD = IDS_UI_TASKS_FORWARD,
    ID_TASKS_HOME = IDS_UI_TASKS_HOME,
    ID_TASKS_CLOSE = IDS_UI_TASKS_CLOSE,
    ID_TASKS_OTHER = IDS_UI_TASKS_OTHER_PANES,  // a page of the page menu
};

// Answers a tooltip's text request (ANSI or wide) with the text copied into
// the request's own buffer.
void AnswerTooltipText(NMHDR* header, LPCSTR text);

class CTasksPaneToolBar : public CUIToolBar
{
    DECLARE_SERIAL(CTasksPaneToolBar)
public:
    CTasksPaneToolBar();

    // The bar's items and images (bitmap 17019, 12 x 12 in 16 x 16).
    BOOL CreateNavigation(CUITasksPane* pane);
    // The page-menu items take the current page's name.
    void SetPageName(LPCSTR name);
    CUITasksPane* GetPane() const { return m_pPane; }

    // The page-menu item stretches to the bar's right edge and Close never
    // shows.
    void LayoutButtons() override;
    // A new bar height moves the pane's task area: the pane lays out again.
    void AdjustLayout() override;
    BOOL AskFrameForTooltip(CUIToolbarButton* item, CString& text) const override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    CUITasksPane* m_pPane;
    int m_nReserved1;
    int m_nReserved2;
};

class CTasksPaneNavigateButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CTasksPaneNavigateButton)
public:
    CTasksPaneNavigateButton() = default;
    CTasksPaneNavigateButton(UINT command, int image, LPCSTR text)
        : CUIToolbarButton(command, image, text, FALSE, TRUE)
    {
    }
};

// Opens the pane's page menu right-aligned under itself.
class CTasksPaneMenuButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CTasksPaneMenuButton)
public:
    CTasksPaneMenuButton() = default;
    CTasksPaneMenuButton(CUITasksPane* pane, LPCSTR text);

    HMENU BuildMenuHandle() const override;
    CUIPopupMenu* NewPopupMenu() override;

    CUITasksPane* m_pPane = nullptr;
};

// A menu form of Back and Forward listing the pages passed; the pane's
// toolbar does not place it.
class CTasksPaneHistoryButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CTasksPaneHistoryButton)
public:
    CTasksPaneHistoryButton() = default;

    CUITasksPane* m_pPane = nullptr;
    CStringList m_lstNames;
};
