// What the Office 2003 look paints on bars and menus: gradient fills for
// hot, pressed and checked buttons, the bar backgrounds, a docked toolbar's
// rounded frame with its options button, dotted grippers, etched
// separators, combo boxes, tear-off strips and the menu extras.
#include "ui/looks/VisualManager2003.h"

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/extras/CaptionBar.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/UIReBar.h"
#include "ui/looks/OutlookBarPane.h"

using namespace lookdraw;

namespace {

const DWORD kAlignHorizontal = 0x2000 | 0x8000;   // docked at the top or bottom

// Tested anew on each call, so painters follow the current colour depth. At 8 bits per pixel or
// fewer the button, gripper, separator and menu painters below hand over to the XP look instead of
// drawing gradients.
BOOL HighColor() { return GetGlobalData().bitsPerPixel > 8; }

// The combo box and tear-off painters send a null button through FillWithBrush to here, so this
// relies on IsKindOfName coping with null. The kind test must also stay ahead of the static_cast,
// which checks nothing itself.
BOOL IsInPopupMenu(CUIToolbarButton* button)
{
    if (!IsKindOfName(button, "CUIToolbarMenuButton"))
        return FALSE;
    CWnd* bar = static_cast<CUIToolbarMenuButton*>(button)->GetParentBar();
    return bar && bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar));
}

// True for a dropped-down menu button that sits on a bar, not for one inside a popup.
// FillWithBrush uses it to give such a button the toolbar's own gradient when no state brush
// applies.
BOOL IsOpenMenuButtonOnBar(CUIToolbarButton* button)
{
    return IsKindOfName(button, "CUIToolbarMenuButton") && !IsInPopupMenu(button) && button->IsDroppedDown();
}

// The options item of a toolbar, painted by the look into the bar's end.
CCustomizeButton* AsOptionsButtonOnBar(CUIToolbarButton* button)
{
    if (!button || !button->IsKindOf(RUNTIME_CLASS(CCustomizeButton)))
        return nullptr;
    CCustomizeButton* options = static_cast<CCustomizeButton*>(button);
    CUIToolBar* bar = options->GetOwnerToolbar();
    // An options button without an owner toolbar, or one inside a popup menu, yields null. Callers
    // then treat it as an ordinary button, so code after a non-null result may use GetOwnerToolbar
    // without testing it again.
    if (!bar || bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)))
        return nullptr;
    return options;
}

BOOL IsToolbarKind(CUIBaseControlBar* bar)
{
    return bar && bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)) && !bar->IsKindOf(RUNTIME_CLASS(CUIMenuBar)) &&
           !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar));
}

// A bar without alignment bits (floating) goes by its orientation.
BOOL IsDockedHorizontally(CUIBaseControlBar* bar)
{
    const DWORD alignment = bar->GetCurrentAlignment();
    if ((alignment & CBRS_ALIGN_ANY) == 0)
        return bar->IsHorizontal();
    // Either bit is enough: a bar docked at the top or bottom is horizontal, and one with other
    // alignment bits counts as vertical whatever its IsHorizontal says.
    return (alignment & kAlignHorizontal) != 0;
}

// Button and image sizes a toolbar lays its items out with.
void ToolbarSizes(CUIToolBar* bar, CSize extra, CSize& button, CSize& image)
{
    button = bar->IsMenuStyle(nullptr) ? CUIToolBar::GetMenuButtonSize() : bar->GetCurrentButtonSize();
    image = bar->GetCurrentImageSize();
    // The extra size is added to the button and not to the image, so it widens the difference that
    // ShortenToImages halves.
    if (bar->UsesButtonExtraSize())
        button += extra;
}

// A gripper or separator on a toolbar is as long as the images, not the
// buttons.
CRect ShortenToImages(CRect rect, CUIBaseControlBar* bar, BOOL horizontal, CSize extra)
{
    // Bars that are not toolbars have no button and image sizes to compare, so their rectangle
    // comes back unchanged.
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)))
        return rect;
    CSize button, image;
    ToolbarSizes(static_cast<CUIToolBar*>(bar), extra, button, image);
    if (horizontal) {
        // On a horizontal bar the mark stands upright, so its height shrinks. With buttons 22 high
        // and images 16 high, off is 3 and a 22-pixel line becomes 16. An odd difference rounds
        // down: 23 against 16 also gives 3 and leaves 17.
        const int off = (button.cy - image.cy) / 2;
        rect.top += off;
        rect.bottom -= off;
    } else {
        const int off = (button.cx - image.cx) / 2;
        rect.left += off;
        rect.right -= off;
    }
    return rect;
}

int WorkAreaRight(CPoint point) { return WorkAreaNear(point).right; }

