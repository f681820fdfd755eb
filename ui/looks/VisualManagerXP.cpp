// The Office XP look: its colours, its life, the operations it adds, and
// how it paints bars, grippers and separators.
#include "ui/looks/VisualManagerXP.h"

#include <algorithm>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/extras/Calculator.h"
#include "ui/extras/CalendarBar.h"
#include "ui/extras/ColorBar.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/OutlookBarPane.h"

using namespace lookdraw;

// Derives a flat palette from the system colours and paints bars, borders, grippers and separators
// with it. CurrentXPLookInputs gathers the source colours, ComputeXPLookColors turns them into the
// palette without touching any object, and RefreshColors stores the results as members and GDI
// objects. The painting methods read only those stored results, so a refresh must have run before
// them, and the constructor ends with one. Bars placed in a dialog, and kinds of bar not handled
// here, are passed to the root look.
IMPLEMENT_DYNCREATE(CUIVisualManagerXP, CUIVisualManager)

namespace {

COLORREF Scale(COLORREF c, int percent)
{
    return CDrawHelper::ScaleColorByPercent(c, percent);
}

COLORREF Channels(COLORREF c, double r, double g, double b)
{
    return CDrawHelper::ScaleColorChannels(c, r, g, b);
}

void FrameColor(CDC* dc, const CRect& rect, COLORREF color)
{
    Frame(dc, rect, color, color);
}

} // namespace

// ---- Colours ----

COLORREF XPMixColors(COLORREF a, COLORREF b, int wa, int wb)
{
    // The weights are relative and the division truncates: channels 0 and 249 mixed 1 to 2 give
    // 498 / 3 = 166. Two zero weights return the first colour instead of dividing by zero.
    const int w = wa + wb;
    if (w == 0)
        return a;
    return RGB((wa * GetRValue(a) + wb * GetRValue(b)) / w, (wa * GetGValue(a) + wb * GetGValue(b)) / w,
               (wa * GetBValue(a) + wb * GetBValue(b)) / w);
}

COLORREF XPTabAreaColor(COLORREF barFace)
{
    double h, s, l;
    // The argument orders differ: this call delivers hue, saturation, lightness, while HlsToRgb
    // below takes hue, lightness, saturation.
    CDrawHelper::RgbToHls(barFace, &h, &s, &l);
    // Lightness moves halfway to white in both branches; only saturation is treated differently. A
    // colour with lightness 0.8 and saturation 0.3 becomes 0.9 and 0.6, while 0.9 and 0.05 becomes
    // 0.95 and 0.15.
    if (s >= 0.1) {
        l = std::min((l + 1) / 2, 1.0);
        s = std::min(2 * s, 1.0);
    } else {
        l = std::min(l + (1 - l) / 2, 1.0);
        // A pure grey has no meaningful hue, so adding saturation would tint it arbitrarily; it
        // stays grey.
        if (s != 0)
            s = std::min(s + 0.1, 1.0);
    }
    return CDrawHelper::HlsToRgb(h, l, s);
}

XPLookColors ComputeXPLookColors(const XPLookInputs& in)
{
    XPLookColors c;
    // Set ahead of the depth test because both branches share it. A colour added to the palette
    // needs a value in each branch.
    c.hotBorder = in.highlight;
    // With a small palette, mixed shades would be dithered or snapped to a near entry, so this
    // branch copies input colours unchanged. Bar, hot and pressed fills are then all the button
    // face, which leaves the highlight-coloured border to mark a hot item.
    if (in.bitsPerPixel <= 8) {
        c.menuBack = in.window;
        c.barBack = in.buttonFace;
        c.rarelyUsedGutter = in.barLight;
        c.inactiveTabText = in.buttonDarkShadow;
        c.tabArea = in.buttonFace;
        c.hot = in.buttonFace;
        c.hotPressed = in.buttonFace;
        c.checked = in.window;
        c.separator = in.buttonShadow;
        c.paneBorder = in.buttonShadow;
        c.menuBorder = in.buttonDarkShadow;
        c.floatingBarBorder = in.buttonShadow;
        c.gripperDots = in.buttonShadow;
        return c;
    }
    // Comes first because the hot and checked colours below are mixed with it.
    c.menuBack = Channels(in.menuBorderSource, 0.976, 0.973, 0.969);
    double h, s, l;
    CDrawHelper::RgbToHls(in.barFace, &h, &s, &l);
    c.tabArea = XPTabAreaColor(in.barFace);
    // A bar face that is already very light is kept as it is; a darker one is raised by 3 percent,
    // for instance from lightness 0.8 to 0.824.
    c.barBack = l > 0.9 ? in.barFace : CDrawHelper::HlsToRgb(h, std::min(l * 1.03, 1.0), s);
    c.rarelyUsedGutter = Scale(c.barBack, 94);
    c.inactiveTabText = CDrawHelper::HlsToRgb(h, l * 0.4, s);
    // One part highlight to two parts menu background. The checked colour below uses one to five
    // and is therefore fainter: with a highlight channel of 0 and a menu channel of 249, the mixes
    // are 166 and 207 before scaling.
    c.hot = Scale(XPMixColors(in.highlight, c.menuBack, 1, 2), 105);
    // Taken from the finished hot colour, so pressed stays darker than hot whatever the highlight
    // is.
    c.hotPressed = Channels(c.hot, 0.87, 0.87, 0.87);
    c.checked = Scale(XPMixColors(in.highlight, c.menuBack, 1, 5), 100);
    c.separator = Channels(in.barFace, 0.86, 0.86, 0.86);
    c.paneBorder = in.barShadow;
    c.menuBorder = Scale(in.barFace, 55);
    c.floatingBarBorder = Channels(in.barShadow, 0.85, 0.85, 0.85);
    c.gripperDots = Scale(in.barShadow, 110);
    return c;
}

