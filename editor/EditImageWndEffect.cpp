// The view's side of the effect runs: starting a run on CEffectWorker,
// its progress in the frame's status bar, the rows repainted as they are
// done, the end of a run, cancelling, the snapshot of the effect dialogs
// and the undo history's commands.
#include "editor/EditImageWnd.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EditFrameWnd.h"
#include "editor/EffectCommand.h"
#include "editor/EffectSnapshot.h"
#include "framework/App.h"
#include "res/editor_ids.h"

// ---- Starting, waiting, cancelling ----

BOOL CEditImageWnd::StartEffect(UINT commandId, BOOL final, BOOL fromDialog)
{
    // A command or a resize dispatched inside the pumping wait below must
    // not start a second run over the first.
    if (m_worker.IsWaiting() || m_hWnd == nullptr) {
        ReleaseRunTable(commandId, g_effectParams);
        return FALSE;
    }
    SetWaitCursor(TRUE);
    WaitForEffect();
    // The end of the run just waited for switched it off.
    SetWaitCursor(TRUE);

    const bool hadPixels = m_image->HasPixels();
    if (final && !fromDialog && hadPixels && EffectBuildsNewBitmap(commandId)) {
        // The shown picture itself is the run's source: the destination
        // takes its settings and selection but no copy of its pixels,
        // which the command replaces with a bitmap of its own.
        std::swap(m_image, m_workCopy);
        m_image->CopyFrom(*m_workCopy, false, true, true);
    } else if (!m_workCopy->HasPixels() || (final && !fromDialog)) {
        m_workCopy->CopyFrom(*m_image, true, true, true);
    }

    if (final && !fromDialog) {
        // The working copy is the picture the run replaces, and the run
        // only reads it: it becomes the undo step itself rather than a
        // second copy of the picture. It stays the run's source until the
        // run ends (EndWorkCopyLoan).
        m_workCopyLent = m_history.RecordRunTaking(m_workCopy, hadPixels);
    } else if (final) {
        m_history.RecordRun(*m_workCopy, m_image->HasPixels());
    } else {
        // A preview never takes back a step: an aborted run's step stays.
        m_history.EndRun();
        RestoreSnapshot(FALSE);
    }
    m_commandId = commandId;
    m_rowsShown = 0;

    if (AppSettings().m_showProgress != 0) {
        ShowProgressPane(TRUE);
        m_image->m_progressProc = &EffectProgressCallback;
        m_workCopy->m_progressProc = &EffectProgressCallback;
    } else {
        ShowProgressPane(FALSE);
        m_image->m_progressProc = nullptr;
        m_workCopy->m_progressProc = nullptr;
    }

    PublishEffectView(m_hWnd);
    m_rowsFinal = 0;
    // The worker frees the bitmap of a destination it replaces, or that is
    // not shaped like the source (the library then copies the source over
    // it), at any moment: the window paints the source, which the run only
    // reads, until the result stands.
    const bool sameShape = m_image->HasPixels() && m_workCopy->HasPixels() &&
                           m_image->Width() == m_workCopy->Width() && m_image->Height() == m_workCopy->Height() &&
                           m_image->BitsPerPixel() == m_workCopy->BitsPerPixel();
    SetShowRunSource(EffectReplacesBitmap(commandId) || !sameShape);
    if (!m_worker.Start(m_hWnd, commandId, g_effectParams, &m_workCopy, &m_image)) {
        // Nothing ran: the step recorded above goes again.
        SetShowRunSource(false);
        m_paintRows.Release();
        EndWorkCopyLoan();
        m_history.RevertRun(m_image);
        ShowProgressPane(FALSE);
        SetWaitCursor(FALSE);
        ShowRunFailure(m_worker.Reason());
        return FALSE;
    }
    return TRUE;
}

void CEditImageWnd::SetShowRunSource(bool show)
{
    m_showRunSource = show;
    // The rows kept belong to the picture shown.
    m_paintRows.Hold(show ? m_workCopy : m_image);
}

void CEditImageWnd::WaitForEffect()
{
    m_worker.Wait();
}

