// Geometry of printed pages, which their preview scales down: where a Full
// Image page puts its image and caption, the cells of a contact sheet, the
// fitting of an image into a cell, the preview's scale and fonts, and the
// byte budget of the image cache.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace printlayout {

struct Rect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Image alignment 0..8: column = a % 3 (left, centre, right), row = a / 3
// (top, middle, bottom).
struct Placement
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Full Image page on the printer: area A, fitting width and height (the
// printable width and the height left by header and footer). Without stretch
// the image keeps its pixel size as device pixels; with stretch it grows or
// shrinks until it touches the area on one side.
Placement PlaceFullImage(int imageWidth, int imageHeight, const Rect& area, int fitWidth, int fitHeight,
                         int alignment, bool stretch);

// The caption under a placed image: the strip of height hc at the bottom of
// the image's box, as wide as the image when stretched and reaching the
// area's right edge otherwise; the image is squeezed into what is left.
struct CaptionLayout
{
    Rect strip;
    int imageHeight = 0;  // the image's drawn height
};
CaptionLayout PlaceCaption(const Placement& image, int hc, bool stretch, int areaRight);

// The cells of a contact sheet: width and height of each; either 0 or less
// means the page prints nothing.
struct Grid
{
    int cellWidth = 0, cellHeight = 0;
    bool Valid() const { return cellWidth > 0 && cellHeight > 0; }
};
Grid ContactGrid(int fitWidth, int fitHeight, int rows, int columns, int gapX, int gapY);

struct Cell
{
    int index = 0, row = 0, column = 0;
};
// The cells of sheet `page` (1-based) in drawing order, ending before the
// first index at or beyond the item count.
std::vector<Cell> ContactCells(int page, int rows, int columns, int itemCount);

// An image in a cell of w x h whose bottom hc pixels hold the caption. When
// printing, the image's size goes through its resolution to device pixels
// (a resolution of 0 or less counts as 96). The image is only ever shrunk
// and is centred in the space above the caption. drawImage is false when
// there is no room above the caption (h - hc <= 0) or no width.
struct CellImage
{
    bool drawImage = false;
    int x = 0, y = 0, width = 0, height = 0;
};
CellImage FitImageInCell(int imageWidth, int imageHeight, int imageDpiX, int imageDpiY, int deviceDpiX,
                         int deviceDpiY, bool printing, int x, int y, int w, int h, int hc);

// The preview's sheet in `frame`: s = the larger of the width and height
// ratios (page units per screen pixel), the sheet centred. valid is false for
// a paper of 0 x 0 or an empty frame; nothing but the frame is drawn then.
struct PreviewSheet
{
    bool valid = false;
    double scale = 0;
    Rect sheet;
};
PreviewSheet ComputePreviewSheet(int paperWidth, int paperHeight, const Rect& frame);

// A block's font height divided by the preview's scale, truncated; a result
// of 0 (which would mean the font's default size) becomes -1, one above 1
// becomes 1.
int ScalePreviewFontHeight(int height, double s);

// The block's font height on the printer: -MulDiv(|height|, dpi, 96).
int PrinterFontHeight(int height, int dpiY);

// The least recently used order of cached entries with their sizes, under a
// byte cap. Insert returns the keys to drop (oldest first) so that the total
// fits, never the key just inserted.
class LruBudget
{
public:
    explicit LruBudget(uint64_t capBytes) : m_cap(capBytes) {}
    void SetCap(uint64_t capBytes) { m_cap = capBytes; }
    uint64_t Cap() const { return m_cap; }
    uint64_t Total() const { return m_total; }
    size_t Count() const { return m_entries.size(); }
    bool Contains(const std::string& key) const;
    // Marks the key as the most recently used; false when unknown.
    bool Touch(const std::string& key);
    std::vector<std::string> Insert(const std::string& key, uint64_t bytes);
    void Remove(const std::string& key);
    void Clear();

private:
    struct Entry
    {
        std::string key;
        uint64_t bytes;
    };
    std::list<Entry> m_entries;  // most recent first
    uint64_t m_cap;
    uint64_t m_total = 0;
};

}  // namespace printlayout
