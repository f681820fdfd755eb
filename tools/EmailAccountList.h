// The user's SMTP accounts as the e-mail wizard's type page keeps them: the
// list, its stored form in the profile, and the create, edit and delete
// operations, each of which stores the whole list again. The list owns its
// accounts.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <vector>

#include "framework/String.h"
#include "tools/EmailAccount.h"

class CEmailAccountList
{
public:
    CEmailAccountList() = default;
    ~CEmailAccountList();
    CEmailAccountList(const CEmailAccountList&) = delete;
    CEmailAccountList& operator=(const CEmailAccountList&) = delete;

    // Reads "Email Settings"/"Accounts". A missing value leaves the list
    // empty; a damaged one keeps the accounts read before the damage (FALSE).
    BOOL LoadAccounts();
    BOOL SaveAccounts();

    // The stored form: the archived object list.
    static std::vector<BYTE> StoreList(const std::vector<EmailAccount*>& accounts);
    // Appends the accounts read to out (the caller owns them); FALSE when the
    // bytes end or break before the list does.
    static BOOL LoadList(const BYTE* pData, UINT nBytes, std::vector<EmailAccount*>& out);

    // A listed account with the same name and address, both without regard
    // to case.
    BOOL IsDuplicate(const EmailAccount& account) const;
    // Takes the account: a duplicate is deleted (FALSE); otherwise appended
    // and the list saved. The new index goes to *pIndex.
    BOOL CreateAccount(EmailAccount* pAccount, int* pIndex = nullptr);
    // Copies the fields into the account at index and saves.
    BOOL EditAccount(int index, const EmailAccount& fields);
    BOOL DeleteAccount(int index);

    int GetCount() const { return (int)m_accounts.size(); }
    EmailAccount* GetAt(int index) const;
    // "%s\t(%s)": the account box's text for the account.
    static CString BoxText(const EmailAccount& account);

    static const char* const kSection; // "Email Settings"
    static const char* const kEntry;   // "Accounts"

private:
    void DeleteAll();

    std::vector<EmailAccount*> m_accounts;
};
