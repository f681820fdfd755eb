#pragma once

#include "frame_ids.h"

// Cursors of a document tab dragged over the MDI client area: the toolkit's
// two extra cursors, drawn by art/tab_groups_art.py (frame_art.rc loads them).
#define IDC_UI_TABGROUP_DROP IDC_UI_EXTRA_A    // 17047: dropping here moves the tab or makes a group
#define IDC_UI_TABGROUP_NODROP IDC_UI_EXTRA_B  // 17048: outside the client, nothing happens
