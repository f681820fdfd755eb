// Putting the picture an effect dialog opened on back into an image: the
// view's RestoreSnapshot does it for its working copy and, when asked, its
// displayed image. No Win32 here.
#pragma once

#include <cstddef>
#include <cstdint>

class CPxImage;

// One point of the view's selection polygon, in image coordinates with
// rows counted from the top.
struct SnapshotPoint {
    int32_t x;
    int32_t y;
};

// target becomes a copy of snapshot (pixels, selection, alpha) with its
// selection cleared; then, when the polygon has at least three points, the
// rectangle between its points 0 and 2 is selected again. The rows are
// turned with displayedHeight (300 when it is 0 or less), the height of the
// image the view shows.
void RestoreFromSnapshot(const CPxImage& snapshot, CPxImage& target, const SnapshotPoint* polygon, size_t count,
                         int32_t displayedHeight);
