// The colour picker's pure geometry and number arithmetic: cells, hit
// tests, marker positions and the luminance and field mappings.
#include "ui/extras/ColorPickerCtrl.h"

#include <math.h>
#include "ui/frame/DrawHelper.h"

namespace colorpicker {

// The points run clockwise on screen from the upper left one. Both offsets are truncated to whole
// pixels: size 20 gives d = 11 / 2 = 5 and h = 10. At size 1 all six points fall on the centre.
void HexagonVertices(int x, int y, int size, POINT out[6])
{
    const int d = (int)(size * 0.57735026) / 2;
    const int h = size / 2;
    out[0].x = x - h; out[0].y = y - d;
    out[1].x = x;     out[1].y = y - h;
    out[2].x = x + h; out[2].y = y - d;
    out[3].x = x + h; out[3].y = y + d;
    out[4].x = x;     out[4].y = y + h;
    out[5].x = x - h; out[5].y = y + d;
}

CColorPickerCell MakeCell(int x, int y, int size, COLORREF color)
{
    CColorPickerCell cell;
    HexagonVertices(x, y, size, cell.m_points);
    cell.m_color = color;
    cell.m_colorDraw = color;
    cell.m_x = x;
    cell.m_y = y;
    cell.m_size = size;
    return cell;
}

int SnapChannel(int v, int t)
{
    // The distance tests are strict, so a value exactly t away stays: with t 16, 112 is kept, 113
    // becomes 128 and 240 becomes 255.
    if (t == 0)
        return v;
    if (v < t)
        return 0;
    if (v > 255 - t)
        return 255;
    if (abs(v - 128) < t)
        return 128;
    if (abs(v - 192) < t)
        return 192;
    return v;
}

COLORREF SnapColor(COLORREF color, int t)
{
    return RGB(SnapChannel(GetRValue(color), t), SnapChannel(GetGValue(color), t),
               SnapChannel(GetBValue(color), t));
}

// The widest row is the centre cell with six rings on either side, so the shorter side is divided
// by 13. Adding 1 keeps a tiny client from giving 0: 130 gives 11 and 5 gives 1.
int HexagonCellSize(int width, int height)
{
    int q = width < height ? width : height;
    if (q < 0)
        q = 0;
    return q / 13 + 1;
}

std::vector<CColorPickerCell> BuildHexagonCells(int width, int height)
{
    std::vector<CColorPickerCell> cells;
    if (width <= 0 || height <= 0)
        return cells;
    const int q = width < height ? width : height;
    const int s = HexagonCellSize(width, height);
    const int cx = (width - q) / 2 + q / 2;
    const int cy = (height - q) / 2 + q / 2;
    cells.reserve(127);
    cells.push_back(MakeCell(cx, cy, s, RGB(255, 255, 255)));
    // Single-precision factors, as the walk has always been stepped.
    static const float kDir[6][2] = {{-0.5f, 0.866025f}, {-1.0f, 0.0f}, {-0.5f, -0.866025f},
                                     {0.5f, -0.866025f}, {1.0f, 0.0f},  {0.5f, 0.866025f}};
    // Ring r starts r cells to the right of the centre and takes r steps along each of six sides,
    // so it adds 6r cells: 1 + 6 * 21 = 127 in all.
    for (int r = 1; r <= 6; r++) {
        // Rings darken outwards: ring 1 gets 6/7 + 0.1, about 0.957, and ring 6 gets 1/7 + 0.1,
        // about 0.243.
        const double lum = (7 - r) * 0.14285714285714285 + 0.1;
        int x = cx + r * s;
        int y = cy;
        for (int dir = 0; dir < 6; dir++) {
            // The casts cut towards zero, so opposite directions get opposite whole steps and the
            // ring closes on its start: size 11 gives (-5, 9) and (5, -9).
            const int stepX = (int)(s * kDir[dir][0]);
            const int stepY = (int)(s * kDir[dir][1]);
            for (int k = 0; k < r; k++) {
                // Screen y grows downward, so positive angles lie below the centre.
                const int hue = (int)(atan2((double)(y - cy), (double)(x - cx)) * 57.29577951308239);
                const COLORREF c = SnapColor(CDrawHelper::HlsDegreesToRgb(hue, lum, 1.0), 16);
                cells.push_back(MakeCell(x, y, s, c));
                x += stepX;
                y += stepY;
            }
        }
    }
    return cells;
}

std::vector<CColorPickerCell> BuildGreyCells(int width, int height)
{
    std::vector<CColorPickerCell> cells;
    int c = height / 2 - 2;
    if (width / 13 < c)
        c = width / 13;
    // An even c keeps the half-cell step k * c / 2 below exact.
    if (c & 1)
        c++;
    if (c < 1)
        return cells;
    // A 260 x 50 client gives c = 20: white sits at x 20, the small cells run from 60 to 200 in
    // steps of 10, alternating between rows 17 and 34, and black sits at 239.
    const int big = 2 * c;
    const int cy = height / 2;
    const int e = (int)(c * 0.57735026 * 1.5);
    const int y1 = cy - e / 2;
    const int y2 = y1 + e;
    const int x0 = (width - 13 * c) / 2;
    cells.reserve(17);
    cells.push_back(MakeCell(x0 + c, cy, big, RGB(255, 255, 255)));
    for (int k = 0; k < 15; k++) {
        const int level = 240 - 15 * k;
        const int v = SnapChannel(level, 7);
        cells.push_back(MakeCell(x0 + 3 * c + k * c / 2, (k & 1) ? y2 : y1, c, RGB(v, v, v)));
    }
    cells.push_back(MakeCell(x0 + 12 * c - 1, cy, big, RGB(0, 0, 0)));
    return cells;
}

// The region is built from the same points the cell stores, and the earlier cell wins where two
// overlap. A cell whose region cannot be created counts as not hit.
int HitTestCells(const std::vector<CColorPickerCell>& cells, POINT pt)
{
    for (size_t i = 0; i < cells.size(); i++) {
        HRGN rgn = ::CreatePolygonRgn(cells[i].m_points, 6, ALTERNATE);
        if (!rgn)
            continue;
        const BOOL inside = ::PtInRegion(rgn, pt.x, pt.y);
        ::DeleteObject(rgn);
        if (inside)
            return (int)i;
    }
    return -1;
}

// Matches m_color, not m_colorDraw, so a palette-index paint colour does not affect the selection.
int SelectedCell(const std::vector<CColorPickerCell>& cells, COLORREF color)
{
    for (int i = (int)cells.size() - 1; i >= 0; i--)
        if (cells[i].m_color == color)
            return i;
    return -1;
}

BOOL LuminanceRows(int clientHeight, int* top, int* bottom)
{
    *top = 5;
    *bottom = clientHeight - 5;
    return *bottom > *top;
}

double LuminanceAtRow(int y, int top, int bottom)
{
    if (bottom <= top)
        return 0;
    if (y < top)
        y = top;
    if (y > bottom)
        y = bottom;
    // The top row gives 1 and the bottom row 0; with rows 5 to 95, row 50 gives 45 / 90 = 0.5.
    return (double)(bottom - y) / (double)(bottom - top);
}

// Point (50, 25) of a 200 x 100 field gives hue 0.25 and saturation 0.75. Nothing is clamped here,
// so a point outside the field gives values outside 0..1.
BOOL FieldHueSat(int x, int y, int width, int height, double* hue, double* sat)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    *hue = (double)x / width;
    *sat = 1.0 - (double)y / height;
    return TRUE;
}

