// Resource ids of the customise sheet's commands parts.
#pragma once

// Dialogs.
#define IDD_UI_CUSTOMIZE_COMMANDS       16104
#define IDD_UI_CUSTOMIZE_TOOLBARS       16105
#define IDD_UI_TOOLBAR_TITLE            16130

// Strings.
#define IDS_UI_CONFIRM_RESET_ALL        16112

// Controls of the Commands page.
#define IDC_UI_COMMAND_CATEGORIES       16601
#define IDC_UI_COMMAND_LIST             16602
#define IDC_UI_COMMAND_DESCRIPTION      16603

// Controls of the Toolbars page.
#define IDC_UI_TOOLBAR_LIST             16611
#define IDC_UI_TOOLBAR_TEXT_LABELS      16612
#define IDC_UI_TOOLBAR_RESET            16613
#define IDC_UI_TOOLBAR_RESET_ALL        16614
#define IDC_UI_TOOLBAR_NEW              16615
#define IDC_UI_TOOLBAR_RENAME           16616
#define IDC_UI_TOOLBAR_DELETE           16617

// The name field of the Toolbar Name dialog.
#define IDC_UI_TOOLBAR_NAME             16516
