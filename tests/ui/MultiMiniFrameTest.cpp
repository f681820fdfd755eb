// The floating frame that holds several panes: its captions and title as
// panes are shown and hidden, the focus it hands on, its layout record
// (against an encoder written here from the stored format), docking its
// panes as tabs, a layout saved and read back (and read damaged), and the
// real mouse dropping a pane beside one of its panes and merging two frames
// by hovering one over the other.
#include <gtest/gtest.h>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "LayoutEncoder.h"
#include "DockTestFrame.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Frame.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

namespace {

// These ids appear in the stored layout records, where the record test looks for them byte for
// byte, so they must stay different from each other.
const UINT kFirstId = 0xE911;
const UINT kSecondId = 0xE912;
const UINT kThirdId = 0xE913;
const UINT kFourthId = 0xE914;

// Every window of this thread with where it is and whether it shows.
struct Place
{
    CRect rect;
    HWND parent;
    BOOL visible;
    // Only position, parent and visibility count. Two snapshots are equal even when the stacking
    // order or a title has changed.
    bool operator==(const Place& o) const { return rect == o.rect && parent == o.parent && visible == o.visible; }
};

// Serves both enumerations below. Returning TRUE keeps the enumeration going, and the set takes a
// handle met twice only once.
BOOL CALLBACK AddWindow(HWND hWnd, LPARAM param)
{
    reinterpret_cast<std::set<HWND>*>(param)->insert(hWnd);
    return TRUE;
}

std::map<HWND, Place> ThreadWindowPlaces()
{
    std::set<HWND> tops;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddWindow, reinterpret_cast<LPARAM>(&tops));
    // A copy, so that the loop walks the top-level windows alone while children are added to the
    // other set. EnumChildWindows descends through all levels by itself, so no recursion is
    // needed.
    std::set<HWND> all = tops;
    for (HWND top : tops)
        ::EnumChildWindows(top, AddWindow, reinterpret_cast<LPARAM>(&all));
    std::map<HWND, Place> places;
    for (HWND hWnd : all) {
        Place place;
        ::GetWindowRect(hWnd, &place.rect);
        // For a child this is its parent, for an owned popup its owner, so a floating frame that
        // changes owner counts as a change too.
        place.parent = ::GetParent(hWnd);
        // IsWindowVisible also looks at the ancestors, so hiding a frame changes the entries of
        // its children as well.
        place.visible = ::IsWindowVisible(hWnd);
        places[hWnd] = place;
    }
    return places;
}

// Names a window for failure messages. The permanent lookup creates no temporary wrapper, and a
// window without a CWnd object is called just "window".
std::string ClassOf(HWND hWnd)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    return wnd != nullptr ? wnd->GetRuntimeClass()->m_lpszClassName : "window";
}

// Compares in both directions: handles found only in the new snapshot were added, and handles
// found only in the old one were destroyed. Handles in both must have an equal Place.
void ExpectSameWindows(const std::map<HWND, Place>& before, const std::string& when)
{
    const std::map<HWND, Place> after = ThreadWindowPlaces();
    for (const auto& entry : after)
        EXPECT_NE(before.count(entry.first), 0u) << when << ": a " << ClassOf(entry.first) << " was added";
    for (const auto& entry : before) {
        auto found = after.find(entry.first);
        if (found == after.end()) {
            // The handle is dead by now, so its class can no longer be looked up for the message.
            ADD_FAILURE() << when << ": a window was destroyed";
            continue;
        }
        EXPECT_TRUE(found->second == entry.second) << when << ": a " << ClassOf(entry.first) << " moved or changed";
    }
}

// ---- The fixture: a frame with four panes that may share floating frames ----

