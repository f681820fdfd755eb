// Painting of the icon button: face, border, icon or bitmap, title.
#include "app/IconButton.h"

#include "framework/Gdi.h"

namespace {

// Opaque text output with no characters fills the rectangle in the background colour, so no brush
// has to be made or freed. The DC gets its previous background colour back.
void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

// Builds a one-pixel frame from four filled strips inside rect. The top and left strips stop one
// pixel short, so the top right and bottom left corners take the bottomRight colour: in a 10 by 10
// rectangle at 0,0 the top strip covers x 0 to 8 and the right strip x 9 at full height.
void Frame3d(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    FillColor(dc, CRect(rect.left, rect.top, rect.right - 1, rect.top + 1), topLeft);
    FillColor(dc, CRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), topLeft);
    FillColor(dc, CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), bottomRight);
    FillColor(dc, CRect(rect.right - 1, rect.top, rect.right, rect.bottom), bottomRight);
}

} // namespace

// Stores the request's state in members first, because the drawing methods read those and not the
// request. Each later step paints over the earlier ones, so the background must come first and the
// focus rectangle last.
void CIconButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const BOOL selected = (drawItem->itemState & ODS_SELECTED) != 0;
    // A check button stays sunken while checked, another button while its drop-down menu is open,
    // even when Windows does not report it as selected.
    m_pressed = selected || (m_checkMode ? m_checked : m_menuOpen);
    m_focused = (drawItem->itemState & ODS_FOCUS) != 0;
    m_disabled = (drawItem->itemState & ODS_DISABLED) != 0;

    CRect client = drawItem->rcItem;
    ::SetBkMode(drawItem->hDC, TRANSPARENT);
    // DrawBackground may shrink this copy, and the border then follows the smaller rectangle,
    // while client keeps the full size for image, text and focus.
    CRect rect = client;
    DrawBackground(dc, rect);
    DrawBorder(dc, rect);
    CRect textArea = client;
    if (m_hoverIcon)
        DrawIcon(dc, client, textArea);
    if (m_bitmap)
        DrawBitmap(dc, client, textArea);
    char text[256] = {};
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    if (text[0])
        DrawTitle(dc, textArea);
    if (m_focused && (!m_flat || m_focusRectWhenFlat)) {
        CRect focus = client;
        focus.DeflateRect(3, 3);
        ::DrawFocusRect(drawItem->hDC, &focus);
    }
}

void CIconButton::DrawBackground(CDC* dc, CRect& rect)
{
    HDC hdc = dc->GetSafeHdc();
    if (!m_flat && (m_focused || m_defaultButton)) {
        ::FrameRect(hdc, &rect, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        rect.DeflateRect(1, 1);
    }
    // Hovered or pressed wins over focused, and focused over idle. DrawTitle picks its text colour
    // in the same order, so a change here is needed there too.
    const COLORREF back = (m_hovering || m_pressed) ? m_activeBack : m_focused ? m_focusBack : m_idleBack;
    FillColor(hdc, rect, back);
}

void CIconButton::DrawBorder(CDC* dc, CRect& rect)
{
    HDC hdc = dc->GetSafeHdc();
    if (m_pressed) {
        if (!m_flat)
            ::FrameRect(hdc, &rect, ::GetSysColorBrush(COLOR_BTNSHADOW));
        else if (m_drawBorder)
            Frame3d(hdc, rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        // Leaving here keeps the raised frames from being painted over the sunken one.
        return;
    }
    if (!m_flat) {
        Frame3d(hdc, rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        Frame3d(hdc, inner, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    } else if (m_hovering && m_drawBorder) {
        Frame3d(hdc, rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
}

void CIconButton::DrawIcon(CDC* dc, const CRect& client, CRect& textArea)
{
    // A check button keeps its idle icon under the mouse and changes it only when pressed or
    // checked; an ordinary button changes it on hovering as well.
    const BOOL useIdle = m_idleIcon && !m_pressed && (m_checkMode || !m_hovering);
    HICON icon = useIdle ? m_idleIcon : m_hoverIcon;
    const CSize size = useIdle ? m_idleSize : m_hoverSize;
    const BOOL hasText = ::GetWindowTextLengthA(m_hWnd) > 0;
    // Only buttons that are not check buttons shift by the pressed offset. DrawTitle uses the same
    // condition, so image and text move together.
    const CPoint at = IconButtonImageOrigin(client, size, hasText, m_margin, m_pressedOffset,
                                            m_pressed && !m_checkMode);
    if (hasText)
        textArea.left = client.left + size.cx + m_margin.cx;
    ::DrawStateA(dc->GetSafeHdc(), nullptr, nullptr, (LPARAM)icon, 0, at.x, at.y, size.cx, size.cy,
                 DST_ICON | (m_disabled ? DSS_DISABLED : 0));
}

void CIconButton::DrawBitmap(CDC* dc, const CRect& client, CRect& textArea)
{
    BITMAP info = {};
    ::GetObjectA(m_bitmap, sizeof info, &info);
    const CSize size(info.bmWidth, info.bmHeight);
    const BOOL hasText = ::GetWindowTextLengthA(m_hWnd) > 0;
    const CPoint at = IconButtonImageOrigin(client, size, hasText, m_margin, m_pressedOffset,
                                            m_pressed && !m_checkMode);
    if (hasText)
        textArea.left = client.left + size.cx + m_margin.cx;
    ::SetBkColor(dc->GetSafeHdc(), RGB(255, 255, 255));
    ::DrawStateA(dc->GetSafeHdc(), nullptr, nullptr, (LPARAM)m_bitmap, 0, at.x, at.y, size.cx, size.cy,
                 DST_BITMAP | (m_disabled ? DSS_DISABLED : 0));
}

void CIconButton::DrawTitle(CDC* dc, CRect textArea)
{
    HDC hdc = dc->GetSafeHdc();
    char text[256] = {};
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    if (m_pressed && !m_checkMode)
        textArea.OffsetRect(m_pressedOffset.cx, m_pressedOffset.cy);
    // DrawText cannot centre wrapped text vertically, so its height is measured first and the
    // block placed by hand: 20 pixels of text in a 50-pixel area start 15 pixels down.
    CRect measured = textArea;
    AfxDrawText(hdc, text, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    CRect centred = textArea;
    centred.top += (textArea.Height() - measured.Height()) / 2;
    centred.bottom = centred.top + measured.Height();
    // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
    // copy over it. In the other order the highlight would cover the text.
    if (m_disabled) {
        CRect shifted = centred;
        shifted.OffsetRect(1, 1);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        AfxDrawText(hdc, text, -1, &shifted, DT_WORDBREAK | DT_CENTER);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNSHADOW));
        AfxDrawText(hdc, text, -1, &centred, DT_WORDBREAK | DT_CENTER);
        return;
    }
    const BOOL active = m_hovering || m_pressed;
    ::SetTextColor(hdc, active ? m_activeText : m_focused ? m_focusText : m_idleText);
    ::SetBkColor(hdc, active ? m_activeBack : m_focused ? m_focusBack : m_idleBack);
    AfxDrawText(hdc, text, -1, &centred, DT_WORDBREAK | DT_CENTER);
}
