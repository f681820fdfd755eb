// The colour picker's cells, hit tests, snapping, luminance and field
// mappings, and the Custom page's numbers, without a window.
#include <gtest/gtest.h>

#include <math.h>
#include <windows.h>

#include "ui/extras/ColorPickerCtrl.h"
#include "ui/frame/DrawHelper.h"

using namespace colorpicker;

namespace {

std::string Rgb(COLORREF c)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

TEST(ColorPickerGeometry, SnappingPullsChannelsToTheAnchors)
{
    // A channel snaps to 0, 128, 192 or 255 when it is less than t away: with t = 16, 113 is 15
    // from 128 and snaps, while 112 is 16 away and stays. With t = 0 nothing snaps.
    struct Case
    {
        int v, t, want;
    } cases[] = {
        {5, 0, 5},     {15, 16, 0},    {16, 16, 16},   {239, 16, 239}, {240, 16, 255},
        {113, 16, 128}, {112, 16, 112}, {143, 16, 128}, {144, 16, 144}, {177, 16, 192},
        {195, 7, 192},  {135, 7, 135},  {121, 7, 121},  {122, 7, 128},  {249, 7, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, SnapChannel(c.v, c.t)) << "snap(" << c.v << ", " << c.t << ")";
}

TEST(ColorPickerGeometry, HexagonHasPointsTopAndBottom)
{
    // size 11: d = trunc(6.35) / 2 = 3, h = 5
    POINT p[6];
    HexagonVertices(65, 65, 11, p);
    // Clockwise on screen from the upper left. The tips lie h = 5 above and below the centre, the
    // shoulders d = 3, and the sides 5 to the left and right.
    const POINT want[6] = {{60, 62}, {65, 60}, {70, 62}, {70, 68}, {65, 70}, {60, 68}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(want[i].x, p[i].x) << "vertex " << i;
        EXPECT_EQ(want[i].y, p[i].y) << "vertex " << i;
    }
}

TEST(ColorPickerGeometry, HexagonPaletteAt130Pixels)
{
    const std::vector<CColorPickerCell> cells = BuildHexagonCells(130, 130);
    // The centre and six rings of 6, 12 and so on up to 36 cells make 1 + 6 * 21 = 127. Ring n
    // starts at index 1 + 3n(n - 1), so ring 6 starts at 91. A shorter vector must stop the test
    // before it is indexed.
    ASSERT_EQ(127u, cells.size());
    for (const CColorPickerCell& c : cells)
        ASSERT_EQ(11, c.m_size);
    EXPECT_EQ(65, cells[0].m_x);
    EXPECT_EQ(65, cells[0].m_y);
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(cells[0].m_color));

    // Worked by hand from the HLS formulas: the first ring sits at
    // luminance 6/7 + 0.1 (m1 = 0.914 -> 233), the last at 1/7 + 0.1
    // (m2 = 0.486 -> 123, snapped to 128).
    struct Case
    {
        int index, x, y;
        COLORREF want;
        const char* what;
    } cases[] = {
        {1, 76, 65, RGB(255, 233, 233), "ring 1 starts right of the centre, hue 0"},
        {4, 55, 65, RGB(233, 255, 255), "ring 1 opposite: hue 180"},
        {91, 131, 65, RGB(128, 0, 0), "ring 6 starts at hue 0, dark"},
    };
    // The outer cell's centre is at 65 + 6 * 11 = 131, past the 130 pixel face. The left neighbour
    // at 55 is ten pixels from the centre, the right one at 76 eleven.
    for (const Case& c : cases) {
        EXPECT_EQ(c.x, cells[c.index].m_x) << c.what;
        EXPECT_EQ(c.y, cells[c.index].m_y) << c.what;
        EXPECT_EQ(Rgb(c.want), Rgb(cells[c.index].m_color)) << c.what;
    }
    // Every ring-1 cell is the luminance 6/7 + 0.1 at full saturation.
    for (int i = 1; i <= 6; i++) {
        double h, s, l;
        // RgbToHls hands out h, s, l in that order. The tolerance covers 8-bit channels: (255 +
        // 233) / 2 / 255 is 0.9569 against 0.9571.
        CDrawHelper::RgbToHls(cells[i].m_color, &h, &s, &l);
        EXPECT_NEAR(6.0 / 7 + 0.1, l, 0.01) << "cell " << i << " " << Rgb(cells[i].m_color);
    }
}

TEST(ColorPickerGeometry, SmallFacesKeepCellsOfOnePixelOrHaveNone)
{
    // Hexagon cells stay at one pixel on a tiny face; a face of 0 x 0 or of negative width has
    // none. The grey row needs more room: 200 x 6 holds its 17 cells, 130 x 5 none. hexSize is not
    // read where hexCells is 0.
    struct Case
    {
        int w, h;
        size_t hexCells;
        int hexSize;
        size_t greyCells;
    } cases[] = {
        {0, 0, 0, 0, 0},       {1, 1, 127, 1, 0},    {12, 12, 127, 1, 0},
        {130, 5, 127, 1, 0},   {200, 6, 127, 1, 17}, {-4, 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<CColorPickerCell> hex = BuildHexagonCells(c.w, c.h);
        EXPECT_EQ(c.hexCells, hex.size()) << c.w << " x " << c.h;
        for (const CColorPickerCell& cell : hex)
            ASSERT_EQ(c.hexSize, cell.m_size) << c.w << " x " << c.h;
        const std::vector<CColorPickerCell> grey = BuildGreyCells(c.w, c.h);
        EXPECT_EQ(c.greyCells, grey.size()) << c.w << " x " << c.h;
        for (const CColorPickerCell& cell : grey)
            ASSERT_GE(cell.m_size, 1) << c.w << " x " << c.h;
    }
}

TEST(ColorPickerGeometry, GreyRowZigZagsBetweenWhiteAndBlack)
{
    // 200 x 40: c = min(18, 15) = 15, made even 16; e = 13; y1 = 14; x0 = -4.
    const std::vector<CColorPickerCell> cells = BuildGreyCells(200, 40);
    ASSERT_EQ(17u, cells.size());
    // The levels fall by 15 from 240, except that 195 becomes 192, as in SnapChannel(195, 7). 135
    // is exactly 7 from 128 and stays.
    const int levels[15] = {240, 225, 210, 192, 180, 165, 150, 135, 120, 105, 90, 75, 60, 45, 30};
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(cells[0].m_color));
    EXPECT_EQ(32, cells[0].m_size);
    EXPECT_EQ(12, cells[0].m_x);
    EXPECT_EQ(20, cells[0].m_y);
    // Cell 0 is white and cell 16 black, both twice the size of the greys, so grey k is cell 1 +
    // k. Odd k sits e = 13 lower, at 27.
    for (int k = 0; k < 15; k++) {
        const CColorPickerCell& c = cells[1 + k];
        EXPECT_EQ(Rgb(RGB(levels[k], levels[k], levels[k])), Rgb(c.m_color)) << "grey " << k;
        EXPECT_EQ(16, c.m_size);
        EXPECT_EQ(44 + k * 8, c.m_x) << "grey " << k;
        EXPECT_EQ(k % 2 ? 27 : 14, c.m_y) << "grey " << k;
    }
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(cells[16].m_color));
    EXPECT_EQ(187, cells[16].m_x);
    EXPECT_EQ(32, cells[16].m_size);
}

