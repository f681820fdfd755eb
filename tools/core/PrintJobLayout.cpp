/*
 * Computes where things go on a printed page and its preview, and keeps the bookkeeping of a cache
 * limited by bytes. The layout functions are pure: each takes sizes and returns a small struct,
 * whose defaults stand for "nothing to draw" when the input is unusable. A full page goes through
 * PlaceFullImage and then PlaceCaption; a contact sheet goes through ContactGrid, ContactCells and
 * FitImageInCell. LruBudget alone holds state, a list of entries and their running total, which
 * must change together.
 */
#include "tools/core/PrintJobLayout.h"

#include <cmath>
#include <cstdlib>

namespace printlayout {

namespace {

int ColumnX(int column, const Rect& area, int fitWidth, int width)
{
    if (column == 0)
        return area.left;
    if (column == 2)
        return area.right - width;
    // An image wider than the fitting width would give a negative offset; it starts at the left
    // edge instead.
    const int d = (fitWidth - width) / 2;
    return area.left + (d > 0 ? d : 0);
}

int RowY(int row, const Rect& area, int fitHeight, int height)
{
    if (row == 0)
        return area.top;
    if (row == 2)
        return area.bottom - height;
    const int d = (fitHeight - height) / 2;
    return area.top + (d > 0 ? d : 0);
}

// The stretch factor: the larger of the two ratios (the height's when they
// are equal); 0 when it cannot be formed.
double StretchFactor(int width, int height, int fitWidth, int fitHeight, bool& widthWins)
{
    widthWins = false;
    if (width <= 0 || height <= 0 || fitWidth <= 0 || fitHeight <= 0)
        return 0;
    // Ratios are image over area, so dividing both sides by the larger one makes the image fit.
    // For 3000 x 2000 in 1500 x 1500 the ratios are 2 and 1.33; dividing by 2 gives 1500 x 1000,
    // and the width wins.
    const double sx = (double)width / fitWidth;
    const double sy = (double)height / fitHeight;
    widthWins = sx > sy;
    return widthWins ? sx : sy;
}

}  // namespace

Placement PlaceFullImage(int imageWidth, int imageHeight, const Rect& area, int fitWidth, int fitHeight,
                         int alignment, bool stretch)
{
    const int column = alignment % 3;
    const int row = alignment / 3;
    Placement p;
    p.width = imageWidth;
    p.height = imageHeight;
    bool widthWins = false;
    const double m = stretch ? StretchFactor(imageWidth, imageHeight, fitWidth, fitHeight, widthWins) : 0;
    // A factor of 0 means either no stretch or sizes without a usable ratio; both fall through to
    // placement at the image's own size.
    if (m > 0) {
        p.width = (int)(imageWidth / m);
        p.height = (int)(imageHeight / m);
        // The side that fills the area starts at its edge, so alignment only matters along the
        // other axis.
        if (widthWins) {
            p.x = area.left;
            p.y = RowY(row, area, fitHeight, p.height);
        } else {
            p.y = area.top;
            p.x = ColumnX(column, area, fitWidth, p.width);
        }
        return p;
    }
    p.x = ColumnX(column, area, fitWidth, p.width);
    p.y = RowY(row, area, fitHeight, p.height);
    return p;
}

CaptionLayout PlaceCaption(const Placement& image, int hc, bool stretch, int areaRight)
{
    CaptionLayout c;
    c.strip.left = image.x;
    // The strip is taken out of the image's box, not added below it: with y 100, height 500 and hc
    // 40 it spans 560 to 600 and leaves 460 for the image.
    c.strip.top = image.y + image.height - hc;
    c.strip.right = stretch ? image.x + image.width : areaRight;
    c.strip.bottom = image.y + image.height;
    c.imageHeight = image.height - hc;
    return c;
}

Grid ContactGrid(int fitWidth, int fitHeight, int rows, int columns, int gapX, int gapY)
{
    Grid g;
    if (rows <= 0 || columns <= 0)
        return g;
    // Gaps lie only between cells, one fewer than the columns: width 1000 with 3 columns and a gap
    // of 20 gives (1000 - 40) / 3 = 320.
    g.cellWidth = (fitWidth - (columns - 1) * gapX) / columns;
    g.cellHeight = (fitHeight - (rows - 1) * gapY) / rows;
    return g;
}

std::vector<Cell> ContactCells(int page, int rows, int columns, int itemCount)
{
    std::vector<Cell> cells;
    if (page < 1 || rows <= 0 || columns <= 0)
        return cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Counted in 64 bits so that a high page number does not overflow int. On page 2 of a
            // 3 x 4 grid, row 1, column 2 is item (3 + 1) * 4 + 2 = 18.
            const long long index = ((long long)(page - 1) * rows + r) * columns + c;
            // Indexes rise in drawing order, so the first one past the end finishes the sheet. The
            // test also comes before the cast to int.
            if (index >= itemCount)
                return cells;
            cells.push_back(Cell{(int)index, r, c});
        }
    return cells;
}

