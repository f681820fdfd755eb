// The e-mail wizard's recipients over SMTP, typed as a user types them: a
// list separated by commas reaches every recipient, and a recipient the
// server refuses leaves the server's reason on the send page once its box
// is answered.
#include <gtest/gtest.h>

#include "tests/tools/MailTestSupport.h"
#include "tests/tools/gui/EmailTestSupport.h"

#include "res/mail_ids.h"

using namespace emailtest;
using namespace mailtest;

namespace {

// The same pair goes to the server's command line and into the stored account, so the two sides
// agree on the login.
const char kUser[] = "mailer@example.org";
const char kPassword[] = "S3cret-pass!";

class EmailRecipientsTest : public ::testing::Test
{
protected:
    // Built from the running test's name, so each test has its own key under Software. It must
    // stay declared above m_app, whose initializer reads it.
    std::string m_title = std::string("OrvaneMailRecipients-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TestApp m_app{m_title.c_str()};
    TempDir m_serverDir;
    PythonServer m_server;

    void SetUp() override
    {
        // The key is cleared before the account is stored, so values left by a run that never
        // reached TearDown can't mix in.
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str());
        // The test server refuses recipients whose address starts with
        // "refuse", with "550 5.1.1 refused here".
        ASSERT_TRUE(m_server.Start("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/smtp_server.py") + " " +
                                   Quote(m_serverDir.Path()) + " " + Quote(kUser) + " " + Quote(kPassword)));
        // Built only after Start, because the account needs the port the server reports.
        EmailAccount* account =
            MakeAccount("Work", "me@example.org", "127.0.0.1", m_server.Port(), true, kUser, kPassword);
        StoreAccounts(m_app, {account});
        // StoreAccounts has already written the account to the profile as bytes, so the object is
        // no longer needed.
        delete account;
    }
    void TearDown() override
    {
        // The stop file has to exist before Wait is called; its content doesn't matter, so it is
        // closed empty.
        FILE* f = fopen(m_serverDir.Unix("stop").c_str(), "w");
        if (f != nullptr)
            fclose(f);
        m_server.Wait();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_title).c_str());
    }
};

// The wizard's sheet once its first page is up to take clicks.
HWND WaitForTypePage(DWORD ui)
{
    HWND sheet = nullptr;
    // The sheet variable is refreshed on each poll, so a null return means the last look found no
    // wizard.
    WaitFor([&] {
        sheet = FindWizard(ui);
        return sheet != nullptr && ::IsWindowVisible(sheet) && CurrentPage(sheet) != nullptr &&
               ::IsWindowEnabled(::GetDlgItem(CurrentPage(sheet), IDC_EMAIL_USE_SMTP));
    });
    return sheet;
}

TEST_F(EmailRecipientsTest, CommaSeparatedRecipientsAllReceiveTheMail)
{
    std::string status, boxText;
    RunWizardDriven({}, [&](DWORD ui) {
        HWND sheet = WaitForTypePage(ui);
        // A failed ASSERT leaves only this lambda. DriveWizard then closes what is still open, so
        // the wizard's modal loop ends.
        ASSERT_NE(sheet, nullptr);
        HWND page = ChooseSmtpAndFill(sheet, "a@example.test, b@example.test", "Hello", "Text");
        // An error box ends the wait too, and its text is kept for the check below instead of the
        // full 30 seconds running out.
        WaitFor([&] {
            if (HWND box = FindMessageBox(ui))
                boxText = ItemText(box, 0xFFFF);
            return ItemText(page, IDC_EMAIL_STATUS) == "Successfully finished!" || !boxText.empty();
        }, 30000);
        status = ItemText(page, IDC_EMAIL_STATUS);
        Shot(sheet, "comma-recipients-sent");
        ClickItem(sheet, ID_WIZFINISH);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    EXPECT_EQ(boxText, "");
    EXPECT_EQ(status, "Successfully finished!");
    std::string env;
    ASSERT_TRUE(ReadUnixFile(m_serverDir.Unix("1.env"), env)) << "nothing was delivered";
    EXPECT_NE(env.find("rcpt a@example.test\n"), std::string::npos) << env;
    EXPECT_NE(env.find("rcpt b@example.test\n"), std::string::npos) << env;
}

TEST_F(EmailRecipientsTest, TheServersReasonStaysOnThePageAfterAFailedSend)
{
    std::string boxText, status, reason, reasonAfterBack;
    RunWizardDriven({}, [&](DWORD ui) {
        HWND sheet = WaitForTypePage(ui);
        ASSERT_NE(sheet, nullptr);
        HWND page = ChooseSmtpAndFill(sheet, "refuse@example.test", "Hello", "Text");
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(ui)) != nullptr; }, 30000));
        // Read while the box is open, since Return closes it.
        boxText = ItemText(box, 0xFFFF);
        apptest::Key(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return FindMessageBox(ui) == nullptr; }));
        // The box can vanish before the page is updated, so the status is read only once it has
        // left "Sending...".
        WaitFor([&] { return ItemText(page, IDC_EMAIL_STATUS) != "Sending..."; });
        status = ItemText(page, IDC_EMAIL_STATUS);
        reason = ItemText(page, IDC_EMAIL_REASON);
        Shot(sheet, "send-page-reason");
        ClickItem(sheet, IDCANCEL);
        WaitFor([&] { return !::IsWindow(sheet); });
    });
    EXPECT_NE(boxText.find("refused here"), std::string::npos) << boxText;
    EXPECT_EQ(status, "Failed to send email!");
    EXPECT_NE(reason.find("refused here"), std::string::npos) << "the page says only: " << status;
    EXPECT_EQ(reason, boxText) << "the page keeps what the box said";
}

} // namespace
