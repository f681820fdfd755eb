// CUIToolbarsPage: the "Toolbars" page of the customise sheet. It lists the
// frame's toolbars with a check mark for each visible one (bars that cannot
// close are locked checked), resets bars to their resources, switches text
// labels and, when the frame keeps a range of ids for user toolbars,
// creates, renames and deletes them.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "ui/looks/PropertyPage.h"
#include "ui/customize/LockableCheckListBox.h"

class CFrameWnd;
class CUIToolBar;

class CUIToolbarsPage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CUIToolbarsPage)
public:
    CUIToolbarsPage();
    explicit CUIToolbarsPage(CFrameWnd* frame);
    ~CUIToolbarsPage() override;

    // A toolbar was shown or hidden while the sheet is open: its row's
    // check mark follows.
    void SetToolbarCheck(CUIToolBar* bar, BOOL check);

    // The user-toolbar buttons (New, Rename, Delete) are offered.
    BOOL AllowsUserToolbars() const { return m_userToolbars; }
    CUIToolBar* GetSelectedToolbar() const { return m_selectedToolbar; }
    CUILockableCheckListBox& GetToolbarList() { return m_toolbarList; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnToolbarSelected();
    afx_msg void OnToolbarDoubleClicked();
    afx_msg void OnCheckChanged();
    afx_msg void OnReset();
    afx_msg void OnResetAll();
    afx_msg void OnNew();
    afx_msg void OnRename();
    afx_msg void OnDelete();
    afx_msg void OnTextLabels();
    DECLARE_MESSAGE_MAP()

private:
    int AddToolbarRow(CUIToolBar* bar, LPCSTR name, BOOL check);
    void SelectRowAtTop(int row);

    CButton m_textLabelsCheck;
    CButton m_renameButton;
    CButton m_newButton;
    CButton m_deleteButton;
    CButton m_resetButton;
    CUILockableCheckListBox m_toolbarList;
    int32_t m_textLabels;
    CUIToolBar* m_selectedToolbar;
    BOOL m_userToolbars;
    CFrameWnd* m_frame;
};
