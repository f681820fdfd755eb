// The tasks pane: the animation's steps and the page history without a
// window; then, docked in a frame, the placing of groups and tasks with fixed
// metrics and the scroll range; then with the real mouse and keys: task
// clicks, a sliding collapse on a driven clock (two panes at once), held
// scroll buttons and the wheel, and the navigation through the toolbar of a
// tabbed pane (Back and Forward disabled with nowhere to go), the caption
// buttons of a docked one, the caption of its floating frame and history
// buttons on a host toolbar. Screenshots in the base and Office 2003 looks.
#include "UiTestSupport.h"
#include "DockTestFrame.h"
#include "InputSupport.h"

#include <stdlib.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/File.h"
#include "res/extras_ids.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/TaskPaneMiniFrameWnd.h"
#include "ui/extras/TasksPane.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

namespace {

// ---- The driven clock ----

DWORD g_now = 1000;
// SetUp installs this through SetPopupClock, so time measured by the pane stands still until a
// test adds to g_now. The window timers still fire in real time; a tick with an unchanged g_now
// sees zero elapsed milliseconds.
DWORD FakeClock()
{
    return g_now;
}

// The periods of the pane's timers: a slide's tick, a held scroll
// button's repeat.
const DWORD kAnimationPeriod = 30;
// The test uses this to wait long enough for several repeats, so that "nothing more happened"
// means something.
const DWORD kScrollPeriod = 80;

// ---- Without a window ----

TEST(TasksPaneAnimation, StepsGrowWithElapsedTimeAndFasterForTallGroups)
{
    // elapsed is in milliseconds; shown and row are heights in the same unit, so 64 over 16 is 4
    // rows. The step count is elapsed over 30, rounded to nearest: 14 gives 0, 15 gives 1, 95
    // gives 3. From 10 rounded rows up it becomes rows * steps / 9 + 1 in integers, so 152 over 16
    // rounds to 10 and 60 ms gives 20 / 9 + 1 = 3.
    struct Case
    {
        DWORD elapsed;
        int shown, row, steps;
        const char* what;
    } cases[] = {
        {0, 64, 16, 0, "no time, no step"},
        {14, 64, 16, 0, "under half a row's time rounds down"},
        {15, 64, 16, 1, "half a row's time rounds up"},
        {30, 64, 16, 1, "one tick, one row"},
        {95, 64, 16, 3, "a late tick catches up"},
        {60, 152, 16, 3, "9.5 rows shown round to 10: 10 * 2 / 9 + 1"},
        {60, 150, 16, 2, "9.4 rows shown: the plain step"},
        {60, 160, 16, 3, "10 rows shown: 10 * 2 / 9 + 1"},
        {90, 400, 20, 7, "20 rows shown: 20 * 3 / 9 + 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TasksPaneAnimationStep(c.elapsed, c.shown, c.row), c.steps) << c.what;
    }
}

// A pane without a window keeps its pages and history all the same.
struct PagedPane
{
    CUITasksPane pane;
    // The first page added becomes the active one and the first history entry, which is why the
    // expected histories below begin with 0 though no test visits page 0 first.
    explicit PagedPane(int pages)
    {
        for (int i = 0; i < pages; i++)
            pane.AddPage(("Page " + std::to_string(i)).c_str());
    }
};

// The visits make the history 0, 1, 2, 3 with the position at 3. Two steps back put the position
// at 1; visiting page 4 there cuts entries 2 and 3 and appends 4, leaving 0, 1, 4.
TEST(TasksPaneHistory, BackThenANewPageDropsTheForwardEntries)
{
    PagedPane p(5);
    for (int page : {1, 2, 3})
        p.pane.SetActivePage(page);
    p.pane.GoBack();
    p.pane.GoBack();
    EXPECT_EQ(p.pane.GetActivePage(), 1);
    EXPECT_TRUE(p.pane.CanGoForward());
    p.pane.SetActivePage(4);
    EXPECT_EQ(p.pane.GetHistory(), (std::vector<int>{0, 1, 4}));
    EXPECT_FALSE(p.pane.CanGoForward()) << "Forward after a new page";
    EXPECT_TRUE(p.pane.CanGoBack());

    // The position is already at the last entry, so there is nothing to move to and the page must
    // not change.
    p.pane.GoForward();
    EXPECT_EQ(p.pane.GetActivePage(), 4) << "Forward at the end stays";
    // Home does not rewind the history to its first entry. It appends page 0 like an ordinary
    // visit, so Back would return to page 4.
    p.pane.GoHome();
    EXPECT_EQ(p.pane.GetHistory(), (std::vector<int>{0, 1, 4, 0})) << "Home is a visit of page 0";
    // Page 0 is showing by now, and visiting the page that shows is ignored, so the size stays at
    // 4.
    p.pane.GoHome();
    EXPECT_EQ(p.pane.GetHistory().size(), 4u) << "Home on page 0 adds nothing";
}

// Pages 0 to 11 make twelve visits. With ten kept, the two oldest, 0 and 1, fall out at the front,
// leaving 2 to 11 with the position on the last index, 9.
TEST(TasksPaneHistory, KeepsTheLastTenVisitsAndIgnoresTheCurrentPage)
{
    PagedPane p(12);
    for (int page = 1; page <= 11; page++)
        p.pane.SetActivePage(page);
    std::vector<int> expected;
    for (int page = 2; page <= 11; page++)
        expected.push_back(page);
    EXPECT_EQ(p.pane.GetHistory(), expected);
    EXPECT_EQ(p.pane.GetHistoryPos(), 9);

    p.pane.SetActivePage(11);
    // Valid indexes run from 0 to 11, so -1 and 12 lie just outside at either end; 11 is the page
    // already showing.
    p.pane.SetActivePage(-1);
    p.pane.SetActivePage(12);
    EXPECT_EQ(p.pane.GetHistory(), expected) << "the current page and pages that do not exist change nothing";

    // Nine steps reach the oldest entry from position 9. The other eleven check that the position
    // does not run below 0.
    for (int i = 0; i < 20; i++)
        p.pane.GoBack();
    EXPECT_EQ(p.pane.GetActivePage(), 2) << "Back stops at the oldest kept visit";
}

// The three items share one command id, so an id cannot tell the pages apart. That is why the
// check state is read by position, and the position equals the page index.
TEST(TasksPaneHistory, ThePageMenuChecksTheCurrentPage)
{
    PagedPane p(3);
    p.pane.SetActivePage(2);
    HMENU menu = p.pane.GetPagesMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(::GetMenuItemCount(menu), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(::GetMenuItemID(menu, i), (UINT)IDS_UI_TASKS_OTHER_PANES) << i;
        const BOOL checked = (::GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) != 0;
        EXPECT_EQ(checked, i == 2) << i;
    }
}

// The pane's archived state read into another pane.
void CopyState(CUITasksPane& from, CUITasksPane& to)
{
    // ArchiveState works in both directions; the mode of the archive passed in decides whether the
    // pane writes or reads.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        from.ArchiveState(ar);
        // The archive buffers its output. Without the Close the file's length taken below could
        // miss the last bytes.
        ar.Close();
    }
    const UINT size = (UINT)file.GetLength();
    std::vector<BYTE> bytes(size);
    // Writing left the file position at the end, so a read from there would return nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), size);
    // This file reads directly from the vector's buffer, so bytes must outlive it. The order of
    // declaration ensures that, as locals are destroyed in reverse.
    CMemFile in(bytes.data(), size);
    CArchive ar(&in, CArchive::load);
    to.ArchiveState(ar);
}

// Metrics and caption load in each case, but page and names depend on the target. A stored page
// index beyond the target's pages falls back to 0, and names are taken in the one case where both
// panes have 3 pages; 8 stored for 3 and 2 stored for 3 leave the target's own names.
TEST(TasksPaneState, LoadedPageAndNamesApplyOnlyWhereThePaneHasThem)
{
    struct Case
    {
        const char* what;
        int storedPages, storedPage, targetPages;
        int page;            // the page shown after loading
        bool namesTaken;
    } cases[] = {
        {"same pages: page and names", 3, 2, 3, 2, true},
        {"page 7 of a pane with 3 pages shows page 0", 8, 7, 3, 0, false},
        {"fewer stored names are not applied", 2, 1, 3, 1, false},
    };
    // A workspace whose loaded data carries the pane's state.
    CUIWorkspace workspace(TRUE);
    // The version has to be set before the load, since the pane looks it up in the workspace
    // rather than in the archive. 7.1 is a version under which both state and caption are read.
    workspace.dataVersionMajor = 7;
    workspace.dataVersionMinor = 1;
    for (const Case& c : cases) {
        CUITasksPane from, to;
        for (int i = 0; i < c.storedPages; i++)
            from.AddPage(("Stored " + std::to_string(i)).c_str());
        from.SetActivePage(c.storedPage);
        from.m_metrics[CUITasksPane::GroupSpacing] = 21;
        from.m_strCaption = "Picture Tasks";
        for (int i = 0; i < c.targetPages; i++)
            to.AddPage(("Page " + std::to_string(i)).c_str());
        CopyState(from, to);
        EXPECT_EQ(to.GetActivePage(), c.page) << c.what;
        EXPECT_EQ(to.GetPageName(1), c.namesTaken ? "Stored 1" : "Page 1") << c.what;
        EXPECT_EQ(to.m_metrics[CUITasksPane::GroupSpacing], 21) << c.what;
        // -1 marks a metric that was not set. It has to survive the round trip as -1, so that the
        // loading pane goes on using its default.
        EXPECT_EQ(to.m_metrics[CUITasksPane::VertMargin], -1) << c.what;
        EXPECT_EQ(to.GetCaption(), "Picture Tasks") << c.what;
    }
}

// The bytes the pane archives, and a pane loaded from bytes.
std::vector<BYTE> StoredBytes(CUITasksPane& pane)
{
    // The store archive sits in its own block, closed and destroyed before the file's length is
    // read; otherwise buffered bytes could be missing from the result.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pane.ArchiveState(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// The bytes are taken by value because the memory file wants a writable buffer. The copy keeps the
// caller's data untouched and lives as long as the file and archive that read from it.
void LoadBytes(CUITasksPane& pane, std::vector<BYTE> bytes)
{
    CMemFile in(bytes.data(), (UINT)bytes.size());
    CArchive ar(&in, CArchive::load);
    pane.ArchiveState(ar);
}

// What the tasks pane adds after the docking pane's data in "Settings": the
// nine metrics (only the group spacing set, 21), page 1, the names "Home"
// and "Edit", the caption "Tasks".
const std::vector<BYTE> kSettingsTail = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0x00, 0x00, 0x00,  // margins, group spacing
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // task spacing
    0x01, 0x00, 0x00, 0x00,                                                  // page
    0x02, 0x00,                                                              // name count
    0x04, 'H', 'o', 'm', 'e', 0x04, 'E', 'd', 'i', 't',                      //
    0x05, 'T', 'a', 's', 'k', 's',                                           // caption
};

// Three things are checked: the tail that is written matches the pinned bytes, a pane without
// pages writes the short form, and the pinned bytes load according to the workspace's version. The
// docking pane's own part in front is measured but its contents are not pinned.
TEST(TasksPaneState, SettingsBytesArePinnedAndReadOnlyFromVersionsThatHaveThem)
{
    CUITasksPane from;
    from.AddPage("Home");
    from.AddPage("Edit");
    from.SetActivePage(1);
    from.m_metrics[CUITasksPane::GroupSpacing] = 21;
    from.m_strCaption = "Tasks";
    const std::vector<BYTE> bytes = StoredBytes(from);
    ASSERT_GT(bytes.size(), kSettingsTail.size());
    // The tail is 36 bytes of metrics, 4 of page, 2 of name count, 10 of names and 6 of caption,
    // 58 in total. What comes before it belongs to the docking pane.
    const size_t dockingSize = bytes.size() - kSettingsTail.size();
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + dockingSize, bytes.end()), kSettingsTail);
    CUITasksPane plain;
    // With no pages the tail shrinks to 36 + 4 + 2 + 1 = 43 bytes: the count is 0 and the empty
    // caption is a single length byte. The subtraction also proves that the docking part has the
    // same size for both panes.
    EXPECT_EQ(StoredBytes(plain).size() - dockingSize, 4u * 9 + 4 + 2 + 1)
        << "a pane without pages stores the same docking data, no names and an empty caption";

    // The toolkit data version of the workspace being loaded decides what
    // is read: the state above 0x6020F, the caption above 0x604FF, neither
    // for 0x70000.
    struct Case
    {
        // The minor number is read as the digits after a decimal point, so 21 gives 0x60210 while
        // 5 gives 0x60500. By that order 6.49 is older than 6.5, and 2.20 equals 2.2. The rows sit
        // on both sides of the two thresholds.
        const char* what;
        int major, minor;  // -1: no stored version
        bool state, caption;
    } cases[] = {
        {"no stored version", -1, -1, false, false},
        {"this program's own stamp 2.20 (0x20200)", 2, 20, false, false},
        {"6.2 (0x60200)", 6, 2, false, false},
        {"6.21 (0x60210)", 6, 21, true, false},
        {"6.49 (0x60490)", 6, 49, true, false},
        {"6.5 (0x60500)", 6, 5, true, true},
        {"7.0 (0x70000)", 7, 0, false, false},
        {"7.1 (0x70100)", 7, 1, true, true},
    };
    for (const Case& c : cases) {
        // A new workspace is made in each round and goes out of scope at its end, so the version
        // of one case cannot leak into the next.
        CUIWorkspace workspace(TRUE);
        workspace.dataVersionMajor = c.major;
        workspace.dataVersionMinor = c.minor;
        CUITasksPane to;
        to.AddPage("A");
        to.AddPage("B");
        // A recognisable old caption shows whether the load left it alone, which an empty one
        // would not.
        to.m_strCaption = "Before";
        // The docking bytes come from a real store, the tail from the pinned constant. The reader
        // is thus tested against the fixed format and not merely against whatever the writer
        // produces today.
        std::vector<BYTE> loaded(bytes.begin(), bytes.begin() + dockingSize);
        loaded.insert(loaded.end(), kSettingsTail.begin(), kSettingsTail.end());
        LoadBytes(to, loaded);
        EXPECT_EQ(to.m_metrics[CUITasksPane::GroupSpacing], c.state ? 21 : -1) << c.what;
        EXPECT_EQ(to.GetActivePage(), c.state ? 1 : 0) << c.what;
        EXPECT_EQ(to.GetPageName(0), c.state ? "Home" : "A") << c.what;
        EXPECT_EQ(to.GetCaption(), c.caption ? "Tasks" : "Before") << c.what;
    }
}

