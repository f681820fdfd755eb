// Resource ids of the batch_progress windows: the batch progress dialog and
// the extract-frames wizard page.
#pragma once

// The batch progress dialog: a caption-less pop-up shown while a job runs.
#define IDD_BATCH_PROGRESS 181
#define IDC_BATCH_PATH 1129          // path of the file just finished
#define IDC_BATCH_ROW_BAR 1130       // rows of the image being processed
#define IDC_BATCH_FILE_BAR 1131      // files done
#define IDC_BATCH_TASK_NAME 1132     // the task's display name
#define IDC_BATCH_COUNTER 1134       // "%d / %d"

// The first page of the frame-extraction wizard.
#define IDD_EXTRACT_PAGE 179
#define IDB_EXTRACT_PAGE_PICTURE 235   // the batch pages' tall picture (drawn with the other art)
#define IDC_EXTRACT_RANGE 1038
#define IDC_EXTRACT_RANGE_TEXT 1039
#define IDC_EXTRACT_FRAMES 1040
#define IDC_EXTRACT_FRAMES_TEXT 1041
#define IDC_EXTRACT_RANGE_EXAMPLE 1042
#define IDC_EXTRACT_FRAMES_EXAMPLE 1043
#define IDC_EXTRACT_ALL 1050
#define IDC_EXTRACT_LIST 1115
#define IDC_EXTRACT_PROGRESS 1116
