/*
 * Measures a toolbar's items, breaks them into rows, sizes the window from the result, then places
 * and paints the items. Three free functions do the arithmetic on plain records; the CUIToolBar
 * methods fill those records from the live items and copy the row breaks back. The breaks live in
 * each item's m_wrapped, so wrapping has to come before measuring, and measuring before placement.
 * Placement sets the rectangles that painting and the tooltip tools read. CalcTextLabelHeight
 * settles the label state the row height depends on, so the size calculations run it before they
 * wrap.
 */
#include "ui/frame/ToolBar.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/UIReBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/TabWnd.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/MiniFrameWnd.h"

namespace {

// Means "no limit" for widths and heights and doubles as a marker: CalcSizeForMode raises a
// stretched side to it, and RecalcSize swaps exactly this value for the parent's size.
const int kUnlimited = 0x7FFF;

int Max(int a, int b) { return a > b ? a : b; }

} // namespace

// ---- Pure geometry ----

int WrapToolbarItems(std::vector<ToolbarLayoutItem>& items, int width, int heightLimit)
{
    // Rows are filled greedily, and a break is recorded on the last visible item of the full row,
    // not on the item that opens the next one. Three items 23 wide at width 50 end at 23, 46 and
    // 69, so the second gets the mark and the result is 2 rows.
    int rows = 1;
    int x = 0;
    int y = 0;
    int previous = -1;
    for (size_t i = 0; i < items.size(); i++) {
        ToolbarLayoutItem& item = items[i];
        // Cleared on invisible items too, so a mark from an earlier width cannot survive.
        item.wrapped = FALSE;
        if (!item.visible)
            continue;
        int w = item.size.cx;
        const int h = item.size.cy;
        // A separator at the start of a row takes no width, because LayoutButtons hides it there.
        if (item.separator && x == 0)
            w = 0;
        // A separator never causes a break; it may run past the width instead. While previous is
        // -1 nothing precedes the item, so it stays in the first row however narrow the width is.
        // Three plain items at width 0 therefore give 3 rows. Once y plus the item's height
        // reaches heightLimit, no further break is made and the items stay on the current row.
        if (x + w > width && !item.separator && previous >= 0 && y + h < heightLimit) {
            items[(size_t)previous].wrapped = TRUE;
            y += h + kToolbarRowGap;
            rows++;
            x = 0;
        }
        x += w;
        previous = (int)i;
    }
    return rows;
}

// Returns the box that holds the items with the breaks they already carry, never smaller than one
// grid cell. The cursor starts one pixel in along the bar, as in LayoutButtons, so two items 23
// wide on one row need 1 + 23 + 23 = 47. A vertical bar ignores breaks and stacks everything in
// one column.
CSize CalcToolbarItemsSize(const std::vector<ToolbarLayoutItem>& items, CSize grid, BOOL vertical)
{
    CSize result = grid;
    const CPoint start = vertical ? CPoint(0, 1) : CPoint(1, 0);
    CPoint cursor = start;
    for (const ToolbarLayoutItem& item : items) {
        CSize size = item.size;
        if (!vertical) {
            // A separator that leads a row is hidden, and one that carries the break is drawn in
            // the gap below the row, so neither adds to the size.
            if (item.separator && (cursor.x == start.x || item.wrapped))
                size = CSize(0, 0);
            result.cx = Max(result.cx, cursor.x + size.cx);
            result.cy = Max(result.cy, cursor.y + size.cy);
            cursor.x += size.cx;
            if (item.wrapped) {
                cursor.x = start.x;
                // Rows advance by the grid height, not by the tallest item in the row, which is
                // the same pitch LayoutButtons uses.
                cursor.y += grid.cy + kToolbarRowGap;
            }
        } else {
            result.cx = Max(result.cx, cursor.x + size.cx);
            result.cy = Max(result.cy, cursor.y + size.cy);
            cursor.y += size.cy;
        }
    }
    return result;
}

// Finds by bisection the smallest width that still gives as many rows as length does. This relies
// on the row count not rising as the width grows. The records are left with the breaks of the last
// width probed, so SizeToLength wraps again with the result.
int FindNarrowestWidthForRows(std::vector<ToolbarLayoutItem>& items, int length)
{
    const int rowsAtZero = WrapToolbarItems(items, 0, kUnlimited);
    const int target = WrapToolbarItems(items, length, kUnlimited);
    // If even width 0 gives the same count, as with a single item, there is no lower bound that
    // misses the target and length is returned unchanged.
    if (rowsAtZero == target)
        return length;
    int lo = 0;
    int hi = length;
    // Throughout the search hi gives the target count and lo does not. With three items 23 wide
    // and length 60 the target is 2 rows; the probes 30, 45, 52, 48 and 46 bring the bounds to 45
    // and 46, and 46 is returned.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (WrapToolbarItems(items, mid, kUnlimited) == target) {
            hi = mid;
        } else {
            // Once the bounds are adjacent, mid equals lo and the loop would repeat for ever
            // without this exit.
            if (lo == mid)
                break;
            lo = mid;
        }
    }
    return hi;
}

// ---- Sizes in effect ----

CSize CUIToolBar::GetCurrentButtonSize() const
{
    // A locked bar has sizes of its own; the others take the static ones, so changing those
    // affects several bars at once.
    if (m_locked)
        return m_allowLargeIcons ? m_ownLargeButtonSize : m_ownButtonSize;
    return m_allowLargeIcons ? s_largeButtonSize : s_buttonSize;
}

CSize CUIToolBar::GetCurrentImageSize() const
{
    if (m_menuImages)
        return GetMenuImageSize();
    if (m_locked)
        return m_allowLargeIcons ? m_ownLargeImageSize : m_ownImageSize;
    return m_allowLargeIcons ? s_largeImageSize : s_imageSize;
}

