// The e-mail wizard over SMTP, worked with real clicks and keys: an account
// made in the account dialog and a send to a real server (aiosmtpd) with
// AUTH LOGIN, a refused login, Cancel during a stalled send, and the checks
// of the contents page.
#include <gtest/gtest.h>

#include "tests/tools/MailTestSupport.h"
#include "tests/tools/gui/EmailTestSupport.h"
#include "tests/ui/InputSupport.h"

#include "res/mail_ids.h"
#include "tools/gui/ToolRunScope.h"

using namespace emailtest;
using namespace mailtest;

namespace {

// Drives the wizard from a callback while it is open, and judges the outcome after it has closed.
// The callback given to RunWizardDriven gets the id of the thread whose windows it looks up, waits
// for a state before acting on it, and copies what it sees into locals of the test. Once
// RunWizardDriven returns, the test compares those locals with the files written by a Python SMTP
// server or with the accounts loaded back from storage. The fixture gives a test its own
// application title and registry key, so an account has to be stored or typed in before a send.
const char kUser[] = "mailer@example.org";
const char kPassword[] = "S3cret-pass!";

std::string AppTitle()
{
    // The test info exists only while a test runs, so this is called from the fixture's
    // construction and not from a static. EditAndCreateAccountsOnTheTypePage, for example, gets
    // the title OrvaneMailGui-EditAndCreateAccountsOnTheTypePage.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("OrvaneMailGui-") + info->name();
}

class EmailWizardTest : public ::testing::Test
{
protected:
    // Must stay declared above m_app: members are initialised in order of declaration, and m_app
    // is built from this string.
    std::string m_title = AppTitle();
    TestApp m_app{m_title.c_str()};

    // Clears the key here as well as in TearDown, because a run that was killed never reaches
    // TearDown and the next run of the same test has the same title. The result is ignored, since
    // a key that does not exist yet is the normal case.
    void SetUp() override
    {
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str());
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str()); }

    void StoreOne(const char* server, int port, const char* password)
    {
        EmailAccount* p = MakeAccount("Work", "me@example.org", server, port, true, kUser, password);
        StoreAccounts(m_app, {p});
        // The account still belongs to this method after StoreAccounts, which is why it is deleted
        // here.
        delete p;
    }
};

struct SmtpServer
{
    // Declared before the process so that it is destroyed after it: the server is given this
    // directory and the tests read its files from there.
    TempDir dir;
    PythonServer process;
    // The server is given the same user and password that the tests type or store, so a login
    // succeeds or fails by what the wizard sends. Tests ask the process for its port after this
    // has succeeded.
    bool Start()
    {
        return process.Start("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/smtp_server.py") + " " +
                             Quote(dir.Path()) + " " + Quote(kUser) + " " + Quote(kPassword) + " --auth-required");
    }
    // A destructor does this because a failed ASSERT returns from the test early, and the server
    // has to be ended then too. The stop file is created before the wait; the other way round the
    // wait would come before the server had been told to stop.
    ~SmtpServer()
    {
        FILE* f = fopen(dir.Unix("stop").c_str(), "w");
        if (f != nullptr)
            fclose(f);
        process.Wait();
    }
};

