#pragma once

// Extra controls: the outlook navigation pane's strings and options dialog,
// the tasks pane's navigation strings and images, the calendar's images.
#define IDD_UI_NAVIGATION_OPTIONS       17004
#define IDC_UI_NAVIGATION_MOVE_UP       17025
#define IDC_UI_NAVIGATION_MOVE_DOWN     17026
#define IDC_UI_NAVIGATION_RESET         16613
#define IDC_UI_NAVIGATION_LIST          16923

#define IDB_UI_CALENDAR_NAVIGATION      17014   // 10 x 10: Today, then the four arrows
#define IDB_UI_TASKS_NAVIGATION         17019   // four 12 x 12: Back, Forward, Home, Close

#define IDS_UI_SHOW_MORE_BUTTONS        17029
#define IDS_UI_SHOW_FEWER_BUTTONS       17030
#define IDS_UI_NAVIGATION_OPTIONS       17031
#define IDS_UI_TASKS_PANE               17019
#define IDS_UI_TASKS_BACK               17020
#define IDS_UI_TASKS_FORWARD            17021
#define IDS_UI_TASKS_HOME               17022
#define IDS_UI_TASKS_CLOSE              17023
#define IDS_UI_TASKS_OTHER_PANES        17024
