// Resource ids of the customise sheet's menu parts.
#pragma once

// Dialogs
#define IDD_UI_MENU_PAGE                16134
#define IDD_UI_MOUSE_PAGE               16135

// Strings
#define IDS_UI_CANT_CUSTOMIZE_MENUS     16007
// Its neighbours 16112 and 16114 are strings of the commands and keyboard headers, so the next
// string here cannot simply take the following number.
#define IDS_UI_CONFIRM_RESET_MENU       16113

// Controls of the Menu page
#define IDC_UI_MENU_FRAME_LABEL         16620
#define IDC_UI_MENU_FRAME_MENUS         16621
// 16506 and 16507 are also controls of the Button Appearance dialog. The repeat does no harm,
// because a control is looked up by id inside one dialog.
#define IDC_UI_MENU_ICON                16507
#define IDC_UI_MENU_DESCRIPTION         16506
#define IDC_UI_MENU_RESET               16624
#define IDC_UI_MENU_CONTEXT_GROUP       16520
#define IDC_UI_MENU_CONTEXT_LABEL       16508
#define IDC_UI_MENU_CONTEXT_MENUS       16622
#define IDC_UI_MENU_CONTEXT_RESET       16623
#define IDC_UI_MENU_HINT                16519
#define IDC_UI_MENU_ANIMATION_LABEL     16543
#define IDC_UI_MENU_ANIMATIONS          16625
#define IDC_UI_MENU_SHADOWS             16626

// Controls of the Mouse page
#define IDC_UI_MOUSE_VIEWS              16631
#define IDC_UI_MOUSE_NO_COMMAND         16632
#define IDC_UI_MOUSE_ASSOCIATE          16633
#define IDC_UI_MOUSE_COMMANDS           16634
#define IDC_UI_MOUSE_DESCRIPTION        16514