// The window and client rectangles of a bar, both relative to the window.
void WindowAndClient(CWnd* wnd, CRect& window, CRect& client)
{
    // The structure starts zeroed, so if GetWindowInfo fails both rectangles come out empty
    // instead of holding stray values. cbSize must be set before the call.
    WINDOWINFO info = {};
    info.cbSize = sizeof(info);
    ::GetWindowInfo(wnd->GetSafeHwnd(), &info);
    window = info.rcWindow;
    client = info.rcClient;
    // Both rectangles arrive in screen coordinates. The client must be shifted first, while window
    // still holds its screen position; once window has been moved to 0,0 the offset is lost.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
}

// Where the options button's gradient lies, in client coordinates: the
// button stretched to the end of the bar, past the client edge into the
// frame strip, so that the client and the frame painting draw one button.
CRect OptionsButtonPaintRect(CUIToolBar* bar, CCustomizeButton* button, BOOL horizontal)
{
    CRect rect = button->GetRect();
    // Without a window there is no frame to stretch into, so the button's own rectangle is used as
    // it is.
    if (!bar->GetSafeHwnd())
        return rect;
    CRect window, client;
    WindowAndClient(bar, window, client);
    // This turns the window rectangle into client coordinates. With a 200 by 26 window whose
    // client starts at 3,2, it becomes -3,-2 to 197,24, so a horizontal button is stretched to x =
    // 197.
    window.OffsetRect(-client.left, -client.top);
    const BOOL rtl = (bar->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    if (horizontal) {
        if (rtl)
            rect.left = window.left;
        else
            rect.right = window.right;
    } else {
        rect.bottom = window.bottom;
    }
    return rect;
}

} // namespace

// ---- Buttons ----

void CUIVisualManager2003::FillWithBrush(CDC* dc, CRect rect, CBrush* brush, CUIToolbarButton* button)
{
    // The brush serves as a state code: its address is compared with the look's own hot, pressed
    // and checked brushes, and the matching gradient is drawn in its place. A different brush of
    // the same colour would not match and goes to the XP look, unless the button is an open menu
    // button on a bar.
    if (!HighColor() || !m_schemeColors) {
        CUIVisualManagerXP::FillWithBrush(dc, rect, brush, button);
        return;
    }
    const BOOL inMenu = IsInPopupMenu(button);
    // A null button counts as horizontal, which is what the combo box and tear-off painters get.
    const BOOL horizontal = !(button && !button->IsHorizontal());
    CDrawHelper draw(dc);
    // (COLORREF)-1 marks a scheme without a separate menu highlight. In that case a hot menu item
    // falls to the next branch.
    if (brush == &m_brHot && inMenu && m_clrMenuItemHighlight != (COLORREF)-1) {
        FillColor(dc, rect, m_clrMenuItemHighlight);
    } else if (brush == &m_brHot) {
        // Inside a popup both ends get the same colour, so the item is filled flat; on a bar the
        // two colours differ. The pressed and checked branches work the same way.
        draw.FillGradient(rect, m_clrHotGradientBottom, inMenu ? m_clrHotGradientBottom : m_clrHotGradientTop,
                          horizontal);
    } else if (brush == &m_brHotPressed) {
        draw.FillGradient(rect, inMenu ? m_clrPressedGradientTop : m_clrPressedGradientBottom,
                          m_clrPressedGradientTop, horizontal);
    } else if (brush == &m_brChecked) {
        draw.FillGradient(rect, inMenu ? m_clrCheckedGradientTop : m_clrCheckedGradientBottom,
                          m_clrCheckedGradientTop, horizontal);
    } else if (IsOpenMenuButtonOnBar(button)) {
        draw.FillGradient(rect, m_clrToolbarGradientDark, m_clrToolbarGradientLight, horizontal);
    } else {
        CUIVisualManagerXP::FillWithBrush(dc, rect, brush, button);
    }
}

// Options buttons on a bar are drawn whole here, glyphs included, over the stretched rectangle and
// not the rect passed in. PaintOptionsButtonInBar computes the same rectangle for the frame, so a
// change to one path needs the same change in the other.
void CUIVisualManager2003::PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    CCustomizeButton* options = HighColor() ? AsOptionsButtonOnBar(button) : nullptr;
    if (!options) {
        CUIVisualManagerXP::PaintButtonInterior(dc, button, rect, state);
        return;
    }
    const BOOL horizontal = options->IsHorizontal();
    const CRect paint = OptionsButtonPaintRect(options->GetOwnerToolbar(), options, horizontal);
    PaintGradientButtonGlyph(dc, paint, horizontal, state, !options->GetHiddenButtons().empty(),
                             options->GetCustomizeCommand() != 0);
    // Records on the button that its glyphs are already part of the face just painted.
    options->SetFaceHasGlyphs();
}

