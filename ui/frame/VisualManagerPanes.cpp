// What the base look paints of docking captions and their buttons, mini
// frames, sliders and auto-hide buttons, tab windows, the outlook and
// caption bars, the header control and the tasks pane.
#include "ui/frame/VisualManager.h"

#include <algorithm>

#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/TasksPane.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/looks/LookServices.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace lookdraw;

namespace {

// Stands for "no colour set". It cannot clash with a real colour, because RGB leaves the top byte
// zero.
const COLORREF kNone = (COLORREF)-1;

// Shares its name with the GDI call and is told apart by the extra colour argument. Calls with
// three arguments go to GDI and use the DC's current pen; calls with four come here and get a pen
// of their own.
void Polyline(HDC hdc, const POINT* points, int count, COLORREF color)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::Polyline(hdc, points, count);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

} // namespace

// ---- Docking-pane captions and mini frames ----

COLORREF CUIVisualManager::PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar*, BOOL active, CRect caption,
                                                   CRect)
{
    CGlobalUIData& d = GetGlobalData();
    Fill(dc, caption, active ? d.brushActiveCaption : d.brushInactiveCaption);
    return d.colorCaptionText;
}

void CUIVisualManager::PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active, int orientation,
                                          int state, BOOL disabled, int glyph)
{
    if (!button)
        return;
    CGlobalUIData& d = GetGlobalData();
    CRect rect = button->GetRect();
    // A hidden button keeps an empty rectangle: nothing to draw into.
    if (rect.IsRectEmpty())
        return;
    // A glyph of -1 asks the button for its picture. If the number is still negative after that,
    // no glyph is drawn, but the frame below is.
    if (glyph == -1)
        glyph = button->GetGlyphIndex(orientation, state);

    // A button whose menu is open shows pushed whatever the cursor does.
    const BOOL sunken = (button->pressed && button->hot) || button->pushed;
    CPoint at = CenteredGlyph(rect);
    if (sunken)
        at.Offset(1, 1);

    int color;
    // The disabled state is tested first, so neither the active caption nor the button's own
    // colour changes the gray glyph.
    if (disabled)
        color = CMenuGlyphs::Gray;
    else if (button->color == kNone)
        color = active ? CMenuGlyphs::White : CMenuGlyphs::Black;
    else {
        // A light own colour takes a white glyph, anything with a dark
        // channel a black one.
        const COLORREF own = button->color;
        const BOOL dark = GetRValue(own) < 129 || GetGValue(own) < 129 || GetBValue(own) < 129;
        color = dark ? CMenuGlyphs::Black : CMenuGlyphs::White;
    }
    if (glyph >= 0)
        CMenuGlyphs::Draw(dc, glyph, at, color);

    // A disabled button ends here with its glyph and no frame.
    if (disabled)
        return;
    // A sunken button gets a two-pixel frame in either look. Otherwise the Office 2000 look shows
    // a one-pixel frame just for a button that is hot or pressed, while the other look keeps a
    // two-pixel raised frame at all times. A button held down with the cursor moved off it is
    // pressed but not hot, and so appears raised.
    if (sunken) {
        Frame(dc, rect, d.colorBarDarkShadow, d.colorBarLight);
        rect.DeflateRect(1, 1);
        Frame(dc, rect, d.colorBarDarkShadow, d.colorBarHighlight);
    } else if (!m_look2000) {
        Frame(dc, rect, d.colorBarLight, d.colorBarDarkShadow);
        rect.DeflateRect(1, 1);
        RaisedFrame(dc, rect);
    } else if (button->hot || button->pressed) {
        RaisedFrame(dc, rect);
    }
}

COLORREF CUIVisualManager::PaintMiniFrameCaption(CDC* dc, CRect rect, CUIMiniFrameWnd* frame, BOOL active)
{
    CGlobalUIData& d = GetGlobalData();
    CWnd* bar = frame ? frame->GetBar() : nullptr;
    // A mini frame that holds a toolbar shows the active caption colour whether it is active or
    // not. A null frame counts as holding no bar, and the active flag alone decides.
    const BOOL holdsToolbar = bar && bar->IsKindOf(RUNTIME_CLASS(CUIBaseToolBar));
    FillColor(dc, rect, holdsToolbar || active ? d.colorActiveCaption : d.colorInactiveCaption);
    return d.colorCaptionText;
}

void CUIVisualManager::PaintMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes)
{
    CGlobalUIData& d = GetGlobalData();
    // Values 1 and 2 select the coloured docking marks; any other value, and a null frame, gives
    // the normal raised border.
    const int highlight = frame ? frame->dockingHighlight : 0;
    if (highlight == 1 || highlight == 2) {
        // Dark red or dark blue while a drag would dock the frame's bar.
        const COLORREF mark = highlight == 1 ? RGB(127, 0, 0) : RGB(0, 0, 127);
        // The mark takes the first colour of the outer frame and the second of the inner one, so
        // it shows on all four sides, though one pixel deeper on two of them.
        Frame(dc, border, mark, d.colorBarDarkShadow);
        border.DeflateRect(1, 1);
        Frame(dc, border, d.colorBarHighlight, mark);
    } else {
        Frame(dc, border, d.colorBarFace, d.colorBarDarkShadow);
        border.DeflateRect(1, 1);
        RaisedFrame(dc, border);
    }
    // The border is already one pixel in, so this puts the first ring one pixel short of the full
    // border width and InflateRect puts the second just outside it. With a width of 4 the rings
    // lie at depths 3 and 2, next to the edge at 0 and 1. The right width also serves for the left
    // side, and the top width for the bottom.
    border.DeflateRect(sizes.right - 2, sizes.top - 2);
    Frame(dc, border, d.colorBarFace, d.colorBarFace);
    border.InflateRect(1, 1);
    Frame(dc, border, d.colorBarFace, d.colorBarFace);
}

