// What the base look (Office 2000) paints: flat bars in the system 3-D
// colours, one-pixel frames for hot and pressed buttons, etched separators
// and grippers, sunken status panes; and the plain bodies of the other
// controls' operations.
#include "ui/frame/VisualManager.h"

#include <stdio.h>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/extras/CaptionBar.h"
#include "ui/looks/OutlookBarPane.h"

using namespace lookdraw;

namespace {

// Button style bits read here.
const UINT kStyleChecked = 0x10000;
// Read by PaintMdiChildButton alone. The toolbar button painters take the pressed look from their
// state argument instead.
const UINT kStylePressed = 0x20000;
const UINT kStyleDisabled = 0x40000;
// PaintButtonInterior treats this bit the same as kStyleChecked, so a half-set button gets the
// same dither as a checked one.
const UINT kStyleIndeterminate = 0x100000;
// Status pane style bits.
const UINT kPaneNoBorders = 0x100;
const UINT kPanePopOut = 0x200;

// The colours one bar paints with, picked by ColorsFor. The values are copied on each call, so a
// paint uses whatever the global data holds at that moment.
struct ColorSet
{
    // ColorsFor fills these by position, and all six have the same type. Changing the order here
    // without changing both initialisers there would swap colours without a compile error.
    COLORREF face, shadow, highlight, darkShadow, light, text;
    // Points at a brush held by the global UI data. It is borrowed, so users of the set must not
    // delete it.
    CBrush* faceBrush;
};

// Bars inside a dialog paint with the button colours, all others with the
// bar colours.
ColorSet ColorsFor(const CUIBaseControlBar* bar)
{
    CGlobalUIData& d = GetGlobalData();
    // A null bar falls through to the bar colours, which lets the gripper and separator painters
    // pass a null bar on.
    if (bar && bar->IsInDialog())
        return {d.colorButtonFace, d.colorButtonShadow, d.colorButtonHighlight, d.colorButtonDarkShadow,
                d.colorButtonLight, d.colorButtonText, &d.brushButtonFace};
    return {d.colorBarFace, d.colorBarShadow, d.colorBarHighlight, d.colorBarDarkShadow, d.colorBarLight,
            d.colorBarText, &d.brushBarFace};
}

// ---- What the looks need of toolbar items ----

UINT StyleOf(CUIToolbarButton* button)
{
    // A null button reads as having no style bits, so callers can test bits without a check of
    // their own.
    return button ? button->m_nStyle : 0;
}

// Whether the item is a menu button shown inside a popup menu. An item
// holds no pointer to its bar in the base record, so the bar is found among
// the live toolbars: a popup menu's bar is one of them while it is open.
BOOL IsMenuItemOfPopup(CUIToolbarButton* button)
{
    // The kind test comes first so that the walk over the toolbars is done for menu buttons alone,
    // as this runs while buttons are being painted.
    if (!IsKindOfName(button, "CUIToolbarMenuButton"))
        return FALSE;
    // An index of zero or more means the button sits on that bar. A menu button on an ordinary
    // toolbar matches no popup bar and ends in FALSE.
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars())
        if (IsKindOfName(bar, "CUIPopupMenuBar") && bar->ButtonToIndex(button) >= 0)
            return TRUE;
    return FALSE;
}

BOOL IsCustomizing()
{
    return CUIToolBar::IsCustomizeMode();
}

} // namespace

// ---- Bars ----

void CUIVisualManager::PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip, BOOL)
{
    // The special kinds are tested before the general fill because each has its own source of
    // colour. The outlook pane fills itself and gets the whole client area, not the clip.
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CUIOutlookBarPane))) {
        static_cast<CUIOutlookBarPane*>(bar)->FillBackground(dc, client);
        return;
    }
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CUICaptionBar))) {
        const COLORREF back = static_cast<CUICaptionBar*>(bar)->m_clrCaptionBack;
        // A stored colour of -1 means none was set, and the bar shadow colour stands in for it.
        FillColor(dc, clip, back == (COLORREF)-1 ? GetGlobalData().colorBarShadow : back);
        return;
    }
    ColorSet c = ColorsFor(bar);
    // An empty clip rectangle means the whole client area has to be painted.
    Fill(dc, clip.IsRectEmpty() ? client : clip, *c.faceBrush);
}

