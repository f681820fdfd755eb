// The editor view's arithmetic: zoom modes and limits, mouse zoom steps,
// image/view mapping and the painted part, scrolling, panning, the
// selection clamp, status texts and navigation guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "editor/core/ViewGeometry.h"

namespace {

::testing::AssertionResult SameFraction(ZoomFraction expected, ZoomFraction actual)
{
    // Equal values: the step's reduction stops early (2 may be kept as 10 / 5).
    if (int64_t(expected.num) * actual.den == int64_t(actual.num) * expected.den)
        return ::testing::AssertionSuccess();
    // Both pairs are printed as held, because equal values may differ in form: 10/5 passes for
    // 2/1. The 64-bit cross products above compare them without division, so no rounding can hide
    // a small difference.
    return ::testing::AssertionFailure() << "got " << actual.num << "/" << actual.den << ", want " << expected.num
                                         << "/" << expected.den;
}

// Compares the four edges exactly and says nothing about whether right and bottom are inclusive.
// The tests below use both conventions, so check which one a function returns before reusing an
// expected rectangle.
bool SameRect(const ViewRect& a, const ViewRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Prints the edges in the order of a ViewRect initialiser, so that a failure can be held directly
// against the table row.
std::string Show(const ViewRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The expected fractions take 10 off the client's width and height, so 790 x 590 leaves 780 x 580.
// Fit image takes the smaller of 780 / 4000 = 0.195 and 580 / 3000 = 0.1933. A fit above 1 becomes
// 1/1, and results of either kind of mode are held between 1/100 and 32/1.
TEST(ZoomForMode, FitModesNeverEnlargeAndEveryFractionStaysWithinLimits)
{
    struct Case
    {
        // The mode is either a named constant or a plain percentage: 1600 stands for 1600/100.
        int32_t mode, clientWidth, clientHeight, imageWidth, imageHeight;
        // Compared by value, so 80/80 records the expected form but 1/1 would pass as well.
        ZoomFraction zoom;
        const char* text;
    } cases[] = {
        // 780 / 4000 is less than 580 / 3000? No: the height decides, unreduced.
        {kZoomModeFitImage, 790, 590, 4000, 3000, {580, 3000}, "19.33%"},
        {kZoomModeFitWidth, 790, 590, 4000, 3000, {780, 4000}, "19.50%"},
        {kZoomModeFitHeight, 790, 590, 4000, 3000, {580, 3000}, "19.33%"},
        {kZoomModeFitImage, 790, 590, 300, 6000, {580, 6000}, "9.67%"},   // a tall strip goes by its height
        {kZoomModeFitImage, 790, 590, 200, 100, {1, 1}, "100.00%"},        // small: never enlarged
        {kZoomModeFitWidth, 790, 590, 200, 8000, {1, 1}, "100.00%"},       // fit width ignores the height
        {kZoomModeFitWidth, 790, 590, 100000, 10, {1, 100}, "1.00%"},      // below the minimum
        {kZoomModeFitImage, 790, 590, 0, 0, {1, 100}, "1.00%"},            // no pixels
        {kZoomModeFitImage, 8, 8, 640, 480, {1, 100}, "1.00%"},            // client smaller than its margin
        {kZoomModeFullSize, 790, 590, 4000, 3000, {80, 80}, "100.00%"},
        {1600, 790, 590, 4000, 3000, {1600, 100}, "1600.00%"},
        {50, 790, 590, 4000, 3000, {50, 100}, "50.00%"},
        {5000, 790, 590, 4000, 3000, {32, 1}, "3200.00%"},                 // above the maximum
    };
    for (const Case& c : cases) {
        const ZoomFraction z = ZoomForMode(c.mode, c.clientWidth, c.clientHeight, c.imageWidth, c.imageHeight);
        EXPECT_TRUE(SameFraction(c.zoom, z)) << "mode " << c.mode << ", " << c.imageWidth << " x " << c.imageHeight;
        // The text is rounded to two decimals, not cut: 580 / 6000 = 9.667 % has to read 9.67%.
        EXPECT_EQ(c.text, ZoomPercentText(z)) << "mode " << c.mode;
    }
}

// What the view shows after a mode is applied: the zoom, the bars' centring
// on the image's middle and where the image then lies in the client.
TEST(ApplyZoomMode, SmallImagesAreCentredAndLargeOnesScrolledToTheirMiddle)
{
    struct Case
    {
        int32_t mode, imageWidth, imageHeight;
        // Right and bottom are the last pixels drawn, not one past them: an image 200 wide in a
        // client of 790 starts at (790 - 200) / 2 = 295 and ends at 295 + 200 - 1 = 494. At 1600 %
        // the left edge is 395 - 2000 x 16 = -31605.
        ViewRect imageRect;
        // The image point under the client's middle, truncated. In the fitted case the drawing
        // starts at x = 8, so (395 - 8) x 3000 / 580 = 2001.7 gives 2001, one beside the true
        // middle of 2000.
        ViewPoint imageAtCentre;
    } cases[] = {
        {kZoomModeFitImage, 200, 100, {295, 245, 494, 344}, {100, 50}},
        {kZoomModeFitImage, 4000, 3000, {8, 5, 780, 584}, {2001, 1500}},  // 773 x 580 drawn, x rounded
        {1600, 4000, 3000, {-31605, -23705, 32394, 24294}, {2000, 1500}},
        {kZoomModeFullSize, 0, 0, {195, 145, 594, 444}, {200, 150}},      // no image: laid out as 400 x 300
    };
    const ViewRect client = {0, 0, 790, 590};
    for (const Case& c : cases) {
        int32_t w = 0, h = 0, zw = 0, zh = 0;
        GeometryImageSize(c.imageWidth, c.imageHeight, &w, &h);
        const ZoomFraction z = ZoomForMode(c.mode, 790, 590, c.imageWidth, c.imageHeight);
        ZoomedSize(w, h, z, &zw, &zh);
        // The middle is passed in image pixels and the zoom beside it; scaling w / 2 beforehand
        // would apply the zoom twice.
        const int32_t scrollX = CenterScrollPosition(w / 2, z, client.left, client.right);
        const int32_t scrollY = CenterScrollPosition(h / 2, z, client.top, client.bottom);
        const ViewRect r = ImageRectInView(client, scrollX, scrollY, zw, zh);
        EXPECT_TRUE(SameRect(c.imageRect, r)) << "mode " << c.mode << ": " << Show(r);
        // (395, 295) is the middle of the 790 x 590 client. The rectangle's top left corner serves
        // as the origin of the mapping, which ties the scroll positions, the drawn rectangle and
        // the mapping back together in one check.
        const ViewPoint centre = ViewToImage(ViewPoint{395, 295}, z, ViewPoint{r.left, r.top});
        EXPECT_EQ(c.imageAtCentre.x, centre.x) << "mode " << c.mode;
        EXPECT_EQ(c.imageAtCentre.y, centre.y) << "mode " << c.mode;
    }
}

TEST(ZoomSteps, ClicksFromFullSizeWalkTheDocumentedLadderAndStopAtTheLimits)
{
    // The zoom is carried from click to click, so a wrong step also shifts the ones after it. From
    // 100 % upward a click adds one whole unit: 1/1, 2/1, 3/1 and so on to 32/1.
    ZoomFraction z = {1, 1};
    for (int step = 2; step <= 32; ++step) {
        z = ZoomStepIn(z);
        EXPECT_TRUE(SameFraction({step, 1}, z)) << "step in to " << step * 100 << " %";
    }
    EXPECT_TRUE(SameFraction({32, 1}, ZoomStepIn(z))) << "3200 % is the end";

    // The thousandths cut accumulates: 6.25 % becomes 6.2 %, and so on.
    const char* out[] = {"50.00%", "25.00%", "12.50%", "6.20%", "3.10%", "1.50%", "1.20%", "1.20%"};
    // Each click halves the zoom and cuts it to thousandths: 0.125 gives 0.0625, kept as 0.062,
    // then 0.031, then 0.0155, kept as 0.015. The next half, 0.0075, is too small, so the ladder
    // ends at 0.012 and a further click stays there.
    z = {1, 1};
    for (const char* text : out) {
        z = ZoomStepOut(z);
        EXPECT_EQ(text, ZoomPercentText(z));
    }
}

TEST(ZoomSteps, FractionalZoomsStepToTheirNeighbours)
{
    // Above 1 a step goes to the neighbouring whole number, below 1 it doubles or halves. 580 /
    // 3000 = 0.19333 doubles to 0.38667, cut to 0.386 = 193/500, and halves to 0.09667, cut to
    // 0.096 = 12/125. Exactly 1 goes up to 2 but down to 1/2.
    struct Case
    {
        ZoomFraction from, in, out;
    } cases[] = {
        {{3, 2}, {2, 1}, {1, 1}},                  // 150 %: ceil and floor
        {{580, 3000}, {193, 500}, {12, 125}},      // 19.33 %: doubled or halved, cut to thousandths
        {{80, 80}, {2, 1}, {1, 2}},                // an unreduced whole fraction
        {{1, 100}, {1, 50}, {3, 250}},             // the minimum steps out no further than 1.2 %
        {{32, 1}, {32, 1}, {31, 1}},
        {{1600, 100}, {17, 1}, {15, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameFraction(c.in, ZoomStepIn(c.from))) << c.from.num << "/" << c.from.den << " in";
        EXPECT_TRUE(SameFraction(c.out, ZoomStepOut(c.from))) << c.from.num << "/" << c.from.den << " out";
    }
    // The wheel with no delta keeps the zoom, cut and reduced.
    EXPECT_TRUE(SameFraction({193, 1000}, ZoomFromValue(580.0 / 3000.0)));
}

// Zooming in multiplies by client over band, here 800 / 400 = 2; zooming out divides by it. The
// result is not cut to thousandths as a click's is: 580/3000 doubled stays 1160/3000 = 29/75,
// where a click gives 193/500.
TEST(RubberBandZoom, HalfTheViewDoublesOrHalvesAndTheLimitsHold)
{
    struct Case
    {
        ZoomFraction from;
        bool zoomIn;
        int32_t bandWidth, bandHeight;
        ZoomFraction to;
    } cases[] = {
        {{1, 1}, true, 400, 300, {2, 1}},
        {{1, 1}, false, 400, 300, {1, 2}},           // not stuck at 1 / 1 by the truncated numerator
        {{80, 80}, false, 400, 300, {1, 2}},
        {{100, 100}, true, 400, 100, {2, 1}},        // the smaller ratio (width) decides
        {{16, 1}, true, 100, 100, {32, 1}},          // at most den x 32
        {{2, 100}, false, 80, 60, {1, 80}},          // at least den x 0.0125
        {{1, 100}, true, 1600, 1200, {1, 100}},      // band beyond the client: still within limits
        {{32, 1}, false, 1600, 1200, {32, 1}},
        {{580, 3000}, true, 400, 300, {29, 75}},
        {{5, 10}, true, 0, 300, {5, 10}},            // a band without area changes nothing
    };
    for (const Case& c : cases) {
        const ZoomFraction z = RubberBandZoom(c.from, c.zoomIn, 800, 600, c.bandWidth, c.bandHeight);
        EXPECT_TRUE(SameFraction(c.to, z)) << c.from.num << "/" << c.from.den << (c.zoomIn ? " in " : " out ")
                                           << c.bandWidth << " x " << c.bandHeight;
    }
    // One side of a single pixel is enough to count as a click, however long the other side is; a
    // band of 2 x 2 is already a drag.
    EXPECT_TRUE(IsClickRect({10, 10, 11, 200}));
    EXPECT_TRUE(IsClickRect({10, 10, 200, 11}));
    EXPECT_FALSE(IsClickRect({10, 10, 12, 12}));
}

TEST(MulDivRound, RoundsHalfAwayFromZeroWithoutOverflow)
{
    // A product that does not fit is held at the nearest 32-bit limit: 65536 x 65536 = 2^32 gives
    // INT32_MAX. A zero divisor gives 0. The Windows MulDiv returns -1 in both cases, so the two
    // are not interchangeable.
    struct Case
    {
        int32_t a, b, c, result;
    } cases[] = {
        {3, 1, 2, 2},   {-3, 1, 2, -2}, {3, -1, 2, -2}, {3, 1, -2, -2}, {1, 1, 3, 0},
        {2, 1, 3, 1},   {4000, 580, 3000, 773},          {100000, 32, 1, 3200000},
        {65536, 65536, 1, INT32_MAX},   {-65536, 65536, 1, INT32_MIN}, {7, 7, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, MulDivRound(c.a, c.b, c.c)) << c.a << " x " << c.b << " / " << c.c;
}

TEST(ImageAndViewCoordinates, MapBothWaysWithTheirRoundings)
{
    // The two directions round differently and do not undo each other on a reduced image. At
    // 580/3000 with origin 8, image x 3 lies at 0.58, rounded to 1, so view x 9; going back, 1 x
    // 3000 / 580 = 5.17 gives image x 5.
    struct Case
    {
        ZoomFraction zoom;
        ViewPoint origin, image, view;  // image -> view
        ViewPoint viewIn, imageOut;     // view -> image (truncated toward zero)
    } cases[] = {
        {{2, 1}, {-100, -50}, {50, 25}, {0, 0}, {1, 1}, {50, 25}},
        {{1, 3}, {0, 0}, {30, 31}, {10, 10}, {10, 11}, {30, 33}},
        {{580, 3000}, {8, 5}, {3, 4000}, {9, 778}, {9, 778}, {5, 3998}},
        {{2, 1}, {0, 0}, {-3, 0}, {-6, 0}, {-5, -1}, {-2, 0}},  // not -3: toward zero
    };
    for (const Case& c : cases) {
        const ViewPoint v = ImageToView(c.image, c.zoom, c.origin);
        EXPECT_EQ(c.view.x, v.x);
        EXPECT_EQ(c.view.y, v.y);
        const ViewPoint i = ViewToImage(c.viewIn, c.zoom, c.origin);
        EXPECT_EQ(c.imageOut.x, i.x) << c.zoom.num << "/" << c.zoom.den;
        EXPECT_EQ(c.imageOut.y, i.y) << c.zoom.num << "/" << c.zoom.den;
    }
    // The floating-point variant keeps the part of a pixel that the integer one drops: view x 1 at
    // 200 % is image x 0.5.
    const ViewPointF f = ViewToImageF({1.0f, 3.0f}, {2, 1}, {0, 0});
    EXPECT_FLOAT_EQ(0.5f, f.x);
    EXPECT_FLOAT_EQ(1.5f, f.y);
    // A rectangle is mapped corner by corner, with the origin added after scaling: 10 x 3 / 2 + 5
    // = 20 and 20 x 3 / 2 + 5 = 35.
    const ViewRect r = ImageToView(ViewRect{0, 0, 10, 20}, {3, 2}, {5, 5});
    EXPECT_TRUE(SameRect({5, 5, 20, 35}, r)) << Show(r);
}

TEST(VisibleImagePart, PaintsWholePixelsUnderTheClipIncludingTheLastRowAndColumn)
{
    struct Case
    {
        const char* what;
        ViewRect clip;
        ViewPoint origin;
        ZoomFraction zoom;
        int32_t imageWidth, imageHeight;
        bool visible;
        // Here right and bottom are one past the last pixel. Source edges are whole image pixels,
        // and the destination is worked back from them, so it may reach outside the clip: at 200 %
        // with origin -101, clip left 0 falls in image column 50, which is drawn from 50 x 2 - 101
        // = -1.
        ViewRect src, dst;
    } cases[] = {
        {"centred at 100 %", {0, 0, 790, 590}, {295, 245}, {1, 1}, 200, 100, true, {0, 0, 200, 100},
         {295, 245, 495, 345}},
        {"zoomed, a corner under a small update", {0, 0, 11, 11}, {-101, -51}, {2, 1}, 400, 300, true,
         {50, 25, 56, 31}, {-1, -1, 11, 11}},
        {"reduced", {10, 10, 20, 20}, {0, 0}, {1, 3}, 300, 300, true, {30, 30, 60, 60}, {10, 10, 20, 20}},
        {"rounded size never reads past the image", {0, 0, 100, 100}, {0, 0}, {1, 3}, 5, 5, true,
         {0, 0, 5, 5}, {0, 0, 2, 2}},
        {"update beside the image", {0, 0, 290, 590}, {295, 245}, {1, 1}, 200, 100, false, {}, {}},
        {"no pixels", {0, 0, 790, 590}, {0, 0}, {1, 1}, 0, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        int32_t zw = 0, zh = 0;
        // The zoomed size is rounded and can stand for more pixels than exist: 5 / 3 gives 2, and
        // 2 x 3 = 6, hence the expected source edge of 5.
        ZoomedSize(c.imageWidth, c.imageHeight, c.zoom, &zw, &zh);
        ViewRect src = {}, dst = {};
        EXPECT_EQ(c.visible,
                  VisibleImagePart(c.clip, c.origin, zw, zh, c.zoom, c.imageWidth, c.imageHeight, &src, &dst))
            << c.what;
        // Nothing is expected of src and dst when no part is visible, so a caller must look at the
        // result before using them.
        if (!c.visible)
            continue;
        EXPECT_TRUE(SameRect(c.src, src)) << c.what << ": src " << Show(src);
        EXPECT_TRUE(SameRect(c.dst, dst)) << c.what << ": dst " << Show(dst);
    }
}

TEST(ScrollDelta, LinesAndPagesAreFractionsOfTheRangeAndStopAtItsEnds)
{
    // A line is a hundredth of the range and a page a tenth, in whole numbers: 10 and 100 of 1000,
    // but 99 / 100 = 0. The result is a distance from the current position, not a new position,
    // and is shortened at the ends: a page up from 5 gives -5.
    struct Case
    {
        // The track value counts for the two thumb codes alone, as track - position: 720 - 500 =
        // 220. The end code and an unknown code give 0 even with a track of 900.
        int32_t code, position, maximum, track, delta;
    } cases[] = {
        {kScrollLineUp, 500, 1000, 0, -10},  {kScrollLineDown, 500, 1000, 0, 10},
        {kScrollPageUp, 500, 1000, 0, -100}, {kScrollPageDown, 500, 1000, 0, 100},
        {kScrollTop, 500, 1000, 0, -500},    {kScrollBottom, 500, 1000, 0, 500},
        {kScrollThumbTrack, 500, 1000, 720, 220}, {kScrollThumbPosition, 500, 1000, 80, -420},
        {kScrollEnd, 500, 1000, 900, 0},     {99, 500, 1000, 900, 0},
        {kScrollLineUp, 0, 1000, 0, 0},      {kScrollLineDown, 1000, 1000, 0, 0},
        {kScrollPageUp, 5, 1000, 0, -5},     {kScrollPageDown, 995, 1000, 0, 5},
        {kScrollLineDown, 10, 99, 0, 0},     // a range under 100 has no line step
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.delta, ScrollDelta(c.code, c.position, c.maximum, c.track))
            << "code " << c.code << " at " << c.position << " of " << c.maximum;
}

TEST(ZoomCenterScrollPosition, PutsTheImagePointAtTheClientMiddle)
{
    // Zoomed position less half the client: 2000 x 16 - 790 / 2.
    EXPECT_EQ(32000 - 395, ZoomCenterScrollPosition(2000, {16, 1}, 790));
    // The zoomed position is cut, not rounded: MulDivRound would give 387 here and move the result
    // by one.
    EXPECT_EQ(386 - 295, ZoomCenterScrollPosition(2000, {580, 3000}, 590));  // int(386.67)
}

// Dragging with the pan tool keeps the grabbed image point under the pointer
// (within the tenths the grab is kept in).
TEST(Pan, TheGrabbedPointStaysUnderThePointer)
{
    // At zoom 2, dragging from x 100 to x 60 has to raise the scroll position from 300 to about
    // 340, since pointer plus scroll position names the same zoomed pixel before and after.
    struct Case
    {
        double zoom;
        ViewPoint press, move;
        int32_t scrollX, scrollY;
    } cases[] = {
        {2.0, {100, 100}, {60, 140}, 300, 200},
        {1.0, {10, 10}, {400, 300}, 5000, 5000},
        {0.25, {333, 17}, {100, 500}, 40, 90},
        {1.5, {7, 9}, {8, 10}, 1001, 77},
    };
    for (const Case& c : cases) {
        const ViewPoint grab = PanGrabPoint(c.press, c.scrollX, c.scrollY, c.zoom);
        int32_t sx = 0, sy = 0;
        PanScrollPositions(grab, c.move, c.zoom, c.scrollX, c.scrollY, &sx, &sy);
        // The grab is taken again at the new pointer with the new scroll positions. If the pan is
        // right, it names the image point grabbed at the start.
        const ViewPoint after = PanGrabPoint(c.move, sx, sy, c.zoom);
        // One view pixel is 10 / zoom tenths.
        const double tolerance = 10.0 / c.zoom + 1;
        // Whole scroll positions can miss by up to a view pixel, and the grab itself is a whole
        // number of tenths: 6 tenths are allowed at zoom 2, but 41 at zoom 0.25.
        EXPECT_NEAR(grab.x, after.x, tolerance) << "zoom " << c.zoom;
        EXPECT_NEAR(grab.y, after.y, tolerance) << "zoom " << c.zoom;
    }
}

TEST(SelectionClamp, RectanglesAreNormalisedAndKeptInsideTheImage)
{
    // The edges are put in order and each is held within 0 to 640 or 0 to 480. The image's full
    // width and height are valid right and bottom edges, so these are exclusive.
    struct Case
    {
        ViewRect in, out;
    } cases[] = {
        {{10, 20, 50, 60}, {10, 20, 50, 60}},
        {{50, 60, 10, 20}, {10, 20, 50, 60}},          // dragged up and left
        {{-30, -5, 700, 900}, {0, 0, 640, 480}},       // beyond every edge
        {{600, 400, 900, 900}, {600, 400, 640, 480}},
        {{700, 500, 800, 600}, {640, 480, 640, 480}},  // wholly outside: empty at the corner
    };
    for (const Case& c : cases) {
        const ViewRect r = ClampToImage(c.in, 640, 480);
        EXPECT_TRUE(SameRect(c.out, r)) << Show(c.in) << " -> " << Show(r);
    }

    // Five points for four corners: the outline returns to its first point to close itself. It
    // runs clockwise on the screen from the top left and uses the right and bottom edges as they
    // are, without taking one off.
    ViewPoint polygon[5];
    SelectionPolygon({10, 20, 50, 60}, polygon);
    const ViewPoint corners[5] = {{10, 20}, {50, 20}, {50, 60}, {10, 60}, {10, 20}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(corners[i].x, polygon[i].x) << i;
        EXPECT_EQ(corners[i].y, polygon[i].y) << i;
    }
    // Rows counted from the bottom, exclusive top: rows 20..59 from the top
    // are rows 40..79 from the bottom of a 100-row image.
    EXPECT_TRUE(SameRect({10, 80, 50, 40}, LibrarySelectionBox({10, 20, 50, 60}, 100)));
}

TEST(StatusTexts, SizesInfoAndCaption)
{
    // The unit is chosen by the byte count before rounding, so 1048575 stays in KB and reads
    // 1024.00 KB. MB is the largest unit expected, even for 5 GB, a count that needs all of the
    // 64-bit parameter.
    struct SizeCase
    {
        uint64_t bytes;
        const char* text;
    } sizes[] = {
        {0, "0 Bytes"},           {1023, "1023 Bytes"},      {1024, "1.00 KB"},
        {1048575, "1024.00 KB"},  {1048576, "1.00 MB"},      {5368709120ull, "5120.00 MB"},  // above 4 GB
    };
    for (const SizeCase& c : sizes)
        EXPECT_EQ(c.text, FileSizeText(c.bytes)) << c.bytes;

    // The extension is what follows the last dot of the file name, and the search must stop at the
    // last backslash. Without an extension the space after the depth remains.
    struct InfoCase
    {
        const char* path;
        const char* text;
    } infos[] = {
        {"C:\\Pictures\\beach.jpg", "640x480x24 jpg"},
        {"C:\\Pictures\\archive.tar.tiff", "640x480x24 tiff"},
        {"C:\\Pictures\\scan", "640x480x24 "},
        {"C:\\my.pictures\\scan", "640x480x24 "},  // the folder's dot is no extension
        {"C:\\Pictures\\odd.", "640x480x24 "},
    };
    for (const InfoCase& c : infos)
        EXPECT_EQ(c.text, ImageInfoText(640, 480, 24, c.path)) << c.path;

    // The flag chooses between the full path and the bare file name. The last two arguments are a
    // zero-based frame and the frame count: frame 1 of 3 adds " : 2", while a single frame adds
    // nothing.
    EXPECT_EQ("Orvane Editor - C:\\a b\\c.png", EditorCaption("Orvane Editor", "C:\\a b\\c.png", true, 0, 1));
    EXPECT_EQ("Orvane Editor - c.png", EditorCaption("Orvane Editor", "C:\\a b\\c.png", false, 0, 1));
    EXPECT_EQ("Orvane Editor - fax.tif : 2", EditorCaption("Orvane Editor", "C:\\fax.tif", false, 1, 3));
}

TEST(NavigationGuards, EndsDoNothingAndAutoPlayOrAnEmptyListDisables)
{
    // Target and enabled state are separate answers: First at index 0 is disabled and yet has
    // target 0. Auto-play changes the enabled state alone and is not passed to NavigationTarget.
    struct Case
    {
        Navigate command;
        int32_t index, count;
        bool autoPlay;
        // -1 means there is nothing to open. An index outside the list gives it too: Previous at 7
        // of 5 must not turn into 6, which is no entry either.
        int32_t target;
        bool enabled;
    } cases[] = {
        {Navigate::Next, 2, 5, false, 3, true},
        {Navigate::Next, 4, 5, false, -1, false},      // on the last image
        {Navigate::Previous, 0, 5, false, -1, false},  // on the first image
        {Navigate::Previous, 3, 5, false, 2, true},
        {Navigate::First, 0, 5, false, 0, false},      // disabled, but reopens when invoked
        {Navigate::First, 3, 5, false, 0, true},
        {Navigate::Last, 4, 5, false, 4, false},
        {Navigate::Last, 0, 5, false, 4, true},
        {Navigate::Next, 2, 5, true, 3, false},        // auto-play disables all four
        {Navigate::Previous, 2, 5, true, 1, false},
        {Navigate::First, 2, 5, true, 0, false},
        {Navigate::Last, 2, 5, true, 4, false},
        {Navigate::Next, 0, 1, false, -1, false},      // a single image
        {Navigate::Last, 0, 1, false, 0, false},
        {Navigate::First, 0, 0, false, -1, false},     // an empty list is never read
        {Navigate::Last, 0, 0, false, -1, false},
        {Navigate::Next, -1, 0, false, -1, false},
        {Navigate::Previous, 7, 5, false, -1, false},  // an index past the list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.target, NavigationTarget(c.command, c.index, c.count))
            << int(c.command) << " at " << c.index << " of " << c.count;
        EXPECT_EQ(c.enabled, NavigationEnabled(c.command, c.index, c.count, c.autoPlay))
            << int(c.command) << " at " << c.index << " of " << c.count << (c.autoPlay ? " playing" : "");
    }
}

TEST(FrameCommands, NeedAFrameBeforeOrAfterTheCurrentOne)
{
    // Unlike in the image list, First on the first frame and Last on the last one give -1 instead
    // of the current index, so the target alone tells whether the command is enabled.
    struct Case
    {
        int32_t frame, frameCount;
        int32_t first, previous, next, last;
    } cases[] = {
        {0, 1, -1, -1, -1, -1},  // a single-frame file: all four disabled
        {0, 3, -1, -1, 1, 2},
        {1, 3, 0, 0, 2, 2},
        {2, 3, 0, 1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first, FrameCommandTarget(Navigate::First, c.frame, c.frameCount)) << c.frame;
        EXPECT_EQ(c.previous, FrameCommandTarget(Navigate::Previous, c.frame, c.frameCount)) << c.frame;
        EXPECT_EQ(c.next, FrameCommandTarget(Navigate::Next, c.frame, c.frameCount)) << c.frame;
        EXPECT_EQ(c.last, FrameCommandTarget(Navigate::Last, c.frame, c.frameCount)) << c.frame;
    }
    EXPECT_EQ(0, ClampFrameIndex(-1, 5));  // the whole file shows its first frame
    // Beyond the end the last frame is taken: 7 of 3 becomes index 2.
    EXPECT_EQ(2, ClampFrameIndex(7, 3));
    // With no frames the result is 0, not count - 1 = -1, so the upper limit must not be applied
    // last.
    EXPECT_EQ(0, ClampFrameIndex(1, 0));
}

}  // namespace