void CUIVisualManager::PaintToolbarMiniFrameBorder(CDC* dc, CUIMiniFrameWnd*, CRect border, CRect)
{
    CGlobalUIData& d = GetGlobalData();
    // Three nested frames, each one pixel further in. The border sizes are not used, so the
    // painted border is three pixels deep whatever they are.
    Frame(dc, border, d.colorBarFace, d.colorBarDarkShadow);
    border.DeflateRect(1, 1);
    RaisedFrame(dc, border);
    border.DeflateRect(1, 1);
    Frame(dc, border, d.colorBarFace, d.colorBarFace);
}

void CUIVisualManager::PaintSlider(CDC* dc, CUISlider* slider, CRect rect, BOOL drawEdge)
{
    CGlobalUIData& d = GetGlobalData();
    Fill(dc, rect, d.brushBarFace);
    // The face is filled before this test, so a slider without an edge is still covered.
    if (!drawEdge || !slider)
        return;
    // The edge faces the bars the slider separates from the frame's middle.
    const DWORD align = slider->GetCurrentAlignment();
    // One alignment bit settles the edge, and the tests run in the order left, right, top, bottom.
    // Left and top bars get a dark line on the slider's far side, right and bottom bars a light
    // one on its near side.
    if (align & CBRS_ALIGN_LEFT)
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), d.colorBarDarkShadow);
    else if (align & CBRS_ALIGN_RIGHT)
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), d.colorBarHighlight);
    else if (align & CBRS_ALIGN_TOP)
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, d.colorBarDarkShadow);
    else if (align & CBRS_ALIGN_BOTTOM)
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, d.colorBarHighlight);
}

void CUIVisualManager::PaintAutoHideButtonBackground(CDC* dc, CRect rect, CUIAutoHideButton*)
{
    Fill(dc, rect, GetGlobalData().brushBarFace);
}

void CUIVisualManager::PaintAutoHideButtonBorder(CDC* dc, int left, int top, int right, int bottom,
                                                 int borderLeft, int borderTop, int borderRight, int borderBottom,
                                                 CUIAutoHideButton*)
{
    const COLORREF shadow = GetGlobalData().colorBarShadow;
    const COLORREF oldText = dc->GetTextColor();
    // FillSolidRect changes the DC's background colour, so the caller's colours are kept here and
    // put back after the strips.
    const COLORREF oldBk = dc->GetBkColor();
    // Each side has its own width, and zero leaves that side out. The strips lie inside the
    // rectangle: a right edge of 50 with a width of 2 fills columns 48 and 49.
    if (borderLeft > 0)
        dc->FillSolidRect(left, top, borderLeft, bottom - top, shadow);
    if (borderTop > 0)
        dc->FillSolidRect(left, top, right - left, borderTop, shadow);
    if (borderRight > 0)
        dc->FillSolidRect(right - borderRight, top, borderRight, bottom - top, shadow);
    if (borderBottom > 0)
        dc->FillSolidRect(left, bottom - borderBottom, right - left, borderBottom, shadow);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
}

COLORREF CUIVisualManager::GetAutoHideButtonTextColor(CUIAutoHideButton*)
{
    return GetGlobalData().colorBarText;
}
// ---- Caption bar and outlook bar ----

COLORREF CUIVisualManager::GetCaptionBarBackColor(CUICaptionBar*)
{
    return GetGlobalData().colorWindowAlt;
}

void CUIVisualManager::PaintCaptionBarButton(CDC* dc, CUICaptionBar*, CRect rect, COLORREF ownColor,
                                             BOOL noFrame)
{
    // A colour of -1 means that the button has none of its own and takes the standard bar face.
    if (ownColor == (COLORREF)-1)
        Fill(dc, rect, GetGlobalData().brushBarFace);
    else
        FillColor(dc, rect, ownColor);
    if (!noFrame)
        RaisedFrame(dc, rect);
}

void CUIVisualManager::PaintOutlookButtonFace(CDC* dc, CRect rect, BOOL, BOOL, COLORREF& textColor)
{
    // The hot and pressed flags do not change the face; those states show in the frame that
    // PaintOutlookButtonBorder draws.
    Fill(dc, rect, GetGlobalData().brushBarFace);
    textColor = GetGlobalData().colorBarText;
}

