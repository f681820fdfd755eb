#include "ui/extras/FullScreen.h"

#include "framework/Frame.h"
#include "ui/extras/FrameVariants.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

CUIFullScreenMode::CUIFullScreenMode(CFrameHelper* owner_)
    : fullScreenRect{0, 0, 0, 0}, toolbar(nullptr), active(FALSE), showMenuBar(TRUE), savedWindowRect{0, 0, 0, 0},
      owner(owner_), commandId(-1)
{
}

void CUIFullScreenMode::Leave(CFrameWnd* frame)
{
    // Only a mode that is on is left: a second call (Escape after the
    // close already left, say) must not move the frame or reload state.
    if (commandId == -1 || !active)
        return;
    commandId = -1;
    active = FALSE;

    if (toolbar != nullptr) {
        HWND window = toolbar->GetSafeHwnd();
        // A floating toolbar goes with the mini frame that holds it.
        if (window != nullptr && toolbar->IsFloating() && toolbar->GetParentMiniFrame() != nullptr)
            window = ::GetParent(window);
        if (window != nullptr)
            ::DestroyWindow(window);
        delete toolbar;
        toolbar = nullptr;
    }
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return;

    frame->SetWindowPos(nullptr, savedWindowRect.left, savedWindowRect.top, savedWindowRect.right - savedWindowRect.left,
                        savedWindowRect.bottom - savedWindowRect.top, SWP_NOZORDER);
    frame->SendMessage(WM_SETREDRAW, FALSE);

    if (CUIWorkspace* workspace = GetWorkspace()) {
        // The user toolbars exist already: reloading must not make them again.
        workspace->loadUserToolbars = FALSE;
        if (frame->IsKindOf(RUNTIME_CLASS(CUIMDIFrameWnd)) || frame->IsKindOf(RUNTIME_CLASS(CUIFrameWnd)))
            workspace->LoadState(stateName, FindFrameHelper(frame));
    }

    frame->SendMessage(WM_SETREDRAW, TRUE);
    frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);

    if (!showMenuBar) {
        showMenuBar = TRUE;
        CFrameHelper* helper = owner != nullptr ? owner : FindFrameHelper(frame);
        CUIMenuBar* menuBar = helper != nullptr ? helper->menuBar : nullptr;
        if (menuBar != nullptr && menuBar->GetSafeHwnd() != nullptr) {
            menuBar->ShowBar(TRUE, FALSE, FALSE);
            if (menuBar->IsBarVisible())
                frame->SetFocus();
        }
    }

    // The reload rebuilt the tab groups without laying them out.
    CUIMDIFrameWnd* mdiFrame = dynamic_cast<CUIMDIFrameWnd*>(frame);
    if (mdiFrame != nullptr && mdiFrame->GetClientArea().IsTabGroupsMode())
        mdiFrame->PositionClientArea();
}

BOOL CUIFullScreenMode::ApplyMinMaxInfo(MINMAXINFO* info) const
{
    if (!active || info == nullptr)
        return FALSE;
    const LONG width = fullScreenRect.right - fullScreenRect.left;
    const LONG height = fullScreenRect.bottom - fullScreenRect.top;
    info->ptMaxSize.x = width;
    info->ptMaxSize.y = height;
    info->ptMaxTrackSize.x = width;
    info->ptMaxTrackSize.y = height;
    return TRUE;
}
