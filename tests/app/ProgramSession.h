// The real program run in a process of its own, as the program tests drive
// it: its frame and windows found, its thumbnail list read through memory
// lent in its address space, what it leaves in the registry and on the
// screen read from this process, and Alt+F4 as a user ends it.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"

namespace apptest {

const char kProgramKey[] = "Software\\Orvane";
const DWORD kWindowTimeoutMs = 30000;

// ---- Input, as the hardware gives it to whichever window is under the
// cursor or holds the focus ----

// Characters typed as the keyboard driver delivers text it has no key for:
// the text is UTF-8, each of its UTF-16 units one key (a letter beyond
// U+FFFF its two surrogates, high first, as an input method sends them).
inline void Type(const std::string& text)
{
    std::vector<WCHAR> units(text.size() + 1);
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), units.data(),
                                  (int)units.size());
    if (n <= 0) { // not UTF-8: each byte its own character, as Latin-1
        n = (int)text.size();
        for (int i = 0; i < n; ++i)
            units[i] = (BYTE)text[i];
    }
    units.resize(n);
    for (WCHAR unit : units) {
        for (DWORD up : {0ul, (unsigned long)KEYEVENTF_KEYUP}) {
            INPUT in = {};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = (WORD)unit;
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            ::SendInput(1, &in, sizeof(in));
        }
        ::Sleep(10);
    }
    ::Sleep(100);
}

// The window holding the keyboard focus in the thread of that window.
inline HWND FocusOf(HWND window)
{
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &gui);
    return gui.hwndFocus;
}

// Whether keys sent now go to `target`: its top-level window is the
// foreground window and `target` holds the keyboard focus of its thread. A
// key goes to the thread that has the keyboard when it is sent; one sent
// before (the program still starting, a click not yet handled) goes to
// another window or is dropped.
inline bool HasKeyboard(HWND target)
{
    return target != nullptr && ::GetForegroundWindow() == ::GetAncestor(target, GA_ROOT) &&
           FocusOf(target) == target;
}

// What stands between `target` and the keyboard, for a failure message:
// the foreground window and the window holding the focus in the thread of
// `target`, each by class, caption and process.
inline std::string KeyboardStateOf(HWND target)
{
    const auto describe = [](HWND window) {
        if (window == nullptr)
            return std::string("none");
        char cls[64] = "", title[128] = "";
        ::GetClassNameA(window, cls, sizeof(cls));
        ::GetWindowTextA(window, title, sizeof(title));
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        char text[300];
        snprintf(text, sizeof(text), "%p (class \"%s\", \"%s\", process %lu)", (void*)window, cls, title,
                 (unsigned long)pid);
        return std::string(text);
    };
    return "the keyboard never came to " + describe(target) + ": the foreground window is " +
           describe(::GetForegroundWindow()) + ", the focus in its thread is on " + describe(FocusOf(target));
}

// Clicks at place() until `target` has the keyboard; false when it has not
// within the time. The clicks are two seconds apart, so that two never make
// a double click, and a click the program was not yet ready for is made
// again.
template <class Place>
inline bool ClickForKeyboard(HWND target, Place place, DWORD timeoutMs = kWindowTimeoutMs)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    do {
        Click(place());
        if (WaitUntil([&] { return HasKeyboard(target); }, 2000))
            return true;
    } while ((int)(::GetTickCount() - end) < 0);
    return false;
}

// ---- Files ----

