// CString behaviour that the program's code relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string.h>

#include "framework/Core.h"
#include "framework/String.h"

namespace {

// Each row builds its string in a callable, so it can choose its own arguments and starting text.
// std::function is needed because one lambda captures longText, which a plain function pointer
// can't do.
struct FormatCase
{
    const char* name;
    std::function<CString()> make;
    std::string expected;
};

TEST(CStringFormat, ProducesPrintfTextOfAnyLength)
{
    const std::string longText(5000, 'x');
    // 1536 / 1024.0 is 1.5 and prints as "1.50", while 2.345678 rounds up to "2.35". The row that
    // starts from "old" shows that an empty result replaces the earlier text. With its own text as
    // argument, Format must finish reading the old characters before it overwrites or frees them.
    // The last row passes an unsigned number, which is taken as a string table id and not as text.
    const FormatCase cases[] = {
        {"string", [] { CString s; s.Format("<%s>", "abc"); return s; }, "<abc>"},
        {"bytes", [] { CString s; s.Format("%d Bytes", 1023); return s; }, "1023 Bytes"},
        {"kilobytes", [] { CString s; s.Format("%.2f KB", 1536 / 1024.0); return s; }, "1.50 KB"},
        {"megabytes rounding", [] { CString s; s.Format("%.2f MB", 2.345678); return s; }, "2.35 MB"},
        {"negative and mixed", [] { CString s; s.Format("%s/%d/%u", "x", -5, 7u); return s; }, "x/-5/7"},
        {"empty result", [] { CString s("old"); s.Format("%s", ""); return s; }, ""},
        {"longer than any fixed buffer", [&longText] { CString s; s.Format("%s!", longText.c_str()); return s; },
         longText + "!"},
        {"own text as argument", [] { CString s("abc"); s.Format("%s-%s", (LPCSTR)s, s); return s; }, "abc-abc"},
        {"CString argument without a cast",
         [] { CString a("path"); CString s; s.Format("%s\\%s", a, CString("f")); return s; }, "path\\f"},
        {"format from the string table", [] { CString s; s.Format(57344u); return s; }, "Orvane"},
    };
    for (const FormatCase& c : cases) {
        CString s = c.make();
        EXPECT_EQ(std::string((LPCSTR)s), c.expected) << c.name;
        // The std::string above is built up to the first terminator, so a wrong stored length
        // would go unnoticed without this check.
        EXPECT_EQ((size_t)s.GetLength(), c.expected.size()) << c.name << ": length disagrees with the text";
    }
}

// The lambda picks the overload under test. The expected value is a zero-based offset into the
// whole text, also when the search starts further on.
struct SearchCase
{
    const char* text;
    std::function<int(const CString&)> search;
    int expected;
    const char* what;
};

TEST(CStringSearch, FindsPositionsOrMinusOne)
{
    // Searching "a.b.c" for '.' from 2 gives 3, not an offset counted from the start position. A
    // negative start means the beginning: "cab" from -3 is found at 2, whereas counting back from
    // the end would start at 3 and miss it. FindOneOf returns the earliest match in the text,
    // whatever the order of the set: in "name.ext" the 'e' at 3 comes before the '.' at 4.
    const SearchCase cases[] = {
        {"a.b.c", [](const CString& s) { return s.Find('.'); }, 1, "first char"},
        {"a.b.c", [](const CString& s) { return s.Find('.', 2); }, 3, "char from start"},
        {"a.b.c", [](const CString& s) { return s.Find('x'); }, -1, "absent char"},
        {"a.b.c", [](const CString& s) { return s.Find('.', 99); }, -1, "start past end"},
        {"abcabc", [](const CString& s) { return s.Find("bc"); }, 1, "substring"},
        {"abcabc", [](const CString& s) { return s.Find("bc", 2); }, 4, "substring from start"},
        {"abcabc", [](const CString& s) { return s.Find("bc", 7); }, -1, "substring start past end"},
        {"abcabc", [](const CString& s) { return s.Find("cab", -3); }, 2, "negative start"},
        {"C:\\dir\\file.jpg", [](const CString& s) { return s.ReverseFind('\\'); }, 6, "last backslash"},
        {"file", [](const CString& s) { return s.ReverseFind('.'); }, -1, "no extension"},
        {"", [](const CString& s) { return s.ReverseFind('.'); }, -1, "empty text"},
        {"name.ext", [](const CString& s) { return s.FindOneOf("xe."); }, 3, "one of a set"},
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(c.search(CString(c.text)), c.expected) << c.what << " in \"" << c.text << "\"";
}

// There is no column for the input, because each row works on the same "abcdef". The callable
// takes it by const reference, so one row can't disturb the next.
struct ExtractCase
{
    std::function<CString(const CString&)> extract;
    const char* expected;
    const char* what;
};

TEST(CStringExtract, ClampsOutOfRangeArguments)
{
    const CString text("abcdef");
    // Mid(-2, 3) moves the start to 0 and keeps the count, giving "abc"; taking the two missing
    // places off the count would give "a". SpanIncluding treats its argument as a set, so "cba"
    // accepts the leading a, b and c in any order and stops at d. SpanExcluding stops at the first
    // character that is in its set, here also d.
    const ExtractCase cases[] = {
        {[](const CString& s) { return s.Mid(2); }, "cdef", "Mid to end"},
        {[](const CString& s) { return s.Mid(2, 3); }, "cde", "Mid with count"},
        {[](const CString& s) { return s.Mid(4, 10); }, "ef", "Mid count past end"},
        {[](const CString& s) { return s.Mid(10); }, "", "Mid start past end"},
        {[](const CString& s) { return s.Mid(-2, 3); }, "abc", "Mid negative start"},
        {[](const CString& s) { return s.Left(2); }, "ab", "Left"},
        {[](const CString& s) { return s.Left(0); }, "", "Left zero"},
        {[](const CString& s) { return s.Left(99); }, "abcdef", "Left too many"},
        {[](const CString& s) { return s.Left(-1); }, "", "Left negative"},
        {[](const CString& s) { return s.Right(2); }, "ef", "Right"},
        {[](const CString& s) { return s.Right(99); }, "abcdef", "Right too many"},
        {[](const CString& s) { return s.Right(-1); }, "", "Right negative"},
        {[](const CString& s) { return s.SpanIncluding("cba"); }, "abc", "SpanIncluding"},
        {[](const CString& s) { return s.SpanExcluding("dx"); }, "abc", "SpanExcluding"},
    };
    for (const ExtractCase& c : cases)
        EXPECT_STREQ((LPCSTR)c.extract(text), c.expected) << c.what;
}

// The meaning of result depends on the call: Replace and Remove return how many matches they
// handled, Insert and Delete the new length.
struct EditCase
{
    const char* before;
    std::function<int(CString&)> edit;
    const char* after;
    int result;
    const char* what;
};

TEST(CStringEdit, ReplacesRemovesAndInsertsInPlace)
{
    // Matches are taken from the left and don't overlap: "aaaa" holds "aa" at 0 and 2 and becomes
    // "bb", while "aaa" has one match and a leftover, giving "ba". The search goes on behind the
    // inserted text, otherwise replacing "&" with "&&" would find its own output again without
    // end. An empty pattern matches nothing. Positions past the end are clamped: Insert at 9 in
    // "ab" appends, and Delete from 5 in "abc" removes nothing but still returns the length 3.
    const EditCase cases[] = {
        {"a.b.c", [](CString& s) { return s.Replace('.', '/'); }, "a/b/c", 2, "char"},
        {"abc", [](CString& s) { return s.Replace('x', 'y'); }, "abc", 0, "absent char"},
        {"one two one", [](CString& s) { return s.Replace("one", "three"); }, "three two three", 2, "longer text"},
        {"aaaa", [](CString& s) { return s.Replace("aa", "b"); }, "bb", 2, "no overlapping matches"},
        {"aaa", [](CString& s) { return s.Replace("aa", "b"); }, "ba", 1, "left to right"},
        {"&File", [](CString& s) { return s.Replace("&", "&&"); }, "&&File", 1, "replacement contains the pattern"},
        {"abc", [](CString& s) { return s.Replace("", "x"); }, "abc", 0, "empty pattern"},
        {"abcabc", [](CString& s) { return s.Replace("bc", ""); }, "aa", 2, "delete by replace"},
        {"a-b-c", [](CString& s) { return s.Remove('-'); }, "abc", 2, "Remove"},
        {"ac", [](CString& s) { return s.Insert(1, 'b'); }, "abc", 3, "Insert char"},
        {"ad", [](CString& s) { return s.Insert(1, "bc"); }, "abcd", 4, "Insert text"},
        {"ab", [](CString& s) { return s.Insert(9, "c"); }, "abc", 3, "Insert past end appends"},
        {"abcdef", [](CString& s) { return s.Delete(1, 2); }, "adef", 4, "Delete"},
        {"abc", [](CString& s) { return s.Delete(1, 99); }, "a", 1, "Delete past end"},
        {"abc", [](CString& s) { return s.Delete(5); }, "abc", 3, "Delete start past end"},
    };
    for (const EditCase& c : cases) {
        CString s(c.before);
        // The edit runs in its own statement, so the two checks below read the text after the
        // change.
        EXPECT_EQ(c.edit(s), c.result) << c.what;
        EXPECT_STREQ((LPCSTR)s, c.after) << c.what;
        EXPECT_EQ(s.GetLength(), (int)strlen(c.after)) << c.what << ": length disagrees with the text";
    }
}

TEST(CStringEdit, TrimsWhitespaceOrGivenCharacters)
{
    // These lambdas return 0 only to fit EditCase, and the result column isn't checked here. A
    // string argument is a set, not a suffix: TrimRight with backslash and slash takes both
    // trailing backslashes off the path and stops at the 'r', leaving the inner one alone. An
    // empty set removes nothing.
    const EditCase cases[] = {
        {" \t ab c \r\n", [](CString& s) { s.TrimLeft(); return 0; }, "ab c \r\n", 0, "TrimLeft"},
        {" \t ab c \r\n", [](CString& s) { s.TrimRight(); return 0; }, " \t ab c", 0, "TrimRight"},
        {" \t ab c \r\n", [](CString& s) { s.Trim(); return 0; }, "ab c", 0, "Trim"},
        {"   ", [](CString& s) { s.Trim(); return 0; }, "", 0, "all blanks"},
        {"", [](CString& s) { s.Trim(); return 0; }, "", 0, "empty"},
        {"xxaxx", [](CString& s) { s.TrimLeft('x'); return 0; }, "axx", 0, "TrimLeft char"},
        {"xxaxx", [](CString& s) { s.TrimRight('x'); return 0; }, "xxa", 0, "TrimRight char"},
        {"\"C:\\a b\"", [](CString& s) { s.Trim("\""); return 0; }, "C:\\a b", 0, "Trim quotes"},
        {"C:\\dir\\\\", [](CString& s) { s.TrimRight("\\/"); return 0; }, "C:\\dir", 0, "TrimRight set"},
        {"ab", [](CString& s) { s.TrimRight(""); return 0; }, "ab", 0, "empty set"},
        {"Mixed 09 Case", [](CString& s) { s.MakeUpper(); return 0; }, "MIXED 09 CASE", 0, "MakeUpper"},
        {"Mixed 09 Case", [](CString& s) { s.MakeLower(); return 0; }, "mixed 09 case", 0, "MakeLower"},
        {"abc", [](CString& s) { s.MakeReverse(); return 0; }, "cba", 0, "MakeReverse"},
    };
    for (const EditCase& c : cases) {
        CString s(c.before);
        c.edit(s);
        EXPECT_STREQ((LPCSTR)s, c.after) << c.what;
        EXPECT_EQ(s.GetLength(), (int)strlen(c.after)) << c.what << ": length disagrees with the text";
    }
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// "B" against "a" must be positive although 'B' (66) is below 'a' (97) in byte order. The "a-c"
// row has the opposite sign in CompareIsByteOrderAndCaseSensitive, so the two comparisons can't
// stand in for each other.
TEST(CStringCompare, NoCaseUsesCollationOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Tahoma", "tAHOMA", 0},
        {"abc", "ABD", -1},
        {"B", "a", 1},
        {"", "a", -1},
        {"a", "", 1},
        // In collation order a hyphen weighs less than a letter difference,
        // so "a-c" follows "ab" although '-' is below 'b'.
        {"a-c", "ab", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(CString(c.a).CompareNoCase(c.b)), c.sign) << "\"" << c.a << "\" vs \"" << c.b << "\"";
}

// Names in the process code page, UTF-8 (the program's manifest, linked
// into this test too): equal ignoring case are the names the file system
// takes for one, which the collation alone is not.
TEST(CStringCompare, NoCaseFindsEqualWhatTheFileSystemTakesForOneName)
{
    // The literals below are UTF-8 bytes, and under another code page they would be read as
    // different characters. The test therefore stops here instead of reporting misleading rows.
    ASSERT_EQ(CP_UTF8, ::GetACP()) << "the test runs with the program's manifest";
    // In the soft hyphen row the literal is split because a hex escape takes as many hex digits as
    // follow, and the 'b' would be read as one of them.
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"ÄBC", "äbc", true},
        {"ΕΛΛΆΔΑ", "ελλάδα", true},
        {"МОСКВА", "москва", true},
        {"Zürich-Straße.jpg", "ZÜRICH-STRAßE.JPG", true},
        {"東京の写真", "東京の写真", true},
        {"FOTOS 📷", "fotos 📷", true},
        {"Straße.jpg", "STRASSE.jpg", false},
        {"caf\xc3\xa9.jpg", "cafe\xcc\x81.jpg", false}, // é whole, and e with an accent
        {"a\xc2\xad" "b.jpg", "ab.jpg", false},           // a soft hyphen
        {"Ελλάδα", "Ελλαδα", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, CString(c.a).CompareNoCase(c.b) == 0) << c.a << " vs " << c.b;
        // Checked with the operands swapped too, so that equality can't depend on which name is on
        // the left.
        EXPECT_EQ(c.same, CString(c.b).CompareNoCase(c.a) == 0) << c.b << " vs " << c.a;
    }
    // Different names keep an order, either way round.
    EXPECT_EQ(-Sign(CString("Straße").CompareNoCase("STRASSE")), Sign(CString("STRASSE").CompareNoCase("Straße")));
}

// The system's case mapping of whole letters: a letter whose other case
// takes more or fewer bytes in UTF-8 changes the text's length, and bytes
// that are no UTF-8 (an older version's Windows-1252 text) stay as they are.
TEST(CStringCase, LettersOfAnyScriptChangeCaseWhole)
{
    ASSERT_EQ(CP_UTF8, ::GetACP()) << "the test runs with the program's manifest";
    // Both expected texts start from the same input. "aɐb" takes 4 bytes and its upper case 5,
    // "aⱥb" takes 5 and its upper case 4, so writing byte for byte over the old text can't work in
    // general. In the last row the lone byte 0xFC is no valid UTF-8: it must come through
    // unchanged while the ASCII letters around it still change.
    struct Case
    {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"Zürich-Straße", "ZÜRICH-STRAßE", "zürich-straße"},
        {"Ελλάδα", "ΕΛΛΆΔΑ", "ελλάδα"},
        {"Москва", "МОСКВА", "москва"},
        {"東京の写真.jpg", "東京の写真.JPG", "東京の写真.jpg"},
        {"Fotos 📷", "FOTOS 📷", "fotos 📷"},
        {"a\xc9\x90" "b", "A\xe2\xb1\xaf" "B", "a\xc9\x90" "b"},     // ɐ, two bytes; Ɐ, three
        {"a\xe2\xb1\xa5" "b", "A\xc8\xba" "B", "a\xe2\xb1\xa5" "b"}, // ⱥ, three bytes; Ⱥ, two
        {"Z\xfcrich", "Z\xfcRICH", "z\xfcrich"},                        // Windows-1252 ü
    };
    for (const Case& c : cases) {
        // Two separate copies, so that MakeLower works on the original text and not on the result
        // of MakeUpper.
        CString upper(c.text), lower(c.text);
        upper.MakeUpper();
        lower.MakeLower();
        EXPECT_STREQ(c.upper, (LPCSTR)upper) << c.text;
        EXPECT_EQ((int)strlen(c.upper), upper.GetLength()) << c.text;
        EXPECT_STREQ(c.lower, (LPCSTR)lower) << c.text;
        EXPECT_EQ((int)strlen(c.lower), lower.GetLength()) << c.text;
    }
}

