// Resource ids of the shell integration and the Donation and About dialogs
// (res/shell.rc).
#pragma once

// Strings
#define IDS_SHELL_EDIT_WITH 61235
#define IDS_SHELL_OPEN_WITH 61236
#define IDS_SHELL_BROWSE_WITH 61237
#define IDS_SHELL_SITE_URL 61238
#define IDS_SHELL_DONATE_URL 61239
#define IDS_SHELL_HELP_PAGE 61240
#define IDS_SHELL_SUPPORT_URL 61241
#define IDS_SHELL_HELP_FAILED 61242

// About box (dialog 100) and its banner
#define IDD_ABOUTBOX 100
#define IDB_ABOUT_BANNER 234
#define IDC_ABOUT_LINK 1041
#define IDC_ABOUT_CREDITS 1162

// Donation reminder (dialog 226)
#define IDD_DONATE 226
#define IDC_DONATE_SHOW_AT_START 1217
#define IDC_DONATE_BUTTON 1219

// Icon groups of the association rows, ascending: their order is the shell
// icon index the associations name.
#define IDI_ASSOC_FIRST 240
#define IDI_ASSOC_LAST 254

// The addresses used when the string table does not hold them.
#define ORVANE_SITE_URL "https://www.example.com/orvane/"
#define ORVANE_SUPPORT_URL "https://www.example.com/orvane/support.html"
#define ORVANE_DONATE_URL "https://www.example.com/orvane/donate.html"
#define ORVANE_HELP_URL "https://www.example.com/orvane/help/"
