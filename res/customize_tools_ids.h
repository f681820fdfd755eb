// Resource ids of the customise sheet's tools parts: the edit list box and
// the Tools page. Numbers are fixed: the toolkit's code refers to them.
#pragma once

// Edit list box: button glyphs and tooltips
#define IDB_UI_LIST_NEW                 16929
#define IDB_UI_LIST_DELETE              16930
#define IDB_UI_LIST_MOVE_UP             16931
#define IDB_UI_LIST_MOVE_DOWN           16932
#define IDS_UI_LIST_NEW                 16017
#define IDS_UI_LIST_DELETE              16020
#define IDS_UI_LIST_MOVE_UP             16021
#define IDS_UI_LIST_MOVE_DOWN           16022

// User tools: the default tool icon (the toolkit's icon of frame_art.rc),
// the file filter, the limit message
#define IDI_UI_USER_TOOL                16931
#define IDS_UI_TOOLS_FILTER             16023
#define IDS_UI_TOOLS_LIMIT              16024

// The Tools page
#define IDD_UI_TOOLS_PAGE               16928
#define IDC_UI_TOOLS_LIST               16921
#define IDC_UI_TOOLS_COMMAND            16922
#define IDC_UI_TOOLS_BROWSE             16923
#define IDC_UI_TOOLS_ARGUMENTS          16924
#define IDC_UI_TOOLS_DIRECTORY          16925
#define IDC_UI_TOOLS_ARGUMENTS_MACRO    16989
#define IDC_UI_TOOLS_DIRECTORY_MACRO    16997