class MultiMiniFrameTest : public RegistryFixture
{
protected:
    MultiMiniFrameTest() : RegistryFixture("OrvaneMultiMiniFrame") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // The look and the docking mode are static state shared by all tests, so each test sets
        // them itself. The hover test, for one, switches to immediate docking.
        CUIVisualManager::SelectLook(nullptr);
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        frame = new CTestDockFrame;
        // The main frame must exist before the panes, which are created as its children and docked
        // to its edges.
        ASSERT_TRUE(frame->Make(CRect(20, 20, 900, 700)));
        PumpMessages();
        struct
        {
            CUIDockingControlBar* pane;
            UINT id;
            const char* caption;
            // Used twice below: whole as part of the pane's style, and masked as the edge to dock
            // at.
            DWORD side;
        } panes[] = {{&first, kFirstId, "First", CBRS_LEFT},
                     {&second, kSecondId, "Second", CBRS_LEFT},
                     {&third, kThirdId, "Third", CBRS_RIGHT},
                     {&fourth, kFourthId, "Fourth", CBRS_BOTTOM}};
        for (auto& p : panes) {
            // CBRS_FLOAT_MULTI is the style that lets panes share one floating frame, which these
            // tests depend on.
            ASSERT_TRUE(p.pane->CreatePane(p.caption, frame, CRect(0, 0, 180, 150), TRUE, p.id,
                                           WS_CHILD | WS_VISIBLE | CBRS_FLOAT_MULTI | p.side));
            // Allows every edge, because tests later dock panes at sides other than the one they
            // start on.
            p.pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
            // CBRS_LEFT and its relatives also carry a border bit, and the mask leaves only the
            // edge.
            ASSERT_TRUE(p.pane->DockToFrameEdge(p.side & CBRS_ALIGN_ANY, nullptr));
        }
        PumpMessages();
    }
    void TearDown() override
    {
        // A test may have lost the frame's window already, so it is destroyed only when it still
        // exists.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        // Drops the temporary window wrappers collected during the test, after the remaining
        // messages have been handled.
        AfxDeleteTempMaps();
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        RegistryFixture::TearDown();
    }

    // The pane floats in a frame of its own at rect; the frame is a
    // multi-pane one because the pane may share it.
    CUIMultiMiniFrameWnd* Float(CUIDockingControlBar& pane, const CRect& rect)
    {
        // Null means either that floating was refused or, through the cast below, that the pane's
        // floating frame is of another class. Callers check for it.
        if (!pane.FloatBar(rect, UIDM_RECT, true))
            return nullptr;
        PumpMessages();
        return DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, pane.GetParentMiniFrame());
    }
    // A docked pane joins the frame below (or above) a pane in it.
    bool Join(CUIMultiMiniFrameWnd* multi, CUIDockingControlBar& pane, CUIDockingControlBar& target, BOOL below)
    {
        // The pane leaves its docked place first, then goes into the tree next to the target. If
        // the insertion is refused, the pane is not docked back here.
        pane.Undock(FALSE);
        const bool joined = multi->InsertBar(&pane, &target, below);
        PumpMessages();
        return joined;
    }
    // First above Second in one floating frame.
    CUIMultiMiniFrameWnd* FirstAndSecondTogether()
    {
        // The frame is 240 wide and 360 high and lies within the main frame's 20 to 900 by 20 to
        // 700. Tests that measure panes or drop on them start from this place.
        CUIMultiMiniFrameWnd* multi = Float(first, CRect(360, 160, 600, 520));
        if (multi == nullptr || !Join(multi, second, first, TRUE))
            return nullptr;
        return multi;
    }
    std::string Profile() const { return "Software\\" + m_title + "\\Layout\\"; }
    // The 7 in the key name is the number Save and Load pass on, so the two must change together.
    // Profile ends in a backslash because the name is appended directly.
    std::string LayoutKey() const { return Profile() + "ORDockManager-7"; }
    BOOL Save() { return frame->SaveLayout(Profile().c_str(), 7); }
    BOOL Load() { return frame->LoadLayout(Profile().c_str(), 7); }

    CTestDockFrame* frame = nullptr;
    CUIDockingControlBar first, second, third, fourth;
};

// ---- Titles and captions ----

TEST_F(MultiMiniFrameTest, OneVisiblePaneLendsTheFrameItsTitleAndLosesItsOwnCaption)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->GetBarCount(), 2);
    // Kept as a plain handle so that the window's existence can be tested after every pane is
    // hidden.
    const HWND hMulti = multi->m_hWnd;

    // The rows run in order and each starts from the state the previous one left. The last row,
    // for example, shows First in a frame that the row before it has hidden. The frame has a title
    // only while exactly one pane shows.
    struct Case
    {
        const char* what;
        BOOL firstShown, secondShown;
        const char* frameCaption;
        BOOL firstCaption, secondCaption;
        BOOL frameVisible;
    } cases[] = {
        {"both shown", TRUE, TRUE, "", TRUE, TRUE, TRUE},
        {"second hidden", TRUE, FALSE, "First", FALSE, TRUE, TRUE},
        {"both shown again", TRUE, TRUE, "", TRUE, TRUE, TRUE},
        {"first hidden", FALSE, TRUE, "Second", TRUE, FALSE, TRUE},
        {"both hidden", FALSE, FALSE, "", TRUE, FALSE, FALSE},
        {"first shown from a hidden frame", TRUE, FALSE, "First", FALSE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        // Both panes are set in each row, including one whose state does not change, so a row
        // describes the whole state.
        first.ShowBar(c.firstShown, FALSE, FALSE);
        second.ShowBar(c.secondShown, FALSE, FALSE);
        Pump(10);
        ASSERT_TRUE(::IsWindow(hMulti)) << c.what << ": a frame with hidden panes must stay";
        EXPECT_EQ(std::string((LPCSTR)multi->GetCaptionText()), c.frameCaption) << c.what;
        // A BOOL may hold any nonzero value for true, so both sides are reduced to a bool before
        // they are compared.
        EXPECT_EQ(multi->IsWindowVisible() != FALSE, c.frameVisible != FALSE) << c.what;
        // A hidden pane's caption is not checked. The TRUE for Second in the "second hidden" row
        // is therefore never read.
        if (c.firstShown)
            EXPECT_EQ(first.GetCaptionHeight() > 0, c.firstCaption != FALSE) << c.what << ": First's caption";
        if (c.secondShown)
            EXPECT_EQ(second.GetCaptionHeight() > 0, c.secondCaption != FALSE) << c.what << ": Second's caption";
    }
    // The two panes share the client area, one above the other.
    second.ShowBar(TRUE, FALSE, FALSE);
    Pump(10);
    CRect top, bottom, client;
    first.GetWindowRect(&top);
    second.GetWindowRect(&bottom);
    multi->GetClientRect(&client);
    // GetWindowRect answers in screen coordinates, so the client area is converted before the
    // edges are compared.
    multi->ClientToScreen(&client);
    EXPECT_LT(top.bottom, bottom.top) << "First sits above Second with a slider between";
    EXPECT_EQ(top.top, client.top);
    EXPECT_EQ(bottom.bottom, client.bottom);
}

