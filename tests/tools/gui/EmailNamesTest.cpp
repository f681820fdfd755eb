// Names in many scripts through the e-mail wizard over SMTP: the subject,
// the recipients' names, the body and the attached files' names arrive at a
// real server as the same letters, as Python's email package reads them;
// and an account list stored by an earlier version, in its code page, shows
// its names right.
#include <gtest/gtest.h>

#include "tests/SampleNames.h"
#include "tests/tools/MailFacts.h"
#include "tests/tools/MailTestSupport.h"
#include "tests/tools/gui/EmailTestSupport.h"

#include "res/mail_ids.h"

using namespace emailtest;
using namespace mailtest;

namespace {

const char kUser[] = "mailer@example.org";
const char kPassword[] = "S3cret-pass!";

class EmailNamesTest : public ::testing::Test
{
protected:
    std::string m_title = std::string("OrvaneMailNames-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TestApp m_app{m_title.c_str()};

    void SetUp() override
    {
        ASSERT_EQ(::GetACP(), (UINT)CP_UTF8) << "the program's manifest sets the UTF-8 code page";
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str());
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str()); }
};

// Every sample name in the subject (after the words of the report that
// found the fault), as a recipient's name and in the body; each as an
// attached file's name, and all of them in one long name too.
TEST_F(EmailNamesTest, NamesInEveryScriptArriveAsTheSameLetters)
{
    TempDir serverDir;
    PythonServer server;
    ASSERT_TRUE(server.Start("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/smtp_server.py") + " " +
                             Quote(serverDir.Path()) + " " + Quote(kUser) + " " + Quote(kPassword)));
    {
        EmailAccount* account = MakeAccount("Work", "me@example.org", "127.0.0.1", server.Port(), true, kUser, kPassword);
        StoreAccounts(m_app, {account});
        delete account;
    }

    std::string subject = "Zürich-日本:", to, body, all, joined;
    std::vector<std::string> entries, fileNames;
    int n = 0;
    for (const SampleName& name : kSampleNames)
    {
        subject += (n == 0 ? " " : " - ") + std::string(name.text);
        const std::string address = "friend" + std::to_string(++n) + "@example.org";
        to += (to.empty() ? "" : "; ") + std::string(name.text) + " <" + address + ">";
        entries.push_back(name.text + std::string("|") + address);
        body += std::string(name.language) + ": " + name.text + "\r\n";
        fileNames.push_back(name.text + std::string(".jpg"));
        all += (all.empty() ? "" : " ") + std::string(name.text);
        joined += (joined.empty() ? "" : "-") + std::string(name.text);
    }
    // A name of many encoded words; a line of fewer than 76 letters but
    // more than 76 bytes, which stays whole.
    to += "; " + all + " <all@example.org>";
    entries.push_back(all + "|all@example.org");
    body += all;
    fileNames.push_back(joined + ".png");

    TempDir files;
    std::vector<CString> paths;
    std::vector<std::string> contents;
    for (size_t i = 0; i < fileNames.size(); ++i)
    {
        contents.push_back(RandomBytes(100 + i * 37, (uint32_t)i + 3));
        ASSERT_TRUE(WriteWinFile(files.Win(fileNames[i]), contents.back())) << fileNames[i];
        paths.push_back(CString(files.Win(fileNames[i]).c_str()));
    }

    std::string shownSubject, status;
    RunWizardDriven(paths, [&](DWORD ui) {
        HWND sheet = WaitForWizard(ui);
        ASSERT_NE(sheet, nullptr);
        HWND page = CurrentPage(sheet);
        ClickItem(page, IDC_EMAIL_USE_SMTP);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(page, IDC_EMAIL_ACCOUNTS)) != FALSE; }));
        page = ClickNext(sheet);
        EnterText(page, IDC_EMAIL_TO, to);
        EnterText(page, IDC_EMAIL_SUBJECT, subject);
        EnterText(page, IDC_EMAIL_MESSAGE, body);
        shownSubject = ItemText(page, IDC_EMAIL_SUBJECT);
        Shot(sheet, "names-contents-page");
        page = ClickNext(sheet);
        WaitFor([&] { return ItemText(page, IDC_EMAIL_STATUS) != "Sending..." || FindMessageBox(ui) != nullptr; },
                30000);
        if (HWND box = FindMessageBox(ui))
            status = ItemText(box, 0xFFFF);
        else
            status = ItemText(page, IDC_EMAIL_STATUS);
        Shot(sheet, "names-sent");
    });
    ASSERT_EQ(shownSubject, subject) << "the field does not hold what was entered";
    ASSERT_EQ(status, "Successfully finished!");

    std::string out;
    TempDir parsed;
    ASSERT_EQ(RunShell("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/mail_parse.py") + " " +
                           Quote(serverDir.Unix("1.eml")) + " " + Quote(parsed.Path()),
                       &out),
              0)
        << out;
    auto facts = ParseMailFacts(out);
    EXPECT_EQ(All(facts, "subject"), std::vector<std::string>{subject});
    EXPECT_EQ(All(facts, "to-entry"), entries);
    std::string text = body;
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "\\n");
    EXPECT_EQ(All(facts, "part-text"), std::vector<std::string>{text});
    EXPECT_EQ(All(facts, "part-charset"), std::vector<std::string>{"utf-8"}) << "the body's label";
    EXPECT_EQ(All(facts, "part-filename"), fileNames);
    EXPECT_EQ(All(facts, "part-name"), fileNames) << "the names for readers without RFC 2231";
    for (const char* fault : {"defect", "header-defect", "word-error", "long-line"})
        EXPECT_EQ(All(facts, fault), std::vector<std::string>{}) << fault << "\n" << out;
    for (size_t i = 0; i < contents.size(); ++i)
    {
        std::string got;
        ASSERT_TRUE(ReadUnixFile(parsed.Unix("part" + std::to_string(i + 2)), got));
        EXPECT_TRUE(got == contents[i]) << fileNames[i] << " arrives changed";
    }
    FILE* stop = fopen(serverDir.Unix("stop").c_str(), "w");
    if (stop != nullptr)
        fclose(stop);
}

