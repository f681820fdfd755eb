// The browser's file operations and clipboard. Without windows: the shell's
// source lists, the CF_HDROP block, the rename checks. In the browser
// window over temporary files: Copy and Cut read back from the clipboard by
// a separate reader, Copy Image, Copy To, Move To, Delete to the recycle
// bin and with Shift held, Paste of the program's and another program's
// files, and Rename by editing a label with the keyboard; with files and
// folders named in every script. The shell's confirmations and the
// program's messages are answered by a helper thread that records what they
// said; Copy To's folder picker by a timer that picks as the user does.
#include "tests/app/BrowserWndTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <shlobj.h>

#include "app/FileClipboard.h"
#include "tests/SampleNames.h"
#include "tests/app/ContextMenuHand.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/ShellHelper.h"

using namespace uitest;
using namespace browsertest;

namespace {

// ---------------------------------------------------------------- headless

TEST(FileOpsLists, SourceListsAreDoubleNulTerminatedWithoutPadding)
{
    struct Case
    {
        std::vector<CString> paths;
        std::string bytes;
    };
    const Case cases[] = {
        {{"C:\\a.jpg"}, std::string("C:\\a.jpg\0\0", 10)},
        {{"C:\\a.jpg", "D:\\bb.png"}, std::string("C:\\a.jpg\0D:\\bb.png\0\0", 20)},
        {{}, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        const std::vector<char> list = BuildFileList(c.paths);
        EXPECT_EQ(c.bytes, std::string(list.begin(), list.end()));
    }
    // A path of 259 characters and more than one of them: no 260-byte slots.
    const CString longPath = "C:\\" + CString(std::string(256, 'x').c_str());
    const std::vector<char> list = BuildFileList({longPath, longPath});
    EXPECT_EQ(2u * (259 + 1) + 1, list.size());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// Names as another program or the system holds them, UTF-16 (with a NUL
// after the units), and back to the UTF-8 the tests compare. Vectors, not
// wide strings: wchar_t is 16 bits here but the C library's is 32.
std::vector<WCHAR> Wide(const std::string& utf8)
{
    std::vector<WCHAR> wide(utf8.size() + 1, 0);
    wide.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), wide.data(), (int)wide.size()));
    wide.push_back(0);
    return wide;
}

std::string Utf8(const WCHAR* text, size_t units)
{
    std::string utf8(units * 3 + 1, '\0');
    utf8.resize(::WideCharToMultiByte(CP_UTF8, 0, text, (int)units, &utf8[0], (int)utf8.size(), nullptr, nullptr));
    return utf8;
}

// The code page of programs that have none of their own (a program of the
// Windows-1252 era): the system locale's.
UINT SystemAnsiCodePage()
{
    char text[8] = "";
    ::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text);
    return (UINT)atoi(text);
}

// A name in a code page of 8-bit letters; empty when the code page has no
// letter for one of its characters.
std::string InCodePage(UINT codePage, const std::string& utf8)
{
    const std::vector<WCHAR> wide = Wide(utf8);
    const int units = (int)wide.size() - 1;
    std::string bytes(wide.size() * 2, '\0');
    BOOL lost = FALSE;
    bytes.resize(::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), units, &bytes[0],
                                       (int)bytes.size(), nullptr, &lost));
    return lost ? std::string() : bytes;
}

// The names in a folder as the system lists them.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileW(Wide(folder + "\\*").data(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = Utf8(entry.cFileName, lstrlenW(entry.cFileName));
        if (name != "." && name != "..")
            names.insert(name);
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return names;
}

TEST(FileOpsLists, DropFilesBlockHoldsAWideListAfterA20ByteHeader)
{
    // In the process's code page, UTF-8.
    const char names[] = "C:\\caf\xc3\xa9.jpg\0D:\\b.png\0"; // both NULs of the end counted below
    const std::vector<uint8_t> block = BuildDropFilesBlock(names, sizeof(names));
    ASSERT_GE(block.size(), 20u);
    EXPECT_EQ(20u, U32(block, 0));  // list offset
    EXPECT_EQ(0u, U32(block, 4));   // drop point
    EXPECT_EQ(0u, U32(block, 8));
    EXPECT_EQ(0u, U32(block, 12));  // non-client flag
    EXPECT_EQ(1u, U32(block, 16));  // wide characters
    const size_t units = (block.size() - 20) / 2;
    std::vector<uint16_t> wide(units);
    memcpy(wide.data(), &block[20], units * 2);
    const std::vector<uint16_t> expected = {'C', ':', '\\', 'c', 'a', 'f', 0xE9, '.', 'j', 'p', 'g', 0,
                                            'D', ':', '\\', 'b', '.', 'p', 'n', 'g', 0,   0};
    EXPECT_EQ(expected, wide);

    const std::vector<CString> back = ReadDropFilesBlock(block.data(), block.size());
    ASSERT_EQ(2u, back.size());
    EXPECT_STREQ("C:\\caf\xc3\xa9.jpg", (LPCSTR)back[0]);
    EXPECT_STREQ("D:\\b.png", (LPCSTR)back[1]);
}

TEST(FileOpsLists, DamagedDropFilesBlocksGiveNoPaths)
{
    const char names[] = "C:\\a.jpg\0";
    std::vector<uint8_t> block = BuildDropFilesBlock(names, sizeof(names));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut(block.begin(), block.begin() + 26); // list without its terminator
    std::vector<uint8_t> badOffset = block;
    badOffset[0] = 0xF0;
    const Case cases[] = {
        {"shorter than the header", std::vector<uint8_t>(block.begin(), block.begin() + 12)},
        {"list cut short", cut},
        {"offset beyond the block", badOffset},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ReadDropFilesBlock(c.bytes.data(), c.bytes.size()).empty()) << c.what;
}

TEST(FileOpsRename, TargetsOfALabelEdit)
{
    struct Case
    {
        const char* old;
        const char* text;
        const char* target; // empty: no file operation
    };
    const Case cases[] = {
        {"C:\\p\\a.jpg", "b.jpg", "C:\\p\\b.jpg"},
        {"C:\\p\\a.jpg", "a.jpg", ""},            // the name it already has
        {"C:\\p\\a.jpg", "A.jpg", "C:\\p\\A.jpg"}, // case counts
        {"C:\\p\\folder\\", "other", "C:\\p\\other"},
        {"C:\\p\\folder\\\\", "folder", ""},
        {"C:\\p\\a.jpg", nullptr, ""}, // edit cancelled
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.target, (LPCSTR)RenameTarget(c.old, c.text)) << c.old << " -> " << (c.text ? c.text : "null");
}

TEST(FileOpsRename, NewNamesAreRefusedWithAReason)
{
    const CString dir = "C:\\p\\";
    const std::string fits(MAX_PATH - 1 - dir.GetLength(), 'n');
    const std::string tooLong(MAX_PATH - dir.GetLength(), 'n');
    // The disk counts a name's bytes: a Japanese letter takes three, an
    // emoji four.
    const std::string japaneseFits = Repeated("東", 85);
    const std::string japaneseTooLong = Repeated("東", 86);
    const std::string emojiFits = Repeated("📷", 63);
    const std::string emojiTooLong = emojiFits + "📷";
    // The system counts a path's characters (UTF-16 code units): in a deep
    // folder a name short on the disk still makes the path too long.
    const CString deep = CString("C:\\") + std::string(200, 'd').c_str() + "\\";
    const std::string deepFits = Repeated("東", MAX_PATH - 1 - deep.GetLength());
    const std::string deepTooLong = Repeated("東", MAX_PATH - deep.GetLength());
    struct Case
    {
        const CString& dir;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {dir, "b.jpg", false}, {dir, "with space.jpg", false}, {dir, "", true},
        {dir, "sub\\b.jpg", true}, {dir, "sub/b.jpg", true}, {dir, "a:b.jpg", true},
        {dir, "a?.jpg", true}, {dir, "a*.jpg", true}, {dir, "a<b>.jpg", true},
        {dir, "a|b.jpg", true}, {dir, "a\"b.jpg", true}, {dir, "tab\t.jpg", true},
        {dir, "con.jpg", true}, {dir, "b.jpg.", true}, {dir, "b.jpg ", true},
        {dir, fits.c_str(), false}, {dir, tooLong.c_str(), true},
        {dir, japaneseFits.c_str(), false}, {dir, japaneseTooLong.c_str(), true},
        {dir, emojiFits.c_str(), false}, {dir, emojiTooLong.c_str(), true},
        {deep, deepFits.c_str(), false}, {deep, deepTooLong.c_str(), true},
    };
    for (const Case& c : cases) {
        const CString reason = CheckNewName(c.dir, c.text);
        EXPECT_EQ(c.refused, !reason.IsEmpty()) << "\"" << c.text << "\": " << (LPCSTR)reason;
    }
}

// ---------------------------------------------------------------- windows