// The caller's rectangle shrinks by exactly the pixels framed, so the content can be placed in
// what comes back. A 40 by 40 button returns (1, 1, 39, 39) when idle and (2, 2, 38, 38) in the
// other states.
void CUIVisualManager::PaintOutlookButtonBorder(CDC* dc, CRect& rect, BOOL highlighted, BOOL pressed)
{
    CGlobalUIData& d = GetGlobalData();
    if (!highlighted && !pressed) {
        RaisedFrame(dc, rect);
        rect.DeflateRect(1, 1);
    } else if (highlighted && pressed) {
        Frame(dc, rect, d.colorBarDarkShadow, d.colorBarFace);
        rect.DeflateRect(1, 1);
        SunkenFrame(dc, rect);
        rect.DeflateRect(1, 1);
    } else {
        // Reached when exactly one flag is set: hot but not pressed, or held down with the cursor
        // elsewhere. Both look raised.
        Frame(dc, rect, d.colorBarFace, d.colorBarDarkShadow);
        rect.DeflateRect(1, 1);
        RaisedFrame(dc, rect);
        rect.DeflateRect(1, 1);
    }
}

void CUIVisualManager::PaintOutlookWndSplitter(CDC* dc, CRect rect)
{
    Fill(dc, rect, GetGlobalData().brushBarFace);
    RaisedFrame(dc, rect);
}

void CUIVisualManager::PaintOutlookWndCaption(CDC* dc, CRect rect, COLORREF& textColor)
{
    FillColor(dc, rect, GetGlobalData().colorBarShadow);
    textColor = GetGlobalData().colorBarHighlight;
}

// ---- Tab windows ----

void CUIVisualManager::PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd*)
{
    Fill(dc, rect, GetGlobalData().brushBarFace);
}