void CEditImageWnd::EndWorkCopyLoan()
{
    if (!m_workCopyLent || m_worker.IsBusy())
        return;
    // The worker has let go of it; a stopped run left its abort byte set,
    // which would stop whatever runs on it once Undo shows it again.
    m_workCopy->m_abort.store(0);
    m_workCopy = new CAppImage;
    m_workCopyLent = false;
}

void CEditImageWnd::CancelEffect()
{
    if (!m_worker.IsRunning())
        return;
    // Inside its own pump the outer wait is still going; it cancels nothing.
    const bool cancelling = m_cancelling;
    m_cancelling = true;
    const bool waited = m_worker.Wait();
    m_cancelling = cancelling;
    if (!waited)
        return;
    m_showRunSource = false;
    m_paintRows.Release();
    RestoreSnapshot(FALSE);
    // Only a step this run recorded is taken back; a run that recorded
    // none (no pixels) leaves the history as it was.
    m_history.RevertRun(m_image);
    ShowProgressPane(FALSE);
    SetWaitCursor(FALSE);
    ApplyZoomMode(m_zoomMode);
}

// ---- Snapshot and history ----

void CEditImageWnd::TakeSnapshot()
{
    if (m_worker.IsRunning())
        WaitForEffect();
    m_snapshot.CopyFrom(*m_image, true, true, true);
}

void CEditImageWnd::RestoreSnapshot(BOOL alsoDisplayed)
{
    std::vector<SnapshotPoint> polygon;
    polygon.reserve(m_selectionPoints.size());
    for (const CPoint& p : m_selectionPoints)
        polygon.push_back(SnapshotPoint{p.x, p.y});
    // The rows are turned with the height shown before the copy.
    const int32_t height = m_image->HasPixels() ? m_image->Height() : 0;
    RestoreFromSnapshot(m_snapshot, *m_workCopy, polygon.data(), polygon.size(), height);
    if (alsoDisplayed)
        RestoreFromSnapshot(m_snapshot, *m_image, polygon.data(), polygon.size(), height);
}

void CEditImageWnd::PushUndoState(BOOL fromWorkCopy)
{
    m_history.Push(fromWorkCopy ? *m_workCopy : *m_image, m_image->HasPixels());
}

void CEditImageWnd::OnUndo()
{
    if (IsBusy())
        return;
    if (m_history.Undo(m_image))
        ApplyZoomMode(m_zoomMode);
}

void CEditImageWnd::OnRedo()
{
    if (IsBusy())
        return;
    if (m_history.Redo(m_image))
        ApplyZoomMode(m_zoomMode);
}

void CEditImageWnd::OnUpdateUndo(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_history.CanUndo() && !IsBusy());
}

void CEditImageWnd::OnUpdateRedo(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_history.CanRedo() && !IsBusy());
}

// ---- Command routing during a run ----

BOOL CEditImageWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if ((m_worker.IsRunning() || m_worker.IsWaiting()) && !CommandAllowedDuringRun(id)) {
        if (code == (int)CN_UPDATE_COMMAND_UI && extra != nullptr) {
            static_cast<CCmdUI*>(extra)->Enable(FALSE);
            return TRUE;
        }
        if (code == CN_COMMAND)
            return handlerInfo == nullptr;
    }
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// ---- Progress ----

