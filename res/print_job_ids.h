// Resource ids of the print_job windows.
#pragma once

#define IDD_PRINT_PROGRESS 176
#define IDC_PRINT_STATUS_TEXT 1111
#define IDC_PRINT_PROGRESS_BAR 1082
