// The SMTP accounts in the profile: the stored bytes, duplicates, edits and
// deletions each stored at once, and a damaged value that keeps the
// accounts read before the damage and still lets new ones be saved.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "framework/App.h"
#include "tools/EmailAccountList.h"

namespace {

// Runs CEmailAccountList against the real registry, under an application title that carries the
// process id. The fixture reads and writes the "Accounts" value directly, so the stored bytes can
// be compared with a hand-built copy or replaced by damaged ones. Changes made through one list
// are then checked by loading a second, new list, which can know of them only from the registry.
// Each test starts and ends by deleting the key.
typedef std::vector<BYTE> Bytes;

std::string TestTitle()
{
    char title[64];
    snprintf(title, sizeof(title), "OrvaneEmailAccountTest-%lu", (unsigned long)::GetCurrentProcessId());
    return title;
}

void Append(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}

// One int gives one byte, so wider numbers are spelled out low byte first: port 587 = 0x024B is
// written 0x4B, 0x02, 0, 0.
void Append(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back((BYTE)v);
}

// The account is allocated with new and handed straight to CreateAccount; the tests keep no
// pointer to it, whether the list accepts or refuses it.
EmailAccount* MakeAccount(int needsAuth, int port, const char* name, const char* address, const char* server,
                          const char* login, const std::string& password)
{
    EmailAccount* p = new EmailAccount;
    p->m_needsAuth = needsAuth;
    p->m_port = port;
    p->m_name = name;
    p->m_address = address;
    p->m_server = server;
    p->m_login = login;
    p->m_password = password.c_str();
    return p;
}

class EmailAccountTest : public ::testing::Test
{
protected:
    // Must stay declared before m_app: members are built in this order, and m_app's constructor
    // reads this string.
    std::string m_title = TestTitle();
    CWinApp m_app{m_title.c_str()};