void CUIVisualManager2003::PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    // The condition has to match the one in PaintButtonInterior. If the two drift apart, an
    // options button gets a rectangular border over its rounded face, or a plain one loses its
    // border.
    if (HighColor() && AsOptionsButtonOnBar(button))
        return;
    CUIVisualManagerXP::PaintToolbarButtonBorder(dc, button, rect, state);
}

void CUIVisualManager2003::PaintGradientButtonGlyph(CDC* dc, CRect rect, BOOL horizontal, int state,
                                                    BOOL hasHiddenButtons, BOOL hasCustomizeCommand)
{
    // State 0 is the idle button; any other value gives the hot colours. PaintOptionsButtonInBar
    // passes 1 or 2, and both look the same here.
    const COLORREF dark = state == 0 ? m_clrCustomizeDark : m_clrHotGradientBottom;
    const COLORREF light = state == 0 ? m_clrCustomizeLight : m_clrHotGradientTop;
    const COLORREF corner = CDrawHelper::ScaleColorByPercent(light, 90);

    // Two rounded rows (or columns) on each long side give the button its
    // raised ends.
    for (int i = 0; i < 2; i++) {
        // Each pass moves one pixel inwards and one pixel along. For a button from x = 100 to 112,
        // the outer row covers 100 to 110 and the inner one 101 to 111, so the right end is cut at
        // its corner and the left end steps back.
        if (horizontal) {
            const int x0 = rect.left + i, x1 = rect.right + i - 2;
            const int top = rect.top + i, bottom = rect.bottom - 1 - i;
            dc->FillSolidRect(x0, top, x1 - x0 + 1, 1, light);
            dc->SetPixel(x0, top, corner);
            dc->SetPixel(x1, top, corner);
            dc->FillSolidRect(x0, bottom, x1 - x0 + 1, 1, dark);
            dc->SetPixel(x1, bottom, light);
            dc->SetPixel(x1 + 1, bottom, light);
        } else {
            const int y0 = rect.top + i, y1 = rect.bottom + i - 2;
            const int left = rect.left + i, right = rect.right - 1 - i;
            // On a vertical bar the dark columns lie on the left and the light ones on the right,
            // the same way round as the gradient that fills the middle.
            dc->FillSolidRect(left, y0, 1, y1 - y0 + 1, dark);
            dc->SetPixel(left, y0, light);
            dc->SetPixel(left, y1, light);
            dc->FillSolidRect(right, y0, 1, y1 - y0 + 1, light);
            dc->SetPixel(right, y0, corner);
        }
    }

    // The middle leaves out the two rows or columns drawn above. It also starts two pixels in from
    // the left or top, which carries on the stepped edge and lets the bar show through there.
    CRect fill = rect;
    if (horizontal) {
        fill.DeflateRect(0, 2);
        fill.left += 2;
    } else {
        fill.DeflateRect(2, 0);
        fill.top += 2;
    }
    CDrawHelper(dc).FillGradient(fill, dark, light, horizontal);

    const int inset = GetCustomizeButtonInset();
    const CSize glyph = CMenuGlyphs::GetSize();
    auto centred = [&](const CRect& part) {
        return CPoint(part.left + (part.Width() - glyph.cx) / 2, part.top + (part.Height() - glyph.cy) / 2);
    };
    // The bar-and-triangle means "customise" and the chevrons "more
    // buttons", in the same ends of the button as the plain options button
    // puts its own glyphs.
    if (hasCustomizeCommand) {
        // The customise glyph takes the bottom end of a horizontal button or the right end of a
        // vertical one. With an inset of 1 and a glyph 5 pixels high, that end is 7 pixels high.
        CRect part = rect;
        if (horizontal)
            part.top = part.bottom - (glyph.cy + 2 * inset);
        else
            part.left = part.right - (glyph.cx + 2 * inset);
        const int index = horizontal ? CMenuGlyphs::BarOverTriangleDown : CMenuGlyphs::BarTriangleRight;
        const CPoint at = centred(part);
        // White goes first, one pixel right and down, and black covers it except for a thin lit
        // edge. Swapping the two calls would put the white copy on top.
        CMenuGlyphs::Draw(dc, index, CPoint(at.x + 1, at.y + 1), CMenuGlyphs::White);
        CMenuGlyphs::Draw(dc, index, at, CMenuGlyphs::Black);
    }
    if (hasHiddenButtons) {
        CRect part = rect;
        if (horizontal)
            part.bottom = part.top + glyph.cy + 2 * inset;
        else
            part.right = part.left + glyph.cx + 2 * inset;
        const int index = horizontal ? CMenuGlyphs::ArrowDoubleRightSmall : CMenuGlyphs::ArrowDoubleDownSmall;
        const CPoint at = centred(part);
        CMenuGlyphs::Draw(dc, index, CPoint(at.x + 1, at.y + 1), CMenuGlyphs::White);
        // The chevrons are drawn one pixel right of centre, so the white copy lies straight below
        // the black one and not diagonally from it.
        CMenuGlyphs::Draw(dc, index, CPoint(at.x + 1, at.y), CMenuGlyphs::Black);
    }
}

