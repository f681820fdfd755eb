// The program's Customize sheet read and driven from another process, with
// real clicks: its pages, list rows, drags and the tooltip on show.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stddef.h>
#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"

namespace apptest {

// The program's visible top-level window with that title, once it shows.
inline HWND WaitForTitledWindow(const ProgramProcess& program, const char* title, DWORD timeoutMs = 30000)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : program.Windows())
                if (Title(window) == title)
                    found = window;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Item texts of a list box or combo box of the program (the system copies
// these texts between processes itself).
inline std::vector<std::string> ItemTexts(HWND control, bool combo)
{
    std::vector<std::string> texts;
    const int count = (int)::SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        WCHAR text[256] = {};
        ::SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i, (LPARAM)text);
        char narrow[256] = "";
        ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
        texts.push_back(narrow);
    }
    return texts;
}

inline std::vector<std::string> ListBoxTexts(HWND list)
{
    return ItemTexts(list, false);
}

inline std::vector<std::string> ComboBoxTexts(HWND combo)
{
    return ItemTexts(combo, true);
}

inline int IndexOfText(const std::vector<std::string>& texts, const std::string& wanted)
{
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == wanted)
            return (int)i;
    return -1;
}

// A list box row in screen coordinates.
inline RECT ListBoxRowRect(HWND list, int row)
{
    RECT r = {};
    ::SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&r);
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The texts of a tab control of the program, read through its memory.
inline std::vector<std::string> SheetTabTexts(const ProgramProcess& program, HWND tabs)
{
    struct TabItem
    {
        TCITEMA item;
        char text[64];
    };
    std::vector<std::string> texts;
    RemoteBlock block(program.Id());
    for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
        TabItem in = {};
        in.item.mask = TCIF_TEXT;
        in.item.pszText = static_cast<char*>(block.Address()) + offsetof(TabItem, text);
        in.item.cchTextMax = sizeof(in.text);
        TabItem out = {};
        block.Send(tabs, TCM_GETITEMA, i, in, &out);
        texts.push_back(out.text);
    }
    return texts;
}

// Shows the sheet's page of that tab with a click on the tab.
inline HWND ShowSheetPage(const ProgramProcess& program, HWND sheet, const char* tab)
{
    HWND tabs = FindChild(sheet, 0, "SysTabControl32");
    const int index = IndexOfText(SheetTabTexts(program, tabs), tab);
    if (index < 0)
        return nullptr;
    RemoteBlock block(program.Id());
    RECT r = {};
    block.Send(tabs, TCM_GETITEMRECT, index, r, &r);
    ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&r), 2);
    Click(CentreOf(r));
    HWND page = nullptr;
    WaitUntil(
        [&] {
            page = (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            return page != nullptr && Title(page) == tab;
        });
    return page;
}

// The window holding the mouse capture in that thread, null when none.
inline HWND CaptureOf(DWORD thread)
{
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    return ::GetGUIThreadInfo(thread, &gui) ? gui.hwndCapture : nullptr;
}

inline HCURSOR ShownCursor()
{
    CURSORINFO cursor = {};
    cursor.cbSize = sizeof(cursor);
    return ::GetCursorInfo(&cursor) ? cursor.hCursor : nullptr;
}

// A drag with the left button in the steps a hand makes, each sent once
// the program has taken the one before: pressed until the program holds
// the mouse; out of the pressed row and across to the target; there until
// arrived() sees the program's feedback of the drag over it; let go until
// the program has let the mouse go, the drop done. The drag loops read the
// pointer and the button as they are when they take a step, so a step sent
// before the last one was taken would be skipped or land after the drop.
// arrived() is given the cursor shown before the last step, on the way.
// False, with what went wrong, when the program did not follow.
template <class Arrived>
inline ::testing::AssertionResult HandDrag(POINT from, POINT to, Arrived arrived)
{
    const DWORD thread = ::GetWindowThreadProcessId(::WindowFromPoint(from), nullptr);
    MoveTo(from);
    SendOne(uitest::ButtonInput(TRUE));
    if (!WaitUntil([&] { return CaptureOf(thread) != nullptr; }, kWindowTimeoutMs))
        return ::testing::AssertionFailure() << "the press did not start a drag";
    const std::vector<POINT> steps = {{from.x + 3, from.y + 12}, {from.x + 8, from.y + 40},
                                      {(from.x + to.x) / 2, (from.y + to.y) / 2}, to};
    HCURSOR underway = nullptr;
    for (POINT step : steps) {
        underway = ShownCursor();
        SendOne(uitest::MouseMoveInput(CPoint(step.x, step.y)));
        // The drag's loop answers between two moves it takes. The capture
        // passes from the pressed control to the drag's loop, with a moment
        // between when no window holds it.
        HWND capture = nullptr;
        if (!WaitUntil([&] { return (capture = CaptureOf(thread)) != nullptr; }, kWindowTimeoutMs) ||
            !Answers(capture))
            return ::testing::AssertionFailure() << "the drag ended on the way";
    }
    if (!WaitUntil([&] { return arrived(underway); }, kWindowTimeoutMs))
        return ::testing::AssertionFailure() << "no feedback of the drag over the target";
    SendOne(uitest::MouseMoveInput(CPoint(to.x + 1, to.y)));
    SendOne(uitest::ButtonInput(FALSE));
    if (!WaitUntil([&] { return CaptureOf(thread) == nullptr; }, kWindowTimeoutMs))
        return ::testing::AssertionFailure() << "the release did not end the drag";
    return ::testing::AssertionSuccess();
}

// A drag and drop of a command to a bar or a menu: the target's feedback is
// the cursor the program shows once the target takes the drop, in place of
// the one it shows over the start.
inline ::testing::AssertionResult HandDrag(POINT from, POINT to)
{
    return HandDrag(from, to, [](HCURSOR underway) { return ShownCursor() != underway; });
}

// The program's tooltip windows that show, with their texts.
inline std::vector<std::pair<HWND, std::string>> ShownTips(const Program& program)
{
    std::vector<std::pair<HWND, std::string>> tips;
    for (HWND w : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(w, cls, sizeof(cls));
        if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || !::IsWindowVisible(w))
            continue;
        // WM_GETTEXT itself: GetWindowText does not ask a window of another
        // process, and a tooltip keeps its text apart from its caption.
        char text[256] = "";
        ::SendMessageA(w, WM_GETTEXT, sizeof(text), (LPARAM)text);
        tips.push_back({w, text});
    }
    return tips;
}

} // namespace apptest