// The names in the folder as the file system gives them, asked in UTF-16
// and turned into UTF-8 here, so that no code page of this process gets in
// between.
inline std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::vector<WCHAR> pattern(folder.size() + 3);
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, folder.c_str(), (int)folder.size(), pattern.data(),
                                             (int)pattern.size());
    pattern.resize((size_t)length);
    pattern.insert(pattern.end(), {L'\\', L'*', 0});
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileW(pattern.data(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        char name[MAX_PATH * 4] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, entry.cFileName, -1, name, sizeof name, nullptr, nullptr);
        if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
            names.push_back(name);
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// ---- The program's windows ----

struct ClassChildSearch
{
    int id;
    const char* className;
    HWND found;
};

inline BOOL CALLBACK MatchChildOfClass(HWND window, LPARAM param)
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
inline HWND FindChild(HWND parent, int id, const char* className = nullptr)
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

    // The row's whole box (or its part `code`: LVIR_ICON, LVIR_LABEL) in
    // screen coordinates.
    RECT ScreenRectOf(int row, LONG code = LVIR_BOUNDS) const
    {
        RECT r = {code, 0, 0, 0};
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

    // The program's visible top-level windows: its frame, dialogs and open
    // popup menus. Tooltips, which come and go with the cursor, are not
    // counted.
    int VisibleTopLevelCount()
    {
        m_count = 0;
        ::EnumWindows(CountVisible, (LPARAM)this);
        return m_count;
    }

private:
    static BOOL CALLBACK CountVisible(HWND window, LPARAM param)
    {
        Program* self = reinterpret_cast<Program*>(param);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof(cls));
        if (pid == self->Id() && ::IsWindowVisible(window) && ::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
            self->m_count++;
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

    int m_count = 0;
    HWND m_found = nullptr;
};

// The program's Browse tree, read through memory lent in its address space.
class RemoteTree
{
public:
    RemoteTree(HWND tree, DWORD pid) : m_tree(tree), m_block(pid) {}

    HTREEITEM Selected() const { return Next(nullptr, TVGN_CARET); }
    HTREEITEM Next(HTREEITEM item, UINT how) const
    {
        return (HTREEITEM)::SendMessageA(m_tree, TVM_GETNEXTITEM, how, (LPARAM)item);
    }

    // The item's text in the program's code page (TVM_GETITEMA).
    std::string Text(HTREEITEM item) { return AskText<TVITEMA>(item, TVM_GETITEMA); }
    // The item's text asked in UTF-16 (TVM_GETITEMW), as UTF-8: no code
    // page of the program's or the test's between the control and the test.
    std::string TextW(HTREEITEM item) { return AskText<TVITEMW>(item, TVM_GETITEMW); }

    // The child of the item with that label; null when it has none.
    HTREEITEM Child(HTREEITEM parent, const std::string& label)
    {
        for (HTREEITEM item = Next(parent, TVGN_CHILD); item != nullptr; item = Next(item, TVGN_NEXT))
            if (Text(item) == label)
                return item;
        return nullptr;
    }

    // The item's label (its text and the box around it) in the tree's
    // client coordinates; empty when the tree has no such item.
    RECT LabelRect(HTREEITEM item)
    {
        RECT label = {};
        *reinterpret_cast<HTREEITEM*>(&label) = item;
        if (!m_block.Send(m_tree, TVM_GETITEMRECT, TRUE, label, &label))
            return RECT{};
        return label;
    }

    // A point on the item's label as the tree shows it, scrolled into view
    // first; {-1, -1} when no part of the label can be seen.
    POINT PointOnLabel(HTREEITEM item)
    {
        ::SendMessageA(m_tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
        const RECT label = LabelRect(item);
        if (::IsRectEmpty(&label))
            return POINT{-1, -1};
        RECT client = {};
        ::GetClientRect(m_tree, &client);
        POINT at = {label.left + 8, (label.top + label.bottom) / 2};
        if (at.x > label.right - 2)
            at.x = (label.left + label.right) / 2;
        if (at.x < client.left || at.x >= client.right || at.y < client.top || at.y >= client.bottom)
            return POINT{-1, -1};
        ::ClientToScreen(m_tree, &at);
        return at;
    }

    // A point on the item's expand button, the tree scrolled sideways with
    // its scroll bar's left arrow until the button shows; {-1, -1} when it
    // never does.
    POINT PointOnButton(HTREEITEM item)
    {
        ::SendMessageA(m_tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
        RECT row = {};
        *reinterpret_cast<HTREEITEM*>(&row) = item;
        if (!m_block.Send(m_tree, TVM_GETITEMRECT, FALSE, row, &row))
            return POINT{-1, -1};
        RECT client = {};
        ::GetClientRect(m_tree, &client);
        POINT arrow = {client.left + ::GetSystemMetrics(SM_CXHSCROLL) / 2,
                       client.bottom + ::GetSystemMetrics(SM_CYHSCROLL) / 2};
        ::ClientToScreen(m_tree, &arrow);
        for (int clicks = 0; clicks < 40; ++clicks) {
            for (int x = client.left; x < client.right; x += 2) {
                TVHITTESTINFO hit = {};
                hit.pt = POINT{x, (row.top + row.bottom) / 2};
                m_block.Send(m_tree, TVM_HITTEST, 0, hit, &hit);
                if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON) != 0) {
                    ::ClientToScreen(m_tree, &hit.pt);
                    return hit.pt;
                }
            }
            Click(arrow);
        }
        return POINT{-1, -1};
    }

    bool HasButton(HTREEITEM item)
    {
        TVITEMA tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
        tvi.hItem = item;
        return m_block.Send(m_tree, TVM_GETITEMA, 0, tvi, &tvi) && tvi.cChildren != 0;
    }
    bool IsExpanded(HTREEITEM item) const
    {
        return (::SendMessageA(m_tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }

private:
    enum { kTextOffset = 512, kTextSize = 1024 };

    template <class Item>
    std::string AskText(HTREEITEM item, UINT message)
    {
        using Char = typename std::remove_pointer<decltype(Item::pszText)>::type;
        BYTE* remoteText = static_cast<BYTE*>(m_block.Address()) + kTextOffset;
        Item tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_TEXT;
        tvi.hItem = item;
        tvi.pszText = reinterpret_cast<Char*>(remoteText);
        tvi.cchTextMax = kTextSize / sizeof(Char);
        if (!m_block.Send(m_tree, message, 0, tvi, &tvi))
            return "";
        Char text[kTextSize / sizeof(Char) + 1] = {};
        ::ReadProcessMemory(m_block.Process(), remoteText, text, kTextSize, nullptr);
        return Bytes(text);
    }
    static std::string Bytes(const char* text) { return text; }
    static std::string Bytes(const WCHAR* text)
    {
        char utf8[kTextSize * 2] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, nullptr, nullptr);
        return utf8;
    }

    HWND m_tree;
    RemoteBlock m_block;
};

// The items of the address bar's drop-down list as the control holds them,
// asked in UTF-16 (CBEM_GETITEMW) in the program's memory, as UTF-8.
inline std::vector<std::string> AddressItems(HWND addressBar, DWORD pid)
{
    HWND combo = addressBar ? FindChild(addressBar, 0, WC_COMBOBOXEXA) : nullptr;
    std::vector<std::string> items;
    if (combo == nullptr)
        return items;
    struct Remote
    {
        COMBOBOXEXITEMW item;
        WCHAR text[1024];
    };
    RemoteBlock block(pid);
    const int count = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        Remote in = {};
        in.item.mask = CBEIF_TEXT;
        in.item.iItem = i;
        in.item.pszText = reinterpret_cast<Remote*>(block.Address())->text;
        in.item.cchTextMax = 1024;
        Remote out = {};
        if (!block.Send(combo, CBEM_GETITEMW, 0, in, &out))
            continue;
        out.text[1023] = 0;
        char utf8[4096] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, out.text, -1, utf8, (int)sizeof utf8, nullptr, nullptr);
        items.push_back(utf8);
    }
    return items;
}

// ---- The registry the program leaves ----

inline bool FindValue(HKEY parent, const std::string& path, const char* name, std::string* where)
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

inline DWORD ReadDword(const std::string& path, const char* name)
{
    DWORD value = 0, size = sizeof(value);
    ::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

// ---- The screen ----

// The pixels of a screen rectangle, 32-bit, top row first.
inline std::vector<DWORD> ScreenPixels(const RECT& r)
{
    return uitest::ReadPixels(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Pixels of exactly that colour.
inline int CountColour(const std::vector<DWORD>& pixels, COLORREF colour)
{
    const DWORD rgb = ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) | GetBValue(colour);
    return (int)std::count_if(pixels.begin(), pixels.end(), [&](DWORD p) { return (p & 0xFFFFFF) == rgb; });
}

// Pixels that differ between two pictures of one rectangle.
inline int DifferingPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

// Pixels of letters in that colour drawn on that paper, smoothed or not.
inline int CountInk(const std::vector<DWORD>& pixels, COLORREF ink, COLORREF paper)
{
    return (int)std::count_if(pixels.begin(), pixels.end(), [&](DWORD p) {
        return uitest::IsInk(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF), ink, paper);
    });
}

// Writes a screen rectangle as a 32-bit BMP, for the eye.
inline void SaveScreen(const RECT& r, const char* path)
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

// ---- Waiting for the program ----

// Whether the thread of `window` answers a message sent to it within the
// time: it has come back to a message loop, done with what it was doing.
inline bool Answers(HWND window, DWORD timeoutMs = kWindowTimeoutMs)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// Waits until what sample() reads of `window` (its layout, its text, the
// pixels it shows) has stayed the same for `stillMs`, the window's thread
// answering between reads: the program is done settling it. False when it
// did not settle within the time, or the window went.
template <class Sample>
inline bool WaitUntilStill(HWND window, Sample sample, DWORD stillMs = 500, DWORD timeoutMs = kWindowTimeoutMs)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    if (!Answers(window, timeoutMs))
        return false;
    auto last = sample();
    DWORD since = ::GetTickCount();
    while (::GetTickCount() - since < stillMs) {
        if ((int)(::GetTickCount() - end) > 0 || !::IsWindow(window))
            return false;
        ::Sleep(25);
        if (!Answers(window, timeoutMs))
            return false;
        auto now = sample();
        if (now != last) {
            last = now;
            since = ::GetTickCount();
        }
    }
    return true;
}

// Where a window and each of its visible descendants are on the screen,
// in the order the system lists them, as left, top, right, bottom.
inline std::vector<LONG> LayoutOf(HWND window)
{
    std::vector<LONG> edges;
    const auto add = [&](HWND w) {
        const RECT r = ::IsWindowVisible(w) ? ScreenRect(w) : RECT{};
        edges.insert(edges.end(), {r.left, r.top, r.right, r.bottom});
    };
    add(window);
    struct Children
    {
        static BOOL CALLBACK Add(HWND child, LPARAM param)
        {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
            return TRUE;
        }
    };
    std::vector<HWND> children;
    ::EnumChildWindows(window, Children::Add, (LPARAM)&children);
    for (HWND child : children)
        add(child);
    return edges;
}

// Waits until the window's layout and what it shows on the screen have
// come to rest: its windows placed and painted.
inline bool WaitForStillScreen(HWND window, DWORD stillMs = 500, DWORD timeoutMs = kWindowTimeoutMs)
{
    return WaitUntilStill(
        window,
        [&] {
            const RECT frame = ScreenRect(window);
            const RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            RECT shown = {};
            ::IntersectRect(&shown, &frame, &screen);
            return std::make_pair(LayoutOf(window), ScreenPixels(shown));
        },
        stillMs, timeoutMs);
}

// The program's message box once one shows, with its text; null when the
// program ended first or none came within the time.
inline HWND WaitForMessageBox(const ProgramProcess& program, std::string* text)
{
    HWND box = nullptr;
    WaitUntil([&] { return (box = uitest::FindMessageBox(text, nullptr, program.Id())) != nullptr ||
                           program.HasEnded(); },
              kWindowTimeoutMs);
    return box;
}

// How long a test waits for the fault report's box to come and take the
// keyboard: only a bound that ends a test whose box never comes, well past
// the minute after which the program itself gives up on the box.
const DWORD kFaultBoxTimeoutMs = 120000;

// The message box of the program's fault report (framework/Fault.h),
// titled `title`, once one shows, with its text; null when the program
// ended first or none came. A second process of the program shows it,
// which the platform does not count as the program's child: it is found by
// its title among every process's boxes.
inline HWND WaitForFaultBox(const ProgramProcess& program, const char* title, std::string* text)
{
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (HWND window = ::FindWindowExA(nullptr, nullptr, "#32770", title); window != nullptr && box == nullptr;
                 window = ::FindWindowExA(nullptr, window, "#32770", title)) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(window, &pid);
                if (pid != ::GetCurrentProcessId() && uitest::FindMessageBox(text, nullptr, pid) == window)
                    box = window;
            }
            return box != nullptr || program.HasEnded();
        },
        kFaultBoxTimeoutMs);
    return box;
}

