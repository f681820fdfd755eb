// What the Office 2003 look paints of pane captions, the caption bar, the
// outlook window, auto-hide buttons, the tasks pane and the small controls
// (calculator keys, browse buttons, tool-box buttons, themed drop-down
// buttons), and the smart-docking colours. The size grip, header items,
// expand boxes and push buttons are drawn by the theme the same way as in
// the Windows XP look.
#include "ui/looks/VisualManager2003.h"

#include <algorithm>
#include <vsstyle.h>
#include <vssym32.h>

#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/docking/AutoHideButton.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/extras/Calculator.h"
#include "ui/extras/TasksPane.h"
#include "ui/extras/ToolBox.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/looks/ThemedParts.h"
#include "ui/looks/VisualManager2003Shapes.h"

using namespace lookdraw;

namespace {

// Marks a colour that was not set. RGB() leaves the top byte zero, so no colour made with it can
// equal this value, and black, which is 0, still counts as a real colour. Test a colour member or
// parameter against it before painting with it.
const COLORREF kNone = (COLORREF)-1;

// TRUE for displays of 256 colours or fewer. It reads the global data at every call, so a changed
// colour depth takes effect at the next paint. The painters that ask it hand over to the Windows
// XP look or use a plain system colour instead of a gradient.
BOOL LowColor() { return GetGlobalData().bitsPerPixel <= 8; }

COLORREF Scale(COLORREF color, int percent) { return CDrawHelper::ScaleColorByPercent(color, percent); }

void FrameIn(CDC* dc, const CRect& rect, COLORREF color) { Frame(dc, rect, color, color); }

} // namespace

// ---- Geometry ----

void GroupCaptionOutline2003(const CRect& c, POINT points[7])
{
    // The left corner is bevelled in short steps within 4 pixels, while the right one stays at
    // (right, top). A caption from (10, 20) to (110, 45) gives (10, 45), (10, 24), (11, 22), (12,
    // 21), (14, 20), (110, 20), (110, 45). The points do not return to the start, because
    // CreatePolygonRgn closes the figure itself.
    const POINT outline[7] = {{c.left, c.bottom},     {c.left, c.top + 4}, {c.left + 1, c.top + 2},
                              {c.left + 2, c.top + 1}, {c.left + 4, c.top}, {c.right, c.top},
                              {c.right, c.bottom}};
    for (int i = 0; i < 7; i++)
        points[i] = outline[i];
}

void OutlookSplitterDots2003(const CRect& splitter, CRect dots[10])
{
    // The pitch between dots; half of it is the dot and the rest the gap. A splitter 9 high and
    // 200 wide from x = 0 gives a pitch of 6, dots of 3 and a centre of 100, so the dots start at
    // 70, 76 and so on up to 124. The width is not checked, so a splitter narrower than the row
    // gets dots beyond its ends. Heights under 5 give empty or inverted rectangles, which
    // PaintOutlookWndSplitter refuses to draw.
    const int d = splitter.Height() - 3;
    const int size = d / 2;
    const int centre = splitter.left + splitter.Width() / 2;
    for (int i = 0; i < 10; i++) {
        const int x = centre - 5 * d + i * d;
        dots[i] = CRect(x, splitter.top + 2, x + size, splitter.top + 2 + size);
    }
}

// ---- Themed small parts shared with the Windows XP look ----

void CUIVisualManager2003::PaintStatusBarSizeGrip(CDC* dc, CUIStatusBar* bar, CRect grip)
{
    // The themed part is tried first, and its FALSE result brings in the Windows XP painter, so
    // the grip is not painted by both. The header items and expand boxes follow the same pattern.
    if (!themedparts::PaintSizeGrip(*this, dc, grip))
        CUIVisualManagerXP::PaintStatusBarSizeGrip(dc, bar, grip);
}

void CUIVisualManager2003::PaintHeaderItemBorder(CUIHeaderCtrl* header, CDC* dc, CRect& rect, BOOL pressed,
                                                 BOOL highlighted)
{
    if (!themedparts::PaintHeaderItemBorder(*this, dc, rect, pressed, highlighted))
        CUIVisualManagerXP::PaintHeaderItemBorder(header, dc, rect, pressed, highlighted);
}

