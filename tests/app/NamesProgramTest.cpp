// Folders and pictures named in any language in the real program, driven
// from another process: listed in the browser and shown in its caption and
// address bar, and an address history that an earlier version stored in
// its code page. The names are read back in UTF-16 where the test can ask
// for them, so that no conversion of the test's own gets in between.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/SampleNames.h"
#include "tests/app/ProgramSession.h"
#include "tests/tools/gui/ToolProgramSupport.h"

using namespace tooltest;

namespace {

using tooltest::Program;

template <class Name>
std::vector<Name> Sorted(std::vector<Name> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The sample names with an extension (none for folders).
std::vector<std::string> SampleNames(const std::string& extension)
{
    std::vector<std::string> names;
    for (const SampleName& sample : kSampleNames)
        names.push_back(sample.text + extension);
    return names;
}

// The labels of every row of the browser's list.
std::vector<std::string> ListLabels(const Program& program, HWND frame)
{
    std::vector<std::string> labels;
    HWND list = FindDescendant(frame, kThumbnailListId);
    const int count = list ? (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (int row = 0; row < count; ++row)
        labels.push_back(ItemText(program, frame, row, 0));
    std::sort(labels.begin(), labels.end());
    return labels;
}

const int kAddressBarId = 125;

std::string Utf8(const WCHAR* text, int length)
{
    std::string bytes((size_t)length * 4, '\0');
    bytes.resize((size_t)::WideCharToMultiByte(CP_UTF8, 0, text, length, &bytes[0], (int)bytes.size(), nullptr,
                                               nullptr));
    return bytes;
}

// The address field's text as the program holds it, asked in UTF-16.
std::string AddressText(HWND frame)
{
    HWND bar = FindChild(frame, kAddressBarId);
    HWND field = bar ? FindChild(bar, 0, "Edit") : nullptr;
    WCHAR text[2048] = L"";
    DWORD_PTR copied = 0;
    if (field == nullptr ||
        !::SendMessageTimeoutW(field, WM_GETTEXT, 2048, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied))
        return std::string();
    return Utf8(text, (int)copied);
}

const char kHistoryKey[] = "Software\\Orvane\\Recent Visited Path";
const char kHistoryValue[] = "Visited Path";

// The address history as the program stores it: a 16-bit count, then each
// entry's byte count and bytes (the entries here are all shorter than 255).
std::vector<std::string> StoredHistory()
{
    BYTE data[4096];
    DWORD size = sizeof data;
    std::vector<std::string> entries;
    if (::RegGetValueA(HKEY_CURRENT_USER, kHistoryKey, kHistoryValue, RRF_RT_REG_BINARY, nullptr, data, &size) !=
            ERROR_SUCCESS ||
        size < 2)
        return entries;
    const size_t count = data[0] | (data[1] << 8);
    size_t at = 2;
    for (size_t i = 0; i < count && at < size && data[at] < 0xFF && at + 1 + data[at] <= size; ++i) {
        entries.emplace_back(reinterpret_cast<const char*>(data + at + 1), data[at]);
        at += 1 + data[at];
    }
    return entries;
}

class NamesProgramTest : public ToolProgramTest
{
protected:
    // A picture of the Linux side, under its UTF-8 name.
    bool MakePicture(const std::string& unixPath)
    {
        return RunQuiet("/usr/bin/convert -size 48x32 xc:'rgb(200,40,40)' BMP3:'" + unixPath + "'");
    }
};

// Every folder is listed under its name; started on one, the program
// names it in its caption and the address bar, and lists the picture in it.
TEST_F(NamesProgramTest, FoldersAndPicturesAreListedAndShownInTheCaptionAndTheAddressBar)
{
    for (const SampleName& sample : kSampleNames) {
        ASSERT_TRUE(RunQuiet("mkdir '" + unixFolder + "/" + sample.text + "'"));
        ASSERT_TRUE(MakePicture(unixFolder + "/" + sample.text + "/" + sample.text + ".bmp"));
    }
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = OpenBrowser(program);
        ASSERT_NE(frame, nullptr);
        const std::vector<std::string> names = Sorted(SampleNames(""));
        EXPECT_TRUE(WaitUntil([&] { return ListLabels(program, frame) == names; }))
            << ::testing::PrintToString(ListLabels(program, frame));
        SaveShot(frame, "names-folders");
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
    for (const SampleName& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        const std::string shown = folder + "\\" + sample.text;
        Program program("\"" + shown + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = OpenFrame(program, "Orvane - " + shown);
        ASSERT_NE(frame, nullptr) << "no frame named " << shown;
        EXPECT_EQ("Orvane - " + shown, Title(frame));
        const std::vector<std::string> pictures = {std::string(sample.text) + ".bmp"};
        EXPECT_TRUE(WaitUntil([&] { return ListLabels(program, frame) == pictures; }))
            << ::testing::PrintToString(ListLabels(program, frame));
        EXPECT_TRUE(WaitUntil([&] { return AddressText(frame) == shown; })) << AddressText(frame);
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
}

// Each folder the program was started on is an item of the address bar's
// drop-down list at the next start, its name whole: none is cut at a count
// of bytes, not even a name of forty Japanese letters.
TEST_F(NamesProgramTest, TheAddressListHoldsEveryVisitedFolderWhole)
{
    std::vector<std::string> visited;
    for (const SampleName& sample : kSampleNames)
        visited.push_back(sample.text);
    visited.push_back(LongJapaneseName() + "\\" + LongJapaneseName());
    for (std::string& name : visited) {
        std::string unixName = name;
        std::replace(unixName.begin(), unixName.end(), '\\', '/');
        ASSERT_TRUE(RunQuiet("mkdir -p '" + unixFolder + "/" + unixName + "'"));
        name = folder + "\\" + name;
    }
    for (const std::string& shown : visited) {
        Program program("\"" + shown + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = OpenFrame(program, "Orvane - " + shown);
        ASSERT_NE(frame, nullptr) << "no frame named " << shown;
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> items = AddressItems(FindChild(frame, kAddressBarId), program.Id());
    for (const std::string& shown : visited)
        EXPECT_NE(std::find(items.begin(), items.end(), shown), items.end())
            << shown << " is not whole among " << ::testing::PrintToString(items);
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// The address history of a version that wrote Windows-1252 names: the
// folder of a German name is still known, and stored again in UTF-8 when
// the program ends.
TEST_F(NamesProgramTest, AnAddressHistoryStoredInTheOldCodePageIsKept)
{
    const std::string german = kSampleNames[0].text;
    ASSERT_TRUE(RunQuiet("mkdir '" + unixFolder + "/" + german + "'"));
    // "Zürich-Straße" in Windows-1252.
    const std::string old = folder + "\\Z\xfc" "rich-Stra\xdf" "e";
    std::vector<BYTE> stored = {1, 0, (BYTE)old.size()};
    stored.insert(stored.end(), old.begin(), old.end());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExA(HKEY_CURRENT_USER, kHistoryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetValueExA(key, kHistoryValue, 0, REG_BINARY, stored.data(), (DWORD)stored.size()));
    ::RegCloseKey(key);

    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(CloseWithAltF4(program, frame));
    const std::vector<std::string> history = StoredHistory();
    EXPECT_NE(std::find(history.begin(), history.end(), folder + "\\" + german), history.end())
        << ::testing::PrintToString(history);
}

} // namespace
