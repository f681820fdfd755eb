// Ids of the button test dialog (ButtonTest.rc).
#pragma once

// Gives the dialog and its controls distinct numbers, running from 30100 without gaps.
#define IDD_BUTTON_TEST 30100
#define IDC_BT_PUSH 30101
#define IDC_BT_CHECK 30102
// The four radio ids stay consecutive, so a first-to-last range, as CheckRadioButton takes, covers
// just them.
#define IDC_BT_RADIO1 30103
#define IDC_BT_RADIO2 30104
#define IDC_BT_RADIO3 30105
#define IDC_BT_RADIO4 30106
#define IDC_BT_IMAGE 30107
#define IDC_BT_GLYPH 30108
#define IDC_BT_FLAT 30109
#define IDC_BT_DISABLED 30110
#define IDC_BT_REPEAT 30111
#define IDC_BT_MENU 30112
#define IDC_BT_LINK 30113
#define IDC_BT_SEMIFLAT 30114