// Draws one tab in three steps: its shape with the fill, the stripe that links an active tab to
// its page, and the label through PaintTabLabel. The tab rectangle is a working copy that changes
// on the way, and what is left of it at the end is the label's place, so the order of the steps
// matters.
void CUIVisualManager::PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs)
{
    if (!tabs)
        return;
    CGlobalUIData& d = GetGlobalData();
    HDC hdc = dc->GetSafeHdc();
    // Location 1 means that the tabs lie above the page. Any other value is drawn as tabs below
    // it, with the shapes turned over.
    const BOOL atTop = tabs->GetLocation() == 1;
    const COLORREF ownBack = tabs->GetTabBkColor(index);
    const COLORREF ownText = tabs->GetTabTextColor(index);
    // The right end of this area limits the flat tabs, which are cut there or left out.
    CRect area;
    tabs->GetTabsRect(area);

    // Styles 1 and 2 draw trapezoids.
    if (tabs->Is3DStyle()) {
        // The slanted sides take half the strip's height. With a height of 20, a tab from 0 to 60
        // has a short edge from 10 to 50 and its full width next to the page.
        const int s = tabs->GetTabsHeight() / 2;
        POINT points[4];
        if (atTop) {
            points[0] = {tab.left + s, tab.top + 1};
            points[1] = {tab.left, tab.bottom};
            points[2] = {tab.right, tab.bottom};
            points[3] = {tab.right - s, tab.top + 1};
        } else {
            points[0] = {tab.left, tab.top};
            points[1] = {tab.left + s, tab.bottom - 1};
            points[2] = {tab.right - s, tab.bottom - 1};
            points[3] = {tab.right, tab.top};
        }
        HBRUSH own = nullptr;
        HGDIOBJ oldBrush = nullptr;
        // A solid brush is made just for an inactive tab with its own colour. In the other cases
        // the polygon is filled with the brush the caller has selected, and its outline uses the
        // caller's pen in every case.
        if (!active && ownBack != kNone) {
            own = ::CreateSolidBrush(ownBack);
            oldBrush = ::SelectObject(hdc, own);
        }
        ::Polygon(hdc, points, 4);
        // The brush must leave the DC before it is deleted, since GDI does not delete an object
        // that is still selected.
        if (own) {
            ::SelectObject(hdc, oldBrush);
            ::DeleteObject(own);
        }
        if (atTop) {
            tab.left += 2;
            tab.top += 1;
        } else {
            tab.bottom -= 1;
        }
    } else {
        const BOOL sloped = tabs->IsFlatStyle4() || tabs->IsFlatStyle5();
        // Keeps the tab's own place, because a style 4 tab may be widened to the left below. The
        // outline's clipping and the label's start both need the unshifted edge.
        const CRect original = tab;
        // Sloped tabs of style 4 slide under their left neighbour.
        if (tabs->IsFlatStyle4() && index != tabs->GetFirstShownTab() && !active)
            tab.left -= tab.Height();
        // Where fewer than ten pixels remain before the end of the strip, the tab is left out
        // altogether, label included.
        if (area.right - tab.left < 10)
            return;
        const int h = tab.Height();

        // The sloped outline: eight points from the bottom-left corner round
        // to the bottom-right, mirrored for tabs at the bottom.
        POINT outline[8] = {
            {tab.left, tab.bottom},         {tab.left + 2, tab.bottom - 1}, {tab.left + 4, tab.bottom - 2},
            {tab.left + h, tab.top + 2},    {tab.left + h + 4, tab.top},    {tab.right - 2, tab.top},
            {tab.right, tab.top + 2},       {tab.right, tab.bottom},
        };
        BOOL clipped = FALSE;
        if (sloped) {
            // Points past the strip's end are pulled back to it, and the flag records that the tab
            // was cut. For tabs below the page each y is mirrored within the tab: with top 0 and
            // bottom 20, y = 0 becomes 19 and y = 2 becomes 17.
            for (POINT& p : outline) {
                if (p.x > area.right) {
                    p.x = area.right;
                    clipped = TRUE;
                }
                if (!atTop)
                    p.y = tab.top + tab.bottom - p.y - 1;
            }
        }

        // Sloped tabs and tabs with their own colour are filled in any case. A plain tab without
        // one is filled just when the look asks for it, and otherwise shows the strip's
        // background.
        const BOOL fill = ownBack != kNone || sloped || m_fillPlainTabs;
        if (fill) {
            CBrush brush;
            brush.CreateSolidBrush(ownBack != kNone ? ownBack : d.colorButtonFace);
            if (sloped) {
                // The clip gives the fill its sloped shape, so PaintTabInterior has just a
                // rectangle to fill. The region can be deleted at once because the DC keeps a
                // copy, and the clip is dropped when the block ends.
                SavedDC saved(dc);
                HRGN shape = ::CreatePolygonRgn(outline, 8, WINDING);
                ::ExtSelectClipRgn(hdc, shape, RGN_AND);
                ::DeleteObject(shape);
                PaintTabInterior(dc, tab, &brush, index, active, tabs);
            } else {
                // The inside of a plain tab leaves out one pixel left, right and on the side away
                // from the page, where the outline will run.
                CRect inner = tab;
                inner.DeflateRect(1, 0);
                if (atTop)
                    inner.top++;
                else
                    inner.bottom--;
                // No clip is set for plain tabs, so the fill is cut at the strip's end by hand.
                inner.right = std::min(inner.right, (int)area.right);
                PaintTabInterior(dc, inner, &brush, index, active, tabs);
            }
        }

        if (sloped) {
            {
                // Limits the outline to the strip: the page is cut out of the clip, and so is the
                // part of a widened tab that lies under its left neighbour. Both cuts end with
                // this block, before the edge lines are drawn.
                SavedDC saved(dc);
                // The windows' area: the client area beside the tab area.
                CRect page;
                tabs->GetClientRect(&page);
                if (atTop)
                    page.top = area.bottom;
                else
                    page.bottom = area.top;
                ::ExcludeClipRect(hdc, page.left, page.top, page.right, page.bottom);
                if (tab.left != original.left)
                    ::ExcludeClipRect(hdc, tab.left, tab.top, original.left, tab.bottom);
                ::Polyline(hdc, outline, 8);
                // A cut tab has lost its right side, so a straight line at the end of the strip
                // closes it.
                if (clipped) {
                    ::MoveToEx(hdc, area.right, tab.top, nullptr);
                    ::LineTo(hdc, area.right, tab.bottom);
                }
            }
            if (atTop) {
                // A light line one pixel inside the slope and the top edge, built from outline
                // points 2 to 5. It is drawn for tabs above the page only.
                const POINT inner[4] = {{outline[2].x + 1, outline[2].y},
                                        {outline[3].x + 1, outline[3].y},
                                        {outline[4].x, outline[4].y + 1},
                                        {outline[5].x, outline[5].y + 1}};
                Polyline(hdc, inner, 4, d.colorBarHighlight);
                if (!active && !clipped && m_darkTabEdges) {
                    ::SetPixel(hdc, tab.right - 1, tab.top + 2, d.colorBarShadow);
                    ::SetPixel(hdc, tab.right - 1, tab.top + 3, d.colorBarShadow);
                }
                // The shaded right edge is left out for a cut tab, whose real right side lies
                // beyond the strip.
                if (!clipped)
                    Line(hdc, tab.right - 1, tab.top + 2, tab.right - 1, tab.bottom, d.colorBarShadow);
            } else if (!clipped) {
                Line(hdc, tab.right - 1, tab.bottom - 3, tab.right - 1, active ? tab.top + 1 : tab.top,
                     d.colorBarShadow);
            }
        } else {
            // 3-D outline; the edge coordinates are inside the rectangle.
            const int l = tab.left, t = tab.top, r = tab.right - 1, b = tab.bottom - 1;
            if (atTop) {
                // The right edge of an active tab starts one pixel lower, closer to the page it
                // belongs to.
                const int rightStart = active ? tab.bottom : b;
                const POINT rightEdge[2] = {{r, rightStart}, {r, t + 2}};
                // Runs from the right edge over the top and down the left, cutting both corners by
                // two pixels. A tab of (0, 0, 60, 20) gives (59, 2), (57, 0), (2, 0), (0, 2), (0,
                // 20).
                const POINT rest[5] = {{r, t + 2}, {r - 2, t}, {l + 2, t}, {l, t + 2}, {l, tab.bottom}};
                // With dark edges the tab looks raised: light at the left and top, dark at the
                // right, and a softer line just inside the right edge. Without them the same path
                // is drawn in one shadow colour.
                if (m_darkTabEdges) {
                    Polyline(hdc, rightEdge, 2, d.colorBarDarkShadow);
                    Polyline(hdc, rest, 5, d.colorBarHighlight);
                    Line(hdc, r - 1, rightStart, r - 1, t + 1, d.colorBarShadow);
                } else {
                    Polyline(hdc, rightEdge, 2, d.colorBarShadow);
                    Polyline(hdc, rest, 5, d.colorBarShadow);
                }
            } else {
                // The same shape for tabs below the page, where the left edge alone is light and
                // the bottom and right are dark. The paths go on to t - 1 because GDI does not
                // paint the last point of a line.
                const POINT leftEdge[2] = {{l, t}, {l, b - 2}};
                const POINT rest[5] = {{l, b - 2}, {l + 2, b}, {r - 2, b}, {r, b - 2}, {r, t - 1}};
                if (m_darkTabEdges) {
                    Polyline(hdc, leftEdge, 2, d.colorBarHighlight);
                    Polyline(hdc, rest, 5, d.colorBarDarkShadow);
                    const POINT inner[3] = {{l + 2, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}};
                    Polyline(hdc, inner, 3, d.colorBarShadow);
                } else {
                    Polyline(hdc, leftEdge, 2, d.colorBarShadow);
                    Polyline(hdc, rest, 5, d.colorBarShadow);
                }
            }
        }

        // Two rows just outside the tab, on the page's side, are painted in the tab's colour so
        // that no line separates the two.
        if (active) {
            // The stripe joins the active tab to the page beside it.
            CRect stripe(tab.left, 0, tab.right - 1, 0);
            if (atTop) {
                stripe.top = tab.bottom;
                stripe.bottom = tab.bottom + 2;
            } else {
                stripe.top = tab.top - 2;
                stripe.bottom = tab.top;
            }
            if (sloped) {
                // Fits the stripe between the sloped edges. For a tab from 10 to 70 it first spans
                // 10 to 69, and after the shift and the extra step at the left it spans 13 to 71.
                stripe.OffsetRect(2, 0);
                stripe.left++;
                // The white must match the one PaintTabInterior uses for an active sloped tab
                // without its own colour, or the stripe would stand out.
                FillColor(dc, stripe, ownBack != kNone ? ownBack : RGB(255, 255, 255));
            } else if (ownBack != kNone) {
                FillColor(dc, stripe, ownBack);
            } else {
                Fill(dc, stripe, d.brushBarFace);
            }
        }

        if (sloped) {
            // An active tab of style 5 gives its label more room, with three quarters of the usual
            // slope and margin. At a height of 20 the label starts 15 pixels in instead of 20.
            const BOOL wideActive = active && tabs->IsFlatStyle5();
            const int margin = CUIBaseTabWnd::s_textMargin;
            // The label starts past the slope of the tab's own place: a style 4
            // tab drawn under its left neighbour would otherwise hide its
            // icon beneath that neighbour.
            tab.left = original.left + (wideActive ? h * 3 / 4 : h);
            tab.right -= wideActive ? margin * 3 / 4 : margin;
            if (wideActive && tabs->HasTabImage(index))
                tab.left += margin;
            // Keeps the label two pixels clear of the strip's end. On a cut tab this can leave
            // very little width, and PaintTabLabel then draws nothing.
            tab.right = std::min(tab.right, (int)area.right - 2);
        }
    }

    const COLORREF oldText = dc->GetTextColor();
    // A tab's own text colour is used while it is inactive; an active tab keeps the colour the
    // caller put in the DC.
    if (!active && ownText != kNone)
        dc->SetTextColor(ownText);
    // Passing kNone makes PaintTabLabel keep the text colour chosen just above.
    PaintTabLabel(dc, tab, index, active, tabs, kNone);
    dc->SetTextColor(oldText);
}

