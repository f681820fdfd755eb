#include "ui/looks/ColorButton.h"

#include <commdlg.h>

IMPLEMENT_DYNAMIC(CUIColorButton, CWnd)

BEGIN_MESSAGE_MAP(CUIColorButton, CWnd)
    ON_WM_PAINT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

const COLORREF kPalette[] = {
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
    RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
    RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
    RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255),
};
const int kPaletteSize = static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0]));

// A cell of the popup: the colour in a dark frame.
HBITMAP MakeCellBitmap(HDC reference, COLORREF colour)
{
    const int size = 14;
    HDC memory = ::CreateCompatibleDC(reference);
    HBITMAP bitmap = ::CreateCompatibleBitmap(reference, size, size);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT frame = {0, 0, size, size};
    HBRUSH border = ::CreateSolidBrush(RGB(128, 128, 128));
    ::FillRect(memory, &frame, border);
    ::DeleteObject(border);
    RECT inner = {1, 1, size - 1, size - 1};
    HBRUSH fill = ::CreateSolidBrush(colour);
    ::FillRect(memory, &inner, fill);
    ::DeleteObject(fill);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return bitmap;
}

} // namespace

CUIColorButton::CUIColorButton()
    : m_columns(-1), m_defaultColor(static_cast<COLORREF>(-1)), m_showDefault(FALSE), m_showMore(FALSE), m_color(0),
      m_notifying(FALSE)
{
}

CUIColorButton::~CUIColorButton() = default;

int CUIColorButton::PaletteSize()
{
    return kPaletteSize;
}

COLORREF CUIColorButton::PaletteColor(int index)
{
    return index >= 0 && index < kPaletteSize ? kPalette[index] : static_cast<COLORREF>(-1);
}

void CUIColorButton::ShowDefaultColorEntry(LPCSTR label, COLORREF colour, BOOL useLibraryLabel)
{
    m_defaultLabel = label != nullptr ? label : (useLibraryLabel ? "Automatic" : "");
    m_defaultColor = colour;
    m_showDefault = TRUE;
}

void CUIColorButton::ShowMoreColorsEntry(LPCSTR label, BOOL enable, BOOL useLibraryLabel)
{
    m_moreLabel = label != nullptr ? label : (useLibraryLabel ? "More Colors..." : "");
    m_showMore = enable;
}

void CUIColorButton::ApplyColor(COLORREF colour)
{
    m_color = colour;
    if (GetSafeHwnd() != nullptr)
    {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CUIColorButton::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const LRESULT state = ::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0);
    UINT frame = DFCS_BUTTONPUSH;
    if (state & BST_PUSHED)
        frame |= DFCS_PUSHED;
    if (!::IsWindowEnabled(m_hWnd))
        frame |= DFCS_INACTIVE;
    ::DrawFrameControl(dc, &client, DFC_BUTTON, frame);
    RECT swatch = client;
    ::InflateRect(&swatch, -4, -4);
    if (m_color != static_cast<COLORREF>(-1) && ::IsWindowEnabled(m_hWnd))
    {
        HBRUSH fill = ::CreateSolidBrush(m_color);
        ::FillRect(dc, &swatch, fill);
        ::DeleteObject(fill);
        ::FrameRect(dc, &swatch, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    }
    if (::GetFocus() == m_hWnd)
    {
        RECT focus = client;
        ::InflateRect(&focus, -2, -2);
        ::DrawFocusRect(dc, &focus);
    }
    ::EndPaint(m_hWnd, &ps);
}

UINT CUIColorButton::TrackPopup()
{
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return PickNothing;
    HDC screen = ::GetDC(nullptr);
    HBITMAP cells[kPaletteSize];
    const int columns = m_columns > 0 ? m_columns : 8;
    const int rows = (kPaletteSize + columns - 1) / columns;
    if (m_showDefault)
        ::AppendMenuA(menu, MF_STRING, PickDefault, m_defaultLabel);
    // A menu fills its columns top to bottom: cell (row, column) of the
    // palette goes at column x rows + row.
    int placed = 0;
    for (int column = 0; column < columns; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            const int index = row * columns + column;
            if (index >= kPaletteSize)
                continue;
            cells[placed] = MakeCellBitmap(screen, kPalette[index]);
            UINT flags = MF_BITMAP;
            if (row == 0 && (column > 0 || m_showDefault))
                flags |= MF_MENUBARBREAK;
            ::AppendMenuA(menu, flags, PickFirstCell + index, reinterpret_cast<LPCSTR>(cells[placed]));
            ++placed;
        }
    }
    if (m_showMore)
    {
        ::AppendMenuA(menu, MF_STRING | MF_MENUBARBREAK, PickMore, m_moreLabel);
    }
    ::ReleaseDC(nullptr, screen);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const UINT pick = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                                         window.left, window.bottom, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    for (int i = 0; i < placed; ++i)
        ::DeleteObject(cells[i]);
    return pick;
}

BOOL CUIColorButton::ApplyPick(UINT pick)
{
    if (pick == PickDefault)
    {
        ApplyColor(static_cast<COLORREF>(-1));
        return TRUE;
    }
    if (pick == PickMore)
    {
        static COLORREF custom[16];
        CHOOSECOLORA choose = {};
        choose.lStructSize = sizeof(choose);
        choose.hwndOwner = m_hWnd;
        choose.rgbResult = m_color != static_cast<COLORREF>(-1) ? m_color : 0;
        choose.lpCustColors = custom;
        choose.Flags = CC_RGBINIT | CC_FULLOPEN;
        if (!::ChooseColorA(&choose))
            return FALSE;
        ApplyColor(choose.rgbResult);
        return TRUE;
    }
    if (pick >= PickFirstCell && pick < static_cast<UINT>(PickFirstCell + kPaletteSize))
    {
        ApplyColor(kPalette[pick - PickFirstCell]);
        return TRUE;
    }
    return FALSE;
}

BOOL CUIColorButton::OnClicked()
{
    // The notification this button sends itself after a pick passes on to
    // the parent.
    if (m_notifying)
        return FALSE;
    if (ApplyPick(TrackPopup()))
    {
        m_notifying = TRUE;
        ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_hWnd));
        m_notifying = FALSE;
    }
    return TRUE;
}
