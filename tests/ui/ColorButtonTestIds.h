// Ids of the colour button test dialog (ColorButtonTest.rc).
#pragma once

#define IDD_CB_TEST 30600
#define IDC_CB_BACK 30601
#define IDC_CB_PLAIN 30602
#define IDC_CB_OTHER 30603