// Besides drawing, this moves each bordered side of the caller's rectangle in by one pixel, so
// that later painting stays inside the border. With left and top borders, (0, 0, 100, 30) comes
// back as (1, 1, 100, 30).
void CUIVisualManager::PaintBarBorder(CDC* dc, CUIBaseControlBar* bar, CRect& rect)
{
    // A null or floating bar leaves both the picture and the caller's rectangle as they were.
    if (!bar || bar->IsFloating())
        return;
    const DWORD style = bar->GetBarStyle();
    if (!(style & (CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM)))
        return;
    ColorSet c = ColorsFor(bar);
    // FillSolidRect changes the DC's background colour, so the old one is kept here and put back
    // at the end.
    const COLORREF oldBk = dc->GetBkColor();
    const int x = rect.left, y = rect.top, w = rect.Width(), h = rect.Height();
    // The strips are cut so that the corners where light meets dark take the shadow colour. For a
    // 100 by 30 bar the left strip covers rows 0 to 28 and the top strip columns 0 to 98, which
    // leaves column 99 to the right strip and row 29 to the bottom one.
    if (style & CBRS_BORDER_LEFT)
        dc->FillSolidRect(x, y, 1, h - 1, c.highlight);
    if (style & CBRS_BORDER_TOP)
        dc->FillSolidRect(x, y, w - 1, 1, c.highlight);
    if (style & CBRS_BORDER_RIGHT)
        dc->FillSolidRect(rect.right - 1, y, 1, h, c.shadow);
    if (style & CBRS_BORDER_BOTTOM)
        dc->FillSolidRect(x, rect.bottom - 1, w - 1, 1, c.shadow);
    // A bar that cannot float gets an etched line across its top, a shadow row above a highlight
    // row. It does not depend on the top border style, and it must come after the side strips
    // because it paints over their upper ends.
    if (!bar->CanFloat()) {
        dc->FillSolidRect(x, y, w, 1, c.shadow);
        dc->FillSolidRect(x, y + 1, w, 1, c.highlight);
    }
    if (style & CBRS_BORDER_LEFT)
        rect.left++;
    if (style & CBRS_BORDER_TOP)
        rect.top++;
    if (style & CBRS_BORDER_RIGHT)
        rect.right--;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom--;
    dc->SetBkColor(oldBk);
}

void CUIVisualManager::PaintPopupMenuBorder(CDC* dc, CUIPopupMenu*, CRect rect)
{
    CGlobalUIData& d = GetGlobalData();
    // Two nested one-pixel frames make a two-pixel raised edge. The rectangle is a copy, so the
    // caller's is not shrunk.
    Frame(dc, rect, d.colorBarLight, d.colorBarDarkShadow);
    rect.DeflateRect(1, 1);
    Frame(dc, rect, d.colorBarHighlight, d.colorBarShadow);
}

void CUIVisualManager::PaintPopupMenuShadow(CDC* dc, CRect menuRect, CRect, int depth, int minBrightness,
                                            int maxBrightness, CBitmap* bottomSave, CBitmap* sideSave,
                                            BOOL rightToLeft)
{
    // DrawShadow takes the side bitmap before the bottom one, the reverse of this method's own
    // parameters. Both have the same type, so the compiler would not notice a mix-up. The last
    // argument is likewise the opposite of rightToLeft.
    CDrawHelper(dc).DrawShadow(menuRect, depth, minBrightness, maxBrightness, sideSave, bottomSave, (COLORREF)-1,
                               !rightToLeft);
}

