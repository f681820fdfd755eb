// What the Office 2003 look paints of tab windows: the strip's gradient,
// slanted tabs of flat style 4, tab interiors, the strip's buttons and the
// active tab's area.
#include "ui/looks/VisualManager2003.h"

#include <algorithm>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"
#include "ui/looks/TabWndGeometry.h"
#include "ui/looks/VisualManager2003Shapes.h"

using namespace lookdraw;

namespace {

// Says that a tab has no colour of its own. The painters below must replace it or branch on it
// before they fill or scale with it.
const COLORREF kNone = (COLORREF)-1;
const COLORREF kWhite = RGB(255, 255, 255);

BOOL LowColor() { return GetGlobalData().bitsPerPixel <= 8; }

COLORREF Scale(COLORREF color, int percent) { return CDrawHelper::ScaleColorByPercent(color, percent); }

void PolylineIn(HDC hdc, const POINT* points, int count, COLORREF color)
{
    // The pen is deleted when this function ends, and a pen must not be deleted while it is
    // selected, so the old one goes back first. Polyline leaves out the last point's pixel.
    CPen pen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(hdc, pen.GetSafeHandle());
    ::Polyline(hdc, points, count);
    ::SelectObject(hdc, old);
}

} // namespace

// ---- Geometry ----

BOOL SlantedTabOutline2003(const CRect& tab, int areaRight, BOOL atTop, POINT points[8])
{
    // The height also sets how far the slope reaches. A tab from (0, 0) to (80, 20) gives (0, 20),
    // (2, 19), (4, 18), (20, 2), (24, 0), (78, 0), (80, 2), (80, 20).
    const int h = tab.Height();
    const POINT outline[8] = {
        {tab.left, tab.bottom},      {tab.left + 2, tab.bottom - 1}, {tab.left + 4, tab.bottom - 2},
        {tab.left + h, tab.top + 2}, {tab.left + h + 4, tab.top},    {tab.right - 2, tab.top},
        {tab.right, tab.top + 2},    {tab.right, tab.bottom},
    };
    BOOL cut = FALSE;
    for (int i = 0; i < 8; i++) {
        points[i] = outline[i];
        // Only x is moved, so the points past the limit line up in a vertical edge. With a limit
        // of 60, the last three points of that tab become (60, 0), (60, 2) and (60, 20). A point
        // exactly on the limit does not count as cut.
        if (points[i].x > areaRight) {
            points[i].x = areaRight;
            cut = TRUE;
        }
        // Swaps the top and bottom rows: between 0 and 20, a y of 19 becomes 1. The order of the
        // points stays the same, so callers can use the same indexes for either position.
        if (!atTop)
            points[i].y = tab.top + tab.bottom - points[i].y;
    }
    return cut;
}

BOOL SlantedTabFits2003(const CRect& tab, const CRect& area, BOOL slopeHidden)
{
    // For a tab starting at 100 and 20 high, the strip must reach at least to 110, or to 130 when
    // the slope is hidden. The second test is strict: a tab that ends exactly 10 pixels after the
    // strip's left edge does not fit.
    const int start = tab.left + (slopeHidden ? tab.Height() : 0);
    return area.right - start >= 10 && tab.right - area.left > 10;
}

// ---- Tab area ----

void CUIVisualManager2003::PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    CGlobalUIData& d = GetGlobalData();
    // Dialog tabs are tested first, so they get the plain button face at any colour depth and in
    // any style.
    if (tabs && tabs->IsDialogTabs()) {
        Fill(dc, rect, d.brushButtonFace);
        return;
    }
    if (LowColor() || (tabs && tabs->Is3DStyle())) {
        CUIVisualManagerXP::PaintTabAreaBackground(dc, rect, tabs);
        return;
    }
    // Without a tab window the strip is painted as if the tabs were at the top. At the bottom the
    // two colours change places, which mirrors the gradient. PaintTabButtonBackground relies on
    // this method to repeat the same shading behind a button.
    const BOOL atTop = !tabs || tabs->GetLocation() == 1;
    CDrawHelper draw(dc);
    if (atTop)
        draw.FillGradient(rect, m_clrToolbarGradientLight, m_clrToolbarGradientDark, TRUE);
    else
        draw.FillGradient(rect, m_clrToolbarGradientDark, m_clrToolbarGradientLight, TRUE);
}

