// The address bar's history without windows: its stored bytes (the archive
// form of a string list), values that cannot be read, the ten newest entries,
// letter case, and vanished folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/core/AddressHistory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using appcore::StoredAddress;

// Joins byte runs, so that a case can put its length prefix in hex beside the readable text of the
// entry.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Chars(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Two upper-case digits and a space for each byte, high half first: 0x2C becomes "2C ".
std::string Hex(const Bytes& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
        text += ' ';
    }
    return text;
}

// What a failure message shows of a long value.
Bytes Head(const Bytes& bytes)
{
    // Twelve bytes take in the longest prefix used here, 2 of count and 7 of length, and the first
    // three characters. The minimum keeps a shorter value from being read past its end.
    return Bytes(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 12));
}

// The narrow entries; a wide one shows as "wide:" and its ASCII units.
std::vector<std::string> Entries(const std::vector<StoredAddress>& loaded)
{
    std::vector<std::string> out;
    for (const StoredAddress& e : loaded) {
        if (!e.wide) {
            out.push_back(e.narrow);
            continue;
        }
        std::string text = "wide:";
        // Units beyond ASCII become '?', one for one, so the text still shows how many units were
        // read.
        for (char16_t u : e.units)
            text += u < 0x80 ? char(u) : '?';
        out.push_back(text);
    }
    return out;
}

// The loads start from a list that already holds this entry, so a loader that appended to the
// list, or left it alone on failure, would be caught.
std::vector<StoredAddress> LeftOver()
{
    StoredAddress e;
    e.narrow = "C:\\left over";
    return {e};
}

TEST(AddressHistoryBytes, StoredFormIsTheArchivedStringList)
{
    const std::string longPath = "C:\\" + std::string(297, 'x');   // 300 characters
    // 3 + 251 = 254 = 0xFE, which still fits the single length byte. 0xFF there announces a 16-bit
    // length, so 255 characters are already written as FF FF 00.
    const std::string path254 = "C:\\" + std::string(251, 'y');    // the longest with a 1-byte length
    const std::string path255 = path254 + "y";
    // 3 + 65531 = 65534 = 0xFFFE. In the 16-bit form this length would be FF FE FF, the very bytes
    // that mark an entry of UTF-16 units, so it has to take the 32-bit form: FF FF FF, then FE FF
    // 00 00.
    const std::string path65534 = "C:\\" + std::string(65531, 'z'); // needs the 32-bit length
    // Numbers are stored low byte first: 300 is 0x012C and appears as 2C 01. The count escapes in
    // the same way as a length: 65535 would be FF FF, which is the escape itself, so the real
    // count follows in 32 bits. Neither storing nor loading applies the limit of ten entries.
    const struct
    {
        const char* what;
        std::vector<std::string> entries;
        Bytes bytes;
    } cases[] = {
        {"empty", {}, {0x00, 0x00}},
        {"one", {"C:\\a"}, Cat({{0x01, 0x00, 0x04}, Chars("C:\\a")})},
        {"head first",
         {"C:\\new", "D:\\old"},
         Cat({{0x02, 0x00, 0x06}, Chars("C:\\new"), {0x06}, Chars("D:\\old")})},
        {"an empty entry", {""}, {0x01, 0x00, 0x00}},
        {"254 characters", {path254}, Cat({{0x01, 0x00, 0xFE}, Chars(path254)})},
        {"255 characters", {path255}, Cat({{0x01, 0x00, 0xFF, 0xFF, 0x00}, Chars(path255)})},
        {"300 characters", {longPath}, Cat({{0x01, 0x00, 0xFF, 0x2C, 0x01}, Chars(longPath)})},
        {"65535 empty entries: the escaped count",
         std::vector<std::string>(65535),
         Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, Bytes(65535, 0x00)})},
        {"65534 characters",
         {path65534},
         Cat({{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, Chars(path65534)})},
    };
    for (const auto& c : cases) {
        const Bytes stored = appcore::StoreAddressHistory(c.entries);
        EXPECT_EQ(Hex(Head(c.bytes)), Hex(Head(stored))) << c.what;
        // The whole value is compared inside EXPECT_TRUE so that a failure does not print up to
        // 65543 bytes; the line above shows the start of both.
        EXPECT_TRUE(c.bytes == stored) << c.what << ": " << stored.size() << " bytes";

        std::vector<StoredAddress> loaded = LeftOver();
        // Loads the bytes written out by hand, not the ones just stored, so that matching mistakes
        // in storing and loading cannot cancel each other out.
        EXPECT_TRUE(appcore::LoadAddressHistory(c.bytes.data(), c.bytes.size(), loaded)) << c.what;
        EXPECT_EQ(c.entries, Entries(loaded)) << c.what;
    }
}