// A width of -1 marks the menu size as unset, and the normal toolbar size stands in for it.
CSize CUIToolBar::GetMenuImageSize() { return s_menuImageSize.cx == -1 ? s_imageSize : s_menuImageSize; }
CSize CUIToolBar::GetMenuButtonSize() { return s_menuButtonSize.cx == -1 ? s_buttonSize : s_menuButtonSize; }

// With labels in effect m_labelRowHeight is returned as it is, so CalcTextLabelHeight must have
// run for the current items and orientation. Otherwise the button height is raised to the text
// height of the bar's font where that is larger: a button of 22 with text of 25 gives 25.
int CUIToolBar::GetButtonRowHeight() const
{
    if (m_labelsInEffect)
        return m_labelRowHeight;
    int height;
    if (m_menuImages)
        height = s_menuButtonSize.cy > 0 ? s_menuButtonSize.cy : s_buttonSize.cy;
    else
        height = GetCurrentButtonSize().cy +
                 (UsesButtonExtraSize() ? GetVisualManager()->GetButtonExtraSize().cy : 0);
    CGlobalUIData& data = GetGlobalData();
    const int text = IsHorizontal() ? data.textHeight : data.verticalTextHeight;
    return Max(height, text);
}

int CUIToolBar::GetButtonColumnWidth() const
{
    if (m_menuImages)
        return s_menuButtonSize.cx > 0 ? s_menuButtonSize.cx : s_buttonSize.cx;
    return GetCurrentButtonSize().cx + (UsesButtonExtraSize() ? GetVisualManager()->GetButtonExtraSize().cx : 0);
}

// Leaves the bar's font selected in dc. The caller has to select oldFont back when it has finished
// measuring.
void CUIToolBar::SelectBarFont(CDC& dc, CFont*& oldFont)
{
    CGlobalUIData& data = GetGlobalData();
    CFont* font = IsHorizontal() ? &data.fontRegular : &data.fontVertical;
    oldFont = dc.SelectObject(font);
}

void CUIToolBar::MeasureItems(CDC* dc, std::vector<ToolbarLayoutItem>& out, CSize defaultSize, BOOL horizontal,
                              size_t count)
{
    out.clear();
    for (size_t i = 0; i < count && i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        ToolbarLayoutItem record;
        record.size = item->MeasureSize(dc, defaultSize, horizontal);
        // All items of a labelled horizontal bar get one common height, whatever each of them
        // measures.
        if (m_labelsInEffect && horizontal)
            record.size.cy = m_labelRowHeight;
        record.separator = item->IsSeparator();
        record.visible = item->IsVisible();
        // Carries the stored break along, so that CalcToolbarItemsSize sees the result of the last
        // WrapButtons.
        record.wrapped = item->m_wrapped;
        out.push_back(record);
    }
}

// Gives the size of the items alone, without borders and gripper, for the breaks now stored in
// them. Call WrapButtons first when the width has changed. An empty bar still gets room for one
// button.
CSize CUIToolBar::CalcButtonsSize(BOOL vertical)
{
    const CSize extra = UsesButtonExtraSize() ? GetVisualManager()->GetButtonExtraSize() : CSize(0, 0);
    if (m_items.empty())
        return GetCurrentButtonSize() + extra;
    CClientDC dc(this);
    CFont* oldFont = nullptr;
    SelectBarFont(dc, oldFont);
    const CSize grid(GetButtonColumnWidth(), GetButtonRowHeight());
    // With labels in effect the items are offered the plain button height rather than the label
    // row height; MeasureItems evens out the heights of a horizontal bar afterwards.
    const CSize defaultSize(grid.cx, m_labelsInEffect ? GetCurrentButtonSize().cy + extra.cy : grid.cy);
    // The options item is the last one in m_items. LayoutButtons hides it on a floating bar, so it
    // must not add to the size there.
    size_t count = m_items.size();
    if (m_optionsButton && IsFloating())
        count--;
    std::vector<ToolbarLayoutItem> records;
    MeasureItems(&dc, records, defaultSize, !vertical, count);
    dc.SelectObject(oldFont);
    return CalcToolbarItemsSize(records, grid, vertical);
}

// Recomputes the breaks for width and stores them in the items. A negative column width or row
// height asks for the bar's own value. A caller that passes a DC must already have the bar's font
// selected in it; without one, the method uses its own DC and restores the font itself.
int CUIToolBar::WrapButtons(int width, int heightLimit, CDC* dc, int columnWidth, int rowHeight)
{
    if (columnWidth < 0)
        columnWidth = GetButtonColumnWidth();
    if (rowHeight < 0)
        rowHeight = GetButtonRowHeight();
    CClientDC ownDC(dc ? nullptr : this);
    CDC* use = dc ? dc : &ownDC;
    CFont* oldFont = nullptr;
    if (!dc)
        SelectBarFont(ownDC, oldFont);
    const size_t count = ItemsBeforeOptions();
    // The options item sits at the right end of a docked bar, so its width is taken from the room
    // for the others: at width 200 with an options item of 12 they wrap at 188.
    if (m_optionsButton && !IsFloating() && IsHorizontal())
        width -= m_optionsButton->MeasureSize(use, CSize(columnWidth, rowHeight), TRUE).cx;
    std::vector<ToolbarLayoutItem> records;
    MeasureItems(use, records, CSize(columnWidth, rowHeight), TRUE, count);
    const int rows = WrapToolbarItems(records, width, heightLimit);
    // The indexes agree because MeasureItems adds one record per item, invisible ones included.
    for (size_t i = 0; i < records.size(); i++)
        m_items[i]->m_wrapped = records[i].wrapped;
    if (!dc)
        ownDC.SelectObject(oldFont);
    return rows;
}