// Answers the dialogs of this process from its own thread: the shell's
// confirmations with Yes (or No), message boxes with OK, and records their
// titles and texts.
class DialogHand
{
public:
    DialogHand() : m_stop(false), m_confirm(IDYES)
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogHand()
    {
        m_stop = true;
        ::WaitForSingleObject(m_thread, 5000);
        ::CloseHandle(m_thread);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.clear();
    }
    void SetConfirmAnswer(int answer) { m_confirm = answer; }
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    // Returns once the hand has looked at every window at least once since
    // the call (a look begun before it may have missed a window that came
    // after), pumping this thread's messages meanwhile; false when it did
    // not within the time.
    bool LookedAgain(DWORD timeoutMs = 30000)
    {
        const long after = m_looks.load() + 2;
        return PumpUntil([&] { return m_looks.load() >= after; }, timeoutMs);
    }
    bool SawTitle(const char* title)
    {
        for (const std::string& s : Seen())
            if (s.compare(0, strlen(title), title) == 0)
                return true;
        return false;
    }

private:
    static BOOL CALLBACK CollectText(HWND child, LPARAM param)
    {
        char cls[32] = "";
        ::GetClassNameA(child, cls, sizeof(cls));
        if (lstrcmpiA(cls, "Static") == 0) {
            char text[1024] = "";
            ::GetWindowTextA(child, text, sizeof(text));
            if (*text)
                *reinterpret_cast<std::string*>(param) += std::string(" | ") + text;
            // A line wider than the text's box is one the box broke in two.
            RECT box = {};
            ::GetClientRect(child, &box);
            HDC dc = ::GetDC(child);
            HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(child, WM_GETFONT, 0, 0));
            std::string all = text;
            for (size_t start = 0; *text && start <= all.size();) {
                size_t end = all.find('\n', start);
                if (end == std::string::npos)
                    end = all.size();
                const std::string line = all.substr(start, end - start);
                SIZE size = {};
                // As the box draws it: the UTF-8 text's letters, not its bytes.
                AfxGetTextExtentPoint(dc, line.c_str(), (int)line.size(), &size);
                if (size.cx > box.right)
                    *reinterpret_cast<std::string*>(param) += " | BROKEN LINE: " + line;
                start = end + 1;
            }
            ::SelectObject(dc, old);
            ::ReleaseDC(child, dc);
        }
        return TRUE;
    }
    static BOOL CALLBACK Visit(HWND wnd, LPARAM param)
    {
        DialogHand* self = reinterpret_cast<DialogHand*>(param);
        if (!IsShownDialogOfThisProcess(wnd))
            return TRUE;
        // The folder picker is the picker hand's.
        if (::FindWindowExA(wnd, nullptr, "SysTreeView32", nullptr))
            return TRUE;
        if (self->m_answered.count(wnd))
            return TRUE;
        char title[256] = "";
        ::GetWindowTextA(wnd, title, sizeof(title));
        std::string seen = title;
        ::EnumChildWindows(wnd, CollectText, reinterpret_cast<LPARAM>(&seen));
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_seen.push_back(seen);
        }
        self->m_answered.insert(wnd);
        const bool confirm = strncmp(title, "Confirm", 7) == 0;
        ::PostMessageA(wnd, WM_COMMAND, confirm ? (WPARAM)self->m_confirm.load() : IDOK, 0);
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        DialogHand* self = static_cast<DialogHand*>(param);
        while (!self->m_stop) {
            ::Sleep(100);
            ::EnumWindows(Visit, reinterpret_cast<LPARAM>(param));
            self->m_looks++;
        }
        return 0;
    }

    HANDLE m_thread;
    std::atomic<bool> m_stop;
    std::atomic<int> m_confirm;
    std::atomic<long> m_looks{0};
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
    std::set<HWND> m_answered;
};

// What a paste in the shell would find on the clipboard, read on a thread
// of its own with nothing but the raw formats.
struct ClipboardFiles
{
    bool hasDrop = false;
    std::vector<std::string> files;
    uint32_t wideFlag = 0;
    uint32_t effect = 0;
    bool hasEffect = false;
    bool hasDib = false;
    int32_t dibWidth = 0, dibHeight = 0;
    uint32_t dibFirstPixel = 0;
    std::string text; // UTF-8, as are the files' paths

    static DWORD WINAPI Read(LPVOID param)
    {
        ClipboardFiles* out = static_cast<ClipboardFiles*>(param);
        if (!::OpenClipboard(nullptr))
            return 1;
        if (HGLOBAL h = ::GetClipboardData(CF_HDROP)) {
            const uint8_t* p = static_cast<const uint8_t*>(::GlobalLock(h));
            const size_t size = ::GlobalSize(h);
            out->hasDrop = p != nullptr;
            if (p && size >= 20) {
                uint32_t offset, wide;
                memcpy(&offset, p, 4);
                memcpy(&wide, p + 16, 4);
                out->wideFlag = wide;
                std::vector<WCHAR> current;
                for (size_t at = offset; at + 1 < size; at += 2) {
                    const WCHAR unit = (WCHAR)(p[at] | (p[at + 1] << 8));
                    if (unit == 0) {
                        if (current.empty())
                            break;
                        out->files.push_back(Utf8(current.data(), current.size()));
                        current.clear();
                    } else {
                        current.push_back(unit);
                    }
                }
            }
            ::GlobalUnlock(h);
        }
        if (HGLOBAL h = ::GetClipboardData(::RegisterClipboardFormatA("Preferred DropEffect"))) {
            if (const void* p = ::GlobalLock(h)) {
                memcpy(&out->effect, p, 4);
                out->hasEffect = true;
                ::GlobalUnlock(h);
            }
        }
        if (HGLOBAL h = ::GetClipboardData(CF_DIB)) {
            if (const BITMAPINFOHEADER* bi = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(h))) {
                out->hasDib = true;
                out->dibWidth = bi->biWidth;
                out->dibHeight = bi->biHeight;
                const uint8_t* bits = reinterpret_cast<const uint8_t*>(bi) + bi->biSize +
                                      (bi->biBitCount <= 8 ? (4u << bi->biBitCount) : 0);
                out->dibFirstPixel = bits[0] | (bits[1] << 8) | (bits[2] << 16);
                ::GlobalUnlock(h);
            }
        }
        // As a program of any code page reads text: its UTF-16 form.
        if (HGLOBAL h = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const WCHAR* p = static_cast<const WCHAR*>(::GlobalLock(h))) {
                out->text = Utf8(p, lstrlenW(p));
                ::GlobalUnlock(h);
            }
        }
        ::CloseClipboard();
        return 0;
    }
    static ClipboardFiles Now()
    {
        ClipboardFiles result;
        HANDLE thread = ::CreateThread(nullptr, 0, Read, &result, 0, nullptr);
        // Pump while the reader works: the owner may be asked to render.
        PumpUntil([&] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 30000);
        ::CloseHandle(thread);
        return result;
    }
};

void PutText(const char* text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(::GlobalLock(h), text, strlen(text) + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

class FileOpsTest : public BrowserWndFixture
{
protected:
    FileOpsTest() : BrowserWndFixture("FileOpsTest") {}

    void SetUp() override
    {
        BrowserWndFixture::SetUp();
        // One recycle bin serves every test and is emptied for each.
        trashHome = OwnRecycleBin();
        for (const char* part : {"\\Trash\\files", "\\Trash\\info"})
            EmptyFolder(trashHome + part);
        folder = Folder("files");
        ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 200, 150, RGB(220, 30, 30)));
        ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 40, 30, RGB(30, 30, 220)));
        ASSERT_TRUE(MakeSolid(folder + "\\c.bmp", 40, 30, RGB(30, 220, 30)));
        ASSERT_TRUE(ShowAndWait(folder));
    }

    static void EmptyFolder(const std::string& folder)
    {
        WIN32_FIND_DATAA entry;
        HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileA((folder + "\\" + entry.cFileName).c_str());
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }

    std::vector<int> Rows(std::initializer_list<const char*> names)
    {
        std::vector<int> rows;
        for (const char* name : names)
            rows.push_back(RowOf(folder + "\\" + name));
        return rows;
    }
    int CutMarks()
    {
        int marks = 0;
        for (int i = 0; i < browser.GetList().GetItemCount(); ++i)
            if (const ThumbnailItem* item = browser.GetList().ItemOfRow(i))
                marks += item->cutMark != 0;
        return marks;
    }
    std::string Trash(const char* name) { return trashHome + "\\Trash\\files\\" + name; }
    // An item's text as the list gives it to whoever asks.
    std::string ItemText(int row)
    {
        char text[1024] = "";
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(browser.GetList().m_hWnd, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
        return std::string(text);
    }
    // Delete pressed on the list, alone or with a modifier. Delete is an
    // extended key: without the flag its scan code is the keypad's Del,
    // which NumLock turns into the decimal point.
    void PressDelete(WORD modifier)
    {
        INPUT press[4] = {KeyInput(modifier, TRUE), KeyInput(VK_DELETE, TRUE), KeyInput(VK_DELETE, FALSE),
                          KeyInput(modifier, FALSE)};
        press[1].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        press[2].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        for (int i = 0; i < 4; i++)
            if (modifier || (i == 1 || i == 2)) {
                Send(press[i]);
                Pump(40);
            }
    }
    // Clicks the empty corner of the list first: a click on an item that is
    // selected already would start editing its label.
    void ClickNewly(int row)
    {
        CRect client;
        browser.GetList().GetClientRect(&client);
        Click(ScreenCentre(browser.GetList(), CRect(client.right - 12, client.bottom - 12, client.right - 8,
                                                    client.bottom - 8)));
        Click(RowCentreOnScreen(row));
    }

    std::string trashHome;
    std::string folder;
};

