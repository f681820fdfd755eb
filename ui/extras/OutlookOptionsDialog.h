// CNavigationPaneOptionsDlg: the "Navigation Pane Options" dialog of an
// outlook window. A check list of every page (hidden ones unchecked) that
// the user reorders with Move Up and Move Down; Reset goes back to the
// bar's default order. The pages change only on OK.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/CheckListBox.h"
#include "framework/Dialog.h"

class CUIOutlookWnd;

// The default page order of an outlook window: the page of each recorded
// tab id in turn (pageIds[i] is page i's tab id). With nothing recorded the
// pages go in the order they were added (ascending tab ids). FALSE when a
// recorded id has no page; order is then left empty.
BOOL OutlookDefaultPageOrder(const std::vector<DWORD>& recordedIds, const std::vector<int>& pageIds,
                             std::vector<int>& order);

class CNavigationPaneOptionsDlg : public CDialog
{
    DECLARE_DYNAMIC(CNavigationPaneOptionsDlg)
public:
    CNavigationPaneOptionsDlg(CUIOutlookWnd* outlookWnd, CWnd* parent = nullptr);

    CCheckListBox& GetPageList() { return pageList; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSelChange();
    afx_msg void OnDblClk();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

    void AddPageItem(int page, BOOL checked);
    // Takes the item at from out and puts it back at to, selected.
    void MoveItem(int from, int to);
    void UpdateButtons();

    CCheckListBox pageList;
    CUIOutlookWnd* outlookWnd;
};
