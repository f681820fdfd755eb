#include "ui/frame/MnemonicText.h"

#include <vector>

#include "framework/Gdi.h"
#include "ui/frame/ToolbarButton.h"

void DrawMnemonicText(HDC dc, LPCSTR text, const RECT& rect, UINT format)
{
    if (text == nullptr)
        return;
    if ((format & DT_NOPREFIX) != 0) {
        RECT area = rect;
        AfxDrawText(dc, text, -1, &area, format);
        return;
    }
    const CString plain = StripMnemonicMarkers(text);
    // Drawn and measured in UTF-16 units (the A functions would read the
    // bytes in the font's code page); the marked character's place too.
    const std::vector<WCHAR> units = AfxTextUnits(plain, plain.GetLength());
    const int byteMark = FindMnemonicPosition(text);
    const int mnemonic = byteMark < 0 ? -1 : (int)AfxTextUnits(plain, byteMark).size();
    const int length = (int)units.size();
    if (length == 0)
        return;

    // Each character is put where the font's widths say it ends, and the
    // underline below the same places. Left to itself, text output here
    // sets the characters closer than those widths (Wine's hinted glyphs),
    // so that an underline placed from the widths, as DrawText places it,
    // drifts right of its character along the line.
    std::vector<int> ends(length);
    SIZE whole = {};
    ::GetTextExtentExPointW(dc, units.data(), length, 0, nullptr, ends.data(), &whole);
    std::vector<int> advances(length);
    for (int i = 0; i < length; ++i)
        advances[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    int x = rect.left;
    if (format & DT_RIGHT)
        x = rect.right - whole.cx;
    else if (format & DT_CENTER)
        x = rect.left + (rect.right - rect.left - whole.cx) / 2;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - metrics.tmHeight;
    const UINT align = ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ::ExtTextOutW(dc, x, y, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, &rect, units.data(), length, advances.data());
    ::SetTextAlign(dc, align);
    if (mnemonic < 0 || mnemonic >= length)
        return;

    const int from = x + (mnemonic > 0 ? ends[mnemonic - 1] : 0);
    const int to = x + ends[mnemonic];
    const int line = y + metrics.tmAscent + 1;
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetTextColor(dc));
    HGDIOBJ old = ::SelectObject(dc, pen);
    POINT previous = {};
    ::MoveToEx(dc, from, line, &previous);
    ::LineTo(dc, to, line);
    ::MoveToEx(dc, previous.x, previous.y, nullptr);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}
