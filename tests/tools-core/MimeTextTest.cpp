// The MIME text rules: wrapping, line ends, header words, parameters, the
// Date value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/core/Base64.h"
#include "tools/core/MimeText.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

std::string Words(int count, const char* word)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i ? " " : "") + std::string(word);
    return s;
}

bool ShiftJisLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

TEST(MimeTextTest, WrapText)
{
    const std::string word1000(1000, 'w');
    struct Case
    {
        const char* name;
        std::string text;
        int length;
        std::vector<std::string> lines;
    } cases[] = {
        {"short text unchanged", "a b c", 76, {"a b c"}},
        {"break at the last blank within the line", "aaa bbb ccc ddd", 9, {"aaa bbb", "ccc ddd"}},
        {"a blank right after a full line breaks there", "aaaaaaaaa bbb", 9, {"aaaaaaaaa", "bbb"}},
        {"blanks at the break are dropped", "aaa   bbb   ccc", 7, {"aaa", "bbb", "ccc"}},
        {"no break at the text's start", "   aaaaaaaaaaaaa", 5, {"   aaaaaaaaaaaaa"}},
        {"a long word stays whole", "ab cdefghijklmn op", 5, {"ab", "cdefghijklmn", "op"}},
        {"a long first word stays whole", "abcdefghijklmn op", 5, {"abcdefghijklmn", "op"}},
        {"the last blank is the current line's", "aaaa bbbb\r\ncccccccccccccccc dd", 8,
         {"aaaa", "bbbb", "cccccccccccccccc", "dd"}},
        {"line ends kept, bare ones made CRLF", "a\nb\rc\r\n\r\nd", 76, {"a", "b", "c", "", "d"}},
        {"a 1000-byte word is cut at 998", word1000, 76, {std::string(998, 'w'), "ww"}},
        {"trailing blanks do not make an empty line", "aaa bbb    ", 5, {"aaa", "bbb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(WrapText(c.text, c.length)), c.lines) << c.name;
}

TEST(MimeTextTest, WrappedTextKeepsEveryWordAndLineLimits)
{
    // 100 characters a line with blanks, as a user types a paragraph.
    std::string text = Words(40, "lorem") + "\r\n" + Words(3, "x") + " " + std::string(120, 'L') + " tail";
    std::string wrapped = WrapText(text, 76);
    std::string joined;
    for (const std::string& line : Lines(wrapped))
    {
        EXPECT_TRUE(line.size() <= 76 || line.find(' ') == std::string::npos) << "line too long: " << line;
        EXPECT_TRUE(line.empty() || (line.front() != ' ' && line.back() != ' ')) << "blank at a break: " << line;
        joined += line + " ";
    }
    std::string expectedWords;
    for (const std::string& line : Lines(text))
        expectedWords += line + " ";
    EXPECT_EQ(joined, expectedWords);
}

TEST(MimeTextTest, HardCutNeverSplitsADoubleByteCharacter)
{
    // "a" then 600 two-byte characters: byte 998 would be a trail byte.
    std::string text = "a";
    for (int i = 0; i < 600; ++i)
        text += "\x82\xA0";
    std::vector<std::string> lines = Lines(WrapText(text, 76, ShiftJisLead));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 997u);
    EXPECT_EQ(lines[0] + lines[1], text);
}

// The text of RFC 2047 "B" words, checking the word and line limits.
std::string DecodeWords(const std::string& value, const std::string& charset, size_t firstUsed)
{
    std::string text;
    std::vector<std::string> lines = Lines(value);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        EXPECT_LE(line.size() + (i == 0 ? firstUsed : 0), 76u) << line;
        if (i > 0)
        {
            EXPECT_EQ(line[0], ' ');
            line.erase(0, 1);
        }
        std::string prefix = "=?" + charset + "?B?";
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        EXPECT_EQ(line.substr(line.size() - 2), "?=");
        EXPECT_LE(line.size(), 75u);
        std::string b64 = line.substr(prefix.size(), line.size() - prefix.size() - 2);
        std::vector<uint8_t> out(b64.size());
        size_t n = Base64Decode(b64.data(), b64.size(), out.data(), out.size());
        text.append(out.begin(), out.begin() + (long)n);
    }
    return text;
}

TEST(MimeTextTest, HeaderText)
{
    EXPECT_EQ(EncodeHeaderText("Holiday pictures", "windows-1252", 9), "Holiday pictures");
    EXPECT_EQ(EncodeHeaderText("", "windows-1252", 9), "");
    struct Case
    {
        const char* name;
        std::string text;
    } encoded[] = {
        {"accent", "Caf\xE9 photos"},
        {"long accented", Words(30, "\xE9t\xE9")},
        {"looks like a word", "=?utf-8?B?AAAA?="},
        {"too long for a line", std::string(1200, 'a')},
    };
    for (const Case& c : encoded)
    {
        std::string value = EncodeHeaderText(c.text, "windows-1252", 9);
        EXPECT_EQ(value.compare(0, 2, "=?"), 0) << c.name;
        EXPECT_EQ(DecodeWords(value, "windows-1252", 9), c.text) << c.name;
    }
    std::string japanese;
    for (int i = 0; i < 100; ++i)
        japanese += "\x82\xA0";
    std::string value = EncodeHeaderText(japanese, "shift_jis", 9, ShiftJisLead);
    for (const std::string& line : Lines(value))
    {
        std::string b64 = line.substr(line.find("?B?") + 3);
        b64.erase(b64.size() - 2);
        std::vector<uint8_t> out(b64.size());
        size_t n = Base64Decode(b64.data(), b64.size(), out.data(), out.size());
        EXPECT_EQ(n % 2, 0u) << "a word ends inside a character: " << line;
    }
    EXPECT_EQ(DecodeWords(value, "shift_jis", 9), japanese);
}

TEST(MimeTextTest, DisplayNames)
{
    struct Case
    {
        std::string name;
        std::string formatted;
    } cases[] = {
        {"", ""},
        {"Ann Lee", "Ann Lee"},
        {"Lee, Ann", "\"Lee, Ann\""},
        {"Ann \"the cat\" Lee", "\"Ann \\\"the cat\\\" Lee\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a.b", "\"a.b\""},
        {"=?x?B?QQ==?=", "\"=?x?B?QQ==?=\""},
        {"Ren\xE9", "=?windows-1252?B?UmVu6Q==?="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDisplayName(c.name, "windows-1252"), c.formatted) << c.name;
}

TEST(MimeTextTest, Parameters)
{
    struct Case
    {
        std::string value;
        std::string formatted;
    } cases[] = {
        {"a.jpg", "; filename=\"a.jpg\""},
        {"a b.jpg", "; filename=\"a b.jpg\""},
        {"say \"hi\".jpg", "; filename=\"say \\\"hi\\\".jpg\""},
        {"a\\b.jpg", "; filename=\"a\\\\b.jpg\""},
        {"caf\xE9 1.jpg", "; filename*=windows-1252''caf%E9%201.jpg"},
        {"x\ty", "; filename*=windows-1252''x%09y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMimeParameter("filename", c.value, "windows-1252"), c.formatted) << c.value;
}

TEST(MimeTextTest, DateValues)
{
    struct Case
    {
        MailDateParts parts;
        const char* text;
    } cases[] = {
        {{2025, 12, 12, 5, 5, 4, 3, 60}, "Fri, 12 Dec 2025 05:04:03 +0100"},
        {{2026, 1, 2, 5, 23, 59, 59, 330}, "Fri, 02 Jan 2026 23:59:59 +0530"},
        {{2026, 7, 4, 6, 0, 0, 0, -240}, "Sat, 04 Jul 2026 00:00:00 -0400"},
        {{2026, 3, 1, 0, 12, 0, 0, -210}, "Sun, 01 Mar 2026 12:00:00 -0330"},
        {{2026, 3, 1, 0, 12, 0, 0, 0}, "Sun, 01 Mar 2026 12:00:00 +0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMailDate(c.parts), c.text);
}

TEST(MimeTextTest, CharsetNames)
{
    EXPECT_EQ(CharsetForCodePage(1252), "windows-1252");
    EXPECT_EQ(CharsetForCodePage(1251), "windows-1251");
    EXPECT_EQ(CharsetForCodePage(932), "shift_jis");
    EXPECT_EQ(CharsetForCodePage(65001), "utf-8");
    EXPECT_EQ(CharsetForCodePage(12345), "");
}

} // namespace
