// The Office XP look of docking captions and their buttons, status panes,
// combo and edit items, tabs, mini frames, the tasks pane and the small
// controls (calendar, calculator, browse and spin buttons, app bars).
#include "ui/looks/VisualManagerXP.h"

#include <algorithm>

#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/extras/TasksPane.h"
#include "ui/extras/ToolBox.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"

using namespace lookdraw;

namespace {

// Paints the flat look by laying a solid fill, then a glyph or text, then thin frames, with hot
// and pressed states picking between two brushes. Colours come from two places, the shared global
// UI data and the brushes and colours held by the manager, and the painters here only read both.
// Rectangles mostly arrive by value, so a method can shrink or grow its copy without disturbing
// the caller. Where a style is not handled here, such as 3D tabs or ordinary mini frame borders,
// the call goes on to CUIVisualManager. Several painters return or set a text colour that the
// caller needs to match the fill just drawn.
const COLORREF kNone = (COLORREF)-1;
const UINT kStylePressed = 0x20000;
const UINT kStyleDisabled = 0x40000;
const UINT kPaneNoBorders = 0x100;
const UINT kPanePopOut = 0x200;

// Frame takes two edge colours; giving it the same one twice makes a uniform outline without the
// light and dark sides.
void FrameColor(CDC* dc, const CRect& rect, COLORREF color)
{
    Frame(dc, rect, color, color);
}

// Strips of the given widths along the four sides of the frame.
void BorderStrips(HDC h, CRect frame, CRect widths, HBRUSH brush)
{
    // The brush belongs to the caller, so the previous one is put back at the end; GDI cannot
    // properly delete a brush that is still selected.
    HGDIOBJ old = ::SelectObject(h, brush);
    // A width of zero or less skips its side. TwoToneBorder depends on this, because it subtracts
    // 2 from widths that may be smaller than that.
    if (widths.left > 0)
        ::PatBlt(h, frame.left, frame.top, widths.left, frame.Height(), PATCOPY);
    if (widths.top > 0)
        ::PatBlt(h, frame.left, frame.top, frame.Width(), widths.top, PATCOPY);
    // Measured back from the exclusive right edge: with frame.right at 100 and a width of 3 the
    // strip covers columns 97 to 99. Strips overlap in the corners, which does no harm as they
    // share one brush.
    if (widths.right > 0)
        ::PatBlt(h, frame.right - widths.right, frame.top, widths.right, frame.Height(), PATCOPY);
    if (widths.bottom > 0)
        ::PatBlt(h, frame.left, frame.bottom - widths.bottom, frame.Width(), widths.bottom, PATCOPY);
    ::SelectObject(h, old);
}

// The outer strips in one brush, then the strips 2 pixels in in another.
void TwoToneBorder(CDC* dc, CRect frame, CRect widths, HBRUSH outer, HBRUSH inner)
{
    HDC h = dc->GetSafeHdc();
    BorderStrips(h, frame, widths, outer);
    // The inner pass overpaints what the outer pass did beyond the first 2 pixels. With a width of
    // 5 the outer brush covers pixels 0 to 4, then the inner one covers 2 to 4, so 2 pixels of the
    // outer tone remain. With a width of 1 the inner width is -1 and that side is skipped.
    frame.DeflateRect(2, 2);
    widths = CRect(widths.left - 2, widths.top - 2, widths.right - 2, widths.bottom - 2);
    BorderStrips(h, frame, widths, inner);
}

// A null frame or a frame without a bar gives FALSE. IsKindOf also accepts classes derived from
// rc, so callers must test the more specific class first if two could match.
BOOL HoldsBarOfClass(CUIMiniFrameWnd* frame, CRuntimeClass* rc)
{
    CWnd* bar = frame ? frame->GetBar() : nullptr;
    return bar && bar->IsKindOf(rc);
}

} // namespace

// ---- Docking captions and buttons ----

