#include "tools/gui/BatchProgressDlg.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "framework/Utf8Text.h"
#include "res/batch_progress_ids.h"
#include "tools/CurrentTask.h"
#include "tools/ExtractFramesTask.h"
#include "tools/RotateTask.h"

namespace {

// The callbacks take no context: the windows they write to, stored by
// StartJob before the worker starts and only read afterwards. One progress
// dialog exists at a time.
HWND s_rowBar = nullptr;
HWND s_fileBar = nullptr;
HWND s_nameText = nullptr;
HWND s_pathEdit = nullptr;
HWND s_counterText = nullptr;
HWND s_dialog = nullptr;
// Set by the finish callback before it asks the dialog to close: the Cancel
// command that follows is the job's own end, not the user's.
std::atomic<bool> s_finishRequested(false);

}  // namespace

CBatchProgressDlg::CBatchProgressDlg(CWnd* parent) : CDialog(IDD_BATCH_PROGRESS, parent), m_started(false), m_waiting(false)
{
}

CBatchProgressDlg::~CBatchProgressDlg()
{
    // A dialog torn down without its Cancel (its window destroyed from
    // outside) still must not leave a worker writing to dead windows.
    if (m_started && g_pCurrentTask) {
        g_pCurrentTask->Cancel();
        WaitForJob(g_pCurrentTask);
    }
    s_rowBar = s_fileBar = s_nameText = s_pathEdit = s_counterText = s_dialog = nullptr;
}

void CBatchProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BATCH_COUNTER, m_counterText);
    DDX_Control(pDX, IDC_BATCH_TASK_NAME, m_nameText);
    DDX_Control(pDX, IDC_BATCH_ROW_BAR, m_rowBar);
    DDX_Control(pDX, IDC_BATCH_FILE_BAR, m_fileBar);
    DDX_Control(pDX, IDC_BATCH_PATH, m_pathEdit);
}