void CUIVisualManager2003::PaintExpandBox(CDC* dc, CRect rect, BOOL open, COLORREF color)
{
    // The colour argument reaches only the fallback; the themed box is drawn without it.
    if (!themedparts::PaintExpandBox(*this, dc, rect, open))
        CUIVisualManagerXP::PaintExpandBox(dc, rect, open, color);
}

BOOL CUIVisualManager2003::PaintThemedPushButton(CDC* dc, CRect rect, CUIButton* button, UINT, BOOL, BOOL, BOOL)
{
    // There is no fallback here: the result of the themed painter goes back to the caller as it
    // is. The unnamed state arguments have no effect on the drawing.
    return themedparts::PaintPushButton(*this, dc, rect, button);
}

BOOL CUIVisualManager2003::PaintThemedDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL,
                                                 BOOL, CWnd*)
{
    // The call is qualified with the theme wrapper's class, so it goes straight there and passes
    // over any override in between. The border below does the same.
    return CThemeApiWrapper::PaintComboDropButton(dc, rect, disabled, pressed, hot);
}

BOOL CUIVisualManager2003::PaintThemedDropBorder(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL,
                                                 BOOL, CWnd*)
{
    return CThemeApiWrapper::PaintComboBorder(dc, rect, disabled, pressed, hot);
}

// ---- Captions ----

COLORREF CUIVisualManager2003::PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar* pane, BOOL active,
                                                       CRect caption, CRect buttons)
{
    if (LowColor())
        return CUIVisualManagerXP::PaintDockingPaneCaption(dc, pane, active, caption, buttons);
    // The whole caption is filled, including the part under the buttons, so the buttons have to be
    // painted afterwards. The buttons rectangle itself matters only to the fallback above.
    CDrawHelper draw(dc);
    if (active)
        draw.FillGradient(caption, m_clrHotGradientBottom, m_clrHotGradientTop, TRUE);
    else
        draw.FillGradient(caption, m_clrToolbarGradientDark, m_clrToolbarGradientLight, TRUE);
    // The caller gets the colour for the caption's text. It is the same for active and inactive
    // panes; the background alone tells them apart.
    return GetGlobalData().colorBarText;
}

void CUIVisualManager2003::PaintCaptionBarButton(CDC* dc, CUICaptionBar*, CRect rect, COLORREF ownColor,
                                                 BOOL noFrame)
{
    // A button without a colour of its own takes the bar face brush. Any other value, black
    // included, is painted as given.
    if (ownColor == kNone)
        Fill(dc, rect, GetGlobalData().brushBarFace);
    else
        FillColor(dc, rect, ownColor);
    // The frame comes after the fill because it lies on the outermost pixels of the same rectangle
    // and would otherwise be covered.
    if (!noFrame)
        Frame(dc, rect, m_clrDockGradientLight, m_clrToolbarBottomLine);
}

// ---- Outlook window ----

void CUIVisualManager2003::PaintOutlookButtonFace(CDC* dc, CRect rect, BOOL highlighted, BOOL pressed,
                                                  COLORREF& textColor)
{
    // PaintOutlookButtonBorder makes the same test, so that a button's face and border come from
    // the same look. Change the two together.
    if (LowColor()) {
        CUIVisualManagerXP::PaintOutlookButtonFace(dc, rect, highlighted, pressed, textColor);
        return;
    }
    CDrawHelper draw(dc);
    // Pressed is tested before highlighted, so a button that is both shows the pressed colours.
    if (pressed)
        draw.FillGradient(rect, m_clrPressedGradientBottom, m_clrPressedGradientTop, TRUE);
    else if (highlighted)
        draw.FillGradient(rect, m_clrHotGradientBottom, m_clrHotGradientTop, TRUE);
    else
        draw.FillGradient(rect, m_clrDockGradientDark, m_clrDockGradientLight, TRUE);
    // An output for the caller, set the same for every button state. On low-colour displays the
    // value is left to the Windows XP painter.
    textColor = GetGlobalData().colorButtonText;
}

void CUIVisualManager2003::PaintOutlookButtonBorder(CDC* dc, CRect& rect, BOOL highlighted, BOOL pressed)
{
    if (LowColor()) {
        CUIVisualManagerXP::PaintOutlookButtonBorder(dc, rect, highlighted, pressed);
        return;
    }
    Frame(dc, rect, GetGlobalData().colorButtonHighlight, m_clrGripperDots2003);
    // The rectangle is passed by reference: the caller goes on with the area inside the one-pixel
    // frame.
    rect.DeflateRect(1, 1);
}

