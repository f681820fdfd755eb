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
    // An entry of a history button's menu, counted from the current one.
    // The pane alone answers these.
    ID_TASKS_HISTORY_BACK = IDS_UI_TASKS_BACK + 100,
    ID_TASKS_HISTORY_FORWARD = IDS_UI_TASKS_FORWARD + 100,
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

// A menu form of Back or Forward: a click runs the command, the arrow lists
// the pages that many steps away (the nearest first) and a choice goes
// straight there. The pane's own toolbar does not place it; a host toolbar
// may.
class CTasksPaneHistoryButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CTasksPaneHistoryButton)
public:
    CTasksPaneHistoryButton() = default;
    // command: ID_TASKS_BACK or ID_TASKS_FORWARD.
    CTasksPaneHistoryButton(CUITasksPane* pane, UINT command, int image, LPCSTR text);

    BOOL IsBack() const { return m_nID == ID_TASKS_BACK; }
    // The names of the pages the menu lists, the nearest first.
    void CollectNames() const;
    // On a toolbar the item is split: face and arrow.
    void AttachToToolbar(CWnd* parent) override;
    HMENU BuildMenuHandle() const override;
    CUIPopupMenu* NewPopupMenu() override;

    CUITasksPane* m_pPane = nullptr;
    mutable CStringList m_lstNames;  // refreshed whenever the menu is built
};