// Plain character values decide: 'a' (97) is above 'A' (65), and '-' (45) is below 'b' (98). A
// text that is the beginning of the other, like "ab" and "abc", comes first.
TEST(CStringCompare, CompareIsByteOrderAndCaseSensitive)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "abc", 0},
        {"abc", "ABC", 1},
        {"a-c", "ab", -1},
        {"ab", "abc", -1},
    };
    for (const Case& c : cases) {
        CString a(c.a);
        EXPECT_EQ(Sign(a.Compare(c.b)), c.sign) << "\"" << c.a << "\" vs \"" << c.b << "\"";
        // The operators are held to the same answer as Compare, one with a plain text on the right
        // and one with a CString.
        EXPECT_EQ(a == c.b, c.sign == 0) << "operator== disagrees with Compare for \"" << c.a << "\"";
        EXPECT_EQ(a < CString(c.b), c.sign < 0) << "operator< disagrees with Compare for \"" << c.a << "\"";
    }
}

TEST(CStringBuffer, ReleaseBufferTakesTheWrittenLength)
{
    CString s("keep");
    // The argument is a minimum capacity, not a new length, so asking for 2 must keep all four
    // characters of "keep".
    LPSTR p = s.GetBuffer(2);
    EXPECT_STREQ(p, "keep") << "GetBuffer smaller than the text lost the text";
    s.ReleaseBuffer();
    EXPECT_STREQ((LPCSTR)s, "keep");

    // The pointer is fetched again because the text may have moved when it grew, and an earlier
    // pointer must not be used after that.
    p = s.GetBuffer(100);
    EXPECT_STREQ(p, "keep") << "growing the buffer lost the text";
    // 101 is the 100 characters asked for plus the terminator. The text written has 26, which
    // ReleaseBuffer without an argument finds by looking for the terminator.
    snprintf(p, 101, "%s", "written through the buffer");
    s.ReleaseBuffer();
    EXPECT_STREQ((LPCSTR)s, "written through the buffer");
    EXPECT_EQ(s.GetLength(), 26);

    p = s.GetBuffer(10);
    // With a length given, the terminator already in the buffer is ignored and the 26 characters
    // are cut to the first 7.
    s.ReleaseBuffer(7);
    EXPECT_STREQ((LPCSTR)s, "written") << "ReleaseBuffer(n) must cut at n";

    CString empty;
    // A string without text must still hand out writable room. The system call below fills it, and
    // ReleaseBuffer has to pick up the new length afterwards.
    p = empty.GetBuffer(MAX_PATH);
    ASSERT_NE(p, nullptr);
    ::GetWindowsDirectoryA(p, MAX_PATH);
    empty.ReleaseBuffer();
    EXPECT_GT(empty.GetLength(), 2) << "a Win32 call writing into GetBuffer left no text";
    EXPECT_EQ(empty.GetLength(), (int)strlen(empty));

    CString fixed;
    // Only three bytes are copied, with no terminator, and no ReleaseBuffer follows.
    // GetBufferSetLength must therefore set the length and end the text itself.
    memcpy(fixed.GetBufferSetLength(3), "xyz", 3);
    EXPECT_STREQ((LPCSTR)fixed, "xyz") << "GetBufferSetLength did not set the length";
}