TEST_F(FileOpsTest, CutThenCopyLeavesOnlyTheCopiedFileWithEffect1)
{
    SelectOnly(Rows({"a.bmp", "b.bmp"}));
    browser.SendMessage(WM_COMMAND, 32924); // Cut
    EXPECT_EQ(2, CutMarks());
    ClipboardFiles cut = ClipboardFiles::Now();
    ASSERT_TRUE(cut.hasDrop);
    EXPECT_EQ(1u, cut.wideFlag);
    const std::vector<std::string> both = {folder + "\\a.bmp", folder + "\\b.bmp"};
    EXPECT_EQ(both, cut.files);
    ASSERT_TRUE(cut.hasEffect);
    EXPECT_EQ(2u, cut.effect) << "a paste in the shell moves";

    SelectOnly(Rows({"c.bmp"}));
    browser.SendMessage(WM_COMMAND, 32925); // Copy
    EXPECT_EQ(0, CutMarks());
    ClipboardFiles copy = ClipboardFiles::Now();
    const std::vector<std::string> third = {folder + "\\c.bmp"};
    EXPECT_EQ(third, copy.files);
    EXPECT_EQ(1u, copy.effect);
}

TEST_F(FileOpsTest, PasteCopiesOrMovesTheClipboardFilesIntoTheShownFolder)
{
    const std::string target = Folder("files\\target");
    SelectOnly(Rows({"a.bmp"}));
    browser.SendMessage(WM_COMMAND, 32925); // Copy
    SelectOnly(Rows({"b.bmp"}));
    ASSERT_TRUE(ShowAndWait(target));
    browser.SendMessage(WM_COMMAND, 57637); // Paste
    EXPECT_TRUE(Exists(target + "\\a.bmp"));
    EXPECT_TRUE(Exists(folder + "\\a.bmp"));

    ASSERT_TRUE(ShowAndWait(folder));
    SelectOnly(Rows({"b.bmp"}));
    browser.SendMessage(WM_COMMAND, 32924); // Cut
    ASSERT_TRUE(ShowAndWait(target));
    browser.SendMessage(WM_COMMAND, 57637);
    EXPECT_TRUE(Exists(target + "\\b.bmp"));
    EXPECT_FALSE(Exists(folder + "\\b.bmp")) << "a cut file is moved";
}

TEST_F(FileOpsTest, CopyImagePlacesADibAndAnUndecodableFileNothing)
{
    SelectOnly(Rows({"a.bmp"}));
    browser.SendMessage(WM_COMMAND, 32942);
    ClipboardFiles shot = ClipboardFiles::Now();
    ASSERT_TRUE(shot.hasDib);
    EXPECT_EQ(200, shot.dibWidth);
    EXPECT_EQ(150, std::abs(shot.dibHeight));
    EXPECT_EQ(0xDC1E1Eu, shot.dibFirstPixel) << "red, stored blue first";

    // A file that passes for a BMP but cannot be decoded.
    ASSERT_TRUE(WriteText(folder + "\\broken.bmp", "BM this is no bitmap"));
    ASSERT_TRUE(PumpUntil([&] { return RowOf(folder + "\\broken.bmp") >= 0; }, 30000));
    PutText("kept");
    SelectOnly({RowOf(folder + "\\broken.bmp")});
    EXPECT_FALSE(browser.CopyImageToClipboard());
    ClipboardFiles after = ClipboardFiles::Now();
    EXPECT_FALSE(after.hasDib);
    EXPECT_EQ("kept", after.text) << "the clipboard is left alone";
}

TEST_F(FileOpsTest, CopyToAndMoveToAFolder)
{
    CRecordingHost recorder;
    CBrowserWnd::SetHost(&recorder);
    DialogHand hand;
    const std::string target = Folder("elsewhere");

    SelectOnly(Rows({"a.bmp", "b.bmp"}));
    EXPECT_EQ(0, browser.CopyOrMoveTo(target.c_str(), FALSE));
    EXPECT_TRUE(Exists(target + "\\a.bmp") && Exists(target + "\\b.bmp"));
    EXPECT_TRUE(Exists(folder + "\\a.bmp") && Exists(folder + "\\b.bmp"));
    EXPECT_EQ(0, recorder.collapses);

    // Again: each taken name is asked about before overwriting.
    EXPECT_EQ(0, browser.CopyOrMoveTo(target.c_str(), FALSE));
    EXPECT_TRUE(hand.SawTitle("Confirm file replace"));

    SelectOnly(Rows({"c.bmp"}));
    EXPECT_EQ(0, browser.CopyOrMoveTo(target.c_str(), TRUE));
    EXPECT_TRUE(Exists(target + "\\c.bmp"));
    EXPECT_FALSE(Exists(folder + "\\c.bmp"));
    EXPECT_EQ(1, recorder.collapses) << "the Browse pane drops the moved folders' children";
    EXPECT_TRUE(PumpUntil([&] { return RowOf(folder + "\\c.bmp") < 0; }, 30000)) << "the folder event removes it";
}

TEST_F(FileOpsTest, DeleteGoesToTheRecycleBinAndWithShiftForGood)
{
    DialogHand hand;
    SelectOnly(Rows({"a.bmp"}));
    browser.SendMessage(WM_COMMAND, 32927);
    EXPECT_FALSE(Exists(folder + "\\a.bmp"));
    EXPECT_TRUE(Exists(Trash("a.bmp"))) << "recycled";
    EXPECT_TRUE(hand.SawTitle("Confirm file deletion"));

    SelectOnly(Rows({"b.bmp"}));
    KeyEvent(VK_SHIFT, TRUE);
    browser.SendMessage(WM_COMMAND, 32927);
    KeyEvent(VK_SHIFT, FALSE);
    EXPECT_FALSE(Exists(folder + "\\b.bmp"));
    EXPECT_FALSE(Exists(Trash("b.bmp"))) << "deleted without the recycle bin";
    EXPECT_TRUE(PumpUntil([&] { return browser.GetList().GetItemCount() == 1; }, 30000));
}

TEST_F(FileOpsTest, RenameByEditingTheLabelWithTheKeyboard)
{
    DialogHand hand;
    const int place = RowOf(folder + "\\b.bmp");
    SelectOnly({place});
    browser.GetList().SetFocus();
    browser.SendMessage(WM_COMMAND, 32926);
    Pump(100);
    HWND edit = ListView_GetEditControl(browser.GetList().m_hWnd);
    ASSERT_TRUE(edit != nullptr);
    Chord(VK_CONTROL, 'A');
    for (char c : std::string("NEW"))
        Key((WORD)c);
    Key(VK_OEM_PERIOD);
    for (char c : std::string("BMP"))
        Key((WORD)c);
    Key(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return Exists(folder + "\\new.bmp"); }, 30000));
    EXPECT_FALSE(Exists(folder + "\\b.bmp"));
    EXPECT_TRUE(PumpUntil([&] { return RowOf(folder + "\\new.bmp") == place; }, 30000))
        << "the folder event renames the item in its place";
    EXPECT_TRUE(hand.Seen().empty());
}

TEST_F(FileOpsTest, RefusedNamesShowAMessageAndTouchNothing)
{
    DialogHand hand;
    const int row = RowOf(folder + "\\a.bmp");
    const char* refused[] = {"", "sub\\x.bmp", "sub/x.bmp", "x?.bmp", "x:y.bmp"};
    for (const char* name : refused) {
        hand.Clear();
        EXPECT_EQ(-1, browser.RenameItem(row, name)) << name;
        EXPECT_TRUE(PumpUntil([&] { return hand.SawTitle("Rename"); }, 30000)) << name;
        EXPECT_TRUE(Exists(folder + "\\a.bmp"));
    }
    const std::string tooLong(MAX_PATH, 'n');
    hand.Clear();
    EXPECT_EQ(-1, browser.RenameItem(row, tooLong.c_str()));
    EXPECT_TRUE(hand.SawTitle("Rename"));

    // The same name: no file operation, no message.
    hand.Clear();
    EXPECT_EQ(0, browser.RenameItem(row, "a.bmp"));
    // Looked for once what the rename left queued has been handled and the
    // hand has looked at the windows since.
    EXPECT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()) && hand.LookedAgain());
    EXPECT_TRUE(hand.Seen().empty());
}