// ---- Bars ----

void CUIVisualManager2003::PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                                              BOOL nonClient)
{
    CGlobalUIData& d = GetGlobalData();
    // An empty clip means the whole client area. Flat fills can use this smaller area, but the
    // gradients below take client, because a gradient stretched over a clip would change its bands
    // with each partial repaint.
    const CRect area = clip.IsRectEmpty() ? client : clip;
    // The parent is looked up only for a bar that already has a window. The result is null
    // otherwise, and the rebar test below allows for that.
    CWnd* parent = bar && bar->GetSafeHwnd() ? bar->GetParent() : nullptr;
    // This test comes first, so a rebar and the bars directly inside it get the flat button face
    // at any colour depth.
    if (bar && (bar->IsKindOf(RUNTIME_CLASS(CUIReBar)) || (parent && parent->IsKindOf(RUNTIME_CLASS(CUIReBar))))) {
        FillColor(dc, area, d.colorButtonFace);
        return;
    }
    // An outlook pane with its own picture keeps it.
    const BOOL ownPicture = bar && bar->IsKindOf(RUNTIME_CLASS(CUIOutlookBarPane)) &&
                            static_cast<CUIOutlookBarPane*>(bar)->HasBackImage();
    if (!HighColor() || ownPicture ||
        (bar && (bar->IsInDialog() || IsKindOfName(bar, "CUIColorBar") || IsKindOfName(bar, "CUICalculator") ||
                 IsKindOfName(bar, "CUICalendarBar")))) {
        CUIVisualManagerXP::PaintBarBackground(dc, bar, client, clip, nonClient);
        return;
    }
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CUIStatusBar))) {
        FillColor(dc, area, d.colorButtonFace);
        return;
    }
    CDrawHelper draw(dc);
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CUICaptionBar))) {
        draw.FillGradient(client, m_clrCaptionGradientDark, m_clrCaptionGradientLight, TRUE);
        return;
    }
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))) {
        Fill(dc, area, m_brMenuBack);
        // The gutter strip is laid over the menu background after the fill. It stops one pixel
        // short at the top and bottom, and a width of zero leaves the menu without one.
        const int gutter = GetMenuGutterWidth(bar);
        if (gutter > 0) {
            CRect strip = client;
            strip.right = strip.left + gutter;
            strip.DeflateRect(0, 1);
            draw.FillGradient(strip, m_clrToolbarGradientLight, m_clrToolbarGradientDark, FALSE, 35);
        }
        return;
    }
    // Menu bars are left out by IsToolbarKind, so they go on to the shared gradient at the end.
    if (IsToolbarKind(bar)) {
        const BOOL horizontal = IsDockedHorizontally(bar);
        CUIToolBar* toolbar = static_cast<CUIToolBar*>(bar);
        const BOOL docked = !bar->IsFloating() && !bar->IsTabbed();
        // The frame goes first because its gradient covers the whole rectangle, including the end
        // where the options button belongs. Floating and tabbed toolbars skip this and get the
        // plain client gradient.
        if (nonClient && docked) {
            PaintToolbarNonClient(dc, bar, client, horizontal);
            PaintOptionsButtonInBar(dc, bar, client, horizontal);
            return;
        }
        CRect gradient = client;
        // The gradient is computed as if it also covered the frame, so the client's bands line up
        // with those from PaintToolbarNonClient. A client from 0 to 20 with frame extents of 2
        // above and 3 below gets a gradient from -2 to 23.
        if (docked && bar->GetSafeHwnd()) {
            const CRect extents = toolbar->GetNonClientExtents(bar->IsHorizontal());
            gradient.left -= extents.left;
            gradient.top -= extents.top;
            gradient.right += extents.right;
            gradient.bottom += extents.bottom;
        }
        // FillGradient starts at the bottom for a horizontal bar and at the left for a vertical
        // one. A horizontal toolbar is therefore light at the top, and a vertical one is light at
        // the left.
        if (horizontal)
            draw.FillGradient(gradient, m_clrToolbarGradientDark, m_clrToolbarGradientLight, TRUE, 25);
        else
            draw.FillGradient(gradient, m_clrVertToolbarGradientLight, m_clrVertToolbarGradientDark, FALSE, 25);
        return;
    }
    if (bar && (IsKindOfName(bar, "CUIToolBox") || IsKindOfName(bar, "CUITasksPane"))) {
        draw.FillGradient(client, m_clrDockGradientLight, m_clrDockGradientDark, FALSE);
        return;
    }
    // Menu bars, dock areas and panes share one gradient that ends at the
    // work area's right edge, so neighbouring bars continue each other.
    CRect gradient = client;
    gradient.right = WorkAreaRight(CPoint(client.right, client.top));
    // If the work area ends at or before the left edge, the rectangle would be empty or inverted,
    // so the gradient falls back to the bar's own width.
    if (gradient.right <= gradient.left)
        gradient.right = client.right;
    draw.FillGradient(gradient, m_clrDockGradientDark, m_clrDockGradientLight, FALSE);
}