void CUIVisualManager::PaintTabInterior(CDC* dc, CRect rect, CBrush* brush, int index, BOOL active,
                                        CUIBaseTabWnd* tabs)
{
    // An active sloped tab without its own colour is white, whatever brush was passed. The other
    // cases use the brush, and a null brush leaves the background alone.
    if (tabs && active && (tabs->IsFlatStyle4() || tabs->IsFlatStyle5()) && tabs->GetTabBkColor(index) == kNone) {
        FillColor(dc, rect, RGB(255, 255, 255));
        return;
    }
    if (brush)
        Fill(dc, rect, *brush);
}

void CUIVisualManager::PaintTabLabel(CDC* dc, CRect rect, int index, BOOL, CUIBaseTabWnd* tabs,
                                     COLORREF textColor)
{
    if (!tabs)
        return;
    HDC hdc = dc->GetSafeHdc();
    CString label;
    tabs->GetTabLabel(index, label);
    // Without DT_NOPREFIX an ampersand would be swallowed and the next letter underlined, so
    // strips whose labels contain real ampersands need the flag.
    const UINT noPrefix = tabs->HasLiteralAmpersands() ? DT_NOPREFIX : 0;
    // The colour stays in the DC on return, so the caller has to restore it, as PaintTab does.
    if (textColor != kNone)
        dc->SetTextColor(textColor);
    // Tabs in the 3-D style show centred text without an image.
    if (tabs->Is3DStyle()) {
        AfxDrawText(hdc, label, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | noPrefix);
        return;
    }
    const BOOL hasImage = tabs->HasTabImage(index);
    const CSize image = hasImage ? tabs->GetImageSize() : CSize(0, 0);
    // A tab too narrow for the margin and the image gets neither image nor text.
    if (rect.Width() < CUIBaseTabWnd::s_textMargin + image.cx)
        return;
    if (hasImage) {
        const CPoint at(rect.left + 4, rect.top + (rect.Height() - image.cy) / 2);
        // An icon set for the tab itself wins over its entry in the image list.
        if (HICON icon = tabs->GetTabIcon(index))
            ::DrawStateA(hdc, nullptr, nullptr, (LPARAM)icon, 0, at.x, at.y, image.cx, image.cy, DST_ICON);
        else if (CImageList* images = tabs->GetImageList())
            ::ImageList_Draw(images->GetSafeHandle(), tabs->GetTabImage(index), hdc, at.x, at.y, ILD_TRANSPARENT);
    }
    CRect text = rect;
    // The image starts 4 pixels in, so adding 6 leaves 2 between it and the text. An image 16 wide
    // covers 4 to 20 and the text starts at 22; with no image it starts at 6.
    text.left += image.cx + 6;
    UINT format = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | noPrefix;
    if (tabs->IsFlatStyle4() || tabs->IsFlatStyle5())
        format |= DT_CENTER;
    AfxDrawText(hdc, label, -1, &text, format);
}

