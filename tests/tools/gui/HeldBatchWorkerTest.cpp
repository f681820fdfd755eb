// The batch windows closed with Alt+F4 while their worker is held up, as a
// folder on a network that does not answer holds it: the frame-extraction
// wizard (its thumbnail worker) and the progress dialog (the job's worker).
// While the window waits for the worker, even inside its destruction, its
// thread answers the worker but keeps the keys pressed and the closes
// posted meanwhile for afterwards: the window that owns the batch is not
// torn down under the wait. Once the worker is let go it ends, the batch
// window goes, and what was kept is handled then. The worker is held at a
// known point by the test and let go from the waiting thread itself, by a
// timer that the thread takes only after the input and the posted messages
// queued before it.
#include "tests/tools/BatchTestSupport.h"
#include "tests/tools/gui/BatchPageTestSupport.h"

#include <atomic>
#include <string>

#include "framework/App.h"
#include "image/AppImage.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/CurrentTask.h"
#include "tools/ExtractFramesTask.h"
#include "tools/gui/BatchProgressDlg.h"
#include "tools/gui/ExtractPage.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/PropertySheet.h"

namespace {

using batchtest::Magick;
using batchtest::Quote;
using batchtest::ScratchDir;
using batchpages::WaitFor;

class CHeldApp : public CWinApp, public CUIWorkspace
{
public:
    CHeldApp() : CWinApp("OrvaneHeldBatchWorkerTest"), CUIWorkspace(TRUE) {}
};

// The worker's hold: held until the test lets it go (or two minutes later,
// so that a window that never lets it go still ends the test).
struct Hold {
    HANDLE held = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Hold()
    {
        ::CloseHandle(held);
        ::CloseHandle(release);
    }
    void Wait()
    {
        ::SetEvent(held);
        ::WaitForSingleObject(release, 120000);
    }
};

// The top-level window that owns the batch window, as the browser does, and
// the hidden window through which the test reaches the batch window's
// thread. Both are plain windows of that thread.
const UINT kCheck = WM_APP + 0x61;
const UINT_PTR kCheckTimer = 0x61;

struct World {
    HWND owner = nullptr;
    HWND helper = nullptr;
    Hold* hold = nullptr;
    // What the check found inside the wait, before it let the worker go.
    std::atomic<bool> checked{false};
    std::atomic<bool> ownerAlive{false};
};
World* g_world = nullptr;

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCheck) {
        ::SetTimer(window, kCheckTimer, USER_TIMER_MINIMUM, nullptr);
        return 0;
    }
    if (message == WM_TIMER && wParam == kCheckTimer) {
        ::KillTimer(window, kCheckTimer);
        g_world->ownerAlive = ::IsWindow(g_world->owner) != FALSE;
        g_world->checked = true;
        ::SetEvent(g_world->hold->release);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

class HeldBatchWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA helperClass = {};
        helperClass.lpfnWndProc = HelperProc;
        helperClass.hInstance = ::GetModuleHandleA(nullptr);
        helperClass.lpszClassName = "HeldBatchWorkerTestHelper";
        ::RegisterClassA(&helperClass);
        WNDCLASSA ownerClass = {};
        ownerClass.lpfnWndProc = ::DefWindowProcA;
        ownerClass.hInstance = ::GetModuleHandleA(nullptr);
        ownerClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        ownerClass.lpszClassName = "HeldBatchWorkerTestOwner";
        ::RegisterClassA(&ownerClass);
        world.hold = &hold;
        world.owner = ::CreateWindowExA(0, ownerClass.lpszClassName, "Held batch owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        40, 40, 640, 480, nullptr, nullptr, ownerClass.hInstance, nullptr);
        world.helper = ::CreateWindowExA(0, helperClass.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                         helperClass.hInstance, nullptr);
        ASSERT_TRUE(world.owner && world.helper);
        ownerWnd.Attach(world.owner);
        app.m_pMainWnd = &ownerWnd;
        g_world = &world;
    }
    void TearDown() override
    {
        ::SetEvent(hold.release);
        app.m_pMainWnd = nullptr;
        ownerWnd.Detach();
        if (::IsWindow(world.owner))
            ::DestroyWindow(world.owner);
        ::DestroyWindow(world.helper);
        g_world = nullptr;
    }

    // On the player's thread, once the batch window's thread is inside its
    // wait for the held worker: has the check taken there after whatever
    // the user did meanwhile, and waits for it.
    bool CheckInsideTheWait()
    {
        return ::PostMessageA(world.helper, kCheck, 0, 0) && WaitFor([&] { return world.checked.load(); }, 60000);
    }

    // After the batch window has gone: whether what the user did during the
    // wait closes the owner now.
    bool OwnerClosesAfterwards()
    {
        return uitest::PumpUntil([&] { return !::IsWindow(world.owner); }, 30000);
    }

    CHeldApp app;
    CWnd ownerWnd;
    Hold hold;
    World world;
};

void AltF4()
{
    uitest::SendWithModifier(VK_MENU, {uitest::KeyInput(VK_F4, TRUE), uitest::KeyInput(VK_F4, FALSE)});
}

bool Foreground(HWND window)
{
    return WaitFor([window] { return ::GetForegroundWindow() == window; }, 30000);
}

// Runs `play` on a thread of its own while the calling thread runs the
// modal window in `run`.
template <class Play, class Run>
void RunWithPlayer(Play play, Run run)
{
    struct Player {
        Play& play;
        static DWORD WINAPI Main(LPVOID parameter)
        {
            static_cast<Player*>(parameter)->play();
            return 0;
        }
    } player{play};
    HANDLE thread = ::CreateThread(nullptr, 0, &Player::Main, &player, 0, nullptr);
    run();
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}