// An account typed into the dialog (a port out of range first), then the
// files sent through it: the server gets them byte for byte, the page says
// so with a full bar, and the wait cursor is gone.
TEST_F(EmailWizardTest, AccountFromDialogThenSendOverSmtp)
{
    SmtpServer server;
    ASSERT_TRUE(server.Start());
    TempDir files;
    // The two sizes differ in their remainder by three: 150000 divides evenly and 3001 leaves one
    // byte over. An encoding that works on groups of three bytes, as base64 does, ends differently
    // for each.
    const std::string first = RandomBytes(150000, 7), second = RandomBytes(3001, 11);
    ASSERT_TRUE(WriteWinFile(files.Win("one.jpg"), first));
    ASSERT_TRUE(WriteWinFile(files.Win("two.png"), second));
    const std::string port = std::to_string(server.process.Port());

    // The starting values are ones that the checks after the wizard refuse, such as -1 for the
    // bar. An ASSERT that fails inside the callback leaves just the callback, and the test body
    // goes on to those checks.
    std::string rangeText, boxEntry, status;
    bool backOffOnFirstPage = false, dialogStayed = false, loginOffBefore = false, loginOnAfter = false, finishOn = false;
    int bar = -1;
    RunWizardDriven({CString(files.Win("one.jpg").c_str()), CString(files.Win("two.png").c_str())},
                    [&](DWORD ui) {
        HWND sheet = nullptr;
        // The lookup is repeated until it gives a window, and the assignment inside the condition
        // keeps the handle that ended the wait. The same form is used for dialogs and message
        // boxes below.
        ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
        ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
        HWND page = CurrentPage(sheet);
        backOffOnFirstPage = !::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZBACK));
        Shot(sheet, "type-page");
        ClickItem(page, IDC_EMAIL_USE_SMTP);
        // The click takes effect when the wizard's thread handles it, so the Create button is
        // waited for; a click on a disabled button would do nothing.
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(page, IDC_EMAIL_CREATE)) != FALSE; }));
        ClickItem(page, IDC_EMAIL_CREATE);
        HWND dlg = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dlg = FindDialogTitled(ui, "Create Email Account")) != nullptr; }));
        ASSERT_TRUE(uitest::PumpUntilPostedHandled(dlg));
        loginOffBefore = !::IsWindowEnabled(::GetDlgItem(dlg, IDC_ACCOUNT_LOGIN)) &&
                         !::IsWindowEnabled(::GetDlgItem(dlg, IDC_ACCOUNT_PASSWORD));
        TypeInto(dlg, IDC_ACCOUNT_NAME, "Work");
        TypeInto(dlg, IDC_ACCOUNT_ADDRESS, "me@example.org");
        TypeInto(dlg, IDC_ACCOUNT_SERVER, "127.0.0.1");
        // The largest port is 65535. Cut down to 16 bits, 70000 would turn into 4464, which looks
        // like a sound port, so the refusal has to come from the number as typed.
        TypeInto(dlg, IDC_ACCOUNT_PORT, "70000");
        ClickItem(dlg, IDOK);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(ui)) != nullptr; }));
        // 0xFFFF is the id under which a message box keeps its text.
        rangeText = ItemText(box, 0xFFFF);
        Shot(box, "account-port-refused");
        apptest::Key(VK_RETURN);
        // The dialog is disabled while the message box is up, so nothing may be typed into it
        // until the box has gone.
        ASSERT_TRUE(WaitFor([&] { return FindMessageBox(ui) == nullptr; }));
        uitest::PumpUntilPostedHandled(dlg); // false once the dialog is gone
        dialogStayed = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
        // This has to replace the refused 70000 and not add to it; the port read back from storage
        // at the end shows that it did.
        TypeInto(dlg, IDC_ACCOUNT_PORT, port.c_str());
        ClickItem(dlg, IDC_ACCOUNT_AUTH);
        // The login and password fields accept typing only once the check box has enabled them, so
        // this wait also guards the two lines that follow.
        loginOnAfter = WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dlg, IDC_ACCOUNT_LOGIN)) != FALSE; });
        TypeInto(dlg, IDC_ACCOUNT_LOGIN, kUser);
        TypeInto(dlg, IDC_ACCOUNT_PASSWORD, kPassword);
        Shot(dlg, "account-dialog");
        ClickItem(dlg, IDOK);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(dlg); }));
        boxEntry = SelectedAccount(page);
        Shot(sheet, "type-page-account");

        ClickItem(sheet, ID_WIZNEXT);
        // A page change is recognised by the sheet reporting another window as its current page.
        // The old handle is therefore replaced only after the wait.
        ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) != page; }));
        page = CurrentPage(sheet);
        TypeInto(page, IDC_EMAIL_TO, "friend@example.com");
        TypeInto(page, IDC_EMAIL_SUBJECT, "Holiday");
        TypeInto(page, IDC_EMAIL_MESSAGE, "Two pictures");
        Shot(sheet, "contents-page");
        ClickItem(sheet, ID_WIZNEXT);
        ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) != page; }));
        page = CurrentPage(sheet);
        // Any other text ends the wait, a failure message included, so a failed send shows up as a
        // wrong status in the checks below and not as a timeout.
        ASSERT_TRUE(WaitFor([&] { return ItemText(page, IDC_EMAIL_STATUS) != "Sending..."; }, 30000));
        status = ItemText(page, IDC_EMAIL_STATUS);
        bar = (int)::SendDlgItemMessageA(page, IDC_EMAIL_PROGRESS, PBM_GETPOS, 0, 0);
        finishOn = ::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZFINISH)) != FALSE;
        Shot(sheet, "send-page-done");
        ClickItem(sheet, ID_WIZFINISH);
        WaitFor([&] { return !::IsWindow(sheet); });
    });

    EXPECT_TRUE(backOffOnFirstPage);
    EXPECT_EQ(rangeText, "Please enter an integer between 0 and 65535.");
    EXPECT_TRUE(dialogStayed) << "the dialog closed on a refused port";
    EXPECT_TRUE(loginOffBefore);
    EXPECT_TRUE(loginOnAfter);
    EXPECT_EQ(boxEntry, "Work\t(me@example.org)");
    EXPECT_EQ(status, "Successfully finished!");
    EXPECT_EQ(bar, 100);
    EXPECT_TRUE(finishOn);
    // Read after the wizard has closed; zero means that each start of the wait cursor was matched
    // by an end.
    EXPECT_EQ(m_app.WaitLevel(), 0) << "the wait cursor stays";

    // The account was stored with the port typed the second time.
    CEmailAccountList stored;
    // A fresh list loads the accounts from storage, so these checks cover what was saved and not
    // what the wizard held in memory.
    ASSERT_TRUE(stored.LoadAccounts());
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(stored.GetAt(0)->m_port, server.process.Port());
    EXPECT_EQ(stored.GetAt(0)->m_needsAuth, 1);

    std::string env, eml;
    ASSERT_TRUE(ReadUnixFile(server.dir.Unix("1.env"), env));
    EXPECT_NE(env.find("from me@example.org\n"), std::string::npos) << env;
    EXPECT_NE(env.find("rcpt friend@example.com\n"), std::string::npos) << env;
    EXPECT_NE(env.find(std::string("auth ") + kUser + "\n"), std::string::npos) << env;
    ASSERT_TRUE(ReadUnixFile(server.dir.Unix("1.eml"), eml));
    TempDir parsed;
    std::string out;
    // The parser's exit code must be 0 before its output counts. It prints tab-separated fields
    // and writes the parts as files into the second directory, where the two attachments are part2
    // and part3, in the order they were given to the wizard.
    ASSERT_EQ(RunShell("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/mail_parse.py") + " " +
                           Quote(server.dir.Unix("1.eml")) + " " + Quote(parsed.Path()),
                       &out),
              0)
        << out;
    EXPECT_NE(out.find("subject\tHoliday\n"), std::string::npos) << out;
    EXPECT_NE(out.find("part-filename\tone.jpg\n"), std::string::npos) << out;
    EXPECT_NE(out.find("part-filename\ttwo.png\n"), std::string::npos) << out;
    std::string got;
    ASSERT_TRUE(ReadUnixFile(parsed.Unix("part2"), got));
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print 150000 bytes of binary
    // data on a mismatch.
    EXPECT_TRUE(got == first) << "the first file arrives changed";
    ASSERT_TRUE(ReadUnixFile(parsed.Unix("part3"), got));
    EXPECT_TRUE(got == second) << "the second file arrives changed";
}

