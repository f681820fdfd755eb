// The browser window while the worker of its folder monitor is held up, as
// a folder on a network that does not answer holds it: opening a folder and
// closing the window still answer the user, a watch started late still
// reports changes, and a worker the window stopped waiting for ends by
// itself. The worker is held at a packet of a known kind through the
// monitor's seam and let go by the test.
#include "tests/app/BrowserWndTestSupport.h"

#include <atomic>
#include <functional>

#include "app/FolderEventRelay.h"
#include "app/FolderEventSink.h"
#include "app/FolderMonitor.h"

using namespace uitest;
using namespace browsertest;

namespace {

// The hold: the worker is held when it takes a packet of the kind awaited,
// until the test lets it go (or 30 s later, so that a window that waits
// for it without a bound is freed at last and the test can end).
std::atomic<int> g_awaitedOp{-1};
std::atomic<bool> g_held{false};
HANDLE g_release = nullptr;  // manual reset
HANDLE g_worker = nullptr;   // the worker's thread, once held
HWND g_notice = nullptr;     // posted a notice when the worker is held
const UINT kHeldNotice = WM_APP + 0x51;

void HoldWorker(int op)
{
    int awaited = op;
    if (!g_awaitedOp.compare_exchange_strong(awaited, -1))
        return;
    if (g_worker == nullptr)
        g_worker = ::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId());
    g_held = true;
    ::PostMessageA(g_notice, kHeldNotice, 0, 0);
    ::WaitForSingleObject(g_release, 30000);
    g_held = false;
}

// What this thread's queue gave out: the notices (and whether the list
// still showed the folder it was leaving when one was taken, that is
// whether it came during the wait), and the watch-started events of one
// folder (the worker has issued the watch's read by then).
std::atomic<int> g_notices{0};
std::atomic<int> g_noticesDuringWait{0};
std::function<bool()> g_stillLeaving;
std::string g_startedFolder;
std::atomic<int> g_started{0};

LRESULT CALLBACK WatchQueue(int code, WPARAM removed, LPARAM param)
{
    const MSG* msg = reinterpret_cast<const MSG*>(param);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == kHeldNotice) {
        ++g_notices;
        if (g_stillLeaving && g_stillLeaving())
            ++g_noticesDuringWait;
    } else if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_RELAY_FOLDER_EVENT) {
        const FolderEvent* event = reinterpret_cast<const FolderEvent*>(msg->lParam);
        if (event && event->kind == FOLDER_EVENT_WATCH_STARTED && event->errorCode == 0 &&
            lstrcmpiA(event->name, g_startedFolder.c_str()) == 0)
            ++g_started;
    }
    return ::CallNextHookEx(nullptr, code, removed, param);
}

class HeldFolderWorkerTest : public BrowserWndFixture
{
protected:
    HeldFolderWorkerTest() : BrowserWndFixture("HeldFolderWorkerTest") {}

    void SetUp() override
    {
        BrowserWndFixture::SetUp();
        g_release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_notice = host.GetSafeHwnd();
        m_queueHook = ::SetWindowsHookExA(WH_GETMESSAGE, WatchQueue, nullptr, ::GetCurrentThreadId());
        CFolderMonitor::s_workerPacketHook = HoldWorker;
    }
    void TearDown() override
    {
        // A test that stopped half way lets the worker go before the window
        // waits for it.
        g_awaitedOp = -1;
        ::SetEvent(g_release);
        BrowserWndFixture::TearDown();
        if (g_worker != nullptr)
            ::WaitForSingleObject(g_worker, 30000);
        CFolderMonitor::s_workerPacketHook = nullptr;
        ::UnhookWindowsHookEx(m_queueHook);
        g_stillLeaving = nullptr;
        if (g_worker != nullptr)
            ::CloseHandle(g_worker);
        g_worker = nullptr;
        ::CloseHandle(g_release);
    }

    HHOOK m_queueHook = nullptr;
};

// The user opens a folder (clicked in the list, then Enter) while the
// worker is held at the start of the folder's watch: a message posted to
// the window meanwhile is handled while the start is waited for, and the
// window comes back to the user with the folder listed (the End key moves
// the selection to its last item) while the worker is still held. Let go,
// the worker starts the watch: a picture added there appears. Then the user
// closes the window (Alt+F4) with the worker held at the stop of that watch:
// the window goes, and the worker, let go, finishes alone and ends.
TEST_F(HeldFolderWorkerTest, TheWindowAnswersWhileTheWorkerIsHeld)
{
    const std::string outer = Folder("outer");
    const std::string inner = Folder("outer\\inner");
    ASSERT_TRUE(MakeSolid(outer + "\\a.bmp", 40, 30, RGB(200, 30, 30)));
    for (const char* name : {"x.bmp", "y.bmp"})
        ASSERT_TRUE(MakeSolid(inner + "\\" + name, 40, 30, RGB(30, 30, 200)));
    ASSERT_TRUE(ShowAndWait(outer));
    CBrowserListCtrl& list = browser.GetList();
    g_stillLeaving = [&] { return RowOf(outer + "\\a.bmp") >= 0; };
    g_startedFolder = inner;

    g_awaitedOp = WATCH_OP_START;
    Click(RowCentreOnScreen(RowOf(inner)));
    ASSERT_TRUE(PumpUntil([&] { return list.GetSelectedCount() == 1; }, 30000));
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return g_held && RowOf(inner + "\\y.bmp") >= 0; }, 30000))
        << "the window came back only once the worker was let go";
    EXPECT_EQ(1, g_notices.load());
    EXPECT_EQ(1, g_noticesDuringWait.load()) << "the message posted during the wait waited for its end";
    Key(VK_END);
    EXPECT_TRUE(PumpUntil(
        [&] { return g_held && ListView_GetNextItem(list.m_hWnd, -1, LVNI_SELECTED) == list.GetItemCount() - 1; },
        30000))
        << "the key was answered only once the worker was let go";

    ::SetEvent(g_release);
    ASSERT_TRUE(PumpUntil([&] { return g_started.load() == 1 && !g_held; }, 30000)) << "the late start never came";
    ::ResetEvent(g_release);
    ASSERT_TRUE(MakeSolid(inner + "\\z.bmp", 40, 30, RGB(30, 200, 30)));
    EXPECT_TRUE(PumpUntil([&] { return RowOf(inner + "\\z.bmp") >= 0; }, 30000)) << "the late watch reports nothing";

    g_awaitedOp = WATCH_OP_STOP_REQUESTED;
    Chord(VK_MENU, VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(host.GetSafeHwnd()) && g_held; }, 30000))
        << "the window closed only once the worker was let go";
    ::SetEvent(g_release);
    ASSERT_NE(nullptr, g_worker);
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(g_worker, 0) == WAIT_OBJECT_0; }, 30000))
        << "the worker let go by the window never ended";
}

} // namespace