void CUIVisualManager2003::PaintToolbarNonClient(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal)
{
    // The parent's background first: the rounded corners leave it showing.
    CWnd* parent = bar->GetSafeHwnd() ? bar->GetParent() : nullptr;
    if (parent && parent->GetSafeHwnd()) {
        CRect parentClient;
        parent->GetClientRect(&parentClient);
        // The parent's painter expects parent client coordinates, so the viewport is shifted by
        // the bar's position. For a bar at 10,50 in its parent, the origin moves by -10,-50 and
        // the parent's point 10,50 lands on the bar's corner. The old origin is restored
        // afterwards because the rest of this method draws in the bar's window coordinates.
        RECT screen;
        ::GetWindowRect(bar->GetSafeHwnd(), &screen);
        POINT origin = {screen.left, screen.top};
        ::ScreenToClient(parent->GetSafeHwnd(), &origin);
        POINT oldOrigin;
        ::OffsetViewportOrgEx(dc->GetSafeHdc(), -origin.x, -origin.y, &oldOrigin);
        CUIBaseControlBar* parentBar =
            parent->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)) ? static_cast<CUIBaseControlBar*>(parent) : nullptr;
        // A parent that is not a control bar is passed as null and gets the shared dock gradient.
        // FALSE for nonClient keeps the nested call out of the toolbar frame branch, so it cannot
        // come back into this method.
        PaintBarBackground(dc, parentBar, parentClient, CRect(0, 0, 0, 0), FALSE);
        ::SetViewportOrgEx(dc->GetSafeHdc(), oldOrigin.x, oldOrigin.y, nullptr);
    }

    CDrawHelper draw(dc);
    const COLORREF start = horizontal ? m_clrToolbarGradientDark : m_clrVertToolbarGradientLight;
    const COLORREF finish = horizontal ? m_clrToolbarGradientLight : m_clrVertToolbarGradientDark;
    // One gradient over the whole rectangle but for the two top corner
    // pixels, so the end columns continue the bands of the middle.
    const int saved = ::SaveDC(dc->GetSafeHdc());
    ::ExcludeClipRect(dc->GetSafeHdc(), rect.left, rect.top, rect.left + 1, rect.top + 1);
    ::ExcludeClipRect(dc->GetSafeHdc(), rect.right - 1, rect.top, rect.right, rect.top + 1);
    // The clip is put back straight afterwards by RestoreDC. Without that, the two corner pixels
    // would stay cut out of whatever is drawn on this device context later.
    draw.FillGradient(rect, start, finish, horizontal, 25);
    ::RestoreDC(dc->GetSafeHdc(), saved);

    if (horizontal) {
        // In a rectangle 200 wide the line covers x = 2 to 198. The last column is left to the
        // next call, which fades from the line's colour at the bottom to the toolbar's dark colour
        // at the top.
        dc->FillSolidRect(rect.left + 2, rect.bottom - 1, rect.Width() - 3, 1, m_clrToolbarBottomLine);
        draw.FillGradient(CRect(rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1), m_clrToolbarBottomLine,
                          m_clrToolbarGradientDark, TRUE);
    } else {
        dc->FillSolidRect(rect.right - 1, rect.top + 2, 1, rect.Height() - 3, m_clrToolbarBottomLine);
        draw.FillGradient(CRect(rect.left + 1, rect.bottom - 1, rect.right - 1, rect.bottom), m_clrToolbarBottomLine,
                          m_clrToolbarGradientDark, FALSE);
    }
    // These single pixels round the corners off, so they must come after the gradient and the edge
    // lines, which cover some of the same positions.
    dc->SetPixel(rect.left + 1, rect.top, m_clrToolbarCornerOuter);
    dc->SetPixel(rect.left, rect.top + 1, m_clrToolbarCornerOuter);
    dc->SetPixel(rect.right - 2, rect.top, m_clrToolbarCornerOuter);
    dc->SetPixel(rect.right - 1, rect.top + 1, m_clrToolbarCornerOuter);
    dc->SetPixel(rect.left + 1, rect.bottom - 2, m_clrToolbarCornerInner);
    dc->SetPixel(rect.right - 2, rect.bottom - 2, m_clrToolbarCornerInner);
}