void CUIVisualManager::PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton*, CUITabWnd*)
{
    Fill(dc, rect, GetGlobalData().brushBarFace);
}

void CUIVisualManager::PaintTabButtonBorder(CDC* dc, CRect& rect, CUITabStripButton* button, UINT stateBits, BOOL)
{
    CGlobalUIData& d = GetGlobalData();
    // A button looks pushed while it is held down under the cursor. Bit 0 of the state forces the
    // same look, even for a null button.
    const BOOL pushed = (button && button->IsPushed() && button->IsHighlighted()) || (stateBits & 1);
    if (pushed) {
        Frame(dc, rect, d.colorBarDarkShadow, d.colorBarHighlight);
        // Together with the inset below, this moves the content when the button is pushed. A 20 by
        // 20 button returns (4, 4, 18, 18) instead of (2, 2, 18, 18), so the middle goes from 10
        // to 11.
        rect.left += 2;
        rect.top += 2;
    } else {
        Frame(dc, rect, d.colorBarHighlight, d.colorBarDarkShadow);
    }
    rect.DeflateRect(2, 2);
}

void CUIVisualManager::GetTabColors(CUIBaseTabWnd* tabs, COLORREF& dark, COLORREF& black, COLORREF& highlight,
                                    COLORREF& face, COLORREF& darkShadow, COLORREF& light, CBrush*& faceBrush,
                                    CBrush*& blackBrush)
{
    CGlobalUIData& d = GetGlobalData();
    dark = d.colorBarShadow;
    black = d.colorBarText;
    highlight = d.colorBarHighlight;
    face = d.colorBarFace;
    // In style 4 the active tab's own colour, if it has one, replaces the face colour handed back.
    if (tabs && tabs->IsFlatStyle4()) {
        const COLORREF own = tabs->GetTabBkColor(tabs->GetActiveTab());
        if (own != kNone)
            face = own;
    }
    darkShadow = d.colorBarDarkShadow;
    light = d.colorBarLight;
    // Both brushes belong to the global UI data and are lent to the caller, who must not delete
    // them.
    faceBrush = &d.brushBarFace;
    blackBrush = &d.brushDarkShadow;
}

BOOL CUIVisualManager::FillActiveTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    const COLORREF own = tabs ? tabs->GetTabBkColor(tabs->GetActiveTab()) : kNone;
    // FALSE says that the active tab has no colour and nothing was painted, so the area still
    // needs its fill. A null strip gives the same answer.
    if (own == kNone)
        return FALSE;
    FillColor(dc, rect, own);
    return TRUE;
}

// ---- Header control ----

namespace {

struct HeaderColors
{
    // Filled by position in HeaderColorsFor, so the order here and in both of its initialisers
    // must stay the same.
    COLORREF highlight, shadow;
    CBrush* faceBrush;
};

HeaderColors HeaderColorsFor(const CUIHeaderCtrl* header)
{
    CGlobalUIData& d = GetGlobalData();
    // The header's own flag selects the button colours; without it, or with a null header, the bar
    // colours apply.
    if (header && header->useButtonColors)
        return {d.colorButtonHighlight, d.colorButtonShadow, &d.brushButtonFace};
    return {d.colorBarHighlight, d.colorBarShadow, &d.brushBarFace};
}

} // namespace

void CUIVisualManager::PaintHeaderBackground(CUIHeaderCtrl* header, CDC* dc, CRect rect)
{
    Fill(dc, rect, *HeaderColorsFor(header).faceBrush);
}

void CUIVisualManager::PaintHeaderItemBorder(CUIHeaderCtrl* header, CDC* dc, CRect& rect, BOOL pressed, BOOL)
{
    const HeaderColors c = HeaderColorsFor(header);
    // A pressed item gets an even frame, and its content rectangle loses one pixel at the left and
    // top, which nudges the text down and to the right. An unpressed item leaves the rectangle
    // alone.
    if (pressed) {
        Frame(dc, rect, c.shadow, c.shadow);
        rect.left++;
        rect.top++;
    } else {
        Frame(dc, rect, c.highlight, c.shadow);
    }
}

