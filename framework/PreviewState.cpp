#include "framework/PreviewState.h"

#include "framework/Frame.h"

CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST), hMenu(nullptr), dwStates(0), pViewActiveOld(nullptr), lpfnCloseProc(nullptr),
      hAccelTable(nullptr)
{
}

void AfxSwitchFramePreview(CFrameWnd* frame, BOOL preview, CPrintPreviewState* state)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr || state == nullptr)
        return;
    if (preview) {
        // No framework bar class exists, so none of the frame's children
        // is one: nothing is hidden and the mask says so.
        state->dwStates = 0;
        state->hMenu = ::GetMenu(frame->GetSafeHwnd());
        if (state->hMenu != nullptr)
            ::SetMenu(frame->GetSafeHwnd(), nullptr);
    } else {
        if (state->hMenu != nullptr)
            ::SetMenu(frame->GetSafeHwnd(), state->hMenu);
        state->hMenu = nullptr;
    }
    frame->DelayRecalcLayout();
}