TEST(ColorPickerGeometry, HitTestsFindTheCellUnderThePoint)
{
    const std::vector<CColorPickerCell> hex = BuildHexagonCells(130, 130);
    // (131, 65) is outside the 130 pixel face and still hits cell 91: the hit test knows the
    // cells, not the control's edge.
    struct Case
    {
        int x, y, want;
        const char* what;
    } cases[] = {
        {65, 65, 0, "centre"},
        {76, 65, 1, "first ring cell"},
        {131, 65, 91, "outer ring cell"},
        {0, 0, -1, "corner outside every hexagon"},
        {129, 129, -1, "other corner"},
        {-5, 65, -1, "left of the control"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, HitTestCells(hex, POINT{c.x, c.y})) << c.what;
    // Each cell's own centre finds that cell.
    for (size_t i = 0; i < hex.size(); i++)
        EXPECT_EQ((int)i, HitTestCells(hex, POINT{hex[i].m_x, hex[i].m_y})) << "centre of cell " << i;
}

TEST(ColorPickerGeometry, TheLastCellOfTheColourIsSelected)
{
    std::vector<CColorPickerCell> cells;
    cells.push_back(MakeCell(10, 10, 5, RGB(255, 0, 0)));
    cells.push_back(MakeCell(20, 10, 5, RGB(0, 0, 255)));
    cells.push_back(MakeCell(30, 10, 5, RGB(255, 0, 0)));
    EXPECT_EQ(2, SelectedCell(cells, RGB(255, 0, 0)));
    EXPECT_EQ(1, SelectedCell(cells, RGB(0, 0, 255)));
    EXPECT_EQ(-1, SelectedCell(cells, RGB(0, 255, 0)));

    const std::vector<CColorPickerCell> grey = BuildGreyCells(200, 40);
    // The stored, snapped colour is what counts: 192 is cell 1 + 3 = 4, while the unsnapped 195 is
    // found nowhere.
    EXPECT_EQ(4, SelectedCell(grey, RGB(192, 192, 192))) << "195 is shown as 192";
    EXPECT_EQ(-1, SelectedCell(grey, RGB(195, 195, 195)));
}

TEST(ColorPickerGeometry, LuminanceRowsAndFieldMapping)
{
    int t = 0, b = 0;
    EXPECT_FALSE(LuminanceRows(10, &t, &b)) << "a strip of 10 pixels has no rows";
    EXPECT_FALSE(LuminanceRows(0, &t, &b));
    // Five pixels stay free at the top and the bottom, so a height of 85 gives rows 5 to 80.
    ASSERT_TRUE(LuminanceRows(85, &t, &b));
    EXPECT_EQ(5, t);
    EXPECT_EQ(80, b);
    struct LumCase
    {
        int y;
        double want;
    } lums[] = {{5, 1.0}, {80, 0.0}, {0, 1.0}, {200, 0.0}, {20, 0.8}};
    // The value is (b - y) / (b - t), held between 0 and 1: row 20 gives 60 / 75 = 0.8.
    for (const auto& c : lums)
        EXPECT_DOUBLE_EQ(c.want, LuminanceAtRow(c.y, t, b)) << "row " << c.y;
    // Equal top and bottom rows make the divisor zero, and 0 / 0 must not come out as NaN.
    EXPECT_FALSE(std::isnan(LuminanceAtRow(5, 5, 5)));

    double hue = -1, sat = -1;
    // Hue divides by the width and saturation by the height, so a field lacking either is refused.
    EXPECT_FALSE(FieldHueSat(3, 3, 0, 80, &hue, &sat));
    EXPECT_FALSE(FieldHueSat(3, 3, 120, 0, &hue, &sat));
    ASSERT_TRUE(FieldHueSat(30, 20, 120, 80, &hue, &sat));
    EXPECT_DOUBLE_EQ(0.25, hue);
    EXPECT_DOUBLE_EQ(0.75, sat);
}

TEST(ColorPickerGeometry, MarkersSitOnTheValue)
{
    // y is 5 + 0.5 * (85 - 5) = 45, and x lies 6 to the right of the 14 passed in.
    const POINT lum = LuminanceMarker(14, 5, 85, 0.5);
    EXPECT_EQ(20, lum.x);
    EXPECT_EQ(45, lum.y);
    const RECT lr = MarkerRect(lum, FaceLuminance);
    // The rectangle is centred on its point and has an odd size: four pixels each side for the
    // strip, nine each side for the field.
    EXPECT_EQ(16, lr.left);
    EXPECT_EQ(41, lr.top);
    EXPECT_EQ(9, lr.right - lr.left);
    // FieldMarker undoes FieldHueSat: 0.25 * 120 = 30 and (1 - 0.75) * 80 = 20.
    const POINT f = FieldMarker(120, 80, 0.25, 0.75);
    EXPECT_EQ(30, f.x);
    EXPECT_EQ(20, f.y);
    const RECT fr = MarkerRect(f, FaceField);
    EXPECT_EQ(21, fr.left);
    EXPECT_EQ(19, fr.bottom - fr.top);
}

TEST(ColorPickerGeometry, CustomPageNumbersRoundTripOneHigh)
{
    // Going to a double and back is not the identity: 100 comes back as 101 and 254 as 255, while
    // 16 and 255 stay. Converting a stored number again can therefore change it.
    struct Case
    {
        int n, back;
    } cases[] = {{100, 101}, {16, 16}, {0, 1}, {254, 255}, {255, 255}, {128, 129}};
    for (const auto& c : cases)
        EXPECT_EQ(c.back, UnitToNumber(NumberToUnit(c.n))) << "number " << c.n;
    EXPECT_DOUBLE_EQ(1.0, NumberToUnit(255)) << "capped at 1";
    // Values outside 0 to 1 give 255, negative ones too, and so does NaN, for which range
    // comparisons are false. 0.5 * 255 = 127.5 goes up to 128.
    struct Unit
    {
        double d;
        int want;
    } units[] = {{0, 0}, {1, 255}, {0.5, 128}, {1.5, 255}, {-0.5, 255}, {NAN, 255}};
    for (const auto& u : units)
        EXPECT_EQ(u.want, UnitToNumber(u.d)) << "double " << u.d;
}

TEST(ColorPickerGeometry, GreyCellsComeBackFromHlsOneLowerForSomeLevels)
{
    // Levels 180, 90 and 45 lose one on the way through HLS; the dialog's test expects the same
    // loss after a click on those grey cells.
    struct Case
    {
        int level, want;
    } cases[] = {{180, 179}, {90, 89}, {45, 44}, {240, 240}, {225, 225}, {192, 192}, {30, 30}, {255, 255}, {0, 0}};
    for (const auto& c : cases) {
        double h, s, l;
        // The order is h, s, l here but h, l, s in the call below. All are doubles, so a swap
        // would compile.
        CDrawHelper::RgbToHls(RGB(c.level, c.level, c.level), &h, &s, &l);
        const COLORREF got = CDrawHelper::HlsDegreesToRgb(h, l, s);
        EXPECT_EQ(Rgb(RGB(c.want, c.want, c.want)), Rgb(got)) << "grey " << c.level;
    }
}

} // namespace