// Chooses a width to suit length, which is a height if lengthIsHeight is set and a width
// otherwise, and leaves the breaks for that width in the items.
void CUIToolBar::SizeToLength(int length, BOOL lengthIsHeight)
{
    int resultWidth;
    if (lengthIsHeight) {
        // A single row is the widest and flattest layout. If it is lower than length, widths are
        // tried in steps of one column and the first that fits the height is taken, the narrowest
        // of those tried: a column of 24 gives 24, 48, 72 and so on. If none fits, the single row
        // stays.
        WrapButtons(kUnlimited);
        const CSize oneRow = CalcButtonsSize(FALSE);
        resultWidth = oneRow.cx;
        if (oneRow.cy < length) {
            const int step = GetButtonColumnWidth();
            for (int width = step; width < oneRow.cx; width += step) {
                WrapButtons(width);
                if (CalcButtonsSize(FALSE).cy <= length) {
                    resultWidth = width;
                    break;
                }
            }
        }
    } else {
        CClientDC dc(this);
        CFont* oldFont = nullptr;
        SelectBarFont(dc, oldFont);
        std::vector<ToolbarLayoutItem> records;
        MeasureItems(&dc, records, CSize(GetButtonColumnWidth(), GetButtonRowHeight()), TRUE, ItemsBeforeOptions());
        dc.SelectObject(oldFont);
        // Keeps the number of rows that length allows but drops the blank room at the right of
        // them.
        int width = FindNarrowestWidthForRows(records, length);
        // The search measured the items alone; WrapButtons takes the options
        // item's room off again.
        if (m_optionsButton && !IsFloating() && IsHorizontal()) {
            CClientDC measure(this);
            const CSize grid(GetButtonColumnWidth(), GetButtonRowHeight());
            width += m_optionsButton->MeasureSize(&measure, grid, TRUE).cx;
        }
        WrapButtons(width);
        resultWidth = CalcButtonsSize(FALSE).cx;
    }
    // The loop above leaves the breaks of the last width it tried, which is not resultWidth when
    // none fitted, so the items are wrapped once more.
    WrapButtons(resultWidth);
}