void CUIVisualManager::PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar)
{
    ColorSet c = ColorsFor(bar);
    // k sets both the inset and the number of ridges: one ridge with an inset of 3 in the Office
    // 2000 look, otherwise two ridges with an inset of 2.
    const int k = m_look2000 ? 0 : 1;
    if (horizontal) {
        rect.DeflateRect(0, 3 - k);
        // Ridges are three pixels wide and start four apart, leaving a one-pixel gap. In a
        // rectangle from 0 to 12, k = 0 gives one ridge at 5 to 8, and k = 1 gives two, at 4 to 7
        // and 8 to 11.
        int x = (rect.left + rect.right) / 2 - k - 1;
        for (int i = 0; i <= k; i++, x += 4) {
            Frame(dc, CRect(x, rect.top, x + 3, rect.bottom), c.highlight, c.shadow);
            // Gives the bottom-left pixel, where the light and dark edges meet, to the highlight.
            // The other branch does the same with the top-right pixel.
            if (!m_look2000)
                dc->SetPixel(x, rect.bottom - 1, c.highlight);
        }
    } else {
        // The top moves down by k before centring. For rows 0 to 12 and k = 1 the middle is worked
        // out from 1 to 12, which puts the ridges at 4 to 7 and 8 to 11.
        rect.top += k;
        rect.DeflateRect(3 - k, 0);
        int y = (rect.top + rect.bottom) / 2 - k - 1;
        for (int i = 0; i <= k; i++, y += 4) {
            Frame(dc, CRect(rect.left, y, rect.right, y + 3), c.highlight, c.shadow);
            if (!m_look2000)
                dc->SetPixel(rect.right - 1, y, c.highlight);
        }
    }
}

void CUIVisualManager::PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal)
{
    ColorSet c = ColorsFor(bar);
    if (horizontal) {
        // A frame only two pixels wide has no inside, so its two sides form the etched line,
        // shadow first and highlight second. A rectangle from 10 to 18 gives x = 13 and fills
        // columns 13 and 14.
        const int x = rect.left + rect.Width() / 2 - 1;
        Frame(dc, CRect(x, rect.top, x + 2, rect.bottom), c.shadow, c.highlight);
    } else {
        const int y = rect.top + rect.Height() / 2 - 1;
        Frame(dc, CRect(rect.left, y, rect.right, y + 2), c.shadow, c.highlight);
    }
}

// ---- Buttons on bars ----

void CUIVisualManager::PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    // Tested before anything else, so this button kind gets its hot look even in customise mode,
    // which stops the others on the next test.
    if (IsKindOfName(button, "CUIShowAllButton")) {
        if (state == ButtonStateHighlighted)
            CDrawHelper(dc).HighlightRect(rect);
        return;
    }
    if (IsKindOfName(button, "CUIOutlookButton") || IsCustomizing() || state == ButtonStateHighlighted)
        return;
    if (!(StyleOf(button) & (kStyleChecked | kStyleIndeterminate)))
        return;
    // Unless the look dithers checked buttons everywhere, just checked items inside a popup menu
    // go on. The flag is tested first because it saves the search through the toolbars.
    if (!m_ditherCheckedEverywhere && !IsMenuItemOfPopup(button))
        return;
    // The inset of two system border widths keeps the dither clear of the one-pixel frame that
    // PaintToolbarButtonBorder draws along the edge.
    rect.DeflateRect(2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CYBORDER));
    Fill(dc, rect, GetGlobalData().brushHalftone);
}

void CUIVisualManager::PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    CGlobalUIData& d = GetGlobalData();
    const COLORREF shadow = IsKindOfName(button, "CUIOutlookButton") ? d.colorBarDarkShadow : d.colorBarShadow;
    // Pressed and highlighted use the same two colours with their places swapped, which turns a
    // raised frame into a sunken one. Any other state gets no frame.
    if (state == ButtonStatePressed)
        Frame(dc, rect, shadow, d.colorBarHighlight);
    else if (state == ButtonStateHighlighted)
        Frame(dc, rect, d.colorBarHighlight, shadow);
}

void CUIVisualManager::PaintMenuButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state, BOOL)
{
    // With flat menus, a button whose menu is open has no frame of its own. In all other cases it
    // is framed like a toolbar button.
    if (m_flatMenus && button && button->IsDroppedDown())
        return;
    PaintToolbarButtonBorder(dc, button, rect, state);
}

COLORREF CUIVisualManager::GetToolbarButtonTextColor(CUIToolbarButton* button, int state)
{
    CGlobalUIData& d = GetGlobalData();
    const BOOL customizing = IsCustomizing();
    // What counts as disabled depends on the mode. In normal use the style bit decides. While
    // customising, the bit is ignored and a button that cannot be customised is shown as disabled
    // instead. A null button counts as enabled.
    const BOOL disabled = button && ((!customizing && (StyleOf(button) & kStyleDisabled)) ||
                                     (customizing && !button->CanBeCustomized()));
    if (IsKindOfName(button, "CUIOutlookButton"))
        return disabled ? d.colorBarFace : d.colorBarWindow;
    // Comes before the highlight test, so a disabled button under the cursor keeps its gray text.
    if (disabled)
        return d.colorGrayText;
    if (state == ButtonStateHighlighted) {
        // The toolbar class can hold a colour for hot button text; -1 means that none is set, and
        // the button text colour is used.
        COLORREF hot = CUIToolBar::GetButtonTextColor();
        return hot == (COLORREF)-1 ? d.colorButtonText : hot;
    }
    return d.colorBarText;
}


