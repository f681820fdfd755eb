// The SMTP client against a real server (Python's aiosmtpd on 127.0.0.1):
// login and no-login accounts, a wrong password, a server that wants a
// login, Cc and Bcc in the envelope only, dot lines arriving exactly,
// refused recipients. No debug string or error text holds the password.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MailTestSupport.h"
#include "tools/MimeMultipartMail.h"
#include "tools/SmtpConnection.h"
#include "tools/core/Base64.h"

using namespace mailtest;

namespace {

const char kUser[] = "mailer@example.org";
// Given to both the server and the client, then searched for in error texts and debug output, so
// it must be a string that no ordinary message contains.
const char kPassword[] = "S3cret-pass!";

// A Python mail server and the folder it shares with the test: messages come back as numbered
// files, and a file named stop is the signal to end. Members are destroyed in reverse order, so
// process is waited for before dir deletes the folder; keep dir declared first.
struct Server
{
    TempDir dir;
    PythonServer process;
    // Returns true only after the server has printed a port above zero, so process.Port() is
    // usable from then on.
    bool Start(bool authRequired)
    {
        return process.Start("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/smtp_server.py") + " " +
                             Quote(dir.Path()) + " " + Quote(kUser) + " " + Quote(kPassword) +
                             (authRequired ? " --auth-required" : ""));
    }
    // The stop file must exist before Wait, which blocks until the process closes its output.
    void Stop()
    {
        FILE* f = fopen(dir.Unix("stop").c_str(), "w");
        if (f != nullptr)
            fclose(f);
        process.Wait();
    }
    // Messages stored so far: (envelope lines, message bytes).
    std::vector<std::pair<std::string, std::string>> Messages() const
    {
        std::vector<std::pair<std::string, std::string>> all;
        // Messages are numbered from 1 without gaps, and the first number lacking either file ends
        // the list. With 1 and 2 stored, n = 3 fails to open and two pairs are returned.
        for (int n = 1;; ++n)
        {
            std::string env, eml;
            if (!ReadUnixFile(dir.Unix(std::to_string(n) + ".env"), env) ||
                !ReadUnixFile(dir.Unix(std::to_string(n) + ".eml"), eml))
                return all;
            all.emplace_back(env, eml);
        }
    }
};

// The two servers serve the whole suite and their stores keep growing, so a test counts the
// messages before it sends and checks the difference, never an absolute number.
class SmtpServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_open = new Server;
        s_strict = new Server;
        ASSERT_TRUE(s_open->Start(false)) << "aiosmtpd did not start";
        ASSERT_TRUE(s_strict->Start(true)) << "aiosmtpd did not start";
    }
    static void TearDownTestSuite()
    {
        // Both servers are stopped before deletion, because the destructor of PythonServer waits
        // for its process and would block on one still running.
        s_open->Stop();
        s_strict->Stop();
        delete s_open;
        delete s_strict;
        // AUTH LOGIN sends the password as base64, so a logged command would reveal it in this
        // form and not in plain text.
        std::string secret64 = Base64Encode(kPassword, strlen(kPassword));
        ::OutputDebugStringA("orvane-capture-marker");
        std::string debug = DebugStringCapture::All();
        // An empty capture would pass both searches below, so the marker must be found first.
        EXPECT_NE(debug.find("orvane-capture-marker"), std::string::npos) << "debug strings are not captured";
        EXPECT_EQ(debug.find(kPassword), std::string::npos) << "the password reached a debug string";
        EXPECT_EQ(debug.find(secret64), std::string::npos) << "the password's base64 reached a debug string";
    }

    struct Result
    {
        bool opened = false;
        bool sent = false;
        std::string text;
    };

    // One whole send as the wizard makes it: open, send, close.
    Result SendThrough(Server& server, CMultipartMail& mail, bool login, const char* password = kPassword)
    {
        Result r;
        CSmtpConnection connection("127.0.0.1", server.process.Port());
        connection.SetAccount(login ? kUser : "", login ? password : "", login ? TRUE : FALSE);
        connection.SetTimeouts(5000, 5000, 10000, 5000);
        r.opened = connection.Open() != FALSE;
        if (r.opened)
            r.sent = connection.SendMail(mail) != FALSE;
        // Read before Close, because a failing Close puts its own text in LastErrorText.
        r.text = (LPCSTR)connection.LastErrorText();
        connection.Close();
        // Searches for the password of this call, so the wrong one given by a case must not be
        // echoed either.
        EXPECT_EQ(r.text.find(password), std::string::npos) << "the password reached an error text";
        return r;
    }

    // Sets the sender, subject and body and adds the To entries; a test that wants another subject
    // must assign it after this call.
    static void Fill(CMultipartMail& mail, const char* to, const char* body = "Hello")
    {
        mail.m_from = "sender@example.org";
        mail.m_subject = "Test";
        mail.m_body = body;
        mail.AddRecipients(to, COutgoingMail::kTo);
    }

    // s_open takes mail with or without a login, while s_strict answers 530 until the client has
    // logged in.
    static Server* s_open;
    static Server* s_strict;
    // Being static, it listens before the first test starts and is still there for the search in
    // TearDownTestSuite, so one search covers the debug output of all the tests.
    static DebugStringCapture s_capture;
    TempDir m_files;
};