// The hot and pressed members are plain pointers into the pane's groups and tasks. Removal has to
// reset those that point at what goes away, or the next mouse message would follow a dangling
// pointer.
TEST(TasksPaneBuilding, RemovingWhatIsHotOrPressedClearsThePointers)
{
    PagedPane p(1);
    const int group = p.pane.AddGroup(0, "Picture Tasks");
    const int other = p.pane.AddGroup(0, "Details");
    ASSERT_EQ(p.pane.AddTask(group, "Rotate", -1, 100), 0);
    ASSERT_EQ(p.pane.AddTask(group, "Print\tCtrl+P", -1, 101), 1);
    EXPECT_EQ(p.pane.GetTask(group, 1)->m_strName, "Print") << "a command task shows the text before the tab";
    // The return value is the new item's index, and -1 means that the group or page does not
    // exist. Callers that use the result as an index have to reckon with it.
    EXPECT_EQ(p.pane.AddTask(7, "Nowhere"), -1);
    EXPECT_EQ(p.pane.AddGroup(3, "No such page"), -1);

    p.pane.m_pHotTask = p.pane.GetTask(group, 0);
    p.pane.m_pPressedTask = p.pane.GetTask(group, 0);
    ASSERT_TRUE(p.pane.RemoveTask(group, 0));
    EXPECT_EQ(p.pane.m_pHotTask, nullptr);
    EXPECT_EQ(p.pane.m_pPressedTask, nullptr);

    p.pane.m_pHotGroup = p.pane.GetGroup(group);
    // Removing "Rotate" moved "Print" down to index 0, so this is a different task from the one
    // removed above.
    p.pane.m_pPressedTask = p.pane.GetTask(group, 0);
    p.pane.m_pPressedGroup = p.pane.GetGroup(other);
    // Removing a group takes its tasks with it, so a pressed task inside it has to be cleared too,
    // though the task itself was not named in the call.
    p.pane.RemoveGroup(group);
    EXPECT_EQ(p.pane.m_pHotGroup, nullptr);
    EXPECT_EQ(p.pane.m_pPressedTask, nullptr);
    EXPECT_NE(p.pane.m_pPressedGroup, nullptr) << "another group's press stays";
    p.pane.RemoveAllGroups();
    EXPECT_EQ(p.pane.m_pPressedGroup, nullptr);
    EXPECT_EQ(p.pane.GetGroupCount(), 0);
}

// ---- In a frame ----

const UINT kPaneId = 0xE920;
// The second id is for the neighbour or second pane of a test. Ids must differ, as the id is part
// of the registry key under which a pane's settings are kept.
const UINT kOtherPaneId = 0xE921;

// The frame notes the commands that reach it.
class CCommandFrame : public CTestDockFrame
{
public:
    // Ids are appended in order of arrival, so a test can check both what was posted and that
    // nothing was posted twice.
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // lParam is 0 for a command that does not come from a control window. The range 100 to 999
        // covers the ids the tests give to their tasks, and the rest go on to the base frame, so
        // docking and menu commands still work.
        if (lParam == 0 && LOWORD(wParam) >= 100 && LOWORD(wParam) < 1000) {
            commands.push_back(LOWORD(wParam));
            return TRUE;
        }
        return CTestDockFrame::OnCommand(wParam, lParam);
    }
};

// The fixture puts one real frame on the screen per test, with the driven clock installed, and
// restores clock and look afterwards. Because the tests use the real mouse and keyboard, the frame
// must be in the foreground and the queue pumped before a test acts.
class TasksPaneTest : public ::testing::Test
{
protected:
    // As a member the application object exists before SetUp runs, which AfxWinInit needs.
    CWinApp app{"OrvaneTasksPane"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // The look is shared by the whole process, so both SetUp and TearDown return it to the
        // base one. A test that selects another look does not have to undo it.
        CUIVisualManager::SelectLook(nullptr);
        // g_now is a global that earlier tests have advanced; starting at the same value keeps the
        // tests independent of their order.
        g_now = 1000;
        // The clock that was installed is kept so that TearDown can put it back; other tests in
        // the same program rely on real time.
        oldClock = SetPopupClock(FakeClock);
        frame = new CCommandFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        ::SetForegroundWindow(frame->GetSafeHwnd());
        PumpMessages();
    }
    void TearDown() override
    {
        SetPopupClock(oldClock);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        // Messages posted while the windows were destroyed are delivered here, before the
        // temporary window wrappers are dropped.
        PumpMessages();
        AfxDeleteTempMaps();
        CUIVisualManager::SelectLook(nullptr);
    }