CRect CUIToolBar::GetNonClientExtents(BOOL horizontal) const
{
    // The extended style can be read only from an existing window; before that the bar counts as
    // left-to-right.
    const BOOL rtl = m_hWnd && (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    return CalcBarNonClientExtents(horizontal, GetBarStyle(), GetBorders(), IsFloating() || IsTabbed(), rtl);
}

// Picks a length from the mode and the bar's style, wraps the items to it, measures them and adds
// the non-client strips. In mode, 0x02 makes the layout horizontal, 0x20 makes length a height,
// 0x01 stretches the bar and 0x40 lets the width be remembered.
CSize CUIToolBar::CalcSizeForMode(DWORD mode, int length)
{
    // An earlier pass may have left the options item measuring as empty, so this is undone before
    // anything is measured.
    if (m_optionsButton)
        m_optionsButton->SetMeasureEmpty(FALSE);
    CalcTextLabelHeight();
    const BOOL horizontal = (mode & 0x02) != 0;
    const DWORD style = GetBarStyle();
    // The window is the laid-out items plus the non-client strips (borders
    // and gripper).
    const CRect borders = GetNonClientExtents(horizontal);
    // Style bit 0x2 leaves the existing breaks alone. Without bit 0x4 a horizontal bar becomes one
    // row, whatever length was passed. Otherwise the mode bits are tested in order, so 0x04, 0x08
    // and 0x10 each win over an explicit length; -1 means that the caller gave none.
    if (!(style & 0x2)) {
        if (!(style & 0x4)) {
            length = horizontal ? kUnlimited : 0;
        } else if (mode & 0x04) {
            length = GetMRUWidth();
        } else if (mode & 0x08) {
            length = kUnlimited;
        } else if (mode & 0x10) {
            length = 0;
        } else if (length != -1) {
            length += (mode & 0x20) ? borders.top + borders.bottom : borders.left + borders.right;
        } else {
            length = (style & CBRS_FLOATING) ? GetMRUWidth() : (horizontal ? kUnlimited : 0);
        }
        SizeToLength(length, (mode & 0x20) != 0);
    }
    CSize size = CalcButtonsSize(!horizontal);
    // LayoutButtons does not show an options item without entries, so the bar is measured again
    // without it; otherwise a blank space would remain at the end.
    if (m_optionsButton && !m_optionsButton->HasPopupEntries()) {
        m_optionsButton->SetMeasureEmpty(TRUE);
        size = CalcButtonsSize(!horizontal);
    }
    // The remembered width is that of the items, so it is stored before the borders are added.
    if ((mode & 0x40) && (style & CBRS_FLOATING) && (style & 0x4) && horizontal)
        SetMRUWidth(size.cx);
    size.cx += borders.left + borders.right;
    size.cy += borders.top + borders.bottom;
    // The stretched side is a marker here, not a usable size; a caller has to replace it, as
    // RecalcSize does.
    if (mode & 0x01) {
        if (horizontal)
            size.cx = Max(size.cx, kUnlimited);
        else
            size.cy = Max(size.cy, kUnlimited);
    }
    RebuildMnemonics();
    return size;
}

// The length -1 leaves the choice to the bar's style and its remembered width.
CSize CUIToolBar::CalcLayoutSize(BOOL stretch, BOOL horizontal)
{
    return CalcSizeForMode((stretch ? 0x01 : 0) | (horizontal ? 0x02 : 0), -1);
}

// Returns the size of the items without the non-client strips, unlike CalcSizeForMode. A mode
// equal to TRUE asks for a height just as bit 0x20 does.
CSize CUIToolBar::CalcSizeForLength(int length, DWORD mode)
{
    const BOOL lengthIsHeight = (mode & 0x20) != 0 || mode == TRUE;
    if (m_optionsButton)
        m_optionsButton->SetMeasureEmpty(FALSE);
    CalcTextLabelHeight();
    const CRect borders = GetNonClientExtents(IsHorizontal());
    SizeToLength(length + (lengthIsHeight ? borders.top + borders.bottom : borders.left + borders.right),
                 lengthIsHeight);
    CSize size = CalcButtonsSize(!IsHorizontal());
    // A bar in a dock bar keeps its remembered width; elsewhere the new extent along the bar
    // replaces it.
    if (!GetParentDockBar())
        SetMRUWidth(IsHorizontal() ? size.cx : size.cy);
    return size;
}

// Decides whether labels set the row height. Both fields are reset first, so a bar that is
// vertical, has no window or has its labels off goes back to the normal button height.
int CUIToolBar::CalcTextLabelHeight()
{
    m_labelsInEffect = FALSE;
    m_labelRowHeight = 0;
    if (!m_textLabels || !IsHorizontal() || !m_hWnd)
        return 0;
    CClientDC dc(this);
    CFont* oldFont = nullptr;
    SelectBarFont(dc, oldFont);
    const CSize extra = UsesButtonExtraSize() ? GetVisualManager()->GetButtonExtraSize() : CSize(0, 0);
    const CSize button = GetCurrentButtonSize() + extra;
    int tallest = 0;
    for (CUIToolbarButton* item : m_items) {
        if (!item->m_textBelow)
            continue;
        // The text has to be there before measuring, or the label would not count towards the
        // height.
        if (item->m_strText.IsEmpty())
            SetTextFromResource(item);
        tallest = Max(tallest, item->MeasureSize(&dc, button, TRUE).cy);
    }
    dc.SelectObject(oldFont);
    m_labelRowHeight = tallest;
    // Labels take effect only if they need more height than a button. With buttons 22 high, a
    // tallest item of 35 sets the rows to 35, while a tallest of 22 leaves the normal row height
    // in force.
    m_labelsInEffect = tallest > button.cy;
    return tallest;
}

// ---- Placement ----

void CUIToolBar::LayoutButtons()
{
    // Places the items by the breaks already stored in them and hides those a docked bar has no
    // room for. It does not wrap or resize, so the breaks and the client area must be up to date;
    // AdjustLayout sees to the window size first.
    if (m_items.empty() || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont* oldFont = nullptr;
    SelectBarFont(dc, oldFont);
    const BOOL horizontal = IsHorizontal();
    const int rowHeight = GetButtonRowHeight();
    const int columnWidth = GetButtonColumnWidth();
    const int startX = client.left + 1;
    int x = startX;
    int y = client.top + 1;
    int rowTop = client.top;
    size_t rowStart = 0;

    // Items that do not fit a docked bar go into the options item's list.
    const BOOL overflow = m_optionsButton && !IsFloating() && !s_customizeMode;
    CSize optionsSize(0, 0);
    // The list is rebuilt on each pass, so an item that fits again does not stay in it.
    if (m_optionsButton)
        m_optionsButton->ClearHiddenButtons();
    if (overflow) {
        m_optionsButton->SetMeasureEmpty(FALSE);
        optionsSize = m_optionsButton->MeasureSize(
            &dc, horizontal ? CSize(client.Width(), rowHeight) : CSize(columnWidth, client.Height()), horizontal);
    }
    // The options item is last and is placed after the loop. Without one the index equals the item
    // count and the loop runs to its end.
    const size_t optionsIndex = m_optionsButton ? m_items.size() - 1 : m_items.size();

    BOOL previousSeparator = TRUE;   // a separator at the row start is hidden
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        if (i == optionsIndex)
            break;
        CSize size = item->MeasureSize(&dc, CSize(columnWidth, rowHeight), horizontal);
        if (item->m_textBelow && horizontal)
            size.cy = rowHeight;
        BOOL hidden = FALSE;
        if (item->IsSeparator() && previousSeparator) {
            hidden = TRUE;
            size = CSize(0, 0);
        }
        if (overflow && !hidden) {
            // The reserve for the options item is kept unless it would stay
            // empty and this is the last item before it.
            int reserve = horizontal ? optionsSize.cx : optionsSize.cy;
            if (!m_optionsButton->HasPopupEntries() && i + 1 == optionsIndex)
                reserve = 0;
            // With the client's right edge at 200 and an options item of 12 the limit is 188, so
            // an item from 170 to 193 is hidden. If it were the last item and the list still had
            // no entries, the limit would be 200 and it would stay. A hidden item does not advance
            // the position, so a narrower one after it may still be placed.
            const int end = horizontal ? x + size.cx : y + size.cy;
            const int limit = (horizontal ? client.right : client.bottom) - reserve;
            if (end > limit && (size.cx > 0 || size.cy > 0)) {
                hidden = TRUE;
                m_optionsButton->AddHiddenButton(item);
                size = CSize(0, 0);
            }
        }
        CRect rect;
        if (horizontal) {
            rect = CRect(x, rowTop, x + size.cx, rowTop + size.cy);
            x += size.cx;
        } else {
            rect = CRect(client.left, y, client.left + size.cx, y + size.cy);
            y += size.cy;
        }
        if (item->m_hidden != hidden) {
            item->m_hidden = hidden;
            item->ShowControl(!hidden);
        }
        if (item->m_rect != rect) {
            item->m_rect = rect;
            item->HandleMove();
        }
        // Hidden items leave the flag alone, so two separators with nothing visible between them
        // show as one.
        if (item->IsVisible() && !hidden)
            previousSeparator = item->IsSeparator();
        if (horizontal && (item->m_wrapped || i + 1 == optionsIndex)) {
            if (IsFloating() && m_textLabels) {
                // Centres the row of a floating labelled bar. This has to wait until the row's
                // last item is placed, since its width is not known earlier. With a client width
                // of 200, items taking 150 and startX 1, the shift is (200 - 150 - 1) / 2 = 24.
                const int shift = (client.Width() - (x - startX) - startX) / 2;
                if (shift > 0)
                    for (size_t j = rowStart; j <= i; j++) {
                        m_items[j]->m_rect.OffsetRect(shift, 0);
                        m_items[j]->HandleMove();
                    }
            }
            rowTop += rowHeight + kToolbarRowGap;
            x = startX;
            rowStart = i + 1;
            previousSeparator = TRUE;
        }
    }

    // The options item comes last because its list is complete only after the other items have
    // been tried. It is pinned to the right or bottom end and shown if it has entries; a floating
    // bar and customize mode leave it hidden with an empty rectangle.
    if (m_optionsButton) {
        CCustomizeButton* options = m_optionsButton;
        CRect rect(0, 0, 0, 0);
        BOOL hidden = TRUE;
        if (overflow && options->HasPopupEntries()) {
            const CSize size = options->MeasureSize(
                &dc, horizontal ? CSize(client.Width(), rowHeight) : CSize(columnWidth, client.Height()), horizontal);
            if (size.cx > 0 && size.cy > 0) {
                if (horizontal)
                    rect = CRect(client.right - size.cx, client.top, client.right - 1, client.bottom);
                else
                    rect = CRect(client.left, client.bottom - 1 - size.cy, client.right, client.bottom - 1);
                hidden = FALSE;
            }
        }
        if (options->m_hidden != hidden) {
            options->m_hidden = hidden;
            options->ShowControl(!hidden);
        }
        if (options->m_rect != rect) {
            options->m_rect = rect;
            options->HandleMove();
        }
    }
    dc.SelectObject(oldFont);
    // The tooltip tools hold copies of the item rectangles, so they are rebuilt after placement.
    RebuildTooltips();
}

// Brings size, placement and picture up to date, in that order: LayoutButtons reads the client
// area, so the band or window must have its size first. The label flags are set even without a
// window, ready for when there is one. Separators are not touched.
void CUIToolBar::AdjustLayout()
{
    for (CUIToolbarButton* item : m_items)
        if (!item->IsSeparator())
            item->m_textBelow = m_textLabels && IsHorizontal();
    if (!m_hWnd)
        return;
    if (!FitRebarBand())
        RecalcSize();
    LayoutButtons();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// Returns TRUE for a bar whose parent is a rebar, even if no band holds it, and AdjustLayout then
// skips RecalcSize.
BOOL CUIToolBar::FitRebarBand()
{
    CWnd* parent = GetParent();
    if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CUIReBar)))
        return FALSE;
    HWND rebar = parent->GetSafeHwnd();
    const UINT count = (UINT)::SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0);
    for (UINT band = 0; band < count; band++) {
        // The platform's record, not the stored 80-byte form.
        REBARBANDINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
        if (!::SendMessageA(rebar, RB_GETBANDINFOA, band, (LPARAM)&info) || info.hwndChild != m_hWnd)
            continue;
        const CSize size = CalcButtonsSize(!IsHorizontal());
        const CRect borders = GetBorders();
        // Narrowing the mask keeps the child window and ideal width from being written back. The
        // other child-size fields return just as they were read.
        info.fMask = RBBIM_CHILDSIZE;
        info.cxMinChild = (UINT)s_buttonSize.cx;
        // The borders may exceed the measured height, and a negative result would become a huge
        // value in the unsigned field, so it stops at 0.
        const int height = size.cy - borders.top - borders.bottom;
        info.cyMinChild = (UINT)(height > 0 ? height : 0);
        // The rebar can resize this bar before SendMessage returns; the flag is set for just that
        // time.
        m_fittingBand = TRUE;
        ::SendMessageA(rebar, RB_SETBANDINFOA, band, (LPARAM)&info);
        m_fittingBand = FALSE;
        break;
    }
    return TRUE;
}