TEST(AddressHistoryBytes, FormsWrittenElsewhereAreRead)
{
    // Longer forms than the value needs must load like the short ones, and bytes after the last
    // counted entry are ignored. In the wide entry the length 2 counts units, not bytes: 43 00 3A
    // 00 is "C:".
    const struct
    {
        const char* what;
        Bytes bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"escaped count", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x02}, Chars("C:")}), {"C:"}},
        {"a short length in the long form", Cat({{0x01, 0x00, 0xFF, 0x02, 0x00}, Chars("C:")}), {"C:"}},
        {"a short length in the 32-bit form",
         Cat({{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}, Chars("C:")}), {"C:"}},
        {"an entry of UTF-16 units", {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 0x43, 0x00, 0x3A, 0x00}, {"wide:C:"}},
        {"bytes after the last entry", Cat({{0x01, 0x00, 0x02}, Chars("C:"), {0x99, 0x98}}), {"C:"}},
    };
    for (const auto& c : cases) {
        std::vector<StoredAddress> loaded = LeftOver();
        EXPECT_TRUE(appcore::LoadAddressHistory(c.bytes.data(), c.bytes.size(), loaded)) << c.what;
        EXPECT_EQ(c.entries, Entries(loaded)) << c.what;
    }
}

TEST(AddressHistoryBytes, AValueThatCannotBeReadLeavesTheHistoryEmpty)
{
    // Sixteen bytes: 2 of count, then twice a length byte and 6 characters. The cuts below use
    // lengths 1 to 15.
    const Bytes good = appcore::StoreAddressHistory({"C:\\one", "C:\\two"});
    // In the huge count, 0xFFFFFFFF entries are announced over three zero bytes, which read as
    // three empty entries before the data ends. The load must fail there, and a loader that
    // reserved room for the announced count first would ask for over four thousand million
    // entries.
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"no bytes", {}},
        {"half a count", {0x01}},
        {"count 2, one entry", Cat({{0x02, 0x00, 0x03}, Chars("C:\\")})},
        {"length beyond the end", Cat({{0x01, 0x00, 0x40}, Chars("C:\\short")})},
        {"escaped count, nothing after", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"a huge escaped count over a few entries", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}})},
        {"a 32-bit length beyond the end", {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41}},
        {"UTF-16 units cut in half", {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 0x43, 0x00, 0x3A}},
        {"two wide markers", {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}},
    };
    // Each shorter piece has to fail, even the cut at byte 9, where the first entry is complete
    // and just the second is absent. Length 0 is the "no bytes" case above.
    for (size_t cut = 1; cut < good.size(); cut++)
        cases.push_back({"cut at byte " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    for (const auto& c : cases) {
        std::vector<StoredAddress> loaded = LeftOver();
        EXPECT_FALSE(appcore::LoadAddressHistory(c.second.data(), c.second.size(), loaded)) << c.first;
        // Entries read before the fault must not stay behind either: a damaged value gives no
        // history, not part of one.
        EXPECT_TRUE(loaded.empty()) << c.first;
    }
}

TEST(AddressHistory, RecordingKeepsTheTenNewestAndIgnoresLetterCase)
{
    std::vector<std::string> history;
    std::string dropped;
    // New entries go to the front, so after this loop "Folder 10" is first and "Folder 1" last.
    for (int i = 1; i <= 10; i++) {
        const std::string path = "C:\\Folder " + std::to_string(i);
        EXPECT_TRUE(appcore::RecordAddress(history, path, &dropped)) << path;
    }
    EXPECT_TRUE(dropped.empty()) << "nothing leaves while there is room";
    EXPECT_EQ(10u, history.size());

    // The same folders in other letter cases are already there.
    for (const char* again : {"c:\\folder 1", "C:\\FOLDER 10", "C:\\Folder 5"})
        EXPECT_FALSE(appcore::RecordAddress(history, again, &dropped)) << again;
    EXPECT_EQ("C:\\Folder 10", history.front()) << "a repeated visit does not move an entry";

    // The eleventh folder pushes out the entry at the back and hands it over in `dropped`.
    EXPECT_TRUE(appcore::RecordAddress(history, "C:\\Folder 11", &dropped));
    EXPECT_EQ("C:\\Folder 1", dropped) << "the oldest leaves";
    const std::vector<std::string> expected = {"C:\\Folder 11", "C:\\Folder 10", "C:\\Folder 9", "C:\\Folder 8",
                                               "C:\\Folder 7",  "C:\\Folder 6",  "C:\\Folder 5", "C:\\Folder 4",
                                               "C:\\Folder 3",  "C:\\Folder 2"};
    EXPECT_EQ(expected, history);

    // The first folder is new again once it has left.
    EXPECT_TRUE(appcore::RecordAddress(history, "C:\\FOLDER 1", &dropped));
    // "Folder 10" and "Folder 11" are still listed and begin with the same letters as "FOLDER 1",
    // so the match has to be on whole names.
    EXPECT_EQ("C:\\Folder 2", dropped);
    EXPECT_EQ(10u, history.size());
}

// The comparison the history uses without the program's code page.
TEST(AddressHistory, OnlyTheSameNameCountsAsVisited)
{
    // 0xC9 and 0xE9 differ by 0x20, just as 'A' and 'a' do, and so do '[' and '{'. A fold that
    // merely set that bit would take both pairs as equal; only the letters A to Z may be folded.
    const struct
    {
        const char* known;
        const char* visit;
        bool added;
    } cases[] = {
        {"C:\\Photos", "c:\\PHOTOS", false},
        {"C:\\a-b", "C:\\ab", true}, // word-sort rules would take these as one
        {"C:\\it's", "C:\\its", true},
        {"C:\\\xC9t\xE9", "C:\\\xE9t\xE9", true}, // beyond ASCII: the code page's business
        {"C:\\ab", "C:\\ab ", true},
        {"C:\\ab", "C:\\a", true},
        {"C:\\[x]", "C:\\{x}", true},  // not folded as letters
    };
    for (const auto& c : cases) {
        std::vector<std::string> history = {c.known};
        EXPECT_EQ(!c.added, appcore::SameAddressIgnoringAsciiCase(c.known, c.visit)) << c.known << " vs " << c.visit;
        // Checks the same pair through recording with no comparison given, which ties the default
        // to the function tested above. A null third argument is allowed when the dropped entry is
        // of no interest.
        EXPECT_EQ(c.added, appcore::RecordAddress(history, c.visit, nullptr)) << c.known << " then " << c.visit;
        EXPECT_EQ(c.added ? 2u : 1u, history.size()) << c.known << " then " << c.visit;
    }
}

TEST(AddressHistory, RecordingUsesTheGivenComparison)
{
    // A comparison that takes every path under C: as the same folder.
    const auto sameDrive = [](const std::string& a, const std::string& b) { return a.compare(0, 2, b, 0, 2) == 0; };
    std::vector<std::string> history = {"C:\\a"};
    EXPECT_FALSE(appcore::RecordAddress(history, "C:\\b", nullptr, sameDrive));
    EXPECT_TRUE(appcore::RecordAddress(history, "D:\\b", nullptr, sameDrive));
    // "C:\b" was refused because its first two characters match those of "C:\a"; "D:\b" was new
    // and went to the front.
    EXPECT_EQ((std::vector<std::string>{"D:\\b", "C:\\a"}), history);
}

TEST(AddressHistory, VanishedFoldersAreDroppedInOrder)
{
    // Stands in for the disk: a path containing "gone" counts as vanished, so the test needs no
    // real folders.
    const auto existsUnlessGone = [](const std::string& path) { return path.find("gone") == std::string::npos; };
    const struct
    {
        // Two vanished entries side by side catch a loop that skips the element after one it
        // erased; the last case has them at both ends.
        std::vector<std::string> before, after;
    } cases[] = {
        {{}, {}},
        {{"C:\\a", "C:\\gone", "C:\\b"}, {"C:\\a", "C:\\b"}},
        {{"C:\\gone 1", "C:\\gone 2"}, {}},
        {{"C:\\gone", "C:\\a", "C:\\b", "C:\\gone too"}, {"C:\\a", "C:\\b"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> history = c.before;
        appcore::DropVanishedAddresses(history, existsUnlessGone);
        EXPECT_EQ(c.after, history) << c.before.size() << " entries";
    }
}

} // namespace