TEST_F(FileOpsTest, AShellFailureShowsItsOwnErrorCode)
{
    DialogHand hand;
    hand.SetConfirmAnswer(IDNO);
    // c.bmp's file vanishes behind the list's back.
    ASSERT_TRUE(::MoveFileA((folder + "\\c.bmp").c_str(), (root + "\\c-away.bmp").c_str()));
    struct Case
    {
        const char* item;
        const char* newName;
        const char* what;
    };
    const Case cases[] = {
        {"c.bmp", "d.bmp", "the source is gone"},
        {"a.bmp", "b.bmp", "the new name is taken"},
    };
    for (const Case& c : cases) {
        hand.Clear();
        const int result = browser.RenameItem(RowOf(folder + "\\" + c.item), c.newName);
        EXPECT_NE(0, result) << c.what;
        ASSERT_TRUE(PumpUntil([&] { return hand.SawTitle("Error"); }, 30000)) << c.what;
        bool codeShown = false;
        for (const std::string& s : hand.Seen())
            codeShown |= s.find("error " + std::to_string(result)) != std::string::npos;
        EXPECT_TRUE(codeShown) << c.what << ": the shell's own code " << result;
    }
    EXPECT_TRUE(Exists(folder + "\\a.bmp") && Exists(folder + "\\b.bmp"));
    EXPECT_FALSE(Exists(folder + "\\d.bmp"));
}

TEST_F(FileOpsTest, RenamingAFolderWorksOnItsPath)
{
    const std::string sub = Folder("files\\sub");
    ASSERT_TRUE(PumpUntil([&] { return RowOf(sub) >= 0; }, 30000));
    DialogHand hand;
    EXPECT_EQ(0, browser.RenameItem(RowOf(sub), "renamed"));
    EXPECT_TRUE(Exists(folder + "\\renamed"));
    EXPECT_FALSE(Exists(sub));
    EXPECT_TRUE(hand.Seen().empty());
}

// The list's own keys, pressed as a user presses them on a clicked item:
// Delete recycles, Shift+Delete deletes for good, F2 edits the focused
// item's label; a modifier the keys do not know leaves the files alone.
TEST_F(FileOpsTest, DeleteAndF2KeysOfTheList)
{
    DialogHand hand;
    struct Case
    {
        const char* name;
        WORD modifier; // 0: Delete alone
        bool gone, recycled;
    } cases[] = {
        {"a.bmp", 0, true, true},
        {"b.bmp", VK_SHIFT, true, false},
        {"c.bmp", VK_CONTROL, false, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "\\" + c.name;
        ASSERT_TRUE(PumpUntil([&] { return RowOf(path) >= 0; }, 30000)) << c.name;
        ClickNewly(RowOf(path));
        ASSERT_EQ(1u, browser.GetList().GetSelectedCount());
        PressDelete(c.modifier);
        Pump(100);
        std::string seen;
        for (const std::string& text : hand.Seen())
            seen += text + "; ";
        EXPECT_EQ(!c.gone, Exists(path)) << c.name << " " << c.modifier << " dialogs: " << seen;
        EXPECT_EQ(c.recycled, Exists(Trash(c.name))) << c.name << " " << c.modifier;
    }
    EXPECT_TRUE(hand.SawTitle("Confirm file deletion"));

    // F2 on the clicked item: its label opens for editing.
    ClickNewly(RowOf(folder + "\\c.bmp"));
    ASSERT_TRUE(ListView_GetEditControl(browser.GetList().m_hWnd) == nullptr);
    Key(VK_F2);
    Pump(100);
    ASSERT_TRUE(ListView_GetEditControl(browser.GetList().m_hWnd) != nullptr);
    Chord(VK_CONTROL, 'A');
    Key('D');
    Key(VK_OEM_PERIOD);
    for (char c : std::string("BMP"))
        Key((WORD)c);
    Key(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return Exists(folder + "\\d.bmp"); }, 30000));
    EXPECT_FALSE(Exists(folder + "\\c.bmp"));
}

