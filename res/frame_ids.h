// Resource ids of the user-interface toolkit (ui/). Numbers are fixed: the
// toolkit's code and registry state refer to them.
#pragma once

// Strings
#define IDS_UI_MENU_BAR                 16006
#define IDS_UI_TOOLBAR_INTERNAL_ERROR   16008
#define IDS_UI_CANT_COPY_IMAGE          16010
#define IDS_UI_NEW_MENU                 16014
#define IDS_UI_EXPAND_FORMAT            16025
#define IDS_UI_MORE_BUTTONS             16026
#define IDS_UI_DRAG_TO_FLOAT            16028
#define IDS_UI_CUSTOMIZE                16103
#define IDS_UI_UNTITLED                 16104
#define IDS_UI_CLOSE                    16105
#define IDS_UI_DEFAULT_MENU             16106
#define IDS_UI_DEFAULT_MENU_DESCRIPTION 16107
#define IDS_UI_CONTEXT_MENU_SEPARATOR   16108
#define IDS_UI_CONFIRM_DELETE_TOOLBAR   16109
#define IDS_UI_ALL_COMMANDS             16110
// Docking pane caption buttons' tooltips
#define IDS_UI_CAPTION_CLOSE            16032
#define IDS_UI_AUTO_HIDE                16033
#define IDS_UI_AUTO_HIDE_ALL            16036
#define IDS_UI_CAPTION_MENU             17038
#define IDS_UI_CONFIRM_RESET_TOOLBAR    16111
#define IDS_UI_TOO_MANY_USER_TOOLBARS   16243
#define IDS_UI_RESET_TOOLBAR            16300
#define IDS_UI_TOOLBAR_OPTIONS          17017
#define IDS_UI_ADD_REMOVE_BUTTONS       17018
#define IDS_UI_ONE_ROW                  17027
#define IDS_UI_TWO_ROWS                 17028
#define IDS_UI_BAR_FLOATING             17039
#define IDS_UI_BAR_DOCKING              17040
#define IDS_UI_BAR_AUTO_HIDE            17041
#define IDS_UI_BAR_HIDE                 17042

// The toolbar button's context menu and its commands
#define IDR_UI_BUTTON_MENU              16102
#define ID_UI_RESET_TO_DEFAULT          16910
#define ID_UI_COPY_BUTTON_IMAGE         16911
#define ID_UI_DELETE_BUTTON             16912
#define ID_UI_BUTTON_APPEARANCE         16913
#define ID_UI_IMAGE_MODE                16914
#define ID_UI_TEXT_MODE                 16915
#define ID_UI_IMAGE_AND_TEXT_MODE       16916
#define ID_UI_START_GROUP               16917
#define ID_UI_NEW_BUTTON                16918
// Commands of the bar context menu
#define ID_UI_BAR_FLOATING              (-102)
#define ID_UI_BAR_DOCKING               (-103)
#define ID_UI_BAR_AUTO_HIDE             (-104)
#define ID_UI_BAR_HIDE                  (-105)
// The reset item of the "Add or Remove Buttons" menu
#define ID_UI_RESET_TOOLBAR_ITEM        17016

// Bitmaps, cursors and icon
#define IDB_UI_MENU_GLYPHS              16129
#define IDB_UI_HELP                     16131
#define IDD_UI_BUTTON_LOOK              16132
#define IDC_UI_NO_DROP                  16133
#define IDC_UI_MOVE                     16146
#define IDC_UI_COPY                     16004
#define IDC_UI_DRAG_A                   0x7904
#define IDC_UI_DRAG_B                   0x7905
#define IDC_UI_HAND                     0x4217
#define IDC_UI_EXTRA_A                  0x4297
#define IDC_UI_EXTRA_B                  0x4298
// Sliders between docked panes take the same two: left-right, up-down
#define IDC_UI_SLIDER_VERT              IDC_UI_DRAG_A
#define IDC_UI_SLIDER_HORZ              IDC_UI_DRAG_B
#define IDI_UI_EXTRA                    0x4223
// Docking markers (24 bits, magenta transparent)
#define IDB_UI_DOCK_MARKER_TOP          17033
#define IDB_UI_DOCK_MARKER_BOTTOM       17034
#define IDB_UI_DOCK_MARKER_LEFT         17035
#define IDB_UI_DOCK_MARKER_CENTRE       17036
#define IDB_UI_DOCK_MARKER_RIGHT        17037
