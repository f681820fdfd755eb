// The Office XP look of popup menus and of the buttons and items on bars and
// in menus: the popup border joined to its bar button, the shadow that
// spares that button, tear-off strips, button faces and frames, the
// highlighted menu item and the customise lists.
#include "ui/looks/VisualManagerXP.h"

#include <algorithm>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"

using namespace lookdraw;

namespace {

// Masks for the bits of m_nStyle that the painters read. More than one can be set at once, so
// where they compete the order of the tests decides which colour wins.
const UINT kStyleChecked = 0x10000;
const UINT kStylePressed = 0x20000;
const UINT kStyleDisabled = 0x40000;

void FrameColor(CDC* dc, const CRect& rect, COLORREF color)
{
    Frame(dc, rect, color, color);
}


// The menu button the item is, or null.
CUIToolbarMenuButton* AsMenuButton(CUIToolbarButton* button)
{
    // The run-time class check is what makes the static_cast valid. A null button or one of
    // another class gives null, and the helpers below rely on that.
    return button && button->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton))
               ? static_cast<CUIToolbarMenuButton*>(button)
               : nullptr;
}

// Whether the item is a row of a popup menu (not a button on a bar).
BOOL IsInPopupMenu(CUIToolbarButton* button)
{
    // An item that is not a CUIToolbarMenuButton counts as not in a menu, even if it sits on a
    // popup bar. The m_menuMode flag is tested first, so such a button needs no parent bar to be
    // recognised.
    CUIToolbarMenuButton* menuButton = AsMenuButton(button);
    if (!menuButton)
        return FALSE;
    if (menuButton->m_menuMode)
        return TRUE;
    CWnd* parent = menuButton->GetParentBar();
    return parent && parent->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar));
}

// The popup a bar button (not a row of a menu) has open, or null.
CUIPopupMenu* OpenPopupOf(CUIToolbarButton* button)
{
    CUIToolbarMenuButton* menuButton = AsMenuButton(button);
    // A menu row with an open sub-menu also gives null here, so rows never grow towards their
    // sub-menu or take the open-button colours.
    if (!menuButton || IsInPopupMenu(button))
        return nullptr;
    CUIPopupMenu* popup = menuButton->GetPopup();
    // The window is tested as well as the pointer, because callers go on to ask the popup for its
    // rectangle and extended style.
    return popup && ::IsWindow(popup->GetSafeHwnd()) ? popup : nullptr;
}

BOOL IsCustomizing()
{
    return CUIToolBar::IsCustomizeMode();
}

// The popup-menu bar the item sits on, or null.
CUIPopupMenuBar* PopupBarOf(CUIToolbarButton* button)
{
    CUIToolbarMenuButton* menuButton = AsMenuButton(button);
    CWnd* parent = menuButton ? menuButton->GetParentBar() : nullptr;
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)))
        return static_cast<CUIPopupMenuBar*>(parent);
    // Fallback for items whose own parent pointer does not lead to a popup bar: search the
    // toolbars for a popup bar that holds this button.
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars())
        if (bar && bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) && bar->ButtonToIndex(button) >= 0)
            return static_cast<CUIPopupMenuBar*>(bar);
    return nullptr;
}

} // namespace

int XPPopupDropDirection(CUIToolbarButton* button)
{
    CUIPopupMenu* popup = OpenPopupOf(button);
    return popup ? popup->GetPlacementCode() : 0;
}

// Example: a button 23 wide with its bottom at 22 and a popup 150 wide below it gets bottom 26.
// With a popup 20 wide it gets 23. Equal widths count as not narrower and give 4. An unknown
// direction returns the button unchanged.
CRect XPGrowTowardsPopup(CRect button, CSize popupSize, int direction)
{
    switch (direction) {
    case PopupPlaceBelow:
        button.bottom += popupSize.cx < button.Width() ? 1 : 4;
        break;
    case PopupPlaceAbove:
        button.top -= popupSize.cx < button.Width() ? 1 : 4;
        break;
    case PopupPlaceRight:
        button.right += popupSize.cy < button.Height() ? 1 : 4;
        break;
    case PopupPlaceLeft:
        button.left -= popupSize.cy < button.Height() ? 1 : 4;
        break;
    default:
        break;
    }
    return button;
}