COLORREF CUIVisualManagerXP::PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar*, BOOL active, CRect caption,
                                                     CRect)
{
    CGlobalUIData& d = GetGlobalData();
    HDC h = dc->GetSafeHdc();
    CPen pen;
    // The pen draws the outline and the brush fills the inside in one RoundRect call, so both must
    // be selected before it.
    pen.CreatePen(PS_SOLID, 1, active ? d.colorBarLight : d.colorBarShadow);
    HGDIOBJ oldPen = ::SelectObject(h, pen.GetSafeHandle());
    HGDIOBJ oldBrush = ::SelectObject(h, (active ? d.brushActiveCaption : d.brushBarFace).GetSafeHandle());
    // An active caption is one pixel larger on every side than an inactive one: (10, 10, 50, 30)
    // is drawn as (9, 9, 51, 31). The old objects go back into the DC before the local pen is
    // destroyed.
    CRect shape = caption;
    if (active)
        shape.InflateRect(1, 1);
    ::RoundRect(h, shape.left, shape.top, shape.right, shape.bottom, 2, 2);
    ::SelectObject(h, oldBrush);
    ::SelectObject(h, oldPen);
    // The caller gets the colour that suits the fill just chosen; the two choices must be kept in
    // step.
    return active ? d.colorCaptionText : d.colorBarText;
}

void CUIVisualManagerXP::PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active, int orientation,
                                            int state, BOOL disabled, int glyph)
{
    // Without a button there is neither a rectangle nor a state to draw from.
    if (!button)
        return;
    CGlobalUIData& d = GetGlobalData();
    // The button's own size is the look's caption-button size (0 x 0 while
    // hidden).
    CRect rect = button->GetRect();
    if (rect.IsRectEmpty())
        return;
    // With -1 the button picks its own glyph, and this is the one place where orientation and
    // state are used. Another value is taken as it is.
    if (glyph == -1)
        glyph = button->GetGlyphIndex(orientation, state);
    // The two flags count alike here, so either one makes the button pushed.
    const BOOL pushed = button->pressed || button->pushed;
    const BOOL hot = button->hot;
    // The darker choice needs pushed and hot together. Pushed alone or hot alone gets the hot
    // brush, and a disabled or idle button gets no fill, so the caption behind it stays visible.
    if (pushed && hot && !disabled)
        Fill(dc, rect, m_brHotPressed);
    else if ((pushed || hot) && !disabled)
        Fill(dc, rect, m_brHot);
    // Drawn after the fill, which would otherwise cover it. The caption's active flag is passed on
    // as the argument that asks for a white glyph.
    PaintContrastGlyph(dc, button, glyph, active, disabled, CenteredGlyph(rect));
    if ((pushed || hot) && !disabled)
        FrameColor(dc, rect, d.colorBarDarkShadow);
}

void CUIVisualManagerXP::PaintMdiChildButton(CDC* dc, CRect rect, UINT sysCommand, UINT buttonStyle,
                                             BOOL highlighted)
{
    int glyph;
    // Commands other than these three return before any drawing, so not even a background appears.
    switch (sysCommand) {
    case SC_MINIMIZE: glyph = CMenuGlyphs::Minimize; break;
    case SC_CLOSE: glyph = CMenuGlyphs::Close; break;
    case SC_RESTORE: glyph = CMenuGlyphs::Restore; break;
    default: return;
    }
    const BOOL disabled = (buttonStyle & kStyleDisabled) != 0;
    // Disabled wins over highlighted; a disabled button gets a gray glyph and no fill or frame.
    const BOOL lit = highlighted && !disabled;
    if (lit) {
        // The pressed style shows only while the button is highlighted. Pressed without highlight
        // is drawn like an idle button, with a black glyph and no background.
        Fill(dc, rect, (buttonStyle & kStylePressed) ? m_brHotPressed : m_brHot);
        FrameColor(dc, rect, m_clrHotBorder);
    }
    const int color = disabled ? CMenuGlyphs::Gray : (lit ? CMenuGlyphs::White : CMenuGlyphs::Black);
    CMenuGlyphs::Draw(dc, glyph, CenteredGlyph(rect), color);
}

// ---- Status bar, combo and edit items ----