void CUIVisualManager2003::PaintOptionsButtonInBar(CDC* dc, CUIBaseControlBar* bar, CRect, BOOL horizontal)
{
    CUIToolBar* toolbar = static_cast<CUIToolBar*>(bar);
    CCustomizeButton* options = toolbar->GetOptionsButton();
    const int count = toolbar->GetButtonCount();
    // The button is painted here only if it is the toolbar's last item; index below depends on
    // that when it asks for the highlight. The cast above relies on PaintBarBackground calling
    // this for toolbars alone.
    if (!options || count == 0 || toolbar->GetButton(count - 1) != options || !toolbar->GetSafeHwnd())
        return;
    if (options->IsHidden() || options->GetRect().IsRectEmpty())
        return;
    CRect window, client;
    WindowAndClient(toolbar, window, client);
    CRect paint = OptionsButtonPaintRect(toolbar, options, horizontal);
    // Back from client to window coordinates, since the frame is painted from the window's corner.
    // With a client at 3,2 in a 200-wide window, a right edge of 197 becomes 200, the window's own
    // edge.
    paint.OffsetRect(client.left, client.top);
    const int index = count - 1;
    int state = 0;
    if (toolbar->IsButtonHighlighted(index) || options->IsDroppedDown())
        state = 2;
    else if (options->m_nStyle & (UITB_CHECKED | UITB_PRESSED))
        state = 1;
    PaintGradientButtonGlyph(dc, paint, horizontal, state, !options->GetHiddenButtons().empty(),
                             options->GetCustomizeCommand() != 0);
}

void CUIVisualManager2003::PaintBarBorder(CDC* dc, CUIBaseControlBar* bar, CRect& rect)
{
    // With more than 256 colours a bar outside a dialog gets no border here, and rect is left as
    // it was. A docked toolbar's edge comes from PaintToolbarNonClient instead.
    if (HighColor() && !(bar && bar->IsInDialog()))
        return;
    CUIVisualManagerXP::PaintBarBorder(dc, bar, rect);
}

void CUIVisualManager2003::PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect)
{
    // A popup from the options button sits beside the bar's rounded end:
    // never joined to it.
    const BOOL join = m_joinMenuToButton;
    if (menu && menu->GetParentButton() && menu->GetParentButton()->IsKindOf(RUNTIME_CLASS(CCustomizeButton)))
        m_joinMenuToButton = FALSE;
    CUIVisualManagerXP::PaintPopupMenuBorder(dc, menu, rect);
    // The flag is a member shared by all menus this look paints, so the saved value has to go back
    // before the method ends. An early return added in between would leave later menus unjoined.
    m_joinMenuToButton = join;
}

void CUIVisualManager2003::PaintGradientGripperDots(CDC* dc, CRect strip, BOOL horizontal)
{
    // The dots run across the bar's direction: down the strip for a horizontal bar and along it
    // for a vertical one.
    const int length = horizontal ? strip.Height() : strip.Width();
    const GripperDots2003 dots = LayoutGripperDots2003(length);
    const COLORREF light = GetGlobalData().colorButtonHighlight;
    for (int i = 0; i < dots.count; i++) {
        const int along = dots.first + 4 * i;
        const int x = horizontal ? strip.left : strip.left + along;
        const int y = horizontal ? strip.top + along : strip.top;
        // The light square goes first, one pixel right and down, and the dark one then covers a
        // quarter of it. Three light pixels remain as an edge. Each dot is 3 pixels overall, so
        // the step of 4 leaves a one-pixel gap.
        dc->FillSolidRect(x + 1, y + 1, 2, 2, light);
        dc->FillSolidRect(x, y, 2, 2, m_clrGripperDots2003);
    }
}

void CUIVisualManager2003::PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar)
{
    if (!HighColor() || (bar && bar->IsInDialog())) {
        CUIVisualManagerXP::PaintBarGripper(dc, rect, horizontal, bar);
        return;
    }
    CRect strip = rect;
    // The dots use the 4 pixels nearest the buttons' side of the rectangle: a gripper from x = 0
    // to 8 on a horizontal bar puts them at 4 to 8. ShortenToImages then trims the strip's length.
    if (horizontal)
        strip.left = strip.right - 4;
    else
        strip.top = strip.bottom - 4;
    strip = ShortenToImages(strip, bar, horizontal, GetButtonExtraSize());
    PaintGradientGripperDots(dc, strip, horizontal);
}

