/*
 * Implements an owner-drawn button with a hover and an idle icon that can also act as a check box,
 * drop down a menu or open a link. PreSubclassWindow reads the role from the control's original
 * style and then makes it owner-drawn, and OnSetStyle keeps it so. OnMouseMove turns the hover
 * state on, and the leave, focus, activation, cancel and disable handlers turn it off through
 * CancelHover. Changes of state invalidate the window so that it is painted anew. OnClicked picks
 * the action in a fixed order: check mode first, then the menu, then the link.
 */
#include "app/IconButton.h"

#include <commctrl.h>
#include <shellapi.h>
#include <string.h>
#include <vector>

#include "framework/App.h"
#include "framework/Gdi.h"

namespace {

// Loaded without LR_SHARED, so the icon belongs to the caller and has to be destroyed; the button
// does that in FreeImages.
HICON LoadIconResource(int id, int width, int height)
{
    return (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, width, height,
                               LR_DEFAULTCOLOR);
}

// Twice the hot spot: how the button reads an icon's size.
BOOL ReadIconSize(HICON icon, CSize& size)
{
    // GetIconInfo hands out new bitmaps with each call. Both are deleted below, or every size
    // query would leak GDI objects.
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return FALSE;
    size = CSize((int)info.xHotspot * 2, (int)info.yHotspot * 2);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return TRUE;
}

} // namespace

// Weighs the channels by perceived brightness and cuts off the fraction: RGB(200, 100, 50) gives
// 59.8 + 58.7 + 5.7 = 124.2, hence RGB(124, 124, 124). Black is returned unchanged.
COLORREF IconGreyPixel(COLORREF color)
{
    if ((color & 0xFFFFFF) == 0)
        return color;
    const int grey = (int)(0.299 * GetRValue(color) + 0.587 * GetGValue(color) + 0.114 * GetBValue(color));
    return RGB(grey, grey, grey);
}

// Takes a quarter off each channel and cuts off the fraction: RGB(200, 100, 50) becomes RGB(150,
// 75, 37). Black is returned unchanged.
COLORREF IconDarkPixel(COLORREF color)
{
    if ((color & 0xFFFFFF) == 0)
        return color;
    const auto darker = [](int c) { return (int)(c - 0.25 * c); };
    return RGB(darker(GetRValue(color)), darker(GetGValue(color)), darker(GetBValue(color)));
}

// Draws the icon's image into a 32-bit bitmap, runs convert over each pixel and builds a new icon
// from the result with the source's mask, so the transparent area keeps its shape. The source icon
// is left alone and the caller owns the new one. Null is returned when the icon is null or a step
// fails.
HICON CreateConvertedIcon(HICON icon, COLORREF (*convert)(COLORREF))
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    // For an icon the system reports the centre as hot spot, so a 32 by 32 icon gives 16 and 16,
    // doubled here to its size.
    const int width = (int)info.xHotspot * 2;
    const int height = (int)info.yHotspot * 2;
    HICON result = nullptr;
    if (width > 0 && height > 0) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = ::GetDC(nullptr);
        HBITMAP copy = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        if (copy && dc) {
            HGDIOBJ old = ::SelectObject(dc, copy);
            ::DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_IMAGE);
            ::GdiFlush();
            // GDI batches its drawing, so the flush has to come before the bitmap's memory is read
            // directly.
            DWORD* pixels = static_cast<DWORD*>(bits);
            for (int i = 0; i < width * height; ++i) {
                const DWORD p = pixels[i];
                // A bitmap pixel holds red in bits 16 to 23 and blue in the lowest byte, while a
                // COLORREF has them the other way round. Pixel 0xFF102030 therefore goes to
                // convert as RGB(0x10, 0x20, 0x30), and is put back in bitmap order with its top
                // byte, 0xFF, kept.
                const COLORREF c = convert(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
                pixels[i] = (p & 0xFF000000) | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
            }
            ::SelectObject(dc, old);
            // The bitmap was taken out of the device context just before, since it should not be
            // selected anywhere while an icon is made from it. CreateIconIndirect copies both
            // bitmaps, which is why they can be deleted afterwards.
            ICONINFO made = {};
            made.fIcon = TRUE;
            made.xHotspot = info.xHotspot;
            made.yHotspot = info.yHotspot;
            made.hbmMask = info.hbmMask;
            made.hbmColor = copy;
            result = ::CreateIconIndirect(&made);
        }
        if (dc)
            ::DeleteDC(dc);
        if (copy)
            ::DeleteObject(copy);
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return result;
}