// ---- Menus ----

void CUIVisualManager::PaintHighlightedMenuItem(CDC* dc, CUIToolbarButton*, CRect rect, COLORREF&)
{
    // The text colour passed by reference is left as the caller set it.
    Fill(dc, rect, GetGlobalData().brushHighlight);
}

void CUIVisualManager::PaintRarelyUsedItemsBackground(CDC* dc, CRect rect)
{
    // The highlight goes first so that the sunken frame ends up on top of it with its edges
    // intact.
    CDrawHelper(dc).HighlightRect(rect);
    SunkenFrame(dc, rect);
}

void CUIVisualManager::PaintTearOffBar(CDC* dc, CRect rect, BOOL active)
{
    CGlobalUIData& d = GetGlobalData();
    Fill(dc, rect, d.brushBarFace);
    // The bar face stays visible as a rim, two pixels at each side and one above and below. A
    // strip of 100 by 7 gets a caption fill of 96 by 5.
    rect.DeflateRect(2, 1);
    FillColor(dc, rect, active ? d.colorActiveCaption : d.colorInactiveCaption);
}

void CUIVisualManager::PaintShowAllGlyph(CDC* dc, CRect rect, BOOL)
{
    CMenuGlyphs::Draw(dc, CMenuGlyphs::ChevronDownDouble, CenteredGlyph(rect), CMenuGlyphs::Black);
}

void CUIVisualManager::PaintMdiChildButton(CDC* dc, CRect rect, UINT sysCommand, UINT buttonStyle, BOOL)
{
    UINT state;
    // The command selects the picture, and any command other than these three draws nothing. The
    // pushed and inactive flags are separate bits, so they can be added to any of the pictures
    // afterwards.
    switch (sysCommand) {
    case SC_MINIMIZE: state = DFCS_CAPTIONMIN; break;
    case SC_CLOSE: state = DFCS_CAPTIONCLOSE; break;
    case SC_RESTORE: state = DFCS_CAPTIONRESTORE; break;
    default: return;
    }
    if (buttonStyle & kStylePressed)
        state |= DFCS_PUSHED;
    if (buttonStyle & kStyleDisabled)
        state |= DFCS_INACTIVE;
    dc->DrawFrameControl(&rect, DFC_CAPTION, state);
}

// ---- Customisation lists ----

COLORREF CUIVisualManager::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected)
{
    CGlobalUIData& d = GetGlobalData();
    if (!selected) {
        Fill(dc, rect, d.brushBarFace);
        return d.colorBarText;
    }
    Fill(dc, rect, d.brushHighlight);
    rect.DeflateRect(1, 1);
    // PATINVERT combines the brush now selected in the DC with the pixels below by exclusive or,
    // so a pixel painted twice would return to its old colour. The four strips therefore share no
    // corner: in a 10 by 6 rectangle they cover 5, 9, 5 and 9 pixels, which is exactly the 28 of
    // the outline.
    HDC h = dc->GetSafeHdc();
    ::PatBlt(h, rect.left, rect.top + 1, 1, rect.bottom - rect.top - 1, PATINVERT);
    ::PatBlt(h, rect.left, rect.top, rect.right - 1 - rect.left, 1, PATINVERT);
    ::PatBlt(h, rect.right - 1, rect.top, 1, rect.bottom - 1 - rect.top, PATINVERT);
    ::PatBlt(h, rect.left + 1, rect.bottom - 1, rect.right - rect.left - 1, 1, PATINVERT);
    return d.colorHighlightText;
}

