#include "tools/gui/EmailPages.h"

#include "framework/App.h"
#include "res/mail_ids.h"
#include "tools/EmailAccount.h"
#include "tools/EmailAccountList.h"
#include "tools/MimeMultipartMail.h"
#include "tools/SmtpConnection.h"
#include "tools/core/MailAddress.h"
#include "tools/gui/EmailAccountDlg.h"
#include "tools/gui/EmailWizard.h"
#include "tools/gui/MapiSend.h"

#include <string>

namespace {

const UINT_PTR kSendTimer = 588;
const int kFinishButton = 12325; // the sheet's Finish
const char kSuccess[] = "Successfully finished!";
const char kFailure[] = "Failed to send email!";

// The sheet's buttons for a page. The first page is activated while the
// sheet window is still being made, before the sheet object knows its
// window, so the message goes to the page's parent.
void SetButtons(HWND page, DWORD flags)
{
    ::SendMessageA(::GetParent(page), PSM_SETWIZBUTTONS, 0, (LPARAM)flags);
}

} // namespace

// ---- CEmailTypePage -------------------------------------------------------

BEGIN_MESSAGE_MAP(CEmailTypePage, CPropertyPage)
    ON_BN_CLICKED(IDC_EMAIL_USE_SMTP, OnUseSmtp)
    ON_BN_CLICKED(IDC_EMAIL_USE_CLIENT, OnUseDefaultClient)
    ON_BN_CLICKED(IDC_EMAIL_CREATE, OnCreateAccount)
    ON_BN_CLICKED(IDC_EMAIL_EDIT, OnEditAccount)
    ON_BN_CLICKED(IDC_EMAIL_DELETE, OnDeleteAccount)
    ON_CBN_SELCHANGE(IDC_EMAIL_ACCOUNTS, OnSelectAccount)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CEmailTypePage::CEmailTypePage()
    : CPropertyPage(IDD_EMAIL_TYPE), m_accounts(new CEmailAccountList())
{
}

CEmailTypePage::~CEmailTypePage() = default;

BOOL CEmailTypePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_edit.Attach(::GetDlgItem(m_hWnd, IDC_EMAIL_EDIT));
    m_delete.Attach(::GetDlgItem(m_hWnd, IDC_EMAIL_DELETE));
    m_create.Attach(::GetDlgItem(m_hWnd, IDC_EMAIL_CREATE));
    m_accountBox.Attach(::GetDlgItem(m_hWnd, IDC_EMAIL_ACCOUNTS));

    // A damaged value keeps what was read before the damage; creating new
    // accounts still works and stores a whole list again.
    m_accounts->LoadAccounts();
    FillBox();
    ::CheckRadioButton(m_hWnd, IDC_EMAIL_USE_CLIENT, IDC_EMAIL_USE_SMTP, IDC_EMAIL_USE_CLIENT);
    EnableAccountControls(FALSE);
    return TRUE;
}

void CEmailTypePage::FillBox()
{
    m_accountBox.ResetContent();
    for (int i = 0; i < m_accounts->GetCount(); ++i)
    {
        EmailAccount* p = m_accounts->GetAt(i);
        int index = m_accountBox.AddString(CEmailAccountList::BoxText(*p));
        m_accountBox.SetItemData(index, (DWORD_PTR)p);
    }
    m_accountBox.SetCurSel(0);
}

void CEmailTypePage::OnDestroy()
{
    // The page owns its accounts: none may be pointed at once they go.
    for (int i = 0; m_accounts && i < m_accounts->GetCount(); ++i)
        if (g_pEmailAccount == m_accounts->GetAt(i))
            g_pEmailAccount = nullptr;
    m_accounts.reset();
    m_edit.Detach();
    m_delete.Detach();
    m_create.Detach();
    m_accountBox.Detach();
    CPropertyPage::OnDestroy();
}

BOOL CEmailTypePage::OnSetActive()
{
    SetButtons(m_hWnd, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

void CEmailTypePage::EnableAccountControls(BOOL enable)
{
    m_edit.EnableWindow(enable);
    m_delete.EnableWindow(enable);
    m_create.EnableWindow(enable);
    m_accountBox.EnableWindow(enable);
}

void CEmailTypePage::FollowSelection()
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_EMAIL_USE_SMTP) != BST_CHECKED)
        return;
    int sel = m_accountBox.GetCurSel();
    g_pEmailAccount = sel >= 0 ? reinterpret_cast<EmailAccount*>(m_accountBox.GetItemData(sel)) : nullptr;
}

void CEmailTypePage::OnUseSmtp()
{
    EnableAccountControls(TRUE);
    FollowSelection();
}

void CEmailTypePage::OnUseDefaultClient()
{
    EnableAccountControls(FALSE);
    g_pEmailAccount = nullptr;
}

void CEmailTypePage::OnSelectAccount()
{
    FollowSelection();
}

BOOL CEmailTypePage::IsDuplicate(const EmailAccount& account) const
{
    return m_accounts && m_accounts->IsDuplicate(account);
}