// ---- Tabs ----

void CUIVisualManager2003::PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs)
{
    if (!tabs || !tabs->IsFlatStyle4() || LowColor()) {
        CUIVisualManagerXP::PaintTab(dc, tab, index, active, tabs);
        return;
    }
    CRect area;
    tabs->GetTabsRect(area);
    // Only the first shown tab and the active one show their whole slope; for the others the slope
    // does not count as visible room.
    const BOOL slopeHidden = index != tabs->GetFirstShownTab() && !active;
    if (!SlantedTabFits2003(tab, area, slopeHidden)) {
        CUIVisualManagerXP::PaintTab(dc, tab, index, active, tabs);
        return;
    }

    CGlobalUIData& d = GetGlobalData();
    HDC hdc = dc->GetSafeHdc();
    const BOOL atTop = tabs->GetLocation() == 1;
    const BOOL hot = index == tabs->GetHotTab();
    COLORREF color = tabs->GetTabBkColor(index);
    // An active tab always has a colour after this, which the open edge further down needs. An
    // inactive one may stay unset and then gets the toolbar gradient.
    if (color == kNone && active)
        color = kWhite;
    // Must come before the outline is computed, so that the outline, fill, open edge and label all
    // move up together.
    if (!atTop)
        tab.OffsetRect(0, -1);

    POINT outline[8];
    const BOOL cut = SlantedTabOutline2003(tab, area.right, atTop, outline);

    // The fill, inside the outline and never left of the strip.
    {
        // Limits the clip to the fill. The lines that follow run on the outline itself and would
        // lose pixels if it still applied.
        SavedDC saved(dc);
        HRGN shape = ::CreatePolygonRgn(outline, 8, WINDING);
        ::ExtSelectClipRgn(hdc, shape, RGN_AND);
        ::DeleteObject(shape);
        ::IntersectClipRect(hdc, area.left, tab.top - 1, std::max(tab.right, (int)area.right) + 1, tab.bottom + 1);
        // The highlight replaces the tab's own colour while the tab is hot, even if it is active.
        // If the chosen colour is unset, the toolbar gradient remains.
        const COLORREF own = hot ? m_clrMenuItemHighlight : color;
        COLORREF dark = m_clrToolbarGradientDark, light = m_clrToolbarGradientLight;
        if (own != kNone) {
            dark = own;
            light = Scale(own, 150);
        }
        CRect fill = tab;
        CDrawHelper draw(dc);
        if (atTop) {
            draw.FillGradient(fill, dark, light, TRUE);
        } else {
            fill.top++;
            draw.FillGradient(fill, light, dark, TRUE);
        }
    }

    PolylineIn(hdc, outline, 8, d.colorBarDarkShadow);
    if (cut)
        Line(hdc, area.right, tab.top, area.right, tab.bottom, d.colorBarDarkShadow);

    if (atTop) {
        // The inner line along the slope, the top and the right side.
        const COLORREF inner = hot ? d.colorBarDarkShadow : d.colorBarHighlight;
        // The same slope moved one pixel right, and the top edge moved one pixel down, so that
        // this line runs just inside the dark outline.
        const POINT slope[4] = {{outline[2].x + 1, outline[2].y},
                                {outline[3].x + 1, outline[3].y},
                                {outline[4].x, outline[4].y + 1},
                                {outline[5].x, outline[5].y + 1}};
        PolylineIn(hdc, slope, 4, inner);
        // A cut tab ends at the strip's edge, so its right side is not in view and gets no inner
        // line.
        if (!cut) {
            const POINT side[3] = {{outline[5].x, outline[5].y + 1},
                                   {outline[6].x - 1, outline[6].y},
                                   {outline[7].x - 1, outline[7].y}};
            PolylineIn(hdc, side, 3, inner);
            if (!active)
                Line(hdc, tab.right - 1, tab.top + 2, tab.right - 1, tab.top + 4, d.colorBarShadow);
        }
    }

    // For bottom tabs the top row has already moved up by one, so the edge falls on the row just
    // above the tab's original rectangle. It starts 2 pixels in and stops at the strip's right
    // edge.
    if (active) {
        // The open edge in the tab's colour joins it to the window below.
        const int y = atTop ? tab.bottom : tab.top;
        const int right = std::min((int)tab.right + 1, (int)area.right);
        if (right > tab.left + 2)
            FillColor(dc, CRect(tab.left + 2, y, right, y + 1), color);
    }

    // The text starts after the slope, which is as wide as the tab is high; bottom tabs add the
    // strip's overlap. At the right it keeps 2 pixels from the strip's edge, so a cut tab's label
    // is shortened too.
    CRect label = tab;
    label.left += tab.Height();
    if (!atTop)
        label.left += TabStripOverlap(UITAB_STYLE_FLAT_HOT, area.Height());
    label.right = std::min((int)label.right, (int)area.right - 2);
    const COLORREF ownText = tabs->GetTabTextColor(index);
    // The caller's text colour is kept and put back after the label. A tab's own text colour is
    // set only while the tab is inactive.
    const COLORREF oldText = dc->GetTextColor();
    if (!active && ownText != kNone)
        dc->SetTextColor(ownText);
    PaintTabLabel(dc, label, index, active, tabs, kNone);
    dc->SetTextColor(oldText);
}