// With text the icon sits at the left margin, otherwise it is centred; vertically it is centred in
// both cases. For a client area of 100 by 30, a 16 by 16 icon and a margin of 3, the origin is (3,
// 7) with text and (42, 7) without. A pressed offset of (1, 1) moves the latter to (43, 8).
CPoint IconButtonImageOrigin(const CRect& client, CSize icon, BOOL hasText, CSize margin, CSize pressedOffset,
                             BOOL movePressed)
{
    CPoint origin;
    if (hasText)
        origin = CPoint(client.left + margin.cx, client.top + (client.Height() - icon.cy) / 2);
    else
        origin = CPoint(client.left + (client.Width() - icon.cx) / 2, client.top + (client.Height() - icon.cy) / 2);
    if (movePressed)
        origin.Offset(pressedOffset.cx, pressedOffset.cy);
    return origin;
}

IMPLEMENT_DYNAMIC(CIconButton, CButton)

BEGIN_MESSAGE_MAP(CIconButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_WM_GETDLGCODE()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_MEASUREITEM()
    ON_WM_MENUCHAR()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CIconButton::CIconButton()
    : m_margin(3, 3), m_pressedOffset(1, 1), m_flat(TRUE), m_hovering(FALSE), m_pressed(FALSE), m_focused(FALSE),
      m_disabled(FALSE), m_defaultButton(FALSE), m_checkMode(FALSE), m_drawBorder(TRUE), m_focusRectWhenFlat(FALSE),
      m_menuOwner(nullptr), m_menuOpen(FALSE), m_cursor(nullptr), m_toolTip(nullptr), m_alwaysTrack(TRUE),
      m_checked(FALSE), m_templateType(0), m_toolTipStyle(0), m_hoverIcon(nullptr), m_idleIcon(nullptr),
      m_bitmap(nullptr), m_callbackWnd(nullptr), m_callbackMessage(0), m_callbackValue(0)
{
    // An empty m_link means that the button has no link; OnClicked tests this first character.
    m_link[0] = 0;
    ResetColors();
}

CIconButton::~CIconButton()
{
    FreeImages();
    if (m_cursor)
        ::DestroyCursor(m_cursor);
}

void CIconButton::ResetColors()
{
    m_activeBack = m_idleBack = m_focusBack = ::GetSysColor(COLOR_BTNFACE);
    m_activeText = m_idleText = m_focusText = ::GetSysColor(COLOR_BTNTEXT);
}

// Destroys the images the button owns and resets handles and sizes, so it can be called again at
// once. The idle icon may be the same handle as the hover icon, and is then destroyed just once.
void CIconButton::FreeImages()
{
    if (m_idleIcon && m_idleIcon != m_hoverIcon)
        ::DestroyIcon(m_idleIcon);
    if (m_hoverIcon)
        ::DestroyIcon(m_hoverIcon);
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    m_hoverIcon = m_idleIcon = nullptr;
    m_bitmap = nullptr;
    m_hoverSize = m_idleSize = CSize(0, 0);
}

// The two copy modes share one parameter with resource ids, so an idle icon whose id equals a mode
// value cannot be chosen here. A mode is passed on disguised as a handle, which SetIcons replaces
// before any icon function sees it.
DWORD CIconButton::LoadIcons(int hoverId, int width, int height, int idleIdOrMode, int idleWidth, int idleHeight)
{
    HICON hover = LoadIconResource(hoverId, width, height);
    HICON idle = nullptr;
    if (idleIdOrMode == ICONBUTTON_GREY_COPY || idleIdOrMode == ICONBUTTON_DARK_COPY)
        idle = (HICON)(INT_PTR)idleIdOrMode;
    else if (idleIdOrMode != 0)
        idle = LoadIconResource(idleIdOrMode, idleWidth, idleHeight);
    return SetIcons(hover, idle);
}

// Takes ownership of the icons given, and destroys the previous ones first, so the handles passed
// must not be those the button already holds. A null hover icon just clears the images and returns
// 0. If an icon's size cannot be read, the new icons are destroyed as well and the result is 1.
DWORD CIconButton::SetIcons(HICON hover, HICON idleOrMode)
{
    FreeImages();
    if (!hover)
        return 0;
    HICON idle = idleOrMode;
    if (idleOrMode == (HICON)(INT_PTR)ICONBUTTON_GREY_COPY)
        idle = CreateConvertedIcon(hover, IconGreyPixel);
    else if (idleOrMode == (HICON)(INT_PTR)ICONBUTTON_DARK_COPY)
        idle = CreateConvertedIcon(hover, IconDarkPixel);
    m_hoverIcon = hover;
    m_idleIcon = idle;
    if (!ReadIconSize(hover, m_hoverSize) || (idle && !ReadIconSize(idle, m_idleSize))) {
        FreeImages();
        return 1;
    }
    if (::IsWindow(m_hWnd))
        Invalidate();
    return 0;
}

void CIconButton::SetChecked(BOOL checked, BOOL redraw)
{
    if (!m_checkMode)
        return;
    // Reduced to 0 or 1, as OnGetCheck returns the member as it is.
    m_checked = checked != FALSE;
    if (redraw && ::IsWindow(m_hWnd))
        Invalidate();
}

void CIconButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The original style must be read before it is replaced below: BS_OWNERDRAW occupies the same
    // low bits as the button type, so the type survives only in these members.
    const DWORD style = GetStyle();
    m_templateType = style & 0x1F;
    m_checkMode = (style & BS_CHECKBOX) != 0;
    if ((style & 0x0F) == BS_DEFPUSHBUTTON) {
        m_defaultButton = TRUE;
        m_templateType = 0;
    }
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)((style & ~0x0FUL) | BS_OWNERDRAW));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                                   SWP_FRAMECHANGED);
}