void CUIVisualManager::PaintHeaderSortArrow(CUIHeaderCtrl* header, CDC* dc, CRect arrow, BOOL up)
{
    // A solid triangle in the set's shadow colour. An outline of a light and
    // a dark edge kept only its dark stroke in looks whose light edge is the
    // header's face colour, and a lone stroke does not read as an arrow.
    const HeaderColors c = HeaderColorsFor(header);
    const int cx = arrow.left + arrow.Width() / 2;
    POINT points[3];
    // The base lies along one edge and the tip in the middle of the opposite one. An arrow of (10,
    // 5, 18, 13) pointing up has the points (10, 13), (18, 13) and (14, 5).
    if (up) {
        points[0] = {arrow.left, arrow.bottom};
        points[1] = {arrow.right, arrow.bottom};
        points[2] = {cx, arrow.top};
    } else {
        points[0] = {arrow.left, arrow.top};
        points[1] = {arrow.right, arrow.top};
        points[2] = {cx, arrow.bottom};
    }
    HDC h = dc->GetSafeHdc();
    // The pen has the brush's colour, so the border that Polygon draws merges with the fill.
    HPEN pen = ::CreatePen(PS_SOLID, 1, c.shadow);
    HBRUSH brush = ::CreateSolidBrush(c.shadow);
    HGDIOBJ oldPen = ::SelectObject(h, pen);
    HGDIOBJ oldBrush = ::SelectObject(h, brush);
    ::Polygon(h, points, 3);
    ::SelectObject(h, oldBrush);
    ::SelectObject(h, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// ---- Tasks pane ----

void CUIVisualManager::PaintTasksPaneBackground(CDC* dc, CRect rect)
{
    Fill(dc, rect, GetGlobalData().brushWindow);
}

// Draws nothing. A group shows through its caption and frame, which the next two methods paint.
void CUIVisualManager::PaintTasksPaneGroupArea(CDC*, CUITasksGroup*, CRect, BOOL, BOOL, BOOL) {}

void CUIVisualManager::PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL, BOOL collapsible)
{
    if (!group)
        return;
    CGlobalUIData& d = GetGlobalData();
    HDC hdc = dc->GetSafeHdc();
    const CRect caption = group->m_rectCaption;
    const BOOL pageCaption = group->m_pPage && group->m_pPage->IsKindOf(RUNTIME_CLASS(CUITasksPanePage));
    // -1 means the text has no place yet. The expand box of a page caption sets it; otherwise the
    // icon or the standard indent does further down.
    int textLeft = -1;
    // A collapsible group shows its state once: as an expand box at the left on a page caption, or
    // as an arrow at the right on the others.
    BOOL collapseGlyph = collapsible;

    if (pageCaption) {
        // The fill leaves one pixel free at the left, right and bottom of the caption.
        CRect fill = caption;
        fill.left++;
        fill.right--;
        fill.bottom--;
        FillColor(dc, fill, d.colorBarShadow);
        if (collapsible) {
            const int middle = caption.top + caption.Height() / 2;
            // A box of 9 by 9 around the middle line. For a caption starting at (10, 100) and 20
            // high the middle is 110, the box is (16, 106, 25, 115), and the text starts at 31.
            CRect box(caption.left + 6, middle - 4, caption.left + 15, middle + 5);
            Fill(dc, box, d.brushBarFace);
            PaintExpandBox(dc, box, !group->m_bCollapsed, d.colorBarText);
            textLeft = box.right + 6;
            collapseGlyph = FALSE;
        }
    } else {
        FillColor(dc, caption, group->m_bSpecial ? d.colorHighlight : d.colorBarFace);
    }

    if (textLeft < 0) {
        const CSize icon = group->m_sizeIcon;
        // The icon must fit beside the square at the right end, which is as wide as the caption is
        // high. It stands on the caption's bottom edge, so one 32 high on a caption of 20 rises 12
        // pixels above it. If it does not fit, the text takes the normal indent.
        if (group->m_hIcon && icon.cx < caption.Width() - caption.Height()) {
            ::DrawIconEx(hdc, caption.left + 1, caption.bottom - icon.cy, group->m_hIcon, icon.cx, icon.cy, 0,
                         nullptr, DI_NORMAL);
            textLeft = caption.left + icon.cx + 5;
        } else {
            textLeft = caption.left + TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionTextIndent);
        }
    }

    CRect text = caption;
    text.left = textLeft;
    // Only the top edge moves, and the text is centred in what remains, so an offset of 4 lowers
    // it by 2.
    text.top = caption.top + TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionVertOffset);
    if (collapsible)
        text.right = caption.right - caption.Height();

    COLORREF color;
    if (pageCaption) {
        color = d.colorBarWindow;
    } else {
        // The hot colour needs a caption that can be collapsed. If the chosen colour is unset, a
        // default follows that suits the fill, light for a special group and the window text
        // colour for others.
        color = hot && collapsible ? group->m_clrTextHot : group->m_clrText;
        if (color == kNone)
            color = group->m_bSpecial ? d.colorBarWindow : d.colorWindowText;
    }
    {
        // Restores the font, background mode and text colour when the block ends, so the arrow
        // below is drawn with the caller's settings.
        SavedDC saved(dc);
        ::SelectObject(hdc, d.fontBold.GetSafeHandle());
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, color);
        AfxDrawText(hdc, group->m_strName, -1, &text, DT_SINGLELINE | DT_VCENTER);
    }

    if (!collapseGlyph || group->m_strName.IsEmpty())
        return;
    const CSize glyph = CMenuGlyphs::GetSize();
    const int side = caption.Height();
    CRect square(caption.right - side, caption.top, caption.right, caption.bottom);
    // The arrow is dropped if the square cannot hold the glyph or is wider than the caption
    // itself.
    if (side < glyph.cx || side < glyph.cy || side > caption.Width())
        return;
    if (hot)
        Frame(dc, square, d.colorBarWindow, d.colorBarShadow);
    CMenuGlyphs::Draw(dc, group->m_bCollapsed ? CMenuGlyphs::ArrowDown : CMenuGlyphs::ArrowUp,
                      CenteredGlyph(square), CMenuGlyphs::Black);
}