void CUIVisualManager2003::PaintOutlookWndSplitter(CDC* dc, CRect rect)
{
    if (LowColor()) {
        CUIVisualManagerXP::PaintOutlookWndSplitter(dc, rect);
        return;
    }
    CDrawHelper(dc).FillGradient(rect, m_clrCaptionGradientDark, m_clrCaptionGradientLight, TRUE);
    // A dot is half the pitch, so a pitch under 2 would leave it no pixel. A splitter 4 high stops
    // here with its gradient alone, while one 5 high has a pitch of 2 and gets dots of one pixel.
    if (rect.Height() - 3 < 2)
        return;
    CRect dots[10];
    OutlookSplitterDots2003(rect, dots);
    const COLORREF light = GetGlobalData().colorButtonHighlight;
    for (const CRect& dot : dots) {
        // The light twin is painted first, so that the dark dot covers the part they share. What
        // stays visible of the twin is an edge along the right and bottom; in the other order the
        // dark dot would lose its lower right part.
        CRect twin = dot;
        twin.OffsetRect(1, 1);
        dc->FillSolidRect(&twin, light);
        dc->FillSolidRect(&dot, m_clrGripperDots2003);
    }
}

void CUIVisualManager2003::PaintOutlookWndCaption(CDC* dc, CRect rect, COLORREF& textColor)
{
    if (LowColor()) {
        CUIVisualManagerXP::PaintOutlookWndCaption(dc, rect, textColor);
        return;
    }
    CDrawHelper(dc).FillGradient(rect, m_clrCaptionGradientDark, m_clrCaptionGradientLight, TRUE);
    textColor = GetGlobalData().colorBarHighlight;
}

// ---- Header ----

void CUIVisualManager2003::PaintHeaderBackground(CUIHeaderCtrl* header, CDC* dc, CRect rect)
{
    // Goes directly to CUIVisualManager and passes over any CUIVisualManagerXP version, unlike the
    // fallbacks elsewhere in this class.
    CUIVisualManager::PaintHeaderBackground(header, dc, rect);
}

// ---- Tasks pane ----

void CUIVisualManager2003::PaintTasksPaneBackground(CDC* dc, CRect rect)
{
    if (LowColor()) {
        CUIVisualManagerXP::PaintTasksPaneBackground(dc, rect);
        return;
    }
    CDrawHelper(dc).FillGradient(rect, m_clrTasksBackBottom, m_clrTasksBackTop, TRUE);
}

