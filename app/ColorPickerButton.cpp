#include "app/ColorPickerButton.h"

#include <stdio.h>

#include "framework/CommonDialogs.h"
#include "framework/Gdi.h"

namespace {

const BYTE kGreys[SwatchRows] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};

// Rows of the 16 x 16 eyedropper, leftmost pixel in the highest bit.
const WORD kEyedropperAnd[16] = {0xFFF1, 0xFFE0, 0xFFC0, 0xFF00, 0xFF81, 0xFF03, 0xFE07, 0xFC17,
                                 0xF83F, 0xF07F, 0xE0FF, 0xC1FF, 0x83FF, 0x87FF, 0x0FFF, 0x3FFF};
const WORD kEyedropperXor[16] = {0x0000, 0x000C, 0x0008, 0x0010, 0x0000, 0x0040, 0x00E0, 0x01C0,
                                 0x0380, 0x0700, 0x0E00, 0x1C00, 0x3800, 0x3000, 0x4000, 0x0000};

HCURSOR CreateEyedropperCursor()
{
    const int cx = ::GetSystemMetrics(SM_CXCURSOR);
    const int cy = ::GetSystemMetrics(SM_CYCURSOR);
    if (cx < 16 || cx > 99 || cy < 16 || cy > 99)
        return nullptr;
    std::vector<BYTE> andMask, xorMask;
    SwatchEyedropperMasks(cx, cy, andMask, xorMask);
    return ::CreateCursor(::GetModuleHandleA(nullptr), 0, 15, cx, cy, andMask.data(), xorMask.data());
}

} // namespace

COLORREF SwatchCellColor(int index)
{
    if (index < 0 || index >= SwatchCellCount)
        return RGB(0, 0, 0);
    const int column = index % SwatchColumns;
    const int row = index / SwatchColumns;
    if (column == 0)
        return RGB(kGreys[row], kGreys[row], kGreys[row]);
    const int red = (row >= 6 ? 3 : 0) + (column - 1) / 6;
    const int green = (column - 1) % 6;
    const int blue = row % 6;
    return RGB(red * 51, green * 51, blue * 51);
}

int SwatchCellAt(int dx, int dy)
{
    if (dx <= 0 || dy <= 0 || dx >= SwatchColumns * 10 || dy >= SwatchRows * 10)
        return -1;
    if (dx % 10 == 0 || dy % 10 == 0)
        return -1;
    return dx / 10 + (dy / 10) * SwatchColumns;
}

CRect SwatchCellRect(int index)
{
    const int x = (index % SwatchColumns) * 10;
    const int y = (index / SwatchColumns) * 10;
    return CRect(x, y, x + 9, y + 9);
}

CPoint SwatchPalettePlacement(const CRect& buttonScreen, int screenWidth, int screenHeight)
{
    int left = buttonScreen.left;
    int top = buttonScreen.bottom - 1;
    if (left > screenWidth - SwatchPaletteWidth)
        left = screenWidth - SwatchPaletteWidth;
    if (left < 0)
        left = 0;
    // Above the button near the bottom edge, overlapping it by the same one
    // pixel as below: placed from the button's bottom the palette would cover
    // the very swatch it belongs to.
    if (top > screenHeight - SwatchPaletteHeight)
        top = buttonScreen.top + 1 - SwatchPaletteHeight;
    if (top < 0)
        top = 0;
    return CPoint(left, top);
}

void SwatchColorText(COLORREF color, char* text, size_t size)
{
    snprintf(text, size, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
}

void SwatchEyedropperMasks(int cx, int cy, std::vector<BYTE>& andMask, std::vector<BYTE>& xorMask)
{
    const int stride = (cx + 15) / 16 * 2;
    andMask.assign((size_t)stride * cy, 0xFF);
    xorMask.assign((size_t)stride * cy, 0x00);
    for (int row = 0; row < 16 && row < cy; ++row) {
        andMask[row * stride] = HIBYTE(kEyedropperAnd[row]);
        andMask[row * stride + 1] = LOBYTE(kEyedropperAnd[row]);
        xorMask[row * stride] = HIBYTE(kEyedropperXor[row]);
        xorMask[row * stride + 1] = LOBYTE(kEyedropperXor[row]);
    }
}

IMPLEMENT_DYNAMIC(CSwatchButton, CButton)

BEGIN_MESSAGE_MAP(CSwatchButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_SETCURSOR, OnPaletteCursor)
    ON_MESSAGE(WM_SWATCH_CUSTOM, OnCustomColor)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSwatchButton::CSwatchButton()
    : m_color(::GetSysColor(COLOR_BTNFACE)), m_palette(nullptr), m_paletteOpen(FALSE),
      m_eyedropper(CreateEyedropperCursor())
{
}

CSwatchButton::~CSwatchButton()
{
    if (m_eyedropper)
        ::DestroyCursor(m_eyedropper);
}

void CSwatchButton::SetColor(COLORREF color)
{
    m_color = color;
    if (!::IsWindow(m_hWnd))
        return;
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), (LPARAM)m_hWnd);
    Invalidate(TRUE);
}

void CSwatchButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // Everything is painted while the background is erased.
}

BOOL CSwatchButton::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF white = RGB(255, 255, 255);

    dc->FillSolidRect(&client, face);
    if (!m_paletteOpen)
        dc->Draw3dRect(&client, white, dark);

    CRect well = client;
    well.DeflateRect(3, 3);
    dc->FillSolidRect(&well, m_color);

    // The sunken ring one pixel further out, open at the bottom-right corner
    // where the arrow sits.
    const int l = well.left - 1, t = well.top - 1, r = well.right, b = well.bottom;
    dc->FillSolidRect(l, t, r - l + 1, 1, dark);
    dc->FillSolidRect(l, t, 1, b - t + 1, dark);
    dc->FillSolidRect(l + 1, b, r - 6 - l, 1, white);
    dc->FillSolidRect(r - 6, b - 4, 1, 5, white);
    dc->FillSolidRect(r - 6, b - 4, 7, 1, white);
    dc->FillSolidRect(r, t + 1, 1, b - 3 - t, white);

    // The notch and its arrow.
    dc->FillSolidRect(r - 5, b - 3, 6, 4, face);
    dc->FillSolidRect(r - 5, b - 3, 5, 1, RGB(0, 0, 0));
    dc->FillSolidRect(r - 4, b - 2, 3, 1, RGB(0, 0, 0));
    dc->FillSolidRect(r - 3, b - 1, 1, 1, RGB(0, 0, 0));
    return TRUE;
}

LRESULT CSwatchButton::OnPaletteCursor(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0) {
        // A request from the palette: 0 the eyedropper, 1 the arrow.
        ::SetCursor(lParam == 0 && m_eyedropper ? m_eyedropper : ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        return TRUE;
    }
    const UINT hitTest = LOWORD(lParam);
    if (m_paletteOpen && m_eyedropper && hitTest != HTCLIENT)
        ::SetCursor(m_eyedropper);
    else
        ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    return TRUE;
}

void CSwatchButton::ClosePalette()
{
    if (m_palette && ::IsWindow(m_palette))
        ::DestroyWindow(m_palette);
    m_palette = nullptr;
    ::UnregisterClassA("ColorPalette", ::GetModuleHandleA(nullptr));
    m_paletteOpen = FALSE;
}

void CSwatchButton::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_paletteOpen) {
        // A press on the swatch while the palette was open closes it (the
        // palette loses activation and reports), so the release finds it
        // gone. The button's own BN_CLICKED would reach the parent as the
        // WM_COMMAND that announces a new colour: end the press without it.
        (void)flags;
        (void)point;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        SendMessage(BM_SETSTATE, FALSE);
        return;
    }
    if (!TakePaletteReport()) {
        // A real release over the button, after a press made while the
        // palette had let go of the mouse: no choice. The default handling
        // would tell the parent BN_CLICKED, which reads as a new colour; the
        // palette takes the mouse back instead.
        if (m_palette)
            ::SetCapture(m_palette);
        return;
    }
    // The palette's report: the picked colour in wParam.
    const MSG* msg = GetCurrentMessage();
    const COLORREF picked = (COLORREF)msg->wParam;
    ClosePalette();
    if (picked == m_color)
        Invalidate(TRUE);
    else
        SetColor(picked);
}

LRESULT CSwatchButton::OnCustomColor(WPARAM, LPARAM)
{
    ClosePalette();
    Invalidate(TRUE);
    CColorDialog dialog(m_color, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK)
        SetColor(dialog.GetColor());
    return 0;
}

void CSwatchButton::OnDestroy()
{
    if (m_paletteOpen)
        ClosePalette();
    CButton::OnDestroy();
}