XPLookInputs CurrentXPLookInputs(COLORREF menuBorderSource)
{
    // Copying the global colours into a plain structure keeps the palette rules free of global
    // state. The menu source colour alone is supplied by the caller.
    CGlobalUIData& d = GetGlobalData();
    XPLookInputs in;
    in.barFace = d.colorBarFace;
    in.barShadow = d.colorBarShadow;
    in.barLight = d.colorBarLight;
    in.window = d.colorBarWindow;
    in.highlight = d.colorHighlight;
    in.buttonFace = d.colorButtonFace;
    in.buttonShadow = d.colorButtonShadow;
    in.buttonDarkShadow = d.colorButtonDarkShadow;
    in.menuBorderSource = menuBorderSource;
    in.bitsPerPixel = d.bitsPerPixel;
    return in;
}

// ---- Life ----

CUIVisualManagerXP::CUIVisualManagerXP(BOOL temporary)
    : CUIVisualManager(temporary), m_clrBarBack(0), m_clrRarelyUsedGutter(0), m_clrMenuBack(0),
      m_clrInactiveTabText(0), m_clrHot(0), m_clrHotPressed(0), m_clrChecked(0), m_clrGripperDots(0),
      m_clrPaneBorder(0), m_clrMenuBorder(0), m_clrHotBorder(0), m_joinMenuToButton(TRUE),
      m_menuShadowColor((COLORREF)-1), m_shadowUnderOpenButton(TRUE)
{
    // Constructors of derived looks run after this body and may change these defaults, as the
    // Visual Studio 2005 look does with m_shadowUnderOpenButton. The zero colours in the
    // initialiser list last only until the refresh at the end.
    m_look2000 = TRUE;
    m_menuShadowDepth = 4;
    m_flatMenus = TRUE;
    m_raisedHotImages = TRUE;
    m_embossDisabledImages = FALSE;
    m_fadeInactiveImages = TRUE;
    static const int kMetrics[9] = {4, 4, 4, 0, 0, 0, 12, 5, 4};
    for (int i = 0; i < 9; i++)
        m_tasksPaneMetrics[i] = kMetrics[i];
    m_tasksPaneAfterMetrics = FALSE;
    m_overlapSubMenus = TRUE;
    m_popupMenuBorderSize = 1;
    // The base constructor refreshed the global colours already unless this
    // is a temporary look, which must leave them alone.
    CUIVisualManagerXP::RefreshColors();
}

CUIVisualManagerXP::~CUIVisualManagerXP() = default;

// Every object that RefreshColors creates must be listed here, or a second refresh would try to
// create over a live handle. The two line patterns are absent on purpose of their nature: they are
// monochrome and take their colours from the device context, so a palette change does not make
// them stale.
void CUIVisualManagerXP::DeleteRefreshedObjects()
{
    m_brBarBack.DeleteObject();
    m_brRarelyUsedGutter.DeleteObject();
    m_brMenuBack.DeleteObject();
    m_brTabArea.DeleteObject();
    m_brHot.DeleteObject();
    m_brHotPressed.DeleteObject();
    m_brChecked.DeleteObject();
    m_penSeparator.DeleteObject();
    m_brFloatingBarBorder.DeleteObject();
}