// A refused login: the server's own words in a box, then the failure on the
// page with Finish on again and the normal cursor back. Back then leads to
// the pages as they were typed: the password mended in the account dialog,
// Next twice sends the same message without anything typed again.
TEST_F(EmailWizardTest, WrongPasswordIsReportedAndMendedThroughBack)
{
    SmtpServer server;
    ASSERT_TRUE(server.Start());
    StoreOne("127.0.0.1", server.process.Port(), "not-the-password");
    std::string boxText, status, to, subject, message, resentStatus;
    bool finishOn = false, backOn = false, finishOffWhileSending = false, backOffWhileSending = false;
    int waitLevelAfterFailure = -1;
    RunWizardDriven({}, [&](DWORD ui) {
        HWND sheet = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
        ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
        HWND page = ChooseSmtpAndFill(sheet, "friend@example.com", "Hello", "Text");
        // IsWindowEnabled tells the button's own state. The message box that follows disables the
        // sheet as its owner, but that alone would not make these two buttons count as disabled.
        finishOffWhileSending = !::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZFINISH));
        backOffWhileSending = !::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZBACK));
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(ui)) != nullptr; }, 30000));
        boxText = ItemText(box, 0xFFFF);
        Shot(box, "wrong-password-box");
        apptest::Key(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return FindMessageBox(ui) == nullptr; }));
        WaitFor([&] { return ItemText(page, IDC_EMAIL_STATUS) != "Sending..."; });
        status = ItemText(page, IDC_EMAIL_STATUS);
        finishOn = ::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZFINISH)) != FALSE;
        backOn = ::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZBACK)) != FALSE;
        // Taken while the wizard is still open on the failed page, so a wait cursor that is
        // cleared only when the wizard closes would be caught.
        waitLevelAfterFailure = m_app.WaitLevel();
        Shot(sheet, "send-page-failed");

        ClickItem(sheet, ID_WIZBACK);
        ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) != page; }));
        // This handle and that of the send page are kept, because the way forward below expects to
        // meet the same two windows again.
        HWND contents = CurrentPage(sheet);
        to = ItemText(contents, IDC_EMAIL_TO);
        subject = ItemText(contents, IDC_EMAIL_SUBJECT);
        message = ItemText(contents, IDC_EMAIL_MESSAGE);
        Shot(sheet, "contents-page-kept");
        ClickItem(sheet, ID_WIZBACK);
        ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) != contents; }));
        HWND type = CurrentPage(sheet);
        ClickItem(type, IDC_EMAIL_EDIT);
        HWND dlg = nullptr;
        // Edit opens the dialog under the same caption as Create, so the caption does not tell the
        // two uses apart.
        ASSERT_TRUE(WaitFor([&] { return (dlg = FindDialogTitled(ui, "Create Email Account")) != nullptr; }));
        ASSERT_TRUE(uitest::PumpUntilPostedHandled(dlg));
        TypeInto(dlg, IDC_ACCOUNT_PASSWORD, kPassword);
        ClickItem(dlg, IDOK);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(dlg); }));
        ClickItem(sheet, ID_WIZNEXT);
        // Comparing with the old handle shows that the page was kept and not built anew, which is
        // how its typed text survives the way back and forth.
        ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) == contents; }));
        ClickItem(sheet, ID_WIZNEXT);
        ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) == page; }));
        // Waiting for anything but "Sending..." would not do here: the page may still show "Failed
        // to send email!" from the first try, and that would end the wait at once. A message box
        // ends it too, so a second failure does not use up the 30 seconds.
        WaitFor([&] { return ItemText(page, IDC_EMAIL_STATUS) == "Successfully finished!" || FindMessageBox(ui) != nullptr; },
                30000);
        resentStatus = ItemText(page, IDC_EMAIL_STATUS);
        Shot(sheet, "send-page-resent");
        ClickItem(sheet, ID_WIZFINISH);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    // The refused login step with the server's code and its own words.
    EXPECT_EQ(boxText, "535:SMTP server error: 5.7.8 Authentication credentials invalid");
    EXPECT_EQ(status, "Failed to send email!");
    EXPECT_TRUE(finishOffWhileSending);
    EXPECT_TRUE(backOffWhileSending);
    EXPECT_TRUE(finishOn);
    EXPECT_TRUE(backOn) << "no way back to mend the account after a failure";
    EXPECT_EQ(waitLevelAfterFailure, 0) << "the wait cursor stays after a failure";
    EXPECT_EQ(to, "friend@example.com");
    EXPECT_EQ(subject, "Hello");
    EXPECT_EQ(message, "Text");
    EXPECT_EQ(resentStatus, "Successfully finished!");
    std::string env, eml;
    // The files are numbered by stored messages. The refused login stored none, so the message
    // sent after the correction is number 1.
    ASSERT_TRUE(ReadUnixFile(server.dir.Unix("1.env"), env)) << "the second send stored nothing";
    EXPECT_NE(env.find("rcpt friend@example.com\n"), std::string::npos) << env;
    EXPECT_NE(env.find(std::string("auth ") + kUser + "\n"), std::string::npos) << env;
    ASSERT_TRUE(ReadUnixFile(server.dir.Unix("1.eml"), eml));
    EXPECT_NE(eml.find("Subject: Hello"), std::string::npos);
    EXPECT_NE(eml.find("Text"), std::string::npos);
}

