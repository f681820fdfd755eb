// The e-mail wizard through the system's mail program (Simple MAPI), with a
// stand-in mail program that records each call: what it is handed, how its
// results show, the system's own box when no mail program is set up, and
// a MAPI32.DLL that does not load (run with mapi32 disabled).
#include <gtest/gtest.h>

#include "tests/SampleNames.h"
#include "tests/tools/MailTestSupport.h"
#include "tests/tools/gui/EmailTestSupport.h"

#include "res/mail_ids.h"

using namespace emailtest;
using namespace mailtest;

namespace {

const char kMailKey[] = "Software\\Clients\\Mail";
const char kProvider[] = "Orvane Test Mail";

// Builds a title from the running test's name, so each test gets its own settings key under
// Software, which SetUp and TearDown delete.
std::string AppTitle()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("OrvaneMapiGui-") + info->name();
}

// Gives the handle as bare lower-case hex, without "0x", the form the log's "window" line is
// compared in. The casts widen it to 64 bits to match %llx in a 32-bit build too; 16 digits at
// most fit the buffer.
std::string Hex(HWND window)
{
    char text[32];
    snprintf(text, sizeof(text), "%llx", (unsigned long long)(ULONG_PTR)window);
    return text;
}

class EmailMapiBase : public ::testing::Test
{
protected:
    // Must stay declared before m_app: members are initialised in declaration order, and m_app is
    // built from this string's characters.
    std::string m_title = AppTitle();
    TestApp m_app{m_title.c_str()};
    TempDir m_dir;

    void SetUp() override
    {
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str());
        ::SetEnvironmentVariableA("FAKE_MAPI_LOG", m_dir.Win("calls.txt").c_str());
        ::SetEnvironmentVariableA("FAKE_MAPI_RESULT", "0");
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str()); }

    // Names the stand-in as the system's mail program.
    static void RegisterFakeProvider()
    {
        // The ASSERT macros return from this function only. A failure here marks the test as
        // failed, but the calling test still runs on.
        const char* fake = getenv("ORVANE_FAKE_MAPI");
        ASSERT_NE(fake, nullptr) << "ORVANE_FAKE_MAPI names the stand-in's stub";
        const std::string path = WinPath(fake);
        HKEY mail = nullptr, provider = nullptr;
        // Simple MAPI finds its provider here: the default value of the Mail key names a client,
        // and the DLLPath value of the subkey of that name gives the library to load. The key is
        // machine-wide and TearDown leaves it in place, so a test that needs it absent deletes it
        // first.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMailKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &mail,
                                    nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(mail, nullptr, 0, REG_SZ, (const BYTE*)kProvider, (DWORD)strlen(kProvider) + 1);
        ASSERT_EQ(::RegCreateKeyExA(mail, kProvider, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &provider, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(provider, "DLLPath", 0, REG_SZ, (const BYTE*)path.c_str(), (DWORD)path.size() + 1);
        ::RegCloseKey(provider);
        ::RegCloseKey(mail);
    }

    std::string Calls()
    {
        std::string text;
        ReadUnixFile(m_dir.Unix("calls.txt"), text);
        return text;
    }

    // What a run through the mail program shows.
    struct Outcome
    {
        // The window is gone by the time the Outcome is returned; the value then serves only for
        // comparing with the logged handle.
        HWND sheet = nullptr;
        std::string box;       // the first message box's text
        std::string boxTitle;
        bool boxOwnedBySheet = false;
        bool secondBox = false; // another box after the first was answered
        std::string status;
        bool finishOn = false;
    };

    // Works one whole wizard run, leaving the first page's choice as it stands. A failed ASSERT
    // inside the callback leaves just the callback, so the Outcome comes back with the fields
    // filled up to that point and defaults in the rest.
    Outcome RunThroughMailProgram(const std::vector<CString>& files, const char* to, bool expectBox,
                                  const char* shot)
    {
        Outcome o;
        RunWizardDriven(files, [&](DWORD ui) {
            ASSERT_TRUE(WaitFor([&] { return (o.sheet = FindWizard(ui)) != nullptr; }));
            ::Sleep(300);
            // A page change is recognised by a different page window, so the current one has to be
            // noted before Next is clicked.
            HWND first = CurrentPage(o.sheet);
            ClickItem(o.sheet, ID_WIZNEXT);
            ASSERT_TRUE(WaitFor([&] { return CurrentPage(o.sheet) != first; }));
            HWND page = CurrentPage(o.sheet);
            TypeInto(page, IDC_EMAIL_TO, to);
            TypeInto(page, IDC_EMAIL_SUBJECT, "Holiday");
            TypeInto(page, IDC_EMAIL_MESSAGE, "Two pictures");
            ClickItem(o.sheet, ID_WIZNEXT);
            HWND box = nullptr;
            if (expectBox)
            {
                ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(ui)) != nullptr; }));
                ::Sleep(300);
                // 0xFFFF is the control id of the text in a system message box.
                o.box = ItemText(box, 0xFFFF);
                o.boxTitle = TextOf(box);
                o.boxOwnedBySheet = ::GetWindow(box, GW_OWNER) == o.sheet;
                Shot(box, shot);
                apptest::Key(VK_RETURN);
                // A box that is hidden but not yet destroyed counts as closed, so that it is not
                // taken for a second box below.
                ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }));
                o.secondBox = WaitFor([&] { return FindMessageBox(ui) != nullptr; }, 1500);
                if (HWND again = FindMessageBox(ui))
                {
                    // The second text is joined to the first, so a test that compares box for
                    // equality fails on an extra box even if it does not look at secondBox. Enter
                    // then closes it so the run can go on.
                    o.box += " | " + ItemText(again, 0xFFFF);
                    apptest::Key(VK_RETURN);
                }
            }
            ASSERT_TRUE(WaitFor([&] { return CurrentPage(o.sheet) != page; }));
            HWND send = CurrentPage(o.sheet);
            // The result is not checked: if sending never ends, "Sending..." is recorded as the
            // status and the caller's comparison fails with it.
            WaitFor([&] { return ItemText(send, IDC_EMAIL_STATUS) != "Sending..."; }, 30000);
            ::Sleep(300);
            // Status and button state have to be read before Finish, which closes the sheet they
            // belong to.
            o.status = ItemText(send, IDC_EMAIL_STATUS);
            o.finishOn = ::IsWindowEnabled(::GetDlgItem(o.sheet, ID_WIZFINISH)) != FALSE;
            if (!expectBox)
                Shot(o.sheet, shot);
            ClickItem(o.sheet, ID_WIZFINISH);
            WaitFor([&] { return !::IsWindow(o.sheet); });
        });
        return o;
    }
};