// Explorer's clipboard keys: on the clicked file in the list Ctrl+X cuts
// (its cut mark set, a move for the shell) and Ctrl+C copies; in the address
// bar's text the same keys stay the edit's own and carry its text. Files
// named in every script, and paths to them in the address text, reach
// another program with their letters whole.
TEST_F(FileOpsTest, CtrlXAndCtrlCOnTheListAndOnTheAddressText)
{
    HWND combo = browser.GetAddressBar().GetDlgItem(CAddressBar::ComboId)->GetSafeHwnd();
    HWND edit = reinterpret_cast<HWND>(::SendMessageA(combo, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    struct Case
    {
        bool inList;
        WORD key;
        uint32_t effect; // of a file drop; 0: text, no files
        int cutMarks;
    } cases[] = {
        {true, 'X', 2, 1},
        {true, 'C', 1, 0},
        {false, 'X', 0, 0},
        {false, 'C', 0, 0},
    };
    struct Name
    {
        std::string file;    // in the shown folder
        std::string address; // typed in the address bar
    };
    std::vector<Name> names = {{folder + "\\a.bmp", "typed text"}};
    for (const SampleName& sample : kSampleNames) {
        names.push_back({folder + "\\" + sample.text + ".bmp", folder + "\\" + sample.text});
        ASSERT_TRUE(WriteText(names.back().file, "picture"));
    }
    for (const Name& name : names) {
        SCOPED_TRACE(name.file);
        ASSERT_TRUE(PumpUntil([&] { return RowOf(name.file) >= 0; }, 30000));
        for (const Case& c : cases) {
            const std::string where = std::string(c.inList ? "list" : "address text") + " " + (char)c.key;
            PutText("before");
            if (c.inList) {
                ClickNewly(RowOf(name.file));
            } else {
                ::SetWindowTextA(edit, name.address.c_str());
                Click(ScreenCentre(*CWnd::FromHandle(edit), CRect(2, 2, 6, 6)));
                Key(VK_HOME);
                Chord(VK_SHIFT, VK_END);
            }
            Chord(VK_CONTROL, c.key);
            PumpUntil([] { return ClipboardFiles::Now().text != "before"; }, 30000);
            const ClipboardFiles now = ClipboardFiles::Now();
            if (c.effect != 0) {
                EXPECT_EQ(std::vector<std::string>{name.file}, now.files) << where;
                EXPECT_EQ(c.effect, now.effect) << where;
            } else {
                EXPECT_FALSE(now.hasDrop) << where;
                EXPECT_EQ(name.address, now.text) << where;
            }
            EXPECT_EQ(c.cutMarks, CutMarks()) << where;
        }
    }
}

// The list view reports its selected items in list order, whatever order
// they were selected in; every command on the selection hands the shell and
// the clipboard that order.
TEST_F(FileOpsTest, TheSelectionGoesOutInListOrder)
{
    const std::vector<int> rows = Rows({"a.bmp", "b.bmp", "c.bmp"});
    SelectOnly({rows[2], rows[0]}); // c first, then a
    ASSERT_EQ(2u, browser.GetList().GetSelectedCount());
    browser.SendMessage(WM_COMMAND, 32925); // Copy
    ClipboardFiles copy = ClipboardFiles::Now();
    std::vector<std::string> listOrder;
    for (int row : {(std::min)(rows[0], rows[2]), (std::max)(rows[0], rows[2])})
        listOrder.push_back((LPCSTR)browser.GetList().ItemOfRow(row)->path);
    EXPECT_EQ(listOrder, copy.files);
}

// ---------------------------------------------------------------- transfers

// A fake file system for the plan: the paths that exist, folders ending in
// a backslash.
std::set<std::string> g_fakeFiles;

DWORD WINAPI FakeAttributes(LPCSTR path)
{
    std::string key = path;
    for (char& c : key)
        c = (char)tolower((unsigned char)c);
    if (g_fakeFiles.count(key))
        return FILE_ATTRIBUTE_NORMAL;
    if (g_fakeFiles.count(key + "\\"))
        return FILE_ATTRIBUTE_DIRECTORY;
    return INVALID_FILE_ATTRIBUTES;
}

TEST(FileOpsTransfer, EachSourceGetsItsOwnTargetAndTakenNamesAreClashes)
{
    g_fakeFiles = {"c:\\a\\x.bmp",      "c:\\a\\y.bmp",       "c:\\b\\y.bmp",  "c:\\b\\x - copy.bmp",
                   "c:\\b\\x.bmp",      "c:\\b\\album\\",     "c:\\a\\album\\", "c:\\c\\y.bmp"};
    struct Case
    {
        const char* what;
        std::vector<CString> sources;
        const char* folder;
        BOOL move;
        std::vector<std::string> plan; // "to" and a "!" for a clash
    };
    const Case cases[] = {
        {"a move across folders", {"C:\\a\\x.bmp", "C:\\a\\y.bmp"}, "C:\\c", TRUE, {"C:\\c\\x.bmp", "C:\\c\\y.bmp!"}},
        {"a folder's trailing backslash", {"C:\\a\\album\\"}, "C:\\c\\", TRUE, {"C:\\c\\album"}},
        {"two sources of one name", {"C:\\a\\y.bmp", "C:\\b\\y.bmp"}, "C:\\d", FALSE, {"C:\\d\\y.bmp", "C:\\d\\y.bmp!"}},
        {"a move into the folder it is in", {"C:\\b\\x.bmp", "C:\\a\\x.bmp"}, "c:\\B", TRUE, {"c:\\B\\x.bmp!"}},
        {"copies into their own folder",
         {"C:\\b\\x.bmp", "C:\\b\\y.bmp", "C:\\b\\album"},
         "C:\\b",
         FALSE,
         {"C:\\b\\x - Copy (2).bmp", "C:\\b\\y - Copy.bmp", "C:\\b\\album - Copy"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> plan;
        for (const FileTransfer& t : PlanTransfer(c.sources, c.folder, c.move, FakeAttributes))
            plan.push_back(std::string((LPCSTR)t.to) + (t.clash ? "!" : ""));
        EXPECT_EQ(c.plan, plan) << c.what;
    }
}

class FileTransferTest : public FileOpsTest
{
protected:
    // n pictures named <prefix>NN.bmp in a folder; their paths.
    std::vector<std::string> MakeFiles(const std::string& where, const char* prefix, int n)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i) {
            char name[64];
            snprintf(name, sizeof name, "%s%02d.bmp", prefix, i);
            paths.push_back(where + "\\" + name);
            EXPECT_TRUE(WriteText(paths.back(), std::string("picture ") + name));
        }
        return paths;
    }
    static std::string Renamed(const std::string& path, const std::string& folder)
    {
        return folder + path.substr(path.rfind('\\'));
    }
    bool SawError(DialogHand& hand)
    {
        return hand.SawTitle("Error");
    }
};

// Move To of one, two and fifty files into another folder, a folder among
// them, and a name taken there answered each way the question allows.
TEST_F(FileTransferTest, MoveToMovesEverySelectedFileAndAsksAboutTakenNames)
{
    struct Case
    {
        const char* what;
        int files;
        bool withFolder;
        int taken;        // how many of the files' names the target holds
        int answer;       // to the question about them (0: none asked)
    };
    const Case cases[] = {
        {"one file", 1, false, 0, 0},
        {"two files", 2, false, 0, 0},
        {"fifty files", 50, false, 0, 0},
        {"two files and a folder", 2, true, 0, 0},
        {"three files, two names taken, replaced", 3, false, 2, IDYES},
        {"three files, two names taken, kept", 3, false, 2, IDNO},
        {"three files, two names taken, cancelled", 3, false, 2, IDCANCEL},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("from" + std::to_string(++serial)).c_str());
        const std::string target = Folder(("to" + std::to_string(serial)).c_str());
        const std::vector<std::string> files = MakeFiles(source, "p", c.files);
        std::string sub;
        if (c.withFolder) {
            sub = Folder(("from" + std::to_string(serial) + "\\album").c_str());
            ASSERT_TRUE(WriteText(sub + "\\inside.bmp", "inside"));
        }
        for (int i = 0; i < c.taken; ++i)
            ASSERT_TRUE(WriteText(Renamed(files[i], target), "was there"));
        ASSERT_TRUE(ShowAndWait(source));
        std::vector<int> rows;
        for (const std::string& f : files)
            rows.push_back(RowOf(f));
        if (c.withFolder)
            rows.push_back(RowOf(sub));
        SelectOnly(rows);
        ASSERT_EQ(rows.size(), browser.GetList().GetSelectedCount());

        DialogHand hand;
        if (c.answer)
            hand.SetConfirmAnswer(c.answer);
        const int result = browser.CopyOrMoveTo(target.c_str(), TRUE);
        EXPECT_EQ(c.answer == IDCANCEL ? ERROR_CANCELLED : 0, result);
        EXPECT_EQ(c.answer != 0, hand.SawTitle("Confirm file replace"));
        EXPECT_FALSE(SawError(hand));
        for (size_t i = 0; i < files.size(); ++i) {
            const bool clash = (int)i < c.taken;
            const bool moved = c.answer == IDCANCEL ? false : clash ? c.answer == IDYES : true;
            EXPECT_EQ(!moved, Exists(files[i])) << files[i];
            EXPECT_EQ(moved ? "picture " + files[i].substr(files[i].rfind('\\') + 1)
                            : clash ? "was there" : "<none>",
                      FileText(Renamed(files[i], target)))
                << files[i];
        }
        if (c.withFolder) {
            EXPECT_FALSE(Exists(sub));
            EXPECT_EQ("inside", FileText(target + "\\album\\inside.bmp"));
        }
    }
}

// The question about taken names shows the target folder on one line of
// its own: a short path whole, a long one shortened in its middle, never
// broken over two lines. The folders' names are the test's, their lengths
// chosen far apart; the box's own font measures the lines.
TEST_F(FileTransferTest, TheReplaceQuestionShowsTheFolderOnOneLine)
{
    struct Case
    {
        const char* what;
        std::string folder;  // below the test's folder in the drive's root
        bool shortened;
        const char* start;   // how a shortened path begins
        const char* end;     // and ends
    };
    const std::string longName(50, 'n');
    // Letters of three bytes each: taken out whole, never cut in two.
    const std::string japanese = "東京の写真東京の写真東京の写真東京の写真";
    const Case cases[] = {
        {"short", "t", false, nullptr, nullptr},
        {"long", longName + "1\\" + longName + "2\\" + longName + "3\\" + longName + "4", true,
         "C:\\orvane-replace", "nnn4\""},
        {"Japanese", japanese + "1\\" + japanese + "2\\" + japanese + "3\\" + japanese + "4", true, "C:\\",
         "の写真4\""},
    };
    // The targets lie in a folder of the drive's root, whose path has the
    // same length on every machine (the temporary folder's has not).
    const std::string base = "C:\\orvane-replace-question";
    RemoveTree(base);
    ASSERT_TRUE(::CreateDirectoryA(base.c_str(), nullptr));
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("clash" + std::to_string(++serial)).c_str());
        std::string target = base + "\\" + std::to_string(serial);
        ::CreateDirectoryA(target.c_str(), nullptr);
        size_t start = 0;
        while (start < c.folder.size()) {
            size_t end = c.folder.find('\\', start);
            if (end == std::string::npos)
                end = c.folder.size();
            target += "\\" + c.folder.substr(start, end - start);
            ::CreateDirectoryA(target.c_str(), nullptr);
            start = end + 1;
        }
        const std::vector<std::string> files = MakeFiles(source, "q", 1);
        ASSERT_TRUE(WriteText(Renamed(files[0], target), "was there"));
        ASSERT_TRUE(ShowAndWait(source));
        SelectOnly({RowOf(files[0])});
        DialogHand hand;
        hand.SetConfirmAnswer(IDNO);
        browser.CopyOrMoveTo(target.c_str(), TRUE);
        std::string question;
        for (const std::string& seen : hand.Seen())
            if (seen.compare(0, 20, "Confirm file replace") == 0)
                question = seen;
        ASSERT_FALSE(question.empty()) << "no question about the taken name";
        EXPECT_EQ(question.find("BROKEN LINE"), std::string::npos) << question;
        const bool whole = question.find(target) != std::string::npos;
        EXPECT_EQ(!c.shortened, whole) << question;
        if (c.shortened) {
            EXPECT_NE(question.find("..."), std::string::npos) << question;
            EXPECT_NE(question.find(std::string("\"") + c.start), std::string::npos) << "the path's start shows: " << question;
            EXPECT_NE(question.find(c.end), std::string::npos) << "the path's end shows: " << question;
        }
        EXPECT_EQ(question.find("\xEF\xBF\xBD"), std::string::npos) << "a letter cut in two: " << question;
    }
    RemoveTree(base);
}

