// Resource and command identifiers of the program's own resources
// (res/app.rc) that its code names.
#pragma once

#include "editor_ids.h"

#define IDR_MAINFRAME 128       // browser frame: menu, icon, title
#define IDR_MYMENU 130          // context menu "My menu"
#define IDC_PREVIEW_ROTATE 192  // cursor of the preview control's rotation mode
#define IDB_PANE_ICONS 147      // image list of the browser frame's pane icons
#define IDR_FOLDER_PICTURE 190  // PNG: the folder thumbnail's picture

// The framework prompt shown when OLE cannot be initialised; it has no text.
#define IDP_OLE_INIT_FAILED 100

// Browser menu commands
#define ID_FILE_EMAIL_IMAGES 32978
#define ID_EDIT_COPY_IMAGE 32942
#define ID_EDIT_CUT_FILES 32924
#define ID_EDIT_COPY_FILES 32925
#define ID_EDIT_RENAME 32926
#define ID_EDIT_DELETE_FILES 32927
#define ID_EDIT_MOVE_TO 32928
#define ID_EDIT_COPY_TO 32929
#define ID_EDIT_SELECT_ALL_ITEMS 32993
#define ID_EDIT_SELECT_INVERSE 32994
#define ID_EDIT_DESELECT 32995
#define ID_VIEW_TOOLBARS_PLACEHOLDER 32771
#define ID_WALLPAPER_CENTERED 32939
#define ID_WALLPAPER_TILED 32940
#define ID_WALLPAPER_RESTORE 32941
#define ID_WALLPAPER_STRETCHED 32943
#define ID_TOOLS_OPTIONS 32979
#define ID_TOOLS_FILE_ASSOCIATION 33027
#define ID_VIEW_LOOK_2000 32833
#define ID_VIEW_LOOK_XP 32834
#define ID_VIEW_LOOK_2003 32835
#define ID_VIEW_LOOK_WINXP 32836
#define ID_VIEW_LOOK_VS2005 32837

// Application commands of both frames (About is the framework's 57664)
#define ID_HELP_CONTENTS 33030
#define ID_HELP_SUPPORT 33032
#define ID_HELP_WEBSITE 33033
#define ID_HELP_DONATE 33034

// Browser thumbnail list: context menus (no selection, a selection holding a
// folder, files only), its strings and its own commands
#define IDR_THUMB_POPUP 155
#define IDR_FOLDER_POPUP 192
#define IDR_EMPTY_POPUP 213
#define IDS_NO_ITEMS 61204
#define IDS_ITEM_COUNT 61219
#define ID_ADD_TO_BASKET 32844
#define ID_EXTRACT_FRAMES 33012

// Browser frame: standard toolbar, bars menu, panes and their titles
#define IDR_BARS_MENU 131            // first submenu: the bars and panes
#define IDR_SLIDE_SHOW_MENU 216      // drop-down of the Slide Show button
#define IDB_STANDARD_TOOLBAR 221     // toolbar 128's images
#define IDC_PREVIEW_PANE 120
#define IDC_BROWSE_PANE 32803
#define IDC_BASKET_PANE 32804
#define ID_GO_BACK 32905
#define ID_GO_FORWARD 32906
#define ID_GO_UP 32907
#define ID_ACQUIRE 32908
#define ID_FRAME_NOTHING 32909
#define ID_SLIDE_SHOW 32910
#define ID_SLIDE_SHOW_CONFIGURE 32998
#define ID_FILE_PRINT_IMAGES 57607
#define ID_VIEW_STANDARD_TOOLBAR 59392
#define IDS_BROWSE_PANE 61220
#define IDS_PREVIEW_PANE 61221
#define IDS_BASKET_PANE 61222
#define IDS_STANDARD_TITLE 61223
#define IDS_STANDARD_TOOLBAR 61224
#define IDS_SLIDE_SHOW 61227

// The folder browser window's own toolbar (images 28 x 20) and the menus of
// its two menu buttons.
#define IDR_VIEW_STYLE_MENU 191
#define IDR_BROWSER_TOOLBAR 195
#define IDR_SORT_MENU 217
#define ID_VIEW_STYLE_BUTTON 32945
#define ID_SORT_BUTTON 33006
