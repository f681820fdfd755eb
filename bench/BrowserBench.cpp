// The browser benchmark's program: the real application object and browser
// frame, started on a folder as the program starts on one given on its
// command line, with a clock around what the screen cannot show.
//
// It sets itself up as CViewerApp's start-up does for the browser (OLE,
// registry key, settings, toolkit managers, registry base "Browser", the
// start folder listed ahead while the frame is loaded from resource 128, the
// start folder, then show), with two
// differences: the frame is placed at 0,0 and sized to the whole 1280x1024
// screen before it shows (as a user would maximize it), and the start folder
// selection, which lists the folder, is timed. A thread timer then watches
// the thumbnail list and writes, to the file named by ORVANE_BENCH_LOG, one
// line "<event> <epoch seconds> [value]" for:
//   start, ole-ready, managers-ready, frame-created   the steps of start-up
//   listing-begin / listing-end   around the start folder selection
//   list-fill-begin               the list starts filling itself (before
//                                 it: the Browse tree's walk to the folder)
//   shown                         after the frame is shown and painted
//   visible-ready                 every item on screen has its thumbnail
//                                 (again after each scroll)
//   scrolled / scrolled-last      the first and last item on screen after
//                                 the list moved (the driver drags the
//                                 scroll box)
//   all-ready <items>             the loader has ended; items with a
//                                 thumbnail
//   part-*-us                     with ORVANE_BENCH_PARTS only, see
//                                 TimeListingParts
// With ORVANE_BENCH_KEYS set, the keyboard's cost on the user-interface
// thread (the driver presses the keys; see KeyStep):
//   key-down <cpu us>             a Down key taken from the queue; the
//                                 thread's CPU time so far
//   key-idle <focused item>       the thread idle again after it (the queue
//                                 empty and the idle work done)
//   key-idle-cpu <cpu us>         the thread's CPU time then
//   alt-f <focused item>          Alt+F taken from the queue: every Down
//                                 before it has been handled
//   alt-f-downs <count>           Down keys taken until then
// The driver ends the process; nothing is saved.
//
//   wine64 orvane_browserbench.exe.so Z:\path\to\folder
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/FolderEventSink.h"
#include "app/MainFrame.h"
#include "app/ThumbnailListCtrl.h"
#include "app/ViewerApp.h"
#include "res/app_ids.h"

namespace {

FILE* g_log = nullptr;

double EpochSeconds()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

void LogEvent(const char* name, long value = -1)
{
    if (!g_log)
        return;
    if (value >= 0)
        fprintf(g_log, "%s %.6f %ld\n", name, EpochSeconds(), value);
    else
        fprintf(g_log, "%s %.6f\n", name, EpochSeconds());
    fflush(g_log);
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

// With ORVANE_BENCH_PARTS set: the listing's per-file steps, each timed over
// the whole folder on its own ("part-<step> <time> <microseconds per file>").
void TimeListingParts(const CString& folder)
{
    std::vector<CString> paths;
    std::vector<WIN32_FIND_DATAA> entries;
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA(folder + "\\*.*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ImageTypeFromExtension(entry.cFileName) >= 0) {
            paths.push_back(folder + "\\" + entry.cFileName);
            entries.push_back(entry);
        }
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
    ::QueryPerformanceCounter(&t1);
    const double files = paths.empty() ? 1.0 : static_cast<double>(paths.size());
    LogEvent("part-search-us", static_cast<long>(Milliseconds(t0, t1) * 1000.0 / files));

    ::QueryPerformanceCounter(&t0);
    for (size_t i = 0; i < paths.size(); ++i) {
        ThumbnailItem item;
        item.imageType = static_cast<uint8_t>(ImageTypeFromExtension(paths[i]));
        ReadImageHeader(paths[i], &item);
    }
    ::QueryPerformanceCounter(&t1);
    LogEvent("part-header-us", static_cast<long>(Milliseconds(t0, t1) * 1000.0 / files));

    ::QueryPerformanceCounter(&t0);
    for (size_t i = 0; i < paths.size(); ++i) {
        ThumbnailItem item;
        SetItemFileTimes(&item, entries[i].ftCreationTime, entries[i].ftLastWriteTime, entries[i].nFileSizeLow);
    }
    ::QueryPerformanceCounter(&t1);
    LogEvent("part-times-us", static_cast<long>(Milliseconds(t0, t1) * 1000.0 / files));
}

// The list asks its parent to watch the folder when it starts filling
// itself: the start folder selection before that message is the Browse
// tree's walk to the folder, after it the listing proper. The hook goes as
// soon as it has seen the message: every message sent on the thread passes
// through it, which would slow the listing it times.
HHOOK g_sentHook = nullptr;

LRESULT CALLBACK SeeSentMessages(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_sentHook) {
        const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_WATCH_FOLDER) {
            LogEvent("list-fill-begin");
            ::UnhookWindowsHookEx(g_sentHook);
            g_sentHook = nullptr;
        }
    }
    // The hook handle argument is ignored.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The calling thread's CPU time, in microseconds.
long ThreadCpuMicroseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long>(t.tv_sec) * 1000000L + t.tv_nsec / 1000;
}