void CUIVisualManager2003::PaintTabInterior(CDC* dc, CRect rect, CBrush* brush, int index, BOOL active,
                                            CUIBaseTabWnd* tabs)
{
    if (!tabs || LowColor() || tabs->Is3DStyle()) {
        CUIVisualManagerXP::PaintTabInterior(dc, rect, brush, index, active, tabs);
        return;
    }
    CGlobalUIData& d = GetGlobalData();
    const COLORREF own = tabs->GetTabBkColor(index);
    // For tabs without their own colour there are three outcomes. With m_fillPlainTabs, the active
    // tab gets the window brush and the others the gradient. Without it, an active tab of flat
    // style 5 gets the window brush, an inactive tab is left unpainted so that the background
    // stays, and any other active tab gets the gradient.
    if (own == kNone) {
        if (m_fillPlainTabs) {
            if (active) {
                Fill(dc, rect, d.brushWindow);
                return;
            }
        } else if (tabs->IsFlatStyle5() && active) {
            Fill(dc, rect, d.brushWindow);
            return;
        } else if (!active) {
            return;
        }
    }
    // The brush argument is not used on this path; both shades come from this one colour.
    const COLORREF c = own != kNone ? own : Scale(m_clrDockGradientDark, 95);
    const COLORREF light = Scale(c, 130);
    CDrawHelper draw(dc);
    if (tabs->GetLocation() == 1)
        draw.FillGradient(rect, c, light, TRUE);
    else
        draw.FillGradient(rect, light, c, TRUE);
}