void CUIVisualManagerXP::RefreshColors()
{
    DeleteRefreshedObjects();
    // GetMenuBorderColor supplies the source of the menu background, while the menu border itself
    // is computed from the bar face.
    const XPLookColors c = ComputeXPLookColors(CurrentXPLookInputs(GetMenuBorderColor()));
    m_clrMenuBack = c.menuBack;
    m_clrBarBack = c.barBack;
    m_clrRarelyUsedGutter = c.rarelyUsedGutter;
    m_clrInactiveTabText = c.inactiveTabText;
    m_clrHot = c.hot;
    m_clrHotPressed = c.hotPressed;
    m_clrChecked = c.checked;
    m_clrPaneBorder = c.paneBorder;
    m_clrMenuBorder = c.menuBorder;
    m_clrGripperDots = c.gripperDots;

    m_brBarBack.CreateSolidBrush(m_clrBarBack);
    m_brRarelyUsedGutter.CreateSolidBrush(m_clrRarelyUsedGutter);
    m_brMenuBack.CreateSolidBrush(m_clrMenuBack);
    // The tab area, separator and floating border colours have no colour member here; they live on
    // only in their brush or pen.
    m_brTabArea.CreateSolidBrush(c.tabArea);
    m_brHot.CreateSolidBrush(m_clrHot);
    m_brHotPressed.CreateSolidBrush(m_clrHotPressed);
    m_brChecked.CreateSolidBrush(m_clrChecked);
    m_penSeparator.CreatePen(PS_SOLID, 1, c.separator);
    m_brFloatingBarBorder.CreateSolidBrush(c.floatingBarBorder);
    m_clrHotBorder = c.hotBorder;
    // Returns to the value set by the constructor, dropping any shadow colour stored since the
    // last refresh.
    m_menuShadowColor = (COLORREF)-1;
}

// ---- New operations ----

void CUIVisualManagerXP::PaintFramedFace(CDC* dc, CRect rect)
{
    // The fill covers the whole rectangle, so the border has to be drawn after it.
    Fill(dc, rect, m_brBarBack);
    FrameColor(dc, rect, m_clrMenuBorder);
}

void CUIVisualManagerXP::PaintContrastGlyph(CDC* dc, CUIPaneCaptionButton* button, int glyph, BOOL white,
                                            BOOL disabled, CPoint point)
{
    if (glyph < 0)
        return;
    int color;
    // A button held down and one whose menu is open are treated alike here.
    const BOOL pushed = button && (button->pressed || button->pushed);
    const BOOL hot = button && button->hot;
    // This judges a fill the glyph will lie on, so the glyph must contrast with it. One channel
    // above 192 is enough to fail: RGB(193, 0, 0) gets a black glyph, RGB(192, 192, 192) a white
    // one.
    auto allAtMost192 = [](COLORREF c) { return GetRValue(c) <= 192 && GetGValue(c) <= 192 && GetBValue(c) <= 192; };
    // The order is the priority: disabled wins over hot or pressed, those win over the button's
    // own colour, and the caller's white flag counts only when nothing else decides.
    if (disabled) {
        color = CMenuGlyphs::Gray;
    } else if (pushed || hot) {
        const COLORREF fill = pushed ? m_clrHotPressed : m_clrHot;
        color = allAtMost192(fill) ? CMenuGlyphs::White : CMenuGlyphs::Black;
    } else if (!button || button->color == (COLORREF)-1) {
        color = white ? CMenuGlyphs::White : CMenuGlyphs::Black;
    } else {
        const COLORREF own = button->color;
        // Here the tested colour is the button's own, which the glyph follows instead of
        // contrasting with: a light one gives a white glyph. All three channels must exceed 192.
        const BOOL light = GetRValue(own) > 192 && GetGValue(own) > 192 && GetBValue(own) > 192;
        color = light ? CMenuGlyphs::White : CMenuGlyphs::Black;
    }
    CMenuGlyphs::Draw(dc, glyph, point, color);
}

