// Resource ids of the Edit Button Image dialog. Its pick-colour cursor is
// the Colors dialog's (IDC_UI_COLORS_PICK_CURSOR, colors_ids.h).
#pragma once

#define IDS_UI_CANT_PASTE_IMAGE         16004

#define IDD_UI_EDIT_IMAGE               16133
#define IDR_UI_IMAGE_TOOLS              16138

#define IDC_UI_IMAGE_RECTANGLE_CURSOR   16140
#define IDC_UI_IMAGE_ELLIPSE_CURSOR     16141
#define IDC_UI_IMAGE_FILL_CURSOR        16142
#define IDC_UI_IMAGE_LINE_CURSOR        16143
#define IDC_UI_IMAGE_PENCIL_CURSOR      16144

// Controls of the dialog.
#define IDC_UI_IMAGE_AREA               16513
#define IDC_UI_IMAGE_COLORS             16516
#define IDC_UI_IMAGE_PREVIEW            16519
#define IDC_UI_IMAGE_TOOLS              16533

// The palette's commands, in the toolbar's order after Pencil; their
// strings hold the tooltips.
#define ID_UI_IMAGE_FILL                16901
#define ID_UI_IMAGE_PENCIL              16902
#define ID_UI_IMAGE_PICK                16903
#define ID_UI_IMAGE_LINE                16904
#define ID_UI_IMAGE_RECTANGLE           16905
#define ID_UI_IMAGE_ELLIPSE             16906
#define ID_UI_IMAGE_COPY                16907
#define ID_UI_IMAGE_PASTE               16908
#define ID_UI_IMAGE_CLEAR               16909
