// The batch resize's sizes (aspect kept, fit in a box) and the choice of a
// reduced JPEG decode that leaves the result as a full decode gives it.
#include <gtest/gtest.h>

#include "tools/core/BatchSize.h"

namespace {

// byWidth tells which of width and height is the given one. The other must have no effect, so the
// cases fill it with 999 or 0.
struct AspectCase {
    int32_t sourceWidth, sourceHeight;
    bool byWidth;
    int32_t width, height;
    int32_t expectedWidth, expectedHeight;
};

// The free side is the given side times the source ratio, cut down to a whole number. For
// 4000x2999 at width 800 that is 599.8, so 599; for 1000x1 at width 100 it is 0.1, raised to 1. A
// source of 1x100000 at width 30000 would need 3,000,000,000 rows, which is held at the largest
// int32_t instead of wrapping to a negative height.
TEST(BatchSize, KeepAspectTruncatesAndNeverGoesBelowOne)
{
    const AspectCase cases[] = {
        {400, 300, true, 120, 999, 120, 90},
        {400, 300, false, 999, 120, 160, 120},
        {1000, 333, true, 100, 0, 100, 33},
        {1000, 1, true, 100, 0, 100, 1},
        {1, 1000, false, 0, 100, 1, 100},
        {3, 1000, false, 0, 100, 1, 100},  // 0.3 would truncate to 0
        {4000, 3000, true, 800, 0, 800, 600},
        {4000, 2999, true, 800, 0, 800, 599},
        {640, 480, true, 1280, 0, 1280, 960},  // enlarging
        {1, 100000, true, 30000, 0, 30000, 2147483647},  // too tall for 32 bits: the resize refuses it
    };
    for (const AspectCase& c : cases) {
        const BatchPixelSize size = KeepAspectSize(c.sourceWidth, c.sourceHeight, c.byWidth, c.width, c.height);
        EXPECT_EQ(c.expectedWidth, size.width) << c.sourceWidth << "x" << c.sourceHeight << " by width " << c.byWidth;
        EXPECT_EQ(c.expectedHeight, size.height) << c.sourceWidth << "x" << c.sourceHeight << " by width " << c.byWidth;
    }
}

struct BoxCase {
    int32_t sourceWidth, sourceHeight, boxWidth, boxHeight;
    int32_t expectedWidth, expectedHeight;
};

// The side that needs the stronger reduction sets the scale for both. For 400x300 in 800x100 the
// height needs 1/3, so the width is 133.3, cut to 133. For 5000x2 in 100x100 the scale is 1/50,
// and the height of 0.04 is raised to 1. A picture that fits already is never enlarged.
TEST(BatchSize, FitInBoxTouchesTheBoxOrKeepsASmallPicture)
{
    const BoxCase cases[] = {
        {400, 300, 200, 200, 200, 150},
        {300, 400, 200, 200, 150, 200},
        {400, 300, 800, 800, 400, 300},  // smaller than the box: unchanged
        {400, 300, 800, 100, 133, 100},  // one side too big
        {5000, 2, 100, 100, 100, 1},     // a sliver keeps one row
        {4000, 3000, 1000, 750, 1000, 750},
    };
    for (const BoxCase& c : cases) {
        const BatchPixelSize size = FitInBoxPictureSize(c.sourceWidth, c.sourceHeight, c.boxWidth, c.boxHeight);
        EXPECT_EQ(c.expectedWidth, size.width) << c.sourceWidth << "x" << c.sourceHeight << " in " << c.boxWidth
                                               << "x" << c.boxHeight;
        EXPECT_EQ(c.expectedHeight, size.height) << c.sourceWidth << "x" << c.sourceHeight << " in " << c.boxWidth
                                                 << "x" << c.boxHeight;
    }
}

// Builds a query in which everything but the sizes permits a reduced decode, so a test can switch
// off one condition at a time. outputGif keeps its default, which must permit it too.
ScaledDecodeQuery Query(int32_t w, int32_t h, int32_t tw, int32_t th)
{
    ScaledDecodeQuery q;
    q.resize = true;
    q.colourJpeg = true;
    q.resampleMode = 4;
    q.kindAllows = true;
    q.sourceWidth = w;
    q.sourceHeight = h;
    q.targetWidth = tw;
    q.targetHeight = th;
    return q;
}

// The factor is source over target and must be the same whole number on both sides. The answer is
// the largest of 8, 4 and 2 that divides it: 12 takes 4 and leaves 3 for the resize, 6 takes 2,
// while 3 and 5 have no such divisor and give 1. A scale of 1 means a full decode.
TEST(BatchSize, ReducedDecodeOnlyWhereTheAreaAverageHidesIt)
{
    struct Case {
        const char* what;
        ScaledDecodeQuery query;
        int32_t expected;
    };
    // Each of these queries has the size of the "factor 4" case and differs in one field, so an
    // answer of 1 can only come from that field.
    ScaledDecodeQuery nearest = Query(4000, 3000, 1000, 750);
    nearest.resampleMode = 1;
    ScaledDecodeQuery bspline = Query(4000, 3000, 1000, 750);
    bspline.resampleMode = 2;
    ScaledDecodeQuery gif = Query(4000, 3000, 1000, 750);
    gif.outputGif = true;
    ScaledDecodeQuery grey = Query(4000, 3000, 1000, 750);
    grey.colourJpeg = false;
    ScaledDecodeQuery rotate = Query(4000, 3000, 1000, 750);
    rotate.kindAllows = false;
    ScaledDecodeQuery noResize = Query(4000, 3000, 1000, 750);
    noResize.resize = false;
    // Mode 0 has to allow the reduction just as mode 4 does, so this query has a factor of 8 and
    // expects 8.
    ScaledDecodeQuery mode0 = Query(4000, 3000, 500, 375);
    mode0.resampleMode = 0;
    const Case cases[] = {
        {"factor 4", Query(4000, 3000, 1000, 750), 4},
        {"factor 8", Query(4000, 3000, 500, 375), 8},
        {"factor 16 takes 8", Query(4000, 3200, 250, 200), 8},
        {"factor 2", Query(4000, 3000, 2000, 1500), 2},
        {"factor 6 takes 2", Query(6000, 3000, 1000, 500), 2},
        {"factor 12 takes 4", Query(6000, 3000, 500, 250), 4},
        {"factor 5 decodes fully", Query(4000, 3000, 800, 600), 1},
        {"factor 3 decodes fully", Query(3000, 3000, 1000, 1000), 1},
        {"4000 x 2999 by width 800", Query(4000, 2999, 800, 599), 1},
        {"sides not alike", Query(4000, 3000, 1000, 500), 1},
        {"width not a multiple", Query(4001, 3000, 1000, 750), 1},
        {"enlarging", Query(400, 300, 800, 600), 1},
        {"one side the same", Query(4000, 3000, 4000, 750), 1},
        {"nearest pixel", nearest, 1},
        {"B-spline", bspline, 1},
        {"other averaging mode", mode0, 8},
        {"GIF output", gif, 1},
        {"grey JPEG", grey, 1},
        {"kind with a rotation", rotate, 1},
        {"no resize", noResize, 1},
        {"zero target", Query(4000, 3000, 0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ChooseDecodeScale(c.query)) << c.what;
}

}  // namespace