void CUIVisualManagerXP::BuildHalftoneBrush()
{
    m_brHorzLinePattern.DeleteObject();
    m_brVertLinePattern.DeleteObject();
    // Monochrome rows are word-aligned: one WORD per 8-pixel row.
    WORD horizontal[8];
    WORD vertical[8];
    // Alternating full and empty rows make horizontal lines; 0xAA, binary 10101010, in every row
    // makes vertical ones. The row is 8 pixels wide, so only the low byte of each word matters.
    for (int i = 0; i < 8; i++) {
        horizontal[i] = (i % 2 == 0) ? 0xFF : 0x00;
        vertical[i] = 0xAA;
    }
    CBitmap horzBits;
    horzBits.CreateBitmap(8, 8, 1, 1, horizontal);
    // A pattern brush keeps its own copy of the pattern, so the bitmap can be a local that ends
    // with this method.
    m_brHorzLinePattern.CreatePatternBrush(&horzBits);
    CBitmap vertBits;
    vertBits.CreateBitmap(8, 8, 1, 1, vertical);
    m_brVertLinePattern.CreatePatternBrush(&vertBits);
}

void CUIVisualManagerXP::EnsureLinePatterns()
{
    // Testing one brush is enough because BuildHalftoneBrush makes both together.
    if (!m_brHorzLinePattern.GetSafeHandle())
        BuildHalftoneBrush();
}

COLORREF CUIVisualManagerXP::GetMenuBorderColor()
{
    return GetGlobalData().colorBarWindow;
}

void CUIVisualManagerXP::FillWithBrush(CDC* dc, CRect rect, CBrush* brush, CUIToolbarButton*)
{
    // A missing or empty brush means that nothing is painted, and what lies beneath stays visible.
    if (brush && brush->GetSafeHandle())
        Fill(dc, rect, *brush);
}

// ---- Bars ----

namespace {

// A toolbar's button list: a check column before the images.
BOOL IsButtonList(CUIBaseControlBar* bar)
{
    // The cast is unchecked, so callers must already know that the bar is a popup menu bar. A bar
    // without a popup does not count as a list.
    CUIPopupMenu* popup = static_cast<CUIPopupMenuBar*>(bar)->GetPopup();
    return popup && popup->GetColumnMode() == 0;
}

} // namespace

int CUIVisualManagerXP::GetMenuGutterWidth(CUIBaseControlBar* bar)
{
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)))
        return 0;
    CUIPopupMenuBar* items = static_cast<CUIPopupMenuBar*>(bar);
    // A palette of image cells has no image column.
    if (items->IsPaletteMode() || items->HasNoImageGutter())
        return 0;
    const int imageWidth = CUIToolBar::GetMenuImageSize().cx;
    const int margin = GetMenuImageMargin();
    // With images 16 wide and a margin of 3, a button list gets 2 * (16 + 6 + 2) = 48 pixels for
    // its two columns, and an ordinary menu gets 16 + 6 + 1 = 23. PaintSeparator depends on the
    // same margin and image width.
    if (IsButtonList(bar))
        return 2 * (imageWidth + 2 * margin + 2);
    return imageWidth + 2 * margin + 1;
}

void CUIVisualManagerXP::PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                                            BOOL nonClient)
{
    // An empty clip rectangle is taken to mean the whole client area.
    if (clip.IsRectEmpty())
        clip = client;
    if (!bar || bar->IsKindOf(RUNTIME_CLASS(CUIMenuBar)) ||
        (bar->IsKindOf(RUNTIME_CLASS(CUIOutlookBarPane)) && static_cast<CUIOutlookBarPane*>(bar)->HasBackImage())) {
        CUIVisualManager::PaintBarBackground(dc, bar, client, clip, nonClient);
        return;
    }
    // IsKindOf also accepts derived classes, so the order of these tests matters: the colour bar,
    // calculator and calendar come before the popup menu bar, and that before the general toolbar.
    // Moving a wider test up would swallow the narrower cases.
    if (bar->IsKindOf(RUNTIME_CLASS(CUIColorBar))) {
        if (bar->IsInDialog())
            CUIVisualManager::PaintBarBackground(dc, bar, client, clip, nonClient);
        else
            Fill(dc, clip, static_cast<CUIColorBar*>(bar)->m_useToolbarBackground ? m_brBarBack : m_brMenuBack);
        return;
    }
    if (bar->IsKindOf(RUNTIME_CLASS(CUICalculator))) {
        if (bar->IsInDialog())
            CUIVisualManager::PaintBarBackground(dc, bar, client, clip, nonClient);
        else
            Fill(dc, clip, m_brMenuBack);
        return;
    }
    if (bar->IsKindOf(RUNTIME_CLASS(CUICalendarBar))) {
        Fill(dc, clip, m_brMenuBack);
        return;
    }
    if (bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))) {
        Fill(dc, clip, m_brMenuBack);
        // The column is placed from the client rectangle, not from the clip, so it stays in
        // position when only part of the bar is repainted.
        const int gutter = GetMenuGutterWidth(bar);
        if (gutter > 0)
            Fill(dc, CRect(client.left, client.top, client.left + gutter, client.bottom), m_brBarBack);
        return;
    }
    if (bar->IsKindOf(RUNTIME_CLASS(CUIToolBar))) {
        if (bar->IsInDialog())
            CUIVisualManager::PaintBarBackground(dc, bar, client, clip, nonClient);
        else
            Fill(dc, clip, m_brBarBack);
        return;
    }
    if (bar->IsKindOf(RUNTIME_CLASS(CUIAutoHideDockBar))) {
        Fill(dc, clip, m_brTabArea);
        return;
    }
    CUIVisualManager::PaintBarBackground(dc, bar, client, clip, nonClient);
}