void CUIVisualManager2003::PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL unused,
                                                      BOOL collapsible)
{
    // A missing group is passed on as well, so the code below may use the group without further
    // tests.
    if (!group || LowColor()) {
        CUIVisualManagerXP::PaintTasksPaneGroupCaption(dc, group, hot, unused, collapsible);
        return;
    }
    CGlobalUIData& d = GetGlobalData();
    HDC hdc = dc->GetSafeHdc();
    const CRect caption = group->m_rectCaption;
    // A group can belong to a tool box through its pane or through its page, and either pointer
    // may be null, so each is tested before its class is asked. The answer chooses the background,
    // the place of the expand mark and the text colour.
    const BOOL toolBox = (group->m_pPane && group->m_pPane->IsKindOf(RUNTIME_CLASS(CUIToolBoxEx))) ||
                         (group->m_pPage && group->m_pPage->IsKindOf(RUNTIME_CLASS(CUIToolBoxEx)));
    // Where the icon and text may begin. It moves right when a tool box puts its expand box in
    // front of them.
    int textStart = caption.left;
    BOOL drawnIcon = FALSE;

    if (toolBox) {
        // The band is one pixel inside the caption at the left, top and right, and two at the
        // bottom.
        CRect band = caption;
        band.DeflateRect(1, 1);
        band.bottom--;
        FillColor(dc, band, Scale(m_clrToolbarGradientDark, 115));
        // The line in the second shade covers the band's last row, one pixel short at either end.
        // Bands too narrow or without height are left out, as the rectangle would be empty or
        // inverted.
        if (band.Width() > 2 && band.Height() > 0)
            FillColor(dc, CRect(band.left + 1, band.bottom - 1, band.right - 1, band.bottom),
                      Scale(m_clrToolbarGradientDark, 125));
        if (collapsible) {
            // A box of 9 by 9 pixels, centred on the band. For a caption from (0, 0) that is 22
            // high, the band runs from 1 to 20, the middle is 10, and the box covers x 7 to 16 and
            // y 6 to 15; the text then starts from 22.
            const int middle = band.top + band.Height() / 2;
            const CRect box(band.left + 6, middle - 4, band.left + 15, middle + 5);
            PaintExpandBox(dc, box, !group->m_bCollapsed, d.colorBarText);
            textStart = box.right + 6;
            // The expand box already shows the group's state. Clearing the flag keeps the arrow at
            // the right from being painted too and gives its room to the text.
            collapsible = FALSE;
        }
    } else {
        POINT outline[7];
        GroupCaptionOutline2003(caption, outline);
        // The clip must end with this block, or the icon and text painted later would be cut to
        // the bevelled outline as well.
        SavedDC saved(dc);
        // ExtSelectClipRgn works on a copy of the region, so the handle can be deleted directly
        // after the call. RGN_AND keeps whatever clip the caller had already set.
        HRGN shape = ::CreatePolygonRgn(outline, 7, WINDING);
        ::ExtSelectClipRgn(hdc, shape, RGN_AND);
        ::DeleteObject(shape);
        if (group->m_bSpecial)
            CDrawHelper(dc).FillGradient(caption, m_clrSpecialCaptionLeft, m_clrSpecialCaptionRight, FALSE);
        else
            CDrawHelper(dc).FillGradient(caption, m_clrGroupCaptionLeft, m_clrGroupCaptionRight, FALSE);
    }

    const CSize icon = group->m_sizeIcon;
    // An icon is painted only if it leaves a square of the caption's height free at the right,
    // whether or not an arrow will stand there. In a caption 200 wide and 25 high with the text
    // starting at its left edge, an icon may be at most 174 wide. It stands on the caption's
    // bottom edge, so a taller icon rises above the caption.
    if (group->m_hIcon && icon.cx < (caption.right - textStart) - caption.Height()) {
        ::DrawIconEx(hdc, textStart + 1, caption.bottom - icon.cy, group->m_hIcon, icon.cx, icon.cy, 0, nullptr,
                     DI_NORMAL);
        drawnIcon = TRUE;
    }
    const int margin = TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionTextIndent);
    CRect text = caption;
    text.left = drawnIcon ? textStart + icon.cx + 5 : textStart + margin;
    text.top = caption.top + TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionVertOffset);
    // A collapsible group keeps a square as wide as the caption is high for its arrow; otherwise
    // the text stops at the same margin as on the left.
    const int textRight = collapsible ? caption.right - caption.Height() : caption.right - margin;
    // In a very narrow caption the right limit can fall left of the text's start. The rectangle
    // then becomes empty instead of inverted.
    text.right = std::max((int)text.left, textRight);

    COLORREF color;
    if (toolBox) {
        color = d.colorBarText;
    } else {
        // The hot colour applies only if a click can collapse the group. If the chosen colour is
        // unset, the look's default is used, so a hot group without a hot colour does not go back
        // to its normal text colour.
        color = hot && collapsible ? group->m_clrTextHot : group->m_clrText;
        if (color == kNone)
            color = group->m_bSpecial ? m_clrGroupBorder : d.colorHighlight;
    }
    {
        SavedDC saved(dc);
        ::SelectObject(hdc, d.fontBold.GetSafeHandle());
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, color);
        // DT_VCENTER works only together with DT_SINGLELINE. Names that are too long end in an
        // ellipsis.
        AfxDrawText(hdc, group->m_strName, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }

    // Tool-box groups end here too, because their flag was cleared once the expand box was
    // painted.
    if (!collapsible || group->m_strName.IsEmpty())
        return;
    const CSize glyph = CMenuGlyphs::GetSize();
    const int side = caption.Height();
    // Centres the arrow in the square at the right end; right and bottom are filled in below, once
    // the corner is settled. With a caption of 200 by 25 from (0, 0) and a glyph of 9 by 9, the
    // corner is 200 - 25 + 8 = 183 across and 8 down.
    CRect box(caption.right - side + (side - glyph.cx) / 2, caption.top + (side - glyph.cy) / 2, 0, 0);
    box.left = std::max((int)box.left, textStart);
    box.top = std::max((int)box.top, (int)caption.top);
    box.right = box.left + glyph.cx;
    box.bottom = box.top + glyph.cy;
    // Moving the corner right or down can push the glyph past the caption. It is then left out
    // rather than painted over what lies beside it.
    if (box.right > caption.right || box.bottom > caption.bottom)
        return;
    if (hot)
        Frame(dc, box, d.colorBarWindow, d.colorBarShadow);
    CMenuGlyphs::Draw(dc, group->m_bCollapsed ? CMenuGlyphs::ArrowDown : CMenuGlyphs::ArrowUp, box.TopLeft(),
                      CMenuGlyphs::Black);
}