// Undoes LuminanceAtRow up to truncation: rows 5 to 95 and luminance 0.25 give 5 + 67 = 72, which
// reads back as 23 / 90.
POINT LuminanceMarker(int lumBarWidth, int top, int bottom, double lum)
{
    POINT p;
    p.x = lumBarWidth + 6;
    p.y = top + (int)((bottom - top) * (1.0 - lum));
    return p;
}

POINT FieldMarker(int width, int height, double hue, double sat)
{
    POINT p;
    p.x = (int)(width * hue);
    p.y = (int)((1.0 - sat) * height);
    return p;
}

RECT MarkerRect(POINT pos, int face)
{
    // An odd size leaves pos as the exact middle: 9 covers pos - 4 to pos + 4, since right and
    // bottom are exclusive.
    const int size = face == FaceLuminance ? 9 : 19;
    RECT r;
    r.left = pos.x - size / 2;
    r.top = pos.y - size / 2;
    r.right = r.left + size;
    r.bottom = r.top + size;
    return r;
}

int UnitToNumber(double d)
{
    const double v = d * 255 + 0.5;
    // Tested before the cast, because converting a double that does not fit an int is undefined.
    if (!(v > -1 && v < 256))  // also NaN
        return 255;
    return (int)v;
}

double NumberToUnit(int n)
{
    // 255 would give 255.5 / 255, so the result is capped at 1.
    const double d = (n + 0.5) * 0.00392156862745098;
    return d > 1 ? 1 : d;
}

} // namespace colorpicker
