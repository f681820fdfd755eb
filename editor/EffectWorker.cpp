#include "editor/EffectWorker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/EffectCommand.h"
#include "editor/UndoHistory.h"
#include "image/AppImage.h"
#include "image/Levels.h"
#include "res/editor_ids.h"

namespace {

std::atomic<HWND> g_effectView{nullptr};
std::atomic<HWND> g_effectDialog{nullptr};
std::atomic<bool> g_effectRefreshDue{false};
std::atomic<uint32_t> g_effectRefreshes{0};
// Written by the thread the callback runs on, which is the worker while a
// run goes; Start resets it before the worker exists.
EffectProgressGate g_progressGate;

// The hold: the percentage armed (-1 unarmed), and two manual-reset events
// that live as long as the process, so a worker never waits on a handle
// that was closed under it.
std::atomic<int32_t> g_holdPercent{-1};
HANDLE g_holdReached = nullptr;
HANDLE g_holdRelease = nullptr;

void HoldWorkerHere()
{
    ::SetEvent(g_holdReached);
    ::WaitForSingleObject(g_holdRelease, INFINITE);
}

}  // namespace

void HoldEffectRunAt(int32_t percent)
{
    if (!g_holdReached) {
        g_holdReached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_holdRelease = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ::ResetEvent(g_holdReached);
    ::ResetEvent(g_holdRelease);
    g_holdPercent.store(std::max<int32_t>(percent, 0));
}

bool IsEffectRunHeld()
{
    return g_holdReached && ::WaitForSingleObject(g_holdReached, 0) == WAIT_OBJECT_0;
}

void ReleaseEffectRun()
{
    g_holdPercent.store(-1);
    if (g_holdRelease)
        ::SetEvent(g_holdRelease);
}

void PublishEffectView(HWND view)
{
    g_effectView.store(view);
}

HWND GetEffectView()
{
    return g_effectView.load();
}

void PublishEffectDialog(HWND dialog)
{
    g_effectDialog.store(dialog);
}

HWND GetEffectDialog()
{
    return g_effectDialog.load();
}

void PublishEffectRefreshDue(bool due)
{
    g_effectRefreshDue.store(due);
}

bool IsEffectRefreshDue()
{
    return g_effectRefreshDue.load();
}

void CountEffectRefresh()
{
    g_effectRefreshes.fetch_add(1);
}

uint32_t EffectRefreshCount()
{
    return g_effectRefreshes.load();
}

bool ShouldSendEffectProgress(int32_t done, int32_t total)
{
    return done > 0 && (done % 2 == 0 || static_cast<int64_t>(done) >= static_cast<int64_t>(total) - 1);
}

int32_t EffectProgressPercent(int32_t done, int32_t total)
{
    if (total <= 0)
        return -1;
    return static_cast<int32_t>(std::llround(static_cast<double>(done) * 100.0 / total));
}

bool EffectProgressGate::Pass(int32_t done, int32_t total, uint32_t nowMs)
{
    if (!ShouldSendEffectProgress(done, total))
        return false;
    const int32_t percent = EffectProgressPercent(done, total);
    const bool lastRow = static_cast<int64_t>(done) >= static_cast<int64_t>(total) - 1;
    const bool first = lastPercent < 0 || percent < lastPercent;
    if (!first && !lastRow && (percent == lastPercent || nowMs - lastTick < kEffectProgressIntervalMs))
        return false;
    lastPercent = percent;
    lastTick = nowMs;
    return true;
}

// Holds the calling worker when the hold is armed at `percent` or below;
// never the view's own thread, which is the one to let it go.
static void HoldIfArmedAt(int32_t percent, HWND view)
{
    int32_t hold = g_holdPercent.load();
    if (hold >= 0 && view && percent >= hold && ::GetWindowThreadProcessId(view, nullptr) != ::GetCurrentThreadId() &&
        g_holdPercent.compare_exchange_strong(hold, -1))
        HoldWorkerHere();
}

int32_t EffectProgressCallback(int32_t done, int32_t total)
{
    if (!g_progressGate.Pass(done, total, ::GetTickCount()))
        return 0;
    const HWND view = GetEffectView();
    if (view)
        ::SendMessageA(view, WM_EFFECT_PROGRESS, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
    HoldIfArmedAt(EffectProgressPercent(done, total), view);
    return 0;
}

CEffectWorker::CEffectWorker()
    : m_busy(false), m_workerThread(nullptr), m_outcome(OutcomeNone), m_handle(nullptr), m_waiting(false),
      m_view(nullptr), m_commandId(0), m_sourceSlot(nullptr), m_destinationSlot(nullptr), m_source(nullptr),
      m_destination(nullptr)
{
    m_reason[0] = '\0';
}

CEffectWorker::~CEffectWorker()
{
    // The view waits before it frees its images; this is the last guard
    // and touches only the images of a run still going.
    if (m_handle) {
        if (IsBusy())
            StopRun();
        PumpUntilEnded();
        ::CloseHandle(m_handle);
    }
    if (m_params.levels && RunOwnsTable(m_commandId, m_params))
        delete m_params.levels;
}

bool CEffectWorker::Start(HWND view, uint32_t commandId, EffectParams& params, CAppImage** source,
                          CAppImage** destination)
{
    const bool ownsTable = RunOwnsTable(commandId, params);
    if (m_waiting || IsRunning() || IsBusy() || !source || !destination || !*source || !*destination) {
        // A table handed over with the run is never left to leak.
        if (ownsTable) {
            delete params.levels;
            params.levels = nullptr;
        }
        return false;
    }
    CloseEndedThread();

    m_view = view;
    m_commandId = commandId;
    m_params = params;
    if (ownsTable)
        params.levels = nullptr;
    m_sourceSlot = source;
    m_destinationSlot = destination;
    m_source = *source;
    m_destination = *destination;
    m_source->m_abort.store(0);
    m_destination->m_abort.store(0);
    m_reason[0] = '\0';
    m_outcome.store(OutcomeNone);
    m_busy.store(true);
    g_progressGate = EffectProgressGate();

    // The handle is published before the thread can clear it: the thread
    // starts suspended.
    DWORD id = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, &CEffectWorker::ThreadProc, this, CREATE_SUSPENDED, &id);
    if (!thread) {
        m_busy.store(false);
        if (ownsTable) {
            delete m_params.levels;
            m_params.levels = nullptr;
        }
        std::snprintf(m_reason, sizeof(m_reason), "The effect could not be started (error %lu).",
                      static_cast<unsigned long>(::GetLastError()));
        return false;
    }
    m_handle = thread;
    m_workerThread.store(thread);
    ::ResumeThread(thread);
    return true;
}

DWORD WINAPI CEffectWorker::ThreadProc(LPVOID self)
{
    static_cast<CEffectWorker*>(self)->Run();
    return 0;
}

void CEffectWorker::Run()
{
    m_busy.store(true);
    m_source->SetLastError("");
    m_destination->SetLastError("");

    const bool result = RunEffectCommand(m_commandId, m_params, *m_source, *m_destination);
    // The operation's return is the run's last report for the hold: the
    // result is built and the run not yet over.
    HoldIfArmedAt(100, m_view);

    const bool aborted = m_source->m_abort.load() != 0 || m_destination->m_abort.load() != 0;
    Outcome outcome = OutcomeFinished;
    if (aborted) {
        outcome = OutcomeAborted;
    } else if (!result) {
        outcome = OutcomeFailed;
        const char* reason = m_source->LastError();
        if (!reason[0])
            reason = m_destination->LastError();
        if (!reason[0])
            reason = "The image could not be changed.";
        std::snprintf(m_reason, sizeof(m_reason), "%s", reason);
    }
    m_outcome.store(outcome);

    // After the busy flag drops the worker touches nothing of this object.
    const HWND view = m_view;
    m_workerThread.store(nullptr);
    m_busy.store(false);
    if (view)
        ::SendMessageA(view, WM_EFFECT_PROGRESS, 100, 100);
}

bool CEffectWorker::Wait()
{
    if (m_waiting)
        return false;
    if (!m_handle)
        return true;

    m_waiting = true;
    // While the operation runs the view changes neither image, so the
    // run's own images are alive here; once it has ended they may be gone.
    if (IsBusy())
        StopRun();

    PumpUntilEnded();

    // The end of the run, handled inside the pump, may have replaced the
    // view's images: clear the bytes of the ones it holds now.
    if (*m_sourceSlot)
        (*m_sourceSlot)->m_abort.store(0);
    if (*m_destinationSlot)
        (*m_destinationSlot)->m_abort.store(0);
    CloseEndedThread();
    m_waiting = false;
    return true;
}

void CEffectWorker::StopRun()
{
    m_source->m_abort.store(1);
    m_destination->m_abort.store(1);
    // A worker held at a report would never see the abort bytes.
    ReleaseEffectRun();
}

void CEffectWorker::PumpUntilEnded()
{
    // Until the thread object is signalled, so that the worker's last
    // SendMessage is served here as well. Inside a message another thread
    // sent (perhaps that very last one) the thread cannot end before we
    // return: there it is enough that the operation has let go of the
    // images.
    // Paints wait until the wait is over: the run has been stopped, so
    // they would show a picture about to be replaced (Escape's restore,
    // the next run's start), and painting all of it holds that up. A paint
    // comes only when no posted or input message is left.
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        if (::WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0)
            break;
        if (!IsBusy() && ::InSendMessage())
            break;
        ::MsgWaitForMultipleObjects(1, &m_handle, FALSE, 50, QS_ALLINPUT & ~QS_PAINT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT)
                break;
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (quit)
        ::PostQuitMessage(quitCode);
}

void CEffectWorker::CloseEndedThread()
{
    // Only once the worker has dropped the busy flag; closing the handle
    // does not stop a thread still sending its last message.
    if (!m_handle || IsBusy())
        return;
    ::CloseHandle(m_handle);
    m_handle = nullptr;
}

RunEnd SettleEffectRun(CEffectWorker::Outcome outcome, CUndoHistory& history, CAppImage*& displayed)
{
    switch (outcome) {
    case CEffectWorker::OutcomeFinished:
        history.EndRun();
        return RunEnd::Kept;
    case CEffectWorker::OutcomeAborted:
        return RunEnd::Kept;
    case CEffectWorker::OutcomeFailed:
        if (!history.IsRunOpen())
            return RunEnd::RestoreSnapshot;
        if (history.RevertRun(displayed))
            return RunEnd::StepTakenBack;
        displayed->FreeAll();
        return RunEnd::Emptied;
    default:
        return RunEnd::None;
    }
}
