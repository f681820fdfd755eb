// Helpers shared by the filter, colour-depth and effect loops: the area a
// loop covers and the image it writes into. Internal to the library.
#ifndef ORVANE_IMAGE_IMAGEAREA_H
#define ORVANE_IMAGE_IMAGEAREA_H

#include "image/Image.h"
#include "image/ResultTarget.h"

// Rows bottom .. top - 1 and columns left .. right - 1. With a selection
// mask this is the selection box (clamped to the image) and only selected
// pixels are to be changed; without one it is the whole image.
struct PxArea {
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;
    bool masked;
};

inline PxArea ProcessingArea(const CPxImage& image)
{
    PxArea area = {0, 0, image.Width(), image.Height(), false};
    if (image.HasSelection()) {
        const PxRect& box = image.m_info.selectionBox;
        area.left = box.left < 0 ? 0 : box.left;
        area.bottom = box.bottom < 0 ? 0 : box.bottom;
        area.right = box.right > image.Width() ? image.Width() : box.right;
        area.top = box.top > image.Height() ? image.Height() : box.top;
        area.masked = true;
    }
    return area;
}

// The whole picture as an area; `masked` when the image has a selection.
inline PxArea WholeImageArea(const CPxImage& image)
{
    PxArea area = {0, 0, image.Width(), image.Height(), image.HasSelection()};
    return area;
}

// How a processing loop walks its area.
struct PxLoopRules {
    bool onlySelected;   // pass over pixels that the mask leaves out
    bool stopOnEscape;   // the escape code ends the loop as the abort byte does
    bool reportLastRow;  // report the area's last row too, not only every step-th
};

// Visits the area row by row from the bottom. Before each row the abort
// byte (and the escape code, by the rules) is tested and beforeRow(y) runs;
// before each pixel the abort byte is tested; after each row comes the
// progress report (y, area top). visit(x, y) returns false to end the walk.
template <typename BeforeRow, typename Visit>
void WalkArea(CPxImage& image, const PxArea& area, PxLoopRules rules, BeforeRow&& beforeRow, Visit&& visit)
{
    const int32_t step = image.m_progressStep > 0 ? image.m_progressStep : 1;
    for (int32_t y = area.bottom; y < area.top; ++y) {
        if (image.m_abort || (rules.stopOnEscape && image.m_info.escape))
            return;
        beforeRow(y);
        for (int32_t x = area.left; x < area.right; ++x) {
            if (image.m_abort)
                break;
            if (rules.onlySelected && area.masked && !image.IsSelected(x, y))
                continue;
            if (!visit(x, y))
                return;
        }
        if (y % step == 0 || (rules.reportLastRow && y == area.top - 1))
            image.ReportProgress(y, area.top);
    }
}

// Maps every palette entry of target through map(colour), testing the abort
// byte per entry and reporting (entry, entry count) by the row rule.
template <typename Map>
void MapPalette(CPxImage& image, CPxImage& target, Map&& map)
{
    const int32_t count = static_cast<int32_t>(target.PaletteEntryCount());
    for (int32_t i = 0; i < count; ++i) {
        if (image.m_abort)
            break;
        const uint8_t index = static_cast<uint8_t>(i);
        target.SetPaletteQuad(index, map(target.PaletteColour(index)));
        image.ReportRowProgress(i, count);
    }
}

// The image an in-place operation writes into: `self`, or the destination,
// made a copy of `self` when it does not hold one. Null when no copy could
// be made (the reason is in `self`).
inline CPxImage* InPlaceTarget(CPxImage& self, CPxImage* destination)
{
    if (!destination || destination == &self)
        return &self;
    CPxResultTarget result(self, destination);
    return result.CopyOfSource(true, true) ? destination : nullptr;
}

// 100 x done / total without overflowing on very tall images.
inline int32_t PercentOf(int64_t done, int64_t total)
{
    return total > 0 ? static_cast<int32_t>(100 * done / total) : 0;
}

// Builds an operation's result in the destination or in a copy of `self`
// that replaces it at the end: walks the area by the rules, beforeRow(y)
// before each row, visit(target, x, y) for each pixel; with finalReport the
// walk ends with the report (100, 100).
template <typename BeforeRow, typename Visit>
bool RunOnCopy(CPxImage& self, CPxImage* destination, PxLoopRules rules, bool finalReport, BeforeRow&& beforeRow,
               Visit&& visit)
{
    CPxResultTarget result(self, destination);
    if (!result.CopyOfSource(true, true))
        return false;
    CPxImage& target = result.Image();
    WalkArea(self, ProcessingArea(self), rules, beforeRow, [&](int32_t x, int32_t y) { return visit(target, x, y); });
    if (finalReport)
        self.ReportProgress(100, 100);
    return result.Deliver();
}

inline uint8_t ClampToByte(int64_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

#endif