void CUIVisualManager2003::PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup* group, CRect rect, BOOL a, BOOL b,
                                                   BOOL c)
{
    if (LowColor()) {
        CUIVisualManagerXP::PaintTasksPaneGroupArea(dc, group, rect, a, b, c);
        return;
    }
    CDrawHelper draw(dc);
    // A special group's area uses the same two colours as its caption, but with the gradient's
    // direction flag turned round.
    if (group && group->m_bSpecial)
        draw.FillGradient(rect, m_clrSpecialCaptionLeft, m_clrSpecialCaptionRight, TRUE);
    else
        draw.FillGradient(rect, m_clrGroupBackBottom, m_clrGroupBackTop, TRUE);
}

void CUIVisualManager2003::PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom, BOOL, BOOL)
{
    HDC hdc = dc->GetSafeHdc();
    // Right and bottom are exclusive, hence the 1 taken off. The first point is repeated at the
    // end because Polyline does not close the figure.
    const POINT outline[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
    HGDIOBJ old = ::SelectObject(hdc, m_penGroupBorder.GetSafeHandle());
    ::Polyline(hdc, outline, 5);
    ::SelectObject(hdc, old);
}

void CUIVisualManager2003::PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL unused)
{
    if (!task || LowColor()) {
        CUIVisualManagerXP::PaintTask(dc, task, images, hot, unused);
        return;
    }
    // A separator is finished here: one line across the middle of the task's rectangle, without
    // regard to the hot state or the images.
    if (task->m_bSeparator) {
        HDC hdc = dc->GetSafeHdc();
        const int y = task->m_rect.top + task->m_rect.Height() / 2;
        HGDIOBJ old = ::SelectObject(hdc, m_penSeparator.GetSafeHandle());
        ::MoveToEx(hdc, task->m_rect.left, y, nullptr);
        ::LineTo(hdc, task->m_rect.right, y);
        ::SelectObject(hdc, old);
        return;
    }
    // Hot tasks without a hot colour of their own take the global hot-text
    // colour; here it is the highlight colour, for this call only.
    CGlobalUIData& d = GetGlobalData();
    const COLORREF hotText = d.colorHotText;
    d.colorHotText = d.colorHighlight;
    CUIVisualManagerXP::PaintTask(dc, task, images, hot, unused);
    // The global data is shared with other painters, so the old colour has to be back before this
    // method returns. Do not add a return between the change and this line.
    d.colorHotText = hotText;
}

void CUIVisualManager2003::PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph, BOOL hot)
{
    CGlobalUIData& d = GetGlobalData();
    CRect area = rect;
    // The button grows upwards by this amount, and the fill, the frame and the centring of the
    // glyph all use the grown area.
    area.top -= upwardExtension;
    Fill(dc, area, d.brushBarFace);
    if (hot) {
        // The menu highlight is preferred and m_clrHot stands in when it is unset. On low-colour
        // displays the window colour replaces both.
        COLORREF fill = m_clrMenuItemHighlight != kNone ? m_clrMenuItemHighlight : m_clrHot;
        if (LowColor())
            fill = d.colorBarWindow;
        FillColor(dc, area, fill);
        FrameIn(dc, area, m_clrHotBorder);
    } else {
        FrameIn(dc, area, d.colorBarShadow);
    }
    CMenuGlyphs::Draw(dc, glyph, CenteredGlyph(area), CMenuGlyphs::Black);
}

