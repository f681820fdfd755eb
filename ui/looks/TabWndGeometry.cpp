/*
 * Turns measurements of a tab strip into rectangles, keeping no state between calls.
 * LayoutTabStripFrame splits the client area into resize handle, buttons, tab area and window
 * area; ComputeTabStripTabs then places tabs along such a tab area, starting from a given scroll
 * offset. Its total width is what MaxTabStripScroll needs to limit that offset. Results are
 * indexed like the button kinds or the input tabs, with an empty rectangle for what is not shown.
 */
#include "ui/looks/TabWndGeometry.h"

#include <algorithm>

// The position here is also the index into TabStripFrame::buttons, and LayoutTabStripFrame treats
// entry 0 specially: list mode drops it and the overlapping styles place it left of the tabs.
std::vector<int> TabStripButtonKinds(int style)
{
    if (IsTabStyle3D(style))
        return {UITAB_BUTTON_FIRST, UITAB_BUTTON_LEFT, UITAB_BUTTON_RIGHT, UITAB_BUTTON_LAST, UITAB_BUTTON_CLOSE};
    if (style == UITAB_STYLE_PLAIN)
        return {};
    return {UITAB_BUTTON_LEFT, UITAB_BUTTON_RIGHT, UITAB_BUTTON_CLOSE};
}

TabStripFrame LayoutTabStripFrame(const TabStripFrameInput& in)
{
    TabStripFrame out;
    const BOOL slanted = IsTabStyle3D(in.style);
    const BOOL top = in.location != 0;

    CRect client = in.client;
    if (in.resizeMode == 1) {
        out.resizeHandle = CRect(client.right - 5, client.top, client.right, client.bottom);
        // One pixel more than the handle is taken, as a gap: a right side of 200 gives a handle
        // from 195 to 200 and a client ending at 194.
        client.right -= 6;
    } else if (in.resizeMode == 2) {
        out.resizeHandle = CRect(client.left, client.bottom - 5, client.right, client.bottom);
        client.bottom -= 6;
    }

    const std::vector<int> kinds = TabStripButtonKinds(in.style);
    out.buttons.assign(kinds.size(), CRect(0, 0, 0, 0));
    // Which buttons take room: in list mode the first one created gives way
    // to the list button; the close button only when asked for.
    std::vector<BOOL> shown(kinds.size(), !in.areaHidden);
    for (size_t i = 0; i < kinds.size(); i++) {
        if (kinds[i] == UITAB_BUTTON_CLOSE && !in.closeShown)
            shown[i] = FALSE;
        if (i == 0 && in.listMode)
            shown[i] = FALSE;
    }
    const int shownCount = (int)std::count(shown.begin(), shown.end(), TRUE);

    int size = in.glyphWidth + in.lookExtraWidth + 4;
    // A 9 pixel glyph makes a slanted button 13 wide and a flat one 15, but a flat one also stays
    // 4 under the strip height: 12 in a strip of 16. Very low strips go negative here, hence the
    // clamp.
    if (!slanted)
        size = std::min(in.tabsHeight - 4, size + 2);
    size = std::max(size, 0);
    out.buttonSize = size;

    const int height = in.areaHidden ? 0 : in.tabsHeight;
    CRect rest = client;
    rest.DeflateRect(2, 0);
    CRect area = rest;
    if (top) {
        area.top = client.top + (slanted && in.border > 1 ? in.border - 1 : 0);
        area.bottom = area.top + height;
    } else {
        area.bottom = client.bottom;
        area.top = area.bottom - height;
    }

    auto placeButton = [&](size_t i, int x) {
        const int y = area.top + (area.Height() - size) / 2;
        out.buttons[i] = CRect(x, y, x + size, y + size);
    };

    if (slanted) {
        // Five buttons of 13 in a client from 0 to 300 leave the tabs 68 to 297. When the buttons
        // use up the width, the tabs fall back to the client width less the border and overlap the
        // buttons.
        area.left = rest.left + shownCount * size + 1;
        area.right = rest.right - 1;
        if (area.left >= area.right) {
            const int inset = in.border > 0 ? in.border + 1 : 0;
            area.left = client.left + inset;
            area.right = client.right - inset;
        }
        if (client.Height() < height + in.border)
            area = CRect(area.left, area.top, area.left, area.top);
        int x = rest.left;
        for (size_t i = 0; i < kinds.size(); i++) {
            if (!shown[i])
                continue;
            placeButton(i, x);
            x += size;
        }
    } else {
        size_t next = 0;
        int rightCount = shownCount;
        // Scroll left goes before the tabs, the rest after them. With three buttons of 15 in 2 to
        // 298, the first sits at 2, the tabs get 17 to 268 and the others start at 268 and 283.
        if (IsTabStyleOverlapping(in.style) && !in.listMode && !kinds.empty() && shown[0]) {
            placeButton(0, area.left);
            area.left += size;
            next = 1;
            rightCount--;
        }
        area.right -= rightCount * size;
        int x = area.right;
        for (size_t i = next; i < kinds.size(); i++) {
            if (!shown[i])
                continue;
            placeButton(i, x);
            x += size;
        }
    }
    out.tabArea = area;

    CRect window = client;
    if (in.border > 0) {
        window.DeflateRect(in.border + 1, in.border + 1);
        // This undoes the deflation on the handle's side and closes the gap: with border 2 a right
        // side of 194 goes to 191, then to 195, where the handle begins.
        if (in.resizeMode == 1)
            window.right += in.border + 2;
        else if (in.resizeMode == 2)
            window.bottom += in.border + 2;
    }
    if (height > 0) {
        if (top)
            window.top = area.bottom + in.border;
        else
            window.bottom = slanted ? area.top : area.top - in.border;
    }
    if (slanted && in.border <= 0) {
        if (top)
            window.bottom -= 1;
        else
            window.top += 1;
        window.left += 1;
    }
    out.windowArea = window;
    return out;
}

