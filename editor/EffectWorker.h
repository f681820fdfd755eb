// CEffectWorker: runs one editing command at a time on a thread of its
// own, from the view's working copy into its displayed image, and tells the
// view by message how far it got and when it ended.
//
// Threading rule: the worker and the user-interface thread share the two
// images, the busy flag, the thread handle, the outcome and the images'
// abort bytes; the flags and the abort bytes are atomics, and there is no
// lock. The user-interface thread changes neither image while a run is in
// progress: every path that would first calls Wait, which sets the abort
// bytes and dispatches the thread's messages until the worker has ended
// (the worker reports by SendMessage, so it must be served meanwhile). A
// handler of WM_EFFECT_PROGRESS runs while the worker waits for it and must
// not call Wait.
//
// The view holds one, beside its CUndoHistory m_history:
// - StartEffect: refuse while IsWaiting; Wait; prepare the working copy
//   (a final command that builds a new bitmap swaps the two instead: the
//   shown picture becomes the working copy, the displayed image takes its
//   settings without its pixels); a final run calls m_history.RecordRun
//   (the working copy, when fromDialog) or RecordRunTaking (the working
//   copy itself, lent to the history until the run ends;
//   m_image->HasPixels() before the run), a preview calls
//   m_history.EndRun and RestoreSnapshot (FALSE); then Start (the view's
//   window, the command, g_effectParams, &m_workCopy, &m_image).
// - OnEffectProgress at 100 % once the worker has ended: SettleEffectRun
//   (TakeOutcome (), m_history, m_image); on RunEnd::RestoreSnapshot call
//   RestoreSnapshot (TRUE); on StepTakenBack or Emptied show Reason in a
//   message box; then the usual end (progress pane, zoom mode,
//   WM_EFFECT_DONE, repaint, which a cancel leaves to the restore).
// - CancelEffect: when IsRunning, Wait, RestoreSnapshot (FALSE),
//   m_history.RevertRun (m_image), re-apply the zoom mode.
// - Opening a file or a frame and WM_SIZE or commands dispatched inside a
//   wait check IsWaiting and do nothing then.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "editor/EffectParams.h"

class CAppImage;
class CUndoHistory;

// Worker to view (also an effect dialog to the view): wParam rows done,
// lParam rows in all; (100, 100) ends a run.
#define WM_EFFECT_PROGRESS (WM_USER + 0x501)
// View to the open effect dialog at the end of a run: wParam 100, lParam 0.
#define WM_EFFECT_DONE (WM_USER + 0x500)

// The editor view, published when it is created (null when it goes); the
// progress callback and the effect dialogs find it here.
void PublishEffectView(HWND view);
HWND GetEffectView();
// The open effect dialog, published while it is open; the view sends
// WM_EFFECT_DONE there.
void PublishEffectDialog(HWND dialog);
HWND GetEffectDialog();
// The open effect dialog's deferred preview, published by the dialog, so
// that what a dialog previewed can be judged once nothing is left to come:
// whether one is due (its refresh timer set; cleared once the preview it
// made has been started), and how many have come (counted before each is
// sent).
void PublishEffectRefreshDue(bool due);
bool IsEffectRefreshDue();
void CountEffectRefresh();
uint32_t EffectRefreshCount();

// A row report goes to the view when done > 0 and done is even or at
// least total - 1.
bool ShouldSendEffectProgress(int32_t done, int32_t total);
// done x 100 / total rounded to the nearest integer; -1 when total <= 0.
int32_t EffectProgressPercent(int32_t done, int32_t total);

// Which of the row reports ShouldSendEffectProgress lets through reach the
// view. Each one is a round trip to the user-interface thread, which shows
// the percentage and paints the rows done since the last, so a report
// goes only when the percentage it shows differs from the last one sent
// and kEffectProgressIntervalMs have passed since; a sequence's first
// report (also one whose percentage falls back: a new run) and its last
// row always go.
enum { kEffectProgressIntervalMs = 30 };
struct EffectProgressGate {
    int32_t lastPercent = -1;
    uint32_t lastTick = 0;
    bool Pass(int32_t done, int32_t total, uint32_t nowMs);
};
// The progress callback the view installs in both images while progress is
// shown: sends WM_EFFECT_PROGRESS to the published view for the reports
// the gate lets through. CEffectWorker::Start begins a new sequence.
int32_t EffectProgressCallback(int32_t done, int32_t total);

