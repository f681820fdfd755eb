// The framework's print-preview switch of a frame and its state record.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/PreviewState.h"

namespace {

class PreviewStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "preview", WS_OVERLAPPEDWINDOW, CRect(10, 10, 400, 300)));
        menu = ::CreateMenu();
        ::AppendMenuA(menu, MF_STRING, 100, "&File");
        ::SetMenu(frame->GetSafeHwnd(), menu);
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
    }
    CWinApp m_app{"OrvanePreviewStateTest"};
    CFrameWnd* frame = nullptr;
    HMENU menu = nullptr;
};

TEST_F(PreviewStateTest, EnteringTakesTheMenuAndRecordsNoBarsLeavingGivesTheMenuBack)
{
    CPrintPreviewState state;
    state.dwStates = 0x5;
    AfxSwitchFramePreview(frame, TRUE, &state);
    EXPECT_EQ(state.dwStates, 0u) << "no framework bar was visible";
    EXPECT_EQ(state.hMenu, menu);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);

    AfxSwitchFramePreview(frame, FALSE, &state);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), menu);
    EXPECT_EQ(state.hMenu, nullptr);
}

TEST_F(PreviewStateTest, NoFrameOrNoRecordChangesNothing)
{
    AfxSwitchFramePreview(frame, TRUE, nullptr);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), menu);
    CPrintPreviewState state;
    state.dwStates = 0x5;
    AfxSwitchFramePreview(nullptr, TRUE, &state);
    EXPECT_EQ(state.dwStates, 0x5u);
}

} // namespace