    // Creates a pane, docks it and pumps until it is laid out. The new pane already has page 0, so
    // callers can fill that page without adding one. side serves twice, as the creation style and
    // as the edge to dock to; a value other than CBRS_LEFT docks at the right.
    BOOL MakePane(CUITasksPane& pane, UINT id, DWORD side = CBRS_LEFT, CSize size = CSize(230, 400))
    {
        if (!pane.CreatePane("Tasks", frame, CRect(CPoint(0, 0), size), TRUE, id, WS_CHILD | WS_VISIBLE | side))
            return FALSE;
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        if (!pane.DockToFrameEdge(side == CBRS_LEFT ? CBRS_ALIGN_LEFT : CBRS_ALIGN_RIGHT, nullptr))
            return FALSE;
        PumpMessages();
        return TRUE;
    }
    // The picture browser's usual page: tasks with commands, a label and a
    // separator, then a details group with a hosted window.
    void FillPage(CUITasksPane& pane, int page)
    {
        // Group indexes run through the whole pane, not per page. Filled for page 0 and then page
        // 1, the pane has groups 0 and 1 on the first page and 2 and 3 on the second.
        const int tasks = pane.AddGroup(page, "Picture Tasks");
        pane.AddTask(tasks, "Rotate clockwise", -1, 101);
        pane.AddTask(tasks, "Print the picture", -1, 102);
        pane.AddTask(tasks, "Set as background", -1, 103);
        const int info = pane.AddGroup(page, "Details");
        // Labels and separators take task indexes as well: in this group the label is 0, the
        // separator 1 and the copy task 2.
        pane.AddLabel(info, "3 pictures selected");
        pane.AddSeparator(info);
        pane.AddTask(info, "Copy to a folder", -1, 104);
    }
    // The pane becomes the active tab of a tabbed bar with a neighbour: the
    // toolbar carries its navigation then.
    ::testing::AssertionResult MakeActiveTab(CUITasksPane& pane, CUIDockingControlBar& neighbour)
    {
        // Fatal assertions cannot be used in a function that returns a value. The helper returns
        // an AssertionResult instead, and the caller's ASSERT_TRUE stops the test and prints the
        // reason.
        if (!neighbour.CreatePane("Folders", frame, CRect(0, 0, 200, 200), TRUE, kOtherPaneId,
                                  WS_CHILD | WS_VISIBLE | CBRS_LEFT))
            return ::testing::AssertionFailure() << "no neighbour";
        CUIDockingControlBar* tabbed = nullptr;
        // The tabbed bar comes back through the last argument and is used only after both checks:
        // a null result, or a pane that does not count as tabbed, means that there is no bar to
        // ask for its tabs.
        if (neighbour.AttachAsTab(&pane, UIDM_RECENT, TRUE, tabbed) == nullptr || !pane.IsTabbed())
            return ::testing::AssertionFailure() << "not tabbed";
        CUIBaseTabWnd* tabs = static_cast<CUIBaseTabbedBar*>(tabbed)->GetTabWnd();
        if (tabs == nullptr)
            return ::testing::AssertionFailure() << "no tabs";
        // The tab is looked up by the pane's window, so the code does not depend on whether the
        // pane was put before or after its neighbour.
        tabs->ActivateTab(tabs->GetTabFromHwnd(pane.GetSafeHwnd()));
        PumpMessages();
        // The toolbar's presence changes the task area, so the pane is laid out again once it is
        // the active tab. The rectangles read by the tests are valid only after this.
        pane.RecalcLayoutAndRedraw();
        PumpMessages();
        return ::testing::AssertionSuccess();
    }
    // The picture browser's two pages in a pane that is the active tab of a
    // tabbed bar: its toolbar carries the navigation. second: the index of
    // the second page.
    ::testing::AssertionResult MakeTabbedTwoPages(CUITasksPane& pane, CUIDockingControlBar& neighbour, int& second)
    {
        if (!MakePane(pane, kPaneId))
            return ::testing::AssertionFailure() << "no pane";
        FillPage(pane, 0);
        // second is set only once the pane has been created; after a failure from MakePane it
        // keeps the caller's value.
        second = pane.AddPage("Pictures");
        FillPage(pane, second);
        return MakeActiveTab(pane, neighbour);
    }
    // The point is taken by value because ClientToScreen converts it in place; the caller's point
    // stays in client coordinates.
    CPoint OnScreen(const CWnd& wnd, CPoint client) const
    {
        wnd.ClientToScreen(&client);
        return client;
    }
    // A caption button's rectangle is measured from the window's top left corner, since the
    // caption lies outside the client area. It is therefore shifted by the window rectangle;
    // OnScreen would be off by the height of the caption. hitCode must name a button that the pane
    // has.
    CPoint CaptionButtonPoint(CUIDockingControlBar& pane, int hitCode)
    {
        CUIPaneCaptionButton* button = pane.FindCaptionButton(hitCode);
        CRect window;
        pane.GetWindowRect(&window);
        CRect rect = button->GetRect();
        rect.OffsetRect(window.TopLeft());
        return rect.CenterPoint();
    }

    CCommandFrame* frame = nullptr;
    PopupClockProc oldClock = nullptr;
};

TEST_F(TasksPaneTest, CreationMakesTheFirstPageTheToolbarAndTheScrollBar)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    EXPECT_EQ(pane.GetPageCount(), 1);
    EXPECT_EQ(pane.GetPageName(0), "Tasks") << "the first page takes the window text";
    EXPECT_TRUE(::IsWindow(pane.m_wndToolBar.GetSafeHwnd()));
    EXPECT_FALSE(pane.m_wndToolBar.IsWindowVisible()) << "one page: no toolbar";
    // Hidden is not enough: the strip must also have no room reserved, or the tasks would start
    // below an empty band.
    EXPECT_TRUE(pane.m_rectToolBar.IsRectEmpty());
    for (int code : {CUITasksPane::kHitBack, CUITasksPane::kHitForward, CUITasksPane::kHitOtherPanes}) {
        // The navigation buttons exist from the start and are merely hidden, so a later second
        // page has only to show them.
        CUIPaneCaptionButton* button = pane.FindCaptionButton(code);
        ASSERT_NE(button, nullptr) << code;
        EXPECT_TRUE(button->hidden) << "one page: no navigation button " << code;
    }
    EXPECT_EQ(::SendMessageA(pane.GetSafeHwnd(), WM_GETFONT, 0, 0), (LRESULT)::GetStockObject(DEFAULT_GUI_FONT));

    CUITasksPane bare;
    // This pane gets an empty window text, which makes it fall back on the string resource for its
    // caption.
    ASSERT_TRUE(bare.CreatePane("", frame, CRect(0, 0, 200, 200), TRUE, kOtherPaneId, WS_CHILD | CBRS_RIGHT));
    CString loaded;
    loaded.LoadString(IDS_UI_TASKS_PANE);
    EXPECT_EQ(bare.GetCaption(), loaded) << "a pane without text is called after its string";
}

// The expected rectangles are built by walking y down the page exactly as the layout should, so
// one wrong gap shows up in the items after it as well.
TEST_F(TasksPaneTest, GroupsAndTasksAreLaidOutWithThePanesMetrics)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    // The values can be told apart in the expected rectangles: 5 is the margin above, 6 the margin
    // at the sides, 10 the gap between groups, 30 the least caption height and 4 the inset of the
    // tasks. Set before the layout runs, they replace the defaults.
    const int metrics[CUITasksPane::MetricCount] = {5, 6, 10, 30, 8, 2, 4, 3, 2};
    for (int i = 0; i < CUITasksPane::MetricCount; i++)
        pane.m_metrics[i] = metrics[i];
    const int first = pane.AddGroup(0, "Picture Tasks");
    pane.AddTask(first, "Rotate", -1, 101);
    pane.AddTask(first, "Print", -1, 102);
    const int plain = pane.AddGroup(0, "");
    pane.AddLabel(plain, "A label");
    pane.AddSeparator(plain);
    // The window is created without WS_VISIBLE and with a size of 10 by 10. That it later shows,
    // at another place and size, proves that the layout moved and showed it.
    HWND hosted = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_BORDER, 0, 0, 10, 10, pane.GetSafeHwnd(), nullptr,
                                    nullptr, nullptr);
    pane.AddWindow(plain, hosted, 40);
    pane.RecalcLayoutAndRedraw();

    // Text heights as the pane measures them.
    CClientDC dc(&pane);
    TEXTMETRICA tm;
    // Text height depends on the fonts of the machine, so it is measured with the pane's own
    // fonts: the underlined one for task lines, the bold one for captions.
    dc.SelectObject(&pane.m_fontUnderline);
    ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
    const int line = tm.tmHeight;
    dc.SelectObject(&pane.m_fontBold);
    ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
    const int bold = tm.tmHeight;

    const CRect area = pane.m_rectTasks;
    const int left = area.left + 6, right = area.right - 6;
    // The caption is as high as the bold text plus 2, but at least the metric of 30, so this
    // metric decides unless the bold font is taller than 28.
    const int caption = (std::max)(bold + 2, 30);
    CUITasksGroup* g1 = pane.GetGroup(first);
    CUITasksGroup* g2 = pane.GetGroup(plain);
    // For example, with a line height of 16, a caption of 30 and the area's top at 0: caption 5 to
    // 35, tasks 37 to 53 and 55 to 71, group 35 to 73. After the gap of 10 the second group starts
    // at 83, with the label at 85 to 101, the separator at 103 to 113 and the window at 115 to
    // 155.
    int y = area.top + 5;
    EXPECT_EQ(g1->m_rectCaption, CRect(left, y, right, y + caption));
    y += caption;
    const int groupTop = y;
    y += 2;
    EXPECT_EQ(pane.GetTask(first, 0)->m_rect, CRect(left + 4, y, right - 4, y + line)) << "first task after spacing";
    y += line + 2;
    EXPECT_EQ(pane.GetTask(first, 1)->m_rect, CRect(left + 4, y, right - 4, y + line));
    y += line + 2;
    EXPECT_EQ(g1->m_rectGroup, CRect(left, groupTop, right, y));
    y += 10;

    // With no caption the group's body begins directly after the gap, so y does not advance
    // between caption and body here.
    EXPECT_EQ(g2->m_rectCaption.Height(), 0) << "a group without a name has no caption";
    EXPECT_EQ(g2->m_rectGroup.top, y);
    y += 2;
    EXPECT_EQ(pane.GetTask(plain, 0)->m_rect.top, y);
    y += line + 2;
    EXPECT_EQ(pane.GetTask(plain, 1)->m_rect, CRect(left + 4, y, right - 4, y + 10)) << "a separator is 10 high";
    y += 10 + 2;
    EXPECT_EQ(pane.GetTask(plain, 2)->m_rect, CRect(left + 4, y, right - 4, y + 40));
    // The window's rectangle comes in screen coordinates, while the task's is relative to the
    // client area; they can be compared only after the conversion.
    CRect placed;
    ::GetWindowRect(hosted, &placed);
    pane.ScreenToClient(&placed);
    EXPECT_EQ(placed, pane.GetTask(plain, 2)->m_rect) << "the hosted window sits on its task";
    EXPECT_TRUE(::IsWindowVisible(hosted));
    y += 40 + 2;
    // The margin above, the groups, and the last spacing taken back.
    EXPECT_EQ(pane.ReposTasks(TRUE), 5 + (y + 10) - 10) << "content height from the client's top";

    // Collapsed: the caption stays, the group is an empty line, the tasks
    // have no room. An unnamed group does not collapse.
    pane.CollapseGroup(first, TRUE);
    // CollapseGroup takes effect at once: the new rectangles are checked without moving the clock
    // or pumping. The slide is tested with a caption click further below.
    pane.CollapseGroup(plain, TRUE);
    EXPECT_EQ(g1->m_rectCaption, CRect(left, area.top + 5, right, area.top + 5 + caption));
    // The collapsed body is a rectangle of no height one pixel above its old top, so it adds
    // nothing to the page. With the caption ending at 35 it lies at 34, and the next group starts
    // at 35 + 10 = 45.
    EXPECT_EQ(g1->m_rectGroup, CRect(left, groupTop - 1, right, groupTop - 1));
    EXPECT_TRUE(pane.GetTask(first, 0)->m_rect.IsRectEmpty());
    EXPECT_EQ(g2->m_rectGroup.top, groupTop + 10);
    EXPECT_TRUE(::IsWindowVisible(hosted)) << "an unnamed group keeps its window";
}

