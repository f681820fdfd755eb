// The dialog that runs the current batch task (g_pCurrentTask): it installs
// its callbacks into the task, starts the worker, shows the task's name, the
// file just finished, a counter and two bars, and closes itself once the
// worker has ended. Cancel stops the job and closes only after the worker
// thread has ended; a job that ran to its end and left files unprocessed
// lists them in one message box.
#pragma once

// First: it keeps windows.h's min and max macros away from the library.
#include "tools/BatchTask.h"

#include <cstdint>
#include <vector>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/String.h"

class CBatchProgressDlg : public CDialog
{
public:
    // The parent is null in both launchers (the main window is disabled).
    explicit CBatchProgressDlg(CWnd* parent = nullptr);
    ~CBatchProgressDlg() override;

    BOOL OnInitDialog() override { return StartJob(); }
    void OnCancel() override { CancelJob(); }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override { return PreTranslate(pMsg); }

    // Dialog initialisation: the callbacks and the worker.
    virtual BOOL StartJob();
    // Cancel, pressed or posted by the close request: stops a running job,
    // waits for the worker (serving its sends), then ends the dialog.
    virtual void CancelJob();
    // Enter and Escape are swallowed.
    virtual BOOL PreTranslate(MSG* pMsg);

    // The task's callbacks; they run on the worker thread and reach the
    // dialog through the handles StartJob stored.
    static void OnJobStart(CBatchTask* task);
    static int32_t OnJobFileProgress(int32_t number, int32_t total, const char* path);
    static int32_t OnJobRowProgress(int32_t row, int32_t rows);
    static void OnJobFinish(CBatchTask* task);

    // The message box text for a finished job's unprocessed files: the
    // count line, at most kMaxListedFailures "path: reason (output)" lines
    // (no output for a file that could not be read; long paths shortened in
    // their middle; fewer lines on a screen too low for them), then
    // "and N more" for the rest. Empty when nothing failed.
    static const int kMaxListedFailures = 20;
    static CString FailureReport(const std::vector<BatchFailure>& failures, int32_t total);
    // The number of items a task's job goes through (files, frames or
    // rotate items), the "of" of the report.
    static int32_t ItemTotal(CBatchTask* task);

    CStatic m_counterText;  // 1134
    CStatic m_nameText;     // 1132
    CProgressCtrl m_rowBar;   // 1130
    CProgressCtrl m_fileBar;  // 1131
    CEdit m_pathEdit;         // 1129

private:
    // Waits until the task's worker thread has ended and joins it, serving
    // this thread's messages meanwhile (AfxWaitServingMessages).
    void WaitForJob(CBatchTask* task);

    bool m_started;  // the worker was started and not yet joined
    bool m_waiting;  // inside CancelJob's wait
};
