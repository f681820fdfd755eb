// The tab groups' arithmetic without windows: sharing the client among the
// groups with the carried remainder, the capabilities offered to the tab
// context menu, the drop zone a dragged tab picks, the rectangles of a
// split, and where Ctrl+F6 goes across groups.
#include <gtest/gtest.h>

#include "ui/extras/MainClientAreaWnd.h"

namespace {

::testing::AssertionResult SameRect(const CRect& actual, const CRect& expected)
{
    // The result carries both rectangles' edges as text, so a failing case shows the numbers;
    // callers append the case's description.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << ") instead of (" << expected.left << "," << expected.top
                                         << "," << expected.right << "," << expected.bottom << ")";
}

// Drops the positions and keeps the sizes in group order, so that a layout can be compared with a
// plain list and fed back in as the next layout's input.
std::vector<int> SizesOf(const std::vector<UIGroupSpan>& spans)
{
    std::vector<int> sizes;
    for (const UIGroupSpan& span : spans)
        sizes.push_back(span.size);
    return sizes;
}

// Three groups side by side, the client one pixel wider before each
// layout: the odd pixel goes to the last group until the carry reaches the
// group count; then the first two grow, the last gives one back, and the
// carry starts again.
TEST(MainClientAreaTest, GrowingClientCarriesTheRemainderAcrossLayouts)
{
    // Lives outside the loop because each layout reads the carry that the layout before it left;
    // the steps only hold in the order listed.
    int32_t carry = 0;
    std::vector<int> sizes = {100, 100, 100};
    // At 302 the groups already fill 301, so just one pixel is free and the carry goes from 1 to
    // 2. At 303 the carry would become 3, the group count: the first two groups grow to 101, and
    // the last gets what is left, 303 - 202 = 101, one less than its 102.
    const struct
    {
        int available;
        std::vector<int> expect;
        int32_t carryAfter;
    } steps[] = {
        {301, {100, 100, 101}, 1},
        {302, {100, 100, 102}, 2},
        {303, {101, 101, 101}, 0},
    };
    for (const auto& step : steps) {
        const std::vector<UIGroupSpan> spans = ShareGroupSpace(sizes, step.available, &carry);
        // The result becomes the next step's starting sizes, so a wrong layout also makes the
        // steps after it fail.
        sizes = SizesOf(spans);
        EXPECT_EQ(step.expect, sizes) << "client " << step.available;
        EXPECT_EQ(step.carryAfter, carry) << "client " << step.available;
        // Running sum of the sizes: each group must start exactly where the groups before it end,
        // which rules out gaps and overlaps.
        int position = 0;
        for (const UIGroupSpan& span : spans) {
            EXPECT_EQ(position, span.position) << "groups must abut, client " << step.available;
            position += span.size;
        }
        EXPECT_EQ(step.available, position) << "the last group ends at the client's edge";
    }
}

TEST(MainClientAreaTest, SharingEvenAndShrinkingRoom)
{
    // Each row starts from its own sizes and carry, so rows can be reordered. In the first, 400 -
    // 300 leaves 100, or 50 for each of two groups. In the fourth, the sizes add up to 299 for a
    // room of 297; the missing 2 and the carry of -2 make -4, past minus the group count, so the
    // first two groups drop to 99 and the last takes 297 - 198 = 99. The expected carry is 0, so
    // the excess of -1 is not kept.
    const struct
    {
        std::vector<int> sizes;
        int available;
        int32_t carry;
        std::vector<int> expect;
        int32_t carryAfter;
        const char* what;
    } cases[] = {
        {{100, 200}, 400, 0, {150, 250}, 0, "free room divides: each grows by the share"},
        {{150, 250}, 300, 0, {100, 200}, 0, "shrinking divides too"},
        {{100, 100, 100}, 299, 0, {100, 100, 99}, -1, "one pixel less: the last group gives it"},
        {{100, 100, 99}, 297, -2, {99, 99, 99}, 0, "a negative carry reaching the count shrinks all"},
        {{300}, 280, 0, {280}, 0, "a single group takes the whole room"},
    };
    for (const auto& c : cases) {
        // A copy, since the call updates the carry in place and the table is const.
        int32_t carry = c.carry;
        EXPECT_EQ(c.expect, SizesOf(ShareGroupSpace(c.sizes, c.available, &carry))) << c.what;
        EXPECT_EQ(c.carryAfter, carry) << c.what;
    }
    int32_t carry = 0;
    EXPECT_TRUE(ShareGroupSpace({}, 100, &carry).empty()) << "no groups, no spans";
}

TEST(MainClientAreaTest, GroupCapabilitiesForTheContextMenu)
{
    // The expected value is a bit set: 1 is a vertical split, 2 a horizontal one, 4 a move to the
    // previous group and 8 a move to the next. Orientation is 0 for unsplit, 1 for side by side
    // and 2 for stacked. An existing orientation leaves only its own kind of split, so 3 appears
    // only in an unsplit row.
    const struct
    {
        int index, groups, tabs, orientation, expect;
        const char* what;
    } cases[] = {
        {-1, 2, 3, 1, 0, "no group holds the active document"},
        {0, 1, 1, 0, 0, "one group with one tab: nothing to split or move"},
        {0, 1, 2, 0, 3, "one group with two tabs: either split"},
        {0, 2, 2, 1, 1 | 8, "first of two side by side: vertical split, next group"},
        {1, 2, 2, 1, 1 | 4, "last of two side by side: vertical split, previous group"},
        {1, 3, 2, 2, 2 | 4 | 8, "middle of three stacked"},
        {1, 3, 1, 2, 4 | 8, "a single tab cannot split but can still move"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expect, GroupCapabilities(c.index, c.groups, c.tabs, c.orientation)) << c.what;
}

// A group at (100,100)-(500,400) with its tab area on top; the zone is 40
// pixels wide.
TEST(MainClientAreaTest, DropZoneChoice)
{
    const CRect group(100, 100, 500, 400);
    const CRect tabArea(100, 100, 500, 124);
    const CRect rightHalf(300, 100, 500, 400);
    const CRect bottomHalf(100, 250, 500, 400);
    // The expected feedback when a drop at the cursor would do nothing.
    const CRect none(0, 0, 0, 0);
    // With a zone of 40, the right zone begins at x = 460 and the bottom one at y = 360. The point
    // (490,395) lies in both, 10 pixels from the right edge and 5 from the bottom, so the bottom
    // wins while unsplit. At (480,390) both match again, but the side-by-side orientation decides
    // for the right.
    const struct
    {
        int orientation;
        BOOL own;
        int ownTabs;
        CPoint cursor;
        CRect expect;
        BOOL vertical;
        const char* what;
    } cases[] = {
        {0, FALSE, 2, {480, 200}, rightHalf, TRUE, "unsplit, near the right edge: a group beside"},
        {0, FALSE, 2, {300, 390}, bottomHalf, FALSE, "unsplit, near the bottom: a group below"},
        {0, FALSE, 2, {490, 395}, bottomHalf, FALSE, "unsplit corner nearer the bottom: the bottom zone"},
        {1, FALSE, 2, {480, 390}, rightHalf, TRUE, "side by side always uses the right zone"},
        {1, FALSE, 2, {300, 390}, none, TRUE, "side by side: the bottom edge is no zone"},
        {2, FALSE, 2, {480, 200}, none, FALSE, "stacked: the right edge is no zone"},
        {2, FALSE, 2, {300, 370}, bottomHalf, FALSE, "stacked always uses the bottom zone"},
        {1, FALSE, 2, {200, 110}, tabArea, TRUE, "over another group's tabs: its tab area"},
        {1, TRUE, 2, {200, 110}, none, TRUE, "over the own tab area: nothing"},
        {1, TRUE, 3, {480, 200}, rightHalf, TRUE, "own group with several tabs may split"},
        {1, TRUE, 1, {480, 200}, none, TRUE, "own group with one tab cannot split"},
        {1, FALSE, 1, {200, 250}, none, TRUE, "another group's documents: no feedback"},
    };
    for (const auto& c : cases) {
        UITabDropInput input;
        input.group = group;
        input.tabArea = tabArea;
        input.ownGroup = c.own;
        input.ownTabCount = c.ownTabs;
        input.orientation = c.orientation;
        input.zoneWidth = 40;
        // Neither TRUE nor FALSE, so the check below fails if the call leaves the flag unset. It
        // is expected even without a drop zone, where it follows the orientation.
        BOOL vertical = -1;
        EXPECT_TRUE(SameRect(ChooseTabDropFeedback(input, c.cursor, &vertical), c.expect)) << c.what;
        EXPECT_EQ(c.vertical, vertical) << c.what;
    }
}

TEST(MainClientAreaTest, SplitRectangles)
{
    const CRect target(0, 0, 400, 300);
    // Only one edge of the proposed rectangle decides the cut: its left edge side by side, its top
    // edge when stacked. For {300, 50, 400, 60} the cut is at x = 300, and the 50 and 60 are
    // replaced by the target's 0 and 300.
    const struct
    {
        CRect newRect;
        BOOL sideBySide;
        CRect expectTarget, expectNew;
        const char* what;
    } cases[] = {
        {{200, 0, 400, 300}, TRUE, {0, 0, 200, 300}, {200, 0, 400, 300}, "right half beside"},
        {{0, 150, 400, 300}, FALSE, {0, 0, 400, 150}, {0, 150, 400, 300}, "bottom half below"},
        {{300, 50, 400, 60}, TRUE, {0, 0, 300, 300}, {300, 0, 400, 300},
         "side by side the new group takes the target's full height"},
        {{10, 200, 20, 300}, FALSE, {0, 0, 400, 200}, {0, 200, 400, 300},
         "stacked the new group takes the target's full width"},
    };
    for (const auto& c : cases) {
        CRect targetOut, newOut;
        SplitGroupRects(target, c.newRect, c.sideBySide, &targetOut, &newOut);
        EXPECT_TRUE(SameRect(targetOut, c.expectTarget)) << c.what;
        EXPECT_TRUE(SameRect(newOut, c.expectNew)) << c.what;
    }
}

TEST(MainClientAreaTest, NextTabWrapsAcrossGroups)
{
    // Groups and tabs count from 0, so {2, 3} has its last tab at group 1, tab 2. Going back into
    // a group lands on its count minus one: from group 1, tab 0 to group 0, tab 1.
    const struct
    {
        std::vector<int> counts;
        int group, tab;
        BOOL previous;
        int expectGroup, expectTab;
        const char* what;
    } cases[] = {
        {{2, 3}, 0, 0, FALSE, 0, 1, "next tab in the same group"},
        {{2, 3}, 0, 1, FALSE, 1, 0, "past the last tab: first tab of the next group"},
        {{2, 3}, 1, 2, FALSE, 0, 0, "last tab of the last group: first tab of the first"},
        {{2, 3}, 1, 0, TRUE, 0, 1, "before the first tab: last tab of the previous group"},
        {{2, 3}, 0, 0, TRUE, 1, 2, "first tab of the first group back: last tab of the last"},
        {{4}, 0, 3, FALSE, 0, 0, "a single strip wraps to its start"},
        {{4}, 0, 0, TRUE, 0, 3, "and back to its end"},
    };
    for (const auto& c : cases) {
        // No valid index is -1, so an output that was never written cannot pass for the expected
        // 0.
        int group = -1, tab = -1;
        NextTabAcrossGroups(c.counts, c.group, c.tab, c.previous, &group, &tab);
        EXPECT_EQ(c.expectGroup, group) << c.what;
        EXPECT_EQ(c.expectTab, tab) << c.what;
    }
}

} // namespace
