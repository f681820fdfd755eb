// Resource ids of the Image Basket window.
#pragma once

// The Process button's menu of batch wizards and the e-mail wizard.
#define IDR_BASKET_PROCESS 212

// Button texts (the buttons' control ids are the same numbers).
#define IDS_BASKET_REMOVE 111
#define IDS_BASKET_PRINT 113
#define IDS_BASKET_PROCESS 121

// "Do you want to delete all the items ?"
#define IDS_BASKET_REMOVE_ALL 61205
// Button tool tips.
#define IDS_BASKET_PROCESS_TIP 61216
#define IDS_BASKET_REMOVE_TIP 61217
#define IDS_BASKET_PRINT_TIP 61218

// The Process menu's commands.
#define ID_BASKET_EMAIL 32975
#define ID_BASKET_RESIZE 33039
#define ID_BASKET_CONVERT 32970
#define ID_BASKET_WATERMARK 32971
#define ID_BASKET_ROTATE 32973
#define ID_BASKET_AUTOLEVELS 32974
