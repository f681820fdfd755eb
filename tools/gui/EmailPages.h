// The e-mail wizard's three pages: how to send, what to send, and the
// sending with its result.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "framework/Controls.h"
#include "framework/PropertySheet.h"
#include "framework/String.h"

#include <memory>

class CEmailAccountList;
class CSmtpConnection;
class EmailAccount;

// Page 209: the default mail program or one of the user's SMTP accounts,
// and the accounts' Create, Edit and Delete.
class CEmailTypePage : public CPropertyPage
{
public:
    CEmailTypePage();
    ~CEmailTypePage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // A listed account with the same name and address (case ignored).
    BOOL IsDuplicate(const EmailAccount& account) const;
    BOOL SaveAccounts();
    // The accounts the page holds; null once its window is gone.
    CEmailAccountList* Accounts() const { return m_accounts.get(); }

protected:
    afx_msg void OnUseSmtp();
    afx_msg void OnUseDefaultClient();
    afx_msg void OnCreateAccount();
    afx_msg void OnEditAccount();
    afx_msg void OnDeleteAccount();
    afx_msg void OnSelectAccount();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void EnableAccountControls(BOOL enable);
    // g_pEmailAccount from the box's selection while SMTP is chosen.
    void FollowSelection();
    void FillBox();

    std::unique_ptr<CEmailAccountList> m_accounts;
    CButton m_edit;
    CButton m_delete;
    CButton m_create;
    CComboBox m_accountBox;
};

// Page 210: recipients, subject and message.
class CEmailContentsPage : public CPropertyPage
{
public:
    CEmailContentsPage();

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    CString m_message;
    CString m_subject;
    CString m_recipients;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Page 216: sends on activation and shows how it went. Over SMTP the send
// starts from a timer once the page is drawn, with a bar for the message's
// data; after a failure Back leads to the earlier pages, which keep what
// was typed, so that the user mends it and sends again. Cancel (or the
// close box) during a send aborts the connection's wait and closes the
// wizard once the send has unwound, telling nothing.
class CEmailSendPage : public CPropertyPage
{
public:
    CEmailSendPage();
    ~CEmailSendPage() override;

    BOOL OnSetActive() override;
    BOOL OnQueryCancel() override;

    // The send over the chosen account; reports through the finished message.
    void SendNow();
    // The mail program through Simple MAPI, inside the activation.
    void SendThroughMapi();

    BOOL IsSending() const { return m_pConnection != nullptr; }

    CStatic m_status;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSendFinished(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void EnableFinish(BOOL enable);
    // After a failed send: Back as well as Finish.
    void OfferCorrection();
    void EndWait();
    void SetBar(int percent);

    CSmtpConnection* m_pConnection; // while SendNow runs
    BOOL m_cancelRequested;
    BOOL m_waiting;                 // the wait cursor is ours to end
};
