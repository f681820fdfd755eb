/*
 * Keeps the user's mail accounts in memory as owned pointers and mirrors them in one binary
 * profile value. StoreList and LoadList convert between the vector and archive bytes, while
 * LoadAccounts and SaveAccounts move those bytes from and to the running application's profile.
 * Create, edit and delete change the vector first and then write the whole list again.
 */
#include "tools/EmailAccountList.h"

#include <stdlib.h>

#include <exception>

#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/File.h"

const char* const CEmailAccountList::kSection = "Email Settings";
const char* const CEmailAccountList::kEntry = "Accounts";

CEmailAccountList::~CEmailAccountList()
{
    DeleteAll();
}

void CEmailAccountList::DeleteAll()
{
    for (EmailAccount* p : m_accounts)
        delete p;
    // Without the clear the vector would still hold the freed pointers.
    m_accounts.clear();
}

std::vector<BYTE> CEmailAccountList::StoreList(const std::vector<EmailAccount*>& accounts)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteCount((DWORD)accounts.size());
        for (const EmailAccount* p : accounts)
            ar.WriteObject(p);
        // Pushes what the archive still buffers into the memory file, so that GetLength below
        // counts all of it.
        ar.Close();
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    // Writing left the position at the end; without the rewind the read would find nothing.
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

BOOL CEmailAccountList::LoadList(const BYTE* pData, UINT nBytes, std::vector<EmailAccount*>& out)
{
    if (pData == nullptr || nBytes == 0)
        return FALSE;
    // The archive only reads; the memory file needs a writable pointer.
    CMemFile file(const_cast<BYTE*>(pData), nBytes);
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        // The list is stored one account after another, each once: a
        // reference back to an account read before would list it twice,
        // and delete it twice.
        ar.SetObjectTree(1);
        DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i)
        {
            CObject* pObject = ar.ReadObject(RUNTIME_CLASS(EmailAccount));
            if (pObject == nullptr)
                return FALSE;
            // The downcast relies on ReadObject having been asked for EmailAccount's runtime
            // class.
            out.push_back(static_cast<EmailAccount*>(pObject));
        }
        return TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (const std::exception&)
    {
    }
    return FALSE;
}

BOOL CEmailAccountList::LoadAccounts()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    if (!pApp->GetProfileBinary(kSection, kEntry, &pData, &nBytes))
        return TRUE;
    BOOL ok = LoadList(pData, nBytes, m_accounts);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller. LoadList has
    // built its own objects by now.
    delete[] pData;
    return ok;
}

BOOL CEmailAccountList::SaveAccounts()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    std::vector<BYTE> bytes = StoreList(m_accounts);
    return pApp->WriteProfileBinary(kSection, kEntry, bytes.data(), (UINT)bytes.size());
}

// Both fields must match: "Work"/"a@x" and "WORK"/"A@x" are duplicates, while the same address
// under another name is not.
BOOL CEmailAccountList::IsDuplicate(const EmailAccount& account) const
{
    for (const EmailAccount* p : m_accounts)
        if (p->m_name.CompareNoCase(account.m_name) == 0 && p->m_address.CompareNoCase(account.m_address) == 0)
            return TRUE;
    return FALSE;
}

// Ownership passes on entry. After FALSE for a duplicate the pointer is already freed, so the
// caller must neither use nor delete it.
BOOL CEmailAccountList::CreateAccount(EmailAccount* pAccount, int* pIndex)
{
    if (pAccount == nullptr)
        return FALSE;
    if (IsDuplicate(*pAccount))
    {
        delete pAccount;
        return FALSE;
    }
    m_accounts.push_back(pAccount);
    if (pIndex != nullptr)
        *pIndex = (int)m_accounts.size() - 1;
    SaveAccounts();
    return TRUE;
}

BOOL CEmailAccountList::EditAccount(int index, const EmailAccount& fields)
{
    EmailAccount* p = GetAt(index);
    if (p == nullptr)
        return FALSE;
    p->CopyFrom(fields);
    return SaveAccounts();
}

BOOL CEmailAccountList::DeleteAccount(int index)
{
    EmailAccount* p = GetAt(index);
    if (p == nullptr)
        return FALSE;
    // Taken out before the delete, so the list never holds a freed pointer. The accounts behind it
    // move down by one, which makes indices kept by a caller stale.
    m_accounts.erase(m_accounts.begin() + index);
    delete p;
    return SaveAccounts();
}

EmailAccount* CEmailAccountList::GetAt(int index) const
{
    // EditAccount and DeleteAccount rely on this range check too: with three accounts, 0 to 2 give
    // a pointer, -1 and 3 give null.
    if (index < 0 || index >= (int)m_accounts.size())
        return nullptr;
    return m_accounts[(size_t)index];
}

CString CEmailAccountList::BoxText(const EmailAccount& account)
{
    CString text;
    text.Format("%s\t(%s)", (LPCSTR)account.m_name, (LPCSTR)account.m_address);
    return text;
}
