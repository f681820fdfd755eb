#include "ui/docking/TabbedPanesOutline.h"

namespace {

const int kTabOffset = 10;  // from the pane's left edge
const int kTabReach = 50;   // the tab's right edge, from the pane's left edge
const int kNarrowMargin = 4;

} // namespace

UITabOutline ComputeTabOutline(const CRect& window, int textHeight, int width)
{
    UITabOutline outline;
    outline.body = window;
    outline.body.bottom -= textHeight;

    outline.tab.left = window.left + kTabOffset;
    outline.tab.right = window.left + kTabReach;
    // A pane narrower than the tab keeps the tab inside its right edge.
    if (outline.tab.right >= window.right)
        outline.tab.right = window.right - width - kNarrowMargin;
    outline.tab.top = outline.body.bottom;
    outline.tab.bottom = window.bottom;

    outline.gap = CRect(outline.tab.left + width, outline.body.bottom - width, outline.tab.right - width,
                        outline.body.bottom + width);
    return outline;
}