void CUIVisualManager::PaintCommandListMenuArrow(CDC* dc, CRect rect, BOOL selected)
{
    CGlobalUIData& d = GetGlobalData();
    const CSize g = CMenuGlyphs::GetSize();
    CMenuGlyphs::Draw(dc, CMenuGlyphs::TriangleRight,
                      CPoint(rect.right - g.cx, rect.top + (rect.Height() - g.cy) / 2),
                      selected ? CMenuGlyphs::White : CMenuGlyphs::Black);
    // A two-pixel etched line left of the arrow, with one free column between them. If the right
    // edge is 100 and the glyph 9 wide, the line takes columns 88 and 89 and the arrow starts at
    // 91.
    CRect line(rect.right - g.cx - 3, rect.top + 2, rect.right - g.cx - 1, rect.bottom - 2);
    Frame(dc, line, d.colorButtonShadow, d.colorButtonHighlight);
}

// ---- Combo-box and edit items ----

void CUIVisualManager::PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                                            CUIToolbarComboBoxButton*)
{
    CGlobalUIData& d = GetGlobalData();
    FillColor(dc, rect, d.colorBarFace);
    Frame(dc, rect, d.colorBarHighlight, d.colorBarHighlight);
    CPoint glyph = CenteredGlyph(rect) + CPoint(1, 1);
    // An open list wins over the highlight. The glyph moves one more pixel, to (2, 2) from the
    // centred place, so that it follows the frame as it sinks.
    if (dropped) {
        rect.OffsetRect(1, 1);
        glyph.Offset(1, 1);
        Frame(dc, rect, d.colorBarShadow, d.colorBarHighlight);
    } else if (highlighted) {
        Frame(dc, rect, d.colorBarHighlight, d.colorBarShadow);
    }
    CMenuGlyphs::Draw(dc, CMenuGlyphs::ArrowDown, glyph, disabled ? CMenuGlyphs::Gray : CMenuGlyphs::Black);
}

void CUIVisualManager::PaintComboBorder(CDC* dc, CRect rect, BOOL, BOOL dropped, BOOL highlighted,
                                        CUIToolbarComboBoxButton*)
{
    if (!dropped && !highlighted)
        return;
    CGlobalUIData& d = GetGlobalData();
    // Flat menus get a plain dark frame one pixel inside the edge; otherwise a sunken frame is
    // drawn on the edge itself.
    if (m_flatMenus) {
        rect.DeflateRect(1, 1);
        Frame(dc, rect, d.colorBarDarkShadow, d.colorBarDarkShadow);
    } else {
        Frame(dc, rect, d.colorBarShadow, d.colorBarHighlight);
    }
}

void CUIVisualManager::PaintEditBorder(CDC* dc, CRect rect, BOOL, BOOL highlighted, CUIToolbarEditBoxButton*)
{
    if (highlighted)
        dc->DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
}

void CUIVisualManager::PaintEditBorderAlt(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                                          CUIToolbarEditBoxButton* edit)
{
    // The qualified name runs this class's own PaintEditBorder, even when a derived look overrides
    // that method.
    CUIVisualManager::PaintEditBorder(dc, rect, disabled, highlighted, edit);
}

// ---- Status bar ----

void CUIVisualManager::PaintStatusPaneBorder(CDC* dc, CUIStatusBar*, CRect pane, UINT, UINT paneStyle)
{
    // Tested before the pop-out bit, so a pane with both bits set gets no frame.
    if (paneStyle & kPaneNoBorders)
        return;
    if (paneStyle & kPanePopOut)
        RaisedFrame(dc, pane);
    else
        SunkenFrame(dc, pane);
}

