// The MIME text rules: wrapping, line ends, quoted-printable, header words,
// parameters, the Date value; and names in many scripts through every header
// and the body, read back by Python's email package.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/SampleNames.h"
#include "tests/tools/MailFacts.h"
#include "tools/core/Base64.h"
#include "tools/core/MimeText.h"

namespace {

// Splits at CR LF only, so a bare CR or LF stays inside its line and shows up as a mismatch. The
// result has one more entry than there are line ends: "" gives one empty line, and a text ending
// in CR LF gives an empty last one.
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

// Joins the words with single blanks and puts none at either end, so Words(3, "x") is "x x x".
std::string Words(int count, const char* word)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i ? " " : "") + std::string(word);
    return s;
}

// A CharacterLength for Shift-JIS that looks at the lead byte only: 0x81 to 0x9F and 0xE0 to 0xFC
// begin a pair. A lead byte with nothing after it counts as 1, so the length never reaches past
// the text. At least one byte must be available.
size_t ShiftJisLength(const char* text, size_t available)
{
    unsigned char b = (unsigned char)text[0];
    return available >= 2 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
}

std::string Repeat(const std::string& s, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += s;
    return out;
}

TEST(MimeTextTest, Utf8CharacterLengths)
{
    // Anything that is not a whole character counts as one byte, so a loop that steps by this
    // length always moves on and never passes the end. "\xC3" and "a" are separate literals
    // because "a" is a hex digit and would otherwise be read as part of the escape.
    struct Case
    {
        std::string bytes;
        size_t length;
    } cases[] = {
        {"a", 1},
        {"\xC3\xBC", 2},           // ü
        {"\xE6\x97\xA5", 3},       // 日
        {"\xF0\x9F\x93\xB7", 4},   // 📷
        {"\xC3", 1},               // cut short
        {"\xE6\x97", 1},
        {"\xC3" "a", 1},           // no continuation byte
        {"\x80\x80", 1},           // a stray continuation byte
        {"\xFC\xBC", 1},           // windows-1252 "üŒ": no UTF-8 lead
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8CharacterLength(c.bytes.data(), c.bytes.size()), c.length) << c.bytes;
}

// A line breaks at the last blank that keeps it within the length. For "aaa bbb ccc ddd" at 9, the
// first nine characters end inside "ccc", so the break falls after "bbb". A word longer than the
// length stays whole, up to the hard limit of 998 bytes a line.
TEST(MimeTextTest, WrapText)
{
    const std::string word1000(1000, 'w');
    // Three of these words with their blanks are 20 characters but 38 bytes, so at a length of 20
    // they share a line only if characters are counted.
    const std::string moscow = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"; // 6 letters, 12 bytes
    struct Case
    {
        const char* name;
        std::string text;
        int length;
        std::vector<std::string> lines;
        // Left null by the ASCII cases, where a byte and a character are the same.
        CharacterLength charLength = nullptr;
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
        {"the line length counts characters, not bytes", Words(4, moscow.c_str()), 20,
         {Words(3, moscow.c_str()), moscow}, Utf8CharacterLength},
        {"a blank right after a full line of letters", Words(2, moscow.c_str()), 6, {moscow, moscow},
         Utf8CharacterLength},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(WrapText(c.text, c.length, c.charLength)), c.lines) << c.name;
}

TEST(MimeTextTest, WrappedTextKeepsEveryWordAndLineLimits)
{
    // 100 characters a line with blanks, as a user types a paragraph.
    std::string text = Words(40, "lorem") + "\r\n" + Words(3, "x") + " " + std::string(120, 'L') + " tail";
    std::string wrapped = WrapText(text, 76);
    // Every line gets one blank after it, so a break made by the wrap turns back into the blank it
    // replaced. The text has single blanks only, so a lost, doubled or split word makes the two
    // strings differ.
    std::string joined;
    for (const std::string& line : Lines(wrapped))
    {
        // A line may be too long only when it is one word with no blank to break at, as the 120
        // letters "L" are.
        EXPECT_TRUE(line.size() <= 76 || line.find(' ') == std::string::npos) << "line too long: " << line;
        EXPECT_TRUE(line.empty() || (line.front() != ' ' && line.back() != ' ')) << "blank at a break: " << line;
        joined += line + " ";
    }
    // The text's own line end becomes a blank in the same way, which makes the two sides
    // comparable.
    std::string expectedWords;
    for (const std::string& line : Lines(text))
        expectedWords += line + " ";
    EXPECT_EQ(joined, expectedWords);
}

