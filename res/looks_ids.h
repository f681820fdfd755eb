// Resource ids of the looks and controls (ui/looks). Numbers are fixed: the
// toolkit's code refers to them.
#pragma once

// Tab strip buttons and the open-tabs list
#define IDS_UI_SCROLL_LEFT              16034
#define IDS_UI_SCROLL_RIGHT             16035
#define IDS_UI_OPEN_FILES               17043