// The rectangle is both input and output: each painted side takes one pixel off it, and the caller
// receives the inner area. With all four styles, 100 by 30 becomes 98 by 28. Later sides use the
// reduced rectangle, so corners are not painted twice.
void CUIVisualManagerXP::PaintBarBorder(CDC* dc, CUIBaseControlBar* bar, CRect& rect)
{
    if (!bar || bar->IsInDialog()) {
        CUIVisualManager::PaintBarBorder(dc, bar, rect);
        return;
    }
    const DWORD style = bar->GetBarStyle();
    const COLORREF face = GetGlobalData().colorBarFace;
    if (style & CBRS_BORDER_LEFT) {
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), face);
        rect.left++;
    }
    if (style & CBRS_BORDER_TOP) {
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, face);
        rect.top++;
    }
    if (style & CBRS_BORDER_RIGHT) {
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), face);
        rect.right--;
    }
    if (style & CBRS_BORDER_BOTTOM) {
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, face);
        rect.bottom--;
    }
}

void CUIVisualManagerXP::PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar)
{
    if (bar && bar->IsInDialog()) {
        CUIVisualManager::PaintBarGripper(dc, rect, horizontal, bar);
        return;
    }
    // The patterns are built on first use, and this must precede taking their handles below.
    EnsureLinePatterns();
    CGlobalUIData& d = GetGlobalData();
    const BOOL dockingPane = bar && bar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar));
    const BOOL menuBar = bar && bar->IsKindOf(RUNTIME_CLASS(CUIMenuBar));
    CRect strip = rect;
    CBrush* pattern;
    // A docking pane's pattern fills its whole caption except 4 pixels at the left and right;
    // other bars get a strip only 3 pixels across.
    if (dockingPane) {
        strip.DeflateRect(4, 0);
        pattern = horizontal ? &m_brVertLinePattern : &m_brHorzLinePattern;
    } else if (horizontal) {
        // For a rectangle 9 wide starting at 0 the centre is 4 and the strip covers columns 3 to
        // 5. The 5 pixels trimmed at each end leave it empty on a bar 10 high or less, and then
        // nothing is filled.
        const int centre = rect.left + rect.Width() / 2;
        strip = CRect(centre - 1, rect.top + 5, centre + 2, rect.bottom - 5);
        pattern = &m_brHorzLinePattern;
    } else {
        const int centre = rect.top + rect.Height() / 2;
        strip = CRect(rect.left + 5, centre - 1, rect.right - 5, centre + 2);
        pattern = &m_brVertLinePattern;
    }
    HDC h = dc->GetSafeHdc();
    // In a monochrome pattern brush, 0 bits take the text colour and 1 bits the background colour.
    // Both must therefore be set before the fill, and they are put back afterwards for the caller.
    const COLORREF oldText = ::SetTextColor(h, m_clrGripperDots);
    const COLORREF oldBk = ::SetBkColor(h, dockingPane || menuBar ? d.colorBarFace : m_clrBarBack);
    if (!strip.IsRectEmpty())
        ::FillRect(h, &strip, (HBRUSH)pattern->GetSafeHandle());
    ::SetBkColor(h, oldBk);
    ::SetTextColor(h, oldText);

    // From here on the bar is known to be non-null, because dockingPane can be true only for an
    // existing bar.
    if (!dockingPane)
        return;
    CString title;
    bar->GetWindowText(title);
    if (title.IsEmpty())
        return;
    // The text is drawn opaque, so the added spaces clear a gap in the pattern on both sides of
    // the title.
    CString text = " " + title + " ";
    // Saving the whole state lets one RestoreDC undo the font, background mode and colours
    // together.
    const int saved = ::SaveDC(h);
    ::SelectObject(h, (horizontal ? d.fontRegular : d.fontVertical).GetSafeHandle());
    ::SetBkMode(h, OPAQUE);
    ::SetBkColor(h, d.colorBarFace);
    ::SetTextColor(h, d.colorBarText);
    // Measured after the font is selected, since the size depends on it.
    SIZE extent = {0, 0};
    AfxGetTextExtentPoint(h, text, text.GetLength(), &extent);
    // The title is centred across the caption. With a caption 20 thick and text 14 high, the
    // horizontal case starts 3 pixels down; the vertical case puts the reference point at 17, so
    // the text covers 3 to 17.
    if (horizontal) {
        AfxExtTextOut(h, rect.left + 4, rect.top + (rect.Height() - extent.cy) / 2, ETO_CLIPPED, &rect, text,
                      text.GetLength(), nullptr);
    } else {
        // The vertical font turns the text by 270 degrees: it runs downwards
        // from its reference point, its ascent towards the left.
        AfxExtTextOut(h, rect.left + (rect.Width() + extent.cy) / 2, rect.top + 4, ETO_CLIPPED, &rect, text,
                      text.GetLength(), nullptr);
    }
    ::RestoreDC(h, saved);
}

