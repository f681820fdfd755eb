/*
 * Switches a frame into print preview and back, keeping what has to be restored in a
 * CPrintPreviewState. CFrameWnd::OnSetPreviewMode passes straight to AfxSwitchFramePreview, which
 * hides the visible standard bars through one helper and shows them again through another, with
 * one bit per bar in between. Entering fills the record and leaving reads it, so both calls need
 * the same one.
 */
#include "framework/PreviewState.h"

#include "framework/Frame.h"
#include "framework/Preview.h"

CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST), hMenu(nullptr), dwStates(0), pViewActiveOld(nullptr), lpfnCloseProc(nullptr),
      hAccelTable(nullptr)
{
}

namespace {

// The framework's standard bars are its dialog bars among the frame's
// direct children with ids 0xE800 + bit; the preview's own bar is left
// alone, and the toolkit's bars are its dock manager's business.
const UINT kPreviewBarId = 0xE805;

BOOL IsFrameworkBar(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CDialogBar));
}

DWORD HideStandardBars(HWND hFrame)
{
    DWORD states = 0;
    for (UINT bit = 0; bit < 32; ++bit) {
        const UINT id = AFX_IDW_CONTROLBAR_FIRST + bit;
        if (id == kPreviewBarId)
            continue;
        HWND hBar = ::GetDlgItem(hFrame, (int)id);
        // IsWindowVisible asks the parents too, so a bar in a frame that is itself hidden is not
        // recorded.
        if (hBar != nullptr && ::IsWindowVisible(hBar) && IsFrameworkBar(hBar)) {
            // The bar with id 0xE803 is bit 3 and adds 0x8 to the mask; ShowStandardBars turns
            // that bit back into the same id.
            states |= 1u << bit;
            ::ShowWindow(hBar, SW_HIDE);
        }
    }
    return states;
}

void ShowStandardBars(HWND hFrame, DWORD states)
{
    for (UINT bit = 0; bit < 32; ++bit) {
        if ((states & (1u << bit)) == 0)
            continue;
        HWND hBar = ::GetDlgItem(hFrame, (int)(AFX_IDW_CONTROLBAR_FIRST + bit));
        if (hBar != nullptr)
            ::ShowWindow(hBar, SW_SHOWNOACTIVATE);
    }
}

} // namespace

void AfxSwitchFramePreview(CFrameWnd* frame, BOOL preview, CPrintPreviewState* state)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr || state == nullptr)
        return;
    HWND hFrame = frame->GetSafeHwnd();
    if (preview) {
        state->dwStates = HideStandardBars(hFrame);
        state->hMenu = ::GetMenu(hFrame);
        if (state->hMenu != nullptr)
            ::SetMenu(hFrame, nullptr);
        // The frame's keys would run document commands under the preview.
        state->hAccelTable = frame->m_hAccelTable;
        frame->m_hAccelTable = nullptr;
        // The view steps aside: hidden, and off the pane id the preview takes.
        state->pViewActiveOld = frame->GetActiveView();
        CWnd* pane = frame->GetDlgItem((int)state->nIDMainPane);
        if (pane != nullptr) {
            pane->ShowWindow(SW_HIDE);
            pane->SetDlgCtrlID(AFX_IDW_PANE_SAVE_ID);
        }
    } else {
        CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_SAVE_ID);
        // The view gets its id back only when no other child holds it, so two panes never share
        // the id. The preview pane has to give it up before this call.
        if (pane != nullptr && frame->GetDlgItem((int)state->nIDMainPane) == nullptr) {
            pane->SetDlgCtrlID((int)state->nIDMainPane);
            pane->ShowWindow(SW_SHOW);
        }
        // The old view may have been destroyed during the preview, so its window is checked before
        // it is activated.
        if (state->pViewActiveOld != nullptr && ::IsWindow(state->pViewActiveOld->GetSafeHwnd())) {
            frame->SetActiveView(state->pViewActiveOld);
            // Focus moves only when this frame or its top-level parent is already active, so
            // ending a preview does not pull the keyboard from another window.
            if (::GetActiveWindow() == hFrame || ::GetActiveWindow() == frame->GetTopLevelParent()->GetSafeHwnd())
                state->pViewActiveOld->SetFocus();
        }
        state->pViewActiveOld = nullptr;
        if (state->hAccelTable != nullptr)
            frame->m_hAccelTable = state->hAccelTable;
        state->hAccelTable = nullptr;
        if (state->hMenu != nullptr)
            ::SetMenu(hFrame, state->hMenu);
        state->hMenu = nullptr;
        ShowStandardBars(hFrame, state->dwStates);
    }
    frame->DelayRecalcLayout();
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    AfxSwitchFramePreview(this, bPreview, pState);
}
