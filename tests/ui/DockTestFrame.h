// A frame for the bar tests: it embeds the dock manager, lays out the four
// edge dock bars and records the toolbar-menu requests bars send it.
#pragma once

#include <windows.h>

#include "framework/Frame.h"
#include "ui/docking/DockManager.h"

namespace uitest {

class CTestDockFrame : public CFrameWnd
{
public:
    CUIFrameDockManager dockManager;
    UINT popupMessages = 0;
    WPARAM popupWParam = 0;
    LPARAM popupLParam = 0;

    CTestDockFrame() { dockManager.Create(this); }

    BOOL Make(const CRect& rect)
    {
        if (!Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect))
            return FALSE;
        if (!dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY))
            return FALSE;
        RecalcLayout();
        return TRUE;
    }
    void RecalcLayout(BOOL = TRUE) override { dockManager.ArrangeDockingLayout(nullptr); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ::RegisterWindowMessageA("UITOOLBAR_POPUPMENU")) {
            popupMessages++;
            popupWParam = wParam;
            popupLParam = lParam;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace uitest