// The cut falls at the last character that ends within 998 bytes. Three-byte characters fit 332
// times, which is 996 bytes. After "ab", 249 four-byte characters end at exactly 998, but after a
// single "a" they end at 997 and the next one would pass the limit.
TEST(MimeTextTest, HardCutNeverSplitsACharacter)
{
    struct Case
    {
        const char* name;
        std::string text;
        CharacterLength charLength;
        size_t firstLine;
    } cases[] = {
        // Byte 998 would be a trail byte.
        {"double-byte", "a" + Repeat("\x82\xA0", 600), ShiftJisLength, 997},
        {"UTF-8, 3 bytes", Repeat("\xE6\x97\xA5", 400), Utf8CharacterLength, 996},
        {"UTF-8, 4 bytes", "ab" + Repeat("\xF0\x9F\x93\xB7", 300), Utf8CharacterLength, 998},
        {"UTF-8, 4 bytes after one", "a" + Repeat("\xF0\x9F\x93\xB7", 300), Utf8CharacterLength, 997},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines = Lines(WrapText(c.text, 76, c.charLength));
        // Stops the test on any other count, because both lines are indexed below.
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0].size(), c.firstLine) << c.name;
        // Joined with nothing between them: a hard cut, unlike a break at a blank, must not drop a
        // byte.
        EXPECT_EQ(lines[0] + lines[1], c.text) << c.name;
    }
}

// The text of RFC 2047 "B" words, checking the word and line limits.
std::string DecodeWords(const std::string& value, const std::string& charset, size_t firstUsed)
{
    std::string text;
    // A folded value carries one encoded word on each line.
    std::vector<std::string> lines = Lines(value);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        // firstUsed is what the header name already takes of the first line, 9 for "Subject: ".
        // Later lines are counted with their leading blank.
        EXPECT_LE(line.size() + (i == 0 ? firstUsed : 0), 76u) << line;
        if (i > 0)
        {
            // The blank marks a continuation line. It belongs to the folding and not to the text,
            // so it is removed before the word is read.
            EXPECT_EQ(line[0], ' ');
            line.erase(0, 1);
        }
        std::string prefix = "=?" + charset + "?B?";
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        EXPECT_EQ(line.substr(line.size() - 2), "?=");
        // RFC 2047 allows an encoded word 75 characters, its charset and marks included.
        EXPECT_LE(line.size(), 75u);
        std::string b64 = line.substr(prefix.size(), line.size() - prefix.size() - 2);
        std::vector<uint8_t> out(b64.size());
        // Each word is decoded alone, as a mail reader does, so each must have complete base64
        // groups of its own.
        size_t n = Base64Decode(b64.data(), b64.size(), out.data(), out.size());
        text.append(out.begin(), out.begin() + (long)n);
    }
    return text;
}

// ASCII text that fits goes out as it is. Three things force encoding: a byte outside ASCII, text
// that a reader would itself take for an encoded word, and a length no line could hold. The 9 is
// the length of "Subject: ".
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
    // 100 characters of two bytes each, far more than one word can hold, so the encoder has to
    // choose several split points.
    std::string japanese;
    for (int i = 0; i < 100; ++i)
        japanese += "\x82\xA0";
    std::string value = EncodeHeaderText(japanese, "shift_jis", 9, ShiftJisLength);
    for (const std::string& line : Lines(value))
    {
        // Keeps what stands between "?B?" and the closing "?=".
        std::string b64 = line.substr(line.find("?B?") + 3);
        b64.erase(b64.size() - 2);
        std::vector<uint8_t> out(b64.size());
        size_t n = Base64Decode(b64.data(), b64.size(), out.data(), out.size());
        // All characters here are two bytes long, so an odd count means that the split went
        // through one of them.
        EXPECT_EQ(n % 2, 0u) << "a word ends inside a character: " << line;
    }
    EXPECT_EQ(DecodeWords(value, "shift_jis", 9), japanese);
}

