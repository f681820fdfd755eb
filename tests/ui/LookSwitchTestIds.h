// Resource and command ids of the look-switching test frame
// (LookSwitchTest.rc). The five look commands are the program's own.
#pragma once

#define IDR_LOOK_TEST_FRAME 31250

#define ID_L_NEW 31601
#define ID_L_OPEN 31602
#define ID_L_SAVE 31603
#define ID_L_GRID 31604
#define ID_L_PRINT 31605
#define ID_L_EXIT 31606
#define ID_L_ZOOM_IN 31607
#define ID_L_ZOOM_OUT 31608
#define ID_L_CUSTOMIZE 31609
#define ID_L_CUT 31610
#define ID_L_COPY 31611
#define ID_L_PASTE 31612

#define ID_L_LOOK_BASE 32833
#define ID_L_LOOK_XP 32834
#define ID_L_LOOK_2003 32835
#define ID_L_LOOK_WINXP 32836
#define ID_L_LOOK_VS2005 32837
