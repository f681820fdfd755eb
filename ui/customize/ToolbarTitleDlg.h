// CUIToolbarTitleDlg: the "Toolbar Name" dialog that names a new user
// toolbar or renames one. OK is offered only while the name is not empty.
#pragma once

#include <windows.h>
#include "framework/String.h"
#include "framework/Controls.h"
#include "ui/looks/UIDialog.h"

class CUIToolbarTitleDlg : public CUIDialog
{
    DECLARE_DYNAMIC(CUIToolbarTitleDlg)
public:
    CUIToolbarTitleDlg(LPCSTR name, CWnd* parent = nullptr);

    const CString& GetName() const { return m_name; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnNameChanged();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateOkButton();

    CButton m_okButton;
    CString m_name;
};