// Answers the fault report's box once it has come to the front by itself,
// as the program asks of it, and its button holds the keyboard: Enter, as
// a user who reads it presses. An empty text, or what stood in the way.
inline std::string AnswerFaultBox(HWND box)
{
    const HWND button = ::GetDlgItem(box, (int)::SendMessageA(box, DM_GETDEFID, 0, 0) & 0xFFFF);
    if (!WaitUntil([&] { return HasKeyboard(button != nullptr ? button : box); }, kFaultBoxTimeoutMs))
        return "the box did not come to the front: " + KeyboardStateOf(button != nullptr ? button : box);
    Key(VK_RETURN);
    return "";
}

// Answers a message box as a user does: a click on its caption gives it the
// keyboard, then Enter presses its default button. False when the box never
// took the keyboard.
inline bool PressEnterOn(HWND box)
{
    const HWND button = ::GetDlgItem(box, (int)::SendMessageA(box, DM_GETDEFID, 0, 0) & 0xFFFF);
    if (!ClickForKeyboard(button != nullptr ? button : box, [&] {
            const RECT r = ScreenRect(box);
            return POINT{(r.left + r.right) / 2, r.top + 8};
        }))
        return false;
    Key(VK_RETURN);
    return true;
}

// Ends the program as a user does: its caption clicked, then Alt+F4 once
// the frame is the foreground window.
inline bool CloseWithAltF4(ProgramProcess& program, HWND frame)
{
    Click(POINT{ScreenRect(frame).left + 200, ScreenRect(frame).top + 8}); // its caption
    ::SetForegroundWindow(frame);
    if (!WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs))
        return false;
    Chord(VK_MENU, VK_F4);
    return program.WaitForEnd();
}

} // namespace apptest