// A shell answer of "cancelled" the user gave in a window of the shell is
// a cancel; the same answer given without asking is the shell's refusal
// and is shown as an error.
TEST_F(FileTransferTest, ACancelWithoutAQuestionIsShownAsAnError)
{
    const std::string target = Folder("refusing");
    ASSERT_TRUE(WriteText(target + "\\a.bmp", "was there"));
    struct Case
    {
        const char* what;
        UINT func;
        std::vector<CString> from;
        FILEOP_FLAGS flags;
        bool error;
    };
    const Case cases[] = {
        // Wine refuses a list of files moved into one folder outright.
        {"refused", FO_MOVE, {(folder + "\\b.bmp").c_str(), (folder + "\\c.bmp").c_str()}, FOF_NOCONFIRMATION, true},
        {"the user's Cancel on the overwrite question", FO_COPY, {(folder + "\\a.bmp").c_str()}, 0, false},
    };
    for (const Case& c : cases) {
        DialogHand hand;
        hand.SetConfirmAnswer(IDCANCEL);
        const int result = browser.RunFileOperation(c.func, BuildFileList(c.from), BuildFileList({target.c_str()}),
                                                    c.flags, "Copy files...");
        ASSERT_EQ(ERROR_CANCELLED, result) << c.what << ": the platform's answer changed";
        if (c.error) {
            EXPECT_TRUE(PumpUntil([&] { return SawError(hand); }, 30000)) << c.what;
        } else {
            // No error, once what the operation left queued has been handled
            // and the hand has looked at the windows since.
            EXPECT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()) && hand.LookedAgain()) << c.what;
            EXPECT_FALSE(SawError(hand)) << c.what;
        }
    }
    EXPECT_EQ("was there", FileText(target + "\\a.bmp"));
}

// A file the shell says it moved but left where it was (open in another
// program without sharing) is named in an error.
TEST_F(FileTransferTest, FilesLeftBehindAreNamed)
{
    const std::string target = Folder("elsewhere");
    HANDLE open = ::CreateFileA((folder + "\\b.bmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, open);
    SelectOnly(Rows({"a.bmp", "b.bmp"}));
    DialogHand hand;
    const int result = browser.CopyOrMoveTo(target.c_str(), TRUE);
    ::CloseHandle(open);
    EXPECT_NE(0, result);
    EXPECT_TRUE(Exists(target + "\\a.bmp"));
    ASSERT_TRUE(PumpUntil([&] { return SawError(hand); }, 30000));
    bool named = false;
    for (const std::string& s : hand.Seen())
        named |= s.find("b.bmp") != std::string::npos && s.find("a.bmp") == std::string::npos;
    EXPECT_TRUE(named) << "the error names b.bmp alone";
}

// ---------------------------------------------------------------- paste

// Puts files on the clipboard as another program does: its own DROPFILES
// block (wide names, or 8-bit names in the code page of a program that has
// none of its own), with or without a drop effect, from a thread that owns
// no window of the browser.
struct OtherProgramClipboard
{
    std::vector<std::string> files; // UTF-8
    bool wide = true;
    uint32_t effect = 0; // 0: no "Preferred DropEffect"

    static DWORD WINAPI Put(LPVOID param)
    {
        const OtherProgramClipboard* self = static_cast<const OtherProgramClipboard*>(param);
        std::vector<uint8_t> block(20, 0);
        block[0] = 20;
        block[16] = self->wide ? 1 : 0;
        for (const std::string& f : self->files) {
            if (self->wide) {
                for (WCHAR unit : Wide(f)) { // its NUL too
                    block.push_back((uint8_t)unit);
                    block.push_back((uint8_t)(unit >> 8));
                }
            } else {
                const std::string bytes = InCodePage(SystemAnsiCodePage(), f);
                block.insert(block.end(), bytes.begin(), bytes.end());
                block.push_back(0);
            }
        }
        block.insert(block.end(), self->wide ? 2 : 1, 0);
        if (!::OpenClipboard(nullptr))
            return 1;
        ::EmptyClipboard();
        HGLOBAL drop = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
        memcpy(::GlobalLock(drop), block.data(), block.size());
        ::GlobalUnlock(drop);
        ::SetClipboardData(CF_HDROP, drop);
        if (self->effect) {
            HGLOBAL effect = ::GlobalAlloc(GMEM_MOVEABLE, 4);
            memcpy(::GlobalLock(effect), &self->effect, 4);
            ::GlobalUnlock(effect);
            ::SetClipboardData(::RegisterClipboardFormatA("Preferred DropEffect"), effect);
        }
        ::CloseClipboard();
        return 0;
    }
    void Place() const
    {
        HANDLE thread = ::CreateThread(nullptr, 0, Put, const_cast<OtherProgramClipboard*>(this), 0, nullptr);
        ::WaitForSingleObject(thread, 5000);
        ::CloseHandle(thread);
    }
};

// Picks a folder in the shell's folder picker as a user does: the picker's
// tree brought to the folder, then a click on OK with the real mouse. Run
// by a thread timer that the picker's modal loop dispatches.
struct PickerHand
{
    std::string folder; // UTF-8
    int step = 0;       // 4: OK clicked, 5: Cancel when the folder never showed
    int ticks = 0;
    HWND dialog = nullptr;
    std::string selected; // what the picker's tree has selected
};
PickerHand g_pickerHand;

BOOL CALLBACK FindPicker(HWND wnd, LPARAM param)
{
    if (!IsShownDialogOfThisProcess(wnd) || !::FindWindowExA(wnd, nullptr, "SysTreeView32", nullptr))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

std::string SelectedTreeText(HWND tree)
{
    WCHAR text[MAX_PATH] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (!item.hItem || !::SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&item))
        return std::string();
    return Utf8(text, lstrlenW(text));
}

void CALLBACK PickerHandTick(HWND, UINT, UINT_PTR, DWORD)
{
    PickerHand& hand = g_pickerHand;
    switch (hand.step) {
    case 0: {
        ::EnumWindows(FindPicker, reinterpret_cast<LPARAM>(&hand.dialog));
        if (!hand.dialog)
            return;
        const std::vector<WCHAR> path = Wide(hand.folder);
        ::SendMessageW(hand.dialog, BFFM_SETSELECTIONW, TRUE, (LPARAM)path.data());
        hand.step = 1;
        return;
    }
    case 1: {
        hand.selected = SelectedTreeText(::FindWindowExA(hand.dialog, nullptr, "SysTreeView32", nullptr));
        if (hand.selected != hand.folder.substr(hand.folder.rfind('\\') + 1)) {
            // Closed, so that the test goes on to fail instead of hanging.
            if (++hand.ticks == 500) {
                ::PostMessageA(hand.dialog, WM_COMMAND, IDCANCEL, 0);
                hand.step = 5;
            }
            return;
        }
        RECT ok = {};
        ::GetWindowRect(::GetDlgItem(hand.dialog, IDOK), &ok);
        Send(MouseMoveInput(CPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2)));
        hand.step = 2;
        return;
    }
    case 2:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
        hand.step = 3;
        return;
    case 3:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTUP));
        hand.step = 4;
        return;
    default:
        return;
    }
}

// The list's context menus and the folder picker, by hand.
class ListMenuTest : public FileTransferTest
{
protected:
    void SetUp() override
    {
        FileTransferTest::SetUp();
        browser.SetFocus();
    }
    // A right click at a point of the list and a click on a command of the
    // menu it opens; whether the command was there, available.
    bool ChooseFromContextMenu(CPoint at, UINT command)
    {
        g_menuHand = MenuHand();
        g_menuHand.click = command;
        g_menuHand.watched = command;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 60, MenuHandTick);
        MoveTo(at);
        Send(MouseButtonInput(MOUSEEVENTF_RIGHTDOWN));
        Send(MouseButtonInput(MOUSEEVENTF_RIGHTUP));
        PumpUntil([&] { return g_menuHand.step == 9; }, 30000);
        ::KillTimer(nullptr, timer);
        return g_menuHand.watchedEnabled == 1;
    }
    // Opens a folder picker by `open` (the command may run within it) and
    // picks the folder there; whether the command was chosen and OK
    // clicked. The hand is ready before: the picker's modal loop may start
    // before `open` returns.
    template <class Open> bool PickFolder(const std::string& folder, Open open)
    {
        g_pickerHand = PickerHand();
        g_pickerHand.folder = folder;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 60, PickerHandTick);
        const bool opened = open();
        const bool clicked = PumpUntil([&] { return g_pickerHand.step >= 4; }, 60000) && g_pickerHand.step == 4;
        // The picker gone, the command that opened it has ended.
        const bool closed = PumpUntil([&] { return !::IsWindow(g_pickerHand.dialog); }, 30000);
        ::KillTimer(nullptr, timer);
        return opened && clicked && closed;
    }
    CContextMenuManager menus;
    CShellHelper shell; // Copy To's and Move To's folder picker
};

