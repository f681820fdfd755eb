/*
 * Overwrites an image with the snapshot, then selects the polygon's rectangle again with rows
 * counted from the bottom.
 */
#include "editor/EffectSnapshot.h"

#include "image/Image.h"

void RestoreFromSnapshot(const CPxImage& snapshot, CPxImage& target, const SnapshotPoint* polygon, size_t count,
                         int32_t displayedHeight)
{
    target.CopyFrom(snapshot, true, true, true);
    target.ClearSelection();
    if (!polygon || count < 3)
        return;
    const int32_t h = displayedHeight > 0 ? displayedHeight : 300;
    // With h 200, y 20 becomes 180.
    target.ExtendSelection(polygon[0].x, h - polygon[0].y, polygon[2].x, h - polygon[2].y);
}
