// Leaving full-screen mode on a toolkit frame with a menu bar: the frame
// goes back to its saved rectangle, the full-screen toolbar goes away, the
// state saved before full screen is reloaded once and a hidden menu bar
// comes back; a mode that is not on is left alone. Nothing in the program
// enters the mode, so the tests set the object's fields as an entering
// operation would.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <string>

#include "ui/extras/FullScreen.h"
#include "ui/frame/FrameHelper.h"

using namespace uitest;

namespace {

// Counts the state reloads instead of reading the registry.
class CReloadProbe : public CUIWorkspace
{
public:
    BOOL LoadState(LPCSTR section, CFrameHelper* helper) override
    {
        loads++;
        lastSection = section != nullptr ? section : "";
        lastHelper = helper;
        userToolbarsAsked = loadUserToolbars;
        return TRUE;
    }
    int loads = 0;
    std::string lastSection;
    CFrameHelper* lastHelper = nullptr;
    BOOL userToolbarsAsked = TRUE;
};

const RECT kSaved = {60, 70, 560, 470};
const RECT kFull = {0, 0, 1280, 1024};

class FullScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
        workspace.loads = 0;
        workspace.loadUserToolbars = TRUE;
    }
    void TearDown() override
    {
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
    }

    // What entering full screen leaves behind: the frame over the whole
    // screen, a toolbar of its own, the menu bar hidden when asked.
    void Enter(CUIFullScreenMode& mode, bool withToolbar, bool hideMenuBar)
    {
        mode.savedWindowRect = kSaved;
        mode.fullScreenRect = kFull;
        mode.stateName = "FullScreenState";
        mode.commandId = 32900;
        mode.active = TRUE;
        if (withToolbar) {
            mode.toolbar = new CUIToolBar;
            ASSERT_TRUE(mode.toolbar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE810));
        }
        if (hideMenuBar) {
            mode.showMenuBar = FALSE;
            frame->menuBar.ShowBar(FALSE, FALSE, FALSE);
            ASSERT_FALSE(frame->menuBar.IsBarVisible());
        }
        frame->SetWindowPos(nullptr, kFull.left, kFull.top, kFull.right - kFull.left, kFull.bottom - kFull.top,
                            SWP_NOZORDER);
        Pump(30);
    }

    CRect FrameRect() const
    {
        CRect rect;
        ::GetWindowRect(frame->GetSafeHwnd(), &rect);
        return rect;
    }

    CReloadProbe workspace;
    CMenuTestFrame* frame = nullptr;
};