TEST_F(TasksPaneTest, ALastGroupMarkedBottomSitsAtThePanesFootUnlessItScrolls)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    pane.AddTask(pane.AddGroup(0, "Picture Tasks"), "Rotate", -1, 101);
    // The third argument marks the group for the foot of the pane.
    const int foot = pane.AddGroup(0, "See also", TRUE);
    pane.AddTask(foot, "Shop for prints", -1, 105);
    pane.RecalcLayoutAndRedraw();
    // The group's own edge touches the bottom of the area; the task inside ends a little higher,
    // by the spacing below it.
    EXPECT_EQ(pane.GetGroup(foot)->m_rectGroup.bottom, pane.m_rectTasks.bottom);
    EXPECT_LT(pane.GetTask(foot, 0)->m_rect.bottom, pane.m_rectTasks.bottom);

    const int hosted = pane.AddGroup(0, "Tall");
    HWND tall = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, pane.GetSafeHwnd(), nullptr, nullptr, nullptr);
    // A window 900 high cannot fit in a pane made 400 high, so the page has to scroll. The new
    // group also comes after the foot group, which is therefore laid out above it.
    pane.AddWindow(hosted, tall, 900);
    pane.RecalcLayoutAndRedraw();
    EXPECT_GT(pane.m_nScrollMax, 0);
    EXPECT_LT(pane.GetGroup(foot)->m_rectGroup.bottom, pane.GetGroup(hosted)->m_rectCaption.top)
        << "a page that scrolls keeps the foot group in its place";
}

TEST_F(TasksPaneTest, ScrollRangeAndStripsFollowTheContent)
{
    CUITasksPane pane;
    // The pane is asked for at 200 high, so 40 tasks are sure to overflow it while an empty group
    // fits.
    ASSERT_TRUE(MakePane(pane, kPaneId, CBRS_LEFT, CSize(230, 200)));
    const int group = pane.AddGroup(0, "Many");
    pane.RecalcLayoutAndRedraw();
    EXPECT_EQ(pane.m_nScrollMax, 0);
    EXPECT_TRUE(pane.m_rectScrollDown.IsRectEmpty()) << "nothing to scroll: no buttons";
    EXPECT_TRUE(pane.m_rectScrollUp.IsRectEmpty());

    for (int i = 0; i < 40; i++)
        pane.AddTask(group, ("Task " + std::to_string(i)).c_str(), -1, 200 + i);
    pane.RecalcLayoutAndRedraw();
    ASSERT_GT(pane.m_nRowHeight, 0);
    // ReposTasks returns the height of the content, from which the range is computed; asking the
    // pane for it keeps the test free of font sizes.
    const int content = pane.ReposTasks(TRUE);
    CRect client;
    pane.GetClientRect(&client);
    // The room for one scroll strip and one pixel is taken off before counting the visible rows.
    const int available = client.Height() - pane.m_nScrollButtonHeight - 1;
    // Page and range are both whole rows less one. For example, with rows of 16, 180 available
    // give 11 - 1 = 10, and a content of 656 gives 41 - 1 = 40.
    EXPECT_EQ(pane.m_nScrollPage, available / pane.m_nRowHeight - 1);
    EXPECT_EQ(pane.m_nScrollMax, content / pane.m_nRowHeight - 1);
    EXPECT_TRUE(pane.m_rectScrollUp.IsRectEmpty()) << "at the top: no up button";
    EXPECT_EQ(pane.m_rectScrollDown.bottom, client.bottom);
    EXPECT_EQ(pane.m_rectTasks.bottom, pane.m_rectScrollDown.top);

    // The last position leaves one full page in view, the usual rule for scroll bars. With a range
    // of 40 and a page of 10 it is 31.
    const int last = pane.m_nScrollMax - pane.m_nScrollPage + 1;
    struct Case
    {
        // The cases build on each other and must stay in this order: 0 + 3 is 3, 3 - 10 is held at
        // 0, 1000 is held at the last position, and one back from there is last - 1.
        int by, pos;
    } cases[] = {{3, 3}, {-10, 0}, {1000, last}, {-1, last - 1}};
    for (const Case& c : cases) {
        pane.ScrollBy(c.by);
        EXPECT_EQ(pane.m_nScrollPos, c.pos) << "by " << c.by;
    }
    EXPECT_FALSE(pane.m_rectScrollUp.IsRectEmpty()) << "scrolled: an up button";

    // Without scroll buttons the scroll bar takes the right edge.
    pane.EnableScrollButtons(FALSE);
    EXPECT_TRUE(pane.m_wndScrollBar.IsWindowVisible());
    EXPECT_EQ(pane.m_rectTasks.right, client.right - ::GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    pane.m_wndScrollBar.GetScrollInfo(&info);
    EXPECT_EQ(info.nMax, pane.m_nScrollMax);
    // Changing from strips to the scroll bar keeps the position, which is still last - 1 from the
    // final case above.
    EXPECT_EQ(info.nPos, pane.m_nScrollPos);
    ::SendMessageA(pane.GetSafeHwnd(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(pane.m_nScrollPos, 0);
}

// ---- Real input ----

TEST_F(TasksPaneTest, AClickOnATaskPostsItsCommandAndALabelStaysInert)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    FillPage(pane, 0);
    pane.RecalcLayoutAndRedraw();
    PumpMessages();

    // Group 0, task 1 is "Print the picture" with command 102, so a wrong hit on a neighbour would
    // show as 101 or 103.
    CUITask* print = pane.GetTask(0, 1);
    const CPoint at = OnScreen(pane, CPoint(print->m_rect.left + 10, print->m_rect.CenterPoint().y));
    MoveTo(at);
    // The press waits until the pane has seen the mouse move. Pressing at once would test the
    // order of the messages rather than the click.
    ASSERT_TRUE(PumpUntil([&] { return pane.m_pHotTask == print; })) << "the task under the mouse is hot";
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(frame->commands, (std::vector<UINT>{102}));

    CUITask* label = pane.GetTask(1, 0);
    Click(OnScreen(pane, CPoint(label->m_rect.left + 10, label->m_rect.CenterPoint().y)));
    // There is no change to wait for when nothing should happen, so the test waits until the input
    // has been processed and then checks that nothing changed.
    PumpUntilInputHandled();
    EXPECT_EQ(pane.m_pHotTask, nullptr) << "a label is never hot";
    EXPECT_EQ(frame->commands.size(), 1u) << "a label posts nothing";

    // Pressed on one task, released on another: nothing.
    CUITask* rotate = pane.GetTask(0, 0);
    // The press starts on task 0 and ends at the point of task 1 kept from above. A click needs
    // both ends on the same task.
    MoveTo(OnScreen(pane, CPoint(rotate->m_rect.left + 10, rotate->m_rect.CenterPoint().y)));
    Press(MOUSEEVENTF_LEFTDOWN);
    MoveTo(at);
    Press(MOUSEEVENTF_LEFTUP);
    PumpUntilInputHandled();
    EXPECT_EQ(frame->commands.size(), 1u) << "a press moved to another task clicks neither";

    // A press on a caption released off it does not collapse the group.
    CUITasksGroup* group = pane.GetGroup(0);
    MoveTo(OnScreen(pane, group->m_rectCaption.CenterPoint()));
    Press(MOUSEEVENTF_LEFTDOWN);
    MoveTo(OnScreen(pane, CPoint(group->m_rectCaption.CenterPoint().x, pane.m_rectTasks.bottom - 5)));
    Press(MOUSEEVENTF_LEFTUP);
    PumpUntilInputHandled();
    EXPECT_FALSE(group->m_bCollapsed);
    // The mouse is captured during the press. If it stayed captured after a release elsewhere,
    // other windows would get no more mouse input.
    EXPECT_EQ(::GetCapture(), nullptr) << "the pane let the mouse go";
}

TEST_F(TasksPaneTest, ACaptionClickSlidesTheGroupShutOnTheDrivenClock)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    FillPage(pane, 0);
    pane.RecalcLayoutAndRedraw();
    PumpMessages();
    CUITasksGroup* group = pane.GetGroup(0);
    CUITasksGroup* below = pane.GetGroup(1);
    // Both values are taken while the group is open; the slide moves through the distance between
    // them, and reopening must restore them exactly.
    const int fullHeight = group->m_rectGroup.Height();
    const int belowTop = below->m_rectCaption.top;

    Click(OnScreen(pane, group->m_rectCaption.CenterPoint()));
    ASSERT_TRUE(group->m_bCollapsed);
    ASSERT_EQ(pane.m_pAnimatedGroup, group) << "the collapse slides";
    // The offset is the height of the group still showing. It starts at the full height and
    // shrinks by whole rows as time passes.
    EXPECT_EQ(pane.m_nAnimOffset, fullHeight);
    // Real timers get time for about three ticks while g_now stands still, so a slide driven by
    // the number of ticks instead of the elapsed time would be caught here.
    ASSERT_TRUE(PumpUntilTimersDue(3 * kAnimationPeriod));
    EXPECT_EQ(pane.m_nAnimOffset, fullHeight) << "a frozen clock moves nothing";

    // Each 30 ms of the clock takes one row off.
    g_now += 30;
    ASSERT_TRUE(PumpUntil([&] { return pane.m_nAnimOffset != fullHeight; }));
    // 30 ms is one step, and this group is too short for the faster steps of tall ones, so exactly
    // one row goes.
    EXPECT_EQ(pane.m_nAnimOffset, fullHeight - pane.m_nRowHeight);
    EXPECT_LT(below->m_rectCaption.top, belowTop) << "the next group follows the slide";
    EXPECT_GT(below->m_rectCaption.top, belowTop - fullHeight);

    // 1000 ms is worth about 33 rows, far more than the group has. The slide must stop at zero
    // instead of running past it.
    g_now += 1000;
    ASSERT_TRUE(PumpUntil([&] { return pane.m_pAnimatedGroup == nullptr; }));
    EXPECT_EQ(group->m_rectGroup.Height(), 0);
    EXPECT_EQ(below->m_rectCaption.top, belowTop - fullHeight) << "folded all the way";
    EXPECT_TRUE(pane.GetTask(0, 0)->m_rect.IsRectEmpty());

    // And open again, past the double-click time (a double click does
    // nothing).
    Pump(::GetDoubleClickTime() + 50);
    Click(OnScreen(pane, group->m_rectCaption.CenterPoint()));
    ASSERT_FALSE(group->m_bCollapsed);
    g_now += 1000;
    ASSERT_TRUE(PumpUntil([&] { return pane.m_pAnimatedGroup == nullptr; }));
    // Opening runs the same slide the other way, and the rectangles must come back without
    // rounding losses.
    EXPECT_EQ(group->m_rectGroup.Height(), fullHeight);
    EXPECT_EQ(below->m_rectCaption.top, belowTop);
}

// Guards against a last-tick time shared by the panes. With a shared one, the first pane's tick
// would use up the elapsed time and the second would measure zero.
TEST_F(TasksPaneTest, TwoPanesSlideTheirGroupsEachOnItsOwnClock)
{
    CUITasksPane left, right;
    ASSERT_TRUE(MakePane(left, kPaneId, CBRS_LEFT));
    ASSERT_TRUE(MakePane(right, kOtherPaneId, CBRS_RIGHT));
    for (CUITasksPane* pane : {&left, &right}) {
        FillPage(*pane, 0);
        pane->RecalcLayoutAndRedraw();
    }
    PumpMessages();

    // Both pressed at the same moment: each pane's next tick measures from
    // its own press, so both move by the same step.
    for (CUITasksPane* pane : {&left, &right})
        Click(OnScreen(*pane, pane->GetGroup(0)->m_rectCaption.CenterPoint()));
    // The clock has not moved since the two clicks, so these are still the full heights and both
    // slides begin at the same g_now.
    const int leftFull = left.m_nAnimOffset, rightFull = right.m_nAnimOffset;
    ASSERT_GT(leftFull, 0);
    ASSERT_GT(rightFull, 0);
    g_now += 60;
    const int row = left.m_nRowHeight;
    // The result is kept instead of asserted so that the two offsets below are checked and printed
    // as well when one pane lags behind.
    const bool both = PumpUntil([&] { return left.m_nAnimOffset != leftFull && right.m_nAnimOffset != rightFull; });
    EXPECT_TRUE(both) << "one pane's tick stalled the other";
    // 60 ms is two steps of 30, so two rows. Both panes use the same fonts and metrics, so the
    // left pane's row height serves for the right one too.
    EXPECT_EQ(left.m_nAnimOffset, leftFull - 2 * row);
    EXPECT_EQ(right.m_nAnimOffset, rightFull - 2 * row);
    g_now += 1000;
    ASSERT_TRUE(PumpUntil([&] { return !left.m_pAnimatedGroup && !right.m_pAnimatedGroup; }));

    // Long after: a new slide starts from its own press, not from the last
    // tick of the other pane.
    g_now += 60000;
    // Group 1 is used because group 0 is already folded. If the slide were measured from an old
    // tick, the first step would cover more than 60000 ms and close the group at once.
    Click(OnScreen(right, right.GetGroup(1)->m_rectCaption.CenterPoint()));
    ASSERT_EQ(right.m_pAnimatedGroup, right.GetGroup(1));
    const int start = right.m_nAnimOffset;
    g_now += 30;
    ASSERT_TRUE(PumpUntil([&] { return right.m_nAnimOffset != start; }));
    EXPECT_EQ(right.m_nAnimOffset, start - row) << "one row for 30 ms, no jump";
}

TEST_F(TasksPaneTest, AHeldScrollButtonScrollsToTheEndAndTheWheelComesBack)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId, CBRS_LEFT, CSize(230, 200)));
    const int group = pane.AddGroup(0, "Many");
    for (int i = 0; i < 30; i++)
        pane.AddTask(group, ("Picture " + std::to_string(i)).c_str(), -1, 200 + i);
    pane.RecalcLayoutAndRedraw();
    PumpMessages();
    ASSERT_GT(pane.m_nScrollMax, 0);
    const int last = pane.m_nScrollMax - pane.m_nScrollPage + 1;

    // The mouse only rests on the strip; no button is pressed. Hovering starts the repeated
    // scrolling, which runs on the timer.
    MoveTo(OnScreen(pane, pane.m_rectScrollDown.CenterPoint()));
    EXPECT_TRUE(PumpUntil([&] { return pane.m_nScrollPos == last; })) << "reached " << pane.m_nScrollPos;
    // Gives the timer time for about three more repeats, which would show a position running past
    // the end.
    ASSERT_TRUE(PumpUntilTimersDue(3 * kScrollPeriod));
    EXPECT_EQ(pane.m_nScrollPos, last) << "no further than the end";
    EXPECT_TRUE(pane.m_rectScrollDown.IsRectEmpty()) << "at the end the down button goes";
    // The strip vanishes under a mouse that has not moved, so the pane has to drop the hot state
    // by itself; otherwise it would still count as hovered.
    EXPECT_EQ(pane.m_nScrollHot, 0);

    // The wheel: one notch a row.
    MoveTo(OnScreen(pane, pane.m_rectTasks.CenterPoint()));
    // Wheel messages can go to the window with the focus, so the pane takes it first.
    pane.SetFocus();
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // A positive delta turns the wheel away from the user and scrolls up, so one notch leads to
    // last - 1.
    wheel.mi.mouseData = WHEEL_DELTA;
    Send(wheel);
    ASSERT_TRUE(PumpUntil([&] { return pane.m_nScrollPos == last - 1; })) << pane.m_nScrollPos;
    // mouseData is unsigned, so the negative delta is cast and read back as signed. Two notches
    // down from last - 1 would be last + 1 and must be held at last.
    wheel.mi.mouseData = (DWORD)(-2 * WHEEL_DELTA);
    Send(wheel);
    EXPECT_TRUE(PumpUntil([&] { return pane.m_nScrollPos == last; })) << "down is clamped at the end";
}