// ---- Focus ----

TEST_F(MultiMiniFrameTest, FocusGoesToThePaneThatHadItLast)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    // Third goes in below Second, so the frame holds three panes and the last one can leave again.
    ASSERT_TRUE(Join(multi, third, second, TRUE));

    // The steps build on each other: Second's focus comes before Third's, and Third leaves the
    // frame only in the last case.
    enum Step { NoneYet, SecondHadIt, ThirdHadItThenLeft };
    struct Case
    {
        const char* what;
        Step step;
        CUIDockingControlBar* expected;
    } cases[] = {
        {"nobody had the focus: the first visible pane", NoneYet, &first},
        {"Second had it last", SecondHadIt, &second},
        {"Third had it, then docked elsewhere: the first visible pane", ThirdHadItThenLeft, &first},
    };
    for (const Case& c : cases) {
        if (c.step == SecondHadIt)
            second.SetFocus();
        if (c.step == ThirdHadItThenLeft) {
            third.SetFocus();
            // Makes sure the frame really remembers Third before Third leaves. Otherwise the last
            // case would prove nothing about a remembered pane that has gone.
            ASSERT_EQ(multi->GetLastFocusedPane(), third.m_hWnd);
            // The remembered pane is now outside the frame. The expected answer is First and not
            // Second, so the frame does not go back to the pane focused before Third.
            ASSERT_TRUE(third.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
            Pump(10);
            ASSERT_EQ(third.GetParentMiniFrame(), nullptr);
        }
        // The focus goes to the main frame first, so the expected pane cannot pass merely by still
        // having it from the step before.
        frame->SetFocus();
        Pump(5);
        multi->SetFocus();
        Pump(5);
        EXPECT_EQ(::GetFocus(), c.expected->m_hWnd) << c.what;
    }
}

// ---- The layout record ----