void CUIVisualManager2003::PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button, CUITabWnd* tabs)
{
    if (!tabs || !tabs->IsKindOf(RUNTIME_CLASS(CUITabWnd)) || tabs->Is3DStyle() || LowColor()) {
        CUIVisualManagerXP::PaintTabButtonBackground(dc, rect, button, tabs);
        return;
    }
    const BOOL hot = button && button->IsHighlighted();
    const BOOL pressed = button && button->IsPushed();
    // Pressed counts only while the button is also highlighted. A pushed button that is not hot
    // gets the strip's background like a plain one.
    if ((tabs->IsFlatStyle4() || tabs->IsFlatStyle5()) && hot) {
        CDrawHelper draw(dc);
        if (pressed)
            draw.FillGradient(rect, m_clrPressedGradientBottom, m_clrPressedGradientTop, TRUE);
        else
            draw.FillGradient(rect, m_clrHotGradientBottom, m_clrHotGradientTop, TRUE);
        return;
    }

    // The strip behind the button, so that the button continues its
    // gradient: the tab window's client area cut to the tab strip, in the
    // button's coordinates.
    CRect strip;
    if (tabs->GetSafeHwnd())
        tabs->GetClientRect(&strip);
    else
        strip = tabs->GetTabArea();
    const CRect& area = tabs->GetTabArea();
    // The cut uses the tab area, which is in the tab window's coordinates, so it has to be done
    // before the strip is converted below.
    if (tabs->GetLocation() == 1)
        strip.bottom = area.bottom;
    else
        strip.top = area.top;
    // Two points are converted because a rectangle is passed as its two corners. If either window
    // is missing, the coordinates stay as they are.
    if (button && button->GetSafeHwnd() && tabs->GetSafeHwnd())
        ::MapWindowPoints(tabs->GetSafeHwnd(), button->GetSafeHwnd(), (LPPOINT)&strip, 2);
    // The strip is larger than the button, so the drawing is clipped to the button. Passing only
    // the button's rectangle to the next call would squeeze the whole gradient into it and show a
    // seam.
    SavedDC saved(dc);
    ::IntersectClipRect(dc->GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom);
    PaintTabAreaBackground(dc, strip, tabs);
}

void CUIVisualManager2003::GetTabColors(CUIBaseTabWnd* tabs, COLORREF& dark, COLORREF& black, COLORREF& highlight,
                                        COLORREF& face, COLORREF& darkShadow, COLORREF& light, CBrush*& faceBrush,
                                        CBrush*& blackBrush)
{
    // The Windows XP values come first and fill every output. Only six colours are replaced below;
    // the two brushes stay as set here.
    CUIVisualManagerXP::GetTabColors(tabs, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
    if (LowColor() || (tabs && tabs->IsFlatStyle4()))
        return;
    CGlobalUIData& d = GetGlobalData();
    dark = d.colorBarShadow;
    black = d.colorBarDarkShadow;
    highlight = d.colorBarLight;
    // If the active tab has its own colour, the face from the Windows XP look is kept.
    if (!tabs || tabs->GetTabBkColor(tabs->GetActiveTab()) == kNone)
        face = kWhite;
    darkShadow = d.colorBarShadow;
    light = d.colorBarFace;
}

BOOL CUIVisualManager2003::FillActiveTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    // Tested before the colour depth, so 3D tabs go to CUIVisualManager even on low-colour
    // displays.
    if (tabs && tabs->Is3DStyle())
        return CUIVisualManager::FillActiveTabArea(dc, rect, tabs);
    if (!tabs || LowColor())
        return CUIVisualManagerXP::FillActiveTabArea(dc, rect, tabs);
    COLORREF color = tabs->GetTabBkColor(tabs->GetActiveTab());
    // The flat styles 4 and 5 take white, others the dark docking shade. PaintTab also uses white
    // for an active tab without a colour, so tab and area match.
    if (color == kNone)
        color = tabs->IsFlatStyle4() || tabs->IsFlatStyle5() ? kWhite : m_clrDockGradientDark;
    const COLORREF light = Scale(color, 130);
    CDrawHelper draw(dc);
    if (tabs->GetLocation() == 1)
        draw.FillGradientAtAngle(rect, color, light, 45);
    else
        draw.FillGradientAtAngle(rect, light, color, 45);
    return TRUE;
}

BOOL CUIVisualManager2003::KeepsTabHotTracking() { return TRUE; }