void CUIVisualManagerXP::PaintStatusPaneBorder(CDC* dc, CUIStatusBar*, CRect pane, UINT, UINT paneStyle)
{
    // Tested first, so a pane with both style bits set gets neither the highlight nor the frame.
    if (paneStyle & kPaneNoBorders)
        return;
    // The highlight changes the pixels of the whole pane, so it has to come before the frame.
    if (paneStyle & kPanePopOut)
        CDrawHelper(dc).HighlightRect(pane);
    FrameColor(dc, pane, m_clrPaneBorder);
}

void CUIVisualManagerXP::PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                                              CUIToolbarComboBoxButton*)
{
    CGlobalUIData& d = GetGlobalData();
    if (dropped || highlighted) {
        // A dropped list takes the pressed brush even when the item is not highlighted.
        Fill(dc, rect, dropped ? m_brHotPressed : m_brHot);
        // Only the left column gets the border colour here; PaintComboBorder frames a whole
        // rectangle in that colour.
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), m_clrHotBorder);
    } else {
        FillColor(dc, rect, d.colorBarFace);
        FrameColor(dc, rect, d.colorBarWindow);
    }
    // White needs both dropped and highlighted. A button that is only dropped keeps a black arrow
    // on the pressed fill.
    const int color = disabled ? CMenuGlyphs::Gray
                               : (dropped && highlighted ? CMenuGlyphs::White : CMenuGlyphs::Black);
    // The arrow sits one pixel right of and below the centred position.
    CMenuGlyphs::Draw(dc, CMenuGlyphs::ArrowDown, CenteredGlyph(rect) + CPoint(1, 1), color);
}

void CUIVisualManagerXP::PaintComboBorder(CDC* dc, CRect rect, BOOL, BOOL dropped, BOOL highlighted,
                                          CUIToolbarComboBoxButton*)
{
    // An idle item draws nothing, so what is already there stays.
    if (!dropped && !highlighted)
        return;
    // The frame is drawn one pixel inside the rectangle handed in.
    rect.DeflateRect(1, 1);
    FrameColor(dc, rect, m_clrHotBorder);
}

// Passes straight on to the base border. CUIWinXPVisualManager::PaintEditBorder also arrives here
// when it does not draw its own highlight frame.
void CUIVisualManagerXP::PaintEditBorder(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                                         CUIToolbarEditBoxButton* edit)
{
    CUIVisualManager::PaintEditBorder(dc, rect, disabled, highlighted, edit);
}

// ---- Tabs ----

void CUIVisualManagerXP::PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    // Without a tab window the flat background is used; 3D tabs keep the base one.
    if (tabs && tabs->Is3DStyle()) {
        CUIVisualManager::PaintTabAreaBackground(dc, rect, tabs);
        return;
    }
    Fill(dc, rect, m_brTabArea);
}