TEST_F(MultiMiniFrameTest, RecordIsTheFloatingFramesFieldsThenItsPaneTree)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    // Set to a known value because the buttons are part of the record compared below.
    multi->captionButtons = UIMF_BUTTON_CLOSE;
    CMemFile file;
    {
        // The archive buffers its output and writes the rest when it is closed at the end of this
        // block, so the file is read only after the block.
        CArchive ar(&file, CArchive::store);
        multi->Serialize(ar);
    }
    const Bytes written = WholeFile(file);

    Encoder expected;
    CRect window;
    multi->GetWindowRect(&window);
    // The fixed part is nine 32-bit numbers: the style, four for the rectangle, then 1, First's
    // id, the buttons and 0. That makes the 36 bytes asserted next.
    expected.Int((int)multi->GetStyle()).Rect(window).Int(1).Int((int)kFirstId).Int(UIMF_BUTTON_CLOSE).Int(0);
    ASSERT_EQ(expected.bytes.size(), 36u);
    CUIBarContainer* root = multi->GetContainerManager().GetRoot();
    ASSERT_NE(root, nullptr);
    // First and Second split by one inner slider, somewhere in the tree.
    const std::vector<CUIDockingControlBar*> panes = multi->GetContainerManager().GetBars();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0], &first) << "the list keeps First ahead of Second, as they stand";
    // Two panes need one slider between them, and the same count is expected from the frame read
    // back.
    EXPECT_EQ(multi->GetContainerManager().GetSliderList().GetCount(), 1);
    EncodeNode(expected, root);
    // After the tree come the number of panes and their ids in list order: 2, First, Second.
    expected.Int(2).Int((int)kFirstId).Int((int)kSecondId);
    EXPECT_EQ(written, expected.bytes) << "written " << Hex(written) << "\nexpected " << Hex(expected.bytes);

    // The record read back makes a hidden frame at the stored place whose
    // tree names the same panes.
    CUIMiniFrameWnd::SetFrameBeingLoaded(frame);
    CUIMultiMiniFrameWnd* read = new CUIMultiMiniFrameWnd;
    {
        CMemFile in(const_cast<BYTE*>(written.data()), (UINT)written.size());
        CArchive ar(&in, CArchive::load);
        read->Serialize(ar);
    }
    // The frame being loaded is static state, so it is cleared right after the read. Otherwise it
    // would still point to this test's frame later on.
    CUIMiniFrameWnd::SetFrameBeingLoaded(nullptr);
    ASSERT_TRUE(::IsWindow(read->GetSafeHwnd()));
    EXPECT_FALSE(read->IsWindowVisible()) << "a read frame shows only once its panes are back";
    CRect readRect;
    read->GetWindowRect(&readRect);
    EXPECT_EQ(readRect, window);
    // The record holds ids, and reading it finds the existing pane objects instead of making new
    // ones. For this moment the trees of both frames name the same panes.
    EXPECT_EQ(read->GetContainerManager().GetBars(), panes);
    EXPECT_EQ(read->GetContainerManager().GetSliderList().GetCount(), 1);
    read->DestroyWindow();
}

// ---- Docking the frame's panes elsewhere ----

TEST_F(MultiMiniFrameTest, DroppingTheFrameAsTabsAnswersDockedAndTheFrameGoes)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    // Once the panes are docked the frame object may no longer be used, so the handle is taken
    // beforehand and only tested with IsWindow.
    const HWND hMulti = multi->m_hWnd;

    // Refusals leave the frame floating with its panes.
    EXPECT_EQ(multi->DockWhileMoving(0, &third, UIDM_OUTLINE_END), 1) << "kind 0 docks nothing";
    // The refused calls come first, on the same frame, because the successful one leaves no frame
    // to try them on. An answer of 1 means refused and 0 means docked.
    EXPECT_EQ(multi->DockWhileMoving(2, nullptr, UIDM_OUTLINE_END), 1) << "a tab needs a target";
    EXPECT_EQ(multi->GetBarCount(), 2);

    EXPECT_EQ(multi->DockWhileMoving(2, &third, UIDM_OUTLINE_END), 0)
        << "every pane went into the target's tabs: that is docked, not refused";
    Pump(20);
    EXPECT_FALSE(::IsWindow(hMulti)) << "the emptied frame destroys itself";
    CUIBaseTabbedBar* tabbed = third.GetParentTabbedBar();
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(first.GetParentTabbedBar(), tabbed);
    EXPECT_EQ(second.GetParentTabbedBar(), tabbed);
    // Third's own tab plus First and Second.
    EXPECT_EQ(tabbed->GetTabCount(), 3);
    EXPECT_EQ(tabbed->GetParentMiniFrame(), nullptr) << "the tabs stay docked where Third was";
}

