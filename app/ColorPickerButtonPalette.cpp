// The swatch button's palette window and the button's opening of it. The
// palette holds the mouse capture while open, so its mouse moves cover the
// whole screen: that is the eyedropper.
#include "app/ColorPickerButton.h"

#include "framework/Gdi.h"

namespace {

// One palette at a time: its state is process-wide.
struct PaletteState
{
    HWND owner = nullptr;
    COLORREF current = 0;
    // The colour the palette opened with; current returns to it over the bottom strip.
    COLORREF initial = 0;
    // In screen coordinates, as OnLButtonDown posts it; moves are converted to match before
    // comparing.
    POINT pressPoint = {};
    BOOL moved = FALSE;
    int cell = -1;
    BOOL reported = FALSE;  // a pick posted to the owner, not yet handled
    HFONT font = nullptr;
    HWND customButton = nullptr;
};
PaletteState g_palette;

const CRect kPreviewBox(5, 125, 40, 143);
const CRect kPreviewFrame(4, 124, 41, 144);
const CRect kStrip(0, 120, SwatchPaletteWidth, SwatchPaletteHeight);

void FillRectColor(HDC dc, const RECT& rect, COLORREF color)
{
    // Opaque text output without any text just fills the rectangle in the background colour, so no
    // brush has to be created and deleted for each cell.
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

void InvalidateCell(HWND palette, int cell)
{
    if (cell < 0)
        return;
    CRect rect = SwatchCellRect(cell);
    // No erase is asked for: PaintPalette fills the cell again, and that removes an old focus
    // rectangle.
    rect.InflateRect(1, 1);
    ::InvalidateRect(palette, &rect, FALSE);
}

void PaintPalette(HWND palette, HDC dc)
{
    for (int i = 0; i < SwatchCellCount; ++i) {
        const CRect cell = SwatchCellRect(i);
        FillRectColor(dc, cell, SwatchCellColor(i));
    }
    if (g_palette.cell >= 0) {
        // DrawFocusRect inverts pixels, so it must follow the fill; drawn twice over the same
        // pixels it would vanish.
        CRect focus = SwatchCellRect(g_palette.cell);
        ::DrawFocusRect(dc, &focus);
    }
    FillRectColor(dc, kPreviewBox, g_palette.current);
    char text[16];
    SwatchColorText(g_palette.current, text, sizeof text);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = g_palette.font ? ::SelectObject(dc, g_palette.font) : nullptr;
    AfxTextOut(dc, 80, 127, text, (int)strlen(text));
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
    (void)palette;
}

void EraseBackground(HDC dc)
{
    const COLORREF black = RGB(0, 0, 0);
    // A cell covers 9 pixels and the line takes the tenth: column 2 spans x 20 to 28, with its
    // line at 29.
    for (int x = 9; x < SwatchPaletteWidth - 1; x += 10)
        FillRectColor(dc, CRect(x, 0, x + 1, 120), black);
    for (int y = 9; y < 120; y += 10)
        FillRectColor(dc, CRect(0, y, 190, y + 1), black);
    ::FillRect(dc, &kStrip, (HBRUSH)::GetStockObject(LTGRAY_BRUSH));
    ::FrameRect(dc, &kPreviewFrame, (HBRUSH)::GetStockObject(BLACK_BRUSH));
}

void DrawCustomButton(const DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    CRect rect = item->rcItem;
    ::FillRect(dc, &rect, (HBRUSH)::GetStockObject(LTGRAY_BRUSH));
    const BOOL pressed = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) == (ODS_SELECTED | ODS_FOCUS);
    const COLORREF light = pressed ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const COLORREF dark = pressed ? RGB(255, 255, 255) : RGB(0, 0, 0);
    FillRectColor(dc, CRect(rect.left, rect.top, rect.right - 1, rect.top + 1), light);
    FillRectColor(dc, CRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), light);
    FillRectColor(dc, CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), dark);
    FillRectColor(dc, CRect(rect.right - 1, rect.top, rect.right, rect.bottom), dark);
    const int shift = pressed ? 1 : 0;
    const COLORREF fills[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
    const COLORREF frame = ::GetSysColor(COLOR_3DDKSHADOW);
    for (int i = 0; i < 3; ++i) {
        const int at = 3 + 2 * i + shift;
        CRect square(rect.left + at, rect.top + at, rect.left + at + 5, rect.top + at + 5);
        FillRectColor(dc, square, frame);
        square.DeflateRect(1, 1);
        FillRectColor(dc, square, fills[i]);
    }
}