BOOL CBatchProgressDlg::StartJob()
{
    CDialog::OnInitDialog();
    m_rowBar.SetRange(0, 100);
    m_fileBar.SetRange(0, 100);
    s_rowBar = m_rowBar.GetSafeHwnd();
    s_fileBar = m_fileBar.GetSafeHwnd();
    s_nameText = m_nameText.GetSafeHwnd();
    s_pathEdit = m_pathEdit.GetSafeHwnd();
    s_counterText = m_counterText.GetSafeHwnd();
    s_dialog = m_hWnd;
    s_finishRequested = false;

    CBatchTask* task = g_pCurrentTask;
    if (task) {
        task->m_onStart = &CBatchProgressDlg::OnJobStart;
        task->m_onFinish = &CBatchProgressDlg::OnJobFinish;
        task->m_onFileProgress = &CBatchProgressDlg::OnJobFileProgress;
        task->m_onRowProgress = &CBatchProgressDlg::OnJobRowProgress;
        m_started = task->StartWorker();
    }
    // Nothing to run: the dialog closes at once, as after an empty job.
    if (!m_started)
        PostMessage(WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

void CBatchProgressDlg::WaitForJob(CBatchTask* task)
{
    // The callbacks send to this thread's windows: the wait serves them
    // until the worker's thread has ended.
    task->WaitForWorker();
    m_started = false;
}

void CBatchProgressDlg::CancelJob()
{
    // The wait below serves posted messages: the finish callback's Cancel
    // arrives here again meanwhile.
    if (m_waiting)
        return;
    CBatchTask* task = g_pCurrentTask;
    bool cancelledByUser = false;
    if (task && m_started) {
        m_waiting = true;
        if (!s_finishRequested && !task->IsFinished()) {
            cancelledByUser = true;
            task->Cancel();
        }
        WaitForJob(task);
        m_waiting = false;
    }
    if (task && !cancelledByUser) {
        const CString report = FailureReport(task->Failures(), ItemTotal(task));
        if (!report.IsEmpty())
            ::MessageBoxA(m_hWnd, report, task->m_name, MB_OK | MB_ICONWARNING);
    }
    EndDialog(IDCANCEL);
}

BOOL CBatchProgressDlg::PreTranslate(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CBatchProgressDlg::OnJobStart(CBatchTask* task)
{
    (void)task;
    if (g_pCurrentTask && s_nameText)
        ::SendMessageA(s_nameText, WM_SETTEXT, 0, (LPARAM)(LPCSTR)g_pCurrentTask->m_name);
}

int32_t CBatchProgressDlg::OnJobFileProgress(int32_t number, int32_t total, const char* path)
{
    CString counter;
    counter.Format("%d / %d", number, total);
    ::SendMessageA(s_counterText, WM_SETTEXT, 0, (LPARAM)(LPCSTR)counter);
    ::SendMessageA(s_pathEdit, WM_SETTEXT, 0, (LPARAM)(path ? path : ""));
    if (total > 0)
        ::SendMessageA(s_fileBar, PBM_SETPOS, (WPARAM)::MulDiv(number, 100, total), 0);
    return 0;
}

int32_t CBatchProgressDlg::OnJobRowProgress(int32_t row, int32_t rows)
{
    if (row <= 0 || (row % 50 != 0 && row < rows - 1))
        return 0;
    if (rows > 0 && s_rowBar && ::IsWindow(s_rowBar))
        ::SendMessageA(s_rowBar, PBM_SETPOS, (WPARAM)::MulDiv(row, 100, rows), 0);
    return 0;
}

void CBatchProgressDlg::OnJobFinish(CBatchTask* task)
{
    (void)task;
    s_finishRequested = true;
    // The dialog's close handling only posts its Cancel: this returns at once.
    if (s_dialog)
        ::SendMessageA(s_dialog, WM_CLOSE, 0, 0);
}

int32_t CBatchProgressDlg::ItemTotal(CBatchTask* task)
{
    if (!task)
        return 0;
    if (CExtractFramesTask* extract = dynamic_cast<CExtractFramesTask*>(task))
        return static_cast<int32_t>(extract->m_frames.GetSize());
    if (CRotateTask* rotate = dynamic_cast<CRotateTask*>(task))
        return static_cast<int32_t>(rotate->m_items.GetSize());
    return static_cast<int32_t>(task->m_files.GetCount());
}

namespace {

// A path of at most `most` characters: the drive, "...", and as many of
// the last levels as fit, so that a long folder cannot make a line of the
// report wrap. Characters are whole UTF-8 ones (a letter of a name may take
// up to four bytes), counted and cut as such.
CString ShortPath(const CString& path, int most)
{
    const std::string text = static_cast<LPCSTR>(path);
    if (Utf8CharCount(text.data(), text.size()) <= static_cast<size_t>(most))
        return path;
    size_t drive = 0;
    for (int i = 0; i < 3; ++i)
        drive = Utf8NextChar(text.data(), text.size(), drive);
    const std::string head = text.substr(0, drive) + "...";
    // The last characters that fit beside the head.
    size_t start = text.size();
    for (int room = most - static_cast<int>(Utf8CharCount(head.data(), head.size())); room > 0; --room)
        start = Utf8PrevChar(text.data(), start);
    const size_t level = text.find('\\', start);
    if (level != std::string::npos)
        start = level;
    return CString((head + text.substr(start)).c_str());
}

// How many lines the report lists: as many as the screen holds with room
// to spare, each line perhaps wrapped once, at most kMaxListedFailures.
int32_t ListedLinesForScreen(int32_t most)
{
    RECT work = {};
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        return most;
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    int lineHeight = 16;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        lineHeight = (std::max)(lineHeight, static_cast<int>(std::abs(metrics.lfMessageFont.lfHeight)) + 4);
    // The caption, the header, the last line and the button take the rest.
    const int fit = (static_cast<int>(work.bottom - work.top) - 8 * lineHeight) / (2 * lineHeight);
    return (std::max<int32_t>)(3, (std::min<int32_t>)(most, fit));
}

const int kReportPathLength = 48;

}  // namespace

CString CBatchProgressDlg::FailureReport(const std::vector<BatchFailure>& failures, int32_t total)
{
    CString report;
    if (failures.empty())
        return report;
    const int32_t failed = static_cast<int32_t>(failures.size());
    report.Format("%d of %d files were not processed:", failed, total < failed ? failed : total);
    const int32_t most = ListedLinesForScreen(kMaxListedFailures);
    const int32_t listed = failed < most ? failed : most;
    for (int32_t i = 0; i < listed; ++i) {
        report += "\n";
        report += ShortPath(failures[static_cast<size_t>(i)].path, kReportPathLength);
        report += ": ";
        report += failures[static_cast<size_t>(i)].reason;
        // Where it was to be written, for a file that was read.
        if (!failures[static_cast<size_t>(i)].output.IsEmpty()) {
            report += " (";
            report += ShortPath(failures[static_cast<size_t>(i)].output, kReportPathLength);
            report += ")";
        }
    }
    if (failed > listed) {
        CString more;
        more.Format("\nand %d more", failed - listed);
        report += more;
    }
    return report;
}
