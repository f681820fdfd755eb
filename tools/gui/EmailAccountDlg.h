// "Create Email Account" (dialog 214): the fields of one SMTP account.
#pragma once

#include "framework/Dialog.h"
#include "framework/String.h"

class EmailAccount;

class CEmailAccountDlg : public CDialog
{
public:
    explicit CEmailAccountDlg(CWnd* pParent = nullptr);

    // Between the dialog and an account, all seven fields.
    void FillFrom(const EmailAccount& account);
    void CopyTo(EmailAccount& account) const;

    BOOL OnInitDialog() override;

    int m_needsAuth;
    CString m_address;
    CString m_login;
    CString m_password;
    CString m_server;
    CString m_name;
    UINT m_port;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Check box 1170: the login name and password follow it.
    afx_msg void OnAuthCheck();
    DECLARE_MESSAGE_MAP()
};