void CUIVisualManagerXP::PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs)
{
    // The null test sits in this condition, so the code below may use tabs without checking again.
    // The 3D, flat 4, flat 5 and coloured styles are drawn wholly by the base.
    if (!tabs || tabs->Is3DStyle() || tabs->IsFlatStyle4() || tabs->IsFlatStyle5() || tabs->IsColored()) {
        CUIVisualManager::PaintTab(dc, tab, index, active, tabs);
        return;
    }
    CGlobalUIData& d = GetGlobalData();
    COLORREF dark, black, highlight, face, darkShadow, light;
    CBrush* faceBrush = nullptr;
    CBrush* blackBrush = nullptr;
    GetTabColors(tabs, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
    HDC h = dc->GetSafeHdc();
    // CRect's right and bottom lie just outside the tab, so the last column and row are one less:
    // (0, 0, 60, 20) gives r = 59 and b = 19.
    const int l = tab.left, t = tab.top, r = tab.right - 1, b = tab.bottom - 1;

    // The divider at the right edge is left out for the tab just before the active one: with tab 3
    // active, tab 2 draws none, since tab 3 draws its own left edge there. The active tab draws
    // the divider too, but its black right edge then covers it.
    if (tabs->GetActiveTab() != index + 1)
        Line(h, r, t + 3, r, tab.bottom - 3, dark);

    if (active) {
        // The active tab is open on one side. At location 1 it has a highlight line on top and its
        // interior runs one pixel past the bottom; otherwise it has a black line at the bottom and
        // the interior starts one pixel above the top. The interior goes first so that it does not
        // cover the edges.
        if (tabs->GetLocation() == 1) {
            PaintTabInterior(dc, CRect(l + 1, t, tab.right, tab.bottom + 1), faceBrush, index, active, tabs);
            Line(h, r, tab.bottom, r, t - 1, black);
            Line(h, r - 1, t, l, t, highlight);
            Line(h, l, t, l, tab.bottom + 1, highlight);
        } else {
            PaintTabInterior(dc, CRect(l, t - 1, tab.right, tab.bottom), faceBrush, index, active, tabs);
            Line(h, r, t - 1, r, b, black);
            Line(h, r, b, l - 1, b, black);
            Line(h, l, b - 1, l, t - 2, highlight);
        }
    }
    // Painting the label may change the DC's text colour, so the caller's colour is put back
    // afterwards.
    const COLORREF oldText = dc->GetTextColor();
    PaintTabLabel(dc, tab, index, active, tabs, active ? d.colorBarText : m_clrInactiveTabText);
    dc->SetTextColor(oldText);
}

void CUIVisualManagerXP::PaintTabInterior(CDC* dc, CRect rect, CBrush* brush, int index, BOOL active,
                                          CUIBaseTabWnd* tabs)
{
    // PaintTab above calls this with active set and has already sent flat styles 4 and 5 to the
    // base, so for that caller only the last branch does any work.
    const COLORREF own = tabs ? tabs->GetTabBkColor(index) : kNone;
    // A tab's own colour applies only while it is inactive; the active tab takes the brush, so
    // that it stands out.
    if (own != kNone && !active) {
        FillColor(dc, rect, own);
        return;
    }
    if (tabs && (tabs->IsFlatStyle4() || tabs->IsFlatStyle5())) {
        CUIVisualManager::PaintTabInterior(dc, rect, brush, index, active, tabs);
        return;
    }
    // An inactive tab without its own colour is left unfilled and shows the tab area behind it. A
    // brush without a handle is skipped as well.
    if (active && brush && brush->GetSafeHandle())
        Fill(dc, rect, *brush);
}

void CUIVisualManagerXP::PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button, CUITabWnd* tabs)
{
    if (tabs && tabs->Is3DStyle()) {
        CBrush* brush = &GetGlobalData().brushBarFace;
        // Pushed matters only inside the highlighted case; a pushed button that is not highlighted
        // keeps the bar face.
        if (button && button->IsHighlighted())
            brush = button->IsPushed() ? &m_brHotPressed : &m_brHot;
        FillWithBrush(dc, rect, brush, nullptr);
        return;
    }
    Fill(dc, rect, m_brTabArea);
}

void CUIVisualManagerXP::PaintTabButtonBorder(CDC* dc, CRect& rect, CUITabStripButton* button, UINT stateBits,
                                              BOOL)
{
    CGlobalUIData& d = GetGlobalData();
    const BOOL hot = button && button->IsHighlighted();
    // Bit 0 of stateBits also means pressed, and it works without a button. The tab window is
    // reached through the button, so a null button takes the flat path below.
    const BOOL pressed = (button && button->IsPushed()) || (stateBits & 1);
    CUITabWnd* tabs = button ? button->GetTabWnd() : nullptr;
    if (tabs && tabs->Is3DStyle()) {
        if (pressed || hot)
            FrameColor(dc, rect, d.colorBarDarkShadow);
        return;
    }
    // Both values come from logical operators and are 0 or 1, so the comparison is an exclusive
    // or. One state alone gets the dots colour first and the dark shadow second, both together
    // swap the two, and neither draws no border.
    if (hot != pressed)
        Frame(dc, rect, m_clrGripperDots, d.colorBarDarkShadow);
    else if (hot && pressed)
        Frame(dc, rect, d.colorBarDarkShadow, m_clrGripperDots);
}

