// Restoring an effect dialog's snapshot: the pixels come back, the
// snapshot's own selection is dropped, and the view's selection rectangle
// (points 0 and 2 of its polygon, rows from the top) is selected again with
// rows turned by the shown image's height.
#include <gtest/gtest.h>

#include <string>

#include "editor/EffectSnapshot.h"
#include "image/AppImage.h"

namespace {

struct SnapshotCase {
    const char* name;
    SnapshotPoint polygon[4];
    size_t count;
    int32_t displayedHeight;
    bool selected;
    // The expected selection box, rows from the bottom, right and top
    // exclusive.
    int32_t left, top, right, bottom;
};

const SnapshotCase kCases[] = {
    {"no polygon drops the snapshot's selection", {}, 0, 10, false, 0, 0, 0, 0},
    {"two points are no rectangle", {{2, 1}, {8, 6}}, 2, 10, false, 0, 0, 0, 0},
    {"a rectangle drawn down and right", {{2, 1}, {8, 1}, {8, 6}, {2, 6}}, 4, 10, true, 2, 9, 8, 4},
    {"a rectangle drawn up and left", {{8, 6}, {2, 6}, {2, 1}, {8, 1}}, 4, 10, true, 2, 9, 8, 4},
    {"three points are enough", {{0, 0}, {5, 0}, {5, 3}}, 3, 10, true, 0, 10, 5, 7},
    {"a taller shown image moves the rows", {{2, 1}, {8, 1}, {8, 6}, {2, 6}}, 4, 12, true, 2, 10, 8, 6},
    {"no shown height counts as 300 and clamps", {{2, 1}, {8, 1}, {8, 6}, {2, 6}}, 4, 0, true, 2, 10, 8, 10},
};

TEST(EffectSnapshotTest, RestoresPixelsAndTheViewsSelection)
{
    CAppImage snapshot;
    snapshot.AllocateDib(20, 10, 24, 0);
    snapshot.FillBits(40);
    snapshot.ExtendSelection(10, 10, 20, 5);
    for (const SnapshotCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CAppImage target;
        target.AllocateDib(5, 5, 8, 0);
        RestoreFromSnapshot(snapshot, target, c.polygon, c.count, c.displayedHeight);

        ASSERT_EQ(20, target.Width());
        ASSERT_EQ(10, target.Height());
        EXPECT_EQ(40, target.RowPointer(7)[33]);
        EXPECT_EQ(c.selected, target.HasSelection());
        if (!c.selected)
            continue;
        PxRect box;
        target.SelectionBounds(&box);
        EXPECT_EQ(c.left, box.left);
        EXPECT_EQ(c.top, box.top);
        EXPECT_EQ(c.right, box.right);
        EXPECT_EQ(c.bottom, box.bottom);
        EXPECT_FALSE(target.IsSelected(15, 7)) << "the snapshot's own selection came back";
    }
}

}  // namespace
