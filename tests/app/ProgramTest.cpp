// The real program in a process of its own, driven from this one the way a
// user drives it: real mouse and keys through its message loop, its windows
// found by their control ids, its thumbnail list read through memory lent in
// its own address space. What it leaves behind is read from here, another
// process: the clipboard after Copy and Cut (what a paste in the shell
// finds), and the look, pane layout and address history after Alt+F4 and a
// second start.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "app/AddressBar.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"

using namespace apptest;

namespace {

const char kProgramKey[] = "Software\\Orvane";
const DWORD kWindowTimeoutMs = 30000;

// Control ids of the program's windows.
const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;
const int kAddressBarId = 125;
const int kPreviewPaneId = 120;
const int kBasketPaneId = 32804;
const UINT kLookOfficeXP = 32834;

using apptest::ProgramPath;

// ---- Input, as the hardware gives it to whichever window is under the
// cursor or holds the focus ----

// Characters typed as the keyboard driver delivers text it has no key for.
void Type(const std::string& text)
{
    for (char c : text) {
        for (DWORD up : {0ul, (unsigned long)KEYEVENTF_KEYUP}) {
            INPUT in = {};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = (WORD)(BYTE)c;
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            ::SendInput(1, &in, sizeof(in));
        }
        ::Sleep(10);
    }
    ::Sleep(100);
}

// The window holding the keyboard focus in the thread of that window.
HWND FocusOf(HWND window)
{
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &gui);
    return gui.hwndFocus;
}

// ---- The program's windows ----