// ---- Control borders ----

void CUIVisualManager2003::PaintControlBorder(CWnd* wnd)
{
    // The combo box's part 5 carries the border colour of themed edits.
    HTHEME theme = GetTheme(ThemeComboBox);
    COLORREF border = 0;
    // The tests run from left to right, so the theme function is called only with a window, an
    // open theme and a function pointer at hand. If any of them is missing or the theme names no
    // border colour, the Windows XP look paints the border.
    if (!wnd || !wnd->GetSafeHwnd() || !theme || !m_getThemeColor ||
        FAILED(m_getThemeColor(theme, CP_READONLY, 0, TMT_BORDERCOLOR, &border))) {
        CUIVisualManagerXP::PaintControlBorder(wnd);
        return;
    }
    CRect rect;
    ::GetWindowRect(wnd->GetSafeHwnd(), &rect);
    // GetWindowRect answers in screen coordinates, but a window DC has its origin at the window's
    // own top left corner. Without this shift the frame would land away from the control.
    rect.OffsetRect(-rect.left, -rect.top);
    CWindowDC dc(wnd);
    FrameIn(&dc, rect, border);
}

// ---- Auto-hide buttons ----

void CUIVisualManager2003::PaintAutoHideButtonBackground(CDC* dc, CRect rect, CUIAutoHideButton* button)
{
    if (!button || LowColor()) {
        CUIVisualManagerXP::PaintAutoHideButtonBackground(dc, rect, button);
        return;
    }
    CUIDockingControlBar* pane = button->GetPane();
    // The pane may be missing or have no window yet; both count as not showing, and visibility is
    // asked only after those tests.
    const BOOL showing = pane && pane->GetSafeHwnd() && pane->IsWindowVisible();
    // Serves as the gradient's direction flag, so the shading turns with the edge the button lies
    // on.
    const BOOL horizontal = button->IsOnHorizontalEdge();
    CDrawHelper draw(dc);
    if (showing)
        draw.FillGradient(rect, m_clrHotGradientTop, m_clrHotGradientBottom, horizontal);
    else
        draw.FillGradient(rect, m_clrDockGradientLight, m_clrDockGradientDark, horizontal);
}

void CUIVisualManager2003::PaintAutoHideButtonBorder(CDC* dc, int left, int top, int right, int bottom,
                                                     int borderLeft, int borderTop, int borderRight,
                                                     int borderBottom, CUIAutoHideButton* button)
{
    if (LowColor()) {
        CUIVisualManagerXP::PaintAutoHideButtonBorder(dc, left, top, right, bottom, borderLeft, borderTop,
                                                      borderRight, borderBottom, button);
        return;
    }
    // The four widths decide which sides are painted; a side of zero or less is skipped. The
    // strips lie inside the rectangle: with right at 50 and a width of 2, columns 48 and 49 are
    // filled. Where two strips meet they overlap in the same colour, so their order does not
    // matter.
    const COLORREF shadow = GetGlobalData().colorBarShadow;
    if (borderLeft > 0)
        FillColor(dc, CRect(left, top, left + borderLeft, bottom), shadow);
    if (borderTop > 0)
        FillColor(dc, CRect(left, top, right, top + borderTop), shadow);
    if (borderRight > 0)
        FillColor(dc, CRect(right - borderRight, top, right, bottom), shadow);
    if (borderBottom > 0)
        FillColor(dc, CRect(left, bottom - borderBottom, right, bottom), shadow);
}

// ---- Calculator, browse button, tool-box buttons ----

BOOL CUIVisualManager2003::PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator* calculator, int state, BOOL,
                                                 BOOL)
{
    CGlobalUIData& d = GetGlobalData();
    // The state is tested before the place, so pressed and highlighted buttons look alike in a
    // dialog and on a bar. Only the plain state differs.
    if (state == ButtonStatePressed) {
        FillWithBrush(dc, rect, &m_brHotPressed, nullptr);
    } else if (state == ButtonStateHighlighted) {
        FillWithBrush(dc, rect, &m_brHot, nullptr);
    } else if (calculator && calculator->IsInDialog()) {
        CDrawHelper(dc).FillGradient(rect, d.colorButtonFace, d.colorButtonHighlight, TRUE);
        FrameIn(dc, rect, d.colorButtonShadow);
        // Leaves early because the dialog button already has its own frame; the toolbar-coloured
        // one below would paint over it.
        return TRUE;
    } else {
        CDrawHelper(dc).FillGradient(rect, m_clrToolbarGradientDark, m_clrToolbarGradientLight, TRUE);
    }
    FrameIn(dc, rect, m_clrToolbarGradientDark);
    return TRUE;
}

