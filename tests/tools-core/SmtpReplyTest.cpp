// The SMTP reply reader on replies split anywhere, multi-line replies,
// several replies in one packet and bytes that are no reply; and the EHLO
// keywords that decide whether to log in; the failure text a refusal
// leaves for the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/core/SmtpReply.h"

namespace {

// What one run of Read saw. codes and lineCounts grow together, so index i in both is the same
// reply, and last is the status that ended the latest round of taking replies.
struct Outcome
{
    std::vector<int> codes;          // replies taken in order
    std::vector<size_t> lineCounts;
    SmtpReplyStatus last = SmtpReplyStatus::NeedMore;
};

// Feeds the bytes in pieces of `piece` (0: all at once), taking replies as
// they complete.
Outcome Read(const std::string& bytes, size_t piece)
{
    Outcome o;
    CSmtpReplyReader reader;
    size_t step = piece == 0 ? bytes.size() : piece;
    // The i == 0 part lets the body run once for empty input, so last then comes from the reader
    // and not from its initial value.
    for (size_t i = 0; i < bytes.size() || i == 0; i += step)
    {
        // The final piece may be shorter than the step, so its length is cut to the bytes that
        // remain.
        reader.Feed(bytes.data() + i, std::min(step, bytes.size() - i));
        SmtpReply reply;
        // One piece can finish several replies, so they are taken until the reader stops answering
        // Complete. The status that ends this loop stays in last.
        while ((o.last = reader.Next(reply)) == SmtpReplyStatus::Complete)
        {
            o.codes.push_back(reply.code);
            o.lineCounts.push_back(reply.lines.size());
        }
        if (o.last == SmtpReplyStatus::Invalid)
            break;
        // With no bytes and piece 0 the step is 0 and i would stay at 0, so without this exit the
        // loop would never end.
        if (bytes.empty())
            break;
    }
    return o;
}

TEST(SmtpReplyTest, RepliesWhateverTheSplit)
{
    // The 4 characters of "250 " and 4092 more make 4096, so the limit leaves out the CRLF. One
    // more character makes the line invalid.
    const std::string longLine = "250 " + std::string(4092, 'x') + "\r\n"; // a 4096-byte line
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<int> codes;
        std::vector<size_t> lines;
        SmtpReplyStatus last;
    } cases[] = {
        {"one line", "220 ready\r\n", {220}, {1}, SmtpReplyStatus::NeedMore},
        {"multi-line greeting", "220-hello\r\n220-there\r\n220 ready\r\n", {220}, {3}, SmtpReplyStatus::NeedMore},
        {"code alone ends a reply", "250\r\n", {250}, {1}, SmtpReplyStatus::NeedMore},
        {"dash with no text continues", "250-\r\n250 ok\r\n", {250}, {2}, SmtpReplyStatus::NeedMore},
        {"two replies in one packet", "250 ok\r\n354 go on\r\n", {250, 354}, {1, 1}, SmtpReplyStatus::NeedMore},
        {"bare LF line ends", "250-a\n250 b\n", {250}, {2}, SmtpReplyStatus::NeedMore},
        {"unfinished reply waits", "250-a\r\n250-b\r\n", {}, {}, SmtpReplyStatus::NeedMore},
        {"no code", "hello\r\n", {}, {}, SmtpReplyStatus::Invalid},
        {"two digits", "25 ok\r\n", {}, {}, SmtpReplyStatus::Invalid},
        {"letter after the code", "250x\r\n", {}, {}, SmtpReplyStatus::Invalid},
        {"codes differ inside a reply", "250-a\r\n251 b\r\n", {}, {}, SmtpReplyStatus::Invalid},
        {"good reply then garbage", "250 ok\r\n\x01\x02\r\n", {250}, {1}, SmtpReplyStatus::Invalid},
        {"a 4096-byte line passes", longLine, {250}, {1}, SmtpReplyStatus::NeedMore},
        {"a 4097-byte line does not", "250 " + std::string(4093, 'x') + "\r\n", {}, {}, SmtpReplyStatus::Invalid},
        {"endless line without LF", std::string(5000, '2'), {}, {}, SmtpReplyStatus::Invalid},
    };
    for (const Case& c : cases)
    {
        // The expected result is the same for each piece size. Pieces of 1 cut through the code
        // and between CR and LF, while 0 puts the whole input into a single Feed.
        for (size_t piece : {size_t(0), size_t(1), size_t(7), size_t(1024)})
        {
            Outcome o = Read(c.bytes, piece);
            EXPECT_EQ(o.codes, c.codes) << c.name << ", pieces of " << piece;
            EXPECT_EQ(o.lineCounts, c.lines) << c.name << ", pieces of " << piece;
            EXPECT_EQ(o.last, c.last) << c.name << ", pieces of " << piece;
        }
    }
}