Server* SmtpServerTest::s_open = nullptr;
Server* SmtpServerTest::s_strict = nullptr;
DebugStringCapture SmtpServerTest::s_capture;

// Returns what follows "kind " on each matching line, in file order. For "from a\nrcpt b\nrcpt
// c\n" and kind "rcpt" the result is {b, c}; no match gives an empty list.
std::vector<std::string> EnvelopeLines(const std::string& env, const char* kind)
{
    std::vector<std::string> values;
    size_t start = 0;
    while (start < env.size())
    {
        size_t end = env.find('\n', start);
        std::string line = env.substr(start, end - start);
        // The space is part of the comparison, so a longer word that merely begins with kind does
        // not match.
        if (line.compare(0, strlen(kind) + 1, std::string(kind) + " ") == 0)
            values.push_back(line.substr(strlen(kind) + 1));
        // A last line without a newline gives npos: substr has then taken the rest, and start
        // moves to the end to finish the loop.
        start = end == std::string::npos ? env.size() : end + 1;
    }
    return values;
}

TEST_F(SmtpServerTest, MessageWithThreeAttachmentsArrivesByteForByteWithLogin)
{
    // The names try a space, an apostrophe and a byte outside ASCII. The sizes leave 2, 1 and 0
    // bytes over after groups of three, the three endings base64 can have.
    const struct
    {
        const char* name;
        std::string bytes;
    } files[] = {
        {"my photo.jpg", RandomBytes(5000, 1)},
        {"Ann's.png", RandomBytes(55, 2)},
        {"caf\xE9.bmp", RandomBytes(54, 3)},
    };
    CMultipartMail mail;
    // A line holding only a dot ends the data in SMTP, so the client has to double leading dots
    // and the server to remove them. The body has a lone dot, a line that already starts with two,
    // and one with a single dot before text.
    Fill(mail, "Zo\xEB Lee <zoe@example.org>; ann@example.org", "Pictures\r\n.\r\n..x\r\n.x\r\nend");
    mail.AddRecipients("cc@example.org", COutgoingMail::kCc);
    mail.AddRecipients("hidden@example.org", COutgoingMail::kBcc);
    for (const auto& f : files)
    {
        ASSERT_TRUE(WriteWinFile(m_files.Win(f.name), f.bytes));
        mail.AddPart(m_files.Win(f.name).c_str(), 1, "", 4, TRUE);
    }
    size_t before = s_open->Messages().size();
    Result r = SendThrough(*s_open, mail, true);
    ASSERT_TRUE(r.opened && r.sent) << r.text;
    auto messages = s_open->Messages();
    ASSERT_EQ(messages.size(), before + 1);
    const std::string& env = messages.back().first;
    const std::string& eml = messages.back().second;
    EXPECT_EQ(EnvelopeLines(env, "auth"), std::vector<std::string>{kUser});
    EXPECT_EQ(EnvelopeLines(env, "from"), std::vector<std::string>{"sender@example.org"});
    // The envelope holds bare addresses, without the display name of the first entry, in the order
    // To, Cc, Bcc.
    EXPECT_EQ(EnvelopeLines(env, "rcpt"), (std::vector<std::string>{"zoe@example.org", "ann@example.org",
                                                                     "cc@example.org", "hidden@example.org"}));
    // What the server stored, dots restored, is the formatted message itself.
    EXPECT_TRUE(eml == std::string((LPCSTR)mail.m_header) + (LPCSTR)mail.m_body) << eml.substr(0, 2000);
    EXPECT_NE(eml.find("\r\nPictures\r\n.\r\n..x\r\n.x\r\nend\r\n"), std::string::npos)
        << "dot lines must arrive exactly";
    EXPECT_EQ(eml.find("hidden@"), std::string::npos) << "a Bcc recipient shows in the message";

    TempDir parsed;
    // Python's mail parser then reads the message, so the structure is judged by something other
    // than the code that wrote it. Binary mode keeps the bytes as received.
    FILE* f = fopen(parsed.Unix("m.eml").c_str(), "wb");
    fwrite(eml.data(), 1, eml.size(), f);
    fclose(f);
    std::string out;
    ASSERT_EQ(RunShell("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/mail_parse.py") + " " +
                           Quote(parsed.Unix("m.eml")) + " " + Quote(parsed.Path()),
                       &out),
              0)
        << out;
    EXPECT_EQ(out.find("defect\t"), std::string::npos) << out;
    EXPECT_NE(out.find("part-filename\tmy photo.jpg\n"), std::string::npos) << out;
    EXPECT_NE(out.find("part-filename\tAnn's.png\n"), std::string::npos) << out;
    // The byte E9 of the Windows-1252 name is e acute, which the parser prints as UTF-8, C3 A9.
    EXPECT_NE(out.find("part-filename\tcaf\xC3\xA9.bmp\n"), std::string::npos) << out;
    for (int i = 0; i < 3; ++i)
    {
        std::string got;
        // The part files are offset by two: files[0] is in part2 and files[2] in part4.
        ASSERT_TRUE(ReadUnixFile(parsed.Unix("part" + std::to_string(i + 2)), got));
        EXPECT_TRUE(got == files[i].bytes) << files[i].name << " arrives changed";
    }
}