void CUIVisualManager2003::PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal)
{
    if (!HighColor() || !bar || !bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)) ||
        bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) || bar->IsInDialog()) {
        CUIVisualManagerXP::PaintSeparator(dc, bar, rect, horizontal);
        return;
    }
    rect = ShortenToImages(rect, bar, horizontal, GetButtonExtraSize());
    // Etched: the dark line just before the centre, the light one on it.
    CPen* old = dc->SelectObject(&m_penSeparator);
    if (horizontal) {
        // For a rectangle from x = 10 to 16 the centre is 13, so the dark line is at 12 and the
        // light one at 13. LineTo leaves out its end point, and the light line is also moved down
        // one pixel, which makes the pair look sunk.
        const int x = rect.CenterPoint().x;
        dc->MoveTo(x - 1, rect.top);
        dc->LineTo(x - 1, rect.bottom);
        dc->SelectObject(&m_penSeparatorLight);
        dc->MoveTo(x, rect.top + 1);
        dc->LineTo(x, rect.bottom + 1);
    } else {
        const int y = rect.CenterPoint().y;
        dc->MoveTo(rect.left, y - 1);
        dc->LineTo(rect.right, y - 1);
        dc->SelectObject(&m_penSeparatorLight);
        dc->MoveTo(rect.left + 1, y);
        dc->LineTo(rect.right + 1, y);
    }
    // The first SelectObject returned the caller's pen, and that one must go back. The return
    // value of the second call is this look's own pen, so it is ignored.
    dc->SelectObject(old);
}

// ---- Status bar, combo boxes, tear-off strips ----

void CUIVisualManager2003::PaintStatusBarProgress(CDC* dc, CUIStatusBar* bar, CRect rect, long total, long current,
                                                  COLORREF barColor, COLORREF gradientEnd, COLORREF textColor,
                                                  BOOL showPercent)
{
    // If PaintProgress declines, the root manager draws the bar, not the XP look that the other
    // fallbacks here use.
    if (PaintProgress(dc, bar, rect, total, current, barColor, gradientEnd, textColor, showPercent))
        return;
    CUIVisualManager::PaintStatusBarProgress(dc, bar, rect, total, current, barColor, gradientEnd, textColor,
                                             showPercent);
}

void CUIVisualManager2003::PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped,
                                                BOOL highlighted, CUIToolbarComboBoxButton* combo)
{
    if (!HighColor()) {
        CUIVisualManagerXP::PaintComboDropButton(dc, rect, disabled, dropped, highlighted, combo);
        return;
    }
    // Dropped takes precedence over highlighted for the fill. The null button makes FillWithBrush
    // draw the on-bar gradient. The extra line at the left edge divides the drop button from the
    // rest of the combo box.
    if (dropped || highlighted) {
        FillWithBrush(dc, rect, dropped ? &m_brHotPressed : &m_brHot, nullptr);
        // This must follow the fill, which covers the same column. A disabled button that is
        // neither dropped nor highlighted gets no fill at all, just the gray arrow.
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), m_clrHotBorder);
    } else if (!disabled) {
        CDrawHelper(dc).FillGradient(rect, m_clrToolbarGradientDark, m_clrToolbarGradientLight, TRUE);
        Frame(dc, rect, GetGlobalData().colorBarWindow, GetGlobalData().colorBarWindow);
    }
    const int color = disabled ? CMenuGlyphs::Gray
                      : (dropped && highlighted) ? CMenuGlyphs::White
                                                 : CMenuGlyphs::Black;
    CPoint at = CenteredGlyph(rect);
    CMenuGlyphs::Draw(dc, CMenuGlyphs::ArrowDown, CPoint(at.x + 1, at.y + 1), color);
}

void CUIVisualManager2003::PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                                            CUIToolbarComboBoxButton* combo)
{
    // An idle, enabled combo box is left to the XP look. Disabled wins over the other two states
    // when the colour is chosen.
    if (HighColor() && (highlighted || dropped || disabled)) {
        rect.DeflateRect(1, 1);
        const COLORREF color = disabled ? GetGlobalData().colorButtonShadow : m_clrHotBorder;
        Frame(dc, rect, color, color);
        return;
    }
    CUIVisualManagerXP::PaintComboBorder(dc, rect, disabled, dropped, highlighted, combo);
}