BOOL CEmailTypePage::SaveAccounts()
{
    return m_accounts && m_accounts->SaveAccounts();
}

void CEmailTypePage::OnCreateAccount()
{
    CEmailAccountDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    EmailAccount* pAccount = new EmailAccount();
    dlg.CopyTo(*pAccount);
    // A duplicate is dropped without a word.
    int index = -1;
    if (!m_accounts->CreateAccount(pAccount, &index))
        return;
    int item = m_accountBox.AddString(CEmailAccountList::BoxText(*pAccount));
    m_accountBox.SetItemData(item, (DWORD_PTR)pAccount);
    m_accountBox.SetCurSel(item);
    FollowSelection();
}

void CEmailTypePage::OnEditAccount()
{
    int sel = m_accountBox.GetCurSel();
    if (sel < 0)
        return;
    EmailAccount* pAccount = reinterpret_cast<EmailAccount*>(m_accountBox.GetItemData(sel));
    CEmailAccountDlg dlg(this);
    dlg.FillFrom(*pAccount);
    if (dlg.DoModal() != IDOK)
        return;
    EmailAccount fields;
    dlg.CopyTo(fields);
    m_accounts->EditAccount(sel, fields);
    m_accountBox.DeleteString(sel);
    m_accountBox.InsertString(sel, CEmailAccountList::BoxText(*pAccount));
    m_accountBox.SetItemData(sel, (DWORD_PTR)pAccount);
    m_accountBox.SetCurSel(sel);
    FollowSelection();
}

void CEmailTypePage::OnDeleteAccount()
{
    int sel = m_accountBox.GetCurSel();
    if (sel < 0)
        return;
    EmailAccount* pAccount = reinterpret_cast<EmailAccount*>(m_accountBox.GetItemData(sel));
    if (g_pEmailAccount == pAccount)
        g_pEmailAccount = nullptr;
    m_accountBox.DeleteString(sel);
    m_accounts->DeleteAccount(sel);
    m_accountBox.SetCurSel(0);
    FollowSelection();
}

// ---- CEmailContentsPage ---------------------------------------------------

CEmailContentsPage::CEmailContentsPage() : CPropertyPage(IDD_EMAIL_CONTENTS)
{
}

void CEmailContentsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EMAIL_MESSAGE, m_message);
    DDX_Text(pDX, IDC_EMAIL_SUBJECT, m_subject);
    DDX_Text(pDX, IDC_EMAIL_TO, m_recipients);
}

BOOL CEmailContentsPage::OnSetActive()
{
    SetButtons(m_hWnd, PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

LRESULT CEmailContentsPage::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    // Refused here with the reason rather than by the server after the
    // whole send.
    std::string reason;
    if (!CheckRecipientList((LPCSTR)m_recipients, &reason))
    {
        CString text;
        text.Format("Invalid email address: %s", reason.c_str());
        AfxMessageBox(text, MB_OK);
        return -1;
    }
    if (m_recipients.IsEmpty() || m_subject.IsEmpty() || m_message.IsEmpty())
    {
        AfxMessageBox("All fields are needed", MB_OK);
        return -1;
    }
    g_emailRecipients = m_recipients;
    g_emailSubject = m_subject;
    g_emailBody = m_message;
    return CPropertyPage::OnWizardNext();
}

// ---- CEmailSendPage -------------------------------------------------------

BEGIN_MESSAGE_MAP(CEmailSendPage, CPropertyPage)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_emailFinishedMessage, OnSendFinished)
END_MESSAGE_MAP()

CEmailSendPage::CEmailSendPage()
    : CPropertyPage(IDD_EMAIL_SEND), m_pConnection(nullptr), m_cancelRequested(FALSE), m_waiting(FALSE)
{
}

CEmailSendPage::~CEmailSendPage() = default;

void CEmailSendPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EMAIL_STATUS, m_status);
}

void CEmailSendPage::EnableFinish(BOOL enable)
{
    const HWND sheet = ::GetParent(m_hWnd);
    const HWND finish = ::GetDlgItem(sheet, kFinishButton);
    ::EnableWindow(finish, enable);
    if (!enable)
        return;
    // This page has nothing that takes the focus, and the sheet leaves it
    // nowhere once Next (clicked to come here) is hidden and Finish is off
    // for the send: keys then reach the sheet as system keys, and Enter,
    // Escape, Tab and Space do nothing. Finish on again takes it.
    const HWND focus = ::GetFocus();
    const bool usable = focus != nullptr && ::IsChild(sheet, focus) && ::IsWindowEnabled(focus) &&
                        ::IsWindowVisible(focus);
    if (!usable)
        ::SendMessageA(sheet, WM_NEXTDLGCTL, (WPARAM)finish, TRUE);
}

void CEmailSendPage::EndWait()
{
    if (!m_waiting)
        return;
    m_waiting = FALSE;
    EndWaitCursor();
}

void CEmailSendPage::SetBar(int percent)
{
    ::SendDlgItemMessageA(m_hWnd, IDC_EMAIL_PROGRESS, PBM_SETPOS, (WPARAM)percent, 0);
}

