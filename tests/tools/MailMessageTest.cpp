// The message the SMTP client transmits, byte for byte with a fixed clock,
// and read back by Python's email package: no defects, parts in order,
// names with a blank, a quote and an accent, attachments equal to their
// files, the Date equal to the send time in the local zone. Also the
// header checks that refuse injected lines, and the recipient lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MailFacts.h"
#include "MailTestSupport.h"
#include "tools/MailMessage.h"
#include "tools/MimeFilePartWriter.h"
#include "tools/MimeMultipartMail.h"
#include "tools/MimePartWriterRegistry.h"

using namespace mailtest;

namespace {

const int64_t kSendTime = 1765515843; // 2025-12-12 05:04:03 UTC

// Stands in for the system clock through SetClock, so the Date line is the same on each run and
// the message can be compared byte for byte.
int64_t FixedClock()
{
    return kSendTime;
}

// Hands the message to mail_parse.py and returns what it reports. The script also gets the test's
// folder, where callers then find the decoded parts as part1, part2 and so on. A failing script is
// recorded without ending the test, so the facts it did print still reach the caller's checks.
MailFacts ParseWithPython(const std::string& message, TempDir& dir)
{
    // Binary mode keeps the CRLFs as formatted; a text mode could translate them, and the parser
    // would read another message.
    FILE* f = fopen(dir.Unix("message.eml").c_str(), "wb");
    fwrite(message.data(), 1, message.size(), f);
    // Closing flushes the buffered bytes, so it has to come before Python opens the file.
    fclose(f);
    std::string out;
    int rc = RunShell("/usr/bin/python3 " + Quote(SourceDir() + "/tests/tools/mail_parse.py") + " " +
                          Quote(dir.Unix("message.eml")) + " " + Quote(dir.Path()),
                      &out);
    EXPECT_EQ(rc, 0) << out;
    return ParseMailFacts(out);
}

// Python's base64 of the bytes in lines of 54 input bytes, each with CRLF.
std::string PythonBase64Lines(const std::string& bytes)
{
    // The bytes travel as hex digits because a command-line argument cannot carry a zero byte.
    std::string hex;
    for (unsigned char c : bytes)
    {
        // Two digits and the terminating zero that snprintf writes. As c is unsigned, 0xE9 gives
        // "e9" and is not sign-extended to eight digits.
        char h[3];
        snprintf(h, sizeof(h), "%02x", c);
        hex += h;
    }
    std::string out;
    // 54 input bytes make 72 characters. So 55 bytes give one line of 72 and one of 4, and empty
    // input gives no line at all. sys.stdout.write is used because print would add a line end of
    // its own.
    RunShell("/usr/bin/python3 -c \"import base64,sys; d=bytes.fromhex(sys.argv[1]); "
             "sys.stdout.write(''.join(base64.b64encode(d[i:i+54]).decode()+'\\r\\n' for i in range(0,len(d),54)))\" " +
                 Quote(hex.empty() ? "" : hex),
             &out);
    return out;
}

// To be called after FormatMail, which fills the header and replaces the typed text in m_body with
// the formatted parts.
std::string Message(const COutgoingMail& mail)
{
    return std::string((LPCSTR)mail.m_header) + (LPCSTR)mail.m_body;
}

class MailMessageTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. With another code page, bytes such as
    // \xE9 and the charset name windows-1252 in the expected texts would no longer belong
    // together.
    void SetUp() override { ASSERT_EQ(::GetACP(), 1252u) << "the fixtures' accents are windows-1252 bytes"; }
    TempDir m_dir;
};