// The keys of a menu opened by a click, sent from another thread once the
// click has been taken (a caption button's menu holds the click in its own
// loop).
std::vector<INPUT> MenuKeys(std::initializer_list<WORD> keys)
{
    // A key needs its press and its release, so three keys give six inputs, in the order in which
    // they are to be played.
    std::vector<INPUT> steps;
    for (WORD vk : keys) {
        steps.push_back(KeyInput(vk, TRUE));
        steps.push_back(KeyInput(vk, FALSE));
    }
    return steps;
}

// The keys have to be prepared beforehand, because this thread is inside the menu's own loop while
// the menu is open and could not send them itself.
void ClickWithMenuKeys(CPoint at, const std::vector<INPUT>& keys)
{
    ClickAndPlay(at, keys);
    PumpUntilInputHandled();
}

// The tooltip window that shows the text, once it shows.
bool TooltipShows(const char* text)
{
    // Several tooltip windows can exist at once, so the search walks all top-level ones. Passing
    // the last found window as the starting point continues behind it, and each poll starts again
    // from the beginning.
    return PumpUntil(
        [text] {
            HWND tip = nullptr;
            while ((tip = ::FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
                char buffer[128] = "";
                ::GetWindowTextA(tip, buffer, sizeof(buffer));
                // Hidden tooltips keep their text, so both visibility and text count. The buffer
                // holds 127 characters; a longer text would be cut and would not match.
                if (::IsWindowVisible(tip) && strcmp(buffer, text) == 0)
                    return true;
            }
            return false;
        });
}

TEST_F(TasksPaneTest, DockedCaptionShowsNavigationOnceASecondPageComes)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    FillPage(pane, 0);
    ::RedrawWindow(pane.GetSafeHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    ASSERT_TRUE(pane.FindCaptionButton(CUITasksPane::kHitOtherPanes)->hidden);

    // A page added after the caption was painted brings the buttons.
    const int pictures = pane.AddPage("Pictures");
    // This is group 2 of the pane, since FillPage already made groups 0 and 1 on the first page.
    pane.AddTask(pane.AddGroup(pictures, "Picture Tasks"), "Slide show", -1, 110);
    ::RedrawWindow(pane.GetSafeHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    for (int code : {CUITasksPane::kHitBack, CUITasksPane::kHitForward, CUITasksPane::kHitOtherPanes})
        EXPECT_FALSE(pane.FindCaptionButton(code)->hidden) << code;
    EXPECT_FALSE(pane.m_wndToolBar.IsWindowVisible()) << "docked with a caption: no toolbar";
    EXPECT_FALSE(pane.FindCaptionButton(CUITasksPane::kHitBack)->enabled) << "nothing to go back to";
    CString title;
    pane.GetWindowText(title);
    EXPECT_EQ(title, "Tasks") << "two pages: the caption, not a page name";
    CString other;
    other.LoadString(IDS_UI_TASKS_OTHER_PANES);
    // The pane is still on page 0 here and the mouse only hovers, so the check of the tip does not
    // open the menu.
    MoveTo(CaptionButtonPoint(pane, CUITasksPane::kHitOtherPanes));
    EXPECT_TRUE(TooltipShows(other)) << "the drop button's tip";
    EXPECT_LT(CaptionButtonPoint(pane, CUITasksPane::kHitBack).x, CaptionButtonPoint(pane, CUITasksPane::kHitForward).x)
        << "Back reads before Forward";

    // The page menu under the drop button, second item.
    ClickWithMenuKeys(CaptionButtonPoint(pane, CUITasksPane::kHitOtherPanes), MenuKeys({VK_DOWN, VK_DOWN, VK_RETURN}));
    // Two presses of Down reach the second item and Return takes it; the item's position is the
    // page's index.
    ASSERT_EQ(pane.GetActivePage(), pictures) << "the menu chose the second page";
    EXPECT_FALSE(pane.IsMenuShown());
    // Group 0 belongs to the first page and group 2 to the second. The check holds when the first
    // page's task has lost its room or the second page's task has gained some.
    EXPECT_TRUE(pane.GetTask(0, 0)->m_rect.IsRectEmpty() || !pane.GetTask(2, 0)->m_rect.IsRectEmpty());
    PumpMessages();

    Click(CaptionButtonPoint(pane, CUITasksPane::kHitBack));
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == 0; })) << "Back in the caption";
    PumpMessages();
    Click(CaptionButtonPoint(pane, CUITasksPane::kHitForward));
    EXPECT_TRUE(PumpUntil([&] { return pane.GetActivePage() == pictures; })) << "Forward in the caption";

    // Choosing the page that shows changes nothing.
    const std::vector<int> history = pane.GetHistory();
    // The same keys choose the page that is already showing. The history must not gain a duplicate
    // entry, or Back would seem to do nothing once.
    ClickWithMenuKeys(CaptionButtonPoint(pane, CUITasksPane::kHitOtherPanes), MenuKeys({VK_DOWN, VK_DOWN, VK_RETURN}));
    EXPECT_EQ(pane.GetHistory(), history);
}