// The wizard closed with Alt+F4 while its thumbnail worker is held at the
// first frame: the sheet goes from the screen and its page waits for the
// worker as it is destroyed, the owner active again. The Cancel the sheet
// posts itself for the close, as a dialog does, and the Alt+F4 the user
// presses once more, seeing nothing happen, wait until the wizard is gone:
// handled inside the wait, the first reached the half-destroyed sheet (and
// its thread died), the second closed the owner under the wizard.
TEST_F(HeldBatchWorkerTest, WizardClosedWithAltF4WaitsForItsThumbnailWorkerBeforeTheOwnerCloses)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    Magick("/usr/bin/convert -size 120x90 xc:red xc:lime xc:blue -compress lzw " + Quote(dir.Unix("three.tif")));

    std::atomic<const CAppImage*> inHand{nullptr};
    CExtractPage page;
    page.m_sourcePath = dir.Win("three.tif").c_str();
    page.m_beforeThumbnail = [&](int32_t number, const CAppImage& image) {
        if (number != 0)
            return;
        inHand = &image;
        hold.Wait();
    };
    bool held = false, sheetShown = false, waiting = false, ownerActive = false, checked = false;
    CUIPropertySheet sheet("Held Extract Frames", &ownerWnd);
    sheet.AddPage(&page);
    sheet.SetWizardMode();
    RunWithPlayer(
        [&] {
            held = ::WaitForSingleObject(hold.held, 60000) == WAIT_OBJECT_0;
            sheetShown = held && WaitFor([&] { return sheet.GetSafeHwnd() != nullptr; }, 30000) &&
                         Foreground(sheet.GetSafeHwnd());
            if (!sheetShown)
                return;
            const HWND sheetWnd = sheet.GetSafeHwnd();
            const HWND pageWnd = page.GetSafeHwnd();
            AltF4();
            // The page's stop has reached the frame in hand, the sheet has
            // left the screen and its page is still there: the page waits.
            waiting = WaitFor([&] { return inHand.load()->IsAborted() && !::IsWindowVisible(sheetWnd); }, 30000) &&
                      ::IsWindow(pageWnd);
            ownerActive = Foreground(world.owner);
            if (waiting && ownerActive)
                AltF4();
            checked = CheckInsideTheWait();
        },
        [&] { sheet.DoModal(); });
    ::SetEvent(hold.release);

    ASSERT_TRUE(held) << "the thumbnail worker never reached the first frame";
    ASSERT_TRUE(sheetShown) << "the wizard was not shown and active";
    ASSERT_TRUE(waiting) << "Alt+F4 did not close the wizard";
    ASSERT_TRUE(ownerActive) << "the owner was not active again while the wizard waited";
    ASSERT_TRUE(checked) << "the check inside the wait never came";
    EXPECT_TRUE(world.ownerAlive) << "the owner closed while the wizard waited for its worker";
    EXPECT_TRUE(page.ThumbnailsFinished()) << "the wizard went before its worker ended";
    EXPECT_TRUE(OwnerClosesAfterwards()) << "the Alt+F4 pressed during the wait was lost";
}

// The progress dialog closed with Alt+F4 while its job's worker is held:
// the dialog waits for the worker. A close posted to the owner meanwhile (a
// session's end, a task list) is handled once the dialog has ended.
class CHeldProgressDlg : public CBatchProgressDlg
{
public:
    BOOL StartJob() override
    {
        shown = m_hWnd;
        return CBatchProgressDlg::StartJob();
    }
    static std::atomic<HWND> shown;
};
std::atomic<HWND> CHeldProgressDlg::shown{nullptr};

void HeldJobWorker(CBatchTask* task)
{
    task->BeginRun();
    g_world->hold->Wait();
    task->EndRun();
}

TEST_F(HeldBatchWorkerTest, ProgressDialogClosedWithAltF4WaitsForItsWorkerBeforeTheOwnerCloses)
{
    CBatchTask task;
    task.m_name = "Held job";
    task.m_workerProc = &HeldJobWorker;
    g_pCurrentTask = &task;
    CHeldProgressDlg::shown = nullptr;
    bool held = false, dialogShown = false, waiting = false, checked = false;
    INT_PTR result = 0;
    RunWithPlayer(
        [&] {
            held = ::WaitForSingleObject(hold.held, 60000) == WAIT_OBJECT_0;
            dialogShown = held && WaitFor([] { return CHeldProgressDlg::shown.load() != nullptr; }, 30000) &&
                          Foreground(CHeldProgressDlg::shown);
            if (!dialogShown)
                return;
            const HWND dialog = CHeldProgressDlg::shown;
            AltF4();
            // The cancel has reached the job and the dialog stays: it waits.
            waiting = WaitFor([&] { return !task.IsRunning(); }, 30000) && ::IsWindow(dialog);
            if (waiting)
                ::PostMessageA(world.owner, WM_CLOSE, 0, 0);
            checked = CheckInsideTheWait();
        },
        [&] {
            CHeldProgressDlg dialog;
            result = dialog.DoModal();
        });
    ::SetEvent(hold.release);
    g_pCurrentTask = nullptr;

    ASSERT_TRUE(held) << "the worker never started";
    ASSERT_TRUE(dialogShown) << "the dialog was not shown and active";
    ASSERT_TRUE(waiting) << "Alt+F4 did not cancel the job";
    ASSERT_TRUE(checked) << "the check inside the wait never came";
    EXPECT_TRUE(world.ownerAlive) << "the owner closed while the dialog waited for its worker";
    EXPECT_EQ(IDCANCEL, (int)result);
    EXPECT_TRUE(task.IsFinished()) << "the dialog ended before its worker";
    EXPECT_TRUE(OwnerClosesAfterwards()) << "the close posted during the wait was lost";
}

} // namespace