// Both PaintButtonInterior and PaintToolbarButtonBorder call this for an open button, so that fill
// and frame grow by the same amount. Without an open popup the rectangle stays as it is.
void CUIVisualManagerXP::AdjustPopupRectToOwnerButton(CUIToolbarButton* button, CRect& rect)
{
    CUIPopupMenu* popup = OpenPopupOf(button);
    if (!popup)
        return;
    CRect popupRect;
    popup->GetWindowRect(&popupRect);
    rect = XPGrowTowardsPopup(rect, popupRect.Size(), popup->GetPlacementCode());
}

// ---- Popup menus ----

CRect XPJoinGap(CRect popup, CRect button, int direction)
{
    // Example, direction below: popup (0,0,150,200) and button (10,-22,33,0) give the line
    // (11,0,31,1), one pixel high on the popup's top edge and inset from the button's sides. It
    // survives both intersections, so it is the gap.
    CRect line;
    switch (direction) {
    case PopupPlaceBelow:
    case PopupPlaceAbove:
        if (button.Width() - 3 > popup.Width())
            return CRect(0, 0, 0, 0);
        line = direction == PopupPlaceBelow ? CRect(button.left + 1, popup.top, button.right - 2, popup.top + 1)
                                            : CRect(button.left + 1, popup.bottom - 1, button.right - 2, popup.bottom);
        break;
    case PopupPlaceRight:
    case PopupPlaceLeft:
        if (button.Height() - 3 > popup.Height())
            return CRect(0, 0, 0, 0);
        line = direction == PopupPlaceRight ? CRect(popup.left, button.top + 1, popup.left + 1, button.bottom - 2)
                                            : CRect(popup.right - 1, button.top + 1, popup.right, button.bottom - 2);
        break;
    default:
        return CRect(0, 0, 0, 0);
    }
    // Rectangles exclude their right and bottom edges, so a button that merely abuts the popup
    // shares no pixel with it. Growing both by one makes abutting count as touching. A button
    // ending at -5 above a popup starting at 0 still misses and gives an empty gap.
    CRect grownPopup = popup;
    grownPopup.InflateRect(1, 1);
    CRect grownButton = button;
    grownButton.InflateRect(1, 1);
    CRect gap;
    if (!gap.IntersectRect(&line, &grownPopup) || !gap.IntersectRect(&gap, &grownButton))
        return CRect(0, 0, 0, 0);
    return gap;
}

