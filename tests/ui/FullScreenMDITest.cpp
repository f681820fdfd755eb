// Full-screen mode on the shared MDI test frame in its client area's modes:
// a document window takes the full-screen size as its largest size only
// while the client shows neither document tabs nor tab groups (with them
// the client area sizes the windows); and leaving full screen in tab-groups
// mode places the groups again after the saved state was reloaded. Nothing
// in the program enters the mode, so the tests set the fields of the
// frame's full-screen object as an entering operation would.
#include "UiTestSupport.h"
#include "MDITestFrame.h"

#include <string>
#include "ui/extras/FullScreen.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/TabWnd.h"

using namespace uitest;

namespace {

const RECT kFull = {0, 0, 1500, 1300};

enum ClientMode
{
    plainClient,
    documentTabs,
    tabGroups,
};

// Stands for the reload of the state saved before full screen: the client
// area rebuilds its groups while it does not lay itself out, so they are
// left where the rebuild put them (here: a small corner).
class CGroupsReloadProbe : public CUIWorkspace
{
public:
    CGroupsReloadProbe() : CUIWorkspace(TRUE) {}
    BOOL LoadState(LPCSTR, CFrameHelper*) override
    {
        loads++;
        if (area != nullptr)
            for (CUITabWnd* group : area->GetTabGroups())
                group->SetWindowPos(nullptr, 0, 0, 60, 60, SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    CUIMainClientAreaWnd* area = nullptr;
    int loads = 0;
};

class FullScreenMDITest : public MDITestFrameFixture
{
protected:
    CUIMainClientAreaWnd& Area() { return frame->GetClientArea(); }
    CUIFullScreenMode& Mode() { return *frame->Helper().fullScreen; }

    void SetMode(ClientMode mode)
    {
        // Each mode switched on turns the other off.
        if (mode == documentTabs) {
            Area().SetDocumentTabsMode(TRUE, UIMDITabOptions());
        } else {
            Area().SetDocumentTabsMode(FALSE, UIMDITabOptions());
            Area().SetTabGroupsMode(mode == tabGroups, UIMDITabOptions());
        }
        ASSERT_EQ(Area().IsDocumentTabsMode(), mode == documentTabs);
        ASSERT_EQ(Area().IsTabGroupsMode(), mode == tabGroups);
        frame->RecalcLayout();
        Pump(60);
    }

    // What entering full screen leaves behind: the frame over the screen.
    void Enter()
    {
        CRect window;
        frame->GetWindowRect(&window);
        Mode().savedWindowRect = window;
        Mode().fullScreenRect = kFull;
        Mode().stateName = "FullScreenState";
        Mode().commandId = 32900;
        Mode().active = TRUE;
        frame->SetWindowPos(nullptr, kFull.left, kFull.top, kFull.right - kFull.left, kFull.bottom - kFull.top,
                            SWP_NOZORDER);
        Pump(60);
    }
    void TearDown() override
    {
        Mode().active = FALSE;
        Mode().commandId = -1;
        MDITestFrameFixture::TearDown();
    }
};

TEST_F(FullScreenMDITest, DocumentWindowTakesTheFullScreenSizeOnlyWithoutTabs)
{
    struct Case
    {
        const char* name;
        ClientMode mode;
        BOOL fullScreenSize;
    } cases[] = {
        {"plain client", plainClient, TRUE},
        {"document tabs", documentTabs, FALSE},
        {"tab groups", tabGroups, FALSE},
    };
    CTestChildFrame* child = frame->OpenDoc("Picture");
    ASSERT_NE(child, nullptr);
    Mode().fullScreenRect = kFull;
    Mode().active = TRUE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        MINMAXINFO info = {};
        info.ptMaxSize = {3, 4};
        info.ptMaxTrackSize = {9, 10};
        child->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        const CSize full(kFull.right - kFull.left, kFull.bottom - kFull.top);
        EXPECT_EQ(CSize(info.ptMaxSize) == full, c.fullScreenSize != FALSE)
            << info.ptMaxSize.x << " x " << info.ptMaxSize.y;
        EXPECT_EQ(CSize(info.ptMaxTrackSize) == full, c.fullScreenSize != FALSE)
            << info.ptMaxTrackSize.x << " x " << info.ptMaxTrackSize.y;
    }
    SetMode(plainClient);
}

TEST_F(FullScreenMDITest, LeavingPlacesTheTabGroupsAgainAfterTheReload)
{
    CGroupsReloadProbe workspace;
    workspace.area = &Area();
    SetMode(tabGroups);
    ASSERT_NE(frame->OpenDoc("First"), nullptr);
    ASSERT_NE(frame->OpenDoc("Second"), nullptr);
    Pump(60);
    ASSERT_EQ(Area().GetTabGroups().size(), 1u);
    CUITabWnd* group = Area().GetTabGroups().front();
    CRect before;
    group->GetWindowRect(&before);
    ASSERT_GT(before.Width(), 100);

    Enter();
    Mode().Leave(frame);
    Pump(60);
    EXPECT_EQ(workspace.loads, 1);
    ASSERT_EQ(Area().GetTabGroups().size(), 1u);
    CRect after;
    Area().GetTabGroups().front()->GetWindowRect(&after);
    EXPECT_EQ(after, before) << "the group covers the client area of the frame's old size again: (" << after.left
                             << ", " << after.top << ", " << after.right << ", " << after.bottom << ")";
    if (::getenv("ORVANE_SHOTS") != nullptr)
        SaveScreenArea(frame->GetSafeHwnd(), "/tmp/h-fullscreen-left-groups.bmp");
    SetMode(plainClient);
}

} // namespace