// The window that has the keyboard on a thread.
HWND FocusOf(DWORD thread)
{
    GUITHREADINFO gui = {};
    // GetGUIThreadInfo fails unless the size is set. It is used because GetFocus sees only the
    // windows of the calling thread's own input queue.
    gui.cbSize = sizeof gui;
    return ::GetGUIThreadInfo(thread, &gui) ? gui.hwndFocus : nullptr;
}

// Once the send has succeeded the last page is left by keyboard, as any
// dialog is: Enter and Space press Finish, Escape cancels, Tab moves on
// to another button of the sheet.
TEST_F(EmailWizardTest, AfterTheSendTheLastPageAnswersTheKeyboard)
{
    SmtpServer server;
    ASSERT_TRUE(server.Start());
    StoreOne("127.0.0.1", server.process.Port(), kPassword);
    struct Case
    {
        const char* name;
        WORD key;
        bool closes; // else the focus moves on within the sheet
    };
    const Case cases[] = {
        {"Enter", VK_RETURN, true},
        {"Escape", VK_ESCAPE, true},
        {"Space", VK_SPACE, true},
        {"Tab", VK_TAB, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string status;
        bool closed = false, movedOn = false;
        RunWizardDriven({}, [&](DWORD ui) {
            HWND sheet = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
            ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
            HWND page = ChooseSmtpAndFill(sheet, "friend@example.com", "Hello", "Text");
            HWND finish = ::GetDlgItem(sheet, ID_WIZFINISH);
            // Finish is enabled after a failed send as well, so this says only that the send has
            // ended; the status read next tells how.
            ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(finish) != FALSE; }, 30000)) << "the send never ended";
            status = ItemText(page, IDC_EMAIL_STATUS);
            ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
            // Taken after the sheet has handled its posted messages, since a focus change still
            // under way would look like the work of the Tab key.
            const HWND before = FocusOf(ui);
            Shot(sheet, std::string("send-page-done-") + c.name);
            apptest::Key(c.key);
            if (c.closes)
            {
                closed = WaitFor([&] { return !::IsWindow(sheet); }, 30000);
                return;
            }
            // Tab closes nothing that could be waited for, so the test waits until the sheet has
            // taken the key before it reads the focus again.
            uitest::InputTaken::Wait(sheet);
            const HWND after = FocusOf(ui);
            // IsChild is false for the sheet itself, so focus that fell back to the frame does not
            // count, nor does focus on a disabled or hidden control.
            movedOn = after != nullptr && after != before && ::IsChild(sheet, after) && ::IsWindowEnabled(after) &&
                      ::IsWindowVisible(after);
            ClickItem(sheet, ID_WIZFINISH);
            WaitFor([&] { return !::IsWindow(sheet); }, 30000);
        });
        EXPECT_EQ(status, "Successfully finished!");
        if (c.closes)
            EXPECT_TRUE(closed) << "the key left the wizard open";
        else
            EXPECT_TRUE(movedOn) << "the key did not move the focus to another control";
    }
}

