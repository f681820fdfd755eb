/*
 * Paints the tab window from the rectangles the layout has stored. OnPaint builds the picture in a
 * memory bitmap, in the order background, border, tabs, splitter and resize handle, and then
 * copies the invalid part to the screen. The visual manager supplies the colours and draws the
 * strip's background and the tabs, while the code here sets up clipping, fonts and painting order
 * around it. paintClipBox and paintingTab carry the state of the current pass.
 */
#include "ui/looks/TabWnd.h"

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

namespace {

// Selects an object into a DC for one scope.
template <class T>
class ScopedSelect
{
public:
    // A null object selects nothing and the destructor then restores nothing, so callers can pass
    // null to keep what the DC has.
    ScopedSelect(CDC* dc, T* object) : m_dc(dc), m_old(object != nullptr ? dc->SelectObject(object) : nullptr) {}
    ~ScopedSelect()
    {
        if (m_old != nullptr)
            m_dc->SelectObject(m_old);
    }
    // A copy would restore the old object a second time.
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    CDC* m_dc;
    T* m_old;
};

} // namespace

BOOL CUITabWnd::OnEraseBkgnd(CDC* pDC)
{
    // The painting covers everything while a tab shows.
    if (VisibleTabCount() == 0 && !noBackgroundErase) {
        CRect client;
        GetClientRect(&client);
        pDC->FillRect(&client, &GetGlobalData().brushButtonFace);
    }
    // TRUE even when nothing was filled, so Windows regards the background as erased; OnPaint
    // fills the client area itself.
    return TRUE;
}

void CUITabWnd::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    // Read before any drawing: PaintFlatTab skips tabs outside this box, and the final copy is
    // limited to it.
    paintDC.GetClipBox(&paintClipBox);
    if (client.IsRectEmpty())
        return;

    CDC memoryDC;
    CBitmap bitmap;
    CDC* dc = &paintDC;
    CBitmap* oldBitmap = nullptr;
    // If the memory DC or the bitmap cannot be created, dc stays the paint DC and everything is
    // drawn straight to the screen.
    if (memoryDC.CreateCompatibleDC(&paintDC) &&
        bitmap.CreateCompatibleBitmap(&paintDC, client.Width(), client.Height())) {
        oldBitmap = memoryDC.SelectObject(&bitmap);
        dc = &memoryDC;
    }

    CGlobalUIData& data = GetGlobalData();
    CUIVisualManager* look = GetVisualManager();
    // Whatever no rule below paints (the window area when no window
    // covers it) shows the face.
    dc->FillRect(&client, &data.brushButtonFace);

    COLORREF dark, black, highlight, face, darkShadow, light;
    CBrush* faceBrush = nullptr;
    CBrush* blackBrush = nullptr;
    look->GetTabColors(this, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
    CPen darkPen(PS_SOLID, 1, dark);
    CPen blackPen(PS_SOLID, 1, black);
    CPen highlightPen(PS_SOLID, 1, highlight);
    // Declared after the pens and so destroyed before them: darkPen is out of the DC by the time
    // it is deleted.
    ScopedSelect<CPen> penScope(dc, &darkPen);

    const int saved = dc->SaveDC();
    // From here to the last RestoreDC nothing can paint over the window area.
    dc->ExcludeClipRect(&windowArea);

    // The face brush is used only if the look did not fill the area itself and the border does not
    // take the active colour.
    if (!look->FillActiveTabArea(dc, client, this) && !borderInActiveColor && faceBrush != nullptr)
        dc->FillRect(&client, faceBrush);
    if (!tabAreaHidden) {
        // Spans the whole client width, so the space beside the tabs gets the strip's background
        // too.
        CRect strip(client.left, tabArea.top, client.right, tabArea.bottom);
        look->PaintTabAreaBackground(dc, strip, this);
    }

    // The border around the window area.
    if (frameDrawn) {
        if (borderSize > 0) {
            // With borderSize 3 and a window area from 10 to 100, the border runs from 7 to 103
            // and the outer line from 6 to 104.
            CRect border = windowArea;
            border.InflateRect(borderSize, borderSize);
            if (borderInActiveColor) {
                CBrush temporary;
                CBrush* brush = &activeTabBrush;
                if (activeTabBrush.GetSafeHandle() == nullptr) {
                    temporary.CreateSolidBrush(GetActiveTabColor());
                    brush = &temporary;
                }
                // The window area is clipped out, so this fill colours only the ring around it.
                dc->FillRect(&border, brush);
            }
            CRect outer = border;
            outer.InflateRect(1, 1);
            dc->Draw3dRect(&outer, dark, highlight);
            dc->Draw3dRect(&border, darkShadow, light);
        } else {
            CRect line = windowArea;
            line.InflateRect(1, 1);
            dc->Draw3dRect(&line, dark, dark);
        }
    }
    if (outlineAboveTopTabs && location != 0 && !tabAreaHidden) {
        dc->MoveTo(tabArea.left, tabArea.top);
        dc->LineTo(tabArea.right, tabArea.top);
    }

    if (tabArea.Width() > 5 && tabArea.Height() > 5) {
        const int saveTabs = dc->SaveDC();
        CRect clip = tabArea;
        // One pixel beyond the border, so that tabs can draw over the line they share with the
        // window area.
        clip.InflateRect(1 + borderSize, 1 + borderSize);
        dc->IntersectClipRect(&clip);
        dc->SetBkMode(TRANSPARENT);
        ScopedSelect<CFont> fontScope(dc, threeD ? &regularLabelFont : &data.fontRegular);
        // From last to first, so that where tabs overlap the earlier one lies on top. The active
        // tab follows after the loop and covers its neighbours.
        for (int i = TabCount() - 1; i >= 0; i--) {
            if (i == activeTab || !tabs[i]->visible)
                continue;
            if (threeD)
                Paint3DTab(dc, i, FALSE);
            else
                PaintFlatTab(dc, i, FALSE);
        }
        if (EntryAt(activeTab) != nullptr && tabs[activeTab]->visible) {
            if (threeD)
                Paint3DTab(dc, activeTab, TRUE);
            else
                PaintFlatTab(dc, activeTab, TRUE);
        }
        paintingTab = -1;
        dc->RestoreDC(saveTabs);
    }

    if (!splitterRect.IsRectEmpty()) {
        CRect grip = splitterRect;
        grip.DeflateRect(1, 1);
        dc->FillRect(&grip, &data.brushBarFace);
        dc->Draw3dRect(&grip, highlight, dark);
    }
    if (threeD && scrollOffset > 0) {
        dc->MoveTo(tabArea.left, tabArea.top);
        dc->LineTo(tabArea.left, tabArea.bottom);
    }
    if (!resizeHandle.IsRectEmpty()) {
        dc->FillRect(&resizeHandle, &data.brushBarFace);
        if (resizeMode == 1) {
            dc->MoveTo(resizeHandle.left, resizeHandle.top);
            dc->LineTo(resizeHandle.left, resizeHandle.bottom);
        } else {
            dc->MoveTo(resizeHandle.left, resizeHandle.top);
            dc->LineTo(resizeHandle.right, resizeHandle.top);
        }
    }
    dc->RestoreDC(saved);

    if (dc == &memoryDC) {
        paintDC.BitBlt(paintClipBox.left, paintClipBox.top, paintClipBox.Width(), paintClipBox.Height(), &memoryDC,
                       paintClipBox.left, paintClipBox.top, SRCCOPY);
        // The bitmap must leave the DC first, since GDI does not delete a bitmap that is still
        // selected.
        memoryDC.SelectObject(oldBitmap);
    }
}