TEST_F(TasksPaneTest, TheFloatingFrameCarriesBackForwardAndThePageMenu)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    FillPage(pane, 0);
    const int pictures = pane.AddPage("Pictures");
    FillPage(pane, pictures);
    // The pane is undocked into a rectangle 240 wide and 350 high, given in screen coordinates.
    ASSERT_TRUE(pane.FloatBar(CRect(400, 150, 640, 500), UIDM_CONTEXT_MENU, true));
    PumpMessages();
    // The cast yields null for a frame of another class, so the check below covers both a missing
    // frame and one of the general kind.
    CUITaskPaneMiniFrameWnd* mini = DYNAMIC_DOWNCAST(CUITaskPaneMiniFrameWnd, pane.GetParentMiniFrame());
    ASSERT_NE(mini, nullptr) << "a tasks pane floats in its own frame";
    EXPECT_FALSE(pane.m_wndToolBar.IsWindowVisible()) << "its caption carries the navigation";
    CRect border;
    mini->GetBorderSize(border);
    EXPECT_EQ(border, CRect(3, 3, 3, 3));

    // As with a docked pane's caption, the button's rectangle counts from the frame window's
    // corner and is shifted by the window rectangle. The lambda needs an existing button, which
    // the loop below establishes first.
    auto buttonPoint = [&](int code) {
        CUIPaneCaptionButton* button = mini->GetCaptionButton(code);
        CRect window;
        mini->GetWindowRect(&window);
        CRect rect = button->GetRect();
        rect.OffsetRect(window.TopLeft());
        return rect.CenterPoint();
    };
    for (int code : {CUITasksPane::kHitBack, CUITasksPane::kHitForward, CUITasksPane::kHitOtherPanes}) {
        ASSERT_NE(mini->GetCaptionButton(code), nullptr) << code;
        EXPECT_FALSE(mini->GetCaptionButton(code)->hidden) << code;
    }
    EXPECT_LT(buttonPoint(CUITasksPane::kHitBack).x, buttonPoint(CUITasksPane::kHitForward).x);
    EXPECT_LT(buttonPoint(CUITasksPane::kHitOtherPanes).x, buttonPoint(20).x) << "the frame's close stays rightmost";

    CString other;
    other.LoadString(IDS_UI_TASKS_OTHER_PANES);
    MoveTo(buttonPoint(CUITasksPane::kHitOtherPanes));
    EXPECT_TRUE(TooltipShows(other)) << "the drop button's tip";

    ClickWithMenuKeys(buttonPoint(CUITasksPane::kHitOtherPanes), MenuKeys({VK_DOWN, VK_DOWN, VK_RETURN}));
    // A plain check is enough, as the menu's loop has ended and the input has been handled by the
    // time ClickWithMenuKeys returns.
    ASSERT_EQ(pane.GetActivePage(), pictures);
    Pump(100);
    Click(buttonPoint(CUITasksPane::kHitBack));
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == 0; })) << "Back in the frame's caption";
    Click(buttonPoint(CUITasksPane::kHitForward));
    EXPECT_TRUE(PumpUntil([&] { return pane.GetActivePage() == pictures; })) << "Forward";
}

TEST_F(TasksPaneTest, ATabbedPaneNavigatesWithItsToolbar)
{
    CUITasksPane pane;
    CUIDockingControlBar neighbour;
    int pictures = 0;
    ASSERT_TRUE(MakeTabbedTwoPages(pane, neighbour, pictures));
    ASSERT_TRUE(pane.m_wndToolBar.IsWindowVisible()) << "a tab carries the toolbar";
    // The toolbar strip takes the top of the client area, and the tasks start exactly where it
    // ends.
    EXPECT_EQ(pane.m_rectTasks.top, pane.m_rectToolBar.bottom);

    CTasksPaneToolBar& bar = pane.m_wndToolBar;
    auto itemPoint = [&](UINT id, BOOL menu) {
        for (int i = 0; i < bar.GetButtonCount(); i++) {
            CUIToolbarButton* item = bar.GetButton(i);
            // The menu item is recognised by its class, the others by their command id, so the
            // lookup does not depend on their order in the bar.
            if (menu ? item->IsKindOf(RUNTIME_CLASS(CTasksPaneMenuButton)) : item->m_nID == id)
                return OnScreen(bar, item->GetRect().CenterPoint());
        }
        // A missing item marks the test as failed but lets it run on with a dummy point, as a
        // lambda that returns a value cannot end the test.
        ADD_FAILURE() << "no item " << id;
        return CPoint(0, 0);
    };
    // The test frame has no keyboard hook for the toolkit's menus: the
    // mouse chooses the second page.
    Click(itemPoint(0, TRUE));
    ASSERT_TRUE(PumpUntil([] { return ActivePopupMenu != nullptr; })) << "the page menu opens";
    CUIPopupMenuBar* items = ActivePopupMenu->GetItemsBar();
    ASSERT_EQ(items->GetButtonCount(), 2);
    const CPoint second = ScreenCentre(*items, items->GetButton(1)->m_rect);
    MoveTo(second);
    // The item must be hot before the press, so that the click lands on an item the menu has
    // already noticed.
    ASSERT_TRUE(PumpUntil([&] { return items->GetHotIndex() == 1; }));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == pictures; })) << "the page menu";
    PumpMessages();
    Click(itemPoint(ID_TASKS_BACK, FALSE));
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == 0; })) << "Back";
    Click(itemPoint(ID_TASKS_FORWARD, FALSE));
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == pictures; })) << "Forward";
    Click(itemPoint(ID_TASKS_HOME, FALSE));
    EXPECT_TRUE(PumpUntil([&] { return pane.GetActivePage() == 0; })) << "Home";
    // Back and Forward only moved the position; the menu choice and Home each appended a visit,
    // which gives the three entries.
    EXPECT_EQ(pane.GetHistory(), (std::vector<int>{0, pictures, 0}));
}

// An item of a toolbar found by its command, and a choice in the toolkit
// popup that is open, by the mouse.
int ItemIndex(CUIToolBar& bar, UINT id)
{
    for (int i = 0; i < bar.GetButtonCount(); i++) {
        if (bar.GetButton(i)->m_nID == id)
            return i;
    }
    // The failure is recorded and the first index returned, so callers may use the result without
    // a check of their own; their later results mean nothing once this has been reported.
    ADD_FAILURE() << "no item " << id;
    return 0;
}

BOOL ItemDisabled(CUIToolBar& bar, UINT id)
{
    // The disabled state is read from the button's style in the toolbar, the place that decides
    // how it shows and whether it can be clicked.
    return (bar.GetButtonStyle(ItemIndex(bar, id)) & UITB_DISABLED) != 0;
}

CPoint ItemPoint(CUIToolBar& bar, UINT id)
{
    return ScreenCentre(bar, bar.GetButton(ItemIndex(bar, id))->GetRect());
}

// The texts of the open popup's items.
std::vector<std::string> OpenMenuTexts()
{
    std::vector<std::string> texts;
    // Without an open menu the list is empty, so a comparison with the expected texts fails with a
    // readable message.
    if (ActivePopupMenu == nullptr)
        return texts;
    CUIPopupMenuBar* items = ActivePopupMenu->GetItemsBar();
    for (int i = 0; i < items->GetButtonCount(); i++)
        texts.push_back((LPCSTR)items->GetButton(i)->m_strText);
    return texts;
}

::testing::AssertionResult ChooseInOpenMenu(int index)
{
    // Runs a whole choice by mouse: wait for the menu, move to the item, wait until it is hot,
    // click, and wait until the menu is gone. Each wait ends in a failure of its own, so a report
    // tells at which stage it stopped.
    if (!PumpUntil([] { return ActivePopupMenu != nullptr; }))
        return ::testing::AssertionFailure() << "no menu opened";
    CUIPopupMenuBar* items = ActivePopupMenu->GetItemsBar();
    // Checked before the item is fetched, since an index beyond the last item has no button to
    // point at.
    if (index >= items->GetButtonCount())
        return ::testing::AssertionFailure() << "only " << items->GetButtonCount() << " items";
    MoveTo(ScreenCentre(*items, items->GetButton(index)->m_rect));
    if (!PumpUntil([&] { return items->GetHotIndex() == index; }))
        return ::testing::AssertionFailure() << "item " << index << " never hot";
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    // Waiting for the close keeps the next wait for an open menu from being satisfied by this one.
    // The page change may still be on its way, so callers wait for that separately.
    if (!PumpUntil([] { return ActivePopupMenu == nullptr; }))
        return ::testing::AssertionFailure() << "the menu stays open";
    return ::testing::AssertionSuccess();
}

