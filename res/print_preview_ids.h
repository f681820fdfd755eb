#pragma once

// The toolkit's print preview toolbar (bitmap and toolbar resource) and the
// command that only carries its two-pages image.
#define IDR_UI_PRINT_PREVIEW_RES 16960
#define ID_UI_PREVIEW_TWOPAGES_IMAGE_RES 16959

// The framework's preview bar, its commands and strings.
#define AFX_IDD_PREVIEW_TOOLBAR_RES 0xE310
#define AFX_IDS_PREVIEWPAGEDESC_RES 0xE311
#define AFX_IDP_NO_PRINTERS_RES 0xE312
#define AFX_ID_PREVIEW_CLOSE_RES 0xE300
#define AFX_ID_PREVIEW_NUMPAGE_RES 0xE301
#define AFX_ID_PREVIEW_NEXT_RES 0xE302
#define AFX_ID_PREVIEW_PREV_RES 0xE303
#define AFX_ID_PREVIEW_PRINT_RES 0xE304
#define AFX_ID_PREVIEW_ZOOMIN_RES 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT_RES 0xE306