// A dialog moves the default button by sending this message. Passing the type on would end owner
// drawing, so the default state is noted in m_defaultButton and the style stays BS_OWNERDRAW.
// Other types leave the flag as it was.
LRESULT CIconButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    const UINT type = (UINT)wParam & 0x0F;
    if (type == BS_DEFPUSHBUTTON)
        m_defaultButton = TRUE;
    else if (type == BS_PUSHBUTTON)
        m_defaultButton = FALSE;
    return DefWindowProc(BM_SETSTYLE, ((UINT)wParam & ~0x0FU) | BS_OWNERDRAW, lParam);
}

// An owner-drawn style no longer says whether the button is the default one, so the dialog is told
// from m_defaultButton.
UINT CIconButton::OnGetDlgCode()
{
    UINT code = CButton::OnGetDlgCode();
    code |= m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    return code;
}

LRESULT CIconButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    // There is no third state: indeterminate counts as checked. Outside check mode SetChecked
    // ignores the request.
    SetChecked(wParam == BST_CHECKED || wParam == BST_INDETERMINATE, TRUE);
    return 0;
}

LRESULT CIconButton::OnGetCheck(WPARAM, LPARAM)
{
    return m_checked;
}

HBRUSH CIconButton::CtlColor(CDC*, UINT)
{
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

BOOL CIconButton::PreTranslateMessage(MSG* msg)
{
    // The tooltip window is created when the first message passes through, and starts deactivated.
    // Setting a maximum width lets long tips break into several lines.
    if (!m_toolTip) {
        m_toolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, m_toolTipStyle | WS_POPUP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                      ::GetModuleHandleA(nullptr), nullptr);
        if (m_toolTip) {
            ::SendMessageA(m_toolTip, TTM_ACTIVATE, FALSE, 0);
            ::SendMessageA(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 400);
        }
    }
    if (m_toolTip)
        ::SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, (LPARAM)msg);
    // The system button takes a double click as no press: make it a second
    // press.
    if (msg->hwnd == m_hWnd && msg->message == WM_LBUTTONDBLCLK)
        msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}

void CIconButton::OnMouseMove(UINT flags, CPoint point)
{
    CButton::OnMouseMove(flags, point);
    // A drag that began elsewhere must not light the button up, so moves with the left button down
    // are ignored until hovering has begun.
    if (((flags & MK_LBUTTON) && !m_hovering) || !m_flat)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    // While the button has captured the mouse it also receives moves from outside its area, so the
    // window under the pointer decides.
    const BOOL over = ::WindowFromPoint(screen) == m_hWnd;
    if (over && (m_alwaysTrack || ::GetActiveWindow() != nullptr)) {
        if (!m_hovering) {
            m_hovering = TRUE;
            Invalidate();
            // A leave request is used up once WM_MOUSELEAVE arrives, so it is made anew each time
            // hovering begins.
            TRACKMOUSEEVENT track = {};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_hWnd;
            ::TrackMouseEvent(&track);
        }
    } else {
        CancelHover();
    }
}

