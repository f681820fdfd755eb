// The sizes and places of thumbnails: decode scale, the fit into the box,
// the cell height, and the four pictures of a folder thumbnail.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/ThumbnailGeometry.h"

namespace {

TEST(ThumbnailDecodeScale, FirstRowOfTheTableThatTheListedSizeExceedsWins)
{
    struct Case
    {
        int32_t width, height, boxWidth, boxHeight, scale;
    } cases[] = {
        {5000, 4000, 120, 90, 20},  // 20-megapixel photo
        {2000, 1500, 120, 90, 16},  // 2000 / 20 = 100 fits, / 16 = 125 does not
        {1600, 1200, 120, 90, 8},
        {640, 480, 120, 90, 4},
        {480, 360, 120, 90, 0},     // exactly 4 x the box: full size
        {100, 2000, 120, 90, 20},   // a tall strip goes by its height
        {0, 0, 120, 90, 0},         // not listed (no header): full size
        {1600, 1200, 200, 150, 4},  // 1600 / 8 = 200 is not above 200, / 4 is
        {1608, 1200, 200, 150, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scale, ThumbnailDecodeScale(c.width, c.height, c.boxWidth, c.boxHeight))
            << c.width << " x " << c.height << " in " << c.boxWidth << " x " << c.boxHeight;
}

TEST(ThumbnailFit, LargerRatioDecidesAndSmallPicturesAreNotEnlarged)
{
    struct Case
    {
        int32_t width, height;
        bool reduced;
        int32_t fitWidth, fitHeight;
    } cases[] = {
        {1600, 1200, true, 120, 90},
        {320, 240, true, 120, 90},
        {121, 90, true, 120, 89},   // single-precision ratio, truncated
        {90, 200, true, 40, 89},    // 200 / (200 / 90.f) is just below 90
        {2000, 5, true, 120, 1},    // very wide: the short side stays visible
        {5, 2000, true, 1, 90},
        {120, 90, false, 120, 90},  // exactly the box
        {100, 50, false, 100, 50},
        {1, 1, false, 1, 1},
        {0, 0, false, 0, 0},        // nothing decoded
    };
    for (const Case& c : cases) {
        int32_t w = -1, h = -1;
        EXPECT_EQ(c.reduced, FitThumbnailSize(c.width, c.height, 120, 90, &w, &h)) << c.width << " x " << c.height;
        EXPECT_EQ(c.fitWidth, w) << c.width << " x " << c.height;
        EXPECT_EQ(c.fitHeight, h) << c.width << " x " << c.height;
    }
}

TEST(ThumbnailCell, CaptionRowIsDroppedWhenTheCellWouldBeHigherThanWide)
{
    struct Case
    {
        int32_t width, height, cell;
        uint8_t captionFits;
    } cases[] = {
        {120, 90, 114, 1},
        {200, 150, 174, 1},
        {114, 90, 114, 1},  // exactly as high as wide: the caption stays
        {113, 90, 102, 0},
        {80, 70, 82, 0},
        {40, 30, 42, 0},
    };
    for (const Case& c : cases) {
        uint8_t fits = 9;
        EXPECT_EQ(c.cell, ThumbnailCellHeight(c.width, c.height, 6, 12, &fits)) << c.width << " x " << c.height;
        EXPECT_EQ(c.captionFits, fits) << c.width << " x " << c.height;
    }
}

TEST(FolderThumbnail, CellsBelowOnePixelLeaveTheFolderPictureAlone)
{
    struct Case
    {
        int32_t boxWidth, boxHeight, cellWidth, cellHeight;
        bool usable;
    } cases[] = {
        {120, 90, 45, 25, true},
        {200, 150, 85, 55, true},
        {32, 42, 1, 1, true},
        {31, 90, 0, 25, false},  // no division by a zero-wide cell
        {120, 41, 45, 0, false},
        {20, 20, -5, -10, false},
    };
    for (const Case& c : cases) {
        const FolderCell cell = FolderPictureCell(c.boxWidth, c.boxHeight);
        EXPECT_EQ(c.cellWidth, cell.width) << c.boxWidth << " x " << c.boxHeight;
        EXPECT_EQ(c.cellHeight, cell.height) << c.boxWidth << " x " << c.boxHeight;
        EXPECT_EQ(c.usable, cell.usable) << c.boxWidth << " x " << c.boxHeight;
        int32_t w = 0, h = 0;
        EXPECT_EQ(c.usable, FolderPictureSize(640, 480, cell, &w, &h)) << c.boxWidth << " x " << c.boxHeight;
    }
}

TEST(FolderThumbnail, PicturesAreSizedForTheCellAndPlacedTwoByTwo)
{
    const FolderCell cell = FolderPictureCell(120, 90);  // 45 x 25
    struct Case
    {
        const char* what;
        int32_t width, height, newWidth, newHeight;
        int32_t x0, y0, x3, y3;  // picture 0 (top left) and 3 (bottom right)
    } cases[] = {
        // Landscape: the cell width, height from the aspect (may exceed the
        // cell height: centring then moves it up).
        {"landscape", 320, 240, 45, 33, 10, 16, 65, 51},
        {"portrait", 240, 320, 18, 25, 23, 20, 78, 55},
        {"square larger than the cell", 30, 30, 25, 25, 20, 20, 75, 55},
        {"small landscape keeps its size", 20, 10, 20, 10, 22, 27, 77, 62},
        {"very wide", 2000, 5, 45, 1, 10, 32, 65, 67},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        ASSERT_TRUE(FolderPictureSize(c.width, c.height, cell, &w, &h)) << c.what;
        EXPECT_EQ(c.newWidth, w) << c.what;
        EXPECT_EQ(c.newHeight, h) << c.what;
        int32_t x = 0, y = 0;
        FolderPicturePlace(0, cell, w, h, &x, &y);
        EXPECT_EQ(c.x0, x) << c.what;
        EXPECT_EQ(c.y0, y) << c.what;
        FolderPicturePlace(3, cell, w, h, &x, &y);
        EXPECT_EQ(c.x3, x) << c.what;
        EXPECT_EQ(c.y3, y) << c.what;
    }
    int32_t w = 0, h = 0;
    EXPECT_FALSE(FolderPictureSize(0, 0, cell, &w, &h)) << "a picture without area is skipped";
}

} // namespace
