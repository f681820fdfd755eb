// A fixture around one CTestDockFrame: the application, the frame made at
// a given rectangle with the auto-hide sides asked for, and a tear-down that
// leaves no window, no injected clock and no remote-session flag behind.
// RemakeFrame closes the frame and opens a new one, as a program closed and
// started again does.
#pragma once

#include <gtest/gtest.h>

#include "framework/App.h"
#include "tests/ui/DockTestFrame.h"
#include "ui/frame/GlobalUIData.h"

namespace uitest {

class DockFrameFixture : public ::testing::Test
{
protected:
    DockFrameFixture(const char* appName, const CRect& frameRect, DWORD autoHideSides)
        : app(appName), frameRect(frameRect), autoHideSides(autoHideSides)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_NO_FATAL_FAILURE(OpenFrame(autoHideSides));
    }
    void TearDown() override
    {
        GetGlobalData().isRemoteSession = FALSE;
        CUIFrameDockManager::SetHoverClock(nullptr);
        CloseFrame();
        AfxDeleteTempMaps();
    }

    void OpenFrame(DWORD sides)
    {
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(frameRect));
        if (sides != 0)
            ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(sides));
        PumpMessages();
    }
    void CloseFrame()
    {
        if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
    }
    void RemakeFrame(DWORD sides)
    {
        CloseFrame();
        ASSERT_NO_FATAL_FAILURE(OpenFrame(sides));
    }

    CWinApp app;
    const CRect frameRect;
    const DWORD autoHideSides;
    CTestDockFrame* frame = nullptr;  // deletes itself with its window
};

} // namespace uitest
