// Page geometry of the print job and its preview: image placement with
// alignment, stretch and caption, contact-sheet cells, the fitting of an
// image into a cell, the preview's scale and fonts, and the cache budget.
#include <gtest/gtest.h>

#include "tools/core/PrintJobLayout.h"

using namespace printlayout;

namespace {

struct PlaceCase {
    int imageWidth, imageHeight;
    int alignment;
    bool stretch;
    int x, y, width, height;
};

TEST(PrintJobLayout, FullImagePlacementByAlignmentAndStretch)
{
    // A 4096 x 6144 area at (100, 200): powers of two keep the stretch exact.
    const Rect area{100, 200, 100 + 4096, 200 + 6144};
    const PlaceCase cases[] = {
        // Natural size: column and row from the alignment.
        {1000, 500, 0, false, 100, 200, 1000, 500},
        {1000, 500, 1, false, 100 + 1548, 200, 1000, 500},
        {1000, 500, 2, false, 4196 - 1000, 200, 1000, 500},
        {1000, 500, 4, false, 100 + 1548, 200 + 2822, 1000, 500},
        {1000, 500, 8, false, 4196 - 1000, 6344 - 500, 1000, 500},
        // Larger than the area: centring never goes left of or above it.
        {5000, 7000, 4, false, 100, 200, 5000, 7000},
        {5000, 7000, 8, false, 4196 - 5000, 6344 - 7000, 5000, 7000},
        // Wide image stretched: touches left and right, the row places it.
        {1024, 512, 0, true, 100, 200, 4096, 2048},
        {1024, 512, 3, true, 100, 200 + 2048, 4096, 2048},
        {1024, 512, 6, true, 100, 6344 - 2048, 4096, 2048},
        {1024, 512, 2, true, 100, 200, 4096, 2048},  // the column does not count
        // Tall image stretched (grows): touches top and bottom, the column places it.
        {512, 3072, 1, true, 100 + 1536, 200, 1024, 6144},
        {512, 3072, 5, true, 4196 - 1024, 200, 1024, 6144},
        {512, 3072, 6, true, 100, 200, 1024, 6144},  // the row does not count
        // Equal ratios go by the height.
        {2048, 3072, 8, true, 100, 200, 4096, 6144},
    };
    for (const PlaceCase& c : cases) {
        const Placement p = PlaceFullImage(c.imageWidth, c.imageHeight, area, 4096, 6144, c.alignment, c.stretch);
        EXPECT_EQ(c.x, p.x) << c.imageWidth << "x" << c.imageHeight << " a" << c.alignment << " s" << c.stretch;
        EXPECT_EQ(c.y, p.y) << c.imageWidth << "x" << c.imageHeight << " a" << c.alignment << " s" << c.stretch;
        EXPECT_EQ(c.width, p.width) << c.imageWidth << "x" << c.imageHeight << " a" << c.alignment;
        EXPECT_EQ(c.height, p.height) << c.imageWidth << "x" << c.imageHeight << " a" << c.alignment;
    }
}

TEST(PrintJobLayout, CaptionSqueezesTheImageAndSpansByStretch)
{
    const Rect area{300, 300, 4800, 6300};
    struct Case {
        bool stretch;
        int right;
    } cases[] = {{false, 4800}, {true, 300 + 4500}};
    for (const Case& c : cases) {
        const Placement p = PlaceFullImage(1000, 500, area, 4500, 6000, 0, c.stretch);
        const CaptionLayout caption = PlaceCaption(p, 100, c.stretch, area.right);
        EXPECT_EQ(p.x, caption.strip.left);
        EXPECT_EQ(p.y + p.height - 100, caption.strip.top);
        EXPECT_EQ(p.y + p.height, caption.strip.bottom);
        EXPECT_EQ(c.right, caption.strip.right) << "stretch " << c.stretch;
        EXPECT_EQ(p.height - 100, caption.imageHeight);
        EXPECT_EQ(c.stretch ? 4500 : 1000, p.width);  // the width is kept
    }
}

TEST(PrintJobLayout, ContactCellsOfAPage)
{
    // Ten items on 3 x 3: page 2 holds index 9 alone, top left.
    const std::vector<Cell> second = ContactCells(2, 3, 3, 10);
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(9, second[0].index);
    EXPECT_EQ(0, second[0].row);
    EXPECT_EQ(0, second[0].column);

    const std::vector<Cell> first = ContactCells(1, 3, 3, 10);
    ASSERT_EQ(9u, first.size());
    EXPECT_EQ(5, first[5].index);
    EXPECT_EQ(1, first[5].row);
    EXPECT_EQ(2, first[5].column);

    // Seven items on 2 x 3 (rows x columns): page 2 ends after index 6.
    const std::vector<Cell> partial = ContactCells(2, 2, 3, 7);
    ASSERT_EQ(1u, partial.size());
    EXPECT_EQ(6, partial[0].index);
    EXPECT_TRUE(ContactCells(3, 3, 3, 10).empty());
}

TEST(PrintJobLayout, ContactGridLeavesGapsAndRefusesNoRoom)
{
    struct Case {
        int fitWidth, fitHeight, rows, columns, gap;
        int cw, ch;
        bool valid;
    } cases[] = {
        {4500, 6000, 3, 3, 60, 1460, 1960, true},
        {4500, 6000, 1, 1, 60, 4500, 6000, true},
        {4500, 6000, 20, 20, 300, (4500 - 19 * 300) / 20, (6000 - 19 * 300) / 20, false},
        {100, 100, 20, 20, 9, (100 - 171) / 20, (100 - 171) / 20, false},
        {4500, 6000, 0, 3, 60, 0, 0, false},
    };
    for (const auto& c : cases) {
        const Grid g = ContactGrid(c.fitWidth, c.fitHeight, c.rows, c.columns, c.gap, c.gap);
        EXPECT_EQ(c.valid, g.Valid()) << c.rows << "x" << c.columns;
        if (c.rows > 0) {
            EXPECT_EQ(c.cw, g.cellWidth) << c.rows << "x" << c.columns;
            EXPECT_EQ(c.ch, g.cellHeight) << c.rows << "x" << c.columns;
        }
    }
}

TEST(PrintJobLayout, ImageInCellGoesThroughResolutionAndOnlyShrinks)
{
    struct Case {
        int w, h, dpiX, dpiY;
        bool printing;
        int cellW, cellH, hc;
        bool draws;
        int x, y, width, height;
    } cases[] = {
        // 600 x 300 at 300 dpi on a 600 dpi printer: 1200 x 600, centred.
        {600, 300, 300, 300, true, 2000, 2000, 0, true, 1000 + 400, 2000 + 700, 1200, 600},
        // No resolution (0 or negative) counts as 96.
        {96, 48, 0, 0, true, 2000, 2000, 0, true, 1000 + 700, 2000 + 850, 600, 300},
        {96, 48, -72, -1, true, 2000, 2000, 0, true, 1000 + 700, 2000 + 850, 600, 300},
        // Too large: shrunk into the room above the caption.
        {4000, 1000, 600, 600, true, 1000, 1000, 100, true, 1000, 2000 + 325, 1000, 250},
        // On the screen the resolution is not used and small images stay small.
        {600, 300, 300, 300, false, 2000, 2000, 0, true, 1000 + 700, 2000 + 850, 600, 300},
        // No room above the caption: caption only.
        {600, 300, 300, 300, true, 2000, 100, 100, false, 0, 0, 0, 0},
        {600, 300, 300, 300, true, 2000, 100, 150, false, 0, 0, 0, 0},
        {600, 300, 300, 300, true, 0, 2000, 0, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const CellImage r =
            FitImageInCell(c.w, c.h, c.dpiX, c.dpiY, 600, 600, c.printing, 1000, 2000, c.cellW, c.cellH, c.hc);
        EXPECT_EQ(c.draws, r.drawImage) << c.w << "x" << c.h << " dpi " << c.dpiX << " cell " << c.cellW << "x"
                                        << c.cellH << " hc " << c.hc;
        if (c.draws) {
            EXPECT_EQ(c.x, r.x) << c.w << "x" << c.h << " dpi " << c.dpiX;
            EXPECT_EQ(c.y, r.y) << c.w << "x" << c.h << " dpi " << c.dpiX;
            EXPECT_EQ(c.width, r.width) << c.w << "x" << c.h << " dpi " << c.dpiX;
            EXPECT_EQ(c.height, r.height) << c.w << "x" << c.h << " dpi " << c.dpiX;
        }
    }
}

TEST(PrintJobLayout, PreviewSheetFitsTheFrame)
{
    // A4 at 96 dpi (793 x 1122) in 330 x 480: the width ratio is the larger,
    // so the sheet spans the frame's width and is centred top to bottom.
    const PreviewSheet a4 = ComputePreviewSheet(793, 1122, Rect{20, 30, 350, 510});
    ASSERT_TRUE(a4.valid);
    EXPECT_NEAR(793.0 / 330.0, a4.scale, 1e-9);
    EXPECT_GE(a4.sheet.left, 20);
    EXPECT_LE(a4.sheet.right, 350);
    EXPECT_GE(a4.sheet.Width(), 329);
    EXPECT_EQ(466, a4.sheet.Height());
    EXPECT_EQ(30 + (480 - 466) / 2, a4.sheet.top);

    // Landscape Letter in the same frame: the width decides.
    const PreviewSheet wide = ComputePreviewSheet(1056, 816, Rect{0, 0, 330, 480});
    ASSERT_TRUE(wide.valid);
    EXPECT_NEAR(1056.0 / 330.0, wide.scale, 1e-9);
    EXPECT_EQ(255, wide.sheet.Height());
    EXPECT_EQ((480 - 255) / 2, wide.sheet.top);

    // Nothing to scale: a 0 x 0 paper or an empty frame.
    EXPECT_FALSE(ComputePreviewSheet(0, 0, Rect{0, 0, 330, 480}).valid);
    EXPECT_FALSE(ComputePreviewSheet(0, 1122, Rect{0, 0, 330, 480}).valid);
    EXPECT_FALSE(ComputePreviewSheet(793, 1122, Rect{0, 0, 0, 480}).valid);
}

TEST(PrintJobLayout, FontHeights)
{
    struct Case {
        int height;
        double s;
        int preview;
    } previews[] = {
        {-9, 2.4, -3},
        {-2, 2.4, -1},   // truncates to 0: would mean the default size
        {-1, 3.0, -1},
        {0, 2.0, -1},
        {-30, 2.0, -15},
        {20, 2.0, 1},    // a positive result above 1
    };
    for (const auto& c : previews)
        EXPECT_EQ(c.preview, ScalePreviewFontHeight(c.height, c.s)) << c.height << " / " << c.s;

    struct PrinterCase {
        int height, dpi, expected;
    } printers[] = {{-9, 600, -56}, {-10, 600, -63}, {12, 300, -38}, {-9, 96, -9}, {-9, 1200, -113}};
    for (const auto& c : printers)
        EXPECT_EQ(c.expected, PrinterFontHeight(c.height, c.dpi)) << c.height << " at " << c.dpi;
}

TEST(PrintJobLayout, LruBudgetDropsTheOldestButNeverTheNewest)
{
    LruBudget budget(100);
    EXPECT_TRUE(budget.Insert("a", 40).empty());
    EXPECT_TRUE(budget.Insert("b", 40).empty());
    EXPECT_TRUE(budget.Touch("a"));
    EXPECT_EQ(std::vector<std::string>{"b"}, budget.Insert("c", 40));
    EXPECT_EQ(80u, budget.Total());
    EXPECT_TRUE(budget.Contains("a"));
    EXPECT_FALSE(budget.Contains("b"));

    // Larger than the cap on its own: everything else goes, it stays.
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), budget.Insert("big", 500));
    EXPECT_EQ(1u, budget.Count());
    EXPECT_EQ(500u, budget.Total());

    // Inserting a known key again replaces its size.
    budget.Clear();
    budget.Insert("x", 30);
    budget.Insert("x", 50);
    EXPECT_EQ(1u, budget.Count());
    EXPECT_EQ(50u, budget.Total());
    EXPECT_FALSE(budget.Touch("gone"));
}

}  // namespace