// ---- Mini frames and app bars ----

COLORREF CUIVisualManagerXP::PaintMiniFrameCaption(CDC* dc, CRect rect, CUIMiniFrameWnd* frame, BOOL active)
{
    CGlobalUIData& d = GetGlobalData();
    // The kind of bar decides before the active flag does, so frames holding a toolbar or a tasks
    // pane look the same whether active or not. The text colour returned goes with the fill of its
    // branch.
    if (HoldsBarOfClass(frame, RUNTIME_CLASS(CUIBaseToolBar))) {
        Fill(dc, rect, m_brFloatingBarBorder);
        return d.colorCaptionText;
    }
    if (HoldsBarOfClass(frame, RUNTIME_CLASS(CUITasksPane))) {
        Fill(dc, rect, d.brushBarFace);
        return d.colorBarText;
    }
    Fill(dc, rect, active ? d.brushActiveCaption : d.brushInactiveCaption);
    return d.colorCaptionText;
}

void CUIVisualManagerXP::PaintMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes)
{
    // Only a frame around a tasks pane gets the two-tone border; an empty frame goes to the base
    // too.
    if (!HoldsBarOfClass(frame, RUNTIME_CLASS(CUITasksPane))) {
        CUIVisualManager::PaintMiniFrameBorder(dc, frame, border, sizes);
        return;
    }
    TwoToneBorder(dc, border, sizes, (HBRUSH)m_brFloatingBarBorder.GetSafeHandle(),
                  (HBRUSH)GetGlobalData().brushHalftone.GetSafeHandle());
}

void CUIVisualManagerXP::PaintToolbarMiniFrameBorder(CDC* dc, CUIMiniFrameWnd*, CRect border, CRect sizes)
{
    // Same scheme as for a tasks pane, but the part inside the outer 2 pixels is in the bar face
    // and not the halftone brush.
    TwoToneBorder(dc, border, sizes, (HBRUSH)m_brFloatingBarBorder.GetSafeHandle(),
                  (HBRUSH)GetGlobalData().brushBarFace.GetSafeHandle());
}

void CUIVisualManagerXP::PaintAppBarBorder(CDC* dc, CUIAppBarWnd*, CRect frame, CRect borders)
{
    // Widths are given per side, so a side with width 0 gets no strip.
    TwoToneBorder(dc, frame, borders, (HBRUSH)m_brFloatingBarBorder.GetSafeHandle(),
                  (HBRUSH)GetGlobalData().brushHalftone.GetSafeHandle());
}

// ---- Tasks pane ----