COLORREF PixelUnder(POINT screen)
{
    // With no window there, the null handle yields the screen's DC and the rectangle stays zero,
    // so screen coordinates still fit.
    HWND under = ::WindowFromPoint(screen);
    COLORREF color = CLR_INVALID;
    if (HDC dc = ::GetWindowDC(under)) {
        RECT window = {};
        ::GetWindowRect(under, &window);
        // A window DC has its origin at the window's outer corner, frame included, hence the
        // subtraction of the window rectangle's corner.
        color = ::GetPixel(dc, screen.x - window.left, screen.y - window.top);
        ::ReleaseDC(under, dc);
    }
    if (color == CLR_INVALID) {
        // Another process's window may refuse its DC: the screen shows it too.
        HDC dc = ::GetDC(nullptr);
        color = ::GetPixel(dc, screen.x, screen.y);
        ::ReleaseDC(nullptr, dc);
    }
    return color == CLR_INVALID ? g_palette.current : color;
}

void OnPaletteMouseMove(HWND palette, POINT point)
{
    // The captured mouse reports in palette client coordinates even far outside the palette, so
    // the point is converted before it is compared or sampled.
    POINT screen = point;
    ::ClientToScreen(palette, &screen);
    COLORREF pixel = g_palette.current;
    // At the press point itself nothing is sampled and current holds, so a press without movement
    // does not count as moved.
    if (screen.x != g_palette.pressPoint.x || screen.y != g_palette.pressPoint.y) {
        g_palette.moved = TRUE;
        pixel = PixelUnder(screen);
    }
    RECT window = {};
    ::GetWindowRect(palette, &window);
    BOOL arrow = FALSE;
    if (::PtInRect(&window, screen)) {
        // The one-pixel border shifts window coordinates against client ones: the line at client x
        // 9 is dx 10, which SwatchCellAt rejects as a line. For dx 25, dy 13 it returns 2 + 1 * 19
        // = 21.
        const int dx = screen.x - window.left;
        const int dy = screen.y - window.top;
        int cell = -1;
        if (dy < 120) {
            cell = SwatchCellAt(dx, dy);
        } else {
            g_palette.current = g_palette.initial;
            RECT custom = {};
            ::GetWindowRect(g_palette.customButton, &custom);
            // While the palette has the capture its child button gets no mouse input; letting go
            // here makes a click on it possible.
            if (::PtInRect(&custom, screen)) {
                ::ReleaseCapture();
            } else {
                ::SendMessageA(g_palette.owner, WM_SETCURSOR, 0, 1);
                arrow = TRUE;
            }
        }
        // Only a change of cell matters here. Sliding from cell 21 onto a grid line gives -1,
        // which removes the highlight but keeps the colour of cell 21 in current.
        if (cell != g_palette.cell) {
            InvalidateCell(palette, g_palette.cell);
            if (cell >= 0) {
                g_palette.current = pixel;
                InvalidateCell(palette, cell);
            }
            ::InvalidateRect(palette, &kStrip, TRUE);
            g_palette.cell = cell;
        }
    } else {
        // The strip is erased too, because the hex text is drawn transparent and would pile up on
        // the previous text.
        g_palette.current = pixel;
        ::InvalidateRect(palette, &kStrip, TRUE);
    }
    // Windows sends no WM_SETCURSOR while the mouse is captured, so the move itself has to ask the
    // owner for the cursor.
    if (!arrow)
        ::SendMessageA(g_palette.owner, WM_SETCURSOR, 0, 0);
}

void ReportPick(POINT point)
{
    if (g_palette.moved || (point.x == g_palette.pressPoint.x && point.y == g_palette.pressPoint.y)) {
        // Set before posting, so that the owner can tell this WM_LBUTTONUP, whose wParam is a
        // colour and not key flags, from a real release.
        g_palette.reported = TRUE;
        ::PostMessageA(g_palette.owner, WM_LBUTTONUP, (WPARAM)g_palette.current, MAKELPARAM(point.x, point.y));
    }
}

