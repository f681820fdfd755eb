// Whole characters of UTF-8 text: the sample names walked, cut and counted
// as the C library's UTF-8 decoder sees their characters, and bytes that
// are no UTF-8 (an older version's Windows-1252 text, a cut sequence)
// taken one at a time.
#include "framework/Utf8Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "tests/SampleNames.h"

namespace {

// The character boundaries of well-formed text, from the C library's
// decoder.
std::vector<size_t> Boundaries(const std::string& text)
{
    // A null locale only asks for the current one. The name is copied because the next setlocale
    // call may overwrite the returned string.
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    EXPECT_NE(nullptr, std::setlocale(LC_CTYPE, "C.UTF-8"));
    // Both ends count as boundaries: "Zürich", whose second letter takes two bytes, gives 0, 1, 3,
    // 4, 5, 6, 7.
    std::vector<size_t> at = {0};
    std::mbstate_t state = {};
    for (size_t i = 0; i < text.size();) {
        const size_t n = std::mbrlen(text.data() + i, text.size() - i, &state);
        // mbrlen returns (size_t)-1 for a bad sequence and (size_t)-2 for an unfinished one, both
        // far above 4, and 0 for a NUL, which would keep the loop from moving on.
        if (n == 0 || n > 4) {
            ADD_FAILURE() << "not UTF-8 at " << i;
            break;
        }
        i += n;
        at.push_back(i);
    }
    // Reached after a failure too, as the loop is left by break, so later tests find the locale
    // unchanged.
    std::setlocale(LC_CTYPE, saved.c_str());
    return at;
}

// Every sample with a few ASCII characters around it, as names have.
std::vector<std::string> Samples()
{
    std::vector<std::string> texts;
    for (const SampleName& sample : kSampleNames) {
        texts.push_back(sample.text);
        // Puts the name's first character behind ASCII bytes and its last one before them, so
        // boundaries are also tested away from the ends of the text.
        texts.push_back(std::string("C:\\") + sample.text + ".jpg");
    }
    return texts;
}

TEST(Utf8Text, SampleNamesCountAsTheSystemCountsThem)
{
    for (const SampleName& sample : kSampleNames) {
        const size_t bytes = strlen(sample.text);
        EXPECT_EQ(sample.characters, Utf8CharCount(sample.text, bytes)) << sample.language;
        EXPECT_EQ(sample.utf16Units, Utf8Utf16Length(sample.text, bytes)) << sample.language;
    }
}

TEST(Utf8Text, StepsGoFromCharacterToCharacterBothWays)
{
    for (const std::string& text : Samples()) {
        const std::vector<size_t> expected = Boundaries(text);
        // Collects each position the step function returns, from 0 to the text's size, and so
        // should rebuild the decoder's list exactly.
        std::vector<size_t> forward = {0};
        for (size_t at = 0; at < text.size();)
            forward.push_back(at = Utf8NextChar(text.data(), text.size(), at));
        EXPECT_EQ(expected, forward) << text;
        // Walks from the end and inserts at the front, which leaves the positions ascending like
        // the expected ones.
        std::vector<size_t> backward = {text.size()};
        for (size_t at = text.size(); at > 0;)
            backward.insert(backward.begin(), at = Utf8PrevChar(text.data(), at));
        EXPECT_EQ(expected, backward) << text;
    }
}

TEST(Utf8Text, CutsFallOnTheLastCharacterBoundaryWithinTheLimit)
{
    for (const std::string& text : Samples()) {
        const std::vector<size_t> boundaries = Boundaries(text);
        // Runs to one past the size, to cover a limit larger than the text. In "Zürich" a limit of
        // 2 falls inside the second letter, so the expected cut is 1.
        for (size_t limit = 0; limit <= text.size() + 1; ++limit) {
            size_t expected = 0;
            for (size_t b : boundaries)
                if (b <= limit)
                    expected = b;
            EXPECT_EQ(expected, Utf8CutLength(text.data(), text.size(), limit)) << text << " in " << limit;
            // The copy into a buffer of limit + 1 bytes, with its NUL.
            std::vector<char> buffer(limit + 1, '\x7f');
            EXPECT_EQ(expected, Utf8CopyCut(buffer.data(), buffer.size(), text.c_str())) << text << " in " << limit;
            // The buffer was filled with 0x7f, so reading it as a C string gives the right text
            // only if the copy wrote its NUL directly after the cut.
            EXPECT_EQ(text.substr(0, expected), std::string(buffer.data())) << text << " in " << limit;
        }
    }
}

// "Fotos " is 6 units in 6 bytes and the emoji 2 units in 4 bytes. A limit of 7 would split the
// pair, so the cut stays at 6 bytes, while 8 takes all 10.
TEST(Utf8Text, CutsInUtf16UnitsKeepASurrogatePairWhole)
{
    struct Case
    {
        const char* text;
        size_t units;
        size_t bytes;
    } cases[] = {
        {"Fotos 📷", 6, 6}, {"Fotos 📷", 7, 6}, {"Fotos 📷", 8, 10}, {"Fotos 📷", 20, 10},
        {"東京の写真", 2, 6}, {"東京の写真", 0, 0}, {"Zürich", 2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, Utf8CutUtf16(c.text, strlen(c.text), c.units)) << c.text << " in " << c.units;
}

TEST(Utf8Text, BytesThatAreNoUtf8AreCharactersOfTheirOwn)
{
    struct Case
    {
        const char* what;
        // Some literals below are split in two because a hex escape takes in every hex digit after
        // it: "\x9dA" would be read as one number.
        std::string text;
        // Equals the number of bytes in each row, as no byte joins another into a character.
        size_t characters;
    } cases[] = {
        {"Windows-1252 text of an older version", "Z\xfcrich", 6},
        {"a sequence cut short", "\xe6\x9d" "A", 3},
        {"a stray continuation byte", "a\x80" "b", 3},
        {"an overlong form", "\xc0\x80", 2},
        {"a surrogate's code", "\xed\xa0\x80", 3},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 4},
        {"the emoji's first three bytes", "\xf0\x9f\x93", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.characters, Utf8CharCount(c.text.data(), c.text.size())) << c.what;
        EXPECT_EQ(c.characters, Utf8Utf16Length(c.text.data(), c.text.size())) << c.what;
        // Every byte is a boundary: a cut anywhere keeps the bytes before it.
        for (size_t limit = 0; limit <= c.text.size(); ++limit)
            EXPECT_EQ(limit, Utf8CutLength(c.text.data(), c.text.size(), limit)) << c.what << " in " << limit;
        // Gathers the start of each character, 0 included and the end left out, so three single
        // bytes give 2, 1 and 0, a count of 3.
        std::set<size_t> back;
        for (size_t at = c.text.size(); at > 0;)
            back.insert(at = Utf8PrevChar(c.text.data(), at));
        EXPECT_EQ(c.characters, back.size()) << c.what;
    }
}

TEST(Utf8Text, ACopyIntoNothingWritesNothing)
{
    char buffer[2] = {'x', 'x'};
    // With size 0 there is no room even for the NUL, so the first byte must stay 'x'.
    EXPECT_EQ(0u, Utf8CopyCut(buffer, 0, "abc"));
    EXPECT_EQ('x', buffer[0]);
    // One byte holds only the NUL: the three-byte character is dropped whole, leaving an empty
    // string.
    EXPECT_EQ(0u, Utf8CopyCut(buffer, 1, "東"));
    EXPECT_EQ('\0', buffer[0]);
    EXPECT_EQ(0u, Utf8CopyCut(buffer, 2, nullptr));
    EXPECT_EQ('\0', buffer[0]);
}

} // namespace