// Cancel, or the close box, while the server holds back its greeting: the
// send hangs up and the wizard goes while the server still holds it (the
// server holds a minute, far beyond any wait of the test's own), no box is
// shown, the cursor is normal again.
TEST_F(EmailWizardTest, CancelDuringStalledSendHangsUpAndCloses)
{
    struct Case
    {
        const char* name;
        bool closeBox; // Alt+F4 instead of the Cancel button
    };
    for (const Case& c : {Case{"cancel button", false}, Case{"close box", true}})
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PythonServer stall;
        ASSERT_TRUE(stall.Start("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/smtp_hostile.py") +
                                " greeting_late " + Quote(dir.Unix("log"))));
        // Stored anew in each round, because each round starts its own server with its own port.
        StoreOne("127.0.0.1", stall.Port(), kPassword);
        bool connected = false, closed = false, boxSeen = false, stillSending = false;
        RunWizardDriven({}, [&](DWORD ui) {
            HWND sheet = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
            ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
            HWND page = ChooseSmtpAndFill(sheet, "friend@example.com", "Hello", "Text");
            // The server reports the connection on its output. Waiting for that line makes sure
            // that the cancel meets a send already waiting for the greeting and not one that has
            // yet to connect.
            connected = stall.ReadLine() == "connected";
            ASSERT_TRUE(connected) << "the send never reached the server";
            stillSending = ItemText(page, IDC_EMAIL_STATUS) == "Sending...";
            Shot(sheet, "send-page-sending");
            if (c.closeBox)
                apptest::Chord(VK_MENU, VK_F4);
            else
                ClickItem(sheet, IDCANCEL);
            // A box seen at one poll stays noted even if it is gone at the next. The limit of 30
            // seconds is half of the server's hold, so a wizard that closes in time cannot have
            // waited for the server to let go.
            closed = WaitFor([&] {
                boxSeen = boxSeen || FindMessageBox(ui) != nullptr;
                return !::IsWindow(sheet);
            }, 30000);
        });
        // The server ends once the client has hung up, or at the end of its
        // hold.
        stall.Wait();
        std::string log;
        // Read after the server process has ended, so that the log is complete.
        ReadUnixFile(dir.Unix("log"), log);
        EXPECT_TRUE(stillSending);
        EXPECT_TRUE(closed) << "the wizard stayed after the cancel";
        EXPECT_NE(log.find("<gave up>"), std::string::npos) << "the send went on waiting for the server; log:\n" << log;
        EXPECT_FALSE(boxSeen) << "a cancelled send reports nothing";
        EXPECT_EQ(m_app.WaitLevel(), 0);
    }
}

