// Resource and command ids of the menu test frame (MenuTestFrame.rc).
#pragma once

#define IDR_MENU_TEST_FRAME 31232
#define IDR_MENU_TEST_CHANGED 31233

#define ID_T_NEW 31501
#define ID_T_OPEN 31502
#define ID_T_SAVE 31503
#define ID_T_PRINT 31504
#define ID_T_RULER 31505
#define ID_T_FIT 31506
#define ID_T_ZOOM_IN 31507
#define ID_T_ZOOM_OUT 31508
#define ID_T_EXIT 31509
#define ID_T_UNDO 31510
#define ID_T_CUT 31511
#define ID_T_COPY 31512
#define ID_T_PASTE 31513
#define ID_T_ABOUT 31514
#define ID_T_EXTRA 31515
