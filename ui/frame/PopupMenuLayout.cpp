// CUIPopupMenu: placement on the screen, scroll buttons, painting with the
// shadow, and the opening animation.
#include "ui/frame/PopupMenu.h"

#include <vector>
#include "framework/Wnd.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

// Works out where a popup menu goes on the screen, lays its item bar and scroll buttons inside the
// window, and paints the menu with its shadow and opening animation. PlacePopup holds the
// placement rules as a pure calculation; RecalcPlacement gathers its input, stores the result in
// the popup and sizes the window, after which UpdateScrollLayout fits the bar into what is left.
// While the animation runs, painting goes through a ready-made picture of the menu; once
// AdvanceAnimation has ended it, PaintFrame draws straight to the window. Shadows need a copy of
// the screen behind the popup, so the window beneath must be up to date before that copy is taken.
DWORD CUIPopupMenu::s_lastAnimationTick = 0;

namespace {

DWORD SystemTick() { return ::GetTickCount(); }
// The time source for the animation. It can be swapped through SetPopupClock, so every tick
// comparison has to read it through CurrentTick or ReadPopupClock; mixing in a direct GetTickCount
// would compare two unrelated clocks.
PopupClockProc g_clock = SystemTick;

// Walks the runtime class chain and compares names, so a class derived from CUIMenuBar also
// counts. RecalcPlacement relies on a TRUE answer before it casts the window to CUIBaseControlBar.
BOOL IsMenuBarWindow(CWnd* wnd)
{
    if (!wnd)
        return FALSE;
    for (CRuntimeClass* cls = wnd->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
        if (strcmp(cls->m_lpszClassName, "CUIMenuBar") == 0)
            return TRUE;
    return FALSE;
}

// Draws nothing for a null picture or an empty area, so callers may pass a picture that could not
// be created. The source offset is separate from the target position, which the slide animation
// needs.
void CopyPicture(HDC target, int x, int y, int w, int h, HBITMAP picture, int sx, int sy)
{
    if (!picture || w <= 0 || h <= 0)
        return;
    HDC mem = ::CreateCompatibleDC(target);
    // The picture has to be selected out again before the memory DC goes: a bitmap can be in only
    // one DC at a time, and one that is still selected cannot be deleted.
    HGDIOBJ old = ::SelectObject(mem, picture);
    ::BitBlt(target, x, y, w, h, mem, sx, sy, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

} // namespace

// Passing null brings the system clock back. The previous clock is returned so that a caller can
// restore it afterwards.
PopupClockProc SetPopupClock(PopupClockProc clock)
{
    PopupClockProc old = g_clock;
    g_clock = clock ? clock : SystemTick;
    return old;
}

DWORD ReadPopupClock() { return g_clock(); }

DWORD CUIPopupMenu::CurrentTick() { return g_clock(); }

// ---- Placement rules ----

PopupPlacement PlacePopup(const PopupPlacementInput& in)
{
    PopupPlacement out;
    out.anchor = in.anchor;
    out.height = in.size.cy;
    out.code = in.code;
    const CRect& work = in.workArea;
    const int width = in.size.cx;

    // In a right-to-left layout the anchor is the right edge of the popup, so the test is against
    // the left side of the work area. Otherwise the anchor is the left edge: with a work area
    // ending at 1000, an anchor of 900 and a width of 200 reach 1100 and do not fit.
    const BOOL passes = in.rightToLeft ? in.anchor.x - width < work.left
                                       : (!in.rightAligned && in.anchor.x + width > work.right);
    if (passes) {
        if (in.subMenu) {
            // A sub-menu flips to the other side of its parent popup instead of sliding over it.
            // With a parent starting at 700 and a width of 200, the anchor becomes 500 and the
            // right edge touches the parent.
            out.anchor.x = in.rightToLeft ? in.parentPopup.right + width : in.parentPopup.left - width;
            out.code = PopupPlaceLeft;
        } else if (in.verticalMenuBarItem) {
            out.anchor.x = in.rightToLeft ? in.item.right + width : in.item.left - width;
            out.code = PopupPlaceLeft;
        } else {
            // With neither a parent popup nor a vertical menu bar to flip around, the popup is
            // pushed back inside the work area, one pixel off its edge: 1000 - 200 - 1 gives 799.
            if (in.rightToLeft)
                out.anchor.x = work.left + width + 1;
            else
                out.anchor.x = in.rightAligned ? work.left + 1 : work.right - width - 1;
            out.code = PopupPlaceFree;
        }
        if (in.animation == PopupAnimationUnfold)
            out.unfoldRight = FALSE;
        if (in.animation == PopupAnimationFade)
            out.unfoldRight = out.unfoldDown = FALSE;
    }
    // The flip above can itself run out of the work area. With a parent starting at 100 and a
    // width of 200 the anchor would be -100, so it is pinned to the work area's edge, even if the
    // popup then covers its parent.
    if (in.rightToLeft ? out.anchor.x > work.right : out.anchor.x < work.left) {
        out.anchor.x = in.rightToLeft ? work.right : work.left;
        out.code = PopupPlaceFree;
    }

    if (out.anchor.y + out.height > work.bottom) {
        out.unfoldDown = FALSE;
        if (in.barItem) {
            // A popup opened from a bar goes above its item when there is no room below, with its
            // bottom edge on the item's top, so the item stays visible.
            const int above = in.item.top - out.height;
            // Neither side holds the whole popup, so the larger one is used and the menu scrolls.
            // With a work area from 0 to 800, an item top at 500 and a height of 600, there are
            // 500 pixels above and 300 below: the popup starts at 0 and is cut to 500, ending at
            // the item.
            if (above < work.top) {
                const int roomAbove = in.item.top - work.top;
                const int roomBelow = work.bottom - in.item.top;
                if (roomBelow < roomAbove) {
                    out.anchor.y = work.top;
                    out.height = roomAbove;
                } else {
                    out.height = work.bottom - out.anchor.y;
                    out.unfoldDown = TRUE;
                }
                out.scrollable = TRUE;
            } else {
                out.anchor.y = above;
                out.code = in.horizontalMenuBarItem ? PopupPlaceAbove : PopupPlaceFree;
            }
        } else {
            // Without a bar item the popup turns upwards around its anchor. A sub-menu is then
            // lowered by one row and both borders, so that its last row lines up with the parent's
            // row: an anchor of 700, height 300, row 20 and border 2 give a top of 424 and a
            // bottom of 724.
            out.anchor.y -= out.height;
            if (in.subMenu)
                out.anchor.y += in.rowHeight + 2 * in.border;
        }
        if (out.anchor.y < work.top) {
            out.anchor.y = work.top;
            out.code = PopupPlaceFree;
        }
        // Reached after the top was pinned to the work area: a popup taller than the whole area is
        // cut at the bottom and scrolls.
        if (out.anchor.y + out.height > work.bottom) {
            out.height = work.bottom - out.anchor.y;
            out.scrollable = TRUE;
        }
    }
    return out;
}

void CUIPopupMenu::RecalcLayout(BOOL)
{
    RecalcPlacement();
}

// Does nothing until both the popup and its bar have windows. Besides moving the window it
// replaces m_anchor and m_placementCode with the placed values, so a later call starts from the
// corrected position and not from the one first asked for.
void CUIPopupMenu::RecalcPlacement()
{
    if (m_inRecalc || !m_hWnd || !ItemsBar().GetSafeHwnd())
        return;
    // Resizing the window below sends messages that can lead back here through RecalcLayout; the
    // flag stops that recursion. An early return added between here and the reset at the end would
    // block every later placement.
    m_inRecalc = TRUE;
    const BOOL customizing = CUIToolBar::IsCustomizeMode();
    CUIVisualManager* look = GetVisualManager();
    const int border = look->GetPopupMenuBorderSize();
    const BOOL tearOff = m_parentButton && m_parentButton->IsTearOff() && !customizing;

    PopupPlacementInput in;
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // The work area is that of the monitor nearest to the anchor, so a popup stays on the screen
    // where it was opened. The primary work area serves only if the monitor cannot be queried.
    HMONITOR monitor = ::MonitorFromPoint(m_anchor, MONITOR_DEFAULTTONEAREST);
    if (monitor && ::GetMonitorInfoA(monitor, &info))
        in.workArea = info.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &in.workArea, 0);
    // An anchor outside the work area, for instance on an item partly off the screen, is first
    // pulled to the nearest edge, so that PlacePopup starts from a point inside it.
    CPoint anchor = m_anchor;
    if (anchor.x < in.workArea.left)
        anchor.x = in.workArea.left;
    if (anchor.x > in.workArea.right)
        anchor.x = in.workArea.right;
    if (anchor.y < in.workArea.top)
        anchor.y = in.workArea.top;
    if (anchor.y > in.workArea.bottom)
        anchor.y = in.workArea.bottom;

    // The bar's own size comes first, then everything around it is added: borders, logo strip, the
    // caption of an owner page and the tear-off strip. UpdateScrollLayout takes off the borders,
    // the logo and the tear-off strip again, so a change to one of these amounts has to be made in
    // both places.
    CSize size = ItemsBar().CalcButtonsSize(TRUE);
    size.cx += 2 * border;
    size.cy += 2 * border;
    if (m_logoSide == 0 || m_logoSide == 1)
        size.cx += m_logoSize;
    else
        size.cy += m_logoSize;
    if (m_ownerPage)
        size.cy += ::GetSystemMetrics(SM_CYSMCAPTION) + 2 * ::GetSystemMetrics(SM_CYBORDER) + 5;
    m_tearOffCaption.SetRectEmpty();
    if (tearOff) {
        // The tear-off strip is 10 pixels high, the same 10 that are added to the height. Its
        // rectangle also serves as the flag for having one: when it is empty, its height is 0 and
        // no point hits it.
        m_tearOffCaption = CRect(border, border, size.cx - border, border + 10);
        size.cy += 10;
    }

    in.anchor = anchor;
    in.size = size;
    in.code = m_placementCode;
    in.rightToLeft = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    in.rightAligned = m_rightAligned;
    in.rowHeight = ItemsBar().GetButtonRowHeight();
    in.border = border;
    in.animation = m_animated ? m_animationType : PopupAnimationNone;
    CUIPopupMenu* parent = GetParentPopupMenu();
    // A parent popup takes precedence over a bar: a sub-menu is placed beside the popup that
    // opened it, and its button is not treated as a bar item although it has a parent bar too.
    if (parent) {
        in.subMenu = TRUE;
        parent->GetWindowRect(&in.parentPopup);
    }
    if (m_parentButton && m_parentButton->GetParentBar() && !parent) {
        CWnd* bar = m_parentButton->GetParentBar();
        in.barItem = TRUE;
        // The button's rectangle is in the bar's client coordinates, while PlacePopup compares it
        // with the work area, so it is converted to screen coordinates.
        in.item = m_parentButton->m_rect;
        bar->ClientToScreen(&in.item);
        if (IsMenuBarWindow(bar)) {
            CUIBaseControlBar* menuBar = static_cast<CUIBaseControlBar*>(bar);
            in.horizontalMenuBarItem = menuBar->IsHorizontal();
            in.verticalMenuBarItem = !menuBar->IsHorizontal();
        }
    }
    const PopupPlacement placed = PlacePopup(in);
    // These members have to be stored before SetWindowPos below, because the resulting WM_SIZE
    // runs UpdateScrollLayout at once, and that reads the scrollable state and the button height.
    m_anchor = placed.anchor;
    m_placementCode = placed.code;
    m_scrollable = placed.scrollable;
    if (m_animated) {
        m_unfoldRight = placed.unfoldRight;
        m_unfoldDown = placed.unfoldDown;
    }
    m_menuSize = CSize(size.cx, placed.height);
    m_scrollButtonHeight = CMenuGlyphs::GetSize().cy + 2 * border;

    // The window is larger than the menu by the shadow depth to the right and below; m_menuSize
    // leaves that margin out. A menu of 200 by 300 with a shadow of 4 gets a window of 204 by 304.
    const int shadow = customizing ? 0 : m_shadowDepth;
    const int x = in.rightToLeft ? m_anchor.x - m_menuSize.cx : m_anchor.x;
    // A popup owned by a page only changes its size here and keeps its position.
    if (m_ownerPage)
        SetWindowPos(nullptr, 0, 0, m_menuSize.cx + shadow, m_menuSize.cy + shadow,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, x, m_anchor.y, m_menuSize.cx + shadow, m_menuSize.cy + shadow,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollLayout(TRUE);
    if (customizing)
        ItemsBar().LayoutButtons();

    // The parent item is repainted where the shadow will fall on it, so that
    // the shadow is taken from its finished picture.
    if (shadow > 0 && !customizing && in.barItem) {
        CWnd* bar = m_parentButton->GetParentBar();
        CRect right(x + m_menuSize.cx, m_anchor.y, x + m_menuSize.cx + shadow, m_anchor.y + m_menuSize.cy + shadow);
        CRect bottom(x, m_anchor.y + m_menuSize.cy, x + m_menuSize.cx + shadow, m_anchor.y + m_menuSize.cy + shadow);
        for (CRect strip : {right, bottom}) {
            CRect hit;
            if (hit.IntersectRect(&strip, &in.item)) {
                bar->ScreenToClient(&hit);
                bar->RedrawWindow(&hit, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
            }
        }
    }
    m_inRecalc = FALSE;
}

// The client area without the shadow margin. In a mirrored window client x runs from the right
// edge, so taking the margin from the left still removes the strip on the right-hand side of the
// screen.
CRect CUIPopupMenu::GetMenuRect() const
{
    CRect client;
    GetClientRect(&client);
    const int shadow = CUIToolBar::IsCustomizeMode() ? 0 : m_shadowDepth;
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        client.left += shadow;
    else
        client.right -= shadow;
    client.bottom -= shadow;
    return client;
}

// Gives the bar the room left inside borders, logo and tear-off strip, and reserves scroll buttons
// only in the directions that can scroll. Returns whether a button appeared, vanished or moved.
BOOL CUIPopupMenu::UpdateScrollLayout(BOOL force)
{
    if (!ItemsBar().GetSafeHwnd())
        return FALSE;
    const int border = GetVisualManager()->GetPopupMenuBorderSize();
    CRect area = GetMenuRect();
    area.DeflateRect(border, border);
    switch (m_logoSide) {
    case 0: area.left += m_logoSize; break;
    case 1: area.right -= m_logoSize; break;
    case 2: area.top += m_logoSize; break;
    default: area.bottom -= m_logoSize; break;
    }
    area.top += m_tearOffCaption.Height();
    const CRect oldUp = m_upScroll;
    const CRect oldDown = m_downScroll;
    m_upScroll.SetRectEmpty();
    m_downScroll.SetRectEmpty();
    if (m_scrollable) {
        // The order matters: the room for the upper button is taken off before asking whether rows
        // remain below. With 200 pixels and buttons of 12, a visible upper button leaves 188 for
        // the second question, and a lower one then leaves 176 for the rows.
        if (ItemsBar().CanScrollUp()) {
            m_upScroll = CRect(area.left, area.top, area.right, area.top + m_scrollButtonHeight);
            area.top += m_scrollButtonHeight;
        }
        if (ItemsBar().CanScrollDown(area.Height())) {
            m_downScroll = CRect(area.left, area.bottom - m_scrollButtonHeight, area.right, area.bottom);
            area.bottom -= m_scrollButtonHeight;
        }
    } else if (m_animationFinished) {
        KillTimer(2);
        m_scrollDirection = 0;
    }
    const BOOL changed = oldUp != m_upScroll || oldDown != m_downScroll;
    CRect current;
    ItemsBar().GetWindowRect(&current);
    ScreenToClient(&current);
    // When neither the bar's rectangle nor the buttons changed, moving the window would have no
    // effect, so the rows are laid out directly; the first visible row may still have changed.
    if (changed || force || current != area)
        ItemsBar().SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | (m_scrollable ? 0 : SWP_NOREDRAW));
    else
        ItemsBar().LayoutButtons();
    // The height after both buttons are taken off. The timer and the mouse handler ask
    // CanScrollDown with this value.
    m_visibleBarHeight = area.Height();
    // Old and new rectangles are both invalidated: the old ones to wipe a button that went away,
    // the new ones to draw one that appeared.
    if (changed) {
        InvalidateRect(&oldUp, TRUE);
        InvalidateRect(&oldDown, TRUE);
        InvalidateRect(&m_upScroll, TRUE);
        InvalidateRect(&m_downScroll, TRUE);
    }
    return changed;
}

void CUIPopupMenu::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    UpdateScrollLayout();
}

// Returns 0 for the menu itself, 1 for the shadow at the side, 2 for the shadow below, 3 for the
// logo, 4 for outside the window and 5 for the tear-off strip. The side is tested before the
// bottom, so the corner where both shadows meet gives 1.
int CUIPopupMenu::HitTestArea(CPoint screenPoint) const
{
    if (!m_hWnd)
        return 4;
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(screenPoint))
        return 4;
    CPoint point = screenPoint;
    ScreenToClient(&point);
    const CRect menu = GetMenuRect();
    const int border = GetVisualManager()->GetPopupMenuBorderSize();
    if (m_logoSize > 0) {
        CRect logo = menu;
        logo.DeflateRect(border, border);
        switch (m_logoSide) {
        case 0: logo.right = logo.left + m_logoSize; break;
        case 1: logo.left = logo.right - m_logoSize; break;
        case 2: logo.bottom = logo.top + m_logoSize; break;
        default: logo.top = logo.bottom - m_logoSize; break;
        }
        if (logo.PtInRect(point))
            return 3;
    }
    if (point.x >= menu.right || point.x < menu.left)
        return 1;
    if (point.y >= menu.bottom)
        return 2;
    if (m_tearOffCaption.PtInRect(point))
        return 5;
    return 0;
}

// ---- Shadows ----

void CUIPopupMenu::CaptureScreenBehind()
{
    m_screenPicture.DeleteObject();
    CRect window;
    GetWindowRect(&window);
    if (window.IsRectEmpty())
        return;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, window.Width(), window.Height());
    if (mem && picture) {
        HGDIOBJ old = ::SelectObject(mem, picture);
        ::BitBlt(mem, 0, 0, window.Width(), window.Height(), screen, window.left, window.top, SRCCOPY);
        ::SelectObject(mem, old);
        // The member owns the bitmap from here on. Clearing the local handle keeps the clean-up
        // below from deleting it; that path is only for a bitmap that was never handed over.
        m_screenPicture.Attach(picture);
        picture = nullptr;
    }
    if (picture)
        ::DeleteObject(picture);
    if (mem)
        ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

// The picture of the screen behind is kept. With m_shadowRight gone, the next PaintFrame puts that
// picture down again before it draws a fresh shadow.
void CUIPopupMenu::DeleteShadowPictures()
{
    m_shadowRight.DeleteObject();
    m_shadowBottom.DeleteObject();
    m_menuPicture.DeleteObject();
    m_fadePicture.DeleteObject();
    m_shadowPainted = FALSE;
}

// Drops the shadow for good when the popup reaches beyond its top-level window and shadows are not
// allowed there. With keepSize the window keeps its size and only the depth becomes 0.
void CUIPopupMenu::CheckShadowFits(BOOL keepSize)
{
    if (m_shadowDepth == 0)
        return;
    CWnd* top = GetTopLevelParent();
    if (!s_shadowsBeyondMainWindow && top) {
        CRect topRect, mine;
        top->GetWindowRect(&topRect);
        GetWindowRect(&mine);
        CRect both;
        // The union equals the main window only if the popup lies fully inside it. A main window
        // from 0 to 800 and a popup ending at 850 give a union up to 850, so the shadow goes.
        both.UnionRect(&topRect, &mine);
        if (both != topRect) {
            m_shadowDepth = 0;
            if (!keepSize)
                SetWindowPos(nullptr, 0, 0, m_menuSize.cx, m_menuSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
    // Lets the window behind finish its pending painting now, so that a copy of the screen taken
    // afterwards does not hold a half-painted picture.
    if (top && top != this)
        top->UpdateWindow();
}

// Renews the shadow after the picture behind it changed: the window is shrunk to the bare menu,
// the uncovered strips are repainted, the screen is copied again and the window grows back. A null
// rectangle stands for the whole popup; a rectangle that meets neither shadow strip changes
// nothing.
void CUIPopupMenu::RefreshShadow(const CRect* screenRect)
{
    if (!m_hWnd || m_shadowDepth == 0)
        return;
    CRect window;
    GetWindowRect(&window);
    const CRect right(window.right - m_shadowDepth, window.top, window.right, window.bottom);
    const CRect bottom(window.left, window.bottom - m_shadowDepth, window.right, window.bottom);
    const CRect probe = screenRect ? *screenRect : window;
    CRect hitRight, hitBottom;
    const BOOL metRight = hitRight.IntersectRect(&probe, &right);
    const BOOL metBottom = hitBottom.IntersectRect(&probe, &bottom);
    if (!metRight && !metBottom)
        return;
    const int depth = m_shadowDepth;
    // The depth is 0 while the window has no margin, because the WM_SIZE of the shrinking makes
    // GetMenuRect subtract it. For the same reason it is restored before the window grows again.
    m_shadowDepth = 0;
    DeleteShadowPictures();
    SetWindowPos(nullptr, 0, 0, m_menuSize.cx, m_menuSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* top = GetTopLevelParent()) {
        for (const CRect* strip : {metRight ? &right : nullptr, metBottom ? &bottom : nullptr}) {
            if (!strip)
                continue;
            CRect local = *strip;
            top->ScreenToClient(&local);
            // RDW_UPDATENOW paints the strip before the call returns; without it the copy below
            // would still pick up the old shadow and darken it a second time.
            top->RedrawWindow(&local, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
    }
    m_shadowDepth = depth;
    // SWP_NOREDRAW leaves the strips on the screen as the window behind has just painted them,
    // until they are copied.
    SetWindowPos(nullptr, 0, 0, m_menuSize.cx + depth, m_menuSize.cy + depth,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    CaptureScreenBehind();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
}

// Starts at the innermost open popup and follows the parents outwards, so each popup of the chain
// checks the changed area against its own shadow.
void CUIPopupMenu::RefreshAllShadows(const CRect& screenRect)
{
    for (CUIPopupMenu* popup = ActivePopupMenu; popup; popup = popup->GetParentPopupMenu())
        popup->RefreshShadow(&screenRect);
}

// ---- Painting ----

void CUIPopupMenu::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    // Until the animation ends, each paint shows one of its stages. Customise mode skips the
    // animation and paints the finished frame.
    if (m_animationFinished || CUIToolBar::IsCustomizeMode())
        PaintFrame(&dc);
    else
        PaintAnimated(&dc);
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

// Also draws into the memory DC of RenderMenuPicture, so everything has to go to the given DC and
// not to the window's own. The items are not drawn here; the bar is a window of its own.
void CUIPopupMenu::PaintFrame(CDC* dc)
{
    CUIVisualManager* look = GetVisualManager();
    const BOOL rtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    const CRect menu = GetMenuRect();
    if (m_shadowDepth > 0 && !CUIToolBar::IsCustomizeMode()) {
        // The rectangle of the opening button, converted through the screen into this window's
        // client coordinates. It stays empty for a sub-menu or a popup without a bar.
        CRect owner(0, 0, 0, 0);
        if (m_parentButton && m_parentButton->GetParentBar() && !GetParentPopupMenu()) {
            owner = m_parentButton->m_rect;
            m_parentButton->GetParentBar()->ClientToScreen(&owner);
            ScreenToClient(&owner);
        }
        // The shadow darkens what lies behind the popup: the saved screen is
        // put under it before the first shadow is drawn.
        if (!m_shadowRight.GetSafeHandle() && m_screenPicture.GetSafeHandle()) {
            CRect client;
            GetClientRect(&client);
            CopyPicture(dc->GetSafeHdc(), 0, 0, client.Width(), client.Height(),
                        (HBITMAP)m_screenPicture.GetSafeHandle(), 0, 0);
        }
        look->PaintPopupMenuShadow(dc, menu, owner, m_shadowDepth, 100, 65, &m_shadowBottom, &m_shadowRight, rtl);
    }
    look->PaintPopupMenuBorder(dc, this, menu);
    if (m_logoSize > 0) {
        const int border = look->GetPopupMenuBorderSize();
        CRect logo = menu;
        logo.DeflateRect(border, border);
        switch (m_logoSide) {
        case 0: logo.right = logo.left + m_logoSize; break;
        case 1: logo.left = logo.right - m_logoSize; break;
        case 2: logo.bottom = logo.top + m_logoSize; break;
        default: logo.top = logo.bottom - m_logoSize; break;
        }
        if (CUIPopupMenuHost* host = GetHost())
            host->OnDrawMenuLogo(dc, this, logo);
    }
    if (!m_tearOffCaption.IsRectEmpty())
        look->PaintTearOffBar(dc, m_tearOffCaption, m_tearOffCaptionHot);
    if (!m_upScroll.IsRectEmpty())
        PaintScrollButton(dc, m_upScroll, TRUE, m_scrollDirection < 0);
    if (!m_downScroll.IsRectEmpty())
        PaintScrollButton(dc, m_downScroll, FALSE, m_scrollDirection > 0);
    m_shadowPainted = TRUE;
}

void CUIPopupMenu::PaintScrollButton(CDC* dc, const CRect& rect, BOOL up, BOOL active)
{
    CGlobalUIData& data = GetGlobalData();
    CRect face = rect;
    face.top -= 2;
    dc->FillRect(&face, &data.brushBarFace);
    const CSize glyph = CMenuGlyphs::GetSize();
    CMenuGlyphs::Draw(dc, up ? CMenuGlyphs::ArrowUp : CMenuGlyphs::ArrowDown,
                      CPoint(rect.left + (rect.Width() - glyph.cx) / 2, rect.top + (rect.Height() - glyph.cy) / 2));
    if (active)
        dc->Draw3dRect(&rect, data.colorBarHighlight, data.colorBarShadow);
}

// Makes the picture that the animation uncovers step by step. The bar is drawn into it by hand,
// since a child window does not come along when its parent paints. On failure the previous picture
// stays as it was.
void CUIPopupMenu::RenderMenuPicture()
{
    CRect client;
    GetClientRect(&client);
    HDC screen = ::GetDC(m_hWnd);
    CDC mem;
    mem.Attach(::CreateCompatibleDC(screen));
    // The bitmap is made from the window's DC, because a new memory DC holds a monochrome bitmap
    // and would give a black and white picture.
    HBITMAP picture = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    ::ReleaseDC(m_hWnd, screen);
    if (!picture || !mem.GetSafeHdc()) {
        if (picture)
            ::DeleteObject(picture);
        if (mem.GetSafeHdc())
            ::DeleteDC(mem.Detach());
        return;
    }
    HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), picture);
    mem.FillSolidRect(&client, GetGlobalData().colorButtonFace);
    PaintFrame(&mem);
    CRect bar;
    ItemsBar().GetWindowRect(&bar);
    ScreenToClient(&bar);
    // The origin is moved so that the bar can paint in its own client coordinates, and the
    // clipping keeps rows scrolled out of view from running over the frame. RestoreDC undoes both.
    const int saved = ::SaveDC(mem.GetSafeHdc());
    ::SetViewportOrgEx(mem.GetSafeHdc(), bar.left, bar.top, nullptr);
    ::IntersectClipRect(mem.GetSafeHdc(), 0, 0, bar.Width(), bar.Height());
    ItemsBar().PaintContent(&mem);
    ::RestoreDC(mem.GetSafeHdc(), saved);
    ::SelectObject(mem.GetSafeHdc(), old);
    ::DeleteDC(mem.Detach());
    m_menuPicture.DeleteObject();
    m_menuPicture.Attach(picture);
}

// The menu is rendered on the first step only; later steps reuse the picture until
// AdvanceAnimation deletes it at the end.
void CUIPopupMenu::PaintAnimated(CDC* dc)
{
    if (!m_menuPicture.GetSafeHandle())
        RenderMenuPicture();
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    HDC target = dc->GetSafeHdc();
    if (m_animationType == PopupAnimationFade) {
        // Every channel is (screen x (100 - step) + menu x step) / 100.
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the rows run from top to bottom. The same header is used for
        // both reads and for the output, so all three agree on the row order.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> screenPixels((size_t)w * (size_t)h), menuPixels((size_t)w * (size_t)h);
        HDC mem = ::CreateCompatibleDC(target);
        ::GetDIBits(mem, (HBITMAP)m_screenPicture.GetSafeHandle(), 0, (UINT)h, screenPixels.data(), &bi,
                    DIB_RGB_COLORS);
        ::GetDIBits(mem, (HBITMAP)m_menuPicture.GetSafeHandle(), 0, (UINT)h, menuPixels.data(), &bi, DIB_RGB_COLORS);
        ::DeleteDC(mem);
        const int step = m_fadeStep > 100 ? 100 : m_fadeStep;
        for (size_t i = 0; i < screenPixels.size(); i++) {
            const DWORD s = screenPixels[i], m = menuPixels[i];
            DWORD out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const DWORD cs = (s >> shift) & 0xFF, cm = (m >> shift) & 0xFF;
                // With a screen value of 200, a menu value of 100 and step 30 this gives (200 x 70
                // + 100 x 30) / 100 = 170. The step is capped at 100 above, since a larger one
                // would make the first factor negative.
                out |= ((cs * (DWORD)(100 - step) + cm * (DWORD)step) / 100) << shift;
            }
            screenPixels[i] = out;
        }
        ::SetDIBitsToDevice(target, 0, 0, (DWORD)w, (DWORD)h, 0, 0, 0, (UINT)h, screenPixels.data(), &bi,
                            DIB_RGB_COLORS);
        return;
    }
    CopyPicture(target, 0, 0, w, h, (HBITMAP)m_screenPicture.GetSafeHandle(), 0, 0);
    // The animated size may overshoot the window on the last steps, so the copied part is limited
    // to the client area.
    const int rw = m_animatedSize.cx < w ? m_animatedSize.cx : w;
    const int rh = m_animatedSize.cy < h ? m_animatedSize.cy : h;
    // A popup that opens to the left or upwards grows from its far edge: with a width of 200 and
    // 50 shown, the visible part starts at x 150. Unfolding takes the source from the same spot,
    // so the menu stands still while it is uncovered.
    const int x = m_unfoldRight ? 0 : w - rw;
    const int y = m_unfoldDown ? 0 : h - rh;
    int sx = x, sy = y;
    if (m_animationType == PopupAnimationSlide)
        sy = m_unfoldDown ? h - rh : 0;
    CopyPicture(target, x, y, rw, rh, (HBITMAP)m_menuPicture.GetSafeHandle(), sx, sy);
}

void CUIPopupMenu::AdvanceAnimation()
{
    const DWORD now = CurrentTick();
    const int interval = s_animationInterval > 0 ? s_animationInterval : 1;
    // The elapsed time is rounded to the nearest whole interval: with an interval of 30, 70 ms
    // count as 2 steps, 40 ms as 1 and 10 ms as 0. Late timer messages thus move the menu further
    // at once. The unsigned subtraction stays right when the tick counter wraps.
    const int steps = (int)((now - s_lastAnimationTick + (DWORD)interval / 2) / (DWORD)interval);
    s_lastAnimationTick = now;
    const int column = ItemsBar().GetButtonColumnWidth();
    const int row = ItemsBar().GetButtonRowHeight();
    BOOL finished = FALSE;
    switch (m_animationType) {
    case PopupAnimationUnfold:
        m_animatedSize.cx += steps * column;
        m_animatedSize.cy += steps * row;
        finished = m_animatedSize.cy - m_shadowDepth >= m_menuSize.cy || m_animatedSize.cx >= m_menuSize.cx;
        break;
    case PopupAnimationSlide:
        m_animatedSize.cy += steps * row;
        finished = m_animatedSize.cy - m_shadowDepth >= m_menuSize.cy;
        break;
    case PopupAnimationFade:
        // Unlike the other two kinds, the fade moves on by 10 with each timer message, however
        // late it comes.
        m_fadeStep += 10;
        if (m_fadeStep > 100 + 10 * steps)
            m_fadeStep = 101;
        finished = m_fadeStep > 100;
        break;
    default:
        finished = TRUE;
        break;
    }
    // The bar's window is shown only now; until then its rows were visible through the picture
    // alone.
    if (finished) {
        m_animatedSize = CSize(m_menuSize.cx + m_shadowDepth, m_menuSize.cy + m_shadowDepth);
        KillTimer(1);
        ItemsBar().SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOREDRAW);
        CRect bar;
        ItemsBar().GetWindowRect(&bar);
        ScreenToClient(&bar);
        ValidateRect(&bar);
        // Has to be set before the RedrawWindow below, which paints at once: OnPaint then draws
        // the real frame instead of another animation stage. The bar is redrawn after it, so that
        // the rows end up on top.
        m_animationFinished = TRUE;
        m_menuPicture.DeleteObject();
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (finished)
        ItemsBar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// ---- Timers and mouse ----

void CUIPopupMenu::StartScrolling(int direction)
{
    if (m_scrollDirection == direction)
        return;
    m_scrollDirection = direction;
    InvalidateRect(direction < 0 ? &m_upScroll : &m_downScroll, TRUE);
    SetTimer(2, 80, nullptr);
}

// Timers of the popup window: 1 drives the opening animation, 2 the scrolling. They are separate
// from the bar's timers with the same numbers, as timer ids belong to a window.
void CUIPopupMenu::OnTimer(UINT_PTR id)
{
    if (id == 1) {
        AdvanceAnimation();
        return;
    }
    if (id != 2) {
        CMiniFrameWnd::OnTimer(id);
        return;
    }
    if (CUIToolbarMenuButton* item = GetHighlightedMenuItem())
        if (item->GetPopup())
            item->OnPopupDestroyed();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const BOOL up = m_scrollDirection < 0;
    const CRect& area = up ? m_upScroll : m_downScroll;
    const BOOL can = up ? ItemsBar().CanScrollUp() : ItemsBar().CanScrollDown(m_visibleBarHeight);
    // One row per tick, for as long as the cursor rests on the button and rows remain in that
    // direction. Otherwise the timer stops, and the direction goes back to 0 so that
    // StartScrolling can begin anew.
    if (m_scrollDirection != 0 && area.PtInRect(cursor) && can) {
        ItemsBar().SetFirstVisibleRow(ItemsBar().GetFirstVisibleRow() + (up ? -1 : 1));
        ItemsBar().LayoutButtons();
        ItemsBar().Invalidate();
    } else {
        KillTimer(2);
        m_scrollDirection = 0;
        InvalidateRect(&m_upScroll, TRUE);
        InvalidateRect(&m_downScroll, TRUE);
    }
    // The first step down makes the upper button necessary, and reaching the last row makes the
    // lower one vanish, so the layout is checked after each tick.
    UpdateScrollLayout();
}

void CUIPopupMenu::OnMouseMove(UINT nFlags, CPoint point)
{
    // The button went down on the strip and the mouse has now left it, which starts the tear-off.
    // Capture and flag are given up first, and nothing of the popup is used after TearOff.
    if (m_tearOffDragPending && !m_tearOffCaption.PtInRect(point)) {
        ::ReleaseCapture();
        m_tearOffDragPending = FALSE;
        TearOff(point);
        return;
    }
    if (m_scrollable) {
        if (m_upScroll.PtInRect(point) && ItemsBar().CanScrollUp())
            StartScrolling(-1);
        else if (m_downScroll.PtInRect(point) && ItemsBar().CanScrollDown(m_visibleBarHeight))
            StartScrolling(1);
    }
    CMiniFrameWnd::OnMouseMove(nFlags, point);
}

void CUIPopupMenu::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!CUIToolBar::IsCustomizeMode() && m_tearOffCaption.PtInRect(point)) {
        m_tearOffCaptionHot = TRUE;
        m_tearOffDragPending = TRUE;
        // The capture keeps mouse moves coming when the pointer leaves the window quickly;
        // OnMouseMove needs them to see that the strip was left.
        SetCapture();
        InvalidateRect(&m_tearOffCaption, TRUE);
        return;
    }
    CMiniFrameWnd::OnLButtonDown(nFlags, point);
}

void CUIPopupMenu::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The button was released before the mouse left the strip, so no tear-off takes place and the
    // strip returns to its normal look.
    if (m_tearOffDragPending) {
        ::ReleaseCapture();
        m_tearOffDragPending = FALSE;
        m_tearOffCaptionHot = FALSE;
        InvalidateRect(&m_tearOffCaption, TRUE);
        return;
    }
    CMiniFrameWnd::OnLButtonUp(nFlags, point);
}

BOOL CUIPopupMenu::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (m_tearOffCaption.PtInRect(cursor)) {
        // Loaded once and kept: a system cursor is shared and must not be destroyed.
        static HCURSOR sizeAll = ::LoadCursorA(nullptr, (LPCSTR)IDC_SIZEALL);
        ::SetCursor(sizeAll);
        return TRUE;
    }
    return CMiniFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}