// Applies the calculated layout size to the window, then passes the new thickness to the dock row
// and has the host lay itself out. Without a window or a frame to dock in, it does nothing.
void CUIToolBar::RecalcSize()
{
    CWnd* frame = GetDockSiteFrame();
    if (!m_hWnd || !frame || !frame->GetSafeHwnd())
        return;
    const BOOL horizontal = IsHorizontal();
    // A bar that no dock bar holds (placed straight in its frame or a
    // container) stretches across it.
    CSize size = CalcLayoutSize(GetParentDockBar() == nullptr && !IsFloating(), horizontal);
    CRect parentClient;
    if (CWnd* parent = GetParent())
        parent->GetClientRect(&parentClient);
    // Replaces the stretch marker with the parent's client width, capped by m_maxStretchLength
    // when that is positive: a parent of 800 and a cap of 600 give 600.
    if (size.cx == kUnlimited) {
        size.cx = parentClient.Width();
        if (m_maxStretchLength > 0 && m_maxStretchLength < size.cx)
            size.cx = m_maxStretchLength;
    }
    if (size.cy == kUnlimited) {
        size.cy = parentClient.Height();
        if (m_maxStretchLength > 0 && m_maxStretchLength < size.cy)
            size.cy = m_maxStretchLength;
    }
    CRect window;
    GetWindowRect(&window);
    if (CUITabWnd* tabs = dynamic_cast<CUITabWnd*>(GetParent())) {
        // A tab of a tab window fills the window's page, whatever its items.
        const CSize page = tabs->GetWindowArea().Size();
        if (window.Size() != page)
            SetWindowPos(nullptr, 0, 0, page.cx, page.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (window.Size() != size) {
        // Outside customize mode the window does not go below the bar's minimum size, even if its
        // items need less.
        CSize least;
        GetMinSize(least);
        CSize target = size;
        if (!s_customizeMode) {
            target.cx = Max(target.cx, least.cx);
            target.cy = Max(target.cy, least.cy);
        }
        SetWindowPos(nullptr, 0, 0, target.cx, target.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        StoreLayoutRect();
    }
    CUIDockBar* dock = GetParentDockBar();
    CUIDockBarRow* row = GetDockRow();
    // The row must be as thick as the bar, which is the height of a horizontal bar and the width
    // of a vertical one.
    if (dock && row && !IsFloating()) {
        CRect rowRect;
        row->GetRowClientRect(rowRect);
        const int thickness = horizontal ? size.cy : size.cx;
        if ((horizontal ? rowRect.Height() : rowRect.Width()) != thickness)
            dock->ChangeRowHeight(row, thickness, FALSE);
    }
    RecalcHostLayout();
}

// Drops the row breaks before the base class prepares the frame, so the bar starts to float as a
// single row.
CUIMiniFrameWnd* CUIToolBar::PrepareToFloat()
{
    WrapButtons(kUnlimited);
    return CUIBaseToolBar::PrepareToFloat();
}

// ---- Painting ----

void CUIToolBar::ChooseImageStrip(CUIImageStrip*& main, CUIImageStrip*& cold, CUIImageStrip*& disabled)
{
    // Large strips need both the bar's own permission and the global setting. A locked bar draws
    // from its own strips, the others from the shared ones.
    const BOOL large = m_allowLargeIcons && s_largeIcons;
    if (m_locked) {
        main = &m_ownStrips[large ? stripLargeMain : stripMain];
        cold = &m_ownStrips[large ? stripLargeCold : stripCold];
        disabled = &m_ownStrips[large ? stripLargeDisabled : stripDisabled];
    } else {
        main = &GetSharedStrip(large ? stripLargeMain : stripMain);
        cold = &GetSharedStrip(large ? stripLargeCold : stripCold);
        disabled = &GetSharedStrip(large ? stripLargeDisabled : stripDisabled);
    }
    // Large strips without images of their own fall back to the normal ones
    // (drawn at the large size).
    if (large && main->GetCount() == 0) {
        // With m_allowLargeIcons off the nested call takes the normal strips, so it goes no deeper
        // than one level. It replaces main and cold; disabled keeps the strip chosen above.
        CUIImageStrip* unused = nullptr;
        const BOOL saved = m_allowLargeIcons;
        m_allowLargeIcons = FALSE;
        ChooseImageStrip(main, cold, unused);
        m_allowLargeIcons = saved;
    }
}

BOOL CUIToolBar::IsButtonHighlighted(int index) const
{
    if (s_customizeMode && !m_locked)
        return FALSE;
    if (m_menuImages)
        return index == m_hotIndex;
    // While an item is pressed the hot one is not highlighted: pressed 2 with hot 5 lights item 2,
    // and pressed -1 with hot 5 lights item 5.
    return index == m_pressedIndex || (m_pressedIndex < 0 && index == m_hotIndex);
}

BOOL CUIToolBar::PaintButton(CDC* dc, CUIToolbarButton* item, CUIImageStrip* strip, BOOL highlighted,
                             BOOL fromDisabledStrip)
{
    if (!item->IsVisible() || item->IsHidden() || !dc->RectVisible(&item->m_rect))
        return TRUE;
    const DWORD alignment = GetCurrentAlignment();
    // An image from a disabled strip already has the disabled look, so graying is turned off for
    // it.
    item->Paint(dc, item->m_rect, strip, (alignment & CBRS_ORIENT_HORZ) != 0, s_customizeMode && !m_locked,
                highlighted, m_showHotBorder, m_grayDisabledItems && !fromDisabledStrip);
    return TRUE;
}

void CUIToolBar::PaintSeparator(CDC* dc, const CRect& rect, BOOL horizontal)
{
    GetVisualManager()->PaintSeparator(dc, this, rect, horizontal);
}

// For a separator that ends a row of a horizontal bar, this gives the strip in the gap below that
// row, across the whole client width. PaintContent then draws it with the other orientation.
void CUIToolBar::GetButtonFullRect(const CUIToolbarButton* item, CRect& rect, BOOL horizontal) const
{
    rect = item->m_rect;
    if (item->m_wrapped && horizontal) {
        CRect client;
        GetClientRect(&client);
        rect = CRect(client.left, item->m_rect.bottom, client.right, item->m_rect.bottom + kToolbarRowGap);
    }
}

void CUIToolBar::PaintContent(CDC* pDC)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect client;
    GetClientRect(&client);

    COffscreenDC buffer(pDC, client, s_doubleBuffer);
    CDC* dc = buffer.Target();

    // A transparent bar shows its parent behind the items.
    if (GetStyle() & 0x8000)
        m_nonClient.PaintParentBackground(dc);
    else
        GetVisualManager()->PaintBarBackground(dc, this, client, clip, FALSE);
    FillBackgroundHook(dc);
    dc->SetTextColor(GetGlobalData().colorButtonText);
    dc->SetBkMode(TRANSPARENT);

    CUIImageStrip* main = nullptr;
    CUIImageStrip* cold = nullptr;
    CUIImageStrip* disabled = nullptr;
    ChooseImageStrip(main, cold, disabled);
    CUIImageStrip* menu = m_locked ? &m_ownStrips[stripMenu] : &GetSharedStrip(stripMenu);
    CUIImageStrip* disabledMenu = m_locked ? &m_ownStrips[stripDisabledMenu] : &GetSharedStrip(stripDisabledMenu);

    CGlobalUIData& data = GetGlobalData();
    // The colours may have changed without this bar hearing of it (a look
    // change, a system-colour message only its frame received).
    if (main->GetColorGeneration() != data.GetColorGeneration())
        main->ReloadAfterColorChange();
    CUIVisualManager* look = GetVisualManager();
    // The visual manager is not owned by this bar, so the flag is saved here and put back on both
    // ways out. Images from a cold strip show the idle state themselves and are not faded as well.
    const BOOL savedFade = look->m_fadeInactiveImages;
    if (cold->GetCount() > 0)
        look->m_fadeInactiveImages = FALSE;
    const CSize drawSize = GetCurrentImageSize();

    CUIImageStrip* current = nullptr;
    ImageStripDrawState state;
    // Tells whether current has a BeginDraw that still needs its EndDraw. One state record serves
    // all strips, so the open one is closed before the next begins.
    BOOL prepared = FALSE;
    if (main->GetBitmap()) {
        current = main;
        prepared = main->BeginDraw(state, drawSize.cx, drawSize.cy, look->m_fadeInactiveImages);
        if (!prepared) {
            // Items without their images would pass for another bar's: the
            // background alone is the honest picture of a strip that failed.
            look->m_fadeInactiveImages = savedFade;
            return;
        }
    }
    CFont* oldFont = dc->SelectObject(IsHorizontal() ? &data.fontRegular : &data.fontVertical);
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        // Separators pass this test because a wrapped one is painted outside its m_rect; its full
        // rectangle is checked against the clip below.
        if (!CRect().IntersectRect(&item->m_rect, &clip) && !item->IsSeparator())
            continue;
        if (item->IsSeparator()) {
            if (item->IsHidden())
                continue;
            CRect full;
            GetButtonFullRect(item, full, IsHorizontal());
            if (CRect().IntersectRect(&full, &clip))
                PaintSeparator(dc, full, item->m_wrapped ? FALSE : IsHorizontal());
            continue;
        }
        if (!dc->RectVisible(&item->m_rect))
            continue;
        const BOOL highlighted = IsButtonHighlighted((int)i);
        const BOOL disabledLook = (item->m_nStyle & UITB_DISABLED) && !s_customizeMode;
        CUIImageStrip* strip = nullptr;
        BOOL fromDisabled = FALSE;
        if (item->m_userImageFlag) {
            strip = item->GetUserImage() >= 0 ? s_userImages : nullptr;
        } else if (!m_menuImages) {
            if (disabledLook && disabled->GetCount() > 0) {
                strip = disabled;
                fromDisabled = TRUE;
            } else {
                strip = main;
                // The cold strip is for idle items: not highlighted, not pressed and not dropped
                // down.
                if (!highlighted && !(item->m_nStyle & UITB_PRESSED) && !item->IsDroppedDown() &&
                    cold->GetCount() > 0)
                    strip = cold;
            }
        } else {
            if (disabledLook && disabledMenu->GetCount() > 0) {
                strip = disabledMenu;
                fromDisabled = TRUE;
            } else {
                // The first strip that has images is used: the menu strip, then for a disabled
                // item the normal disabled strip, then the main one.
                strip = menu->GetCount() > 0 ? menu : (disabledLook && disabled->GetCount() > 0 ? disabled : main);
            }
        }
        if (strip != current) {
            if (prepared)
                current->EndDraw(state);
            prepared = FALSE;
            current = strip;
            if (current && current->GetBitmap())
                prepared = current->BeginDraw(state, drawSize.cx, drawSize.cy, look->m_fadeInactiveImages);
        }
        // If the strip could not be prepared the item is still painted, but without an image.
        PaintButton(dc, item, prepared ? current : nullptr, highlighted, fromDisabled);
    }
    if (prepared && current)
        current->EndDraw(state);
    look->m_fadeInactiveImages = savedFade;
    dc->SelectObject(oldFont);

    // Items may have been removed since the selection was made, and the code below indexes m_items
    // with it.
    if (m_selectedIndex >= (int)m_items.size())
        m_selectedIndex = -1;
    if (s_customizeMode && s_selectedToolbar == this && !m_locked && m_selectedIndex >= 0 &&
        m_items[(size_t)m_selectedIndex]->CanBeStored()) {
        CRect frame = m_items[(size_t)m_selectedIndex]->m_rect;
        if (m_items[(size_t)m_selectedIndex]->GetControlWindow())
            frame.InflateRect(0, 1);
        dc->Draw3dRect(&frame, data.colorButtonText, data.colorButtonText);
        frame.DeflateRect(1, 1);
        dc->Draw3dRect(&frame, data.colorButtonText, data.colorButtonText);
    }
    if (s_customizeMode && m_insertionIndex >= 0 && !m_locked)
        PaintInsertionMark(dc);
}

void CUIToolBar::RefreshButtonFonts()
{
    for (CUIToolbarButton* item : m_items)
        item->ApplyGlobalFont();
}

// ---- Tooltips ----

void CUIToolBar::RebuildTooltips()
{
    if (!m_toolTip)
        return;
    // Tool ids are item indexes plus one, and m_toolCount is the highest id added, not the number
    // of tools. With a separator at index 1 of three items, ids 1 and 3 exist and the count is 3,
    // so deleting 1 to 3 reaches both; the delete for id 2 finds nothing.
    for (int i = 0; i < m_toolCount; i++) {
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        ti.hwnd = m_hWnd;
        ti.uId = (UINT_PTR)(i + 1);
        ::SendMessageA(m_toolTip, TTM_DELTOOLA, 0, (LPARAM)&ti);
    }
    m_toolCount = 0;
    if (m_tooltipSuspended)
        return;
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        if (item->m_nStyle == UITB_SEPARATOR)
            continue;
        CString text;
        if (item->UpdateToolTip(this, (int)i, m_toolTip, text))
            continue;
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        ti.hwnd = m_hWnd;
        ti.uId = (UINT_PTR)(i + 1);
        ti.rect = item->m_rect;
        // The text is not stored: the control asks for it when the tip is due, and
        // HandleToolTipNeedText supplies it.
        ti.lpszText = LPSTR_TEXTCALLBACKA;
        ::SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
        m_toolCount = (int)i + 1;
    }
}