void CUIVisualManagerXP::PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL,
                                                    BOOL collapsible)
{
    if (!group)
        return;
    CGlobalUIData& d = GetGlobalData();
    HDC h = dc->GetSafeHdc();
    const CRect caption = group->m_rectCaption;
    // A group can hang on a pane or on a page, and either pointer may be null; a tool box in
    // either place selects the band style.
    const BOOL toolBoxGroup = (group->m_pPane && group->m_pPane->IsKindOf(RUNTIME_CLASS(CUIToolBoxEx))) ||
                              (group->m_pPage && group->m_pPage->IsKindOf(RUNTIME_CLASS(CUIToolBoxEx)));
    // Moves right when an expand box is drawn, and the icon, the text and the arrow's left limit
    // are all measured from it.
    int textStart = caption.left;
    if (toolBoxGroup) {
        CRect band = caption;
        band.left++;
        band.right--;
        band.bottom--;
        FillColor(dc, band, d.colorBarShadow);
        if (collapsible) {
            // Gives a box of 9 by 9 pixels centred in the band. With band.top = 0 and a height of
            // 19, middle is 9 and the box spans rows 5 to 13.
            const int middle = band.top + band.Height() / 2;
            CRect box(band.left + 6, middle - 4, band.left + 15, middle + 5);
            Fill(dc, box, d.brushBarFace);
            PaintExpandBox(dc, box, !group->m_bCollapsed, d.colorBarText);
            textStart = box.right + 6;
            // The expand box already shows the open state. Clearing the flag keeps the code below
            // from reserving room for an arrow at the right and from drawing one.
            collapsible = FALSE;
        }
    }

    const int captionMargin = TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionTextIndent);
    const CSize icon = group->m_sizeIcon;
    // A square as wide as the caption is high stays reserved at the right, even when no arrow
    // follows. In a caption 200 wide and 20 high with textStart at its left edge, an icon must be
    // less than 180 wide; a wider one is dropped and the text takes its place.
    const BOOL iconDrawn = group->m_hIcon && icon.cx < (caption.right - textStart) - caption.Height();
    // The icon stands on the caption's bottom edge, so one taller than the caption rises above it.
    if (iconDrawn)
        ::DrawIconEx(h, textStart + 1, caption.bottom - icon.cy, group->m_hIcon, icon.cx, icon.cy, 0, nullptr,
                     DI_NORMAL);

    COLORREF color;
    if (toolBoxGroup)
        color = d.colorBarWindow;
    else
        color = hot && collapsible ? group->m_clrTextHot : group->m_clrText;
    // A group colour of -1 stands for no colour of its own.
    if (color == kNone)
        color = d.colorWindowText;

    CRect text;
    // A 16 pixel icon is drawn from offset 1, and the text starts at offset 21, which leaves a gap
    // of 4 pixels.
    text.left = textStart + (iconDrawn ? icon.cx + 5 : captionMargin);
    text.top = caption.top + TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionVertOffset);
    // In a very narrow caption the right edge would fall left of the text start; the maximum turns
    // that into an empty rectangle, not a reversed one.
    text.right = std::max((int)(collapsible ? caption.right - caption.Height() : caption.right - captionMargin),
                          (int)text.left);
    text.bottom = caption.bottom;
    {
        // Saving the DC lets one RestoreDC undo the font, the background mode and the text colour
        // together.
        const int saved = ::SaveDC(h);
        ::SelectObject(h, d.fontBold.GetSafeHandle());
        ::SetBkMode(h, TRANSPARENT);
        ::SetTextColor(h, color);
        AfxDrawText(h, group->m_strName, -1, &text, DT_SINGLELINE | DT_VCENTER);
        ::RestoreDC(h, saved);
    }

    // Tool box groups leave here as well, because their flag was cleared or never set. A group
    // without a name gets no arrow.
    if (!collapsible || group->m_strName.IsEmpty())
        return;
    const CSize glyph = CMenuGlyphs::GetSize();
    // The arrow box sits in the bottom right corner, but is kept from going left of textStart or
    // above the caption.
    CRect box(std::max((int)(caption.right - glyph.cx), textStart), std::max((int)(caption.bottom - glyph.cy),
                                                                             (int)caption.top),
              0, 0);
    box.right = box.left + glyph.cx;
    box.bottom = box.top + glyph.cy;
    // After that limit the box may stick out the other way. In a caption 6 high with a glyph 9
    // high the box ends 3 pixels below it, so no arrow is drawn.
    if (box.right > caption.right || box.bottom > caption.bottom)
        return;
    if (hot) {
        const int saved = ::SaveDC(h);
        ::SelectObject(h, d.penHighlight.GetSafeHandle());
        ::SelectObject(h, m_brHot.GetSafeHandle());
        ::Rectangle(h, box.left, box.top, box.right, box.bottom);
        ::RestoreDC(h, saved);
    }
    CMenuGlyphs::Draw(dc, group->m_bCollapsed ? CMenuGlyphs::ArrowDown : CMenuGlyphs::ArrowUp, box.TopLeft(),
                      CMenuGlyphs::Black);
}