TEST(CStringCopy, CopiesAreIndependent)
{
    CString a("shared?");
    // Whether or not the copy shares storage with the original, SetAt and += on b must leave a
    // alone. Further down the same is asked of assignment, when b is emptied after c took its
    // text.
    CString b = a;
    b.SetAt(0, 'S');
    b += " no";
    EXPECT_STREQ((LPCSTR)a, "shared?") << "changing a copy changed the original";
    EXPECT_STREQ((LPCSTR)b, "Shared? no");
    CString c;
    c = b;
    b.Empty();
    EXPECT_STREQ((LPCSTR)c, "Shared? no");
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_STREQ((LPCSTR)(CString("x") + 'y' + "z" + CString("w")), "xyzw");
    // A character and a count repeat the character, while a text and a count take that many
    // characters from its front, so "abcdef" with 3 gives "abc".
    EXPECT_STREQ((LPCSTR)CString('-', 3), "---");
    EXPECT_STREQ((LPCSTR)CString(L"wide"), "wide");
    EXPECT_STREQ((LPCSTR)CString("abcdef", 3), "abc");
}

// The index may equal the length and then reads the terminator: "ab" at 2 gives '\0', and so does
// the empty text at 0. One further, or below zero, must throw.
TEST(CStringIndex, ReadsUpToTheTerminatorAndRefusesBeyond)
{
    struct Case
    {
        const char* text;
        int index;
        bool throws;
        char expected;
    } cases[] = {
        {"ab", 0, false, 'a'},
        {"ab", 1, false, 'b'},
        {"ab", 2, false, '\0'},
        {"", 0, false, '\0'},
        {"ab", 3, true, 0},
        {"", -1, true, 0},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        bool thrown = false;
        // No row expects 'x', so a read that delivers nothing can't pass by accident.
        char ch = 'x';
        try {
            ch = s[c.index];
        } catch (CNotSupportedException* e) {
            thrown = true;
            // The exception is caught by pointer, and in MFC the handler that doesn't pass it on
            // has to free it with Delete.
            e->Delete();
        }
        EXPECT_EQ(thrown, c.throws) << "index " << c.index << " of \"" << c.text << "\"";
        if (!c.throws) {
            EXPECT_EQ(ch, c.expected) << "index " << c.index << " of \"" << c.text << "\"";
        }
    }
}

