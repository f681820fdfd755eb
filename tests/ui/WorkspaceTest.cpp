// The workspace's own registry state: the stored library version and what
// a load makes of it, window placement and a frame's placement across a
// restart, integers under the base key, key paths, deletion, the managers it
// creates and hands the state to, and the view double-click command.
#include "UiTestSupport.h"

#include <functional>

#include "ui/frame/CommandImageMap.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/customize/MouseManager.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/ToolbarButton.h"
#include "framework/Frame.h"

using namespace uitest;

namespace {

// Records the data version that the components' archive readers see during
// a load (the last hook runs after them, before the version is reset).
class CProbeWorkspace : public CUIWorkspace
{
public:
    CProbeWorkspace() : CUIWorkspace(TRUE) {}
    void PostLoadState() override { versionDuringLoad = GetDataVersion(); }
    void PostSaveState() override { saves++; }
    // Zero differs from each version the tests expect (-1, 0x20200, 0x20500), so a load that skips
    // the hook fails the comparison.
    int versionDuringLoad = 0;
    int saves = 0;
};

// A bare frame that records the commands it is sent.
class CCommandFrame : public CFrameWnd
{
public:
    std::vector<UINT> commands;
    // A menu or accelerator command has a zero lParam; it is recorded and reported as handled.
    // Messages from a control carry its window handle there and go on to the base class.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0) {
            commands.push_back(LOWORD(wParam));
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// Shows the frame at once, so placement tests start from a visible, normal window. Callers end it
// with DestroyWindow, never with delete, and do not use the pointer afterwards.
CCommandFrame* NewFrame(const CRect& rect)
{
    CCommandFrame* frame = new CCommandFrame;
    if (!frame->Create(nullptr, "Workspace test frame", WS_OVERLAPPEDWINDOW, rect))
        return nullptr;
    frame->ShowWindow(SW_SHOW);
    return frame;
}

// The restored rectangle, which Windows keeps even while the window is maximised or minimised. For
// a top-level window it is relative to the work area, not to the screen.
CRect NormalRect(CWnd* wnd)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    ::GetWindowPlacement(wnd->GetSafeHwnd(), &placement);
    return CRect(placement.rcNormalPosition);
}

// Handles messages for at least 200 ms (20 rounds with a 10 ms pause), even when the queue is
// empty at first, so that late effects of a show or restore are in before the state is checked.
void PumpMessages()
{
    MSG msg;
    for (int i = 0; i < 20; i++) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

class WorkspaceTest : public RegistryFixture
{
protected:
    WorkspaceTest() : RegistryFixture("OrvaneWorkspaceTest") {}
    // The key that the base name "Browser" maps to. Tests read and write raw values here, so the
    // stored format is checked apart from the workspace's own reader.
    std::string RawBase() const { return Base() + "\\Browser"; }
};

TEST(WorkspaceVersion, DataVersionPacksMajorAndMinorDigits)
{
    // The major number goes above bit 16; the minor's decimal digits become hex digits from bit 8
    // downwards. 2.21 gives 0x20000 + 0x200 + 0x10 = 0x20210, while the single digit of 2.5 takes
    // the upper place, 0x20500, and so packs higher than 2.20. A negative part makes the whole
    // result -1.
    struct Case
    {
        int major, minor, expected;
    } cases[] = {
        {2, 20, 0x20200}, {2, 21, 0x20210}, {2, 5, 0x20500}, {2, 0, 0x20000}, {3, 10, 0x30100},
        {-1, 20, -1},     {2, -1, -1},      {-1, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUIWorkspace::ComputeDataVersion(c.major, c.minor), c.expected) << c.major << "." << c.minor;
}

TEST_F(WorkspaceTest, ConstructionPublishesTheWorkspaceWithItsDefaults)
{
    {
        // The inner block ends the workspace's life before the last check, which needs its
        // destructor to have withdrawn the published pointer.
        CUIWorkspace workspace(TRUE);
        EXPECT_EQ(GetWorkspace(), &workspace);
        EXPECT_STREQ(workspace.registryBase, "UIWorkspace");
        EXPECT_EQ(workspace.GetDataVersion(), -1);
        EXPECT_TRUE(workspace.resourceSmartUpdate);
        EXPECT_FALSE(workspace.frameBarsOnly);
        EXPECT_STREQ(workspace.SetRegistryBase("Browser"), "Browser");
        // An empty section names the base key itself, without a doubled backslash. Section paths
        // end in a backslash, so a value or subkey name can be appended directly.
        EXPECT_STREQ(workspace.GetSectionPath(""), "SOFTWARE\\" + CString(m_title.c_str()) + "\\Browser\\");
        EXPECT_STREQ(workspace.GetSectionPath("WindowPlacement"),
                     "SOFTWARE\\" + CString(m_title.c_str()) + "\\Browser\\WindowPlacement\\");
    }
    EXPECT_EQ(GetWorkspace(), nullptr) << "the destroyed workspace is still published";
}

TEST_F(WorkspaceTest, LoadSeesTheStoredVersionAndEndsAtTheCurrentOne)
{
    struct Case
    {
        const char* what;
        bool store;
        Bytes major, minor;
        // The version the hook must see: the stored one, or -1 when nothing is stored. After the
        // load the workspace reports 0x20200 in each case.
        int during;
    } cases[] = {
        {"first run", false, {}, {}, -1},
        {"this version", true, {2, 0, 0, 0}, {20, 0, 0, 0}, 0x20200},
        {"an older 2.5", true, {2, 0, 0, 0}, {5, 0, 0, 0}, 0x20500},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty key; otherwise the version stored by the case before
        // would still be found.
        DeleteTree(Base());
        if (c.store) {
            // Raw DWORDs are little-endian, so {20, 0, 0, 0} is the minor number 20.
            ASSERT_TRUE(WriteRaw(RawBase() + "\\ORLibVersion", "Major", REG_DWORD, c.major));
            ASSERT_TRUE(WriteRaw(RawBase() + "\\ORLibVersion", "Minor", REG_DWORD, c.minor));
        }
        CProbeWorkspace workspace;
        EXPECT_TRUE(workspace.LoadState("Browser"));
        EXPECT_EQ(workspace.versionDuringLoad, c.during) << c.what << ": version seen while loading";
        EXPECT_EQ(workspace.GetDataVersion(), 0x20200) << c.what << ": version after loading";

        // The same with a frame: its bars, placement and managers are read
        // too, and nothing of that writes to the registry.
        CProbeWorkspace withFrame;
        // No placement is stored in these cases, so this rectangle must survive the load
        // unchanged.
        CCommandFrame* frame = NewFrame(CRect(50, 60, 450, 360));
        ASSERT_NE(frame, nullptr);
        CFrameHelper helper(frame);
        EXPECT_TRUE(withFrame.LoadState("Browser", &helper));
        EXPECT_EQ(withFrame.versionDuringLoad, c.during) << c.what << " with a frame: version seen while loading";
        EXPECT_EQ(withFrame.GetDataVersion(), 0x20200) << c.what << " with a frame";
        EXPECT_EQ(NormalRect(frame), CRect(50, 60, 450, 360)) << c.what << ": no stored placement moved the frame";
        // The key must exist exactly when the case stored it: on a first run a load leaves it
        // missing, and only a save creates it.
        EXPECT_EQ(KeyExists(RawBase() + "\\ORLibVersion"), c.store) << c.what << ": loading wrote the version";
        EXPECT_FALSE(KeyExists(RawBase() + "\\WindowPlacement")) << c.what << ": loading wrote a placement";
        frame->DestroyWindow();
    }
}

TEST_F(WorkspaceTest, SaveWritesTheLibraryVersionToolbarOptionsAndCommandMap)
{
    // The command map is shared by the whole process. It is emptied first so that the saved list
    // holds exactly one command, and again after the checks so that later tests do not inherit it.
    GetCommandImageMap()->Clear();
    GetCommandImageMap()->SetTextOnly(17020);
    CProbeWorkspace workspace;
    ASSERT_TRUE(workspace.SaveState("Browser"));
    EXPECT_EQ(workspace.saves, 1);
    struct Case
    {
        std::string key;
        const char* name;
        DWORD type;
        // The command list is a 16-bit count followed by 32-bit ids, all little-endian: 1, then
        // 17020 = 0x427C, gives 01 00 7C 42 00 00.
        Bytes bytes;
    } cases[] = {
        {RawBase() + "\\ORLibVersion", "Major", REG_DWORD, {2, 0, 0, 0}},
        {RawBase() + "\\ORLibVersion", "Minor", REG_DWORD, {20, 0, 0, 0}},
        {RawBase() + "\\ORCommandManager", "CommandsWithoutImages", REG_BINARY, {1, 0, 0x7C, 0x42, 0, 0}},
    };
    for (const Case& c : cases) {
        RawValue raw = ReadRaw(c.key, c.name);
        ASSERT_TRUE(raw.found) << c.name << " missing below " << c.key;
        EXPECT_EQ(raw.type, c.type) << c.name;
        EXPECT_EQ(raw.bytes, c.bytes) << c.name << ": " << Hex(raw.bytes);
    }
    // Only the presence and type of this value are checked, as its content depends on the current
    // toolbar options.
    RawValue options = ReadRaw(RawBase() + "\\ORToolbarParameters", "Tooltips");
    EXPECT_TRUE(options.found && options.type == REG_DWORD) << "the toolbar options were not saved with the state";
    GetCommandImageMap()->Clear();

    workspace.saveEnabled = FALSE;
    // Removes what the first save wrote, so a key found below could only come from the disabled
    // save. The hook count staying at 1 shows that PostSaveState is skipped as well.
    DeleteTree(Base());
    EXPECT_FALSE(workspace.SaveState("Browser")) << "saving while disabled reported success";
    EXPECT_FALSE(KeyExists(RawBase())) << "saving while disabled wrote to the registry";
    EXPECT_EQ(workspace.saves, 1);
}

TEST_F(WorkspaceTest, WindowPlacementIsStoredValueByValue)
{
    CUIWorkspace workspace;
    workspace.SetRegistryBase("Browser");
    CRect rect;
    // Values that differ from the ones saved below: a failed load must leave the flags at 5, and
    // the later successful one must replace both.
    int flags = 5, show = 1;
    EXPECT_FALSE(workspace.LoadWindowPlacement(rect, flags, show)) << "loaded a placement that was never saved";
    EXPECT_EQ(flags, 5);

    // The negative left edge checks that coordinates are stored signed: -8 becomes F8 FF FF FF.
    // The rectangle is four 32-bit values in the order left, top, right, bottom, with 1200 =
    // 0x04B0 and 900 = 0x0384.
    ASSERT_TRUE(workspace.SaveWindowPlacement(CRect(-8, 10, 1200, 900), 2, SW_SHOWMAXIMIZED));
    struct Case
    {
        const char* name;
        DWORD type;
        Bytes bytes;
    } cases[] = {
        {"MainWindowRect", REG_BINARY, {0xF8, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0, 0xB0, 0x04, 0, 0, 0x84, 0x03, 0, 0}},
        {"Flags", REG_DWORD, {2, 0, 0, 0}},
        {"ShowCmd", REG_DWORD, {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RawValue raw = ReadRaw(RawBase() + "\\WindowPlacement", c.name);
        ASSERT_TRUE(raw.found) << c.name;
        EXPECT_EQ(raw.type, c.type) << c.name;
        EXPECT_EQ(raw.bytes, c.bytes) << c.name << ": " << Hex(raw.bytes);
    }
    ASSERT_TRUE(workspace.LoadWindowPlacement(rect, flags, show));
    EXPECT_EQ(rect, CRect(-8, 10, 1200, 900));
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(show, SW_SHOWMAXIMIZED);
}

TEST_F(WorkspaceTest, IntegersLiveDirectlyUnderTheBaseKey)
{
    CUIWorkspace workspace;
    workspace.SetRegistryBase("Browser");
    EXPECT_EQ(workspace.ReadInt("ApplicationLook", 7), 7) << "a missing value did not give the default";
    // The registry has no signed integer type: -3 is stored as the DWORD 0xFFFFFFFD and must read
    // back as -3, not as the default 7.
    ASSERT_TRUE(workspace.WriteInt("ApplicationLook", -3));
    RawValue raw = ReadRaw(RawBase(), "ApplicationLook");
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.type, (DWORD)REG_DWORD);
    EXPECT_EQ(raw.bytes, (Bytes{0xFD, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(workspace.ReadInt("ApplicationLook", 7), -3);
    ASSERT_TRUE(workspace.WriteSectionInt("Sub", "Value", 9));
    EXPECT_EQ(workspace.ReadSectionInt("Sub", "Value", 0), 9);
    EXPECT_TRUE(ReadRaw(RawBase() + "\\Sub", "Value").found);
}

TEST_F(WorkspaceTest, DeleteStateRemovesOnlyItsBase)
{
    ASSERT_TRUE(WriteRaw(RawBase() + "\\ORLibVersion", "Major", REG_DWORD, {2, 0, 0, 0}));
    // A sibling key below the same application key, standing for a second frame with its own base
    // name.
    ASSERT_TRUE(WriteRaw(Base() + "\\Editor\\ORLibVersion", "Major", REG_DWORD, {2, 0, 0, 0}));
    CUIWorkspace workspace;
    EXPECT_TRUE(workspace.DeleteState("Browser"));
    EXPECT_FALSE(KeyExists(RawBase()));
    EXPECT_TRUE(KeyExists(Base() + "\\Editor")) << "deleting one base removed the other frame's state";
    EXPECT_FALSE(workspace.DeleteState("Browser")) << "deleting a missing base reported success";
}

TEST_F(WorkspaceTest, ClosedFramePlacementComesBackOnRestart)
{
    struct Case
    {
        const char* what;
        int showBeforeClose;
        // The show command expected in the registry. A frame closed while minimised is stored as
        // normal, so that it does not come back as an icon.
        int storedShow;
        bool zoomedAfter;
    } cases[] = {
        {"normal", SW_SHOWNORMAL, SW_SHOWNORMAL, false},
        {"maximised", SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED, true},
        {"minimised", SW_MINIMIZE, SW_SHOWNORMAL, false},
    };
    const CRect normal(120, 90, 620, 470);
    for (const Case& c : cases) {
        DeleteTree(Base());
        CUIWorkspace workspace;
        workspace.SetRegistryBase("Browser");
        {
            CCommandFrame* frame = NewFrame(normal);
            ASSERT_NE(frame, nullptr);
            frame->ShowWindow(c.showBeforeClose);
            // The state change must have settled before the helper reads the placement.
            PumpMessages();
            CFrameHelper helper(frame);
            helper.SaveWindowPlacement();
            frame->DestroyWindow();
        }
        RawValue show = ReadRaw(RawBase() + "\\WindowPlacement", "ShowCmd");
        ASSERT_TRUE(show.found) << c.what << ": no placement stored";
        EXPECT_EQ(show.bytes, (Bytes{(BYTE)c.storedShow, 0, 0, 0})) << c.what << ": stored show command";

        // Opened at a different place and size, so a restore that does nothing cannot pass the
        // rectangle check below.
        CCommandFrame* reopened = NewFrame(CRect(10, 10, 300, 200));
        ASSERT_NE(reopened, nullptr);
        EXPECT_TRUE(workspace.RestoreWindowPlacement(reopened)) << c.what;
        PumpMessages();
        EXPECT_EQ(!!reopened->IsZoomed(), c.zoomedAfter) << c.what << ": maximised state after restart";
        EXPECT_FALSE(reopened->IsIconic()) << c.what << ": came back minimised";
        // This holds for the maximised case too: the normal rectangle is stored beside the show
        // command, so un-maximising after a restart returns to the old place.
        EXPECT_EQ(NormalRect(reopened), normal) << c.what << ": normal rectangle after restart";
        reopened->DestroyWindow();
    }
}

// A placement found damaged at the next start (a monitor unplugged since,
// broken data, a show command no close writes): the frame is restored
// where its caption can be grabbed, or keeps the place it has, and comes
// up as a normal window.
TEST_F(WorkspaceTest, DamagedPlacementLeavesTheFrameWithinReach)
{
    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Where the frame stands before the restore, and so the expected rectangle whenever the stored
    // one is unusable.
    const CRect current(40, 30, 440, 330);
    struct Case
    {
        const char* what;
        CRect stored;
        int storedShow;
        // The expected rectangle in screen coordinates. A rectangle that barely touches the work
        // area keeps its size and is moved until 100 by 32 pixels show: with a work area of 1920
        // by 1080 at the origin, (1919, 1079, 2519, 1479) becomes (1820, 1048, 2420, 1448).
        CRect normal;
        // Judged apart from the rectangle: a maximised frame whose stored place is unusable keeps
        // its current normal rectangle but still comes up maximised.
        bool zoomed;
    } cases[] = {
        {"on the screen", CRect(100, 80, 700, 500), SW_SHOWNORMAL, CRect(100, 80, 700, 500), false},
        {"far off every screen", CRect(32767, -32768, 33727, -32068), SW_SHOWNORMAL, current, false},
        {"far off, maximised", CRect(32767, -32768, 33727, -32068), SW_SHOWMAXIMIZED, current, true},
        {"no size", CRect(200, 200, 200, 200), SW_SHOWNORMAL, current, false},
        {"one corner pixel on the screen", CRect(work.right - 1, work.bottom - 1, work.right + 599, work.bottom + 399),
         SW_SHOWNORMAL, CRect(work.right - 100, work.bottom - 32, work.right + 500, work.bottom + 368), false},
        {"stored hidden", CRect(100, 80, 700, 500), SW_HIDE, CRect(100, 80, 700, 500), false},
        {"stored minimised", CRect(100, 80, 700, 500), SW_SHOWMINIMIZED, CRect(100, 80, 700, 500), false},
    };
    for (const Case& c : cases) {
        DeleteTree(Base());
        CUIWorkspace workspace;
        workspace.SetRegistryBase("Browser");
        // Writes the values directly, since a closing frame would not store a hidden or minimised
        // show command.
        ASSERT_TRUE(workspace.SaveWindowPlacement(c.stored, 0, c.storedShow)) << c.what;
        CCommandFrame* frame = NewFrame(current);
        ASSERT_NE(frame, nullptr);
        // Success is expected even when the stored rectangle is rejected, so the result does not
        // tell whether the frame was moved.
        EXPECT_TRUE(workspace.RestoreWindowPlacement(frame)) << c.what;
        PumpMessages();
        EXPECT_TRUE(frame->IsWindowVisible()) << c.what << ": hidden";
        EXPECT_FALSE(frame->IsIconic()) << c.what << ": minimised";
        EXPECT_EQ(!!frame->IsZoomed(), c.zoomed) << c.what;
        CRect normal = NormalRect(frame);
        // Converts from work-area to screen coordinates. With a 30 pixel bar at the top of the
        // screen, a reported top of 50 is 80 on the screen.
        normal.OffsetRect(work.left, work.top);
        EXPECT_TRUE(normal == c.normal) << c.what << ": normal rectangle (" << normal.left << "," << normal.top << ","
                                        << normal.right << "," << normal.bottom << ")";
        frame->DestroyWindow();
    }
}

TEST_F(WorkspaceTest, ViewDoubleClickRunsTheMouseManagersCommand)
{
    CCommandFrame* frame = NewFrame(CRect(50, 60, 450, 360));
    ASSERT_NE(frame, nullptr);
    CUIWorkspace workspace;
    EXPECT_FALSE(workspace.RunViewDoubleClickCommand(frame, 7)) << "ran a command without a mouse manager";
    EXPECT_TRUE(frame->commands.empty());

    CUIMouseManager* manager = new CUIMouseManager;
    // The manager's constructor publishes it globally, and this flag makes the workspace's
    // destructor delete it; the test must not delete it itself.
    workspace.ownsMouseManager = TRUE;
    manager->SetCommandForView(7, 32900);
    manager->SetCommandForView(8, 0xFFFFFFFF);
    struct Case
    {
        UINT view;
        BOOL result;
        std::vector<UINT> commands;
    } cases[] = {
        {9, FALSE, {}},        // no command for the view
        {8, FALSE, {}},        // the "none" command
        {7, TRUE, {32900}},
    };
    for (const Case& c : cases) {
        frame->commands.clear();
        EXPECT_EQ(workspace.RunViewDoubleClickCommand(frame, c.view), c.result) << "view " << c.view;
        // No messages are pumped before this check, so the command has to be sent directly; a
        // posted one would not have arrived yet.
        EXPECT_EQ(frame->commands, c.commands) << "view " << c.view;
    }
    frame->DestroyWindow();
}

// Records what the context-menu manager sees when the workspace hands it
// the state.
class CProbeMenus : public CContextMenuManager
{
public:
    BOOL LoadMenusState(LPCSTR profilePath) override
    {
        loads.push_back(profilePath);
        // Copies the static flag at the moment of the call, because the workspace switches it back
        // before LoadState returns.
        imageMapUpdatesDuringLoad = CUIToolbarButton::s_updateImageMap;
        return TRUE;
    }
    BOOL SaveMenusState(LPCSTR profilePath) override
    {
        saves.push_back(profilePath);
        return TRUE;
    }
    std::vector<std::string> loads, saves;
    // Neither TRUE nor FALSE, so a load that never reaches the manager matches no expected value.
    BOOL imageMapUpdatesDuringLoad = -1;
};

TEST_F(WorkspaceTest, ManagersGetTheBasePathAndSmartLoadsKeepImagesAside)
{
    // The path handed to managers names no registry hive and ends in a backslash.
    const std::string path = "SOFTWARE\\" + m_title + "\\Browser\\";
    struct Case
    {
        BOOL smartUpdate;
        // A smart update turns image map updates off while the state loads; a plain load leaves
        // them on.
        BOOL updatesDuringLoad;
    } cases[] = {{TRUE, FALSE}, {FALSE, TRUE}};
    for (const Case& c : cases) {
        CProbeMenus menus;
        g_contextMenuManager = &menus;
        CUIWorkspace workspace(c.smartUpdate);
        EXPECT_TRUE(workspace.LoadState("Browser"));
        EXPECT_TRUE(workspace.SaveState("Browser"));
        // The global points at a local object, so it is cleared before the workspace and the probe
        // are destroyed and before the next case runs.
        g_contextMenuManager = nullptr;
        EXPECT_EQ(menus.loads, std::vector<std::string>{path}) << "smart update " << c.smartUpdate;
        EXPECT_EQ(menus.saves, std::vector<std::string>{path}) << "smart update " << c.smartUpdate;
        EXPECT_EQ(menus.imageMapUpdatesDuringLoad, c.updatesDuringLoad) << "smart update " << c.smartUpdate;
        EXPECT_TRUE(CUIToolbarButton::s_updateImageMap) << "image map updates stayed off after the load";
    }
}

TEST(WorkspaceManagers, EachManagerIsCreatedOnceAndDeletedByItsCreator)
{
    struct Case
    {
        const char* what;
        BOOL (CUIWorkspace::*create)();
        // Reads the global anew on each call, so one case can compare it before, during and after
        // the workspace's life.
        std::function<void*()> global;
    } cases[] = {
        {"shell helper", &CUIWorkspace::CreateShellHelper, [] { return (void*)g_shellHelper; }},
        {"keyboard manager", &CUIWorkspace::CreateKeyboardManager, [] { return (void*)g_keyboardManager; }},
    };
    for (const Case& c : cases) {
        // Creation is refused while a manager is already published, so one left over from another
        // test would make this case meaningless.
        ASSERT_EQ(c.global(), nullptr) << c.what;
        {
            CUIWorkspace workspace;
            EXPECT_TRUE((workspace.*c.create)()) << c.what;
            void* first = c.global();
            ASSERT_NE(first, nullptr) << c.what << " was not published";
            // The refusal must also leave the first manager in place, as the next check confirms.
            EXPECT_FALSE((workspace.*c.create)()) << "a second " << c.what << " was created";
            EXPECT_EQ(c.global(), first) << c.what;
        }
        EXPECT_EQ(c.global(), nullptr) << "the workspace did not delete the " << c.what << " it created";
    }

    // A manager the workspace did not create outlives it.
    {
        // Published by its own constructor, without the workspace's ownership flag. It therefore
        // survives the first workspace below and is deleted by the second, which has the flag set
        // by hand.
        CUIMouseManager* foreign = new CUIMouseManager;
        {
            CUIWorkspace workspace;
        }
        EXPECT_EQ(g_mouseManager, foreign) << "the workspace deleted a mouse manager it does not own";
        {
            CUIWorkspace workspace;
            workspace.ownsMouseManager = TRUE;
        }
        EXPECT_EQ(g_mouseManager, nullptr) << "the owned mouse manager was not deleted";
    }

    CUIWorkspace workspace;
    // The shell helper is created on demand and owned by the workspace, whereas asking for the
    // user tools manager creates nothing and gives null.
    EXPECT_NE(workspace.GetShellHelper(), nullptr) << "GetShellHelper did not create one on first use";
    EXPECT_TRUE(workspace.ownsShellHelper);
    EXPECT_EQ(workspace.GetUserToolsManager(), nullptr);
}

} // namespace
