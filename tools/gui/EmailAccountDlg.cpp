/*
 * Edits the fields of a mail account on the dialog's own copies. FillFrom loads them before the
 * dialog opens, the data exchange moves them to and from the controls, and CopyTo hands them over
 * afterwards, so a cancelled dialog leaves the caller's account as it was.
 */
#include "tools/gui/EmailAccountDlg.h"

#include "res/mail_ids.h"
#include "tools/EmailAccount.h"

BEGIN_MESSAGE_MAP(CEmailAccountDlg, CDialog)
    ON_BN_CLICKED(IDC_ACCOUNT_AUTH, OnAuthCheck)
END_MESSAGE_MAP()

CEmailAccountDlg::CEmailAccountDlg(CWnd* pParent)
    : CDialog(IDD_EMAIL_ACCOUNT, pParent), m_needsAuth(0), m_port(25)
{
}

void CEmailAccountDlg::FillFrom(const EmailAccount& account)
{
    m_needsAuth = account.m_needsAuth;
    m_port = (UINT)account.m_port;
    m_name = account.m_name;
    m_address = account.m_address;
    m_server = account.m_server;
    m_login = account.m_login;
    m_password = account.m_password;
}

void CEmailAccountDlg::CopyTo(EmailAccount& account) const
{
    account.m_needsAuth = m_needsAuth != 0 ? 1 : 0;
    account.m_port = (int32_t)m_port;
    account.m_name = m_name;
    account.m_address = m_address;
    account.m_server = m_server;
    account.m_login = m_login;
    account.m_password = m_password;
}

void CEmailAccountDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ACCOUNT_AUTH, m_needsAuth);
    DDX_Text(pDX, IDC_ACCOUNT_ADDRESS, m_address);
    DDX_Text(pDX, IDC_ACCOUNT_LOGIN, m_login);
    DDX_Text(pDX, IDC_ACCOUNT_PASSWORD, m_password);
    DDX_Text(pDX, IDC_ACCOUNT_SERVER, m_server);
    DDX_Text(pDX, IDC_ACCOUNT_NAME, m_name);
    DDX_Text(pDX, IDC_ACCOUNT_PORT, m_port);
    // The range check has to follow the exchange of the port, the value it tests.
    DDV_MinMaxUInt(pDX, m_port, 0, 65535);
}

BOOL CEmailAccountDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call has filled the controls by now; this sets the login fields to match the box
    // before any click.
    OnAuthCheck();
    return TRUE;
}

void CEmailAccountDlg::OnAuthCheck()
{
    // This reads and checks every field, so with 70000 as the port the login fields stay as they
    // were.
    if (!UpdateData(TRUE))
        return;
    const BOOL enable = m_needsAuth != 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ACCOUNT_LOGIN), enable);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ACCOUNT_PASSWORD), enable);
}