// Copy To and Move To chosen from a file's context menu, into folders
// picked in the shell's folder picker, then Delete and Shift+Delete, with
// files and folders named in every script: the files arrive under their
// whole names, the list shows them so, the questions name them whole.
TEST_F(ListMenuTest, NamesInEveryScriptThroughCopyToMoveToAndDelete)
{
    DialogHand hand;
    for (const SampleName& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        const std::string name = std::string(sample.text) + ".bmp";
        const std::string source = Folder((std::string("from ") + sample.text).c_str());
        const std::string copies = Folder(sample.text);
        const std::string moves = Folder((std::string(sample.text) + " 2").c_str());
        ASSERT_TRUE(WriteText(source + "\\" + name, "picture " + name));
        ASSERT_TRUE(ShowAndWait(source));
        struct Step
        {
            const char* what;
            UINT command;
            const std::string& folder;
            bool taken; // answered Yes
        };
        const Step steps[] = {
            {"Copy To", 32929, copies, false},
            {"Copy To, the name taken", 32929, copies, true},
            {"Move To", 32928, moves, false},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            hand.Clear();
            const int row = RowOf(source + "\\" + name);
            ASSERT_GE(row, 0);
            EXPECT_EQ(name, ItemText(row)) << "the list shows the whole name";
            ClickNewly(row);
            ASSERT_TRUE(PickFolder(step.folder, [&] { return ChooseFromContextMenu(RowCentreOnScreen(row), step.command); }))
                << "the picker's tree showed \"" << g_pickerHand.selected << "\"";
            EXPECT_EQ("picture " + name, FileText(step.folder + "\\" + name));
            EXPECT_EQ(std::set<std::string>{name}, NamesIn(step.folder));
            EXPECT_EQ(step.command == 32929, Exists(source + "\\" + name));
            bool asked = false;
            for (const std::string& seen : hand.Seen())
                asked |= seen.find("\"" + name + "\" is already in") != std::string::npos;
            EXPECT_EQ(step.taken, asked) << "the question names the file whole";
            EXPECT_FALSE(hand.SawTitle("Error"));
        }
        struct Removal
        {
            const std::string& folder;
            WORD modifier;
            bool recycled;
        };
        const Removal removals[] = {{copies, 0, true}, {moves, VK_SHIFT, false}};
        for (const Removal& removal : removals) {
            SCOPED_TRACE(removal.modifier ? "Shift+Delete" : "Delete");
            const std::string path = removal.folder + "\\" + name;
            ASSERT_TRUE(ShowAndWait(removal.folder));
            ASSERT_TRUE(PumpUntil([&] { return RowOf(path) >= 0; }, 30000));
            EXPECT_EQ(name, ItemText(RowOf(path))) << "the list shows the whole name";
            ClickNewly(RowOf(path));
            ASSERT_EQ(1u, browser.GetList().GetSelectedCount());
            hand.Clear();
            const std::set<std::string> recycled = NamesIn(trashHome + "\\Trash\\files");
            PressDelete(removal.modifier);
            EXPECT_TRUE(PumpUntil([&] { return !Exists(path); }, 30000));
            EXPECT_EQ(recycled.size() + removal.recycled, NamesIn(trashHome + "\\Trash\\files").size());
            if (removal.recycled) {
                EXPECT_EQ(0u, recycled.count(name)) << "the recycle bin had it already";
                EXPECT_TRUE(Exists(Trash(name.c_str()))) << "not recycled under its name";
            }
            bool asked = false;
            for (const std::string& seen : hand.Seen())
                asked |= seen.compare(0, 21, "Confirm file deletion") == 0 &&
                         seen.find("\"" + name + "\"") != std::string::npos;
            EXPECT_TRUE(asked) << "the question names the file whole";
            EXPECT_FALSE(hand.SawTitle("Error"));
            EXPECT_TRUE(PumpUntil([&] { return RowOf(path) < 0; }, 30000)) << "the list lets it go";
        }
    }
}

class PasteTest : public ListMenuTest
{
protected:
    // A click in the list's empty corner: the list has the keyboard, nothing
    // is selected.
    CPoint EmptyCorner()
    {
        CRect client;
        browser.GetList().GetClientRect(&client);
        return ScreenCentre(browser.GetList(), CRect(client.right - 12, client.bottom - 12, client.right - 8,
                                                     client.bottom - 8));
    }
    void ClickEmpty()
    {
        Click(EmptyCorner());
        Pump(50);
    }
    // Paste by the key in the list, or by the empty area's context menu.
    void Paste(bool byMenu)
    {
        if (!byMenu) {
            ClickEmpty();
            Chord(VK_CONTROL, 'V');
            Pump(100);
            return;
        }
        ClickEmpty();
        const bool available = ChooseFromContextMenu(EmptyCorner(), 57637);
        Pump(200);
        EXPECT_TRUE(available) << "Paste is in the empty area's menu, available";
    }
};

// Copy or cut in one folder with the keys of the list, paste in another by
// Ctrl+V or the context menu: the files arrive there, a cut leaves the first
// folder without them; a name taken there is asked about. The folders and
// files of each case are named in another script: the clipboard, the disk,
// the list and the question hold their names whole.
TEST_F(PasteTest, CopyOrCutInOneFolderAndPasteInAnother)
{
    struct Case
    {
        const char* what;
        WORD key;     // 'C' or 'X'
        bool byMenu;  // paste from the context menu, else Ctrl+V
        int files;
        int taken;    // names already in the target, answered Yes
    };
    const Case cases[] = {
        {"copy, Ctrl+V", 'C', false, 2, 0},
        {"cut, Ctrl+V", 'X', false, 2, 0},
        {"copy, context menu", 'C', true, 1, 0},
        {"cut, context menu", 'X', true, 3, 0},
        {"cut, a name taken", 'X', false, 2, 1},
        {"copy, a name taken", 'C', false, 2, 1},
        {"cut, context menu, a name taken", 'X', true, 2, 1},
        {"copy, context menu, two names taken", 'C', true, 3, 2},
    };
    static_assert(sizeof cases / sizeof cases[0] >= sizeof kSampleNames / sizeof kSampleNames[0],
                  "every sample name has a case");
    int serial = 0;
    for (const Case& c : cases) {
        const char* name = kSampleNames[serial % (sizeof kSampleNames / sizeof kSampleNames[0])].text;
        SCOPED_TRACE(std::string(c.what) + ", " + name);
        ++serial;
        const std::string source = Folder((std::string(name) + " src" + std::to_string(serial)).c_str());
        const std::string target = Folder((std::string(name) + " dst" + std::to_string(serial)).c_str());
        const std::vector<std::string> files = MakeFiles(source, name, c.files);
        for (int i = 0; i < c.taken; ++i)
            ASSERT_TRUE(WriteText(Renamed(files[i], target), "was there"));
        ASSERT_TRUE(ShowAndWait(source));
        ClickEmpty();
        // Select all the files with the keyboard, then copy or cut them.
        Chord(VK_CONTROL, 'A');
        Key(VK_HOME);
        Chord(VK_SHIFT, VK_END);
        PumpUntil([&] { return browser.GetList().GetSelectedCount() == (UINT)c.files; }, 30000);
        ASSERT_EQ((UINT)c.files, browser.GetList().GetSelectedCount());
        Chord(VK_CONTROL, c.key);
        Pump(100);
        EXPECT_EQ(files, ClipboardFiles::Now().files) << "as another program reads them";
        ASSERT_TRUE(ShowAndWait(target));
        DialogHand hand;
        Paste(c.byMenu);
        std::set<std::string> names;
        for (const std::string& f : files) {
            const std::string fileName = f.substr(f.rfind('\\') + 1);
            names.insert(fileName);
            EXPECT_TRUE(PumpUntil([&] { return FileText(Renamed(f, target)) == "picture " + fileName; }, 30000)) << f;
            EXPECT_EQ(c.key == 'C', Exists(f)) << f;
            EXPECT_TRUE(PumpUntil([&] { return RowOf(Renamed(f, target)) >= 0; }, 30000)) << f;
            EXPECT_EQ(fileName, ItemText(RowOf(Renamed(f, target)))) << "the list shows the whole name";
        }
        EXPECT_EQ(names, NamesIn(target));
        EXPECT_EQ(c.taken > 0, hand.SawTitle("Confirm")) << "the taken name is asked about";
        for (int i = 0; i < c.taken; ++i) {
            const std::string asked = "\"" + files[i].substr(files[i].rfind('\\') + 1) + "\" is already in";
            bool named = false;
            for (const std::string& seen : hand.Seen())
                named |= seen.find(asked) != std::string::npos;
            EXPECT_TRUE(named) << "the question names " << asked;
        }
        EXPECT_FALSE(hand.SawTitle("Error"));
    }
}