TEST_F(MailMessageTest, GoldenMessageParsesBackWithoutDefects)
{
    // File names with a blank, a quote and an accent; sizes around the
    // 54-byte line.
    struct File
    {
        // The lengths 0, 1, 54 and 55 cover no base64 line, one short line, exactly one full line,
        // and a full line followed by a single byte.
        const char* name;
        std::string bytes;
    } files[] = {
        {"photo 1.jpg", ""},
        {"Ann's.png", RandomBytes(1, 7)},
        {"caf\xE9.bmp", RandomBytes(54, 11)},
        {"notes.txt", RandomBytes(55, 13)},
    };
    CMultipartMail mail;
    // Has to precede FormatMail, which writes the Date line.
    mail.SetClock(FixedClock);
    mail.m_from = "sender@example.org";
    mail.m_subject = "Caf\xE9 \"trip\" photos";
    // The expected text shows what formatting does to this: the leading line break and blanks and
    // the surplus line ends go, and the bare LF after "Hello," becomes CRLF. The line holding a
    // single dot stays a single dot in the formatted message.
    mail.m_body = "\r\n  Hello,\nthe pictures.\r\n.\r\n\r\n";
    // The semicolon separates the entries, while the comma inside the quoted name does not. The
    // accented name must come out as an encoded word and the plain one as typed, the second entry
    // on a continuation line.
    mail.AddRecipients("Zo\xEB Lee <zoe@example.org>; \"Lee, Ann\" <ann@example.org>", COutgoingMail::kTo);
    mail.AddRecipients("cc@example.org", COutgoingMail::kCc);
    mail.AddRecipients("hidden@example.org", COutgoingMail::kBcc);
    for (const File& f : files)
    {
        ASSERT_TRUE(WriteWinFile(m_dir.Win(f.name), f.bytes)) << f.name;
        mail.AddPart(m_dir.Win(f.name).c_str(), 1, "", 4, TRUE);
    }
    ASSERT_TRUE(mail.FormatMail()) << (LPCSTR)mail.FormatError();
    const std::string message = Message(mail);

    // The empty std::string in front makes each + a string concatenation; two character pointers
    // could not be added. The Date comes from FormatDate, so the comparison holds in whatever zone
    // the test runs. After the base64 lines, the attachments of 0 and 54 bytes end with two CRLFs
    // and those of 1 and 55 bytes with one: when the last line is full, or there is none, one more
    // blank line follows.
    const std::string expected = std::string() +
        "From: sender@example.org\r\n"
        "To: =?windows-1252?B?Wm/rIExlZQ==?= <zoe@example.org>,\r\n"
        " \"Lee, Ann\" <ann@example.org>\r\n"
        "Cc: <cc@example.org>\r\n"
        "Date: " + (LPCSTR)COutgoingMail::FormatDate(kSendTime) + "\r\n"
        "Subject: =?windows-1252?B?Q2Fm6SAidHJpcCIgcGhvdG9z?=\r\n"
        "X-Mailer: QX Mail\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=QX_MAIL_PaRt_BoUnDaRy_05151998\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "\r\n"
        "--QX_MAIL_PaRt_BoUnDaRy_05151998\r\n"
        "Content-Type: text/plain\r\n"
        "Content-Transfer-Encoding: 7Bit\r\n"
        "\r\n"
        "Hello,\r\n"
        "the pictures.\r\n"
        ".\r\n"
        "--QX_MAIL_PaRt_BoUnDaRy_05151998\r\n"
        "Content-Type: application/octet-stream; name=\"photo 1.jpg\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"photo 1.jpg\"\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        "--QX_MAIL_PaRt_BoUnDaRy_05151998\r\n"
        "Content-Type: application/octet-stream; name=\"Ann's.png\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"Ann's.png\"\r\n"
        "\r\n"
        + PythonBase64Lines(files[1].bytes) +
        "\r\n"
        "--QX_MAIL_PaRt_BoUnDaRy_05151998\r\n"
        "Content-Type: application/octet-stream;\r\n"
        " name=\"=?windows-1252?B?Y2Fm6S5ibXA=?=\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename*=windows-1252''caf%E9.bmp\r\n"
        "\r\n"
        + PythonBase64Lines(files[2].bytes) +
        "\r\n"
        "\r\n"
        "--QX_MAIL_PaRt_BoUnDaRy_05151998\r\n"
        "Content-Type: application/octet-stream; name=\"notes.txt\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"notes.txt\"\r\n"
        "\r\n"
        + PythonBase64Lines(files[3].bytes) +
        "\r\n"
        "--QX_MAIL_PaRt_BoUnDaRy_05151998--\r\n";
    EXPECT_EQ(message, expected);

    auto facts = ParseWithPython(message, m_dir);
    EXPECT_EQ(All(facts, "defect"), std::vector<std::string>{});
    // The script reports in UTF-8, so the single windows-1252 byte \xEB typed above is expected
    // back as \xC3\xAB.
    EXPECT_EQ(All(facts, "to-entry"),
              (std::vector<std::string>{"Zo\xC3\xAB Lee|zoe@example.org", "Lee, Ann|ann@example.org"}));
    EXPECT_EQ(All(facts, "subject"), std::vector<std::string>{"Caf\xC3\xA9 \"trip\" photos"});
    EXPECT_EQ(All(facts, "cc"), std::vector<std::string>{"cc@example.org"});
    EXPECT_EQ(All(facts, "bcc"), std::vector<std::string>{}) << "Bcc recipients must not show";
    // Compared as an instant, in seconds since 1970, so the check does not depend on the local
    // offset written in the header.
    EXPECT_EQ(All(facts, "date"), std::vector<std::string>{std::to_string(kSendTime)});
    EXPECT_EQ(All(facts, "part-type"),
              (std::vector<std::string>{"text/plain", "application/octet-stream", "application/octet-stream",
                                        "application/octet-stream", "application/octet-stream"}));
    // Each fact takes one line of the report, so a line break inside the text arrives as a
    // backslash and an n.
    EXPECT_EQ(All(facts, "part-text"), std::vector<std::string>{"Hello,\\nthe pictures.\\n."});
    EXPECT_EQ(All(facts, "part-filename"),
              (std::vector<std::string>{"photo 1.jpg", "Ann's.png", "caf\xC3\xA9.bmp", "notes.txt"}));
    // part1 is the text, so the attachments start at part2: files[0] is read from part2 and
    // files[3] from part5.
    for (size_t i = 0; i < 4; ++i)
    {
        std::string got;
        ASSERT_TRUE(ReadUnixFile(m_dir.Unix("part" + std::to_string(i + 2)), got));
        EXPECT_EQ(got, files[i].bytes) << files[i].name << " arrives changed";
    }
}