void CUIVisualManager::PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom,
                                                BOOL highlighted, BOOL closedTop)
{
    CGlobalUIData& d = GetGlobalData();
    HDC h = dc->GetSafeHdc();
    // Both pens belong to the global UI data, so they are selected and released here but not
    // deleted.
    HGDIOBJ old = ::SelectObject(h, highlighted ? d.penHighlight.GetSafeHandle() : d.penBarFace.GetSafeHandle());
    ::MoveToEx(h, left, top, nullptr);
    ::LineTo(h, left, bottom - 1);
    ::LineTo(h, right - 1, bottom - 1);
    ::LineTo(h, right - 1, top);
    // LineTo does not paint its end point. With an open top the line therefore goes one pixel
    // further up, so that the right edge also covers the row at top.
    if (closedTop)
        ::LineTo(h, left, top);
    else
        ::LineTo(h, right - 1, top - 1);
    ::SelectObject(h, old);
}

void CUIVisualManager::PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL)
{
    if (!task)
        return;
    CGlobalUIData& d = GetGlobalData();
    // A separator is just a line through the middle of the task's rectangle; its name and icon are
    // not used.
    if (task->m_bSeparator) {
        HDC hdc = dc->GetSafeHdc();
        const CRect rect = task->m_rect;
        const int y = rect.top + rect.Height() / 2;
        HGDIOBJ old = ::SelectObject(hdc, d.penBarFace.GetSafeHandle());
        ::MoveToEx(hdc, rect.left, y, nullptr);
        ::LineTo(hdc, rect.right, y);
        ::SelectObject(hdc, old);
        return;
    }
    // The default colours for hot and normal commands are the same here, so without its own hot
    // colour a task under the cursor differs by its underline alone.
    PaintTaskLabel(dc, task, images, hot, d.colorWindowText, d.colorWindowText, TRUE);
}

void CUIVisualManager::PaintTaskLabel(CDC* dc, CUITask* task, CImageList* images, BOOL hot, COLORREF hotDefault,
                                      COLORREF commandDefault, BOOL endEllipsis)
{
    CGlobalUIData& d = GetGlobalData();
    HDC hdc = dc->GetSafeHdc();
    // The task is used without a check, so callers must pass one that is not null, as PaintTask
    // makes sure of.
    const CRect rect = task->m_rect;
    int imageWidth = 0, imageHeight = 0;
    if (images && images->GetSafeHandle())
        images->GetIconSize(&imageWidth, &imageHeight);
    // A task without an icon draws none, yet its text is still indented by the image width below,
    // so the labels in a group line up.
    if (imageWidth > 0 && task->m_nIcon >= 0)
        images->Draw(dc, task->m_nIcon, rect.TopLeft(), ILD_TRANSPARENT);

    const CUITasksPane* pane = task->m_pGroup ? task->m_pGroup->m_pPane : nullptr;
    CRect text = rect;
    text.left += std::max(imageWidth, 0) + TasksPaneMetric(pane, CUITasksPane::IconTextGap);

    CFont* font = &d.fontRegular;
    COLORREF color;
    // A command ID of zero marks plain text: it is neither grayed when disabled nor underlined
    // when hot.
    const BOOL command = task->m_nCommandID != 0;
    if (!command) {
        color = task->m_clrText != kNone ? task->m_clrText : d.colorWindowText;
    } else if (!task->m_bEnabled) {
        color = d.colorGrayText;
    } else if (hot) {
        font = &d.fontUnderline;
        color = task->m_clrTextHot != kNone ? task->m_clrTextHot : hotDefault;
    } else {
        color = task->m_clrText != kNone ? task->m_clrText : commandDefault;
    }
    // Commands and plain labels have separate wrap settings. A task without a group or pane stays
    // on one line.
    const BOOL wrap = pane && (command ? pane->m_bWrapTasks : pane->m_bWrapLabels);
    // DT_VCENTER works with single-line text only, so wrapped text starts at the top of the
    // rectangle instead.
    UINT format = wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    if (!wrap && endEllipsis)
        format |= DT_END_ELLIPSIS;

    HGDIOBJ oldFont = ::SelectObject(hdc, font->GetSafeHandle());
    const COLORREF oldColor = ::SetTextColor(hdc, color);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    AfxDrawText(hdc, task->m_strName, -1, &text, format);
    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldColor);
    ::SelectObject(hdc, oldFont);
}

void CUIVisualManager::PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph,
                                                  BOOL raised)
{
    CGlobalUIData& d = GetGlobalData();
    CRect area = rect;
    // The button can reach up beyond its rectangle, and the glyph is centred in the larger area.
    // Rows 20 to 40 with an extension of 10 become 10 to 40, which moves the centre from 30 to 25.
    area.top -= upwardExtension;
    Fill(dc, area, d.brushBarFace);
    if (raised) {
        // The highlight covers the whole area, so the frame and the glyph must follow it.
        CDrawHelper(dc).HighlightRect(area);
        Frame(dc, area, d.colorBarHighlight, d.colorBarDarkShadow);
    }
    CMenuGlyphs::Draw(dc, glyph, CenteredGlyph(area), CMenuGlyphs::Black);
}