    void SetUp() override
    {
        // Setting a registry key sends the profile calls to the registry instead of an INI file.
        // The delete that follows clears what an aborted run with the same process id may have
        // left.
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str());
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str()); }

    // Returns false when the key or value does not exist or is not REG_BINARY. The first query
    // asks for the type and size alone, so that the buffer can be sized before the second one
    // fills it.
    bool ReadValue(Bytes& bytes)
    {
        HKEY hKey = nullptr;
        std::string path = "Software\\" + m_title + "\\Email Settings";
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        DWORD type = 0, size = 0;
        bool ok = ::RegQueryValueExA(hKey, "Accounts", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                  type == REG_BINARY;
        bytes.resize(size);
        ok = ok && ::RegQueryValueExA(hKey, "Accounts", nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
        ::RegCloseKey(hKey);
        return ok;
    }
    void WriteValue(const Bytes& bytes)
    {
        ASSERT_TRUE(m_app.WriteProfileBinary("Email Settings", "Accounts", const_cast<BYTE*>(bytes.data()),
                                             (UINT)bytes.size()));
    }

    // The stored form of the two accounts "Work" and "Home", built by hand.
    static Bytes TwoAccounts(size_t* pFirstEnd)
    {
        Bytes b;
        // The count 2 as a 16-bit word, the tag 0xFFFF for a class not met before, its schema 1,
        // and the length 12 of the class name that follows.
        Append(b, {0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
        Append(b, "EmailAccount");
        // Two 32-bit numbers: m_needsAuth 1 and port 0x19 = 25. The five strings after them each
        // start with a one-byte length.
        Append(b, {0x01, 0, 0, 0, 0x19, 0, 0, 0});
        Append(b, {4});
        Append(b, "Work");
        Append(b, {9});
        Append(b, "w@work.io");
        Append(b, {11});
        Append(b, "smtp.work.i");
        Append(b, {2});
        Append(b, "me");
        Append(b, {2});
        Append(b, "pw");
        *pFirstEnd = b.size();
        // The tag 0x8001 is the class bit with index 1, pointing back to the class already
        // written, so the name is not repeated. Then come m_needsAuth 0 and port 587.
        Append(b, {0x01, 0x80, 0x00, 0, 0, 0, 0x4B, 0x02, 0, 0});
        Append(b, {4});
        Append(b, "Home");
        Append(b, {6});
        Append(b, "h@h.io");
        Append(b, {4});
        Append(b, "mail");
        // Empty login and password: a zero length byte each, with no text.
        Append(b, {0, 0});
        return b;
    }
};

TEST_F(EmailAccountTest, TwoAccountsAreStoredInTheArchiveLayout)
{
    CEmailAccountList list;
    ASSERT_TRUE(list.LoadAccounts());
    EXPECT_EQ(list.GetCount(), 0);
    Bytes stored;
    EXPECT_FALSE(ReadValue(stored)) << "nothing is written before the first account";

    EXPECT_TRUE(list.CreateAccount(MakeAccount(1, 25, "Work", "w@work.io", "smtp.work.i", "me", "pw")));
    EXPECT_TRUE(list.CreateAccount(MakeAccount(0, 587, "Home", "h@h.io", "mail", "", "")));
    size_t firstEnd = 0;
    ASSERT_TRUE(ReadValue(stored));
    EXPECT_EQ(stored, TwoAccounts(&firstEnd));

    CEmailAccountList again;
    ASSERT_TRUE(again.LoadAccounts());
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(std::string((LPCSTR)CEmailAccountList::BoxText(*again.GetAt(0))), "Work\t(w@work.io)");
    EXPECT_EQ(std::string((LPCSTR)CEmailAccountList::BoxText(*again.GetAt(1))), "Home\t(h@h.io)");
    EXPECT_EQ(again.GetAt(1)->m_port, 587);
    EXPECT_EQ(again.GetAt(0)->m_needsAuth, 1);
}

TEST_F(EmailAccountTest, LongPasswordAndEmptyList)
{
    CEmailAccountList list;
    const std::string password(300, 'p');
    ASSERT_TRUE(list.CreateAccount(MakeAccount(1, 25, "A", "a@a", "s", "l", password)));
    Bytes stored;
    ASSERT_TRUE(ReadValue(stored));
    // A length of 255 or more does not fit the one-byte form, so 0xFF announces a 16-bit length:
    // 300 = 0x012C, stored as 2C 01. The password is the last field, so it ends the value.
    Bytes tail = {0xFF, 0x2C, 0x01};
    Append(tail, password);
    ASSERT_GE(stored.size(), tail.size());
    EXPECT_EQ(Bytes(stored.end() - (long)tail.size(), stored.end()), tail);

    ASSERT_TRUE(list.DeleteAccount(0));
    ASSERT_TRUE(ReadValue(stored));
    // Deleting the last account stores a count of 0; the value itself stays.
    EXPECT_EQ(stored, (Bytes{0x00, 0x00}));
    EXPECT_FALSE(list.DeleteAccount(0));
}

TEST_F(EmailAccountTest, DuplicatesEditsAndDeletions)
{
    CEmailAccountList list;
    // An account is a duplicate when name and address both match, ignoring case. "work" with "a@X"
    // is therefore refused, while sharing just the name or just the address is allowed.
    struct Step
    {
        const char* name;
        const char* address;
        bool added;
        int count;
    } steps[] = {
        {"Work", "A@x", true, 1},
        {"work", "a@X", false, 1},
        {"Work", "b@x", true, 2},
        {"Other", "A@x", true, 3},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(list.CreateAccount(MakeAccount(0, 25, s.name, s.address, "s", "", "")) != FALSE, s.added)
            << s.name << " " << s.address;
        EXPECT_EQ(list.GetCount(), s.count);
    }

    EmailAccount fields;
    fields.CopyFrom(*list.GetAt(1));
    fields.m_name = "Office";
    ASSERT_TRUE(list.EditAccount(1, fields));
    EXPECT_EQ(std::string((LPCSTR)CEmailAccountList::BoxText(*list.GetAt(1))), "Office\t(b@x)");
    ASSERT_TRUE(list.DeleteAccount(0));

    // No save call came before this, so the new list sees the edit and the deletion only if each
    // was stored at once.
    CEmailAccountList restarted;
    ASSERT_TRUE(restarted.LoadAccounts());
    ASSERT_EQ(restarted.GetCount(), 2);
    EXPECT_EQ(std::string((LPCSTR)restarted.GetAt(0)->m_name), "Office");
    EXPECT_EQ(std::string((LPCSTR)restarted.GetAt(1)->m_name), "Other");
}

TEST_F(EmailAccountTest, DamagedValueKeepsTheAccountsReadSoFar)
{
    size_t firstEnd = 0;
    const Bytes whole = TwoAccounts(&firstEnd);
    Bytes schema2 = whole;
    // Byte 4 is the low byte of the class schema. With 2 in place of 1 not even the first account
    // may be read.
    schema2[4] = 0x02;
    struct Case
    {
        Bytes value;
        int accounts;
    };
    std::vector<Case> cases;
    // The whole value is 90 bytes and the first account ends at byte 61. Cuts of 1 to 60 bytes
    // keep nothing, cuts of 61 to 89 keep "Work".
    for (size_t cut = 1; cut < whole.size(); ++cut)
        cases.push_back({Bytes(whole.begin(), whole.begin() + (long)cut), cut >= firstEnd ? 1 : 0});
    cases.push_back({schema2, 0});
    // The second account a reference back to the first.
    Bytes twice(whole.begin(), whole.begin() + (long)firstEnd);
    // The class took index 1 and the first account index 2, so this word names the same object
    // again. The load must fail with one account, not list that object twice.
    Append(twice, {0x02, 0x00});
    cases.push_back({twice, 1});
    for (const Case& c : cases)
    {
        WriteValue(c.value);
        CEmailAccountList list;
        EXPECT_FALSE(list.LoadAccounts()) << c.value.size() << " bytes";
        // Stops the test on a wrong count, since GetAt(0) below needs an account to be there.
        ASSERT_EQ(list.GetCount(), c.accounts) << c.value.size() << " bytes";
        if (c.accounts == 1)
            EXPECT_EQ(std::string((LPCSTR)list.GetAt(0)->m_password), "pw");
        // A new account still saves a value that reads back whole.
        ASSERT_TRUE(list.CreateAccount(MakeAccount(0, 25, "New", "n@n", "s", "", "")));
        CEmailAccountList reread;
        EXPECT_TRUE(reread.LoadAccounts()) << c.value.size() << " bytes";
        EXPECT_EQ(reread.GetCount(), c.accounts + 1) << c.value.size() << " bytes";
    }
}

} // namespace