class CBrowserBenchApp : public CViewerApp
{
public:
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle(LONG count) override;

    int FocusedItem();

    static void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD);

    CMainFrame* m_frame = nullptr;
    LONG m_watchedFirst = 0;
    bool m_visibleReported = false;
    bool m_allReported = false;
    // ORVANE_BENCH_KEYS: a Down key seen and the thread not yet idle since.
    bool m_keys = false;
    bool m_keyPending = false;
    long m_downs = 0;
    UINT_PTR m_watchTimer = 0;
};

CBrowserBenchApp theApp;

BOOL CBrowserBenchApp::InitInstance()
{
    if (const char* path = getenv("ORVANE_BENCH_LOG"))
        g_log = fopen(path, "w");
    LogEvent("start");

    // The folder: the whole command line, quotes removed.
    CString folder = m_lpCmdLine ? m_lpCmdLine : "";
    folder.Trim();
    folder.Trim('"');
    if (folder.IsEmpty())
        return FALSE;

    if (!AfxOleInit())
        return FALSE;
    LogEvent("ole-ready");
    SetRegistryKey("");
    LoadSettings();
    CreateContextMenuManager();
    CreateKeyboardManager();
    CreateShellHelper();
    SelectRegistryBase(0);
    LogEvent("managers-ready");

    m_frame = new CMainFrame;
    m_pMainWnd = m_frame;
    m_frame->ListStartFolderAhead(folder);
    if (!m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    m_frame->SetWindowPos(nullptr, 0, 0, 1280, 1024, SWP_NOZORDER | SWP_NOACTIVATE);
    LogEvent("frame-created");
    g_sentHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &SeeSentMessages, nullptr, ::GetCurrentThreadId());

    if (getenv("ORVANE_BENCH_PARTS"))
        TimeListingParts(folder);

    LogEvent("listing-begin");
    m_frame->SelectStartFolder(folder);
    LogEvent("listing-end", m_frame->GetBrowserWindow().GetList().ItemCount());
    if (g_sentHook)
        ::UnhookWindowsHookEx(g_sentHook);
    g_sentHook = nullptr;

    m_frame->ShowWindow(SW_SHOW);
    m_frame->UpdateWindow();
    LogEvent("shown");
    m_keys = getenv("ORVANE_BENCH_KEYS") != nullptr;
    m_watchTimer = ::SetTimer(nullptr, 0, 5, &CBrowserBenchApp::Watch);
    return TRUE;
}