void CUIVisualManager::PaintStatusBarProgress(CDC* dc, CUIStatusBar*, CRect rect, long total, long current,
                                              COLORREF barColor, COLORREF gradientEnd, COLORREF textColor,
                                              BOOL showPercent)
{
    // The total divides both the filled width and the percentage, so zero must leave here.
    if (total == 0)
        return;
    CRect filled = rect;
    // The product is formed in 64 bits because long has 32 on Windows. A width of 300 times a
    // position of 10,000,000 is 3,000,000,000, too much for a long; divided by a total of
    // 20,000,000 it gives 150.
    filled.right = rect.left + (int)((long long)rect.Width() * current / total);
    if (gradientEnd == (COLORREF)-1)
        FillColor(dc, filled, barColor);
    else
        CDrawHelper(dc).FillGradient(filled, barColor, gradientEnd, FALSE);
    if (!showPercent)
        return;
    CGlobalUIData& d = GetGlobalData();
    char text[32];
    // The division drops the fraction, so 2 of 3 shows as 66%.
    snprintf(text, sizeof(text), "%d%%", (int)((long long)current * 100 / total));
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    const COLORREF oldText = dc->SetTextColor(d.colorBarText);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The text is drawn twice in the same place, here in the normal colour and then clipped to the
    // filled part in the contrasting one. A digit that straddles the end of the fill thus changes
    // colour partway.
    AfxDrawText(dc->GetSafeHdc(), text, -1, &rect, format);
    HRGN clip = ::CreateRectRgnIndirect(&filled);
    // Saved after the first pass, so RestoreDC removes both the clip and the second text colour.
    // The mode and colour set before this point are put back by hand below.
    const int saved = dc->SaveDC();
    ::ExtSelectClipRgn(dc->GetSafeHdc(), clip, RGN_AND);
    dc->SetTextColor(textColor == (COLORREF)-1 ? d.colorHighlightText : textColor);
    AfxDrawText(dc->GetSafeHdc(), text, -1, &rect, format);
    dc->RestoreDC(saved);
    ::DeleteObject(clip);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
}

void CUIVisualManager::PaintStatusBarSizeGrip(CDC* dc, CUIStatusBar*, CRect grip)
{
    CGlobalUIData& d = GetGlobalData();
    const int saved = dc->SaveDC();
    // Marlett holds window symbols as characters, and the letter drawn below is its size grip.
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), d.fontMarlett.GetSafeHandle());
    const COLORREF oldText = dc->SetTextColor(d.colorBarShadow);
    // The text is anchored by its bottom-right corner, so the symbol sits in the corner of the
    // grip and grows up and to the left, whatever the font size.
    const UINT oldAlign = ::SetTextAlign(dc->GetSafeHdc(), TA_RIGHT | TA_BOTTOM);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    ::ExtTextOutA(dc->GetSafeHdc(), grip.right, grip.bottom, ETO_CLIPPED, &grip, "o", 1, nullptr);
    dc->SetBkMode(oldMode);
    ::SetTextAlign(dc->GetSafeHdc(), oldAlign);
    dc->SetTextColor(oldText);
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    dc->RestoreDC(saved);
}

// ---- Other controls ----

void CUIVisualManager::PaintExpandBox(CDC* dc, CRect rect, BOOL open, COLORREF color)
{
    Frame(dc, rect, color, color);
    rect.DeflateRect(2, 2);
    HPEN pen = ::CreatePen(PS_SOLID, 1, GetGlobalData().colorBarText);
    HDC h = dc->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(h, pen);
    // LineTo leaves out its end point. A 9 by 9 box at the origin shrinks to 2 to 7, its centre is
    // 4, and each stroke covers pixels 2 to 6, evenly about the centre.
    const int cy = rect.top + rect.Height() / 2, cx = rect.left + rect.Width() / 2;
    ::MoveToEx(h, rect.left, cy, nullptr);
    ::LineTo(h, rect.right, cy);
    // The horizontal stroke alone makes the minus of an open box; a closed one gets the upright
    // stroke too and becomes a plus.
    if (!open) {
        ::MoveToEx(h, cx, rect.top, nullptr);
        ::LineTo(h, cx, rect.bottom);
    }
    ::SelectObject(h, old);
    ::DeleteObject(pen);
}

void CUIVisualManager::PaintRaisedDoubleFrame(CDC* dc, CWnd*, CRect rect)
{
    RaisedFrame(dc, rect);
    rect.DeflateRect(1, 1);
    Frame(dc, rect, GetGlobalData().colorBarFace, GetGlobalData().colorBarFace);
}

void CUIVisualManager::PaintThinFrame(CDC* dc, CWnd*, CRect rect)
{
    Frame(dc, rect, GetGlobalData().colorBarFace, GetGlobalData().colorBarShadow);
}

void CUIVisualManager::FillWithFaceColor(CDC* dc, CWnd*, CRect rect)
{
    FillColor(dc, rect, GetGlobalData().colorBarFace);
}

void CUIVisualManager::PaintCalendarHeader(CDC* dc, CRect rect, COLORREF& textColor, COLORREF& lineColor)
{
    FillColor(dc, rect, GetGlobalData().colorBarShadow);
    textColor = GetGlobalData().colorBarHighlight;
    lineColor = GetGlobalData().colorBarLight;
}