TEST_F(MailMessageTest, LargeAttachmentArrivesWhole)
{
    // 3,145,745 bytes are 58,254 full lines of 54 and a rest of 29, so the data ends in a short,
    // padded line.
    const std::string bytes = RandomBytes(3 * 1024 * 1024 + 17, 99);
    ASSERT_TRUE(WriteWinFile(m_dir.Win("big.raw"), bytes));
    CMultipartMail mail;
    mail.m_from = "a@example.org";
    mail.AddRecipient("b@example.org", "", COutgoingMail::kTo);
    mail.AddPart(m_dir.Win("big.raw").c_str(), 1, "", 4, TRUE);
    ASSERT_TRUE(mail.FormatMail());
    const std::string message = Message(mail);
    size_t longest = 0;
    // Measures each line up to its CRLF. A missing CRLF between base64 lines would join two of
    // them and raise the maximum.
    for (size_t start = 0, end; (end = message.find("\r\n", start)) != std::string::npos; start = end + 2)
        longest = std::max(longest, end - start);
    // 54 bytes in groups of three make 18 groups of four characters, 72 in all; the header lines
    // here are shorter.
    EXPECT_EQ(longest, 72u);
    auto facts = ParseWithPython(message, m_dir);
    EXPECT_EQ(All(facts, "defect"), std::vector<std::string>{});
    std::string got;
    // This mail has no text, so the attachment itself is the first part.
    ASSERT_TRUE(ReadUnixFile(m_dir.Unix("part1"), got));
    // Compares with == inside EXPECT_TRUE so that a failure prints the size and not megabytes of
    // binary data.
    EXPECT_TRUE(got == bytes) << "the 3 MB attachment arrives changed (" << got.size() << " bytes)";
}