// Runs each kind of account through a whole send and compares both the client's verdict and the
// server's store. The two can differ: with one of two recipients refused, SendMail returns false
// although the message was stored for the other.
TEST_F(SmtpServerTest, Accounts)
{
    struct Case
    {
        const char* name;
        bool strict;          // the server wants a login
        bool login;
        const char* password;
        const char* to;
        bool sent;
        const char* text;
        std::vector<std::string> stored; // envelope recipients of the stored message; empty: none stored
    } cases[] = {
        {"no login needed, none given", false, false, kPassword, "a@example.org", true, "OK", {"a@example.org"}},
        {"login given", false, true, kPassword, "a@example.org", true, "OK", {"a@example.org"}},
        {"wrong password", false, true, "wrong", "a@example.org", false,
         "535:SMTP server error: 5.7.8 Authentication credentials invalid", {}},
        {"login wanted, none given", true, false, kPassword, "a@example.org", false,
         "530:SMTP server error: 5.7.0 Authentication required", {}},
        {"login wanted and given", true, true, kPassword, "a@example.org", true, "OK", {"a@example.org"}},
        {"one of two refused", false, false, kPassword, "refuse1@example.org; b@example.org", false,
         "Not delivered to: refuse1@example.org", {"b@example.org"}},
        {"all refused", false, false, kPassword, "refuse1@example.org; refuse2@example.org", false,
         "550:SMTP server error: 5.1.1 refused here", {}},
    };
    for (const Case& c : cases)
    {
        Server& server = c.strict ? *s_strict : *s_open;
        size_t before = server.Messages().size();
        CMultipartMail mail;
        Fill(mail, c.to);
        Result r = SendThrough(server, mail, c.login, c.password);
        // Open succeeds even with a wrong or missing password; the refusal comes out of SendMail.
        EXPECT_TRUE(r.opened) << c.name << ": " << r.text;
        EXPECT_EQ(r.sent, c.sent) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
        auto messages = server.Messages();
        // With nothing stored, back() would be the message of an earlier case, so only the count
        // is checked.
        if (c.stored.empty())
        {
            EXPECT_EQ(messages.size(), before) << c.name << ": a message was stored";
            continue;
        }
        ASSERT_EQ(messages.size(), before + 1) << c.name;
        EXPECT_EQ(EnvelopeLines(messages.back().first, "rcpt"), c.stored) << c.name;
    }
}