// The contents page stays with its message until the fields are sound.
TEST_F(EmailWizardTest, ContentsPageChecks)
{
    struct Case
    {
        const char* to;
        const char* subject;
        const char* message;
        const char* box;
    };
    // The second case leaves all three fields empty and still expects the message about the
    // recipient: the address is checked before the demand that all fields be filled. The last two
    // cases have a sound address and miss one other field each.
    const Case cases[] = {
        {"friend.example.com", "Subject", "Text", "Invalid email address: \"friend.example.com\" is not an e-mail address"},
        {"", "", "", "Invalid email address: No recipient"},
        {"friend@example.com", "", "Text", "All fields are needed"},
        {"friend@example.com", "Subject", "", "All fields are needed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        std::string boxText;
        bool stayed = false;
        RunWizardDriven({}, [&](DWORD ui) {
            HWND sheet = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
            ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
            HWND page = CurrentPage(sheet);
            ClickItem(sheet, ID_WIZNEXT);
            ASSERT_TRUE(WaitFor([&] { return CurrentPage(sheet) != page; }));
            page = CurrentPage(sheet);
            ::SetDlgItemTextA(page, IDC_EMAIL_TO, c.to);
            ::SetDlgItemTextA(page, IDC_EMAIL_SUBJECT, c.subject);
            ::SetDlgItemTextA(page, IDC_EMAIL_MESSAGE, c.message);
            // The texts were set by messages that return when handled, so the fields are complete
            // before this click. Setting also works for an empty text, for which there would be
            // nothing to type.
            ClickItem(sheet, ID_WIZNEXT);
            HWND box = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(ui)) != nullptr; }));
            boxText = ItemText(box, 0xFFFF);
            apptest::Key(VK_RETURN);
            WaitFor([&] { return FindMessageBox(ui) == nullptr; });
            // Looked at after the box has been answered, so a page that moved on once the message
            // was dismissed would be noticed.
            stayed = CurrentPage(sheet) == page;
            ClickItem(sheet, IDCANCEL);
            WaitFor([&] { return !::IsWindow(sheet); });
        });
        EXPECT_EQ(boxText, c.box);
        EXPECT_TRUE(stayed);
    }
}