// Adds nothing to the base, but gives these tests a suite name of their own, so a gtest filter can
// run them apart from EmailMapiMissingTest, which needs a differently started process.
class EmailMapiTest : public EmailMapiBase
{
};

// The stand-in gets the message as typed, with the run's files, over the
// wizard's own window; its result decides the page and the box.
TEST_F(EmailMapiTest, MailProgramGetsTheMessageAndItsResultShows)
{
    RegisterFakeProvider();
    struct Case
    {
        const char* result;
        const char* status;
        const char* box; // null: none
    };
    const Case cases[] = {
        {"0", "Successfully finished!", nullptr},
        {"2", "Failed to send email!", "Unable to send the message (MAPI error 2)"},
        {"1", "Failed to send email!", nullptr}, // the user cancelled in the mail program
    };
    const std::vector<CString> files = {CString(m_dir.Win("one.jpg").c_str()), CString(m_dir.Win("two.png").c_str())};
    for (const Case& c : cases)
    {
        // The log is deleted and the result set anew for each case, because all cases share one
        // directory and one environment; otherwise the second case would read the first one's call
        // as well.
        SCOPED_TRACE(std::string("result ") + c.result);
        ::DeleteFileA(m_dir.Win("calls.txt").c_str());
        ::SetEnvironmentVariableA("FAKE_MAPI_RESULT", c.result);
        Outcome o = RunThroughMailProgram(files, "a@x.org; b@y.org", c.box != nullptr,
                                          (std::string("mapi-result-") + c.result).c_str());
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(o.finishOn);
        EXPECT_EQ(o.box, c.box ? c.box : "");
        if (c.box != nullptr)
        {
            EXPECT_TRUE(o.boxOwnedBySheet);
            EXPECT_FALSE(o.secondBox);
        }
        const std::string calls = Calls();
        // The whole log is compared, so an additional call or a changed field fails too. The two
        // addresses typed with a semicolon are expected unsplit, as a single recipient, while the
        // two pictures are separate file entries in the order given.
        const std::string expected = std::string("call\tMAPISendMail\n") + "session\t0\n" + "window\t" +
                                     Hex(o.sheet) + "\n" + "flags\t8\n" + "reserved\t0\n" + "subject\tHoliday\n" +
                                     "body\tTwo pictures\n" + "message-flags\t0\n" + "originator\t(null)\n" +
                                     "recipients\t1\n" + "recipient\t1|0|(null)|a@x.org; b@y.org\n" + "files\t2\n" +
                                     "file\t2|-1|" + m_dir.Win("one.jpg") + "|(null)|(null)\n" + "file\t2|-1|" +
                                     m_dir.Win("two.png") + "|(null)|(null)\n";
        EXPECT_EQ(calls, expected);
    }
    EXPECT_EQ(m_app.WaitLevel(), 0);
}