TEST_F(TasksPaneTest, ToolbarBackAndForwardAreUsableOnlyWithSomewhereToGo)
{
    CUITasksPane pane;
    CUIDockingControlBar neighbour;
    int pictures = 0;
    ASSERT_TRUE(MakeTabbedTwoPages(pane, neighbour, pictures));
    CTasksPaneToolBar& bar = pane.m_wndToolBar;
    ASSERT_TRUE(bar.IsWindowVisible());

    // The test frame runs no idle command update: what shows is the pane's
    // own doing.
    EXPECT_TRUE(ItemDisabled(bar, ID_TASKS_BACK)) << "the first page: nothing to go back to";
    EXPECT_TRUE(ItemDisabled(bar, ID_TASKS_FORWARD));
    // Home does not depend on the history, so it stays enabled even on page 0, where it adds no
    // visit.
    EXPECT_FALSE(ItemDisabled(bar, ID_TASKS_HOME));
    // The pictures go to the build directory when the environment names it, and otherwise to /tmp.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/tasks-pane-toolbar-first-page.bmp";
    EXPECT_TRUE(SaveScreenArea(pane.GetSafeHwnd(), path)) << path;

    Click(ItemPoint(bar, ID_TASKS_BACK));
    PumpUntilInputHandled();
    EXPECT_EQ(pane.GetActivePage(), 0) << "a click on the disabled Back does nothing";
    // The history is checked along with the page, because a stray visit of page 0 would leave the
    // page number unchanged.
    EXPECT_EQ(pane.GetHistory(), (std::vector<int>{0}));

    // Each page change sets the states at once.
    for (int i = 0; i < bar.GetButtonCount(); i++) {
        if (bar.GetButton(i)->IsKindOf(RUNTIME_CLASS(CTasksPaneMenuButton)))
            Click(ScreenCentre(bar, bar.GetButton(i)->GetRect()));
    }
    // The menu lists the pages in their order, so the page's index is also the index of the item
    // to choose.
    ASSERT_TRUE(ChooseInOpenMenu(pictures));
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == pictures; }));
    EXPECT_FALSE(ItemDisabled(bar, ID_TASKS_BACK));
    EXPECT_TRUE(ItemDisabled(bar, ID_TASKS_FORWARD)) << "the newest visit";
    Pump(::GetDoubleClickTime() + 50);
    Click(ItemPoint(bar, ID_TASKS_BACK));
    ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == 0; }));
    EXPECT_TRUE(ItemDisabled(bar, ID_TASKS_BACK));
    EXPECT_FALSE(ItemDisabled(bar, ID_TASKS_FORWARD));
    // Back was just clicked at this very point. Without the wait the second click could count as a
    // double click, and the test would no longer show that a single click is refused.
    Pump(::GetDoubleClickTime() + 50);
    Click(ItemPoint(bar, ID_TASKS_BACK));
    PumpUntilInputHandled();
    EXPECT_EQ(pane.GetActivePage(), 0) << "Back disabled again after going back";
    // A position below 0 would leave the same page on the screen, so it is checked on its own.
    EXPECT_EQ(pane.GetHistoryPos(), 0);
}

TEST_F(TasksPaneTest, HistoryButtonsListThePagesPassedAndJumpThere)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    // Together with the page made on creation this gives Tasks 0, Pictures 1, Folders 2 and
    // Details 3. Visiting them in order makes the history equal to the page indexes, with the
    // position at 3.
    for (const char* name : {"Pictures", "Folders", "Details"})
        pane.AddPage(name);
    for (int page : {1, 2, 3})
        pane.SetActivePage(page);

    // A host toolbar of the frame carries the two buttons; its commands go
    // to the pane.
    CUIToolBar host;
    ASSERT_TRUE(host.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE930));
    // The buttons act on the pane rather than on the frame, so the pane becomes the owner and
    // sending commands to the frame is switched off.
    host.SetOwner(&pane);
    host.SetCommandsToFrame(FALSE);
    host.SetEnabledAlignment(CBRS_ALIGN_ANY);
    CString back, forward;
    back.LoadString(ID_TASKS_BACK);
    forward.LoadString(ID_TASKS_FORWARD);
    for (auto item : {new CTasksPaneHistoryButton(&pane, ID_TASKS_BACK, -1, back),
                      new CTasksPaneHistoryButton(&pane, ID_TASKS_FORWARD, -1, forward)}) {
        // The buttons are created with image -1, so they show their text instead.
        item->m_showText = TRUE;
        item->m_showImage = FALSE;
        ASSERT_GE(host.InsertButton(item), 0);
    }
    ASSERT_TRUE(frame->DockBar(&host));
    host.AdjustLayout();
    frame->RecalcLayout();
    PumpMessages();
    auto arrowPoint = [&](UINT id) {
        CRect rect = host.GetButton(ItemIndex(host, id))->GetRect();
        // The menu arrow is at the right end of the button; a strip 6 wide there keeps the click
        // off the face.
        rect.left = rect.right - 6;
        return ScreenCentre(host, rect);
    };
    auto facePoint = [&](UINT id) {
        // The first 12 pixels belong to the face, which runs the command itself instead of opening
        // the list.
        CRect rect = host.GetButton(ItemIndex(host, id))->GetRect();
        return ScreenCentre(host, CRect(rect.left, rect.top, rect.left + 12, rect.bottom));
    };

    // Lists begin with the nearest entry. From position 3, Back offers pages 2, 1 and 0, and item
    // 1 leads to page 1. From there Forward offers 2 and 3, and item 1 leads to 3. Back's item 2
    // then ends at 0. Each step starts where the one before stopped.
    struct Step
    {
        const char* what;
        UINT button;
        std::vector<std::string> listed;  // the menu the arrow opens
        int choose;                       // the item chosen there
        int page, pos;                    // the page shown after, its history entry
    } steps[] = {
        {"Back two steps", ID_TASKS_BACK, {"Folders", "Pictures", "Tasks"}, 1, 1, 1},
        {"Forward lists what lies ahead", ID_TASKS_FORWARD, {"Folders", "Details"}, 1, 3, 3},
        {"Back to the first visit", ID_TASKS_BACK, {"Folders", "Pictures", "Tasks"}, 2, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Pump(::GetDoubleClickTime() + 50);
        Click(arrowPoint(step.button));
        ASSERT_TRUE(PumpUntil([] { return ActivePopupMenu != nullptr; }));
        EXPECT_EQ(OpenMenuTexts(), step.listed);
        // The address identifies the first step, so the picture is taken once, with the Back list
        // open.
        if (&step == &steps[0]) {
            Pump(150);
            const char* dir = getenv("ORVANE_BINARY_DIR");
            const std::string path = std::string(dir ? dir : "/tmp") + "/tasks-pane-history-menu.bmp";
            EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
        }
        ASSERT_TRUE(ChooseInOpenMenu(step.choose));
        ASSERT_TRUE(PumpUntil([&] { return pane.GetActivePage() == step.page; }));
        EXPECT_EQ(pane.GetHistoryPos(), step.pos);
        // A jump moves the position and leaves the entries alone, unlike a visit made with
        // SetActivePage, which would cut those ahead.
        EXPECT_EQ(pane.GetHistory(), (std::vector<int>{0, 1, 2, 3})) << "moving in the history keeps it";
    }

    // At the first visit Back has no list; the face of Forward steps once.
    Pump(::GetDoubleClickTime() + 50);
    Click(arrowPoint(ID_TASKS_BACK));
    PumpUntilInputHandled();
    EXPECT_EQ(ActivePopupMenu, nullptr) << "nothing behind the first visit";
    Click(facePoint(ID_TASKS_FORWARD));
    EXPECT_TRUE(PumpUntil([&] { return pane.GetActivePage() == 1; })) << "the face runs Forward";
    EXPECT_EQ(pane.GetHistoryPos(), 1);
    // The buttons were given a pointer to the pane, so the toolbar goes first, while the pane is
    // still alive.
    host.DestroyWindow();
}

TEST_F(TasksPaneTest, SettingsGoThroughTheRegistryIntoANewPane)
{
    const char* profile = "TasksPaneRoundTrip";
    // Values from an earlier run would satisfy the checks without a save, so the profile's tree is
    // cleared first.
    CUIRegistry().DeleteKeyTree(BuildRegistryKeyPath("UITasksPanes", profile));
    std::vector<BYTE> saved;
    {
        // The block ends the first pane before others are made with the same id, as the id decides
        // which registry key they read.
        CUITasksPane pane;
        ASSERT_TRUE(MakePane(pane, kPaneId));
        pane.AddPage("Pictures");
        pane.AddPage("Folders");
        pane.SetActivePage(2);
        pane.m_metrics[CUITasksPane::TaskSpacing] = 9;
        pane.SetCaption("Picture Tasks");
        EXPECT_TRUE(pane.SaveState(profile));
        // Taken before the window is destroyed, from the same state that was just saved, so that
        // the registry value can be compared byte by byte.
        saved = StoredBytes(pane);
        pane.DestroyWindow();
    }

    // The value under the pane's own key holds the archive.
    CUIRegistry reader;
    CString key;
    // The key name ends in the pane's id, 0xE920 written in decimal, which keeps the settings of
    // several panes in one profile apart.
    key.Format("%sUITasksPane-%d", (LPCSTR)BuildRegistryKeyPath("UITasksPanes", profile), (int)kPaneId);
    ASSERT_TRUE(reader.OpenKey(key)) << (LPCSTR)key;
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(reader.ReadBinary("Settings", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), saved);
    // ReadBinary hands over a buffer that it allocated, and the caller has to free it as an array.
    delete[] data;

    // Read back under this program's own data version, the value is found
    // but the pane keeps what it has.
    CUIWorkspace workspace(TRUE);
    workspace.dataVersionMajor = CUIWorkspace::kVersionMajor;
    workspace.dataVersionMinor = CUIWorkspace::kVersionMinor;
    {
        CUITasksPane own;
        ASSERT_TRUE(MakePane(own, kPaneId));
        own.AddPage("Second");
        own.AddPage("Third");
        // The pane has three pages like the saved one, so only the data version can be the reason
        // that its page, names and caption stay.
        own.LoadState(profile);
        EXPECT_EQ(own.GetActivePage(), 0);
        EXPECT_EQ(own.GetPageName(1), "Second");
        EXPECT_EQ(own.GetCaption(), "Tasks");
        own.DestroyWindow();
    }

    // Under a data version that carries the pane's state it is read.
    workspace.dataVersionMajor = 7;
    workspace.dataVersionMinor = 1;
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    // Two pages besides the first make three, the number saved. With another count the stored
    // names would not be applied.
    pane.AddPage("Second");
    pane.AddPage("Third");
    // Only page 2 gets groups, so group 0 belongs to the page that the load makes active. Its
    // caption has room only if that page was laid out.
    FillPage(pane, 2);
    EXPECT_TRUE(pane.LoadState(profile));
    PumpMessages();
    EXPECT_EQ(pane.GetActivePage(), 2);
    EXPECT_EQ(pane.GetPageName(1), "Pictures");
    EXPECT_EQ(pane.m_metrics[CUITasksPane::TaskSpacing], 9);
    EXPECT_EQ(pane.GetCaption(), "Picture Tasks");
    CString title;
    pane.GetWindowText(title);
    EXPECT_EQ(title, "Picture Tasks") << "the caption of a pane with pages shows at once";
    EXPECT_FALSE(pane.GetGroup(0)->m_rectCaption.IsRectEmpty()) << "the loaded page is laid out";

    CUITasksPane other;
    ASSERT_TRUE(MakePane(other, kOtherPaneId, CBRS_RIGHT));
    other.AddPage("Second");
    // This pane has the other id, under which nothing was saved, so the load reports failure and
    // leaves the names as they are.
    EXPECT_FALSE(other.LoadState(profile)) << "no settings under this pane's id";
    EXPECT_EQ(other.GetPageName(1), "Second");
}