// The frame docked whole while it moves: beside a docked pane near whose
// edge the cursor is, or as a new group at the edge of the frame's inner
// docking area. Either way both panes share one docked group afterwards.
TEST_F(MultiMiniFrameTest, DockedWholeBesideAPaneOrAtAnEdgeThePanesKeepTogether)
{
    // The place decides both the cursor position and the target argument: beside Third the pane is
    // passed, while at the edge the target is null.
    enum Where { BesideThird, AtTopEdge };
    struct Case
    {
        const char* what;
        Where where;
        DWORD side;
    } cases[] = {
        {"near Third's bottom edge", BesideThird, CBRS_ALIGN_RIGHT},
        {"near the top of the inner docking area", AtTopEdge, CBRS_ALIGN_TOP},
    };
    for (const Case& c : cases) {
        // Each case builds a new shared frame, since the previous one destroyed itself when it was
        // docked.
        CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
        ASSERT_NE(multi, nullptr) << c.what;
        const HWND hMulti = multi->m_hWnd;
        CPoint cursor;
        if (c.where == BesideThird) {
            CRect target;
            third.GetWindowRect(&target);
            // Five pixels above the bottom edge and halfway across. With a bottom of 600 the
            // cursor stands at y 595.
            cursor = CPoint(target.CenterPoint().x, target.bottom - 5);
        } else {
            // The docking area is kept in the main frame's client coordinates, while the cursor is
            // placed in screen coordinates.
            CRect inner = frame->dockManager.clientRect;
            frame->ClientToScreen(&inner);
            cursor = CPoint(inner.CenterPoint().x, inner.top + 5);
        }
        ::SetCursorPos(cursor.x, cursor.y);
        // DockWhileMoving takes no point, so the real cursor has to be in place before the call.
        Pump(10);
        // Kind 1 docks the frame's panes as a group, whereas kind 2 in the test above makes tabs
        // of them and kind 0 does nothing.
        EXPECT_EQ(multi->DockWhileMoving(1, c.where == BesideThird ? &third : nullptr, UIDM_OUTLINE_END), 0)
            << c.what;
        Pump(20);
        EXPECT_FALSE(::IsWindow(hMulti)) << c.what << ": the emptied frame went";
        for (CUIDockingControlBar* pane : {&first, &second}) {
            EXPECT_EQ(pane->GetParentMiniFrame(), nullptr) << c.what;
            EXPECT_TRUE(pane->IsWindowVisible()) << c.what;
            EXPECT_EQ(pane->GetCurrentAlignment() & CBRS_ALIGN_ANY, c.side) << c.what;
        }
        // Checked for null first, because two undocked panes would otherwise compare equal.
        ASSERT_NE(first.GetHostSlider(), nullptr) << c.what;
        EXPECT_EQ(first.GetHostSlider(), second.GetHostSlider()) << c.what << ": one group holds both";
        // Beside Third the panes join the group of Third's slider. At the edge they get a slider
        // of their own.
        if (c.where == BesideThird)
            EXPECT_EQ(first.GetHostSlider(), third.GetHostSlider()) << c.what;
        else
            EXPECT_NE(first.GetHostSlider(), third.GetHostSlider()) << c.what;
        // Back to the application's places for the next case.
        first.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr);
        second.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr);
        // The emptied frame is given time to go before the next case floats First again.
        Pump(20);
    }
}

TEST_F(MultiMiniFrameTest, DoubleClickDocksEveryPaneBack)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    const HWND hMulti = multi->m_hWnd;
    // Shown without activation, so the frame comes up without taking the activation from the main
    // window.
    multi->ShowWindow(SW_SHOWNOACTIVATE);
    Pump(20);
    const CPoint at = FrameCaptionPoint(multi, 20);
    MoveTo(at);
    Pump(30);
    DoubleClick(at);
    // The docking and the end of the frame follow from queued input, so the test pumps until the
    // window is gone. The check after it reports the case where waiting ended without that.
    PumpUntil([&] { return !::IsWindow(hMulti); });
    EXPECT_FALSE(::IsWindow(hMulti)) << "the frame goes once its panes docked back";
    for (CUIDockingControlBar* pane : {&first, &second}) {
        EXPECT_EQ(pane->GetParentMiniFrame(), nullptr) << pane->GetDlgCtrlID();
        EXPECT_NE(pane->GetHostSlider(), nullptr) << pane->GetDlgCtrlID() << " is docked at an edge again";
    }
}

// A pane that left the frame comes back into the slot it had there, the
// way a tab torn off its strip returns to its frame.
TEST_F(MultiMiniFrameTest, PaneReturnsToTheSlotItHadInTheFrame)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    // The placement must be recorded while Second is still in the frame, because the way back is
    // looked up from this record after it has been docked elsewhere.
    multi->RecordPanePlacement(&second);
    ASSERT_NE(second.GetRecentPlacement().GetSlot(FALSE).GetContainer(), nullptr);
    ASSERT_TRUE(second.DockToFrameEdge(CBRS_ALIGN_BOTTOM, nullptr));
    Pump(10);
    // One pane left proves that Second really went, so the later count of two comes from the
    // restore.
    ASSERT_EQ(multi->GetBarCount(), 1);

    EXPECT_TRUE(multi->RestorePaneToRecentPlace(&second));
    Pump(10);
    EXPECT_EQ(second.GetParentMiniFrame(), multi);
    EXPECT_EQ(multi->GetBarCount(), 2);
    EXPECT_TRUE(second.IsWindowVisible());
    CRect top, bottom;
    first.GetWindowRect(&top);
    second.GetWindowRect(&bottom);
    // Less or equal is enough here, since only the order of the two panes matters and not the
    // space the slider takes.
    EXPECT_LE(top.bottom, bottom.top) << "Second is below First again";

    // A pane with no remembered slot in any frame is refused.
    EXPECT_FALSE(multi->RestorePaneToRecentPlace(&fourth));
    EXPECT_EQ(fourth.GetParentMiniFrame(), nullptr);
}

// ---- Saved and read back ----