int CBrowserBenchApp::FocusedItem()
{
    if (!m_frame || !::IsWindow(m_frame->GetSafeHwnd()))
        return -1;
    return m_frame->GetBrowserWindow().GetList().GetNextItem(-1, LVNI_FOCUSED);
}

// Keys are seen here as the message loop takes them from the queue, not by a
// hook: a hook of the thread costs a Wine server round trip on every
// message, which would weigh on what is measured. Keys taken by a modal loop
// (an open menu) do not pass here; none of the measured ones is.
BOOL CBrowserBenchApp::PreTranslateMessage(MSG* msg)
{
    if (m_keys) {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_DOWN) {
            ++m_downs;
            m_keyPending = true;
            LogEvent("key-down", ThreadCpuMicroseconds());
        } else if (msg->message == WM_SYSKEYDOWN && msg->wParam == 'F') {
            LogEvent("alt-f", FocusedItem());
            LogEvent("alt-f-downs", m_downs);
        }
    }
    return CViewerApp::PreTranslateMessage(msg);
}

// The run loop calls this only with its queue empty (paints included), until
// it answers that no idle work is left: the first such answer after a key is
// where the thread has done everything the key started and would sleep.
BOOL CBrowserBenchApp::OnIdle(LONG count)
{
    const BOOL more = CViewerApp::OnIdle(count);
    if (!more && m_keyPending) {
        m_keyPending = false;
        LogEvent("key-idle", FocusedItem());
        LogEvent("key-idle-cpu", ThreadCpuMicroseconds());
    }
    return more;
}

void CALLBACK CBrowserBenchApp::Watch(HWND, UINT, UINT_PTR, DWORD)
{
    CBrowserBenchApp& app = theApp;
    if (!app.m_frame || !::IsWindow(app.m_frame->GetSafeHwnd()))
        return;
    CThumbnailListCtrl& list = app.m_frame->GetBrowserWindow().GetList();

    // The rows on screen, from the list's own geometry: the first is the
    // list's probe of its top left corner; the others follow until one
    // starts below the client area.
    const LONG first = list.m_visibleFirst;
    LONG last = first;
    {
        CRect client;
        list.GetClientRect(&client);
        const int items = list.GetItemCount();
        CRect bounds;
        while (last + 1 < items && list.GetItemRect(last + 1, &bounds, LVIR_BOUNDS) && bounds.top < client.bottom)
            ++last;
    }
    if (first != app.m_watchedFirst) {
        app.m_watchedFirst = first;
        app.m_visibleReported = false;
        LogEvent("scrolled", first);
        LogEvent("scrolled-last", last);
    }

    // Only the rows on screen are looked at on every tick: a walk over every
    // record under the item lock each few milliseconds would slow the loader
    // it measures. The whole list is counted once the loader says it ended.
    bool visibleReady = true;
    const int count = list.ItemCount();
    int ready = -1;
    {
        CSingleLock lock(&list.ItemLock(), TRUE);
        for (LONG row = first; row <= last && row < count; ++row) {
            const ThumbnailItem* item = list.ItemOfRow(static_cast<int>(row));
            if (!item || !item->thumbReady)
                visibleReady = false;
        }
        if (list.IsLoaderFinished() && !app.m_allReported) {
            ready = 0;
            for (int row = 0; row < count; ++row) {
                const ThumbnailItem* item = list.ItemOfRow(row);
                ready += item && item->thumbReady ? 1 : 0;
            }
        }
    }
    if (count > 0 && visibleReady && !app.m_visibleReported) {
        app.m_visibleReported = true;
        LogEvent("visible-ready", first);
    }
    if (ready >= 0) {
        app.m_allReported = true;
        LogEvent("all-ready", ready);
        // The keys are measured after the loading: the watch would wake
        // the thread every few milliseconds in the middle of a step.
        if (app.m_keys && app.m_watchTimer) {
            ::KillTimer(nullptr, app.m_watchTimer);
            app.m_watchTimer = 0;
        }
    }
}

}  // namespace
