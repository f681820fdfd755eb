// What the Menu and Mouse page tests share: the page of an open customise
// sheet reached by clicking its tab, the screen centre of a control, and
// 32-bit little-endian values as stored bytes.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <string.h>
#include <initializer_list>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "ui/customize/ToolbarCustomize.h"

namespace uitest {

inline CPoint ControlCentre(HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Clicks the sheet's tab with that text; false when it has none.
inline bool ClickSheetTab(CUIToolbarCustomize* sheet, const char* title)
{
    HWND tabs = reinterpret_cast<HWND>(sheet->SendMessage(PSM_GETTABCONTROL));
    for (int i = 0; i < TabCtrl_GetItemCount(tabs); i++) {
        char text[32] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ::SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        if (strcmp(text, title) != 0)
            continue;
        RECT tab;
        TabCtrl_GetItemRect(tabs, i, &tab);
        CPoint centre((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        ::ClientToScreen(tabs, &centre);
        Click(centre);
        Pump(100);
        return true;
    }
    return false;
}

inline Bytes Le32s(std::initializer_list<UINT> values)
{
    Bytes b;
    for (UINT v : values)
        for (int i = 0; i < 4; i++)
            b.push_back((BYTE)(v >> (8 * i)));
    return b;
}

} // namespace uitest