void CUIVisualManagerXP::PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup*, CRect rect, BOOL, BOOL, BOOL)
{
    // Only the top edge gets a line; the inside of the area is left as it is. LineTo stops before
    // its end point, which keeps the line within the exclusive right edge.
    HDC h = dc->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(h, GetGlobalData().penBarShadow.GetSafeHandle());
    ::MoveToEx(h, rect.left, rect.top, nullptr);
    ::LineTo(h, rect.right, rect.top);
    ::SelectObject(h, old);
}

void CUIVisualManagerXP::PaintTasksPaneGroupFrame(CDC*, int, int, int, int, BOOL, BOOL)
{
    // Groups have no frame in this look: the caption band and the line over
    // the body set them apart.
}

void CUIVisualManagerXP::PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL)
{
    if (!task)
        return;
    CGlobalUIData& d = GetGlobalData();
    // A separator is a line through the middle of its rectangle and ignores the hot flag.
    if (task->m_bSeparator) {
        HDC h = dc->GetSafeHdc();
        const CRect rect = task->m_rect;
        const int y = rect.top + rect.Height() / 2;
        HGDIOBJ old = ::SelectObject(h, d.penBarShadow.GetSafeHandle());
        ::MoveToEx(h, rect.left, y, nullptr);
        ::LineTo(h, rect.right, y);
        ::SelectObject(h, old);
        return;
    }
    PaintTaskLabel(dc, task, images, hot, d.colorHotText, d.colorWindowText, TRUE);
}

void CUIVisualManagerXP::PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph,
                                                    BOOL raised)
{
    CRect area = rect;
    // The extension makes the area taller at the top, and the glyph is centred in the taller area:
    // with top = 100 and an extension of 10 the area starts at 90.
    area.top -= upwardExtension;
    // The window colour is laid down in both cases, so a button that is no longer raised loses its
    // old highlight.
    Fill(dc, area, GetGlobalData().brushWindow);
    if (raised) {
        Fill(dc, area, m_brHot);
        FrameColor(dc, area, m_clrHotBorder);
    }
    CMenuGlyphs::Draw(dc, glyph, CenteredGlyph(area), CMenuGlyphs::Black);
}

// ---- Frames and small controls ----

void CUIVisualManagerXP::PaintRaisedDoubleFrame(CDC* dc, CWnd*, CRect rect)
{
    CGlobalUIData& d = GetGlobalData();
    FrameColor(dc, rect, d.colorBarShadow);
    // The second frame lies one pixel inside the first.
    rect.DeflateRect(1, 1);
    FrameColor(dc, rect, d.colorBarFace);
}

void CUIVisualManagerXP::PaintThinFrame(CDC* dc, CWnd*, CRect rect)
{
    FrameColor(dc, rect, GetGlobalData().colorBarFace);
}

void CUIVisualManagerXP::PaintCalendarHeader(CDC* dc, CRect rect, COLORREF& textColor, COLORREF& lineColor)
{
    Fill(dc, rect, m_brBarBack);
    textColor = GetGlobalData().colorBarText;
    lineColor = GetGlobalData().colorGrayText;
}

COLORREF CUIVisualManagerXP::PaintCalendarTitle(CDC* dc, CRect rect)
{
    // The fill ends above rect.bottom and the line is drawn on that row: with bottom = 20 the fill
    // reaches row 19 and the line lies on row 20, one row outside the rectangle.
    Fill(dc, rect, m_brBarBack);
    HDC h = dc->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(h, m_penSeparator.GetSafeHandle());
    ::MoveToEx(h, rect.left, rect.bottom, nullptr);
    ::LineTo(h, rect.right, rect.bottom);
    ::SelectObject(h, old);
    return GetGlobalData().colorBarText;
}

void CUIVisualManagerXP::PaintControlBorder(CWnd* wnd)
{
    CUIVisualManager::PaintControlBorder(wnd);
}

COLORREF CUIVisualManagerXP::GetAutoHideButtonTextColor(CUIAutoHideButton*)
{
    return GetGlobalData().colorButtonDarkShadow;
}