struct ClassChildSearch
{
    int id;
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchChildOfClass(HWND window, LPARAM param)
{
    ClassChildSearch* s = reinterpret_cast<ClassChildSearch*>(param);
    char cls[64] = "";
    ::GetClassNameA(window, cls, sizeof(cls));
    if ((s->id == 0 || ::GetDlgCtrlID(window) == s->id) &&
        (s->className == nullptr || ::lstrcmpiA(cls, s->className) == 0)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The first descendant with that control id (0: any) and window class
// (null: any).
HWND FindChild(HWND parent, int id, const char* className = nullptr)
{
    ClassChildSearch search{id, className, nullptr};
    ::EnumChildWindows(parent, MatchChildOfClass, (LPARAM)&search);
    return search.found;
}

// The program's thumbnail list, queried through a block of the program's
// memory: list-view messages carry pointers that are not copied between
// processes.
class RemoteList
{
public:
    RemoteList(HWND list, DWORD pid) : m_list(list)
    {
        m_process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process != nullptr)
            m_block = static_cast<BYTE*>(
                ::VirtualAllocEx(m_process, nullptr, kBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~RemoteList()
    {
        if (m_block != nullptr)
            ::VirtualFreeEx(m_process, m_block, 0, MEM_RELEASE);
        if (m_process != nullptr)
            ::CloseHandle(m_process);
    }
    bool Usable() const { return m_block != nullptr; }

    int Count() const { return (int)::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0); }

    std::string Text(int row) const
    {
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = reinterpret_cast<LPSTR>(m_block + kTextOffset);
        item.cchTextMax = kBlockSize - kTextOffset;
        if (!::WriteProcessMemory(m_process, m_block, &item, sizeof(item), nullptr))
            return "";
        ::SendMessageA(m_list, LVM_GETITEMTEXTA, row, (LPARAM)m_block);
        char text[kBlockSize - kTextOffset] = "";
        ::ReadProcessMemory(m_process, m_block + kTextOffset, text, sizeof(text) - 1, nullptr);
        return text;
    }

    int RowOf(const std::string& label) const
    {
        for (int row = 0; row < Count(); ++row)
            if (Text(row) == label)
                return row;
        return -1;
    }

    // The row's whole box in screen coordinates.
    RECT ScreenRectOf(int row) const
    {
        RECT r = {LVIR_BOUNDS, 0, 0, 0};
        ::WriteProcessMemory(m_process, m_block, &r, sizeof(r), nullptr);
        ::SendMessageA(m_list, LVM_GETITEMRECT, row, (LPARAM)m_block);
        ::ReadProcessMemory(m_process, m_block, &r, sizeof(r), nullptr);
        ::MapWindowPoints(m_list, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    std::vector<std::string> Selected() const
    {
        std::vector<std::string> labels;
        for (int row = 0; row < Count(); ++row)
            if (::SendMessageA(m_list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
                labels.push_back(Text(row));
        return labels;
    }

private:
    enum { kBlockSize = 4096, kTextOffset = 256 };
    HWND m_list;
    HANDLE m_process = nullptr;
    BYTE* m_block = nullptr;
};

class Program : public apptest::ProgramProcess
{
public:
    using ProgramProcess::ProgramProcess;

    // The visible top-level window titled "Orvane...", once its title names
    // the folder (the frame shows before it has selected its folder).
    HWND WaitForFrame(const std::string& folder)
    {
        const std::string expected = "Orvane - " + folder;
        HWND frame = nullptr;
        WaitUntil(
            [&] {
                m_found = nullptr;
                ::EnumWindows(MatchFrame, (LPARAM)this);
                frame = m_found;
                return HasEnded() || (frame != nullptr && ::lstrcmpiA(Title(frame).c_str(), expected.c_str()) == 0);
            },
            kWindowTimeoutMs);
        return frame;
    }

    // A visible top-level window of the process with that class, or null.
    HWND VisibleWindowOfClass(const char* className)
    {
        m_className = className;
        m_found = nullptr;
        ::EnumWindows(MatchClass, (LPARAM)this);
        return m_found;
    }

private:
    static BOOL CALLBACK MatchClass(HWND window, LPARAM param)
    {
        Program* self = reinterpret_cast<Program*>(param);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof(cls));
        if (pid == self->Id() && ::IsWindowVisible(window) && ::lstrcmpiA(cls, self->m_className) == 0) {
            self->m_found = window;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK MatchFrame(HWND window, LPARAM param)
    {
        Program* self = reinterpret_cast<Program*>(param);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        if (pid == self->Id() && ::IsWindowVisible(window) && Title(window).rfind("Orvane", 0) == 0) {
            self->m_found = window;
            return FALSE;
        }
        return TRUE;
    }

    HWND m_found = nullptr;
    const char* m_className = nullptr;
};

// ---- What another process finds on the clipboard ----

struct FileDrop
{
    bool present = false;
    uint32_t listOffset = 0;
    uint32_t wide = 0;
    bool doubleNul = false;     // the list ends with an empty name inside the block
    std::vector<std::string> paths;
    bool hasEffect = false;
    size_t effectSize = 0;
    uint32_t effect = 0;
};

FileDrop ReadFileDrop()
{
    FileDrop drop;
    if (!WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 3000))
        return drop;
    if (HGLOBAL h = ::GetClipboardData(CF_HDROP)) {
        const BYTE* p = static_cast<const BYTE*>(::GlobalLock(h));
        const size_t size = ::GlobalSize(h);
        if (p != nullptr && size >= 20) {
            drop.present = true;
            memcpy(&drop.listOffset, p, 4);
            memcpy(&drop.wide, p + 16, 4);
            std::string current;
            for (size_t at = drop.listOffset; at + 1 < size; at += 2) {
                const uint16_t unit = (uint16_t)(p[at] | (p[at + 1] << 8));
                if (unit == 0) {
                    if (current.empty()) {
                        drop.doubleNul = true;
                        break;
                    }
                    drop.paths.push_back(current);
                    current.clear();
                } else {
                    current += unit < 0x80 ? (char)unit : '?';
                }
            }
        }
        if (p != nullptr)
            ::GlobalUnlock(h);
    }
    if (HGLOBAL h = ::GetClipboardData(::RegisterClipboardFormatA("Preferred DropEffect"))) {
        if (const void* p = ::GlobalLock(h)) {
            drop.hasEffect = true;
            drop.effectSize = ::GlobalSize(h);
            memcpy(&drop.effect, p, 4);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return drop;
}

void PutClipboardText(const char* text)
{
    ASSERT_TRUE(WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 3000));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(::GlobalLock(h), text, strlen(text) + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

// ---- The registry the program leaves ----

bool FindValue(HKEY parent, const std::string& path, const char* name, std::string* where)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool found = ::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    if (found)
        *where = path;
    char sub[256];
    for (DWORD i = 0; !found; ++i) {
        DWORD length = sizeof(sub);
        if (::RegEnumKeyExA(key, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        found = FindValue(parent, path + "\\" + sub, name, where);
    }
    ::RegCloseKey(key);
    return found;
}

DWORD ReadDword(const std::string& path, const char* name)
{
    DWORD value = 0, size = sizeof(value);
    ::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

std::vector<std::string> StoredAddressHistory()
{
    std::string where;
    std::vector<std::string> entries;
    if (!FindValue(HKEY_CURRENT_USER, kProgramKey, kAddressHistoryEntry, &where))
        return entries;
    DWORD size = 0;
    ::RegGetValueA(HKEY_CURRENT_USER, where.c_str(), kAddressHistoryEntry, RRF_RT_REG_BINARY, nullptr, nullptr,
                   &size);
    std::vector<BYTE> bytes(size);
    ::RegGetValueA(HKEY_CURRENT_USER, where.c_str(), kAddressHistoryEntry, RRF_RT_REG_BINARY, nullptr,
                   bytes.data(), &size);
    CStringList history;
    if (LoadAddressHistory(bytes.data(), size, history))
        for (POSITION at = history.GetHeadPosition(); at != nullptr;)
            entries.push_back((LPCSTR)history.GetNext(at));
    return entries;
}

// ---- The screen ----

// The pixels of a screen rectangle, 32-bit, top row first.
std::vector<DWORD> ScreenPixels(const RECT& r)
{
    return uitest::ReadPixels(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Pixels of exactly that colour.
int CountColour(const std::vector<DWORD>& pixels, COLORREF colour)
{
    const DWORD rgb = ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) | GetBValue(colour);
    return (int)std::count_if(pixels.begin(), pixels.end(), [&](DWORD p) { return (p & 0xFFFFFF) == rgb; });
}

// Writes a screen rectangle as a 32-bit BMP, for the eye.
void SaveScreen(const RECT& r, const char* path)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    const std::vector<DWORD> pixels = ScreenPixels(r);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + (DWORD)(pixels.size() * 4);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = w;
    info.biHeight = -h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    if (FILE* f = fopen(path, "wb")) {
        fwrite(&file, sizeof(file), 1, f);
        fwrite(&info, sizeof(info), 1, f);
        fwrite(pixels.data(), 4, pixels.size(), f);
        fclose(f);
    }
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = apptest::MakeTempFolder("orvane-real");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        apptest::RemoveTree(folder);
    }

    // Closes the program as a user does: Alt+F4 on its focused frame.
    static bool CloseWithAltF4(Program& program, HWND frame)
    {
        Click(POINT{ScreenRect(frame).left + 200, ScreenRect(frame).top + 8}); // its caption
        ::SetForegroundWindow(frame);
        ::Sleep(200);
        Chord(VK_MENU, VK_F4);
        return program.WaitForEnd();
    }

    std::string folder;
};

TEST_F(ProgramTest, CopyAndCutInTheBrowserReachAnotherProcessAsAShellFileDrop)
{
    const COLORREF picture = RGB(40, 90, 200);
    for (const char* name : {"a.bmp", "b b.bmp", "c.bmp"})
        ASSERT_TRUE(WriteBmp(folder + "\\" + name, 160, 120, picture));
    PutClipboardText("no files yet");

    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    HWND browser = FindChild(frame, kBrowserWndId);
    HWND listWnd = browser ? FindChild(browser, kThumbnailListId, WC_LISTVIEWA) : nullptr;
    ASSERT_NE(listWnd, nullptr);
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 3; }, 10000)) << list.Count();

    // Click one, Ctrl+A for all, then Edit > Copy from the keyboard (Alt+E
    // opens the menu; Home is "Copy Image", then come "Cut" and "Copy"). No
    // Ctrl+click: under Wine a click that SendInput of another process
    // makes arrives without MK_CONTROL (one made through X has it).
    Click(CentreOf(list.ScreenRectOf(list.RowOf("a.bmp"))));
    ASSERT_EQ(list.Selected(), (std::vector<std::string>{"a.bmp"}));
    Chord(VK_CONTROL, 'A');
    ASSERT_EQ(list.Selected().size(), 3u);
    Chord(VK_MENU, 'E');
    Key(VK_HOME);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);

    std::vector<std::string> copied;
    for (int row = 0; row < list.Count(); ++row)
        copied.push_back(folder + "\\" + list.Text(row));
    FileDrop drop;
    WaitUntil([&] { return (drop = ReadFileDrop()).present; }, 5000);
    ASSERT_TRUE(drop.present) << "no CF_HDROP after Edit > Copy";
    EXPECT_EQ(drop.listOffset, 20u);
    EXPECT_EQ(drop.wide, 1u);
    EXPECT_EQ(drop.paths, copied);
    EXPECT_TRUE(drop.doubleNul);
    ASSERT_TRUE(drop.hasEffect);
    EXPECT_GE(drop.effectSize, 4u);
    EXPECT_EQ(drop.effect, (uint32_t)DROPEFFECT_COPY);

    // Cut one of them with Ctrl+X on the list. Its box is read before and
    // after, with nothing selected: the cut item's picture is dithered,
    // about half its pixels covered.
    const POINT emptyPlace = {ScreenRect(listWnd).right - 20, ScreenRect(listWnd).bottom - 20};
    const POINT away = {ScreenRect(frame).right - 5, ScreenRect(frame).bottom - 5};
    Click(emptyPlace);
    MoveTo(away);
    ASSERT_TRUE(list.Selected().empty());
    ::Sleep(300);
    const std::vector<DWORD> plainBox = ScreenPixels(list.ScreenRectOf(list.RowOf("b b.bmp")));

    Click(CentreOf(list.ScreenRectOf(list.RowOf("b b.bmp"))));
    ASSERT_EQ(list.Selected(), (std::vector<std::string>{"b b.bmp"}));
    Chord(VK_CONTROL, 'X');
    WaitUntil([&] { return (drop = ReadFileDrop()).paths != copied; }, 5000);
    EXPECT_EQ(drop.paths, (std::vector<std::string>{folder + "\\b b.bmp"}));
    EXPECT_EQ(drop.wide, 1u);
    EXPECT_TRUE(drop.doubleNul);
    EXPECT_EQ(drop.effect, (uint32_t)DROPEFFECT_MOVE) << "a paste in the shell moves a cut file";

    Click(emptyPlace);
    MoveTo(away);
    ::Sleep(300);
    const std::vector<DWORD> cutBox = ScreenPixels(list.ScreenRectOf(list.RowOf("b b.bmp")));
    const int plainInk = CountColour(plainBox, picture), cutInk = CountColour(cutBox, picture);
    EXPECT_GT(plainInk, 5000) << "the thumbnail is not on the screen";
    EXPECT_LT(cutInk, plainInk * 3 / 4) << "the cut item is not dimmed";
    EXPECT_GT(cutInk, plainInk / 4) << "the cut item's picture is gone";
    SaveScreen(ScreenRect(frame), "ProgramTest_cut.bmp");

    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(ProgramTest, LookLayoutAndAddressHistoryOutliveAltF4AndASecondStart)
{
    const std::string p = folder + "\\P", q = folder + "\\Q";
    ASSERT_TRUE(::CreateDirectoryA(p.c_str(), nullptr) && ::CreateDirectoryA(q.c_str(), nullptr));
    ASSERT_TRUE(WriteBmp(q + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);

        // Two folders typed into the address field, each ended with Enter.
        HWND address = FindChild(frame, kAddressBarId);
        HWND field = address ? FindChild(address, 0, "Edit") : nullptr;
        ASSERT_NE(field, nullptr);
        for (const std::string& target : {p, q}) {
            Click(CentreOf(ScreenRect(field)));
            Key(VK_END);
            KeyEvent(VK_SHIFT, true);
            Key(VK_HOME);
            KeyEvent(VK_SHIFT, false);
            Type(target);
            Key(VK_RETURN);
            EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + target; }, 5000)) << Title(frame);
        }

        // Another look. The browser has the looks on no menu, so the
        // command comes as a menu item would send it; until the looks have
        // classes of their own they all draw as the base look, so only
        // their record tells them apart.
        ::PostMessageA(frame, WM_COMMAND, kLookOfficeXP, 0);

        // The Image Basket closed from View > Toolbars, by the keyboard:
        // Alt+V, T opens the submenu, its last item is the basket.
        HWND basket = FindChild(frame, kBasketPaneId);
        ASSERT_NE(basket, nullptr);
        ASSERT_TRUE(::IsWindowVisible(basket));
        Chord(VK_MENU, 'V');
        Key('T');
        Key(VK_END);
        Key(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(basket); }, 3000)) << "the basket is still shown";

        ASSERT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 did not end the program";
    }

    // What the browser frame left under its registry base.
    std::string lookKey;
    ASSERT_TRUE(FindValue(HKEY_CURRENT_USER, std::string(kProgramKey) + "\\Browser", "ApplicationLook", &lookKey));
    EXPECT_EQ(ReadDword(lookKey, "ApplicationLook"), kLookOfficeXP);
    const std::vector<std::string> stored = StoredAddressHistory();
    const std::vector<std::string> visited = {q, p, folder}; // newest first
    ASSERT_EQ(stored.size(), visited.size());
    for (size_t i = 0; i < visited.size(); ++i)
        EXPECT_EQ(::lstrcmpiA(stored[i].c_str(), visited[i].c_str()), 0) << stored[i];

    // A second start without arguments: the last folder, the basket still
    // closed, and the drop-down listing what was left.
    Program program("");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame(q);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Title(frame), "Orvane - " + q);
    HWND basket = FindChild(frame, kBasketPaneId);
    HWND preview = FindChild(frame, kPreviewPaneId);
    ASSERT_TRUE(basket != nullptr && preview != nullptr);
    EXPECT_FALSE(::IsWindowVisible(basket));
    EXPECT_TRUE(::IsWindowVisible(preview));

    // The drop-down opened by its button, each entry clicked in turn: every
    // one picked is browsed to.
    HWND combo = FindChild(FindChild(frame, kAddressBarId), 0, "ComboBox");
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> picked;
    for (int entry = 0; entry < 3; ++entry) {
        Click(POINT{ScreenRect(combo).right - 8, (ScreenRect(combo).top + ScreenRect(combo).bottom) / 2});
        HWND dropped = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dropped = program.VisibleWindowOfClass("ComboLBox")) != nullptr; },
                              3000));
        EXPECT_EQ(::SendMessageA(dropped, LB_GETCOUNT, 0, 0), 3);
        const int height = (int)::SendMessageA(dropped, LB_GETITEMHEIGHT, 0, 0);
        POINT at = {20, entry * height + height / 2};
        ::ClientToScreen(dropped, &at);
        const std::string before = Title(frame);
        Click(at);
        WaitUntil([&] { return Title(frame) != before; }, 3000);
        picked.push_back(Title(frame));
    }
    const std::vector<std::string> listed = {"Orvane - " + folder, "Orvane - " + p, "Orvane - " + q};
    EXPECT_EQ(picked, listed) << "the drop-down lists the stored folders oldest first";
    // Alt+F4 from the list.
    HWND listWnd = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId);
    EXPECT_TRUE(WaitUntil(
        [&] {
            Click(CentreOf(ScreenRect(listWnd)));
            return FocusOf(frame) == listWnd;
        },
        3000));
    EXPECT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 left the program running";
}