TEST_F(MailMessageTest, UnreadableAttachmentFailsTheMail)
{
    ASSERT_TRUE(WriteWinFile(m_dir.Win("ok.jpg"), "abc"));
    ASSERT_TRUE(::CreateDirectoryA(m_dir.Win("folder.jpg").c_str(), nullptr));
    // One path does not exist; the other exists but is a folder, so a mere check for existence
    // would let it through.
    const std::string cases[] = {m_dir.Win("missing.jpg"), m_dir.Win("folder.jpg")};
    for (const std::string& path : cases)
    {
        CMultipartMail mail;
        mail.m_from = "a@example.org";
        mail.m_body = "text";
        mail.AddRecipient("b@example.org", "", COutgoingMail::kTo);
        // A readable attachment comes first, so the failure is met after a part that can be
        // formatted, and the mail as a whole must still be refused.
        mail.AddPart(m_dir.Win("ok.jpg").c_str(), 1, "", 4, TRUE);
        mail.AddPart(path.c_str(), 1, "", 4, TRUE);
        EXPECT_FALSE(mail.FormatMail()) << path;
        EXPECT_EQ(std::string((LPCSTR)mail.FormatError()), "Cannot read attachment: " + path);
    }
}

TEST_F(MailMessageTest, ReadFailureIsNoEndOfFile)
{
    // A handle that cannot be read stands for a read failing mid-file.
    ASSERT_TRUE(WriteWinFile(m_dir.Win("data.bin"), RandomBytes(500, 5)));
    // The handle is opened for writing only, so ReadFile fails on it. At the end of a file
    // ReadFile succeeds with zero bytes; a writer that took both for the end would pass off a cut
    // attachment as complete.
    HANDLE h = ::CreateFileA(m_dir.Win("data.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CFilePartWriter writer;
    CString body;
    EXPECT_FALSE(writer.AppendBody(h, body));
    ::CloseHandle(h);
}

TEST_F(MailMessageTest, EightBitTextNamesItsCharsetAndLinesEndInCrLf)
{
    CMultipartMail mail;
    mail.m_from = "a@example.org";
    mail.AddRecipient("b@example.org", "", COutgoingMail::kTo);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and \xDFe would be one escape. The text holds a bare LF and a bare CR, and both
    // must become CRLF.
    mail.m_body = "Gr\xFC\xDF" "e\nzweite Zeile\rdritte";
    ASSERT_TRUE(mail.FormatMail());
    std::string body = (LPCSTR)mail.m_body;
    // Bytes above 127 turn the part into 8bit with a named charset, where the plain text of the
    // golden message gets 7Bit and no charset. The last line has no line end as typed and must
    // gain one before the boundary.
    EXPECT_NE(body.find("Content-Type: text/plain; charset=windows-1252\r\n"
                        "Content-Transfer-Encoding: 8bit\r\n\r\n"
                        "Gr\xFC\xDF" "e\r\nzweite Zeile\r\ndritte\r\n--"),
              std::string::npos)
        << body;
    auto facts = ParseWithPython(Message(mail), m_dir);
    EXPECT_EQ(All(facts, "defect"), std::vector<std::string>{});
    EXPECT_EQ(All(facts, "part-text"), std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e\\nzweite Zeile\\ndritte"});
}

TEST_F(MailMessageTest, WritersAreRegisteredOncePerProcess)
{
    // Created before counting, so that the writers are registered whichever tests ran earlier in
    // this process.
    CMultipartMail first;
    int count = g_partWriters.Count();
    for (int i = 0; i < 3; ++i)
    {
        CMultipartMail another;
        EXPECT_EQ(g_partWriters.Count(), count);
    }
    EXPECT_EQ(count, 2);
}

TEST_F(MailMessageTest, HeaderValuesThatWouldBreakTheHeaderAreRefused)
{
    struct Case
    {
        const char* name;
        const char* from;
        const char* subject;
        const char* to;       // typed list
        const char* toName;   // extra recipient's name (with address ok@x)
        const char* error;    // "" for accepted
    } cases[] = {
        {"plain", "a@x", "Hi", "b@y", "", ""},
        {"CRLF in the subject", "a@x", "Hi\r\nBcc: victim@z", "b@y", "", "Line break in the subject or a name"},
        {"LF in the subject", "a@x", "Hi\nX: y", "b@y", "", "Line break in the subject or a name"},
        {"CR in a name", "a@x", "Hi", "b@y", "Eve\rX: y", "Line break in the subject or a name"},
        {"line break in the sender", "a@x\r\nRCPT TO:<z@z>", "Hi", "b@y", "", "Invalid address: a@x\r\nRCPT TO:<z@z>"},
        {"empty sender", "", "Hi", "b@y", "", "Invalid address: "},
        {"blank in an address", "a@x", "Hi", "b c@y", "", "Invalid address: b c@y"},
        {"bracket in an address", "a@x", "Hi", "<b<c@y>", "", "Invalid address: <b<c@y>"},
        {"empty address", "a@x", "Hi", "Ann <>", "", "Invalid address: "},
        {"malformed entry", "a@x", "Hi", "b@y; Ann <c@z", "", "Invalid address: Ann <c@z"},
    };
    for (const Case& c : cases)
    {
        COutgoingMail mail;
        mail.m_from = c.from;
        mail.m_subject = c.subject;
        // The result is not looked at here: an entry that cannot be parsed, such as "Ann <c@z",
        // has to surface as an error from CheckHeaderValues.
        mail.AddRecipients(c.to, COutgoingMail::kTo);
        // The address is a valid one, so if this recipient is refused it is for its name.
        if (*c.toName != '\0')
            mail.AddRecipient("ok@x", c.toName, COutgoingMail::kCc);
        CString error;
        BOOL ok = mail.CheckHeaderValues(error);
        EXPECT_EQ(ok, *c.error == '\0') << c.name;
        EXPECT_EQ(std::string((LPCSTR)error), c.error) << c.name;
        // FormatMail must refuse by itself, so a caller that skips CheckHeaderValues still gets no
        // message with an extra header line in it.
        EXPECT_EQ(mail.FormatMail(), ok) << c.name << ": formatting must refuse too";
    }
}

TEST_F(MailMessageTest, RecipientListsAndHeaderLines)
{
    struct Case
    {
        const char* typed;
        int count;
        const char* toLine;
    } cases[] = {
        {"p1@x", 1, "To: <p1@x>"},
        {"p1@x;", 1, "To: <p1@x>"},
        {"p1@x; p2@x", 2, "To: <p1@x>, <p2@x>"},
        {"Ann <p1@x>", 1, "To: Ann <p1@x>"},
        {"Ann Lee <p1@x>;Bob <p2@x>", 2, "To: Ann Lee <p1@x>, Bob <p2@x>"},
    };
    for (const Case& c : cases)
    {
        COutgoingMail mail;
        mail.m_from = "a@x";
        EXPECT_TRUE(mail.AddRecipients(c.typed, COutgoingMail::kTo)) << c.typed;
        EXPECT_EQ(mail.RecipientCount(COutgoingMail::kTo), c.count) << c.typed;
        ASSERT_TRUE(mail.FormatMail()) << c.typed;
        std::string header = (LPCSTR)mail.m_header;
        // The CRLFs on both sides make this match a complete line, so a further recipient or a
        // wrong header name would fail it. From comes before To, which is why a CRLF can be
        // expected in front.
        EXPECT_NE(header.find(std::string("\r\n") + c.toLine + "\r\n"), std::string::npos) << header;
        EXPECT_EQ(header.find("Cc:"), std::string::npos) << "no empty Cc line";
    }
    COutgoingMail mail;
    mail.AddRecipient("p1", "", COutgoingMail::kTo);
    // Filled beforehand, so the emptiness check below shows that a failed GetRecipient clears both
    // outputs.
    CString address = "x", name = "y";
    EXPECT_FALSE(mail.GetRecipient(-1, COutgoingMail::kTo, address, name));
    // With one recipient, index 1 is the first one past the end.
    EXPECT_FALSE(mail.GetRecipient(1, COutgoingMail::kTo, address, name));
    EXPECT_TRUE(address.IsEmpty() && name.IsEmpty());
    EXPECT_TRUE(mail.GetRecipient(0, COutgoingMail::kTo, address, name));
    EXPECT_EQ(std::string((LPCSTR)address), "p1");
    EXPECT_EQ(mail.RecipientCount(3), 0);
}

// Run by DateFollowsTheLocalZone in a child process with TZ set; on its own
// it checks the zone the process happens to run in.
TEST_F(MailMessageTest, DateNamesTheSendTimeInTheLocalZone)
{
    // One instant in winter and one in summer: New York must give -0500 for the first and -0400
    // for the second, so an offset taken from the current date instead of the instant would show.
    const int64_t instants[] = {kSendTime, 1783152000 /* 2026-07-04 08:00 UTC */};
    const char* expectedOffsets = getenv("ORVANE_EXPECT_OFFSETS"); // "+0530 +0530"
    std::string offsets;
    for (int64_t t : instants)
    {
        std::string date = (LPCSTR)COutgoingMail::FormatDate(t);
        std::string out;
        // Python reads the date with its offset and prints the instant, so a local time paired
        // with the wrong offset gives another number. For 05:04:03 UTC, Kolkata has to show
        // 10:34:03 with +0530.
        RunShell("/usr/bin/python3 -c \"import email.utils,sys; "
                 "print(int(email.utils.parsedate_to_datetime(sys.argv[1]).timestamp()))\" " + Quote(date),
                 &out);
        EXPECT_EQ(out, std::to_string(t) + "\n") << date;
        // The offset is the last five characters of the date; the two are joined with a blank, as
        // in "-0500 -0400".
        offsets += (offsets.empty() ? "" : " ") + date.substr(date.size() - 5);
    }
    if (expectedOffsets != nullptr)
        EXPECT_EQ(offsets, expectedOffsets);
}

TEST_F(MailMessageTest, DateFollowsTheLocalZone)
{
    // Keeps a child run from starting children of its own.
    if (getenv("ORVANE_EXPECT_OFFSETS") != nullptr)
        return; // the child run
    const char* binaryDir = getenv("ORVANE_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr) << "run through ctest";
    struct Case
    {
        const char* zone;
        const char* offsets;
    } cases[] = {
        {"Asia/Kolkata", "+0530 +0530"},
        {"America/New_York", "-0500 -0400"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        // TZ is set for the new process only, leaving this one's zone alone. The child's exit code
        // carries the verdict, since a gtest program returns nonzero when a test fails. The filter
        // has to match the name of the test above, because by default gtest counts a run that
        // selects no test as passed.
        int rc = RunShell(std::string("TZ=") + c.zone + " ORVANE_EXPECT_OFFSETS=" + Quote(c.offsets) + " bash " +
                              Quote(SourceDir() + "/tests/wine-run.sh") + " " +
                              Quote(std::string(binaryDir) + "/tests/tools/tools_MailMessageTest") +
                              " --gtest_filter=MailMessageTest.DateNamesTheSendTimeInTheLocalZone",
                          &out);
        EXPECT_EQ(rc, 0) << c.zone << ":\n" << out;
    }
}

} // namespace