// A seam for tests that must look at a run while it goes, whatever the
// machine's speed: HoldEffectRunAt arms a hold, and the next report of at
// least `percent` that reaches the view keeps the worker in the progress
// callback, once that report is sent, until ReleaseEffectRun or the run is
// stopped (CEffectWorker::Wait, which Escape and closing go through, lets
// it go). The return of the run's operation counts as a report of 100 %
// (commands without progress reports are held there, their result built
// and the run not yet over). One hold per arming. Unarmed, a report costs
// one atomic read.
void HoldEffectRunAt(int32_t percent);
// True once the worker is held (and until the next arming).
bool IsEffectRunHeld();
// Disarms the hold and lets a held worker go on.
void ReleaseEffectRun();

// What the end of a run asks of the view.
enum class RunEnd {
    None,             // no outcome (already handled, or not a run's end)
    Kept,             // finished or aborted: the result stays shown
    StepTakenBack,    // a final run failed: the image from before it is
                      // shown again and its undo step is gone
    Emptied,          // a final run on an image without pixels failed: the
                      // displayed image is emptied again
    RestoreSnapshot,  // a preview failed: the view puts the snapshot back
};

class CEffectWorker
{
public:
    enum Outcome { OutcomeNone = 0, OutcomeFinished, OutcomeAborted, OutcomeFailed };

    CEffectWorker();
    // Stops and waits for a run still going.
    ~CEffectWorker();

    // Starts commandId on a new thread: *source is read, *destination
    // written. The two are the view's own pointer members (m_workCopy,
    // m_image), which must outlive this object: Wait clears the abort bytes
    // of whatever images they hold when the wait ends. The parameters are
    // copied; a levels table the run owns (P2 = 1) passes
    // to it and the caller's pointer is cleared. At its end the worker sends
    // WM_EFFECT_PROGRESS (100, 100) to view. False, with nothing started,
    // while a run is going or a wait is pumping, or when no thread could be
    // made (an owned table is then deleted).
    bool Start(HWND view, uint32_t commandId, EffectParams& params, CAppImage** source, CAppImage** destination);

    // Stops a running run at its next row and waits for the worker's end,
    // dispatching this thread's messages but its paints meanwhile, then
    // clears the abort bytes. True when no run is left; false when called again from inside
    // its own pump (the outer wait still runs).
    bool Wait();

    // Set from Start until the worker's operation has returned.
    bool IsBusy() const { return m_busy.load(); }
    // Set from Start until the worker clears it at its end.
    bool IsRunning() const { return m_workerThread.load() != nullptr; }
    // Inside Wait's pump: a message dispatched there must start no open and
    // no run.
    bool IsWaiting() const { return m_waiting; }
    uint32_t CommandId() const { return m_commandId; }

    // How the last run ended; reading it resets it, so a run's end handled
    // twice acts once.
    Outcome TakeOutcome() { return static_cast<Outcome>(m_outcome.exchange(OutcomeNone)); }
    // The library's reason for the last failed run.
    const char* Reason() const { return m_reason; }

private:
    CEffectWorker(const CEffectWorker&) = delete;
    CEffectWorker& operator=(const CEffectWorker&) = delete;

    static DWORD WINAPI ThreadProc(LPVOID self);
    void Run();
    // Sets both images' abort bytes and lets a held worker go, so that a
    // run still going ends at its next row.
    void StopRun();
    void PumpUntilEnded();
    void CloseEndedThread();

    std::atomic<bool> m_busy;
    std::atomic<HANDLE> m_workerThread;
    std::atomic<int32_t> m_outcome;
    // The handle the user-interface thread waits on and closes.
    HANDLE m_handle;
    bool m_waiting;
    HWND m_view;
    uint32_t m_commandId;
    EffectParams m_params;
    CAppImage** m_sourceSlot;
    CAppImage** m_destinationSlot;
    // What the slots held at the start: the worker's images.
    CAppImage* m_source;
    CAppImage* m_destination;
    char m_reason[256];
};

// Settles a run's outcome with the history: a finished run's record is
// closed; a failed final run is taken back (the modified flag as before
// it); an aborted run stays open for CancelEffect.
RunEnd SettleEffectRun(CEffectWorker::Outcome outcome, CUndoHistory& history, CAppImage*& displayed);