// Paints in layers, each over the last: outer frame, inner frame in the menu colour, gutter strip,
// then the openings towards a parent menu or the owner button. The openings must come last, or the
// frame would cover them.
void CUIVisualManagerXP::PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect)
{
    const CRect full = rect;
    FrameColor(dc, rect, m_clrMenuBorder);
    rect.DeflateRect(1, 1);
    FrameColor(dc, rect, m_clrMenuBack);
    // Carries the image gutter's colour through the inner frame on the left. Otherwise a line in
    // the menu colour would separate the gutter from the outer border.
    Fill(dc, CRect(full.left + 1, full.top + 1, full.left + 2, full.bottom - 3), m_brBarBack);
    if (!menu || !::IsWindow(menu->GetSafeHwnd()))
        return;

    // Everything below is in the popup's client coordinates, those of the
    // rectangle.
    CUIToolbarMenuButton* owner = menu->GetParentButton();
    CUIPopupMenu* parent = menu->GetParentPopupMenu();
    CRect menuWindow;
    menu->GetWindowRect(&menuWindow);

    // A sub-menu of a popup that stopped hiding rarely used items: the
    // gutter runs on across the border into the parent's.
    if (owner && parent && !owner->GetSubItems().IsEmpty() && parent->IsRecentlyUsedSuspended()) {
        CRect parentWindow;
        parent->GetWindowRect(&parentWindow);
        CUIToolbarButton* first = menu->GetItem(0);
        if (first) {
            // The item rectangle is relative to the items bar, so it goes through screen
            // coordinates into those of the popup before it is used with the border rectangle.
            CRect firstItem = first->m_rect;
            CWnd* itemsBar = menu->GetItemsBar();
            if (itemsBar && ::IsWindow(itemsBar->GetSafeHwnd())) {
                itemsBar->ClientToScreen(&firstItem);
                menu->ScreenToClient(&firstItem);
            }
            // The strip is two pixels wide to cover the outer and the inner frame on the side
            // facing the parent: the right edge when the sub-menu lies to the left of its parent,
            // else the left edge.
            const BOOL leftOfParent = menuWindow.left < parentWindow.left;
            const int x = leftOfParent ? full.right - 2 : full.left;
            Fill(dc, CRect(x, full.top + 1, x + 2, firstItem.bottom - 4), m_brBarBack);
        }
    }

    if (!m_joinMenuToButton || IsCustomizing() || !owner || parent || !owner->ReservedMenuHookA())
        return;
    CWnd* ownerBar = owner->GetParentBar();
    if (!ownerBar || !::IsWindow(ownerBar->GetSafeHwnd()))
        return;
    // XPJoinGap compares the two rectangles directly, so the button must be brought from its bar's
    // coordinates into the popup's first. Filling the gap then overwrites that piece of the border
    // in the bar colour.
    CRect button = owner->m_rect;
    ownerBar->ClientToScreen(&button);
    menu->ScreenToClient(&button);
    const CRect gap = XPJoinGap(full, button, menu->GetPlacementCode());
    if (!gap.IsRectEmpty())
        Fill(dc, gap, m_brBarBack);
}

void CUIVisualManagerXP::PaintPopupMenuShadow(CDC* dc, CRect menuRect, CRect ownerRect, int depth,
                                              int minBrightness, int maxBrightness, CBitmap* bottomSave,
                                              CBitmap* sideSave, BOOL rightToLeft)
{
    // Without an owner button there is nothing to spare, so the shadow goes straight to the
    // target. This is the one path that passes on the caller's save bitmaps.
    if (ownerRect.IsRectEmpty()) {
        CDrawHelper(dc).DrawShadow(menuRect, depth, minBrightness, maxBrightness, sideSave, bottomSave,
                                   m_menuShadowColor, !rightToLeft);
        return;
    }
    // The shadow must not darken the button that owns the menu: draw it
    // into a copy of the area, put the button's pixels back, show the result
    // in one piece.
    CRect area = menuRect;
    // The shadow falls outside the menu, so the copied area is larger by the depth on each side.
    // Example: depth 4 and menu (100,100,200,300) give area (96,96,204,304), and the menu lies at
    // (4,4,104,204) inside the copy.
    area.InflateRect(depth, depth);
    CDC memory;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(dc) || !picture.CreateCompatibleBitmap(dc, area.Width(), area.Height())) {
        // If the memory picture can't be made, the shadow is drawn directly, and the owner button
        // is not spared.
        CDrawHelper(dc).DrawShadow(menuRect, depth, minBrightness, maxBrightness, nullptr, nullptr,
                                   m_menuShadowColor, !rightToLeft);
        return;
    }
    HGDIOBJ oldPicture = memory.SelectObject((HGDIOBJ)picture.GetSafeHandle());
    HDC target = dc->GetSafeHdc();
    HDC copy = memory.GetSafeHdc();
    ::BitBlt(copy, 0, 0, area.Width(), area.Height(), target, area.left, area.top, SRCCOPY);
    CRect shifted = menuRect;
    shifted.OffsetRect(-area.left, -area.top);
    CDrawHelper(&memory).DrawShadow(shifted, depth, minBrightness, maxBrightness, nullptr, nullptr,
                                    m_menuShadowColor, !rightToLeft);
    CRect keep;
    // The target has not been drawn on yet, so it still holds the button's original pixels. This
    // must therefore happen before the final copy back to the target.
    if (keep.IntersectRect(&ownerRect, &area))
        ::BitBlt(copy, keep.left - area.left, keep.top - area.top, keep.Width(), keep.Height(), target, keep.left,
                 keep.top, SRCCOPY);
    ::BitBlt(target, area.left, area.top, area.Width(), area.Height(), copy, 0, 0, SRCCOPY);
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back before the local objects are destroyed.
    memory.SelectObject(oldPicture);
}

