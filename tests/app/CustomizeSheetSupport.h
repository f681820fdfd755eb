// The program's Customize sheet read and driven from another process, with
// real clicks: its pages, list rows, drags and the tooltip on show.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <stddef.h>
#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"

namespace apptest {

struct TitledWindowSearch
{
    DWORD pid;
    const char* title;
    HWND found;
};

inline BOOL CALLBACK MatchTitledWindow(HWND window, LPARAM param)
{
    TitledWindowSearch* s = reinterpret_cast<TitledWindowSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == s->pid && ::IsWindowVisible(window) && Title(window) == s->title) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The program's visible top-level window with that title, once it shows.
inline HWND WaitForTitledWindow(const ProgramProcess& program, const char* title, DWORD timeoutMs = 10000)
{
    TitledWindowSearch search{program.Id(), title, nullptr};
    WaitUntil(
        [&] {
            ::EnumWindows(MatchTitledWindow, (LPARAM)&search);
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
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
        },
        3000);
    return page;
}

// A drag with the left button, in steps a hand makes: out of the pressed
// row first, then across, lingering over the target before letting go.
inline void HandDrag(POINT from, POINT to)
{
    MoveTo(from);
    ::Sleep(100);
    SendOne(uitest::ButtonInput(TRUE));
    const std::vector<POINT> steps = {{from.x + 3, from.y + 12}, {from.x + 8, from.y + 40},
                                      {(from.x + to.x) / 2, (from.y + to.y) / 2}, to, {to.x + 1, to.y}};
    for (POINT step : steps) {
        ::Sleep(120);
        SendOne(uitest::MouseMoveInput(CPoint(step.x, step.y)));
    }
    ::Sleep(240);
    SendOne(uitest::ButtonInput(FALSE));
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
