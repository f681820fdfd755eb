// Real-input helpers of the customise pages' tests: a press whose handler
// runs a modal loop (a drag, a list's own tracking) is released, and a drag
// is carried to its target, by a helper thread made with CreateThread while
// this thread sits in the loop; plus the screen points of list rows.
#pragma once

#include "InputSupport.h"
#include "UiTestSupport.h"

#include <windows.h>
#include <string>
#include <vector>
#include "framework/Controls.h"

namespace uitest {

// Starts a helper thread (CreateThread: std::thread dies on the first
// Win32 call under Wine), does `act` (which may sit in a modal loop) and
// pumps until the thread has finished.
template <class Act>
inline void WhileThreadRuns(LPTHREAD_START_ROUTINE run, void* param, Act act)
{
    HANDLE player = ::CreateThread(nullptr, 0, run, param, 0, nullptr);
    if (player == nullptr)
        return;
    act();
    while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(player);
    PumpUntilInputHandled();
}

// Presses at `from` and lets the helper thread play `steps` (then release)
// while the press's handler holds this thread.
inline void PressAndPlay(CPoint from, std::vector<INPUT> steps)
{
    MoveTo(from);
    Pump(60);
    steps.push_back(Pause());
    steps.push_back(ButtonInput(FALSE));
    WhileThreadRuns(PlayInput, &steps, [] { Button(TRUE); });
}

// A click whose press may start a drag: released where it was pressed.
inline void ClickHeld(CPoint at) { PressAndPlay(at, {Pause()}); }

// A drag from one screen point to another, leaving the press rectangle
// first as a hand does.
inline void DragTo(CPoint from, CPoint to)
{
    PressAndPlay(from, {MouseMoveInput(CPoint(from.x + 3, from.y + 12)), MouseMoveInput(CPoint(from.x + 8, from.y + 40)),
                        MouseMoveInput(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2)), MouseMoveInput(to),
                        MouseMoveInput(CPoint(to.x + 1, to.y)), Pause()});
}

// The screen centre of a list row, or of its left end (a check box).
inline CPoint RowPoint(const CListBox& list, int row, int x = -1)
{
    CRect rect;
    list.GetItemRect(row, &rect);
    CPoint point(x < 0 ? rect.CenterPoint().x : rect.left + x, rect.CenterPoint().y);
    list.ClientToScreen(&point);
    return point;
}

inline std::vector<std::string> RowTexts(const CListBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        texts.push_back((LPCSTR)text);
    }
    return texts;
}

inline int FindRow(const CListBox& list, const char* text)
{
    const std::vector<std::string> texts = RowTexts(list);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return (int)i;
    return -1;
}


// What a helper thread does with a modal window that a click opens: waits
// for the window with that title (not `exclude`), notes whether its control okId is
// enabled, optionally saves a picture of it, types, notes again, then
// presses Enter.
struct ModalScript
{
    const char* title = nullptr;
    std::string typed;
    int okId = IDOK;
    const char* shot = nullptr;
    HWND exclude = nullptr;   // a window of the same title that is not it
    bool found = false;
    BOOL okBefore = FALSE;
    BOOL okAfter = FALSE;
};

// The window is taken once it is the foreground window, the keys typed
// reaching it. Each letter goes with its Shift in one batch: Wine takes the
// modifier state from X again at a pointer event that X is late with (the
// click that opened the window), which lets a Shift pressed on its own go.
inline DWORD WINAPI RunModalScript(LPVOID param)
{
    ModalScript* script = static_cast<ModalScript*>(param);
    const HWND window = WaitUntilForeground([script] {
        HWND candidate = nullptr;
        while ((candidate = ::FindWindowExA(nullptr, candidate, nullptr, script->title)) != nullptr)
            if (candidate != script->exclude && ::IsWindowVisible(candidate))
                return candidate;
        return (HWND) nullptr;
    });
    if (window == nullptr)
        return 0;
    script->found = true;
    script->okBefore = ::IsWindowEnabled(::GetDlgItem(window, script->okId));
    if (script->shot != nullptr)
        SaveScreenArea(window, script->shot);
    for (const char* c = script->typed.c_str(); *c; ++c) {
        const SHORT vk = ::VkKeyScanA(*c);
        SendWithModifier((vk & 0x100) ? VK_SHIFT : 0, {KeyInput(LOBYTE(vk), TRUE), KeyInput(LOBYTE(vk), FALSE)});
    }
    InputTaken::Wait(window);
    script->okAfter = ::IsWindowEnabled(::GetDlgItem(window, script->okId));
    PressKeysFor(window, {VK_RETURN});
    return 0;
}

// Clicks a button whose handler runs a modal window, while the script
// answers that window from a helper thread.
inline void ClickIntoModal(CPoint at, ModalScript& script)
{
    WhileThreadRuns(RunModalScript, &script, [at] { Click(at); });
}


// Moves a window clear of the test frame (which ShowForInput places at
// 40,40, 640 wide), so that drags can reach the frame's bars.
inline void MoveBesideFrame(CWnd* window)
{
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 700, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(50);
}

} // namespace uitest