TEST_F(MultiMiniFrameTest, LayoutReadBackPutsBothPanesIntoOneFrameAgain)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    // The rectangle and the stored bytes are both kept, because the frame itself is gone by the
    // time they are compared.
    CRect before;
    multi->GetWindowRect(&before);
    ASSERT_TRUE(Save());
    const Bytes saved = ReadRaw(LayoutKey(), "DockingCBAndSliders").bytes;

    // The application's layout again: both panes docked, the frame gone.
    const HWND hMulti = multi->m_hWnd;
    first.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr);
    second.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr);
    Pump(20);
    ASSERT_FALSE(::IsWindow(hMulti));

    ASSERT_TRUE(Load());
    // Load reads the stored layout and ApplyLayout follows it, and the panes are expected in their
    // shared frame only after both.
    frame->ApplyLayout();
    Pump(20);
    // The old frame was destroyed, so the new one is reached through First's parent.
    CUIMultiMiniFrameWnd* back = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, first.GetParentMiniFrame());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(second.GetParentMiniFrame(), back) << "Second shares First's frame again";
    EXPECT_EQ(back->GetBarCount(), 2);
    EXPECT_TRUE(back->IsWindowVisible());
    CRect after;
    back->GetWindowRect(&after);
    EXPECT_EQ(after, before);

    // Saving the restored layout has to give the same bytes, which also covers stored details that
    // the window checks above do not look at.
    ASSERT_TRUE(Save());
    const Bytes again = ReadRaw(LayoutKey(), "DockingCBAndSliders").bytes;
    // Finds the first differing byte for the message. When one value is just the start of the
    // other, the count stops at the shorter length.
    size_t differs = 0;
    while (differs < again.size() && differs < saved.size() && again[differs] == saved[differs])
        differs++;
    // The messages print both values from the first difference on. The parentheses around std::min
    // keep a min macro from the Windows headers from taking its place.
    EXPECT_EQ(again, saved) << "a second save differs from byte " << differs << " of " << saved.size() << ": first "
                            << Hex(Bytes(saved.begin() + (std::min)(differs, saved.size()), saved.end())) << "\nsecond "
                            << Hex(Bytes(again.begin() + (std::min)(differs, again.size()), again.end()));
}

TEST_F(MultiMiniFrameTest, LayoutCutAnywhereLeavesTheApplicationsLayout)
{
    // A frame with First and, below it, a tabbed pane of Second and Third;
    // Fourth floats alone.
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    CUIDockingControlBar* tabbed = nullptr;
    third.Undock(FALSE);
    ASSERT_NE(third.AttachAsTab(&second, UIDM_RECT, TRUE, tabbed), nullptr);
    Pump(20);
    ASSERT_NE(third.GetParentTabbedBar(), nullptr);
    // Ensures that the stored value will nest a tabbed pane inside a shared frame, so the cuts
    // below also fall inside nested records.
    ASSERT_EQ(third.GetParentTabbedBar()->GetParentMiniFrame(), multi) << "the tabs live in the shared frame";
    ASSERT_NE(Float(fourth, CRect(620, 420, 800, 600)), nullptr);
    ASSERT_TRUE(Save());
    Bytes value = ReadRaw(LayoutKey(), "DockingCBAndSliders").bytes;
    // The last four bytes are removed below, and a shorter value would make that size wrap around.
    ASSERT_GE(value.size(), 4u);
    const std::string text(value.begin(), value.end());
    ASSERT_NE(text.find("CUIMultiMiniFrameWnd"), std::string::npos) << "the value holds a multi-pane frame's record";
    ASSERT_NE(text.find("CUITabbedControlBar"), std::string::npos) << "and a tabbed pane's record inside it";
    // An auto-hidden pane's record at the end, for a pane that is gone.
    value.resize(value.size() - 4);
    Encoder tail;
    // The opening 1 takes the place of the four bytes just removed. The 999 matches none of the
    // four panes, whose ids start at 0xE911. With 13 numbers in the tail, 52 bytes replace 4 and
    // the value grows by 48.
    tail.Int(1).Int(999).Int(CBRS_ALIGN_LEFT).Int(1).Int(1).Int(5).Rect(CRect(0, 0, 50, 50)).Int(1).Int(1).Int(1);
    value.insert(value.end(), tail.bytes.begin(), tail.bytes.end());

    // The application's layout: every pane docked.
    for (CUIDockingControlBar* pane : {&first, &second, &third, &fourth}) {
        if (pane->IsTabbed())
            continue;
        pane->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr);
    }
    third.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr);
    Pump(30);
    // Taken once and compared after each cut, so small changes that add up over many failed loads
    // are found too.
    const std::map<HWND, Place> before = ThreadWindowPlaces();
    // Starts with an empty value and stops one byte short of the whole. The complete value is
    // tried after the loop, where it must load.
    for (size_t cut = 0; cut < value.size(); cut++) {
        const std::string when = "cut at " + std::to_string(cut) + " of " + std::to_string(value.size());
        ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, Bytes(value.begin(), value.begin() + cut)));
        EXPECT_FALSE(Load()) << when;
        // Called even though the load failed, because applying afterwards must not disturb the
        // windows either.
        frame->ApplyLayout();
        Pump();
        ExpectSameWindows(before, when);
        // Later cuts are compared with the same snapshot and would only repeat the first failure.
        if (HasFailure())
            break;
    }
    ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, value));
    EXPECT_TRUE(Load()) << "the whole value reads";
}