// The flag gives the direction of the bar, not of the line: a horizontal bar gets an upright line
// in the middle of the rectangle.
void CUIVisualManagerXP::PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal)
{
    if (bar && bar->IsInDialog()) {
        CUIVisualManager::PaintSeparator(dc, bar, rect, horizontal);
        return;
    }
    HDC h = dc->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(h, m_penSeparator.GetSafeHandle());
    if (horizontal) {
        const int x = rect.left + rect.Width() / 2;
        ::MoveToEx(h, x, rect.top, nullptr);
        ::LineTo(h, x, rect.bottom - 1);
    } else {
        const int y = rect.top + rect.Height() / 2;
        int left = rect.left;
        int right = rect.right;
        // The colour bar, calculator and calendar also count as popup menu bars for IsKindOf, but
        // they keep the plain line across the rectangle.
        const BOOL menuBar = bar && bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) &&
                             !bar->IsKindOf(RUNTIME_CLASS(CUIColorBar)) &&
                             !bar->IsKindOf(RUNTIME_CLASS(CUICalculator)) &&
                             !bar->IsKindOf(RUNTIME_CLASS(CUICalendarBar));
        if (menuBar) {
            const int margin = GetMenuImageMargin();
            const int imageWidth = CUIToolBar::GetMenuImageSize().cx;
            // Without an image column the line starts at the client edge. Otherwise it starts near
            // the column's end: with images 16 wide and a margin of 3, at 20 from the rectangle's
            // left in a menu and at 43 in a button list.
            if (GetMenuGutterWidth(bar) == 0)
                left = 0;
            else if (IsButtonList(bar))
                left = rect.left + 3 * margin + 2 * imageWidth + 2;
            else
                left = rect.left + margin + imageWidth + 1;
            CRect clientRect;
            if (::IsWindow(bar->GetSafeHwnd())) {
                bar->GetClientRect(&clientRect);
                // A separator that ends within 50 pixels of the client's right edge is drawn
                // through to that edge; with an edge at 200, an end at 180 is extended. One ending
                // further away, at 120 for example, keeps its own end.
                if (clientRect.right - rect.right < 50)
                    right = clientRect.right;
            }
        }
        ::MoveToEx(h, left, y, nullptr);
        ::LineTo(h, right, y);
    }
    ::SelectObject(h, old);
}

// Both the image column width and the separator's start are computed from this margin, so the two
// move together when it changes.
int CUIVisualManagerXP::GetMenuImageMargin() { return 3; }
BOOL CUIVisualManagerXP::AllowsLook2000Option() { return FALSE; }

void CUIVisualManagerXP::GetSmartDockingColors(COLORREF& base, COLORREF& shadow)
{
    // These are the colours stored by the last refresh, so docking markers follow a palette change
    // only once RefreshColors has run.
    base = m_clrBarBack;
    shadow = m_clrMenuBorder;
}
