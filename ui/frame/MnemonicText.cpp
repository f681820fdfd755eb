#include "ui/frame/MnemonicText.h"

#include "ui/frame/ToolbarButton.h"

void DrawMnemonicText(HDC dc, LPCSTR text, const RECT& rect, UINT format)
{
    if (text == nullptr)
        return;
    if ((format & DT_NOPREFIX) != 0) {
        RECT area = rect;
        ::DrawTextA(dc, text, -1, &area, format);
        return;
    }
    const CString plain = StripMnemonicMarkers(text);
    const int mnemonic = FindMnemonicPosition(text);
    RECT area = rect;
    ::DrawTextA(dc, plain, plain.GetLength(), &area, format | DT_NOPREFIX);
    if (mnemonic < 0 || mnemonic >= plain.GetLength())
        return;

    // Where DrawText put the line: its size, then the alignment.
    SIZE whole = {};
    ::GetTextExtentPoint32A(dc, plain, plain.GetLength(), &whole);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    const int height = metrics.tmHeight;
    int x = rect.left;
    if (format & DT_RIGHT)
        x = rect.right - whole.cx;
    else if (format & DT_CENTER)
        x = rect.left + (rect.right - rect.left - whole.cx) / 2;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.bottom - rect.top - height) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - height;

    SIZE before = {}, through = {};
    ::GetTextExtentPoint32A(dc, plain, mnemonic, &before);
    ::GetTextExtentPoint32A(dc, plain, mnemonic + 1, &through);
    const int line = y + metrics.tmAscent + 1;
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetTextColor(dc));
    HGDIOBJ old = ::SelectObject(dc, pen);
    POINT previous = {};
    ::MoveToEx(dc, x + before.cx, line, &previous);
    ::LineTo(dc, x + through.cx, line);
    ::MoveToEx(dc, previous.x, previous.y, nullptr);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}