void CUITabWnd::PaintFlatTab(CDC* dc, int index, BOOL active)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || entry->rect.IsRectEmpty())
        return;
    CRect visible;
    // Skips a tab scrolled out to the left or lying outside the area being repainted.
    if (entry->rect.right < tabArea.left || !visible.IntersectRect(&entry->rect, &paintClipBox))
        return;
    CGlobalUIData& data = GetGlobalData();
    const BOOL bold = active && (IsMdiTabWindow() ? boldActiveLabelMdi : boldActiveLabel);
    // Null keeps the regular font that OnPaint has selected.
    ScopedSelect<CFont> fontScope(dc, bold ? &data.fontBold : nullptr);
    paintingTab = index;
    GetVisualManager()->PaintTab(dc, entry->rect, index, active, this);
}

void CUITabWnd::Paint3DTab(CDC* dc, int index, BOOL active)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || entry->rect.IsRectEmpty())
        return;
    ScopedSelect<CFont> fontScope(dc, active ? &boldLabelFont : nullptr);
    // Both branches yield the colour in use before, so it can be put back after the tab is
    // painted.
    const COLORREF oldText = active ? dc->SetTextColor(GetActiveTabTextColor()) : dc->GetTextColor();
    paintingTab = index;
    GetVisualManager()->PaintTab(dc, entry->rect, index, active, this);
    dc->SetTextColor(oldText);
    if (!active)
        return;
    // The active tab and the window area merge along their common edge.
    CPen pen(PS_SOLID, 1, GetActiveTabColor());
    ScopedSelect<CPen> penScope(dc, &pen);
    // The edge facing the window area: the tab's last row when the strip is on top, its first row
    // otherwise.
    const int y = location != 0 ? entry->rect.bottom - 1 : entry->rect.top;
    const int slope = tabsHeight / 2;
    dc->MoveTo(entry->rect.left + 1, y);
    // LineTo leaves out its end point. With the strip below, the line stops short of the slanted
    // side: a tabsHeight of 20 gives a slope of 10 and an end 5 pixels before the right edge.
    dc->LineTo(entry->rect.right - (location != 0 ? 1 : slope / 2), y);
}