void CUIToolBar::SuspendTooltip(BOOL suspend)
{
    if (suspend == m_tooltipSuspended)
        return;
    // Set before RebuildTooltips runs, because that method removes the tools and adds none while
    // the flag is on. Resuming takes the same path and adds them again.
    m_tooltipSuspended = suspend;
    if (!m_toolTip || !::IsWindow(m_toolTip))
        return;
    // Hiding or deactivating is not enough: a tip whose show delay is still
    // running when the press comes appears later over the menu. Without
    // tools it has nothing to show.
    ::SendMessageA(m_toolTip, TTM_POP, 0, 0);
    RebuildTooltips();
}

BOOL CUIToolBar::AskFrameForTooltip(CUIToolbarButton* item, CString& text) const
{
    CWnd* frame = GetDockSiteFrame();
    // A drop-down frame passes the question on to its parent frame.
    if (frame && frame->IsKindOf(RUNTIME_CLASS(CUIDropDownFrame)))
        frame = frame->GetParentFrame();
    CUIFrameKind* uiFrame = FindFrameKind(frame);
    return uiFrame ? uiFrame->GetToolbarButtonTooltip(item, text) : FALSE;
}

// Returns the command id of the item at point, or -1 for no tip. The frame's text comes first,
// then the command's string resource or the item's own text. If ti is given, its lpszText is
// allocated with malloc and the caller has to free it.
INT_PTR CUIToolBar::HitTestForTooltip(CPoint point, TOOLINFOA* ti) const
{
    if (!s_showTooltips)
        return -1;
    // A child window over the bar (an item's control or one the owner
    // placed there) answers for itself, not the item beneath it.
    const INT_PTR child = CUIBaseToolBar::OnToolHitTest(point, ti);
    if (child != -1)
        return child;
    const int index = HitTestButton(point);
    CUIToolbarButton* item = GetButton(index);
    if (!item)
        return -1;
    const BOOL realCommand = item->m_nID != 0 && item->m_nID != (UINT)-1;
    CString text;
    if (!AskFrameForTooltip(item, text)) {
        if (realCommand && (!item->m_userImageFlag || item->m_strText.IsEmpty())) {
            CString full;
            if (full.LoadString(item->m_nID)) {
                // The tip is the part after the first newline, up to a second one: "Open a
                // document\nOpen" gives "Open". A string without a newline leaves the text empty,
                // and no tip is shown.
                const int newline = full.Find('\n');
                if (newline >= 0) {
                    text = full.Mid(newline + 1);
                    const int next = text.Find('\n');
                    if (next >= 0)
                        text = text.Left(next);
                    if (text.GetLength() > 256)
                        text = text.Left(256);
                }
            }
        } else {
            text = StripMnemonicMarkers(item->m_strText);
        }
    }
    if (text.IsEmpty())
        return -1;
    if (s_showShortcutKeys && realCommand && g_keyboardManager) {
        // Shortcuts are looked up for the top-level frame first and then for its active child
        // frame, giving for example "Open (Ctrl+O)".
        CString keys;
        CFrameWnd* top = GetTopLevelFrame();
        BOOL found = g_keyboardManager->FindShortcutText(item->m_nID, keys, top, TRUE);
        if (!found && top) {
            CFrameWnd* active = top->GetActiveFrame();
            if (active && active != top)
                found = g_keyboardManager->FindShortcutText(item->m_nID, keys, active, FALSE);
        }
        if (found && !keys.IsEmpty())
            text += " (" + keys + ")";
    }
    // An id of -1 is returned as 0, since -1 would read as no hit.
    const INT_PTR id = item->m_nID == (UINT)-1 ? 0 : (INT_PTR)item->m_nID;
    if (ti) {
        const size_t length = (size_t)text.GetLength() + 1;
        char* copy = static_cast<char*>(malloc(length));
        if (copy)
            memcpy(copy, (LPCSTR)text, length);
        ti->lpszText = copy;
        ti->rect = item->m_rect;
        ti->uId = (UINT_PTR)id;
        ti->hwnd = m_hWnd;
    }
    return id;
}