BOOL CEmailSendPage::OnSetActive()
{
    SetButtons(m_hWnd, PSWIZB_FINISH);
    BOOL result = CPropertyPage::OnSetActive();
    m_cancelRequested = FALSE;
    ::SendDlgItemMessageA(m_hWnd, IDC_EMAIL_PROGRESS, PBM_SETRANGE32, 0, 100);
    SetBar(0);
    m_status.SetWindowText("Sending...");
    ::SetDlgItemTextA(m_hWnd, IDC_EMAIL_REASON, "");
    if (g_pEmailAccount != nullptr)
    {
        EnableFinish(FALSE);
        BeginWaitCursor();
        m_waiting = TRUE;
        // The page is drawn before the blocking send starts.
        SetTimer(kSendTimer, 1000);
    }
    else
    {
        SendThroughMapi();
    }
    return result;
}

void CEmailSendPage::SendThroughMapi()
{
    HWND owner = ::GetParent(m_hWnd);
    ULONG result = MapiSendFiles(owner, g_emailRecipients, g_emailSubject, g_emailBody, g_emailAttachments);
    if (result == kMapiSuccess)
    {
        m_status.SetWindowText(kSuccess);
        SetBar(100);
        return;
    }
    m_status.SetWindowText(kFailure);
    OfferCorrection();
    // The user cancelled, or the system has just said why in its own box.
    if (result == kMapiUserAbort || result == kMapiNotSupported)
        return;
    CString text;
    text.Format("Unable to send the message (MAPI error %lu)", (unsigned long)result);
    ::SetDlgItemTextA(m_hWnd, IDC_EMAIL_REASON, text);
    ::MessageBoxA(owner, text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}

void CEmailSendPage::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSendTimer)
    {
        KillTimer(kSendTimer);
        SendNow();
        return;
    }
    CPropertyPage::OnTimer(nIDEvent);
}

void CEmailSendPage::SendNow()
{
    if (g_pEmailAccount == nullptr || m_pConnection != nullptr)
        return;
    // The account's fields are copied: nothing may change them under the send.
    EmailAccount account;
    account.CopyFrom(*g_pEmailAccount);

    CMultipartMail mail;
    CSmtpConnection connection(account.m_server, account.m_port);
    connection.SetAccount(account.m_login, account.m_password, account.m_needsAuth != 0);
    HWND page = m_hWnd;
    connection.SetProgress([page](uint64_t written, uint64_t total) {
        int percent = total == 0 ? 100 : (int)(written * 100 / total);
        ::SendDlgItemMessageA(page, IDC_EMAIL_PROGRESS, PBM_SETPOS, (WPARAM)percent, 0);
    });
    mail.m_from = account.m_address;
    mail.m_subject = g_emailSubject;
    mail.m_body = g_emailBody;
    mail.AddRecipients(g_emailRecipients, COutgoingMail::kTo);
    for (const CString& path : g_emailAttachments)
        mail.AddPart(path, 1, "", 4, TRUE);

    m_pConnection = &connection;
    CString error;
    BOOL ok = connection.Open();
    if (!ok)
        error = connection.LastErrorText();
    else if (!connection.SendMail(mail))
    {
        ok = FALSE;
        error = connection.LastErrorText();
    }
    connection.Close();
    m_pConnection = nullptr;

    if (m_cancelRequested)
    {
        // Cancel was pressed during the send: it ends now, telling nothing.
        EndWait();
        ::PostMessageA(::GetParent(m_hWnd), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (ok)
        PostMessage(g_emailFinishedMessage, 1, 0);
    else
        SendMessage(g_emailFinishedMessage, 0, (LPARAM)(LPCSTR)error);
}

LRESULT CEmailSendPage::OnSendFinished(WPARAM wParam, LPARAM lParam)
{
    EndWait();
    if (wParam != 0)
    {
        m_status.SetWindowText(kSuccess);
    }
    else
    {
        const CString reason = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        AfxMessageBox(reason, MB_OK);
        m_status.SetWindowText(kFailure);
        // The box is gone once answered; the page keeps saying why, for the
        // user going Back to mend the account or the addresses.
        ::SetDlgItemTextA(m_hWnd, IDC_EMAIL_REASON, reason);
        OfferCorrection();
    }
    EnableFinish(TRUE);
    return 0;
}

void CEmailSendPage::OfferCorrection()
{
    // The earlier pages keep what was typed: Back leads to them to mend the
    // account or the addresses, and Next from there sends again.
    SetButtons(m_hWnd, PSWIZB_BACK | PSWIZB_FINISH);
    EnableFinish(TRUE);
}

BOOL CEmailSendPage::OnQueryCancel()
{
    if (m_pConnection != nullptr)
    {
        // The send unwinds first; SendNow closes the wizard after it.
        m_cancelRequested = TRUE;
        m_pConnection->Abort();
        return FALSE;
    }
    return CPropertyPage::OnQueryCancel();
}

void CEmailSendPage::OnDestroy()
{
    KillTimer(kSendTimer);
    EndWait();
    CPropertyPage::OnDestroy();
}