// Each case fails in SendMail with its own text and must leave the store as it was. The first
// shows that a Cc recipient alone is not enough. The next two hide a line break that would add a
// header or an SMTP command if it were sent as it stands.
TEST_F(SmtpServerTest, MailsThatCannotBeSentAreRefusedBeforeAnyOfItGoes)
{
    struct Case
    {
        const char* name;
        const char* to;
        const char* cc;
        const char* subject;
        const char* text;
    } cases[] = {
        {"Cc only", "", "cc@example.org", "Hi", "No Recipients"},
        {"header in the subject", "a@example.org", "", "Hi\r\nBcc: victim@example.org", "Line break in the subject or a name"},
        {"command in an address", "<a@example.org>\r\nRCPT TO:<victim@example.org>", "", "Hi",
         "Invalid address: <a@example.org>\r\nRCPT TO:<victim@example.org>"},
        {"malformed entry", "a@example.org; Ann <b@example.org", "", "Hi", "Invalid address: Ann <b@example.org"},
    };
    for (const Case& c : cases)
    {
        size_t before = s_open->Messages().size();
        CMultipartMail mail;
        Fill(mail, c.to);
        // Must follow Fill, which sets a subject of its own.
        mail.m_subject = c.subject;
        mail.AddRecipients(c.cc, COutgoingMail::kCc);
        Result r = SendThrough(*s_open, mail, false);
        EXPECT_FALSE(r.sent) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
        EXPECT_EQ(s_open->Messages().size(), before) << c.name;
    }
}

TEST_F(SmtpServerTest, EightBitTextIsAnnouncedToAServerThatTakesIt)
{
    CMultipartMail mail;
    // The literal is split because a hex escape takes every hex digit that follows: the e after
    // \xDF would become part of the number.
    Fill(mail, "a@example.org", "Gr\xFC\xDF" "e aus K\xF6ln");
    size_t before = s_open->Messages().size();
    Result r = SendThrough(*s_open, mail, false);
    ASSERT_TRUE(r.sent) << r.text;
    auto messages = s_open->Messages();
    ASSERT_EQ(messages.size(), before + 1);
    // BODY=8BITMIME is the parameter by which a client declares 8-bit text in its MAIL command.
    // The stored bytes must then be the Windows-1252 ones, unchanged.
    EXPECT_EQ(EnvelopeLines(messages.back().first, "option"), std::vector<std::string>{"BODY=8BITMIME"});
    EXPECT_NE(messages.back().second.find("charset=windows-1252\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                                          "Gr\xFC\xDF" "e aus K\xF6ln\r\n"),
              std::string::npos);
}

// The refused mail has already begun a transaction on the server. If it were left open, the second
// mail could be rejected or inherit its sender and recipients.
TEST_F(SmtpServerTest, SecondMailOnOneConnectionAfterARefusedOne)
{
    CSmtpConnection connection("127.0.0.1", s_open->process.Port());
    connection.SetAccount(kUser, kPassword, TRUE);
    connection.SetTimeouts(5000, 5000, 10000, 5000);
    ASSERT_TRUE(connection.Open()) << (LPCSTR)connection.LastErrorText();
    // Counted before both mails, so the single new message also proves that the refused one stored
    // nothing.
    size_t before = s_open->Messages().size();
    CMultipartMail refused;
    Fill(refused, "refuse1@example.org");
    EXPECT_FALSE(connection.SendMail(refused));
    EXPECT_EQ(std::string((LPCSTR)connection.LastErrorText()), "550:SMTP server error: 5.1.1 refused here");
    CMultipartMail good;
    Fill(good, "a@example.org");
    EXPECT_TRUE(connection.SendMail(good)) << (LPCSTR)connection.LastErrorText();
    EXPECT_TRUE(connection.Close());
    auto messages = s_open->Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(EnvelopeLines(messages.back().first, "rcpt"), std::vector<std::string>{"a@example.org"});
    // The second mail is still recorded under the user, so the login outlasts the refusal without
    // a new connection.
    EXPECT_EQ(EnvelopeLines(messages.back().first, "auth"), std::vector<std::string>{kUser});
}

} // namespace