void CUIVisualManagerXP::PaintTearOffBar(CDC* dc, CRect rect, BOOL active)
{
    // The pattern brush is created on first use, so this must run before the strip is filled with
    // it below.
    EnsureLinePatterns();
    CGlobalUIData& d = GetGlobalData();
    Fill(dc, rect, m_brMenuBack);
    rect.DeflateRect(1, 1);
    Fill(dc, rect, active ? m_brHot : m_brBarBack);
    // The grip is two menu images wide, or 20 when that comes to 18 or less: images 16 wide give
    // 32, images 8 wide give 20. It is then centred in the bar. If the bar is too small the strip
    // is empty and is skipped.
    const int twice = 2 * CUIToolBar::GetMenuImageSize().cx;
    const int width = twice > 18 ? twice : 20;
    const int height = rect.Height() - (active ? 4 : 2);
    CRect strip(rect.left + (rect.Width() - width) / 2, rect.top + (rect.Height() - height) / 2, 0, 0);
    strip.right = strip.left + width;
    strip.bottom = strip.top + height;
    HDC h = dc->GetSafeHdc();
    // A one-bit pattern brush takes its two colours from the text and background colours of the
    // device context. They are set for the fill and restored afterwards so the caller's settings
    // survive.
    const COLORREF oldText = ::SetTextColor(h, active ? d.colorBarDarkShadow : d.colorBarShadow);
    const COLORREF oldBk = ::SetBkColor(h, active ? m_clrHot : m_clrBarBack);
    if (!strip.IsRectEmpty())
        ::FillRect(h, &strip, (HBRUSH)m_brHorzLinePattern.GetSafeHandle());
    ::SetBkColor(h, oldBk);
    ::SetTextColor(h, oldText);
    if (active)
        FrameColor(dc, rect, d.colorBarDarkShadow);
}

// ---- Buttons and menu items ----

void CUIVisualManagerXP::PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    // Other states get no fill, and neither does a button without an image while customising.
    if (state != ButtonStatePressed && state != ButtonStateHighlighted)
        return;
    if (IsCustomizing() && button && button->GetImage() < 0)
        return;
    const BOOL inMenu = IsInPopupMenu(button);
    const BOOL highlighted = state == ButtonStateHighlighted;
    // The rectangle is trimmed under the same conditions as in PaintToolbarButtonBorder. Change
    // both together, or the fill and the frame will no longer line up.
    if (inMenu) {
        if (!highlighted) {
            rect.right--;
            rect.bottom--;
        }
    } else {
        rect.right--;
        rect.bottom--;
        if (!m_ditherCheckedEverywhere)
            return;
    }
    const UINT style = button ? button->m_nStyle : 0;
    // Later tests override earlier ones: hot, then pressed on a bar, then open popup, then
    // checked, and last a disabled menu button, which takes the plain menu background whatever
    // else is set.
    CBrush* brush = &m_brHot;
    if ((style & kStylePressed) && !inMenu)
        brush = &m_brHotPressed;
    if (!inMenu && OpenPopupOf(button)) {
        brush = &m_brBarBack;
        AdjustPopupRectToOwnerButton(button, rect);
    }
    const BOOL checked = (style & kStyleChecked) != 0;
    if (checked)
        brush = highlighted ? &m_brHotPressed : &m_brChecked;
    if ((style & kStyleDisabled) && AsMenuButton(button))
        brush = &m_brMenuBack;
    // An unchecked fill stays one pixel inside the frame, while a checked one covers the full
    // rectangle.
    if (!checked)
        rect.DeflateRect(1, 1);
    FillWithBrush(dc, rect, brush, button);
}