TEST_F(TasksPaneTest, ATallerToolbarMovesTheTaskAreaDown)
{
    CUITasksPane pane;
    CUIDockingControlBar neighbour;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    FillPage(pane, 0);
    pane.AddPage("Pictures");
    // A docked pane with its own caption hides the toolbar; as a tab it shows it, which this test
    // depends on.
    ASSERT_TRUE(MakeActiveTab(pane, neighbour));
    ASSERT_TRUE(pane.m_wndToolBar.IsWindowVisible());

    // The height is read from the toolbar's window, so it can be compared with the strip that the
    // pane keeps in m_rectToolBar.
    auto barHeight = [&] {
        CRect bar;
        pane.m_wndToolBar.GetWindowRect(&bar);
        return bar.Height();
    };
    const int before = barHeight();
    const int captionBefore = pane.GetGroup(0)->m_rectCaption.top;
    // Large icons (the customise option) make the bar taller by itself; the
    // pane follows without being told.
    CUIToolBar::SetLargeIcons(TRUE);
    PumpMessages();
    const int after = barHeight();
    const int captionAfter = pane.GetGroup(0)->m_rectCaption.top;
    // Copies, because the small icons come back before the checks. The setting is static, shared
    // by the toolbars of the program, so it is reset before a check can fail.
    const CRect toolBar = pane.m_rectToolBar, tasks = pane.m_rectTasks;
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/tasks-pane-large-toolbar.bmp";
    EXPECT_TRUE(SaveScreenArea(pane.GetSafeHwnd(), path)) << path;
    CUIToolBar::SetLargeIcons(FALSE);
    PumpMessages();
    EXPECT_GT(after, before);
    EXPECT_EQ(toolBar.Height(), after);
    EXPECT_EQ(tasks.top, toolBar.bottom);
    // The distance must match as well as the area's top, so a group left at its old place is
    // noticed even when the area itself moved.
    EXPECT_EQ(captionAfter - captionBefore, after - before) << "the groups move down with the task area";
    EXPECT_EQ(barHeight(), before) << "small icons again";
    EXPECT_EQ(pane.GetGroup(0)->m_rectCaption.top, captionBefore);
}

TEST_F(TasksPaneTest, UnderTheToolbarTheContentCountsFromTheClientTopAndScrollsToItsEnd)
{
    CUITasksPane pane;
    CUIDockingControlBar neighbour;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    const int group = pane.AddGroup(0, "Many");
    for (int i = 0; i < 40; i++)
        pane.AddTask(group, ("Task " + std::to_string(i)).c_str(), -1, 200 + i);
    // The toolbar needs a second page to navigate to, though the test stays on the first.
    pane.AddPage("Pictures");
    ASSERT_TRUE(MakeActiveTab(pane, neighbour));
    ASSERT_FALSE(pane.m_rectToolBar.IsRectEmpty());
    ASSERT_GT(pane.m_nScrollMax, 0);
    // Read through GetMetric, since m_metrics itself holds -1 for a margin that was not set.
    const int margin = pane.GetMetric(CUITasksPane::VertMargin);
    CUITasksGroup* many = pane.GetGroup(group);
    CUITask* last = pane.GetTask(group, 39);

    // The content reaches the group's bottom and the margin below it,
    // measured from the client's top (the toolbar strip counts); scrolled,
    // the rows above count too.
    EXPECT_EQ(pane.ReposTasks(TRUE), many->m_rectGroup.bottom + margin);
    pane.ScrollBy(1000);
    EXPECT_EQ(pane.m_nScrollPos, pane.m_nScrollMax - pane.m_nScrollPage + 1);
    // The group's rectangle moves up as the pane scrolls, so the rows scrolled away are added
    // back. With position 5 and rows of 16 that is 80, and the content height stays the same at
    // each position.
    EXPECT_EQ(pane.ReposTasks(TRUE), many->m_rectGroup.bottom + margin + pane.m_nScrollPos * pane.m_nRowHeight);

    // The toolbar strip counts on both sides of the range: scrolled to the
    // end, the last task shows whole inside the task area.
    EXPECT_TRUE(pane.m_rectScrollDown.IsRectEmpty()) << "nothing more below";
    // Both edges are checked: a range that ignored the toolbar strip would end too early and leave
    // the last task cut at the bottom.
    EXPECT_GE(last->m_rect.top, pane.m_rectTasks.top);
    EXPECT_LE(last->m_rect.bottom, pane.m_rectTasks.bottom);
    EXPECT_GE(pane.m_rectTasks.top, pane.m_rectToolBar.bottom);
}

// A tool-box host notes how far each hosted window is told to scroll.
class CRecordingToolPane : public CUITasksPane
{
public:
    // Keyed by window, so a later call for the same window replaces the earlier value and the map
    // shows what each was told last.
    std::map<HWND, int> offsets;
    BOOL IsToolBox() const override { return TRUE; }
    // Only records. The base version is not called, so the hosted windows are placed by the layout
    // but get no scrolling from this.
    void OnRepositionChild(HWND child, int offset) override { offsets[child] = offset; }
};

TEST_F(TasksPaneTest, AToolBoxHostScrollsAWindowOnlyByWhatLiesAboveTheTaskArea)
{
    CRecordingToolPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    pane.EnableScrollButtons(FALSE);  // the task area keeps its top
    const int group = pane.AddGroup(0, "");
    HWND windows[3];
    // The two short windows can be scrolled out of sight, while the third is much taller than the
    // pane and forces the scroll range.
    const int heights[3] = {60, 60, 900};
    for (int i = 0; i < 3; i++) {
        windows[i] = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, pane.GetSafeHwnd(), nullptr, nullptr,
                                       nullptr);
        pane.AddWindow(group, windows[i], heights[i]);
    }
    pane.RecalcLayoutAndRedraw();
    ASSERT_GT(pane.m_nScrollMax, 0);
    // With no toolbar and no scroll strips the area starts at 0, which the arithmetic below relies
    // on.
    ASSERT_EQ(pane.m_rectTasks.top, 0);
    const int row = pane.m_nRowHeight;
    const int firstTop = pane.GetTask(group, 0)->m_rect.top;  // unscrolled, in sight

    // The positions are derived from the measured row height. For example, with the first top at
    // 12 and rows of 16, (12 + 30) / 16 = 2 puts the top at 12 - 32 = -20, so part of the 60 high
    // window is cut. (12 + 80) / 16 + 1 = 6 puts it at -84 and its bottom at -24, wholly out of
    // sight.
    struct Case
    {
        const char* what;
        int pos;
        bool firstCutAtTop;  // else the first window is told 0
    } cases[] = {
        {"unscrolled", 0, false},
        {"the first window half above the area", (firstTop + 30) / row, true},
        {"the first window out of sight", (firstTop + 60 + 20) / row + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pane.ScrollBy(c.pos - pane.m_nScrollPos);
        ASSERT_EQ(pane.m_nScrollPos, c.pos);
        // Scrolling has already triggered reports, so they are dropped and only those of the
        // layout that follows are checked.
        pane.offsets.clear();
        pane.RecalcLayoutAndRedraw();
        // The first window's top before clipping; the area's first row is 1.
        const int firstY = firstTop - c.pos * row;
        // The offset is the part lying above the area's first row: with a top at -20 it is 1 + 20
        // = 21. Indexing the map also yields 0 for a window that got no report, so a window out of
        // sight passes either way.
        EXPECT_EQ(pane.offsets[windows[0]], c.firstCutAtTop ? 1 - firstY : 0);
        // Here a report is required, because the lookup below would otherwise create a 0 and hide
        // a missing call.
        ASSERT_TRUE(pane.offsets.count(windows[2]));
        EXPECT_EQ(pane.offsets[windows[2]], 0) << "the tall window is cut only at the bottom";
        // The task's rectangle is clipped to what fits, so it stays shorter than the 900 asked
        // for.
        EXPECT_LT(pane.GetTask(group, 2)->m_rect.Height(), heights[2]);
    }
}

TEST_F(TasksPaneTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    CUITasksPane pane;
    ASSERT_TRUE(MakePane(pane, kPaneId));
    FillPage(pane, 0);
    const int foot = pane.AddGroup(0, "See also", TRUE, TRUE);
    pane.AddTask(foot, "Order prints online", -1, 120);
    // The second page makes the caption show its navigation buttons, so the pictures include them.
    FillPage(pane, pane.AddPage("Pictures"));
    struct Look
    {
        CRuntimeClass* look;
        const char* file;
    } looks[] = {{nullptr, "tasks-pane-base.bmp"}, {RUNTIME_CLASS(CUIVisualManager2003), "tasks-pane-office2003.bmp"}};
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        CUIVisualManager::SelectLook(look.look);
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE);
        // A look may bring other sizes and colours, so the page is laid out anew before the task's
        // position is read for the mouse.
        pane.RecalcLayoutAndRedraw();
        CUITask* task = pane.GetTask(0, 1);
        MoveTo(OnScreen(pane, CPoint(task->m_rect.left + 10, task->m_rect.CenterPoint().y)));
        // The hot state is wanted for the picture only; a timeout here does not fail the test.
        PumpUntil([&] { return pane.m_pHotTask == task; });
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
    }

    // Floating, its frame's caption carries the navigation: Back usable,
    // Forward not.
    ASSERT_TRUE(pane.FloatBar(CRect(420, 120, 680, 480), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* mini = pane.GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    // The visits leave the history at 0, 1. Going back and forward again ends at position 1, the
    // last entry, so Back has a target and Forward has none.
    pane.SetActivePage(1);
    pane.GoBack();
    pane.GoForward();
    const Look floating[] = {{nullptr, "tasks-pane-floating-base.bmp"},
                             {RUNTIME_CLASS(CUIVisualManager2003), "tasks-pane-floating-office2003.bmp"}};
    for (const Look& look : floating) {
        SCOPED_TRACE(look.file);
        CUIVisualManager::SelectLook(look.look);
        mini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE);
        // The frame and the pane inside it are separate windows; both are refreshed so that the
        // picture does not mix two looks.
        pane.RecalcLayoutAndRedraw();
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(mini->GetSafeHwnd(), path)) << path;
    }
}

} // namespace