void CUIVisualManager2003::PaintTearOffBar(CDC* dc, CRect rect, BOOL active)
{
    if (!HighColor()) {
        CUIVisualManagerXP::PaintTearOffBar(dc, rect, active);
        return;
    }
    Fill(dc, rect, m_brMenuBack);
    rect.DeflateRect(1, 1);
    if (active)
        FillWithBrush(dc, rect, &m_brHot, nullptr);
    else
        Fill(dc, rect, m_brBarFace2003);
    const int imageWidth = CUIToolBar::GetMenuImageSize().cx;
    // Twice the image width, but 20 when that does not exceed 18: images 16 wide give 32, and
    // images 9 wide give 20.
    const int width = 2 * imageWidth > 18 ? 2 * imageWidth : 20;
    CRect strip(rect.CenterPoint().x - width / 2, rect.top, 0, rect.bottom);
    strip.right = strip.left + width;
    // When active, the dots move up one pixel to stay clear of the frame drawn last. For a
    // rectangle from y = 1 to 9 they take 3 to 7, against 4 to 8 when inactive, and the frame's
    // bottom line is at 8.
    strip.DeflateRect(0, active ? 2 : 1);
    strip.top = strip.bottom - 4;
    PaintGradientGripperDots(dc, strip, FALSE);
    if (active)
        Frame(dc, rect, m_clrMenuBorder, m_clrMenuBorder);
}

// ---- Menus and customise lists ----

void CUIVisualManager2003::PaintRarelyUsedItemsBackground(CDC* dc, CRect rect)
{
    if (!HighColor()) {
        CUIVisualManagerXP::PaintRarelyUsedItemsBackground(dc, rect);
        return;
    }
    const int imageWidth = CUIToolBar::GetMenuImageSize().cx;
    CRect gutter = rect;
    gutter.left = rect.left - 1;
    // With images 16 wide and a margin of 2, the gutter runs from left - 1 to left + 21, 22 pixels
    // in all. The rest of the rectangle is not painted here in high colour.
    gutter.right = rect.left + imageWidth + 2 * GetMenuImageMargin() + 1;
    CDrawHelper(dc).FillGradient(gutter, m_clrRarelyUsedGutter, m_clrToolbarGradientDark, FALSE);
}

COLORREF CUIVisualManager2003::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected)
{
    if (!HighColor())
        return CUIVisualManagerXP::PaintCommandListItem(dc, rect, selected);
    if (selected) {
        CRect row = rect;
        // The highlight starts at x = 0 even if the item is indented, so the row is marked right
        // up to the left edge.
        row.left = 0;
        const COLORREF fill = m_clrMenuItemHighlight == (COLORREF)-1 ? m_clrHot : m_clrMenuItemHighlight;
        FillColor(dc, row, fill);
        Frame(dc, row, m_clrHotBorder, m_clrHotBorder);
        // One channel below 129 is enough for white text: RGB(255, 200, 100) gets white, while
        // RGB(255, 238, 194) gets black. The caller has to use the returned colour for the item's
        // text.
        const BOOL dark = GetRValue(fill) < 129 || GetGValue(fill) < 129 || GetBValue(fill) < 129;
        return dark ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    Fill(dc, rect, m_brMenuBack);
    CRect gutter = rect;
    gutter.right = gutter.left + GetMenuImageMargin() + CUIToolBar::GetMenuImageSize().cx + 2;
    CDrawHelper(dc).FillGradient(gutter, m_clrToolbarGradientLight, m_clrToolbarGradientDark, FALSE);
    return GetGlobalData().colorBarText;
}

// PaintGradientButtonGlyph adds this on both sides of a glyph, so raising it by 1 makes each
// glyph's end of the options button 2 pixels larger.
int CUIVisualManager2003::GetCustomizeButtonInset() { return 1; }

BOOL CUIVisualManager2003::ShiftsPressedContent() { return FALSE; }

int CUIVisualManager2003::GetShowAllItemHeight(CDC* dc, CSize unused)
{
    // The added height applies at any colour depth, although PaintShowAllGlyph draws its ring only
    // in high colour.
    return CUIVisualManagerXP::GetShowAllItemHeight(dc, unused) + 4;
}

void CUIVisualManager2003::PaintShowAllGlyph(CDC* dc, CRect rect, BOOL unused)
{
    if (HighColor()) {
        const CPoint c = rect.CenterPoint();
        // The ring is 16 pixels across, which leaves its true centre between two pixels; hence 7
        // on one side and 9 on the other. The XP glyph is drawn afterwards so that it lies on top
        // of the ring.
        const CRect ring(c.x - 7, c.y - 7, c.x + 9, c.y + 9);
        CDrawHelper(dc).DrawGradientRing(ring, m_clrToolbarGradientDark, m_clrMenuBack, (COLORREF)-1, 45,
                                         ring.Width() / 2);
    }
    CUIVisualManagerXP::PaintShowAllGlyph(dc, rect, unused);
}

void CUIVisualManager2003::PaintFramedFace(CDC* dc, CRect rect)
{
    // Unlike most painters here, this one does not test the colour depth. The fill comes before
    // the frame because it covers the border pixels too.
    FillColor(dc, rect, m_clrToolbarGradientLight);
    Frame(dc, rect, m_clrMenuBorder, m_clrMenuBorder);
}