// ---- The real mouse ----

// Drags from `from` to `to` in steps from a helper thread (the drag holds
// the capture and may run its own loop), then releases.
void DragWithMouse(CPoint from, CPoint to, int steps = 8)
{
    std::vector<INPUT> input;
    input.push_back(MouseMoveInput(from));
    input.push_back(ButtonInput(TRUE));
    // Points are spread evenly in whole pixels. From x 100 to 180 in 8 steps they are 110, 120 and
    // so on, and the last step lands exactly on the end point.
    for (int i = 1; i <= steps; i++)
        input.push_back(MouseMoveInput(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)));
    input.push_back(MouseMoveInput(to));
    input.push_back(ButtonInput(FALSE));
    input.push_back(Pause());
    // The thread gets the address of the local vector, which must therefore live until the thread
    // has ended. The loop below sees to that.
    HANDLE thread = ::CreateThread(nullptr, 0, PlayInput, &input, 0, nullptr);
    // This thread owns the windows, so it has to keep handling messages while the input plays.
    // Waiting without pumping would leave the drag unprocessed.
    while (::WaitForSingleObject(thread, 5) == WAIT_TIMEOUT)
        Pump();
    ::CloseHandle(thread);
    Pump(50);
}

CPoint PaneCaptionPoint(CUIDockingControlBar& pane)
{
    CRect window;
    pane.GetWindowRect(&window);
    // Halfway down the caption and 20 pixels in from the left. For a window top of 100 and a
    // caption of 18, y is 100 + 9 + 1 = 110.
    return CPoint(window.left + 20, window.top + pane.GetCaptionHeight() / 2 + 1);
}

TEST_F(MultiMiniFrameTest, PaneDroppedNearThePaneBottomJoinsTheFrameBelowIt)
{
    CUIMultiMiniFrameWnd* multi = Float(first, CRect(420, 160, 660, 520));
    ASSERT_NE(multi, nullptr);
    ASSERT_TRUE(Join(multi, second, first, TRUE));
    CRect target;
    second.GetWindowRect(&target);
    // Into the band along Second's bottom edge: beside it, not as a tab.
    const CPoint drop(target.CenterPoint().x, target.bottom - 6);
    // Third is gripped by its caption, and with a height of 0 the computed point would not lie on
    // one.
    ASSERT_GT(third.GetCaptionHeight(), 0);
    DragWithMouse(PaneCaptionPoint(third), drop);

    EXPECT_EQ(third.GetParentMiniFrame(), multi) << "Third joined the floating frame";
    EXPECT_EQ(multi->GetBarCount(), 3);
    EXPECT_EQ(third.GetParentTabbedBar(), nullptr) << "beside, not as a tab";
    CRect secondRect, thirdRect;
    second.GetWindowRect(&secondRect);
    third.GetWindowRect(&thirdRect);
    EXPECT_LE(secondRect.bottom, thirdRect.top) << "Third sits below Second";
    EXPECT_TRUE(third.IsWindowVisible());
}

// The way the user reaches the tab drop: the frame's caption dragged in
// outline mode and released over a docked pane's caption. The frame is gone
// afterwards, so nothing may move it or reset its drag.
TEST_F(MultiMiniFrameTest, FrameDroppedOnADockedPanesCaptionBecomesItsTabs)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    const HWND hMulti = multi->m_hWnd;
    multi->ShowWindow(SW_SHOWNOACTIVATE);
    Pump(20);
    // Both points are computed before the drag starts. The drop point is moved right by 20, so it
    // lies 40 pixels from Third's left edge but still at caption height.
    DragWithMouse(FrameCaptionPoint(multi, 20), PaneCaptionPoint(third) + CPoint(20, 0));

    EXPECT_FALSE(::IsWindow(hMulti)) << "the emptied frame went";
    CUIBaseTabbedBar* tabbed = third.GetParentTabbedBar();
    ASSERT_NE(tabbed, nullptr) << "Third became a tabbed pane";
    EXPECT_EQ(first.GetParentTabbedBar(), tabbed);
    EXPECT_EQ(second.GetParentTabbedBar(), tabbed);
    // Third was docked, so the new tabbed pane must be docked as well and not inside a floating
    // frame.
    EXPECT_EQ(tabbed->GetParentMiniFrame(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr) << "the drag let the mouse go";
}