// UTF-8 subjects: "Subject: " leaves 39 bytes for the first word, 45 for
// each after it; a character that would end past a word's bytes starts the
// next word, each word decoding on its own.
TEST(MimeTextTest, Utf8WordsHoldWholeCharacters)
{
    // The first line has 76 - 9 = 67 characters left, and "=?utf-8?B?" with "?=" takes 12. The 55
    // that remain hold 13 base64 groups, or 39 bytes. A later word has 75 - 12 = 63, so 15 groups
    // or 45 bytes. With 4-byte characters alone that gives 9 in the first word (36 bytes) and 11
    // in the next (44).
    const std::string camera = "\xF0\x9F\x93\xB7", sun = "\xE6\x97\xA5", u = "\xC3\xBC";
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"4 bytes over the first split", std::string(37, 'a') + camera + "b", {std::string(37, 'a'), camera + "b"}},
        {"4 bytes one over the first split", std::string(36, 'a') + camera, {std::string(36, 'a'), camera}},
        {"4 bytes ending at the first split", std::string(35, 'a') + camera + "bb",
         {std::string(35, 'a') + camera, "bb"}},
        {"4 bytes over the second split", std::string(39, 'a') + std::string(43, 'b') + camera,
         {std::string(39, 'a'), std::string(43, 'b'), camera}},
        {"only 4-byte characters", Repeat(camera, 20), {Repeat(camera, 9), Repeat(camera, 11)}},
        {"3 bytes over the first split", std::string(37, 'a') + sun, {std::string(37, 'a'), sun}},
        {"2 bytes over the first split", std::string(38, 'a') + u, {std::string(38, 'a'), u}},
    };
    for (const Case& c : cases)
    {
        std::string value = EncodeHeaderText(c.text, "utf-8", 9, Utf8CharacterLength);
        std::vector<std::string> words;
        // The leading blank is taken off and each line decoded as a value of its own, so the
        // comparison shows where the splits fell and not just that the whole text survives.
        for (const std::string& line : Lines(value))
            words.push_back(DecodeWords(line.substr(line[0] == ' ' ? 1 : 0), "utf-8", 0));
        EXPECT_EQ(words, c.words) << c.name << "\n" << value;
        EXPECT_EQ(DecodeWords(value, "utf-8", 9), c.text) << c.name;
    }
}

// A name takes one of three forms: bare, quoted with a backslash before quotes and backslashes, or
// an encoded word once it has a byte outside ASCII. A name that looks like an encoded word is only
// quoted, unlike a subject, because readers must not decode inside a quoted string.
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

// Printable ASCII goes in quotes with backslash escapes. A control character or a byte outside
// ASCII switches to the RFC 2231 form, where the charset comes first and such bytes, and blanks
// too, are written as "%" and two hex digits.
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
    // Past the line: on a folded line; longer than a line: in sections.
    EXPECT_EQ(FormatMimeParameter("filename", "caf\xE9.jpg", "windows-1252", 60),
              ";\r\n filename*=windows-1252''caf%E9.jpg");
    // The first section fills its line exactly: 27 characters up to the two quotes, 16 bytes at
    // three characters each, and the semicolon make 76. The other 14 bytes go into section 1,
    // which does not repeat the charset.
    EXPECT_EQ(FormatMimeParameter("filename", std::string(30, '\xE9'), "windows-1252", 31),
              ";\r\n filename*0*=windows-1252''" + Repeat("%E9", 16) + ";\r\n filename*1*=" + Repeat("%E9", 14));

    // The second form of the name puts an encoded word inside the quotes when the value is not
    // ASCII. The 38 passed below is the length of "Content-Type: application/octet-stream", the
    // text that stands before it on the line.
    struct Legacy
    {
        std::string value;
        std::string formatted;
    } legacy[] = {
        {"a b.jpg", "; name=\"a b.jpg\""},
        {"say \"hi\".jpg", "; name=\"say \\\"hi\\\".jpg\""},
        {"Ren\xC3\xA9.jpg", "; name=\"=?utf-8?B?UmVuw6kuanBn?=\""},
    };
    for (const Legacy& c : legacy)
        EXPECT_EQ(FormatLegacyParameter("name", c.value, "utf-8", 38, Utf8CharacterLength), c.formatted) << c.value;
}

