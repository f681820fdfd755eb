// Resource ids of the customise sheet's keyboard parts.
#pragma once

// Dialogs
#define IDD_UI_KEYBOARD_PAGE            16136
#define IDD_UI_OPTIONS_PAGE             16137

// Strings
#define IDS_UI_UNASSIGNED               16009
// String ids share one numbering across the program's resources. 16114 and 16115 follow on from
// 16113 in customize_menu_ids.h, so a new string needs a number that is free in the other headers
// too.
#define IDS_UI_DEFAULT_ACCELERATORS     16114
#define IDS_UI_CONFIRM_RESET_KEYBOARD   16115
#define IDS_UI_CONFIRM_RESET_USAGE      16244

// Controls of the Keyboard page
#define IDC_UI_KEY_CATEGORY             16601
#define IDC_UI_KEY_COMMANDS             16641
// A control id has to be unique only within its own dialog: the Mouse page also uses 16514, for
// its own description.
#define IDC_UI_KEY_DESCRIPTION          16514
#define IDC_UI_KEY_OWNER                16642
#define IDC_UI_KEY_CURRENT_KEYS         16643
#define IDC_UI_KEY_NEW_KEY              16644
#define IDC_UI_KEY_ASSIGN               16645
#define IDC_UI_KEY_REMOVE               16646
#define IDC_UI_KEY_RESET_ALL            16647
#define IDC_UI_KEY_OWNER_ICON           16526
#define IDC_UI_KEY_ASSIGNED_LABEL       16528
#define IDC_UI_KEY_ASSIGNED_TO          16527

// Controls of the Options page
#define IDC_UI_OPT_TOOLTIPS             16651
#define IDC_UI_OPT_SHORTCUT_KEYS        16652
#define IDC_UI_OPT_LARGE_ICONS          16653
#define IDC_UI_OPT_LOOK2000             16654
// Lies outside the run from 16651 to 16657, so a loop over that range would miss this control.
#define IDC_UI_OPT_VISUALIZATIONS       17001
#define IDC_UI_OPT_RECENTLY_USED        16655
#define IDC_UI_OPT_FULL_MENUS           16656
#define IDC_UI_OPT_RESET_USAGE          16657
#define IDC_UI_OPT_PERSONALIZED_LABEL   16538
#define IDC_UI_OPT_PERSONALIZED_LINE    16539