BOOL CUIVisualManagerXP::PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator*, int state, BOOL, BOOL)
{
    if (state == ButtonStatePressed) {
        FillWithBrush(dc, rect, &m_brHotPressed, nullptr);
        // The text colour is left changed in the DC for text drawn afterwards. The hot and idle
        // states do not touch it, and the idle state has no fill either.
        dc->SetTextColor(GetGlobalData().colorBarWindow);
    } else if (state == ButtonStateHighlighted) {
        FillWithBrush(dc, rect, &m_brHot, nullptr);
    }
    FrameColor(dc, rect, m_clrHotBorder);
    return TRUE;
}

BOOL CUIVisualManagerXP::PaintCalculatorDisplay(CDC* dc, CRect rect, LPCSTR, BOOL, CUICalculator*)
{
    // Paints just the background and the frame; the text passed in is not used here.
    Fill(dc, rect, GetGlobalData().brushWindow);
    FrameColor(dc, rect, m_clrHotBorder);
    return TRUE;
}

BOOL CUIVisualManagerXP::PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit*, int state, BOOL)
{
    CGlobalUIData& d = GetGlobalData();
    if (state == ButtonStatePressed || state == ButtonStateHighlighted) {
        FillWithBrush(dc, rect, state == ButtonStatePressed ? &m_brHotPressed : &m_brHot, nullptr);
        CRect frame = rect;
        // The frame reaches one pixel beyond the button at the top, right and bottom, but not at
        // the left: (0, 0, 20, 20) is framed as (0, -1, 21, 21).
        frame.top--;
        frame.right++;
        frame.bottom++;
        FrameColor(dc, frame, m_clrHotBorder);
        if (state == ButtonStatePressed)
            dc->SetTextColor(d.colorBarWindow);
        return TRUE;
    }
    Fill(dc, rect, d.brushButtonFace);
    FrameColor(dc, rect, d.colorBarHighlight);
    return TRUE;
}

void CUIVisualManagerXP::PaintSpinButtons(CDC* dc, CRect rect, UINT stateBits, BOOL horizontal, CWnd*)
{
    CGlobalUIData& d = GetGlobalData();
    // Index 0 is the left or upper half and index 1 the right or lower one; pressed and hotHalf
    // below use the same numbering. An odd width gives the extra pixel to the second half: 15
    // splits into 7 and 8.
    CRect halves[2] = {rect, rect};
    if (horizontal) {
        halves[0].right = rect.left + rect.Width() / 2;
        halves[1].left = halves[0].right;
    } else {
        halves[0].bottom = rect.top + rect.Height() / 2;
        halves[1].top = halves[0].bottom;
    }
    // The low two bits become a half index: 1 gives 0 and 2 gives 1. No bit gives -1 and both bits
    // give 2, neither of which matches a half.
    const int pressed = (int)(stateBits & 3) - 1;
    // If both hot bits are set, bit 4 wins and the first half is hot.
    const int hotHalf = (stateBits & 4) ? 0 : ((stateBits & 8) ? 1 : -1);
    const int glyphs[2] = {horizontal ? CMenuGlyphs::ArrowLeft : CMenuGlyphs::ArrowUp,
                           horizontal ? CMenuGlyphs::ArrowRight : CMenuGlyphs::ArrowDown};
    // The disabled bit only grays the arrows; the fills still follow the other bits.
    const int color = (stateBits & 0x10) ? CMenuGlyphs::Gray : CMenuGlyphs::Black;
    for (int i = 0; i < 2; i++) {
        if (pressed == i) {
            FillWithBrush(dc, halves[i], &m_brHotPressed, nullptr);
        } else if (hotHalf == i) {
            FillWithBrush(dc, halves[i], &m_brHot, nullptr);
        } else {
            Fill(dc, halves[i], d.brushBarFace);
            FrameColor(dc, halves[i], d.colorBarHighlight);
        }
        CMenuGlyphs::Draw(dc, glyphs[i], CenteredGlyph(halves[i]), color);
    }
    // The border goes to the hot half even when it carries the pressed fill, because pressed is
    // tested before hot in the loop.
    if (hotHalf >= 0)
        FrameColor(dc, halves[hotHalf], m_clrHotBorder);
}