// ---- Names in many scripts, read back by Python's email package ----------

std::string SourceDir()
{
    // Gets the source root by cutting this file's own relative path off __FILE__, so the tail must
    // be changed if the file is moved or renamed. When the compiler was given just the relative
    // path, the root is the current folder.
    const std::string file = __FILE__;
    const std::string tail = "tests/tools-core/MimeTextTest.cpp";
    return file.size() > tail.size() ? file.substr(0, file.size() - tail.size()) : "./";
}

// Wraps a word in single quotes for the shell that popen starts. A quote inside it closes the
// string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

using mailtest::All;
using mailtest::MailFacts;

MailFacts ParseWithPython(const std::string& message)
{
    // A writable array, since mkdtemp fills in the X's in place.
    char dir[] = "/tmp/orvane-mime-XXXXXX";
    // Returns no facts, so the caller's comparisons fail in the normal way.
    if (mkdtemp(dir) == nullptr)
    {
        ADD_FAILURE() << "no temporary folder";
        return MailFacts();
    }
    const std::string path = std::string(dir) + "/message.eml";
    // Binary mode and an explicit length keep the message byte for byte, line ends included. The
    // file is closed before the command starts, so the script sees all of it.
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(message.data(), 1, message.size(), f);
    fclose(f);
    std::string out;
    // The script's error output goes into the same stream, so it can be shown when the check below
    // fails. The folder is removed by the same shell once the script has ended.
    FILE* pipe = popen(("/usr/bin/python3 " + Quote(SourceDir() + "tests/tools/mail_parse.py") + " " + Quote(path) +
                        " " + Quote(dir) + " 2>&1; rm -rf " + Quote(dir))
                           .c_str(),
                       "r");
    char chunk[4096];
    size_t got;
    while (pipe != nullptr && (got = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        out.append(chunk, got);
    int status = pipe != nullptr ? pclose(pipe) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return mailtest::ParseMailFacts(out);
}

// A message whose subject and body are the text, with the given recipients
// and one attachment: each header made by the functions under test.
std::string MessageWith(const std::string& subject, const std::vector<ParsedRecipient>& to, const std::string& body,
                        const std::string& fileName)
{
    const std::string charset = "utf-8";
    // Held in variables because their lengths, 38 and 31, are passed on as the part of the line
    // already used. A change to either header then moves the folding of its parameter with it.
    const std::string type = "Content-Type: application/octet-stream";
    const std::string disposition = "Content-Disposition: attachment";
    // The attachment's name is written twice, in the older form on Content-Type and in the RFC
    // 2231 form on Content-Disposition, so both can be read back. The CR LF before each boundary
    // belongs to the boundary, so the body arrives without an added line end. "QUJD" is base64 for
    // "ABC".
    return "From: a@example.org\r\n" + FormatAddressHeader("To: ", to, charset, Utf8CharacterLength) +
           "\r\n"
           "Date: Fri, 12 Dec 2025 05:04:03 +0000\r\n"
           "Subject: " +
           EncodeHeaderText(subject, charset, 9, Utf8CharacterLength) +
           "\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=B\r\n"
           "\r\n"
           "--B\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "\r\n" +
           WrapText(body, 76, Utf8CharacterLength) +
           "\r\n"
           "--B\r\n" +
           type + FormatLegacyParameter("name", fileName, charset, type.size(), Utf8CharacterLength) +
           "\r\n"
           "Content-Transfer-Encoding: base64\r\n" +
           disposition + FormatMimeParameter("filename", fileName, charset, disposition.size(), Utf8CharacterLength) +
           "\r\n"
           "\r\n"
           "QUJD\r\n"
           "--B--\r\n";
}

// Each sample name, then all of them at once (long enough for several
// encoded words and parameter sections), as the subject, a recipient's
// name, the body and the attachment's name: each arrives as the same
// letters, every encoded word decodes on its own (no character cut in two),
// and no line is over its limit.
TEST(MimeTextTest, SampleNamesArriveAsTheSameLetters)
{
    // all has blanks between the names, where the body could wrap, while joined uses "-" and makes
    // one long file name.
    std::string all, joined;
    std::vector<ParsedRecipient> everyone;
    for (const SampleName& n : kSampleNames)
    {
        all += (all.empty() ? "" : " ") + std::string(n.text);
        joined += (joined.empty() ? "" : "-") + std::string(n.text);
        everyone.push_back(ParsedRecipient{std::string(n.language) + "@example.org", n.text});
    }
    struct Case
    {
        std::string label;
        std::string text;
        std::vector<ParsedRecipient> to;
        std::string fileName;
    };
    std::vector<Case> cases;
    for (const SampleName& n : kSampleNames)
        cases.push_back({n.language, n.text, {ParsedRecipient{"to@example.org", n.text}}, n.text + std::string(".jpg")});
    cases.push_back({"all the names", all, {ParsedRecipient{"to@example.org", all}}, joined + ".jpg"});
    // Here every sample name is also a recipient of its own, so the To header has to fold between
    // addresses as well as inside names.
    cases.push_back({"all the names twice", all + " " + all, everyone, joined + "-" + joined + ".jpg"});
    for (const Case& c : cases)
    {
        // Adds the label to each failure below, since the checks are the same for every case.
        SCOPED_TRACE(c.label);
        // Lines of fewer than 76 letters but more than 76 bytes stay whole.
        const std::string body = std::string(kSampleNames[0].text) + "\r\n" + all;
        auto facts = ParseWithPython(MessageWith(c.text, c.to, body, c.fileName));
        // Comparing with a list of one also fails if the header arrives twice or not at all.
        EXPECT_EQ(All(facts, "subject"), std::vector<std::string>{c.text});
        std::vector<std::string> entries;
        for (const ParsedRecipient& r : c.to)
            entries.push_back(r.name + "|" + r.address);
        EXPECT_EQ(All(facts, "to-entry"), entries);
        // The "\\n" is a backslash and an "n": a line end in the body is reported in that escaped
        // form, which keeps each fact on one line.
        EXPECT_EQ(All(facts, "part-text"), std::vector<std::string>{std::string(kSampleNames[0].text) + "\\n" + all});
        EXPECT_EQ(All(facts, "part-charset"), std::vector<std::string>{"utf-8"});
        EXPECT_EQ(All(facts, "part-filename"), std::vector<std::string>{c.fileName});
        EXPECT_EQ(All(facts, "part-name"), std::vector<std::string>{c.fileName}) << "the name for older readers";
        // An empty list means that no fault of that kind was reported.
        for (const char* fault : {"defect", "header-defect", "word-error", "long-line"})
            EXPECT_EQ(All(facts, fault), std::vector<std::string>{}) << fault;
    }
}

// The parts run year, month, day, weekday with Sunday as 0, hour, minute, second, and the offset
// from UTC in minutes. The offset is written as hours and minutes with the sign in front: 330 is
// +0530 and -210 is -0330, so a negative one has to be split by its size without the sign. Days
// below 10 get a leading zero.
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

// 65001 is the Windows code page number for UTF-8. A number with no known charset gives an empty
// name, which a caller has to check for before writing it into a header.
TEST(MimeTextTest, CharsetNames)
{
    EXPECT_EQ(CharsetForCodePage(1252), "windows-1252");
    EXPECT_EQ(CharsetForCodePage(1251), "windows-1251");
    EXPECT_EQ(CharsetForCodePage(932), "shift_jis");
    EXPECT_EQ(CharsetForCodePage(65001), "utf-8");
    EXPECT_EQ(CharsetForCodePage(12345), "");
}

} // namespace
