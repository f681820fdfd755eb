/*
 * Computes the colour bar's geometry from plain inputs, keeping no state between calls. The grid
 * rule picks columns and rows, the size functions turn these into pixels with the extra rows
 * added, and the layout walks the cells in order with a cursor to place each one. Fitting runs the
 * size calculation repeatedly while it changes the cell's sides, so a change to the size formula
 * also changes the fitted cells.
 */
#include "ui/extras/ColorBarLayout.h"

#include <math.h>

namespace {

int CeilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

const COLORREF kNoColor = static_cast<COLORREF>(-1);

}  // namespace

CSize ColorGridColumnsAndRows(int colorCount, int columns, int rowsDockHorz, int columnsDockVert,
                              BOOL dockedStandalone, BOOL horizontal)
{
    const int n = colorCount > 0 ? colorCount : 0;
    if (dockedStandalone && horizontal && rowsDockHorz > 0)
        return CSize(CeilDiv(n, rowsDockHorz), rowsDockHorz);
    if (dockedStandalone && columnsDockVert > 0)
        return CSize(columnsDockVert, CeilDiv(n, columnsDockVert));
    // Without a column count the grid is roughly square: 20 colours give 4 + 1 = 5 columns and 4
    // rows. No colours give 1 column and 0 rows, so the column count stays above zero.
    const int cols = columns > 0 ? columns : static_cast<int>(sqrt(static_cast<double>(n))) + 1;
    return CSize(cols, CeilDiv(n, cols));
}

int ColorBarExtraHeight(const ColorBarMetrics& m, int columns)
{
    int h = m.hasAutomatic ? m.rowHeight : (m.hasMoreColors ? m.vertMargin : 0);
    if (m.hasMoreColors)
        h += m.rowHeight;
    // With the default metrics, 3 document colours in 5 columns add 4 + 1 * 16 + 24 + 4 = 48
    // pixels: margin, one row of cells, caption, and 4 for a separator's advance in the layout.
    if (m.documentsShown && m.documentCount > 0)
        h += m.vertMargin + CeilDiv(m.documentCount, columns > 0 ? columns : 1) * m.cell.cy + m.rowHeight + 4;
    return h;
}

CSize ColorBarContentSize(const ColorBarMetrics& m, int columns, int rows)
{
    return CSize(m.cell.cx * columns + 2 * m.horzMargin,
                 ColorBarExtraHeight(m, columns) + m.cell.cy * rows + 2 * m.vertMargin);
}

std::vector<CRect> LayoutColorCells(const std::vector<ColorCellInfo>& cells, const ColorLayoutInput& in)
{
    const ColorBarMetrics& m = in.metrics;
    std::vector<CRect> rects(cells.size());
    CRect area = in.client;
    area.DeflateRect(m.horzMargin + in.horzOffset, m.vertMargin + in.vertOffset);
    const int left = area.left;
    const int right = area.right;
    int x = left;
    int y = area.top;
    // Cleared below once a visible cell holds the selected colour. The more-colours entry reads it
    // to choose its width, so the colour cells have to come before that entry in the list.
    BOOL showCustom = !m.hasAutomatic || in.selected != kNoColor;
    // Hidden cells do not break a run of separators: with the document
    // section hidden, its separator and the more-colours one meet.
    BOOL lastWasSeparator = FALSE;

    for (size_t i = 0; i < cells.size(); ++i)
    {
        const ColorCellInfo& c = cells[i];
        CRect& r = rects[i];
        if (c.kind == colorCellSeparator)
        {
            if (lastWasSeparator)
                continue;
            // x beyond left means the current row has cells in it. Rows wrap only when the next
            // cell does not fit, so a row that is exactly full is still open and has to be closed
            // here too.
            if (x > left)
                y += m.cell.cy + m.vertMargin;
            r = CRect(left, y, right, y + 2);
            y += 4;
            x = left;
            lastWasSeparator = TRUE;
            continue;
        }
        if (c.document && !in.showDocuments)
            continue;
        lastWasSeparator = FALSE;
        if (c.kind == colorCellAutomatic || c.kind == colorCellMoreColors || c.kind == colorCellCaption)
        {
            if (x > left)
            {
                x = left;
                y += m.cell.cy + m.vertMargin;
            }
            const int bottom = y + m.rowHeight - m.vertMargin / 2;
            // Leaves one cell's width free at the right end and centres the cursor on the row: 22
            // high with 16-pixel cells moves y down by 3. The custom cell has to follow directly;
            // it then ends exactly at right and does not wrap.
            if (c.kind == colorCellMoreColors && showCustom)
            {
                r = CRect(x, y, right - m.cell.cx, bottom);
                x = r.right;
                y += (r.Height() - m.cell.cy) / 2;
            }
            else
            {
                r = CRect(x, y, right, bottom);
                x = left;
                y = bottom;
            }
            if (c.kind == colorCellMoreColors)
                r.DeflateRect(m.horzMargin / 2, m.vertMargin / 2);
            continue;
        }
        if (x + m.cell.cx > right)
        {
            y += m.cell.cy;
            x = left;
        }
        if (c.kind == colorCellCustom && !showCustom)
            continue;
        r = CRect(x, y, x + m.cell.cx, y + m.cell.cy);
        x += m.cell.cx;
        if (c.kind == colorCellColor && c.color == in.selected)
            showCustom = FALSE;
    }
    return rects;
}