LRESULT CEditImageWnd::OnEffectProgress(WPARAM done, LPARAM total)
{
    const int32_t percent = EffectProgressPercent((int32_t)done, (int32_t)total);
    // A last row rounding up to 100 %, or an operation's own closing
    // report, comes while the worker still runs: it is a band like any
    // other, and the worker's final message ends the run (ending it here
    // as well would repaint the whole picture while the worker waits).
    if (percent == 100 && !m_worker.IsRunning()) {
        EndOfRun();
        return 0;
    }
    if (percent < 0)
        return 0;
    // The worker goes on while the report is shown and the band painted:
    // the rows done are final, it writes only past them, and the picture's
    // size is set before its first report.
    if (::InSendMessage())
        ::ReplyMessage(0);
    SetProgressPercent(percent);
    if (m_showRunSource) {
        // The source shown stays on screen as it is until the result
        // stands.
        if (!EffectSizedBeforeFirstReport(m_commandId))
            return 0;
        // The new bitmap, of its new size, stands from the first report
        // on: the rows done are painted over it as they come.
        SetShowRunSource(false);
        ApplyZoomMode(m_zoomMode);
    }
    // The rows the worker has written can be painted now: they are the
    // lowest stored rows, the bottom of the image. The rows an earlier
    // report showed are on screen already, so only the band done since is
    // painted: a run's reports then paint the picture about once.
    if (m_image->HasPixels()) {
        const int32_t height = m_image->Height();
        const int32_t rows = std::min<int32_t>(std::max<int32_t>((int32_t)done, 0), height);
        const int32_t shown = rows >= m_rowsShown ? m_rowsShown : 0;
        // Reports count the rows of the source or of the result, as the
        // operation walks; a row is final once the share done has passed it.
        if (total > 0)
            m_rowsFinal = std::max<int32_t>(
                0, static_cast<int32_t>(std::min<int64_t>(done, total) * height / static_cast<int64_t>(total)) - 1);
        CRect band = ImageToView(CRect(0, height - rows, m_image->Width(), height - shown));
        // A zoomed row may start inside the pixel row before it.
        band.InflateRect(0, 1);
        RedrawWindow(&band, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        m_rowsShown = rows;
    }
    return 0;
}

void CEditImageWnd::EndOfRun()
{
    // An effect dialog's own work reaching 100 % ends here too, with no
    // outcome to settle. The worker has let go of the images: the result
    // stands, and the source may go to the history below.
    if (m_showRunSource)
        SetShowRunSource(false);
    EndWorkCopyLoan();
    const RunEnd end = SettleEffectRun(m_worker.TakeOutcome(), m_history, m_image);
    if (end == RunEnd::RestoreSnapshot) {
        m_paintRows.Release();
        RestoreSnapshot(TRUE);
    }

    ShowProgressPane(FALSE);
    ApplyZoomMode(m_zoomMode);
    const HWND dialog = GetEffectDialog();
    if (dialog != nullptr && ::IsWindow(dialog))
        ::SendMessageA(dialog, WM_EFFECT_DONE, 100, 0);
    // A cancelled run's picture is replaced as soon as the wait is over:
    // painting it would only hold up the restored one.
    if (!m_cancelling)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Once the run is over the picture may change unseen.
    m_paintRows.Release();
    SetWaitCursor(FALSE);
    // The worker sent this message, so the loop waits on without updating
    // the commands the run had switched off.
    AfxKickIdle();

    if (end == RunEnd::StepTakenBack || end == RunEnd::Emptied) {
        // The worker waits for this message's reply: release it before the
        // box runs its own loop.
        if (::InSendMessage())
            ::ReplyMessage(0);
        ShowRunFailure(m_worker.Reason());
    }
}

void CEditImageWnd::ShowRunFailure(const char* reason)
{
    CString title;
    if (!title.LoadString(IDR_EDITFRAME))
        title = "Orvane Editor";
    const char* text = reason != nullptr && reason[0] != '\0' ? reason : "The image could not be changed.";
    AfxShowMessageBox(m_hWnd, text, title, MB_OK | MB_ICONEXCLAMATION);
}

void CEditImageWnd::SetWaitCursor(BOOL on)
{
    m_waitCursor = on;
    if (on) {
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        return;
    }
    // Let the window under the pointer choose its cursor again.
    POINT pt;
    if (::GetCursorPos(&pt)) {
        const HWND under = ::WindowFromPoint(pt);
        if (under != nullptr && ::GetWindowThreadProcessId(under, nullptr) == ::GetCurrentThreadId()) {
            const LRESULT hit = ::SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            if (::SendMessageA(under, WM_SETCURSOR, (WPARAM)under, MAKELPARAM(hit, WM_MOUSEMOVE)))
                return;
        }
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CEditImageWnd::ShowProgressPane(BOOL show)
{
    if (CEditFrameWnd* frame = dynamic_cast<CEditFrameWnd*>(GetParentFrame()))
        frame->ShowProgressPane(show);
}

void CEditImageWnd::SetProgressPercent(int percent)
{
    // An effect dialog reports its own work here without a run; the frame
    // turns the pane into a bar then.
    if (CEditFrameWnd* frame = dynamic_cast<CEditFrameWnd*>(GetParentFrame()))
        frame->SetStatusProgress(kPaneProgress, percent);
}