TEST_F(FullScreenTest, LeaveUndoesWhatEnteringDid)
{
    struct Case
    {
        const char* name;
        bool toolbar;
        bool hideMenuBar;
    };
    const Case cases[] = {
        {"toolbar and hidden menu bar", true, true},
        {"no toolbar, menu bar kept", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIFullScreenMode mode(&frame->Helper());
        Enter(mode, c.toolbar, c.hideMenuBar);
        HWND toolbarWindow = mode.toolbar != nullptr ? mode.toolbar->GetSafeHwnd() : nullptr;
        workspace.loads = 0;
        workspace.loadUserToolbars = TRUE;
        ::SetFocus(nullptr);

        mode.Leave(frame);
        Pump(30);

        EXPECT_EQ(CRect(kSaved), FrameRect());
        EXPECT_EQ(nullptr, mode.toolbar);
        if (toolbarWindow != nullptr)
            EXPECT_FALSE(::IsWindow(toolbarWindow));
        EXPECT_FALSE(mode.IsActive());
        EXPECT_EQ(-1, mode.commandId);
        EXPECT_EQ(1, workspace.loads);
        EXPECT_EQ("FullScreenState", workspace.lastSection);
        EXPECT_EQ(&frame->Helper(), workspace.lastHelper);
        // The user toolbars exist: the reload must not create them again.
        EXPECT_FALSE(workspace.userToolbarsAsked);
        EXPECT_TRUE(frame->menuBar.IsBarVisible());
        EXPECT_TRUE(mode.showMenuBar);
        if (c.hideMenuBar)
            EXPECT_EQ(frame->GetSafeHwnd(), ::GetFocus());
    }
}

TEST_F(FullScreenTest, LeaveWithTheModeOffChangesNothing)
{
    struct Case
    {
        const char* name;
        int commandId;
        BOOL active;
    };
    const Case cases[] = {
        {"never entered", -1, FALSE},
        {"command id without the active flag", 32900, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIFullScreenMode mode(&frame->Helper());
        mode.savedWindowRect = kSaved;
        mode.commandId = c.commandId;
        mode.active = c.active;
        CRect before = FrameRect();
        workspace.loads = 0;
        mode.Leave(frame);
        EXPECT_EQ(before, FrameRect());
        EXPECT_EQ(0, workspace.loads);
        EXPECT_TRUE(workspace.loadUserToolbars);
    }
}

TEST_F(FullScreenTest, SecondLeaveNeitherMovesTheFrameNorReloads)
{
    CUIFullScreenMode mode(&frame->Helper());
    Enter(mode, true, false);
    workspace.loads = 0;
    mode.Leave(frame);
    ASSERT_EQ(1, workspace.loads);
    ASSERT_EQ(CRect(kSaved), FrameRect());

    // The user moves the frame; Escape then leaves "again".
    frame->SetWindowPos(nullptr, 200, 150, 500, 350, SWP_NOZORDER);
    mode.Leave(frame);
    EXPECT_EQ(CRect(200, 150, 700, 500), FrameRect());
    EXPECT_EQ(1, workspace.loads);
}

TEST_F(FullScreenTest, OtherFrameKindsMoveBackWithoutReload)
{
    CFrameWnd* plain = new CFrameWnd;
    ASSERT_TRUE(plain->Create(nullptr, "Plain frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CUIFullScreenMode mode(nullptr);
    mode.savedWindowRect = kSaved;
    mode.commandId = 32900;
    mode.active = TRUE;
    workspace.loads = 0;
    mode.Leave(plain);
    CRect rect;
    ::GetWindowRect(plain->GetSafeHwnd(), &rect);
    EXPECT_EQ(CRect(kSaved), rect);
    EXPECT_EQ(0, workspace.loads);
    plain->DestroyWindow();
}

TEST_F(FullScreenTest, MinMaxInfoOnlyWhileActive)
{
    struct Case
    {
        const char* name;
        BOOL active;
        RECT full;
        BOOL applied;
    };
    const Case cases[] = {
        {"not active", FALSE, {0, 0, 1280, 1024}, FALSE},
        {"active, whole screen", TRUE, {0, 0, 1280, 1024}, TRUE},
        {"active, beyond the screen's corner", TRUE, {-8, -30, 1288, 1032}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIFullScreenMode mode(&frame->Helper());
        mode.active = c.active;
        mode.fullScreenRect = c.full;
        MINMAXINFO info;
        // What the system filled.
        info.ptReserved = {1, 2};
        info.ptMaxSize = {3, 4};
        info.ptMaxPosition = {5, 6};
        info.ptMinTrackSize = {7, 8};
        info.ptMaxTrackSize = {9, 10};
        MINMAXINFO expected = info;
        if (c.applied) {
            expected.ptMaxSize = {c.full.right - c.full.left, c.full.bottom - c.full.top};
            expected.ptMaxTrackSize = expected.ptMaxSize;
        }
        EXPECT_EQ(c.applied, mode.ApplyMinMaxInfo(&info));
        EXPECT_EQ(0, memcmp(&expected, &info, sizeof(info)));
    }

    // Leaving clears the active flag: the default path again.
    CUIFullScreenMode mode(&frame->Helper());
    Enter(mode, false, false);
    mode.Leave(frame);
    MINMAXINFO info = {};
    EXPECT_FALSE(mode.ApplyMinMaxInfo(&info));
}

} // namespace
