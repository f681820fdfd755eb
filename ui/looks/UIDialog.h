// CUIDialog: the toolkit's dialog base. A framework dialog that hosts
// toolkit popup menus: a popup opened over it registers here, and the
// dialog hands its keys, clicks, accelerator commands and activation to its
// popup-menu support first.
#pragma once

#include <windows.h>
#include "framework/Dialog.h"
#include "ui/looks/DialogMenuSupport.h"

class CUIPopupMenu;

class CUIDialog : public CDialog
{
    DECLARE_DYNAMIC(CUIDialog)
public:
    CUIDialog();
    explicit CUIDialog(UINT templateId, CWnd* parent = nullptr);
    ~CUIDialog() override;

    // The popup open over the dialog, or null when it closed.
    void RegisterOpenPopup(CUIPopupMenu* popup);
    // The popup registered by this dialog and still open, else null.
    CUIPopupMenu* GetOpenPopup() const { return m_menuSupport.GetOwnersPopup(); }
    CUIDialogMenuSupport& GetMenuSupport() { return m_menuSupport; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CUIDialogMenuSupport m_menuSupport;
};
