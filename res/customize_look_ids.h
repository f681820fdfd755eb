// Resource ids of the customise sheet's look parts: the Button Appearance
// dialog (IDD_UI_BUTTON_LOOK in frame_ids.h) and its strings.
#pragma once

#define IDS_UI_SELECT_IMAGE             16001
#define IDS_UI_ENTER_TEXT               16002
#define IDS_UI_CANT_CREATE_IMAGE        16003

#define IDC_UI_LOOK_TEXT                16500
#define IDC_UI_LOOK_IMAGE_ONLY          16505
#define IDC_UI_LOOK_TEXT_ONLY           16506
#define IDC_UI_LOOK_IMAGE_AND_TEXT      16507
#define IDC_UI_LOOK_GRID                16508
#define IDC_UI_LOOK_NEW                 16509
#define IDC_UI_LOOK_EDIT                16510
#define IDC_UI_LOOK_USER_IMAGE          16529
#define IDC_UI_LOOK_DEFAULT_IMAGE       16530
#define IDC_UI_LOOK_PREVIEW             16531
#define IDC_UI_LOOK_DESCRIPTION         16603