// Alt+F4 ends the program whichever of its windows holds the keyboard: a
// user who has just clicked a folder in the Browse tree or the address text
// closes it without clicking elsewhere first.
TEST_F(ProgramTest, AltF4EndsTheProgramWhateverChildHasTheFocus)
{
    ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    struct Case
    {
        const char* what;
        // The window a click gives the focus to, and where it is clicked.
        HWND (*target)(HWND frame);
        POINT (*place)(HWND target);
    } cases[] = {
        {"the Browse tree", [](HWND frame) { return FindChild(frame, 0, WC_TREEVIEWA); },
         [](HWND tree) { return POINT{ScreenRect(tree).left + 40, ScreenRect(tree).top + 10}; }},
        {"the address text",
         [](HWND frame) { return FindChild(FindChild(frame, kAddressBarId), 0, "Edit"); },
         [](HWND field) { return CentreOf(ScreenRect(field)); }},
        {"the thumbnail list",
         [](HWND frame) { return FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId); },
         [](HWND list) { return POINT{ScreenRect(list).right - 30, ScreenRect(list).bottom - 30}; }},
    };
    for (const Case& c : cases) {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << c.what;
        HWND target = c.target(frame);
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Click(c.place(target));
                return FocusOf(frame) == target;
            },
            3000))
            << c.what << " did not take the focus";
        Chord(VK_MENU, VK_F4);
        EXPECT_TRUE(program.WaitForEnd(5000)) << "Alt+F4 in " << c.what << " left the program running";
    }
}

} // namespace
