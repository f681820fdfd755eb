// Resource ids of the Windows dialog (the document-window manager of the
// multiple-document frame).
#pragma once

#define IDD_UI_WINDOWS_DIALOG           16927
#define IDC_UI_WINDOWS_ACTIVATE         16920
#define IDC_UI_WINDOWS_SAVE             16921
#define IDC_UI_WINDOWS_CLOSE            16922
#define IDC_UI_WINDOWS_LIST             16923
#define IDC_UI_WINDOWS_TILE_HORZ        16924
#define IDC_UI_WINDOWS_MINIMIZE         16925
#define IDC_UI_WINDOWS_CASCADE          16926
#define IDC_UI_WINDOWS_TILE_VERT        16928
#define IDC_UI_WINDOWS_HELP             57670