// Files another program put on the clipboard paste the same way: copied,
// or moved when it asks for a move. Their names are in every script: a
// program of wide names gives each as it is, one of 8-bit names (of the
// Windows-1252 era) those its code page has letters for.
TEST_F(PasteTest, FilesCopiedByAnotherProgramPasteIntoTheShownFolder)
{
    struct Case
    {
        const char* what;
        bool wide;
        uint32_t effect;
        bool moved;
    };
    const Case cases[] = {
        {"wide names, no drop effect", true, 0, false},
        {"8-bit names, copy", false, 1 | 4, false},
        {"wide names, move", true, 2, true},
        {"8-bit names, move", false, 2, true},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("other" + std::to_string(++serial)).c_str());
        const std::string target = Folder(("mine" + std::to_string(serial)).c_str());
        OtherProgramClipboard clip;
        clip.files = MakeFiles(source, "r", 2);
        for (const SampleName& sample : kSampleNames) {
            if (!c.wide && InCodePage(SystemAnsiCodePage(), sample.text).empty())
                continue;
            clip.files.push_back(source + "\\" + sample.text + ".bmp");
            ASSERT_TRUE(WriteText(clip.files.back(), std::string("picture ") + sample.text));
        }
        ASSERT_GT(clip.files.size(), 2u) << "no sample name in code page " << SystemAnsiCodePage();
        clip.wide = c.wide;
        clip.effect = c.effect;
        ASSERT_TRUE(ShowAndWait(target));
        clip.Place();
        DialogHand hand;
        Paste(false);
        std::set<std::string> names;
        for (const std::string& f : clip.files) {
            const std::string fileName = f.substr(f.rfind('\\') + 1);
            names.insert(fileName);
            EXPECT_TRUE(PumpUntil([&] { return Exists(Renamed(f, target)); }, 30000)) << f;
            EXPECT_EQ(!c.moved, Exists(f)) << f;
            EXPECT_TRUE(PumpUntil([&] { return RowOf(Renamed(f, target)) >= 0; }, 30000)) << "not listed: " << f;
            EXPECT_EQ(fileName, ItemText(RowOf(Renamed(f, target)))) << "the list shows the whole name";
        }
        EXPECT_EQ(names, NamesIn(target));
        ASSERT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()) && hand.LookedAgain());
        for (const std::string& seen : hand.Seen())
            ADD_FAILURE() << "a message came up: " << seen;
        SaveScreenArea(host.GetSafeHwnd(), ShotPath(("FileOpsTest_pasted" + std::to_string(serial) + ".bmp").c_str()));
    }
}

// Ctrl+C then Ctrl+V in one folder: copies with names of their own, as
// the shell makes them, never a question about replacing the file with
// itself.
TEST_F(PasteTest, CopyAndPasteInTheSameFolderMakesCopies)
{
    ClickNewly(RowOf(folder + "\\a.bmp"));
    Chord(VK_CONTROL, 'C');
    Pump(100);
    DialogHand hand;
    Paste(false);
    EXPECT_TRUE(PumpUntil([&] { return Exists(folder + "\\a - Copy.bmp"); }, 30000));
    Paste(false);
    EXPECT_TRUE(PumpUntil([&] { return Exists(folder + "\\a - Copy (2).bmp"); }, 30000));
    EXPECT_TRUE(hand.Seen().empty());
}

// F2 on a file selects its name without the extension, as the shell does:
// what the user types replaces the name and the extension stays. A
// folder's name is selected whole, dots and all.
TEST_F(FileOpsTest, F2SelectsTheNameWithoutItsExtension)
{
    struct Case
    {
        const char* name;
        bool isFolder;
        const char* renamed; // after "new" is typed and Enter pressed
    };
    const Case cases[] = {
        {"photo.jpg", false, "new.jpg"},
        {"holiday.2024.jpg", false, "new.jpg"},
        {"album.v2", true, "new"},
        // Letters of more than one byte: the selection counts characters.
        {"東京の写真.jpg", false, "new.jpg"},
        {"Fotos 📷.jpg", false, "new.jpg"},
        {"Ελλάδα.2024.jpg", false, "new.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "\\" + c.name;
        if (c.isFolder) {
            ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr));
        } else {
            CAppImage image;
            ASSERT_TRUE(image.AllocateDib(32, 24, 24, IMAGE_TYPE_JPG));
            ASSERT_TRUE(image.SaveToFile(path.c_str(), IMAGE_TYPE_JPG));
        }
        ASSERT_TRUE(PumpUntil([&] { return RowOf(path) >= 0; }, 30000));
        ClickNewly(RowOf(path));
        ASSERT_TRUE(PumpUntil([&] { return browser.GetList().GetSelectedCount() == 1; }, 30000));
        Key(VK_F2);
        ASSERT_TRUE(PumpUntil([&] { return ListView_GetEditControl(browser.GetList().m_hWnd) != nullptr; }, 30000));
        for (char ch : std::string("NEW"))
            Key((WORD)ch);
        Key(VK_RETURN);
        const std::string renamed = folder + "\\" + c.renamed;
        EXPECT_TRUE(PumpUntil([&] { return Exists(renamed); }, 30000)) << "not renamed to " << c.renamed;
        EXPECT_FALSE(Exists(path));
        // The next case starts from a list that shows the renamed item.
        ASSERT_TRUE(PumpUntil([&] { return RowOf(renamed) >= 0; }, 30000));
        if (c.isFolder)
            ::RemoveDirectoryA(renamed.c_str());
        else
            ::DeleteFileA(renamed.c_str());
        ASSERT_TRUE(PumpUntil([&] { return RowOf(renamed) < 0; }, 30000));
    }
}

// A folder and a picture named in each script, in a folder whose path has
// more bytes than MAX_PATH (three a Japanese letter) but far fewer
// characters: the list shows every name as it is, the pictures' thumbnails
// with them, and F2 renames a picture to each name.
TEST_F(FileOpsTest, NamesInEveryScriptAreListedWholeAndTakenByF2)
{
    const std::string japanese = LongJapaneseName(); // 40 characters, 120 bytes
    const std::string outer = folder + "\\" + japanese;
    const std::string deep = outer + "\\" + japanese;
    ASSERT_TRUE(::CreateDirectoryA(outer.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(deep.c_str(), nullptr));
    ASSERT_GT(deep.size(), (size_t)MAX_PATH);
    const COLORREF colour = RGB(30, 160, 90);
    // A name too long for its cell: the sample over and over.
    const auto longName = [](const char* sample) {
        std::string name;
        while (name.size() < 40)
            name += sample;
        return name + ".bmp";
    };
    std::vector<std::string> names;
    for (const SampleName& sample : kSampleNames) {
        ASSERT_TRUE(::CreateDirectoryA((deep + "\\" + sample.text).c_str(), nullptr)) << sample.language;
        ASSERT_TRUE(MakeSolid(deep + "\\" + longName(sample.text), 60, 45, colour)) << sample.language;
        names.push_back(sample.text);
        names.push_back(longName(sample.text));
    }
    ASSERT_TRUE(ShowAndWait(deep));
    CBrowserListCtrl& list = browser.GetList();

    std::set<std::string> shown;
    for (int row = 0; row < list.GetItemCount(); ++row)
        shown.insert(ItemText(row));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), shown);
    for (const SampleName& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        const int row = RowOf(deep + "\\" + longName(sample.text));
        ASSERT_GE(row, 0);
        list.EnsureVisible(row, FALSE);
        ASSERT_TRUE(PumpUntil([&] { return list.IsLoaderFinished() && !list.IsLoaderRunning(); }, 30000));
        CRect icon;
        ListView_GetItemRect(list.m_hWnd, row, &icon, LVIR_ICON);
        const std::vector<DWORD> pixels = ReadPixels(list.m_hWnd, icon.left, icon.top, icon.Width(), icon.Height());
        const DWORD rgb = ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) | GetBValue(colour);
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [&](DWORD p) { return (p & 0xFFFFFF) == rgb; }), 500)
            << "no thumbnail";
    }
    list.EnsureVisible(0, FALSE);
    Pump(100);
    SaveScreenArea(host.GetSafeHwnd(), ShotPath("FileOpsTest_names.bmp"));

    // F2, the new name set in the label's field, Enter.
    DialogHand hand;
    for (const SampleName& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        const std::string path = deep + "\\r.bmp";
        ASSERT_TRUE(MakeSolid(path, 40, 30, colour));
        ASSERT_TRUE(PumpUntil([&] { return RowOf(path) >= 0; }, 30000));
        list.EnsureVisible(RowOf(path), FALSE);
        ASSERT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()));
        ClickNewly(RowOf(path));
        ASSERT_TRUE(PumpUntil([&] { return list.GetSelectedCount() == 1; }, 30000));
        Key(VK_F2);
        HWND edit = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (edit = ListView_GetEditControl(list.m_hWnd)) != nullptr; }, 30000));
        const std::string wanted = std::string(sample.text) + ".bmp";
        ::SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)wanted.c_str());
        Key(VK_RETURN);
        const std::string renamed = deep + "\\" + wanted;
        EXPECT_TRUE(PumpUntil([&] { return Exists(renamed); }, 30000)) << "not renamed to " << wanted;
        EXPECT_FALSE(Exists(path));
        ASSERT_TRUE(PumpUntil([&] { return RowOf(renamed) >= 0; }, 30000));
        EXPECT_EQ(wanted, ItemText(RowOf(renamed)));
    }
    ASSERT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()) && hand.LookedAgain());
    for (const std::string& seen : hand.Seen())
        ADD_FAILURE() << "a message came up: " << seen;
}

} // namespace