BOOL CUIVisualManager2003::PaintCalculatorDisplay(CDC* dc, CRect rect, LPCSTR text, BOOL unused,
                                                  CUICalculator* calculator)
{
    // The text is used only by the fallback. The drawing below covers the background and the frame
    // and leaves the text out.
    if (LowColor())
        return CUIVisualManagerXP::PaintCalculatorDisplay(dc, rect, text, unused, calculator);
    Fill(dc, rect, GetGlobalData().brushWindow);
    FrameIn(dc, rect, m_clrToolbarGradientDark);
    return TRUE;
}

BOOL CUIVisualManager2003::PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit*, int state, BOOL)
{
    CGlobalUIData& d = GetGlobalData();
    if (state == ButtonStatePressed || state == ButtonStateHighlighted) {
        FillWithBrush(dc, rect, state == ButtonStatePressed ? &m_brHotPressed : &m_brHot, nullptr);
        // The frame is one pixel larger than the button at the top, right and bottom but not at
        // the left. A button from (100, 10) to (120, 30) is framed from (100, 9) to (121, 31), so
        // three sides lie outside the rectangle the caller gave, while the fill stays inside.
        CRect frame = rect;
        frame.top--;
        frame.right++;
        frame.bottom++;
        FrameIn(dc, frame, m_clrToolbarGradientDark);
    } else {
        CDrawHelper(dc).FillGradient(rect, d.colorButtonFace, d.colorButtonHighlight, TRUE);
        FrameIn(dc, rect, d.colorBarHighlight);
    }
    return TRUE;
}

BOOL CUIVisualManager2003::PaintToolBoxButton(CDC* dc, CRect rect, CUIToolBoxButton* button, UINT state, BOOL a,
                                              BOOL b)
{
    if (!button || LowColor())
        return CUIVisualManagerXP::PaintToolBoxButton(dc, rect, button, state, a, b);
    // The check state is asked of the button's window by message. Without a window the button
    // counts as not checked.
    const BOOL checked =
        button->GetSafeHwnd() && ::SendMessageA(button->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const BOOL hot = button->m_hot;
    // FALSE reports that nothing was painted for a plain button.
    if (!checked && !hot)
        return FALSE;
    // Hot wins over checked: the checked brush appears only while the button is not hot.
    FillWithBrush(dc, rect, checked && !hot ? &m_brChecked : &m_brHot, nullptr);
    FrameIn(dc, rect, m_clrHotBorder);
    return TRUE;
}

BOOL CUIVisualManager2003::PaintToolBoxButtonContent(CDC*, CRect& rect, CUIToolBoxButton*, UINT)
{
    // Paints nothing; it moves the caller's rectangle in by one pixel, so that the content stays
    // off the frame line of PaintToolBoxButton.
    rect.DeflateRect(1, 1);
    return TRUE;
}

// ---- Smart docking ----

void CUIVisualManager2003::GetSmartDockingColors(COLORREF& base, COLORREF& shadow)
{
    if (LowColor()) {
        base = GetGlobalData().colorBarFace;
        shadow = GetGlobalData().colorBarShadow;
        return;
    }
    // Fixed colours that do not follow the colour scheme, unlike the highlight below.
    base = RGB(245, 238, 238);
    shadow = RGB(177, 177, 177);
}

COLORREF CUIVisualManager2003::GetSmartDockingHighlightColor()
{
    if (!LowColor()) {
        // Asked at every call, so that a theme change shows at once.
        switch (GetCurrentScheme()) {
        case 1: return RGB(61, 123, 241);
        case 2: return RGB(190, 146, 109);
        case 3: return RGB(134, 130, 169);
        default: break;
        }
    }
    // Reached on low-colour displays and for schemes without an entry above.
    return CUIVisualManager::GetSmartDockingHighlightColor();
}