LRESULT CALLBACK SwatchPaletteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        g_palette.owner = create->hwndParent;
        g_palette.current = ::GetSysColor(COLOR_BTNFACE);
        // SimSun by its Chinese name, in the process's code page (UTF-8);
        // without the font the system substitutes one.
        g_palette.font = ::CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 134, 3, 2, 1, 2, "\xE5\xAE\x8B\xE4\xBD\x93");
        g_palette.customButton = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 167, 126,
                                                   16, 16, hwnd, (HMENU)(INT_PTR)SwatchCustomButtonId,
                                                   ::GetModuleHandleA(nullptr), nullptr);
        return 0;
    }
    case WM_DESTROY:
        if (g_palette.font)
            ::DeleteObject(g_palette.font);
        g_palette.font = nullptr;
        g_palette.customButton = nullptr;
        return 0;
    case WM_SWATCH_SETCOLOR:
        g_palette.current = g_palette.initial = (COLORREF)wParam;
        return 0;
    case WM_LBUTTONDOWN:
        // The cast keeps the sign: x = -5, possible on a monitor left of the primary one, arrives
        // as 0xFFFB and is -5 again as a short.
        g_palette.pressPoint.x = (short)LOWORD(lParam);
        g_palette.pressPoint.y = (short)HIWORD(lParam);
        g_palette.moved = FALSE;
        ::InvalidateRect(hwnd, &kPreviewBox, FALSE);
        return 0;
    case WM_MOUSEMOVE: {
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        OnPaletteMouseMove(hwnd, point);
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        ReportPick(point);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            ReportPick(point);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        PaintPalette(hwnd, dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        ::GetClientRect(hwnd, &client);
        ::FillRect((HDC)wParam, &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        EraseBackground((HDC)wParam);
        return 1;
    }
    case WM_DRAWITEM:
        if (wParam == SwatchCustomButtonId) {
            DrawCustomButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_COMMAND:
        // Posted, not sent: the owner answers by destroying this window, which should wait until
        // the click has been dealt with.
        if (LOWORD(wParam) == SwatchCustomButtonId) {
            ::PostMessageA(g_palette.owner, WM_SWATCH_CUSTOM, 0, 0);
            return 0;
        }
        break;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

BOOL CSwatchButton::TakePaletteReport()
{
    const BOOL reported = g_palette.reported;
    g_palette.reported = FALSE;
    return reported;
}

void CSwatchButton::OnLButtonDown(UINT flags, CPoint point)
{
    // The standard button handling captures the mouse for the button; running it first lets
    // SetCapture below pass the mouse on to the palette.
    CButton::OnLButtonDown(flags, point);
    if (!m_paletteOpen) {
        // The class is registered for each opening and ClosePalette unregisters it; a class left
        // registered would make the next RegisterClassA fail.
        WNDCLASSA wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = SwatchPaletteProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "ColorPalette";
        if (!::RegisterClassA(&wc))
            AfxThrowResourceException();

        HDC screen = ::GetDC(nullptr);
        const int width = ::GetDeviceCaps(screen, HORZRES);
        const int height = ::GetDeviceCaps(screen, VERTRES);
        ::ReleaseDC(nullptr, screen);
        CRect button;
        GetWindowRect(&button);
        const CPoint at = SwatchPalettePlacement(button, width, height);
        m_palette = ::CreateWindowExA(WS_EX_TOPMOST, "ColorPalette", "Palatte", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                      at.x, at.y, SwatchPaletteWidth, SwatchPaletteHeight, m_hWnd, nullptr,
                                      wc.hInstance, nullptr);
        // m_paletteOpen stays FALSE and ClosePalette will not run for this press, so the class has
        // to be unregistered here.
        if (!m_palette) {
            ::UnregisterClassA("ColorPalette", wc.hInstance);
            return;
        }
        ::PostMessageA(m_palette, WM_SWATCH_SETCOLOR, (WPARAM)m_color, 0);
        ::ShowWindow(m_palette, SW_SHOW);
        ::SetCapture(m_palette);
        // A report left over from the previous palette would make a real release look like a pick.
        g_palette.reported = FALSE;
        m_paletteOpen = TRUE;
    }
    // Also reached with the palette already open: a new press then gives it a new starting point
    // and clears moved.
    CPoint screenPoint = point;
    ClientToScreen(&screenPoint);
    ::PostMessageA(m_palette, WM_LBUTTONDOWN, (WPARAM)m_color, MAKELPARAM(screenPoint.x, screenPoint.y));
    Invalidate(TRUE);
}
