// The colour bar's geometry: grid, extra rows, cell placement, fitting the
// cells to a control and a control's column count.
#include <gtest/gtest.h>

#include "ui/extras/ColorBarLayout.h"

namespace {

// An RGB() value leaves the top byte zero, so this all-ones value cannot collide with a real
// colour. The tables below pass it to select the automatic colour, and cells that hold no colour
// carry it too.
const COLORREF kNone = static_cast<COLORREF>(-1);

::testing::AssertionResult SameRect(const CRect& actual, const CRect& expected)
{
    // Comparing whole rectangles lets a single expectation cover four edges. An expected CRect()
    // means the cell is not placed at all.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << ") instead of (" << expected.left << "," << expected.top
                                         << "," << expected.right << "," << expected.bottom << ")";
}

TEST(ColorBarLayoutTest, GridColumnsAndRows)
{
    const struct
    {
        // With no usable column count the grid takes the whole part of the square root plus one:
        // 40 colours give 6 + 1 = 7 columns. Rows are then rounded up, so 40 / 7 gives 6. Docked
        // with two rows, the division runs the other way: 20 / 2 = 10 columns.
        int colors, columns, rowsDockHorz, columnsDockVert;
        BOOL docked, horizontal;
        int expectColumns, expectRows;
        const char* what;
    } cases[] = {
        {20, 0, 0, 0, FALSE, TRUE, 5, 4, "twenty colours: 5 x 4"},
        {16, 0, 0, 0, FALSE, TRUE, 5, 4, "a square count still gets one column more than its root"},
        {21, 0, 0, 0, FALSE, TRUE, 5, 5, "a partial last row counts"},
        {1, 0, 0, 0, FALSE, TRUE, 2, 1, "one colour"},
        {0, 0, 0, 0, FALSE, TRUE, 1, 0, "no colours: no rows"},
        {40, 8, 0, 0, FALSE, TRUE, 8, 5, "columns asked for"},
        {40, -3, 0, 0, FALSE, TRUE, 7, 6, "negative columns: chosen from the count"},
        {20, 0, 2, 3, TRUE, TRUE, 10, 2, "docked, horizontal size: rows given"},
        {20, 0, 2, 3, TRUE, FALSE, 3, 7, "docked, vertical size: columns given"},
        {20, 0, 0, 3, TRUE, TRUE, 3, 7, "docked horizontally without rows: the vertical columns"},
        {20, 0, 2, 3, FALSE, TRUE, 5, 4, "floating: the docked counts do not apply"},
        {20, 4, 0, 0, TRUE, TRUE, 4, 5, "docked without docked counts: columns asked for"},
    };
    for (const auto& c : cases)
    {
        const CSize grid = ColorGridColumnsAndRows(c.colors, c.columns, c.rowsDockHorz, c.columnsDockVert, c.docked,
                                                   c.horizontal);
        // The CSize holds counts, not pixels: cx is the number of columns and cy the number of
        // rows.
        EXPECT_EQ(c.expectColumns, grid.cx) << c.what;
        EXPECT_EQ(c.expectRows, grid.cy) << c.what;
    }
}

TEST(ColorBarLayoutTest, ExtraHeightAndSize)
{
    const struct
    {
        // The document section adds 4 + 24 + 4 for its caption and margins plus 16 for each row of
        // colours. Seven colours in five columns need two rows, so with the automatic row the
        // total is 24 + 4 + 32 + 24 + 4 = 88.
        BOOL automatic, more, documentsShown;
        int documents, columns;
        int expectExtra;
        const char* what;
    } cases[] = {
        {FALSE, FALSE, FALSE, 0, 5, 0, "palette only"},
        {TRUE, FALSE, FALSE, 0, 5, 24, "automatic row"},
        {FALSE, TRUE, FALSE, 0, 5, 28, "more-colours row and a margin above it"},
        {TRUE, TRUE, FALSE, 0, 5, 48, "both wide rows"},
        {TRUE, FALSE, TRUE, 7, 5, 24 + 4 + 2 * 16 + 24 + 4, "seven document colours take two rows of five"},
        {TRUE, FALSE, TRUE, 5, 5, 24 + 4 + 16 + 24 + 4, "a full row"},
        {TRUE, FALSE, FALSE, 7, 5, 24, "document section hidden while docked"},
        {TRUE, FALSE, TRUE, 0, 5, 24, "no document colours: no section"},
        {FALSE, FALSE, TRUE, 3, 0, 4 + 3 * 16 + 24 + 4, "no columns yet: one per row, no division by zero"},
    };
    for (const auto& c : cases)
    {
        // Only the flags and the document count are set. The cell size of 17 x 16, the wide-row
        // height of 24 and the margin of 4 behind the expected numbers are the defaults of the
        // structure.
        ColorBarMetrics m;
        m.hasAutomatic = c.automatic;
        m.hasMoreColors = c.more;
        m.documentsShown = c.documentsShown;
        m.documentCount = c.documents;
        EXPECT_EQ(c.expectExtra, ColorBarExtraHeight(m, c.columns)) << c.what;
        // Four palette rows are passed in, so the palette takes 4 * 16 + 8 = 72 pixels of height.
        // Five columns make 17 * 5 + 8 = 93 of width, and both wide rows bring the height to 48 +
        // 72 = 120, the client size used by the popup test below.
        const CSize size = ColorBarContentSize(m, c.columns, 4);
        EXPECT_EQ(17 * c.columns + 8, size.cx) << c.what;
        EXPECT_EQ(c.expectExtra + 4 * 16 + 8, size.cy) << c.what;
    }
}

// Twenty palette colours between an automatic row and a more-colours row,
// in the size the bar asks for (93 x 120).
std::vector<ColorCellInfo> StandardCells(BOOL automatic)
{
    std::vector<ColorCellInfo> cells;
    if (automatic)
        cells.push_back({colorCellAutomatic, FALSE, RGB(0, 0, 0)});
    // The reds run from 0 to 190 in steps of ten. RGB(30, 0, 0) is therefore the fourth palette
    // cell, while RGB(1, 2, 3) matches none and calls for the custom cell.
    for (int i = 0; i < 20; ++i)
        cells.push_back({colorCellColor, FALSE, RGB(i * 10, 0, 0)});
    cells.push_back({colorCellSeparator, FALSE, kNone});
    cells.push_back({colorCellMoreColors, FALSE, kNone});
    cells.push_back({colorCellCustom, FALSE, kNone});
    return cells;
}

TEST(ColorBarLayoutTest, CellsOfAPopupWithAutomaticAndMoreColors)
{
    const struct
    {
        // Without the custom cell the more-colours row is inset two pixels from the content edges,
        // 6 to 87. With it, the row stops at 70, two pixels before the 17-pixel cell at 72. Row
        // 100 to 118 and cell 101 to 117 share the centre 109.
        COLORREF selected;
        BOOL automatic;
        CRect more;
        CRect custom;
        const char* what;
    } cases[] = {
        {kNone, TRUE, CRect(6, 100, 87, 118), CRect(), "automatic chosen: no custom cell, full-width row"},
        {RGB(30, 0, 0), TRUE, CRect(6, 100, 87, 118), CRect(), "a palette colour: no custom cell"},
        {RGB(1, 2, 3), TRUE, CRect(6, 100, 70, 118), CRect(72, 101, 89, 117),
         "a colour of no cell: custom cell beside the row, centred on it"},
        {kNone, FALSE, CRect(6, 78, 70, 96), CRect(72, 79, 89, 95), "no automatic row: the custom cell shows"},
    };
    for (const auto& c : cases)
    {
        ColorLayoutInput in;
        in.client = CRect(0, 0, 93, 120);
        in.metrics.hasAutomatic = c.automatic;
        in.metrics.hasMoreColors = TRUE;
        in.selected = c.selected;
        const std::vector<ColorCellInfo> cells = StandardCells(c.automatic);
        const std::vector<CRect> rects = LayoutColorCells(cells, in);
        ASSERT_EQ(cells.size(), rects.size());
        // Leaving out the automatic cell moves each later index down by one and each later cell up
        // by 22 pixels, from 26 to 4. These two offsets let the same checks serve both layouts.
        const int first = c.automatic ? 1 : 0;
        const int top = c.automatic ? 26 : 4;
        if (c.automatic)
            EXPECT_TRUE(SameRect(rects[0], CRect(4, 4, 89, 26))) << c.what << ": automatic row";
        EXPECT_TRUE(SameRect(rects[first], CRect(4, top, 21, top + 16))) << c.what << ": first cell";
        // Five cells of 17 starting at 4 end at 89, which is the client width of 93 less its right
        // margin. A sixth would reach 106, so it has to start a new row.
        EXPECT_TRUE(SameRect(rects[first + 4], CRect(72, top, 89, top + 16))) << c.what << ": fifth cell ends the row";
        EXPECT_TRUE(SameRect(rects[first + 5], CRect(4, top + 16, 21, top + 32))) << c.what << ": sixth wraps";
        EXPECT_TRUE(SameRect(rects[first + 19], CRect(72, top + 48, 89, top + 64))) << c.what << ": last cell";
        // The palette ends at top + 64. The separator follows after a gap of four and is two
        // pixels high, and after another four comes the more-colours row at top + 74.
        EXPECT_TRUE(SameRect(rects[first + 20], CRect(4, top + 68, 89, top + 70))) << c.what << ": separator";
        EXPECT_TRUE(SameRect(rects[first + 21], c.more)) << c.what << ": more colours";
        EXPECT_TRUE(SameRect(rects[first + 22], c.custom)) << c.what << ": custom cell";
    }
}

TEST(ColorBarLayoutTest, DocumentSectionShownOrHidden)
{
    // Two cells a row: three colours, the document section (caption and one
    // colour), the more-colours row.
    const std::vector<ColorCellInfo> cells = {
        {colorCellColor, FALSE, RGB(1, 0, 0)},   {colorCellColor, FALSE, RGB(2, 0, 0)},
        {colorCellColor, FALSE, RGB(3, 0, 0)},   {colorCellSeparator, FALSE, kNone},
        {colorCellCaption, TRUE, kNone},         {colorCellColor, TRUE, RGB(4, 0, 0)},
        {colorCellSeparator, FALSE, kNone},      {colorCellMoreColors, FALSE, kNone},
        {colorCellCustom, FALSE, kNone},
    };
    const struct
    {
        BOOL show;
        // One rectangle for each entry of cells, in the same order. When the section is hidden,
        // the second separator gets an empty rectangle as well, although its own flag is FALSE,
        // and the more-colours row moves up by 46 pixels, from 92 to 46.
        CRect expect[9];
        const char* what;
    } cases[] = {
        {TRUE,
         {CRect(4, 4, 21, 20), CRect(21, 4, 38, 20), CRect(4, 20, 21, 36), CRect(4, 40, 38, 42), CRect(4, 44, 38, 66),
          CRect(4, 66, 21, 82), CRect(4, 86, 38, 88), CRect(6, 92, 19, 110), CRect(21, 93, 38, 109)},
         "floating: caption and document colour"},
        {FALSE,
         {CRect(4, 4, 21, 20), CRect(21, 4, 38, 20), CRect(4, 20, 21, 36), CRect(4, 40, 38, 42), CRect(), CRect(),
          CRect(), CRect(6, 46, 19, 64), CRect(21, 47, 38, 63)},
         "docked: the section goes and its separator is not doubled"},
    };
    for (const auto& c : cases)
    {
        ColorLayoutInput in;
        // The width is two cells and two margins, 2 * 17 + 8 = 42. The height of 200 is more than
        // either layout needs, so the expected positions follow from the cells and not from the
        // bottom edge.
        in.client = CRect(0, 0, 42, 200);
        in.metrics.hasMoreColors = TRUE;
        in.metrics.documentsShown = c.show;
        in.metrics.documentCount = 1;
        // The metrics keep a document count of one in both cases, so hiding the section depends on
        // the two flags alone. They are set from the same value to keep the metrics and the
        // placement in agreement.
        in.showDocuments = c.show;
        const std::vector<CRect> rects = LayoutColorCells(cells, in);
        ASSERT_EQ(cells.size(), rects.size());
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(SameRect(rects[i], c.expect[i])) << c.what << ", cell " << i;
    }
}

TEST(ColorBarLayoutTest, FittingCellsToAControl)
{
    const struct
    {
        // The largest cell that fits is found first and then reduced by one pixel. For 200 x 150,
        // 38 * 5 + 8 = 198 and 35 * 4 + 8 = 148 still fit, which gives 37 x 34. The cells then
        // take 193 x 144, and half of what is left over is an offset of 3 each way.
        CSize client;
        BOOL automatic, square, centre;
        int rows;
        CSize cell;
        // The row height keeps the 24 to 16 proportion, rounded down: a cell height of 35 gives 52
        // and 34 gives 51. Offsets stay at zero when the cells are larger than the control, as in
        // the tiny and negative cases.
        int rowHeight, horzOffset, vertOffset;
        const char* what;
    } cases[] = {
        {CSize(93, 72), FALSE, FALSE, FALSE, 4, CSize(16, 15), 24, 0, 0, "already fitting: one pixel less"},
        {CSize(93, 96), TRUE, FALSE, FALSE, 4, CSize(16, 15), 24, 0, 0, "the automatic row counts in the height"},
        {CSize(200, 150), FALSE, FALSE, TRUE, 4, CSize(37, 34), 52, 3, 3, "grown to the largest that fits, centred"},
        {CSize(200, 150), FALSE, TRUE, TRUE, 4, CSize(34, 34), 51, 11, 3, "square: the smaller side"},
        {CSize(200, 150), FALSE, TRUE, FALSE, 4, CSize(34, 34), 51, 0, 0, "not centred: no offsets"},
        {CSize(50, 40), FALSE, FALSE, FALSE, 4, CSize(7, 7), 12, 0, 0, "shrunk to an exact fit"},
        {CSize(50, 42), FALSE, FALSE, FALSE, 4, CSize(7, 7), 12, 0, 0, "shrunk to the first size below"},
        {CSize(5, 5), FALSE, TRUE, TRUE, 4, CSize(1, 1), 1, 0, 0, "a tiny control: cells stay one pixel"},
        {CSize(0, 0), FALSE, TRUE, TRUE, 4, CSize(1, 1), 1, 0, 0, "an empty control"},
        {CSize(-20, -20), TRUE, FALSE, TRUE, 4, CSize(1, 1), 1, 0, 0, "a negative size"},
        {CSize(300, 300), FALSE, FALSE, FALSE, 0, CSize(57, 15), 24, 0, 0,
         "no rows: the height cannot be met and the cell keeps its height"},
    };
    for (const auto& c : cases)
    {
        ColorBarMetrics m;
        m.hasAutomatic = c.automatic;
        // The grid is fixed at five columns. Each case starts from fresh default metrics, so one
        // fit cannot influence the next.
        const ColorFitResult fit = FitColorCellsToClient(m, 5, c.rows, c.client, c.square, c.centre);
        EXPECT_EQ(c.cell.cx, fit.cell.cx) << c.what;
        EXPECT_EQ(c.cell.cy, fit.cell.cy) << c.what;
        EXPECT_EQ(c.rowHeight, fit.rowHeight) << c.what;
        EXPECT_EQ(c.horzOffset, fit.horzOffset) << c.what;
        EXPECT_EQ(c.vertOffset, fit.vertOffset) << c.what;
    }
}

TEST(ColorBarLayoutTest, ColumnsOfAControl)
{
    const struct
    {
        int colors;
        CSize rect;
        // A result of -1 leaves the choice to ColorGridColumnsAndRows, which picks columns from
        // the colour count when given a negative number. A width of 8 is used up by the two
        // margins of four, so no column can be worked out from it.
        int expect;
        const char* what;
    } cases[] = {
        {20, CSize(100, 100), 5, "square rectangle"},
        {0, CSize(100, 100), 5, "no palette: twenty colours"},
        {20, CSize(200, 50), 9, "wide and low: more columns"},
        {20, CSize(30, 100), 3, "narrow and tall: few columns"},
        {4, CSize(100, 100), 2, "four colours"},
        {20, CSize(8, 100), -1, "no width left: the grid rule decides"},
        {20, CSize(0, 0), -1, "empty rectangle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expect, ColorControlColumns(c.colors, c.rect)) << c.what;
}

}  // namespace