// An account chosen in one run and deleted with its page must not reach
// the next run, which goes to the mail program with its own files only.
TEST_F(EmailMapiTest, NextRunForgetsTheEarlierAccountAndFiles)
{
    RegisterFakeProvider();
    {
        std::vector<EmailAccount*> accounts = {
            MakeAccount("Work", "me@example.org", "127.0.0.1", 9, false, "", ""),
            MakeAccount("Home", "me@home.example", "127.0.0.1", 9, false, "", "")};
        StoreAccounts(m_app, accounts);
        // StoreAccounts leaves the objects with the caller, which frees them here before the
        // wizard runs.
        for (EmailAccount* p : accounts)
            delete p;
    }
    // Starts at a value no count can have, so a callback that ends early is not mistaken for an
    // empty list.
    int boxCount = -1;
    RunWizardDriven({CString(m_dir.Win("old.jpg").c_str())}, [&](DWORD ui) {
        HWND sheet = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
        ::Sleep(300);
        HWND page = CurrentPage(sheet);
        ClickItem(page, IDC_EMAIL_USE_SMTP);
        // Delete becoming enabled shows that the switch to SMTP has taken effect; clicking it
        // earlier would do nothing.
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(page, IDC_EMAIL_DELETE)) != FALSE; }));
        ClickItem(page, IDC_EMAIL_DELETE);
        boxCount = (int)::SendDlgItemMessageA(page, IDC_EMAIL_ACCOUNTS, CB_GETCOUNT, 0, 0);
        ClickItem(sheet, IDCANCEL);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    EXPECT_EQ(boxCount, 1);
    CEmailAccountList stored;
    stored.LoadAccounts();
    // The deletion outlasts the Cancel: of the two stored accounts, one is left when the list is
    // loaded afresh.
    EXPECT_EQ(stored.GetCount(), 1);

    Outcome o = RunThroughMailProgram({CString(m_dir.Win("new.png").c_str())}, "friend@example.com", false,
                                      "mapi-second-run");
    EXPECT_EQ(o.status, "Successfully finished!");
    const std::string calls = Calls();
    // Count and entry are searched as one piece, so the new file must directly follow a count of
    // one.
    EXPECT_NE(calls.find("files\t1\nfile\t2|-1|" + m_dir.Win("new.png") + "|"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("old.jpg"), std::string::npos) << calls;
}

// Names in many scripts reach the mail program as the program holds them:
// UTF-8, the ANSI code page of the process the mail program's library is
// loaded into.
TEST_F(EmailMapiTest, NamesReachTheMailProgramInTheProcessCodePage)
{
    // The expectations below compare UTF-8 bytes, so they hold only in a process with this code
    // page; the test stops here in any other.
    ASSERT_EQ(::GetACP(), (UINT)CP_UTF8);
    RegisterFakeProvider();
    std::string body;
    // The separator is chosen before the name is appended, so the first name gets no leading
    // space: "A" and "B" give "A B".
    for (const SampleName& name : kSampleNames)
        body += (body.empty() ? "" : " ") + std::string(name.text);
    const std::string subject = "Zürich-日本", file = m_dir.Win(std::string(kSampleNames[5].text) + ".jpg");
    std::string status;
    RunWizardDriven({CString(file.c_str())}, [&](DWORD ui) {
        HWND sheet = WaitForWizard(ui);
        ASSERT_NE(sheet, nullptr);
        HWND page = ClickNext(sheet);
        EnterText(page, IDC_EMAIL_TO, "friend@example.com");
        EnterText(page, IDC_EMAIL_SUBJECT, subject);
        EnterText(page, IDC_EMAIL_MESSAGE, body);
        HWND send = ClickNext(sheet);
        WaitFor([&] { return ItemText(send, IDC_EMAIL_STATUS) != "Sending..."; });
        status = ItemText(send, IDC_EMAIL_STATUS);
        ClickItem(sheet, ID_WIZFINISH);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    EXPECT_EQ(status, "Successfully finished!");
    const std::string calls = Calls();
    // The tab before and the newline after the text pin both ends, so a value cut short or
    // lengthened on the way does not match.
    EXPECT_NE(calls.find("subject\t" + subject + "\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("body\t" + body + "\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("file\t2|-1|" + file + "|(null)|(null)\n"), std::string::npos) << calls;
}

// No mail program named: mapi32 says so in its own box over the wizard,
// and the wizard adds none of its own.
TEST_F(EmailMapiTest, NoMailProgramShowsOnlyTheSystemBox)
{
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMailKey);
    Outcome o = RunThroughMailProgram({}, "friend@example.com", true, "mapi-no-client");
    EXPECT_EQ(o.boxTitle, "Send Mail");
    // Only part of the wording is matched, since this text belongs to the system and not to the
    // wizard.
    EXPECT_NE(o.box.find("do not have a MAPI mail client installed"), std::string::npos) << o.box;
    EXPECT_TRUE(o.boxOwnedBySheet);
    EXPECT_FALSE(o.secondBox) << o.box;
    EXPECT_EQ(o.status, "Failed to send email!");
    EXPECT_TRUE(o.finishOn);
}

// Run with mapi32 kept from loading (WINEDLLOVERRIDES="mapi32=").
class EmailMapiMissingTest : public EmailMapiBase
{
};

TEST_F(EmailMapiMissingTest, LibraryThatDoesNotLoadIsReported)
{
    Outcome o = RunThroughMailProgram({}, "friend@example.com", true, "mapi-missing");
    // A library that fails to load gives the same text as a mail program returning 2. The full
    // comparison also rules out a second box, whose text would have been appended.
    EXPECT_EQ(o.box, "Unable to send the message (MAPI error 2)");
    EXPECT_TRUE(o.boxOwnedBySheet);
    EXPECT_EQ(o.status, "Failed to send email!");
    EXPECT_TRUE(o.finishOn);
}

} // namespace
