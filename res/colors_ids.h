// Resource ids of the Colors dialog and its pages (ui/extras).
#pragma once

// Plain preprocessor constants, which a resource script and C++ code can both use. The values all
// differ, and code and resources must be rebuilt together when one changes.
#define IDD_UI_COLORS                   16961
#define IDD_UI_COLORS_STANDARD          16962
#define IDD_UI_COLORS_CUSTOM            16963
#define IDC_UI_COLORS_RED               16964
#define IDC_UI_COLORS_GREEN             16965
#define IDC_UI_COLORS_BLUE              16966
#define IDC_UI_COLORS_LUM               16967
#define IDC_UI_COLORS_SAT               16968
#define IDC_UI_COLORS_HUE               16969
#define IDC_UI_COLORS_PLACEHOLDER       16970
#define IDC_UI_COLORS_GREYS             16972
#define IDC_UI_COLORS_LUMBAR            16973
#define IDC_UI_COLORS_HEXAGONS          16974
// No fixed offset leads from a field to its spin id: red, green and blue are 15 apart (16964 and
// 16979), hue only 7 (16969 and 16976).
#define IDC_UI_COLORS_HUE_SPIN          16976
#define IDC_UI_COLORS_SAT_SPIN          16977
#define IDC_UI_COLORS_LUM_SPIN          16978
#define IDC_UI_COLORS_RED_SPIN          16979
#define IDC_UI_COLORS_GREEN_SPIN        16980
#define IDC_UI_COLORS_BLUE_SPIN         16981
#define IDC_UI_COLORS_COLOR             16662
#define IDC_UI_COLORS_SELECT            17045
#define IDB_UI_COLORS_SELECT            17046
#define IDC_UI_COLORS_PICK_CURSOR       16145