COLORREF CUIVisualManager::PaintCalendarTitle(CDC* dc, CRect rect)
{
    CGlobalUIData& d = GetGlobalData();
    FillColor(dc, rect, d.colorInactiveCaption);
    Frame(dc, rect, d.colorInactiveBorder, d.colorInactiveBorder);
    return d.colorInactiveCaptionText;
}

void CUIVisualManager::PaintCheckBox(CDC* dc, CRect rect, BOOL focused, BOOL checked, BOOL highlighted)
{
    CGlobalUIData& d = GetGlobalData();
    // The focus rectangle takes the outermost pixels. The box is then drawn one pixel further in,
    // so its fill does not cover the dots.
    if (focused)
        ::DrawFocusRect(dc->GetSafeHdc(), &rect);
    rect.DeflateRect(1, 1);
    FillColor(dc, rect, highlighted ? d.colorWindowAlt : d.colorBarFace);
    Frame(dc, rect, d.colorBarDarkShadow, d.colorBarHighlight);
    rect.DeflateRect(1, 1);
    Frame(dc, rect, d.colorBarShadow, d.colorBarLight);
    if (checked)
        CMenuGlyphs::Draw(dc, CMenuGlyphs::Check, CenteredGlyph(rect), CMenuGlyphs::Black);
}

void CUIVisualManager::PaintControlBorder(CWnd* wnd)
{
    if (!wnd || !::IsWindow(wnd->GetSafeHwnd()))
        return;
    CGlobalUIData& d = GetGlobalData();
    RECT r;
    ::GetWindowRect(wnd->GetSafeHwnd(), &r);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // zero: (100, 50, 300, 90) becomes (0, 0, 200, 40).
    CRect rect(0, 0, r.right - r.left, r.bottom - r.top);
    HDC h = ::GetWindowDC(wnd->GetSafeHwnd());
    CDC dc;
    dc.Attach(h);
    Frame(&dc, rect, d.colorBarDarkShadow, d.colorBarHighlight);
    // The wrapper has to let go of the handle first, because a handle from GetWindowDC must be
    // given back through ReleaseDC.
    dc.Detach();
    ::ReleaseDC(wnd->GetSafeHwnd(), h);
}

BOOL CUIVisualManager::PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator*, int state, BOOL, BOOL)
{
    if (state == ButtonStatePressed || state == ButtonStateHighlighted)
        Fill(dc, rect, GetGlobalData().brushHalftone);
    if (state == ButtonStatePressed)
        SunkenFrame(dc, rect);
    else
        RaisedFrame(dc, rect);
    return TRUE;
}

BOOL CUIVisualManager::PaintCalculatorDisplay(CDC* dc, CRect rect, LPCSTR, BOOL, CUICalculator*)
{
    // Background and frame only; the text argument is not used, so the digits are not drawn here.
    Fill(dc, rect, GetGlobalData().brushWindow);
    SunkenFrame(dc, rect);
    return TRUE;
}

BOOL CUIVisualManager::PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit*, int state, BOOL)
{
    CGlobalUIData& d = GetGlobalData();
    Fill(dc, rect, d.brushButtonFace);
    // The dark frame grows by one pixel at the top, right and bottom but not at the left. A 20 by
    // 20 button gets a frame of (0, -1, 21, 21), and the inner edge then falls on (1, 0, 20, 20).
    CRect frame = rect;
    frame.top--;
    frame.right++;
    frame.bottom++;
    Frame(dc, frame, d.colorButtonDarkShadow, d.colorButtonDarkShadow);
    frame.DeflateRect(1, 1);
    dc->DrawEdge(&frame, state == ButtonStatePressed ? BDR_SUNKENINNER : BDR_RAISEDINNER, BF_RECT);
    return TRUE;
}

