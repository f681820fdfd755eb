// Driving the real program from another process: mouse and keys through
// SendInput, as the hardware gives them to whichever window is under the
// cursor or holds the focus, and what its windows show read from outside.
// Nothing here pumps messages: the driving process owns no windows.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <string.h>
#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "tests/ui/InputSupport.h"

namespace apptest {

inline std::string Title(HWND window)
{
    char text[1024] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

inline RECT ScreenRect(HWND window)
{
    RECT r = {};
    ::GetWindowRect(window, &r);
    return r;
}

inline POINT CentreOf(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---- Input as the hardware gives it ----

inline void SendOne(INPUT in)
{
    ::SendInput(1, &in, sizeof(in));
    ::Sleep(60);
}

// A tip shown at that point: the system gives a press to the window on top
// where the pointer is, so a press there goes to the tip, not to what the
// tip covers.
inline bool TipAt(POINT screen)
{
    char name[32] = "";
    const HWND window = ::WindowFromPoint(screen);
    return window != nullptr && ::GetClassNameA(window, name, sizeof name) > 0 &&
           ::lstrcmpiA(name, TOOLTIPS_CLASSA) == 0;
}

inline void MoveTo(POINT screen)
{
    // Two steps, as a hand moves: popups ignore the first move they see.
    for (int dx : {-3, 0})
        SendOne(uitest::MouseMoveInput(CPoint(screen.x + dx, screen.y)));
    // A tip left up by the last place the pointer rested (a thumbnail's,
    // over the button below it) goes once the program has taken this move;
    // a user clicks once they see what they aim at, and so does a test.
    uitest::SleepUntil([&] { return !TipAt(screen); });
}

// One click there, apart from the last press nearby (uitest::PressSpacing):
// the press and the release in one batch, a quick click however late the
// program takes them (see uitest::Click).
inline void Click(POINT screen, bool right = false)
{
    MoveTo(screen);
    const DWORD down = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    ::Sleep(uitest::PressSpacing::Remaining(CPoint(screen), down));
    uitest::PressSpacing::Pressed(CPoint(screen), down);
    INPUT click[] = {uitest::MouseButtonInput(down),
                     uitest::MouseButtonInput(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
    ::SendInput(2, click, sizeof(INPUT));
    ::Sleep(150);
}

// A left double click there, both clicks in one batch: the system stamps
// them alike, so a loaded machine cannot part them into two single clicks.
// Apart from the last press nearby, as a click is.
inline void DoubleClick(POINT screen)
{
    MoveTo(screen);
    ::Sleep(uitest::PressSpacing::Remaining(CPoint(screen), MOUSEEVENTF_LEFTDOWN));
    uitest::PressSpacing::DoubleClicked();
    INPUT clicks[] = {uitest::ButtonInput(TRUE), uitest::ButtonInput(FALSE), uitest::ButtonInput(TRUE),
                      uitest::ButtonInput(FALSE)};
    ::SendInput(4, clicks, sizeof(INPUT));
    ::Sleep(150);
}

inline void KeyEvent(WORD vk, bool down)
{
    SendOne(uitest::KeyInput(vk, down));
}

inline void Key(WORD vk)
{
    KeyEvent(vk, true);
    KeyEvent(vk, false);
}

// X's name of a modifier the program reads from the key state when it takes
// a key (Shift, Ctrl); null for Alt, which the key's own message carries.
inline const char* XModifierName(WORD modifier)
{
    switch (modifier) {
    case VK_SHIFT: return "shift";
    case VK_CONTROL: return "ctrl";
    default: return nullptr;
    }
}

// A key pressed with a modifier held (Alt, Ctrl, Shift). The program takes
// the modifiers' state from X again whenever it handles a pointer event, and
// on a loaded machine it handles the last move's event late, between the
// modifier and the key even when both are sent in one batch (each input is a
// trip of its own to the server): a modifier sent past X is let go before the
// key. So Shift and Ctrl are held in X, as a user's hand holds them, and the
// key goes once the system shows the modifier held; Alt, and every modifier
// where X cannot be reached, go in one batch with the key.
inline void Chord(WORD modifier, WORD vk)
{
    const auto held = [modifier] { return ::GetAsyncKeyState(modifier) < 0; };
    const char* name = XModifierName(modifier);
    if (name != nullptr && uitest::XKey(name, true)) {
        const bool taken = uitest::SleepUntil(held);
        if (taken) {
            INPUT keys[] = {uitest::KeyInput(vk, TRUE), uitest::KeyInput(vk, FALSE)};
            ::SendInput(2, keys, sizeof(INPUT));
        }
        uitest::XKey(name, false);
        // A release the program never takes (the key closed the window X
        // gives keys to) is let go past X, so that it holds no later input.
        if (!uitest::SleepUntil([&] { return !held(); }))
            SendOne(uitest::KeyInput(modifier, FALSE));
        if (taken)
            return;
    }
    INPUT keys[] = {uitest::KeyInput(modifier, TRUE), uitest::KeyInput(vk, TRUE), uitest::KeyInput(vk, FALSE),
                    uitest::KeyInput(modifier, FALSE)};
    ::SendInput(4, keys, sizeof(INPUT));
    ::Sleep(60);
}

inline void Keys(const std::vector<WORD>& keys)
{
    for (WORD vk : keys)
        Key(vk);
}

// ---- The program's windows ----

struct ChildSearch
{
    int id;
    HWND found;
};

inline BOOL CALLBACK MatchChild(HWND window, LPARAM param)
{
    ChildSearch* s = reinterpret_cast<ChildSearch*>(param);
    if (::GetDlgCtrlID(window) == s->id && ::IsWindowVisible(window)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The first visible descendant with that control id.
inline HWND FindDescendant(HWND parent, int id)
{
    ChildSearch search{id, nullptr};
    ::EnumChildWindows(parent, MatchChild, (LPARAM)&search);
    return search.found;
}

// The program's visible top-level window whose caption holds `part`, once
// one shows (the last listed when several do); null when the program ended
// first or none came within the time.
inline HWND WaitForCaption(const ProgramProcess& program, const std::string& part,
                           DWORD timeoutMs = 30000)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            if (program.HasEnded())
                return true;
            for (HWND window : program.Windows())
                if (Title(window).find(part) != std::string::npos)
                    found = window;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// The program's popup menu on the screen other than `other`, or null: a
// captionless popup window of the toolkit's menu class, whose class style
// is CS_SAVEBITS alone (tooltips have a class of their own).
inline HWND PopupMenuOf(const ProgramProcess& program, HWND other = nullptr)
{
    for (HWND window : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        const LONG style = ::GetWindowLongA(window, GWL_STYLE);
        if (window != other && strncmp(cls, "Afx:", 4) == 0 && ::GetClassLongA(window, GCL_STYLE) == CS_SAVEBITS &&
            (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION)
            return window;
    }
    return nullptr;
}

// The popup menu once one other than `other` shows and `other` is gone
// (Left or Right on the menu bar closes one menu and opens the next); null
// when none came within the time. Keys for a menu go only once it shows:
// sent sooner, they reach the frame before the menu is there to take them.
inline HWND WaitForPopupMenu(const ProgramProcess& program, HWND other = nullptr, DWORD timeoutMs = 30000)
{
    HWND popup = nullptr;
    WaitUntil(
        [&] {
            return program.HasEnded() || ((other == nullptr || !::IsWindowVisible(other)) &&
                                          (popup = PopupMenuOf(program, other)) != nullptr);
        },
        timeoutMs);
    return popup;
}

// Memory lent in the program's address space, for the control messages
// that carry pointers (not copied between processes).
class RemoteBlock
{
public:
    explicit RemoteBlock(DWORD pid)
    {
        m_process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process != nullptr)
            m_block = ::VirtualAllocEx(m_process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock()
    {
        if (m_block != nullptr)
            ::VirtualFreeEx(m_process, m_block, 0, MEM_RELEASE);
        if (m_process != nullptr)
            ::CloseHandle(m_process);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    // Sends the message with the block as lParam, `in` copied there first,
    // and reads `out` back.
    template <class T>
    LRESULT Send(HWND window, UINT message, WPARAM wParam, const T& in, T* out)
    {
        if (m_block == nullptr || !::WriteProcessMemory(m_process, m_block, &in, sizeof(T), nullptr))
            return 0;
        const LRESULT result = ::SendMessageA(window, message, wParam, (LPARAM)m_block);
        ::ReadProcessMemory(m_process, m_block, out, sizeof(T), nullptr);
        return result;
    }

    HANDLE Process() const { return m_process; }
    void* Address() const { return m_block; }

private:
    HANDLE m_process = nullptr;
    void* m_block = nullptr;
};

// The toolbar button of the command, in screen coordinates (empty when the
// toolbar has none).
inline RECT ToolbarButtonRect(const ProgramProcess& program, HWND toolbar, UINT command)
{
    RemoteBlock block(program.Id());
    const int count = (int)::SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        if (!block.Send(toolbar, TB_GETBUTTON, i, button, &button) || (UINT)button.idCommand != command)
            continue;
        RECT r = {};
        block.Send(toolbar, TB_GETITEMRECT, i, r, &r);
        ::MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    return RECT{};
}

// The screen rectangle of a toolkit bar's item by its index (empty when the
// bar has no such item).
inline RECT BarItemRect(const ProgramProcess& program, HWND bar, int index)
{
    RemoteBlock block(program.Id());
    RECT r = {};
    if (!block.Send(bar, TB_GETITEMRECT, index, r, &r))
        return RECT{};
    ::MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// ---- Files ----

// A small BMP of one colour, written through Win32 (glibc cannot open the
// Windows paths).
inline bool WriteBmp(const std::string& path, int width, int height, COLORREF colour)
{
    const DWORD stride = (DWORD)((width * 3 + 3) & ~3);
    std::vector<BYTE> bytes(54 + stride * height, 0);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = 54;
    file.bfSize = (DWORD)bytes.size();
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    memcpy(&bytes[0], &file, 14);
    memcpy(&bytes[14], &info, 40);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &bytes[54 + y * stride + x * 3];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    ::CloseHandle(h);
    return ok;
}

// A picture of one colour for a test's folder.
struct FolderPicture
{
    const char* name;
    int width, height;
    COLORREF colour;
};

// A folder of the test's own in the temp folder, holding the pictures;
// empty when it or a picture could not be made.
inline std::string MakePictureFolder(const char* prefix, const std::vector<FolderPicture>& pictures)
{
    const std::string folder = MakeTempFolder(prefix);
    if (folder.empty())
        return folder;
    for (const FolderPicture& p : pictures) {
        if (!WriteBmp(folder + "\\" + p.name, p.width, p.height, p.colour)) {
            RemoveTree(folder);
            return std::string();
        }
    }
    return folder;
}

} // namespace apptest