namespace {

// One pass of the fitting: moves one side of the cell until the measured
// extent meets the client's. A side that no longer changes the extent
// (no rows, no columns) stops the pass.
template <typename Measure, typename Apply>
void FitOneSide(int& side, int target, Measure measure, Apply apply)
{
    // The direction is chosen once per pass. Growing ends at the largest side that does not exceed
    // the target, undoing the step that overshoots; shrinking ends at the first side that fits, or
    // at 1.
    const int step = measure() < target ? 1 : -1;
    for (;;)
    {
        const int before = measure();
        if (before == target)
            return;
        if (step < 0 && side <= 1)
            return;
        side += step;
        apply();
        const int after = measure();
        // Without this exit, growing with zero columns would loop for ever, as the extent would
        // never reach the target.
        if (after == before)
        {
            side -= step;
            apply();
            return;
        }
        if (step > 0 && after > target)
        {
            side -= step;
            apply();
            return;
        }
        if (step < 0 && after < target)
            return;
    }
}

}  // namespace

ColorFitResult FitColorCellsToClient(const ColorBarMetrics& metrics, int columns, int rows, CSize client,
                                     BOOL square, BOOL centre)
{
    ColorBarMetrics m = metrics;
    if (m.cell.cx < 1)
        m.cell.cx = 1;
    if (m.cell.cy < 1)
        m.cell.cy = 1;
    auto size = [&] { return ColorBarContentSize(m, columns, rows); };
    auto rowHeight = [&] { m.rowHeight = m.cell.cy * 3 / 2; };
    // For 5 x 4 cells, default metrics without extra rows and a 100 x 100 client, the height grows
    // to 23 (23 * 4 + 8 = 100) and the width to 18, since 19 would need 103. The decrements below
    // make that 17 x 22, and square makes it 17 x 17.
    FitOneSide(m.cell.cy, client.cy, [&] { return size().cy; }, rowHeight);
    FitOneSide(m.cell.cx, client.cx, [&] { return size().cx; }, [] {});
    if (m.cell.cx > 1)
        --m.cell.cx;
    if (m.cell.cy > 1)
        --m.cell.cy;
    if (square)
    {
        const int side = m.cell.cx < m.cell.cy ? m.cell.cx : m.cell.cy;
        m.cell = CSize(side, side);
        rowHeight();
    }
    ColorFitResult result = {m.cell, m.rowHeight, 0, 0};
    if (centre)
    {
        // Measured after the final cell size is set. In the same example the content is 93 x 76,
        // so the offsets are 3 and 12.
        const CSize used = size();
        result.horzOffset = used.cx < client.cx ? (client.cx - used.cx) / 2 : 0;
        result.vertOffset = used.cy < client.cy ? (client.cy - used.cy) / 2 : 0;
    }
    return result;
}

int ColorControlColumns(int colorCount, CSize rectangle)
{
    const int count = colorCount > 0 ? colorCount : 20;
    const int width = rectangle.cx - 2 * 4;
    const int height = rectangle.cy - 2 * 4;
    for (int n = count; n >= 1; --n)
    {
        const int cell = width / n;
        if (cell <= 0)
            continue;
        // Tries square cells from the most columns down and returns the last count before the full
        // rows grow too tall. For 20 colours in 100 x 60, 6 columns need 15 * 3 = 45 of the 52
        // pixels and 5 need 18 * 4 = 72, so the result is 6.
        if (cell * (count / n) > height)
            return n + 1;
    }
    return -1;
}