// The limit covers the whole reply and not just a line: each line here is about 100 bytes, far
// below the line limit, so only the total can cause the refusal.
TEST(SmtpReplyTest, ReplyOver64KiBIsInvalidAndOneJustUnderIsTaken)
{
    // Lines of "250-" + 94 bytes + CRLF = 100 bytes each.
    std::string line = "250-" + std::string(94, 'k') + "\r\n";
    std::string under;
    for (int i = 0; i < 655; ++i)
        under += line;
    under += "250 end\r\n"; // 65509 bytes
    // Takes off the 9 bytes of "250 end" and its CRLF, leaving 65500. Two more lines and the
    // ending make 65709, above 65536, where the first reply stayed below it.
    std::string over = under.substr(0, under.size() - 9);
    for (int i = 0; i < 2; ++i)
        over += line;
    over += "250 end\r\n";
    Outcome a = Read(under, 1024);
    EXPECT_EQ(a.codes, std::vector<int>{250});
    Outcome b = Read(over, 1024);
    EXPECT_TRUE(b.codes.empty());
    EXPECT_EQ(b.last, SmtpReplyStatus::Invalid);
}

// The first Feed holds a full reply of 8 bytes and the "35" of the next. Those 2 bytes must stay
// pending through the NeedMore answer, so that "4 send" completes code 354.
TEST(SmtpReplyTest, BytesAfterAReplyWaitForTheNext)
{
    CSmtpReplyReader reader;
    reader.Feed("250 ok\r\n35", 10);
    SmtpReply reply;
    ASSERT_EQ(reader.Next(reply), SmtpReplyStatus::Complete);
    EXPECT_EQ(reply.code, 250);
    // The stored line is the text alone, without the code and the separator after it.
    EXPECT_EQ(reply.lines, std::vector<std::string>{"ok"});
    EXPECT_EQ(reader.Next(reply), SmtpReplyStatus::NeedMore);
    EXPECT_EQ(reader.Pending(), 2u);
    reader.Feed("4 send\r\n", 8);
    ASSERT_EQ(reader.Next(reply), SmtpReplyStatus::Complete);
    EXPECT_EQ(reply.code, 354);
    EXPECT_EQ(reader.Pending(), 0u);
}

// The first line is the server's greeting and is not searched, even if it starts with AUTH.
// Keywords match whole and in either case, so X-AUTH and 8BITMIMEX do not count, and LOGIN may
// stand anywhere among the mechanisms or follow "AUTH=".
TEST(SmtpReplyTest, EhloKeywords)
{
    struct Case
    {
        std::vector<std::string> lines;
        bool login;
        bool eightBit;
    } cases[] = {
        {{"mx hello", "AUTH LOGIN PLAIN", "8BITMIME"}, true, true},
        {{"mx hello", "auth plain login"}, true, false},
        {{"mx hello", "AUTH=LOGIN"}, true, false},
        {{"mx hello", "AUTH PLAIN CRAM-MD5"}, false, false},
        {{"mx hello", "STARTTLS", "SIZE 100"}, false, false},
        {{"AUTH LOGIN greeting text is no extension"}, false, false},
        {{"mx hello", "X-AUTH LOGIN", "8BITMIMEX"}, false, false},
    };
    for (const Case& c : cases)
    {
        SmtpReply reply;
        reply.code = 250;
        reply.lines = c.lines;
        EXPECT_EQ(EhloOffersAuthLogin(reply), c.login) << c.lines.back();
        EXPECT_EQ(EhloOffers(reply, "8BITMIME"), c.eightBit) << c.lines.back();
    }
}

// The text is the code, a colon and the given message, then the reply's lines joined by single
// blanks. With no lines, or only an empty one, the second colon is left out too. Blanks at the
// ends go, and the blank, tab and escape character after "busy" leave one blank.
TEST(SmtpReplyTest, FailureTextCarriesWhatTheServerSaid)
{
    // Far longer than the 300 characters kept before "...". The cut applies to the joined text:
    // "a" and its blank use 2, so 298 of these remain and the third line is not reached.
    const std::string longLine(5000, 'x');
    struct Case
    {
        int code;
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {535, {"5.7.8 Authentication credentials invalid"}, "535:SMTP server error: 5.7.8 Authentication credentials invalid"},
        {530, {"Must issue a STARTTLS command first"}, "530:SMTP server error: Must issue a STARTTLS command first"},
        {550, {"mailbox unavailable", "see the help page"}, "550:SMTP server error: mailbox unavailable see the help page"},
        {554, {}, "554:SMTP server error"},
        {554, {""}, "554:SMTP server error"},
        {421, {"  busy \t\x1b[2J now  "}, "421:SMTP server error: busy [2J now"},
        {552, {longLine}, "552:SMTP server error: " + longLine.substr(0, 300) + "..."},
        {552, {"a", longLine, "never shown"}, "552:SMTP server error: a " + longLine.substr(0, 298) + "..."},
    };
    for (const Case& c : cases)
    {
        SmtpReply reply;
        reply.code = c.code;
        reply.lines = c.lines;
        EXPECT_EQ(SmtpFailureText(reply, "SMTP server error"), c.expected) << c.code;
    }
}

} // namespace