// An earlier version ran in the system's code page (1252 here) and stored
// the account list's strings in it. The account box and the account dialog
// show the names right, and the list is stored again as it is now read.
TEST_F(EmailNamesTest, AccountsStoredByAnEarlierVersionShowTheirNames)
{
    const char* const oldName = "Z\xFCrich B\xFCro";      // windows-1252 bytes
    const char* const oldLogin = "m\xE4iler@example.org";
    {
        EmailAccount* account = MakeAccount(oldName, "me@example.org", "127.0.0.1", 25, true, oldLogin, "pw");
        StoreAccounts(m_app, {account});
        delete account;
    }
    std::string boxEntry, nameShown, loginShown;
    RunWizardDriven({}, [&](DWORD ui) {
        HWND sheet = WaitForWizard(ui);
        ASSERT_NE(sheet, nullptr);
        HWND page = CurrentPage(sheet);
        ClickItem(page, IDC_EMAIL_USE_SMTP);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(page, IDC_EMAIL_EDIT)) != FALSE; }));
        boxEntry = SelectedAccount(page);
        Shot(sheet, "names-old-account");
        ClickItem(page, IDC_EMAIL_EDIT);
        HWND dlg = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dlg = FindDialogTitled(ui, "Create Email Account")) != nullptr; }));
        ASSERT_TRUE(uitest::PumpUntilPostedHandled(dlg));
        nameShown = ItemText(dlg, IDC_ACCOUNT_NAME);
        loginShown = ItemText(dlg, IDC_ACCOUNT_LOGIN);
        ClickItem(dlg, IDOK);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(dlg); }));
        ClickItem(sheet, IDCANCEL);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    EXPECT_EQ(boxEntry, "Zürich Büro\t(me@example.org)");
    EXPECT_EQ(nameShown, "Zürich Büro");
    EXPECT_EQ(loginShown, "mäiler@example.org");
    CEmailAccountList stored;
    ASSERT_TRUE(stored.LoadAccounts());
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_STREQ((LPCSTR)stored.GetAt(0)->m_name, "Zürich Büro");
    EXPECT_STREQ((LPCSTR)stored.GetAt(0)->m_login, "mäiler@example.org");
}

} // namespace
