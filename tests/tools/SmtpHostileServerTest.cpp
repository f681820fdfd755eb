// The SMTP client against a scripted server that misbehaves at one step:
// replies split byte by byte, multi-line replies, two replies in one packet,
// error codes and a closed connection at every step, a 1 MB line, an
// endless reply, slow replies inside and beyond the deadline. Every case
// ends with its text; a reply held back (or trickled) until the client gives
// up shows in the server's log that the client's deadline, not the server,
// ended the wait. No debug string or error text holds the password.
#include <gtest/gtest.h>

#include <string>

#include "MailTestSupport.h"
#include "tools/MimeMultipartMail.h"
#include "tools/SmtpConnection.h"
#include "tools/core/Base64.h"

using namespace mailtest;

namespace {

const char kPassword[] = "hostile-Pa55";

struct Case
{
    const char* name;   // the server's script
    bool login;
    bool opened;        // Open's result
    bool sent;          // SendMail's result
    const char* text;   // LastErrorText after the send (or the open), or the close when it fails
    bool closed;        // Close's result
    const char* mustLog;    // a command the server must have seen ("" none)
    const char* mustNotLog; // one it must not have seen
    // The client's deadlines. The server holds back the reply of the cases
    // that time out until the client gives up, so those use short ones;
    // the others are generous, as no case but those may time out.
    DWORD deadlineMs = 15000;
    bool held = false;
};

const DWORD kShort = 1000;

const char kServerError[] = "SMTP server error";

const Case kCases[] = {
    {"normal", true, true, true, "OK", true, "MAIL FROM:<a@example.org>\n", ""},
    {"bytewise", true, true, true, "OK", true, "RCPT TO:<c@example.org>\n", ""},
    {"multiline", true, true, true, "OK", true, "AUTH LOGIN\n", ""},
    {"two_in_one", true, true, true, "OK", true, "<data", ""},
    {"greeting_554", true, false, false, "Server didn't respond.", true, "", "EHLO"},
    {"ehlo_501", true, false, false, "501:SMTP server error: syntax", true, "", "HELO"},
    {"ehlo_502_login", true, false, false, "The server does not offer AUTH LOGIN", true, "", "HELO"},
    {"ehlo_502_nologin", false, true, true, "OK", true, "HELO ", "AUTH"},
    {"no_auth", true, true, false, "The server does not offer AUTH LOGIN", true, "QUIT", "MAIL"},
    {"auth_504", true, true, false, "504:SMTP server error: no", true, "", "MAIL"},
    {"user_535", true, true, false, "535:SMTP server error: no", true, "", "MAIL"},
    {"pass_535", true, true, false, "535:SMTP server error: 5.7.8 bad credentials", true, "", "MAIL"},
    {"pass_235_for_mail", true, true, false, "235:SMTP server error: odd", true, "", "RCPT"},
    {"mail_451", true, true, false, "451:SMTP server error: later", true, "", "RCPT"},
    {"rcpt_all_550", true, true, false, "553:SMTP server error: no", true, "", "DATA"},
    {"rcpt_one_550", true, true, false, "Not delivered to: b@example.org", true, "<data", ""},
    {"data_554", true, true, false, "554:SMTP server not ready for data: no", true, "", "<data"},
    {"end_552", true, true, false, "552:SMTP server error: too big", true, "<data", ""},
    {"quit_500", true, true, true, "500:SMTP server didn't terminate session: what", false, "QUIT", ""},
    {"close_greeting", true, false, false, "Server didn't respond.", true, "", "EHLO"},
    {"close_ehlo", true, false, false, "Connection closed by the server", true, "EHLO", ""},
    {"close_auth", true, true, false, "Connection closed by the server", true, "AUTH LOGIN", ""},
    {"close_pass", true, true, false, "Connection closed by the server", true, "", "MAIL"},
    {"close_mail", true, true, false, "Connection closed by the server", true, "MAIL", ""},
    {"close_rcpt", true, true, false, "Connection closed by the server", true, "RCPT", "DATA"},
    {"close_data", true, true, false, "Connection closed by the server", true, "DATA", ""},
    {"close_end", true, true, false, "Connection closed by the server", true, "<data", ""},
    {"megabyte_line", true, false, false, "Invalid reply from server", true, "", "AUTH"},
    {"endless", true, true, false, "Invalid reply from server", true, "MAIL", "RCPT"},
    {"no_code", true, true, false, "Invalid reply from server", true, "MAIL", "RCPT"},
    {"slow_inside", true, true, true, "OK", true, "<data", "", 5000},
    {"slow_beyond", true, true, false, "Timed out waiting for the server", true, "MAIL", "RCPT", kShort, true},
    {"trickle_beyond", true, true, false, "Timed out waiting for the server", true, "RCPT", "DATA", kShort, true},
    {"greeting_late", true, false, false, "Server didn't respond.", true, "", "EHLO", kShort, true},
    {"data_reply_late", true, true, false, "Timed out waiting for the server", true, "<data", "", kShort, true},
};

class SmtpHostileServerTest : public ::testing::Test
{
protected:
    DebugStringCapture m_capture;
};

TEST_F(SmtpHostileServerTest, EveryCaseEndsWithItsText)
{
    for (const Case& c : kCases)
    {
        TempDir dir;
        PythonServer server;
        ASSERT_TRUE(server.Start("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/smtp_hostile.py") + " " +
                                 c.name + " " + Quote(dir.Unix("log"))))
            << c.name << ": the scripted server did not start";

        CMultipartMail mail;
        mail.m_from = "a@example.org";
        mail.m_subject = "hostile";
        mail.m_body = "body";
        mail.AddRecipients("b@example.org", COutgoingMail::kTo);
        mail.AddRecipients("c@example.org", COutgoingMail::kCc);

        bool opened = false, sent = false, closed = false;
        std::string text;
        {
            CSmtpConnection connection("127.0.0.1", server.Port());
            connection.SetAccount(c.login ? "user" : "", c.login ? kPassword : "", c.login ? TRUE : FALSE);
            connection.SetTimeouts(c.deadlineMs, c.deadlineMs, c.deadlineMs, c.deadlineMs);
            opened = connection.Open() != FALSE;
            if (opened)
                sent = connection.SendMail(mail) != FALSE;
            text = (LPCSTR)connection.LastErrorText();
            closed = connection.Close() != FALSE;
            if (!closed)
                text = (LPCSTR)connection.LastErrorText();
        }
        server.Wait();
        std::string log;
        ReadUnixFile(dir.Unix("log"), log);

        EXPECT_EQ(opened, c.opened) << c.name << ": " << text;
        EXPECT_EQ(sent, c.sent) << c.name << ": " << text;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(closed, c.closed) << c.name;
        if (c.held)
            EXPECT_NE(log.find("<gave up>"), std::string::npos)
                << c.name << ": the client waited for the held reply, not for its deadline; log:\n" << log;
        if (*c.mustLog != '\0')
            EXPECT_NE(log.find(c.mustLog), std::string::npos) << c.name << " log:\n" << log;
        if (*c.mustNotLog != '\0')
            EXPECT_EQ(log.find(c.mustNotLog), std::string::npos) << c.name << " log:\n" << log;
        EXPECT_EQ(text.find(kPassword), std::string::npos) << c.name;
    }
    // The capture sees what a debugger would: a marker shows it works.
    ::OutputDebugStringA("orvane-capture-marker");
    std::string debug = DebugStringCapture::All();
    ASSERT_NE(debug.find("orvane-capture-marker"), std::string::npos) << "debug strings are not captured";
    EXPECT_EQ(debug.find(kPassword), std::string::npos);
    EXPECT_EQ(debug.find(Base64Encode(kPassword, strlen(kPassword))), std::string::npos);
}

TEST_F(SmtpHostileServerTest, ConnectionThatNeverOpenedClosesQuietly)
{
    CSmtpConnection connection("127.0.0.1", 1);
    EXPECT_TRUE(connection.Close());
    CMultipartMail mail;
    EXPECT_FALSE(connection.SendMail(mail));
    EXPECT_EQ(std::string((LPCSTR)connection.LastErrorText()), "Must be connected");
    connection.SetTimeouts(1000, 1000, 1000, 1000);
    EXPECT_FALSE(connection.Open());
    EXPECT_EQ(std::string((LPCSTR)connection.LastErrorText()), "Unable to connect to server");
}

} // namespace
