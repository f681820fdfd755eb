// Context help as a user drives it: the input comes from another thread
// while this one runs the frame's help-mode loop, and a timer that the loop
// dispatches watches the frame's state meanwhile.
#pragma once

#include <windows.h>
#include <vector>

#include "InputSupport.h"
#include "framework/Frame.h"
#include "ui/frame/ToolBar.h"

namespace uitest {

// A click at a screen point as input steps: a move there in two steps, as a
// hand moves, then the press and the release.
inline void AddClick(std::vector<INPUT>& steps, CPoint point)
{
    steps.push_back(MouseMoveInput(CPoint(point.x - 3, point.y)));
    steps.push_back(MouseMoveInput(point));
    steps.push_back(ButtonInput(TRUE));
    steps.push_back(ButtonInput(FALSE));
}

struct HelpModeWatch
{
    // The frame was in help mode, with the toolbars' hook, at some time
    // while the steps played.
    bool sawHelpMode = false;
    // Help mode was still running as long after the start as only a hang
    // takes: the watch ended it (with an Escape) so that the test fails
    // instead of hanging.
    bool endedByWatch = false;
};

namespace detail {

inline CFrameWnd*& WatchedFrame()
{
    static CFrameWnd* frame = nullptr;
    return frame;
}
inline HelpModeWatch& Watch()
{
    static HelpModeWatch watch;
    return watch;
}
inline void CALLBACK LookAtHelpMode(HWND, UINT, UINT_PTR, DWORD)
{
    CFrameWnd* frame = WatchedFrame();
    if (frame != nullptr && frame->m_bHelpMode && CUIToolBar::IsHelpModeHookInstalled())
        Watch().sawHelpMode = true;
}
inline void CALLBACK EndStuckHelpMode(HWND, UINT, UINT_PTR, DWORD)
{
    CFrameWnd* frame = WatchedFrame();
    if (frame == nullptr || !frame->m_bHelpMode)
        return;
    Watch().endedByWatch = true;
    ::PostMessageA(frame->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
}

} // namespace detail

// Plays the steps (PlayInput: a pause before each) while this thread pumps,
// and the frame's help-mode loops with it; then waits until the last of it
// has been taken and what it posted handled.
inline HelpModeWatch PlayWatchingHelpMode(CFrameWnd* frame, const std::vector<INPUT>& steps)
{
    detail::WatchedFrame() = frame;
    detail::Watch() = HelpModeWatch();
    const UINT_PTR look = ::SetTimer(nullptr, 0, 20, detail::LookAtHelpMode);
    const UINT_PTR stuck = ::SetTimer(nullptr, 0, kHangMs, detail::EndStuckHelpMode);
    PlayWhilePumping(steps);
    PumpUntilInputHandled();
    ::KillTimer(nullptr, look);
    ::KillTimer(nullptr, stuck);
    detail::WatchedFrame() = nullptr;
    return detail::Watch();
}

} // namespace uitest
