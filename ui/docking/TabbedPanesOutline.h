// The tab-shaped outline drawn over a single docking pane while another
// window is dragged onto it as a tab: a body (the pane less one text line at
// the bottom), a small tab below the body's left part, and the gap between
// them that XOR-drawing the three rectangles erases again, so that body and
// tab read as one shape.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

struct UITabOutline
{
    CRect body;
    CRect tab;
    CRect gap;
};

// window: the pane's window rectangle (screen); textHeight: the UI text
// height, the tab's height; width: the outline's line width.
UITabOutline ComputeTabOutline(const CRect& window, int textHeight, int width);