TEST(CStringResources, LoadsFromTheStringTable)
{
    CString title;
    // The test needs a string table in its own resources that holds "Orvane" under 57344. The
    // Format case with the same number depends on it too.
    EXPECT_TRUE(title.LoadString(57344));
    EXPECT_STREQ((LPCSTR)title, "Orvane");

    // The macro puts the id into the pointer value itself, so the constructor must recognise it
    // and load the string. Reading through it as an address would crash.
    CString byId(MAKEINTRESOURCEA(57344));
    EXPECT_STREQ((LPCSTR)byId, "Orvane") << "a resource id given as text was not loaded";

    CString missing("previous");
    // Id 1 has to stay undefined in the resources. The text starts as "previous" to show that a
    // failed load clears it and doesn't just leave it.
    EXPECT_FALSE(missing.LoadString(1));
    EXPECT_TRUE(missing.IsEmpty()) << "a missing string must leave the text empty";
}

// Fields are separated by newlines, so two in a row enclose an empty field 1. An empty field and a
// missing one leave the same empty text, and only the return value tells them apart. Starting from
// "stale" shows that the text is also cleared when index 3 or -1 finds nothing.
TEST(CStringHelpers, ExtractSubStringSplitsFields)
{
    struct Case
    {
        int index;
        BOOL found;
        const char* field;
    } cases[] = {
        {0, TRUE, "Open"},
        {1, TRUE, ""},
        {2, TRUE, "Opens a file"},
        {3, FALSE, ""},
        {-1, FALSE, ""},
    };
    for (const Case& c : cases) {
        CString field("stale");
        EXPECT_EQ(AfxExtractSubString(field, "Open\n\nOpens a file", c.index), c.found) << "field " << c.index;
        EXPECT_STREQ((LPCSTR)field, c.field) << "field " << c.index;
    }
}

} // namespace