int TabStripOverlap(int style, int areaHeight)
{
    return IsTabStyleOverlapping(style) ? areaHeight - 5 : 0;
}

int MaxTabStripScroll(const CRect& area, int totalWidth)
{
    return std::max(0, area.left + totalWidth - area.right);
}

namespace {

int FullTabWidth(const TabStripTabsInput& in, const TabStripTabInput& tab)
{
    const int areaHeight = in.area.Height();
    int full = (tab.iconOnly ? 0 : tab.labelWidth) + 2 * in.textMargin + 4 + (tab.hasImage ? in.imageWidth : 0);
    if (in.style == UITAB_STYLE_FLAT_HOT)
        full += areaHeight + 2 * in.textMargin;
    else if (in.style == UITAB_STYLE_FLAT_WIDE)
        full += areaHeight / 2 + 4;
    return full;
}

CRect TabRectAt(const TabStripTabsInput& in, int x, int width)
{
    CRect rect(x, in.area.top, x + width, in.area.bottom - 2);
    if (in.location != 0)
        rect.OffsetRect(0, 2);
    return rect;
}

// Style 0 with more tabs than fit: the tabs share the area without
// scrolling. Tabs that need less than an even share leave the rest to the
// others.
void ShareTabStripWidth(const TabStripTabsInput& in, TabStripTabs& out, int visibleCount)
{
    const int areaWidth = in.area.Width();
    // visibleCount must not be 0; ComputeTabStripTabs returns before that. For 300 pixels and full
    // widths 40, 120 and 200, even is 99, the first tab spares 59, and the two wide ones may each
    // grow to 99 + 29 = 128, so the widths become 40, 120 and 128.
    const int even = areaWidth / visibleCount - 1;
    int spare = 0;
    int wide = 0;
    for (size_t i = 0; i < in.tabs.size(); i++) {
        if (!in.tabs[i].visible)
            continue;
        if (out.fullWidths[i] < even)
            spare += even - out.fullWidths[i];
        else
            wide++;
    }
    const int width = even + (wide > 0 ? spare / wide : 0);
    int x = in.area.left;
    for (size_t i = 0; i < in.tabs.size(); i++) {
        const TabStripTabInput& tab = in.tabs[i];
        if (!tab.visible)
            continue;
        const int imageWidth = tab.hasImage ? in.imageWidth : 0;
        int w;
        if (imageWidth + 4 > width)
            w = (areaWidth + 2 * in.border) / visibleCount;
        else if (!tab.hasText || tab.iconOnly)
            w = imageWidth + 8;
        else
            w = std::min(width, out.fullWidths[i]);
        out.rects[i] = TabRectAt(in, x, w);
        out.tipRects[i] = w < out.fullWidths[i] || tab.alwaysTooltip ? out.rects[i] : CRect(0, 0, 0, 0);
        x += w + (spare > 0 ? 1 : 0);
    }
}

} // namespace