// Edit fills the dialog from the account and renames it in the box at
// once; Create drops an account with the same name and address in other
// case, and keeps one with another address. The list is stored each time.
TEST_F(EmailWizardTest, EditAndCreateAccountsOnTheTypePage)
{
    // No server runs in this test. Nothing is sent, so the address and port are just data to be
    // shown, edited and stored.
    StoreOne("127.0.0.1", 587, kPassword);
    std::string nameShown, portShown, afterEdit, afterDuplicate, afterSecond;
    bool loginOnForAuth = false;
    int countAfterDuplicate = -1, countAfterSecond = -1;
    RunWizardDriven({}, [&](DWORD ui) {
        HWND sheet = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (sheet = FindWizard(ui)) != nullptr; }));
        ASSERT_TRUE(uitest::PumpUntilPostedHandled(sheet));
        HWND page = CurrentPage(sheet);
        HWND combo = ::GetDlgItem(page, IDC_EMAIL_ACCOUNTS);
        auto selected = [&] { return SelectedAccount(page); };
        // Opens the dialog by the given button, fills it in and waits until it has closed, so that
        // the combo box can be read afterwards. A null address leaves address and server as the
        // dialog filled them from the account. Port and login are not typed for either button.
        auto runDialog = [&](int button, const char* name, const char* address) {
            ClickItem(page, button);
            HWND dlg = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (dlg = FindDialogTitled(ui, "Create Email Account")) != nullptr; }));
            ASSERT_TRUE(uitest::PumpUntilPostedHandled(dlg));
            // Read before the name is typed over, since these values are to show what the dialog
            // took from the stored account.
            if (button == IDC_EMAIL_EDIT)
            {
                nameShown = ItemText(dlg, IDC_ACCOUNT_NAME);
                portShown = ItemText(dlg, IDC_ACCOUNT_PORT);
                loginOnForAuth = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_ACCOUNT_LOGIN)) != FALSE;
            }
            TypeInto(dlg, IDC_ACCOUNT_NAME, name);
            if (address != nullptr)
            {
                TypeInto(dlg, IDC_ACCOUNT_ADDRESS, address);
                TypeInto(dlg, IDC_ACCOUNT_SERVER, "127.0.0.1");
            }
            ClickItem(dlg, IDOK);
            ASSERT_TRUE(WaitFor([&] { return !::IsWindow(dlg); }));
        };
        ClickItem(page, IDC_EMAIL_USE_SMTP);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(page, IDC_EMAIL_EDIT)) != FALSE; }));
        runDialog(IDC_EMAIL_EDIT, "Office", nullptr);
        afterEdit = selected();
        runDialog(IDC_EMAIL_CREATE, "office", "ME@Example.org");
        countAfterDuplicate = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
        afterDuplicate = selected();
        // The name alone does not make a duplicate: Office is there already, but with another
        // address, so the count rises to 2 and the new entry is selected.
        runDialog(IDC_EMAIL_CREATE, "Office", "other@example.org");
        countAfterSecond = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
        afterSecond = selected();
        ClickItem(sheet, IDCANCEL);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    EXPECT_EQ(nameShown, "Work");
    EXPECT_EQ(portShown, "587");
    EXPECT_TRUE(loginOnForAuth);
    EXPECT_EQ(afterEdit, "Office\t(me@example.org)");
    EXPECT_EQ(countAfterDuplicate, 1);
    EXPECT_EQ(afterDuplicate, "Office\t(me@example.org)");
    EXPECT_EQ(countAfterSecond, 2);
    EXPECT_EQ(afterSecond, "Office\t(other@example.org)");

    CEmailAccountList stored;
    ASSERT_TRUE(stored.LoadAccounts());
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_STREQ((LPCSTR)stored.GetAt(0)->m_name, "Office");
    EXPECT_EQ(stored.GetAt(0)->m_port, 587);
    // The edit typed a new name and nothing else, so port and password must come through the
    // dialog unchanged.
    EXPECT_STREQ((LPCSTR)stored.GetAt(0)->m_password, kPassword);
    EXPECT_STREQ((LPCSTR)stored.GetAt(1)->m_address, "other@example.org");
}

// While another tool runs, the wizard does not open and leaves the shared
// state alone.
TEST_F(EmailWizardTest, DoesNothingWhileAnotherToolRuns)
{
    g_emailAttachments = {CString("C:\\kept.jpg")};
    // Held until the end of the test, so it covers the whole attempt to open the wizard.
    CToolRunScope otherTool;
    bool sawWizard = false;
    RunWizardDriven({CString("C:\\new.jpg")}, [&](DWORD ui) {
        // That a window does not appear can only be shown by letting time pass, so in the good
        // case this wait runs its full 1.5 seconds.
        sawWizard = WaitFor([&] { return FindWizard(ui) != nullptr; }, 1500);
    });
    EXPECT_FALSE(sawWizard);
    // An ASSERT, because the next line reads element 0. The path put there beforehand must still
    // be kept.jpg and not the new.jpg handed to the wizard.
    ASSERT_EQ(g_emailAttachments.size(), 1u);
    EXPECT_STREQ((LPCSTR)g_emailAttachments[0], "C:\\kept.jpg");
}

} // namespace