BOOL CUIToolBar::HandleToolTipNeedText(NMHDR* hdr)
{
    // The text outlives this call: the tooltip control reads it after the
    // notification returns.
    static char narrow[512];
    static WCHAR wide[512];
    // The text is found from the cursor's present position, not from the tool id in the
    // notification.
    POINT cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    narrow[0] = 0;
    if (HitTestForTooltip(CPoint(cursor), &ti) != -1 && ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKA) {
        // Longer text is cut to 511 characters plus the terminator.
        snprintf(narrow, sizeof(narrow), "%s", ti.lpszText);
    }
    // The callback marker is not a heap pointer and must not reach free. A null pointer, left by
    // the zeroed record when nothing was hit, may.
    if (ti.lpszText != LPSTR_TEXTCALLBACKA)
        free(ti.lpszText);
    // The control asks in either character set, so the wide answer is converted from the narrow
    // buffer, whose text fits in the same number of elements.
    if (hdr->code == TTN_NEEDTEXTW) {
        ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, (int)(sizeof(wide) / sizeof(wide[0])));
        reinterpret_cast<NMTTDISPINFOW*>(hdr)->lpszText = wide;
    } else {
        reinterpret_cast<NMTTDISPINFOA*>(hdr)->lpszText = narrow;
    }
    if (m_toolTip)
        ::SendMessageA(m_toolTip, WM_SETFONT, (WPARAM)GetGlobalData().fontRegular.GetSafeHandle(), FALSE);
    return TRUE;
}
