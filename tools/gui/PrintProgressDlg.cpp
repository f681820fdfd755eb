/*
 * Shows a print job's status text and percentage in a modal dialog that can run on its own thread:
 * CPrintThread::InitInstance runs the dialog, which publishes its handle in g_hPrintProgressWnd so
 * that messages can reach it.
 */
#include "tools/gui/PrintProgressDlg.h"

#include <commctrl.h>

#include "res/print_job_ids.h"
#include "tools/gui/PrintJob.h"

CPrintProgressDlg::CPrintProgressDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BEGIN_MESSAGE_MAP(CPrintProgressDlg, CDialog)
    ON_MESSAGE(WM_PRINT_STATUS_TEXT, OnStatusText)
    ON_MESSAGE(WM_PRINT_PROGRESS, OnProgress)
END_MESSAGE_MAP()

BOOL CPrintProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_hPrintProgressWnd = m_hWnd;
    // The extended style alone doesn't move the window into the topmost band; the SetWindowPos
    // call below does.
    ModifyStyleEx(0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ModifyStyle(WS_POPUP, 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_PRINT_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::BringWindowToTop(m_hWnd);
    return TRUE;
}

void CPrintProgressDlg::OnCancel()
{
    g_printContinue = 0;
    EndDialog(IDCANCEL);
}

LRESULT CPrintProgressDlg::OnStatusText(WPARAM, LPARAM lParam)
{
    ::SetDlgItemTextA(m_hWnd, IDC_PRINT_STATUS_TEXT, (LPCSTR)lParam);
    return 0;
}

LRESULT CPrintProgressDlg::OnProgress(WPARAM wParam, LPARAM)
{
    ::SendDlgItemMessageA(m_hWnd, IDC_PRINT_PROGRESS_BAR, PBM_SETPOS, wParam, 0);
    return 0;
}

IMPLEMENT_DYNCREATE(CPrintThread, CWinThread)

CPrintThread::CPrintThread() : m_hParent(nullptr) {}

BOOL CPrintThread::InitInstance()
{
    CPrintProgressDlg dlg(CWnd::FromHandle(m_hParent));
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // dlg is a local object, so the thread must not keep its address.
    m_pMainWnd = nullptr;
    return FALSE;
}