void CUIVisualManagerXP::PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    if (state != ButtonStatePressed && state != ButtonStateHighlighted)
        return;
    const BOOL inMenu = IsInPopupMenu(button);
    COLORREF color = m_clrHotBorder;
    if (!(inMenu && state == ButtonStateHighlighted)) {
        rect.right--;
        rect.bottom--;
    }
    if (!inMenu) {
        if (CUIPopupMenu* popup = OpenPopupOf(button)) {
            // An open button is framed in the menu's border colour and grown towards the popup, so
            // that the two read as one outline.
            color = m_clrMenuBorder;
            AdjustPopupRectToOwnerButton(button, rect);
            const BOOL rtl = (popup->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
            if (m_shadowUnderOpenButton && !rtl && CUIToolBar::s_menuShadows && !IsCustomizing() &&
                GetGlobalData().bitsPerPixel > 8 && !popup->IsShadowSuppressed())
                CDrawHelper(dc).DrawShadow(rect, m_menuShadowDepth, 100, 75, nullptr, nullptr, m_menuShadowColor);
        }
    }
    // A checked row's frame is one pixel taller. With a bottom of 20, the pressed state trims it
    // to 19 and this brings it back to 20; the highlighted state, which is not trimmed, ends at
    // 21.
    if (inMenu && button && (button->m_nStyle & kStyleChecked))
        rect.bottom++;
    FrameColor(dc, rect, color);
}

void CUIVisualManagerXP::PaintHighlightedMenuItem(CDC* dc, CUIToolbarButton* item, CRect rect, COLORREF& textColor)
{
    CGlobalUIData& d = GetGlobalData();
    const UINT style = item ? item->m_nStyle : 0;
    const BOOL disabled = (style & kStyleDisabled) != 0;
    // A disabled row keeps the menu background but still gets the highlight frame, so the
    // selection remains visible on it.
    CBrush* brush = disabled ? &m_brMenuBack : &m_brHot;
    FillWithBrush(dc, rect, brush, item);
    FrameColor(dc, rect, m_clrHotBorder);

    CUIToolbarMenuButton* menuItem = AsMenuButton(item);
    CUIPopupMenuBar* popupBar = PopupBarOf(item);
    CUIPopupMenu* subMenu = menuItem ? menuItem->GetPopup() : nullptr;
    if (subMenu && ::IsWindow(subMenu->GetSafeHwnd()) && subMenu->IsWindowVisible()) {
        CRect framed = rect;
        CRect menuRect;
        subMenu->GetWindowRect(&menuRect);
        CWnd* frame = popupBar && popupBar->GetPopup() ? popupBar->GetPopup()->GetPopupFrame() : nullptr;
        if (frame && ::IsWindow(frame->GetSafeHwnd())) {
            CRect frameRect;
            frame->GetWindowRect(&frameRect);
            if (frameRect.left - menuRect.left < 200)
                framed.right += 10;
            if (frameRect.right - menuRect.right < 200)
                framed.left -= 10;
        }
        PaintFramedFace(dc, framed);
    }

    if (popupBar) {
        const int margin = GetMenuImageMargin();
        const int imageWidth = CUIToolBar::GetMenuImageSize().cx;
        // When the highlight starts to the right of the image column, this box bridges the space
        // between them. Example: images 16 wide, margin 3 and rect.left 24 give a box from 21 to
        // 25, or from 22 if checked. With rect.left 10 the box is empty and is skipped.
        if (rect.left > margin - 1 && rect.left <= 2 * (imageWidth + margin) + 1) {
            CRect box(imageWidth + 2 * margin - 1, rect.top, rect.left + 1, rect.bottom);
            if (style & kStyleChecked)
                box.left++;
            if (!box.IsRectEmpty()) {
                FrameColor(dc, box, m_clrHotBorder);
                CRect inner = box;
                // Shrunk vertically but not sideways, so the fill wipes out the box's side edges
                // and leaves its top and bottom lines, which run on into the row's frame.
                inner.DeflateRect(0, 1);
                FillWithBrush(dc, inner, brush, item);
            }
        }
    }

    // Grey wins for disabled rows. Otherwise one channel of the hot colour at 128 or below is
    // enough for white text: RGB(255,100,255) gives white, RGB(200,200,200) black.
    if (disabled)
        textColor = d.colorGrayText;
    else if (GetRValue(m_clrHot) < 129 || GetGValue(m_clrHot) < 129 || GetBValue(m_clrHot) < 129)
        textColor = RGB(255, 255, 255);
    else
        textColor = RGB(0, 0, 0);
}