TabStripTabs ComputeTabStripTabs(const TabStripTabsInput& in)
{
    TabStripTabs out;
    const size_t count = in.tabs.size();
    const int visibleCount =
        (int)std::count_if(in.tabs.begin(), in.tabs.end(), [](const TabStripTabInput& t) { return t.visible; });
    // The vectors stay empty on this return, so a caller has to test computed before indexing
    // them.
    if (visibleCount == 0 || in.tabsHeight == 0)
        return out;
    out.computed = TRUE;
    out.rects.assign(count, CRect(0, 0, 0, 0));
    out.tipRects.assign(count, CRect(0, 0, 0, 0));
    out.fullWidths.assign(count, 0);
    if (in.hideSingleTab && visibleCount == 1)
        return out;

    const int overlap = TabStripOverlap(in.style, in.area.Height());
    int x = in.area.left - in.scrollOffset;
    BOOL first = TRUE;
    for (size_t i = 0; i < count; i++) {
        const TabStripTabInput& tab = in.tabs[i];
        if (!tab.visible)
            continue;
        const int full = FullTabWidth(in, tab);
        int width = full;
        if (in.style != UITAB_STYLE_PLAIN && in.maxTabWidth > 0)
            width = std::min(width, in.maxTabWidth);
        CRect rect = TabRectAt(in, x, width);
        if (in.listMode && rect.right > in.area.right) {
            // A tab that does not fit is left out; a narrower one after it
            // may still fit. A wide active tab at the front is cut instead.
            if ((int)i == in.activeTab && first && in.area.right - x >= overlap + 8) {
                rect.right = in.area.right;
                width = rect.Width();
            } else {
                continue;
            }
        }
        out.fullWidths[i] = full;
        const BOOL cut = rect.right > in.area.right || rect.left < in.area.left;
        out.tipRects[i] = cut || width < full || tab.alwaysTooltip ? rect : CRect(0, 0, 0, 0);
        // The next tab's start is taken before rect is widened for the slant below, so slanted
        // neighbours overlap.
        x = rect.right - overlap + 1;
        out.totalWidth += width + 1 - (first ? 0 : overlap);
        if (IsTabStyle3D(in.style))
            rect.right += in.tabsHeight / 2;
        out.rects[i] = rect;
        first = FALSE;
    }

    if (in.style != UITAB_STYLE_PLAIN || out.totalWidth <= in.area.Width()) {
        out.totalWidth += in.tabsHeight / 2;
        return out;
    }
    // Sharing replaces the rectangles made above and ignores the scroll offset, while totalWidth
    // keeps the unshrunk sum.
    ShareTabStripWidth(in, out, visibleCount);
    return out;
}

BOOL IsInSlopedTabCorner(const CRect& activeTab, CPoint point, int location)
{
    if (!activeTab.PtInRect(point))
        return FALSE;
    const int height = activeTab.Height();
    if (point.x >= activeTab.left + height)
        return FALSE;
    const double dx = point.x - activeTab.left;
    // The bottom edge lies outside the rectangle, so the last row counts as distance 0. At height
    // 20, a point 10 and 9 away gives 362 against 400 and is in the corner; 10 and 10 gives 400
    // and is not.
    const double dy = location != 0 ? point.y - activeTab.top : activeTab.bottom - 1 - point.y;
    // Inside the quarter circle of radius height / sqrt(2): dx² + dy² < h² / 2.
    return 2.0 * (dx * dx + dy * dy) < (double)height * height;
}
