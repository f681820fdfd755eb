// A progress window for print jobs as a dialog class, and a thread that runs
// it modally as its main window. The print commands use the plain window of
// PrintProgressProc instead (see PrintJob.h); these two answer the same
// messages and are kept for callers that want a window on a thread of its
// own.
#pragma once

#include <windows.h>

#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"

class CPrintProgressDlg : public CDialog
{
public:
    enum { IDD = 176 };
    explicit CPrintProgressDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Clears g_printContinue and ends the dialog.
    void OnCancel() override;

protected:
    afx_msg LRESULT OnStatusText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CPrintThread : public CWinThread
{
    DECLARE_DYNCREATE(CPrintThread)
public:
    CPrintThread();
    HWND m_hParent;  // the progress dialog's parent

    // Runs a CPrintProgressDlg modally as the thread's main window and
    // returns FALSE, so that the thread ends when the dialog closes.
    BOOL InitInstance() override;
};