TEST_F(MultiMiniFrameTest, FrameHoveredOverAnotherMergesIntoIt)
{
    // Static so that the lambda below can read it without a capture, since only a lambda without
    // captures converts to a plain function pointer.
    static DWORD now = 1000;
    // With this clock the hover time passes only when the test changes now, so a slow machine
    // cannot cause an early merge.
    CUIFrameDockManager::SetHoverClock([]() -> DWORD { return now; });
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_IMMEDIATE);

    CUIMultiMiniFrameWnd* target = FirstAndSecondTogether();
    ASSERT_NE(target, nullptr);
    CUIMultiMiniFrameWnd* moving = Float(third, CRect(120, 420, 300, 560));
    ASSERT_NE(moving, nullptr);
    // The merge needs two frames, so Third must have been floated in one of its own.
    ASSERT_NE(moving, target);
    const HWND hMoving = moving->m_hWnd;
    target->ShowWindow(SW_SHOWNOACTIVATE);
    moving->ShowWindow(SW_SHOWNOACTIVATE);
    Pump(20);

    const CPoint grip = FrameCaptionPoint(moving, 20);
    CRect over;
    second.GetWindowRect(&over);
    // Eight pixels above Second's bottom edge, halfway across.
    const CPoint hover(over.CenterPoint().x, over.bottom - 8);

    // Press on the caption and move over the other frame; the hover starts.
    std::vector<INPUT> input = {MouseMoveInput(grip), ButtonInput(TRUE), MouseMoveInput(grip + CPoint(10, 0)),
                                MouseMoveInput(CPoint((grip.x + hover.x) / 2, (grip.y + hover.y) / 2)),
                                MouseMoveInput(hover), MouseMoveInput(hover + CPoint(1, 0)), Pause()};
    HANDLE thread = ::CreateThread(nullptr, 0, PlayInput, &input, 0, nullptr);
    while (::WaitForSingleObject(thread, 5) == WAIT_TIMEOUT)
        Pump();
    ::CloseHandle(thread);
    Pump(30);
    // The clock still reads 1000, so no hover time has passed, however long the input took.
    EXPECT_TRUE(::IsWindow(hMoving)) << "no merge before the hover delay";

    // The hover delay passes; the next move over the frame merges, with
    // the button still held.
    now += 5000;
    // Time alone does not merge the frames: the two small moves make the drag look at the clock
    // again, which now reads 6000.
    std::vector<INPUT> rest = {MouseMoveInput(hover + CPoint(2, 0)), MouseMoveInput(hover + CPoint(3, 0)), Pause()};
    thread = ::CreateThread(nullptr, 0, PlayInput, &rest, 0, nullptr);
    while (::WaitForSingleObject(thread, 5) == WAIT_TIMEOUT)
        Pump();
    ::CloseHandle(thread);
    Pump(30);
    EXPECT_FALSE(::IsWindow(hMoving)) << "the hovering frame merged and went";
    EXPECT_EQ(third.GetParentMiniFrame(), target);
    EXPECT_EQ(target->GetBarCount(), 3);

    // The button was pressed in the first batch and never released. Without this the system would
    // still see it held down in later tests.
    Send(ButtonInput(FALSE));
    Pump(50);
    // Takes the test's clock out again, as it is static state that other tests would share.
    CUIFrameDockManager::SetHoverClock(nullptr);
    EXPECT_EQ(third.GetParentMiniFrame(), target) << "releasing the button leaves the merged pane where it is";
}

// ---- What it looks like ----

TEST_F(MultiMiniFrameTest, ScreenshotOfAFrameWithTwoPanesAndItsSlider)
{
    CUIMultiMiniFrameWnd* multi = FirstAndSecondTogether();
    ASSERT_NE(multi, nullptr);
    multi->ShowWindow(SW_SHOWNOACTIVATE);
    // Paints the frame, its border and all children before the call returns, so the picture does
    // not catch a half-drawn window.
    multi->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(100);
    // Asserted before the head of the list is taken below, which needs a list that is not empty.
    ASSERT_EQ(multi->GetContainerManager().GetSliderList().GetCount(), 1);
    CUISlider* slider = static_cast<CUISlider*>(multi->GetContainerManager().GetSliderList().GetHead());
    EXPECT_TRUE(slider->IsWindowVisible());
    // The picture goes into the directory named by ORVANE_BINARY_DIR, or into /tmp when that is
    // not set.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/multi-mini-frame.bmp";
    EXPECT_TRUE(SaveScreenArea(multi->m_hWnd, path)) << path;
}

} // namespace