void CUIVisualManagerXP::PaintRarelyUsedItemsBackground(CDC* dc, CRect rect)
{
    // The gutter is an image with a margin on both sides plus one pixel. Images 16 wide and a
    // margin of 3 give 23, and the fill also starts one pixel left of the rectangle.
    const int width = CUIToolBar::GetMenuImageSize().cx + 2 * GetMenuImageMargin() + 1;
    Fill(dc, CRect(rect.left - 1, rect.top, rect.left + width, rect.bottom), m_brRarelyUsedGutter);
}

COLORREF CUIVisualManagerXP::GetToolbarButtonTextColor(CUIToolbarButton* button, int state)
{
    CGlobalUIData& d = GetGlobalData();
    const UINT style = button ? button->m_nStyle : 0;
    // Outlook buttons are settled first and never take the highlight text colour. While
    // customising, whether the button can be customised decides if it is greyed, not its disabled
    // bit.
    if (IsKindOfName(button, "CUIOutlookButton")) {
        const BOOL disabled = IsCustomizing() ? !button->CanBeCustomized() : (style & kStyleDisabled) != 0;
        return disabled ? d.colorGrayText : d.colorBarText;
    }
    // A highlighted button that is also checked or pressed has the stronger fill behind it, hence
    // the highlight text colour. Other cases go to the base class.
    if (state == ButtonStateHighlighted && (style & (kStyleChecked | kStylePressed)))
        return d.colorHighlightText;
    return CUIVisualManager::GetToolbarButtonTextColor(button, state);
}

// ---- Customise lists ----

COLORREF CUIVisualManagerXP::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected)
{
    const int margin = GetMenuImageMargin();
    const int imageWidth = CUIToolBar::GetMenuImageSize().cx;
    if (selected) {
        if (m_ditherCheckedEverywhere)
            rect.left = 0;
        FillWithBrush(dc, rect, &m_brHot, nullptr);
        FrameColor(dc, rect, m_clrHotBorder);
        const BOOL dark = GetRValue(m_clrHot) < 129 || GetGValue(m_clrHot) < 129 || GetBValue(m_clrHot) < 129;
        return dark ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    // The gutter is painted over the menu background, so the order matters. Its width is margin
    // plus image plus 2, for example 3 + 16 + 2 = 21.
    Fill(dc, rect, m_brMenuBack);
    Fill(dc, CRect(rect.left, rect.top, rect.left + margin + imageWidth + 2, rect.bottom), m_brBarBack);
    return GetGlobalData().colorBarText;
}

void CUIVisualManagerXP::PaintCommandListMenuArrow(CDC* dc, CRect rect, BOOL)
{
    const CSize g = CMenuGlyphs::GetSize();
    // The arrow and its dividing line contrast with the hot colour: black when each channel is at
    // least 128, else white. The arrow is placed against the right edge and centred vertically.
    const BOOL light = GetRValue(m_clrHot) >= 128 && GetGValue(m_clrHot) >= 128 && GetBValue(m_clrHot) >= 128;
    const CPoint at(rect.right - g.cx, rect.top + (rect.Height() - g.cy) / 2);
    CMenuGlyphs::Draw(dc, CMenuGlyphs::TriangleRight, at, light ? CMenuGlyphs::Black : CMenuGlyphs::White);
    Line(dc->GetSafeHdc(), at.x - 1, rect.top + 2, at.x - 1, rect.bottom - 2,
         light ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