void CUIVisualManager::PaintSpinButtons(CDC* dc, CRect rect, UINT stateBits, BOOL horizontal, CWnd*)
{
    CGlobalUIData& d = GetGlobalData();
    rect.DeflateRect(1, 1);
    Fill(dc, rect, d.brushBarFace);
    Frame(dc, rect, d.colorBarHighlight, d.colorBarHighlight);
    CRect first = rect, second = rect;
    // One pixel of the fill stays free between the halves. A width from 1 to 21 splits into 1 to
    // 11 and 12 to 21.
    if (horizontal) {
        first.right = rect.left + rect.Width() / 2;
        second.left = first.right + 1;
    } else {
        first.bottom = rect.top + rect.Height() / 2;
        second.top = first.bottom + 1;
    }
    // The low two bits name the pressed half: 1 is the left or upper one, 2 the right or lower
    // one. A value of 0 or 3 matches neither, and both are raised.
    const UINT pressed = stateBits & 3;
    const int color = (stateBits & 0x10) ? CMenuGlyphs::Gray : CMenuGlyphs::Black;
    const int glyphs[2] = {horizontal ? CMenuGlyphs::ArrowLeft : CMenuGlyphs::ArrowUp,
                           horizontal ? CMenuGlyphs::ArrowRight : CMenuGlyphs::ArrowDown};
    CRect halves[2] = {first, second};
    for (int i = 0; i < 2; i++) {
        if (pressed == (UINT)(i + 1))
            SunkenFrame(dc, halves[i]);
        else
            RaisedFrame(dc, halves[i]);
        CMenuGlyphs::Draw(dc, glyphs[i], CenteredGlyph(halves[i]), color);
    }
}

void CUIVisualManager::PaintAppBarBorder(CDC* dc, CUIAppBarWnd*, CRect frame, CRect borders)
{
    CGlobalUIData& d = GetGlobalData();
    HDC h = dc->GetSafeHdc();
    // PATCOPY paints with the selected brush, so the strips below take the button face until the
    // halftone brush is selected. The DC's own brush is saved once here and restored at the end.
    HGDIOBJ old = ::SelectObject(h, d.brushButtonFace.GetSafeHandle());
    ::PatBlt(h, frame.left, frame.top, borders.left, frame.Height(), PATCOPY);
    ::PatBlt(h, frame.left, frame.top, frame.Width(), borders.top, PATCOPY);
    ::PatBlt(h, frame.right - borders.right, frame.top, borders.right, frame.Height(), PATCOPY);
    ::PatBlt(h, frame.left, frame.bottom - borders.bottom, frame.Width(), borders.bottom, PATCOPY);
    // The outer two pixels keep the face colour and only the rest of each border is dithered. A
    // border of 6 leaves 4 pixels for the halftone, and one of 2 or less leaves none and is
    // skipped.
    frame.DeflateRect(2, 2);
    borders = CRect(borders.left - 2, borders.top - 2, borders.right - 2, borders.bottom - 2);
    ::SelectObject(h, d.brushHalftone.GetSafeHandle());
    if (borders.left > 0)
        ::PatBlt(h, frame.left, frame.top + 1, borders.left, frame.Height() - 2, PATCOPY);
    if (borders.top > 0)
        ::PatBlt(h, frame.left + 1, frame.top, frame.Width() - 2, borders.top, PATCOPY);
    if (borders.right > 0)
        ::PatBlt(h, frame.right - borders.right, frame.top + 1, borders.right, frame.Height() - 2, PATCOPY);
    if (borders.bottom > 0)
        ::PatBlt(h, frame.left + 1, frame.bottom - borders.bottom, frame.Width() - 2, borders.bottom, PATCOPY);
    ::SelectObject(h, old);
}

void CUIVisualManager::PaintAppBarCaption(CDC* dc, CUIAppBarWnd*, CRect rect, LPCSTR caption)
{
    CGlobalUIData& d = GetGlobalData();
    Fill(dc, rect, d.brushBarFace);
    // With no caption text the strip is still filled, since the background is painted before this
    // test.
    if (!caption)
        return;
    HDC h = dc->GetSafeHdc();
    HGDIOBJ oldFont = ::SelectObject(h, d.fontBold.GetSafeHandle());
    const COLORREF oldText = ::SetTextColor(h, d.colorBarText);
    const int oldMode = ::SetBkMode(h, TRANSPARENT);
    rect.DeflateRect(2, 0);
    AfxDrawText(h, caption, -1, &rect, DT_SINGLELINE | DT_VCENTER);
    ::SetBkMode(h, oldMode);
    ::SetTextColor(h, oldText);
    ::SelectObject(h, oldFont);
}