CellImage FitImageInCell(int imageWidth, int imageHeight, int imageDpiX, int imageDpiY, int deviceDpiX,
                         int deviceDpiY, bool printing, int x, int y, int w, int h, int hc)
{
    CellImage out;
    long long W = imageWidth;
    long long H = imageHeight;
    if (printing) {
        const int dpiX = imageDpiX > 0 ? imageDpiX : 96;
        const int dpiY = imageDpiY > 0 ? imageDpiY : 96;
        // Multiplying before dividing keeps the fraction until the end: 300 pixels at 96 dpi
        // become 1875 on a 600 dpi device.
        W = W * deviceDpiX / dpiX;
        H = H * deviceDpiY / dpiY;
    }
    const int room = h - hc;
    if (room <= 0 || w <= 0 || W <= 0 || H <= 0)
        return out;
    const double sx = (double)W / w;
    const double sy = (double)H / room;
    const double s = sx > sy ? sx : sy;
    // A ratio of 1 or less means the image already fits, and it keeps its size.
    if (s > 1) {
        W = (long long)(W / s);
        H = (long long)(H / s);
    }
    out.drawImage = true;
    out.width = (int)W;
    out.height = (int)H;
    out.x = x + (w - out.width) / 2;
    out.y = y + (room - out.height) / 2;
    return out;
}

PreviewSheet ComputePreviewSheet(int paperWidth, int paperHeight, const Rect& frame)
{
    PreviewSheet p;
    const int vw = frame.Width();
    const int vh = frame.Height();
    if (vw <= 0 || vh <= 0 || paperWidth <= 0 || paperHeight <= 0)
        return p;
    const double sw = (double)paperWidth / vw;
    const double sh = (double)paperHeight / vh;
    // The larger ratio lets the whole paper fit: 1000 x 2000 in a 400 x 400 frame has ratios 2.5
    // and 5, so the sheet is 200 x 400 with 100 pixels free on either side.
    p.scale = sw > sh ? sw : sh;
    const int w = (int)(paperWidth / p.scale);
    const int h = (int)(paperHeight / p.scale);
    p.sheet.left = frame.left + (vw - w) / 2;
    p.sheet.top = frame.top + (vh - h) / 2;
    p.sheet.right = p.sheet.left + w;
    p.sheet.bottom = p.sheet.top + h;
    // A very narrow paper can truncate to a side of 0, which makes the sheet invalid although its
    // scale was computed.
    p.valid = w > 0 && h > 0;
    return p;
}

int ScalePreviewFontHeight(int height, double s)
{
    if (s <= 0)
        return -1;
    const int r = (int)(height / s);
    if (r == 0)
        return -1;
    return r > 1 ? 1 : r;
}

int PrinterFontHeight(int height, int dpiY)
{
    // Adding 48, half of 96, rounds to the nearest unit: height 10 at 150 dpi gives 1548 / 96 =
    // 16, returned as -16. In GDI a negative height asks for character height rather than cell
    // height.
    const long long a = std::llabs((long long)height) * dpiY;
    return -(int)((a + 48) / 96);
}

bool LruBudget::Contains(const std::string& key) const
{
    for (const Entry& e : m_entries)
        if (e.key == key)
            return true;
    return false;
}

bool LruBudget::Touch(const std::string& key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->key == key) {
            // splice relinks the node at the front without copying the entry, and the total stays
            // the same.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return true;
        }
    return false;
}

// Evicts from the old end until the total fits: with a cap of 100, A at 60 and B at 30, inserting
// C at 50 makes 140, so A is dropped and 80 remain. A cap lowered through SetCap takes effect
// here, at the next insertion.
std::vector<std::string> LruBudget::Insert(const std::string& key, uint64_t bytes)
{
    // Takes out an older entry of the same key first; otherwise its bytes would be counted twice.
    Remove(key);
    m_entries.push_front(Entry{key, bytes});
    m_total += bytes;
    std::vector<std::string> dropped;
    // Stopping at one entry protects the new one, so a single entry larger than the cap stays and
    // the total exceeds the cap.
    while (m_total > m_cap && m_entries.size() > 1) {
        dropped.push_back(m_entries.back().key);
        m_total -= m_entries.back().bytes;
        m_entries.pop_back();
    }
    return dropped;
}

void LruBudget::Remove(const std::string& key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->key == key) {
            // The size has to be read before erase, which invalidates the iterator.
            m_total -= it->bytes;
            m_entries.erase(it);
            return;
        }
}

void LruBudget::Clear()
{
    m_entries.clear();
    m_total = 0;
}

}  // namespace printlayout