// Repaints only if a hover was really showing, so the handlers can call it without checking the
// state themselves.
void CIconButton::CancelHover()
{
    if (m_flat && m_hovering) {
        m_hovering = FALSE;
        Invalidate(TRUE);
    }
}

void CIconButton::OnMouseLeave()
{
    CancelHover();
    CButton::OnMouseLeave();
}

void CIconButton::OnKillFocus(CWnd* newWnd)
{
    CButton::OnKillFocus(newWnd);
    CancelHover();
}

void CIconButton::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        CancelHover();
}

void CIconButton::OnCancelMode()
{
    CButton::OnCancelMode();
    CancelHover();
}

void CIconButton::OnEnable(BOOL enable)
{
    CButton::OnEnable(enable);
    if (enable)
        return;
    CancelHover();
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // A disabled window that kept the focus would swallow the keyboard input, so the focus goes to
    // the next tab stop, or to the parent when there is no other.
    HWND next = ::GetNextDlgTabItem(parent->GetSafeHwnd(), m_hWnd, FALSE);
    ::SetFocus(next && next != m_hWnd ? next : parent->GetSafeHwnd());
}

BOOL CIconButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_cursor) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CButton::OnSetCursor(wnd, hitTest, message);
}

void CIconButton::OnSysColorChange()
{
    // The colours are held in members, so they have to be fetched again when the system's change.
    CButton::OnSysColorChange();
    ResetColors();
    Invalidate();
}

void CIconButton::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)
{
    if (measure->CtlType == ODT_MENU && COwnerMenu::IsOwnPopup((HMENU)(UINT_PTR)measure->itemID)) {
        m_menu.MeasureItem(measure);
        return;
    }
    CButton::OnMeasureItem(id, measure);
}

LRESULT CIconButton::OnMenuChar(UINT key, UINT flags, CMenu* menu)
{
    if (COwnerMenu::IsOwnPopup(menu))
        return m_menu.FindMenuChar(key, flags, menu);
    return CButton::OnMenuChar(key, flags, menu);
}

BOOL CIconButton::OnClicked()
{
    SetFocus();
    if (m_checkMode) {
        m_checked = !m_checked;
        Invalidate();
    } else if (m_menu.GetSafeHmenu() && m_menu.GetMenuItemCount() > 0) {
        // Painted at once, because TrackPopupMenu does not return until the menu closes and the
        // button should look open meanwhile.
        m_menuOpen = TRUE;
        Invalidate();
        UpdateWindow();
        // A menu loaded as a bar keeps its popup in the first entry; a menu without such an entry
        // is shown itself.
        HMENU popup = ::GetSubMenu(m_menu.GetSafeHmenu(), 0);
        if (!popup)
            popup = m_menu.GetSafeHmenu();
        // Sent, not posted, so the receiver has finished with the popup before it is shown.
        if (m_callbackWnd)
            ::SendMessageA(m_callbackWnd, m_callbackMessage, (WPARAM)popup, m_callbackValue);
        CRect rect;
        GetWindowRect(&rect);
        // Through the framework, so the items' measure requests find their
        // menu while it is tracked.
        const UINT chosen = (UINT)CMenu::FromHandle(popup)->TrackPopupMenu(
            TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, rect.left, rect.bottom, this);
        // TPM_RETURNCMD makes the choice come back as a result instead of a message. It is posted
        // to the owner below, so the command runs after this handler has returned.
        m_menuOpen = FALSE;
        Invalidate();
        // A menu closed without a choice answers 0: nothing to run then.
        if (chosen != 0 && m_menuOwner)
            ::PostMessageA(m_menuOwner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    } else if (m_link[0]) {
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof info;
        // Suppresses the system's error box if the link cannot be opened.
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.lpVerb = "open";
        info.lpFile = m_link;
        info.nShow = SW_SHOWMAXIMIZED;
        ::ShellExecuteExA(&info);
    }
    // FALSE lets the parent receive the click as well.
    return FALSE;
}
