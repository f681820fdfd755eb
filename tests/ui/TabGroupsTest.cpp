// Document tabs and tab groups of the MDI client area in the shared MDI
// test frame, driven with real input: a document's new title or icon
// reaches its tab, an icon two documents share is stored once, a click on
// a tab activates its document, the close button closes it, and leaving
// document-tab mode gives the sunken edge back. In tab-groups mode a tab
// dragged into a group's right zone makes a new group, onto another
// group's tabs moves there (the emptied group goes), dragged outside the
// client shows the not-allowed cursor and changes nothing; a single group
// with a single tab does not drag; the border between two groups drags
// both; Escape ends a drag.
#include "UiTestSupport.h"
#include "MDITestFrame.h"

#include <string>
#include <vector>
#include "res/tab_groups_ids.h"
#include "ui/looks/ApplyLook.h"

using namespace uitest;

namespace {

// Each test gets its own application object and frame. The tests do their input in screen
// coordinates and read the outcome from the client area's groups and strip, or from the MDI client
// window itself.
class TabGroupsTest : public ::testing::Test
{
protected:
    CMDITestApp app;
    CTestMDIFrame* frame = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = CreateMDITestFrame(app, CRect(20, 20, 760, 560));
        ASSERT_NE(frame, nullptr);
    }
    // The frame closes first. The look is a process-wide setting that some tests change, so the
    // base look is put back for the test that follows.
    void TearDown() override
    {
        CloseMDITestFrame(app, frame);
        ApplyLook(nullptr, LookCommandBase);
        AfxDeleteTempMaps();
    }

    CUIMainClientAreaWnd& Area() { return frame->GetClientArea(); }
    // Asks the MDI client window itself, so the answer is independent of what the tab code
    // believes to be active. It is null when no document is open.
    HWND ActiveChild() { return (HWND)::SendMessageA(frame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0); }

    // Returns the children in the order of the names. An entry can be null when a document failed
    // to open, which some callers check before using it. The pump lets the tabs catch up with the
    // new windows.
    std::vector<CTestChildFrame*> OpenDocs(std::initializer_list<const char*> names)
    {
        std::vector<CTestChildFrame*> children;
        for (const char* name : names)
            children.push_back(frame->OpenDoc(name));
        Pump(60);
        return children;
    }

    // Turns the mode on with default options, then forces a layout and pumps, so the groups have
    // their final rectangles before a test measures them.
    void GroupsOn()
    {
        Area().SetTabGroupsMode(TRUE, UIMDITabOptions());
        frame->RecalcLayout();
        Pump(60);
    }

    // Returns screen coordinates for MoveTo and Click. The result goes stale as soon as tabs are
    // added, renamed or moved, so it is computed right before use.
    static CPoint TabCentre(CUITabWnd* strip, int index)
    {
        CRect rect;
        strip->GetTabRect(index, rect);
        CPoint point = rect.CenterPoint();
        strip->ClientToScreen(&point);
        return point;
    }
    static CRect ScreenRect(CWnd* window)
    {
        CRect rect;
        window->GetWindowRect(&rect);
        return rect;
    }

    // Presses on from, moves along path and, after the last move, runs
    // atEnd with the button still down; then releases.
    template <class AtEnd>
    void Drag(CPoint from, std::vector<CPoint> path, AtEnd atEnd)
    {
        // The first step of 8 pixels both ways takes the pointer past the usual drag threshold, so
        // the drag has begun before the path is followed. The path points are screen coordinates.
        MoveTo(from);
        Button(TRUE);
        MoveTo(CPoint(from.x + 8, from.y + 8));
        for (CPoint point : path)
            MoveTo(point);
        // Lets the move messages be handled, so that atEnd sees the cursor and feedback belonging
        // to the last point of the path.
        Pump(40);
        atEnd();
        // The release comes after atEnd, so whatever atEnd does, such as pressing Escape, happens
        // in mid-drag and the drop is judged afterwards. The longer pump leaves time for groups to
        // be rebuilt.
        Button(FALSE);
        Pump(100);
    }
    void Drag(CPoint from, std::vector<CPoint> path)
    {
        Drag(from, path, [] {});
    }

    // Drags the active tab of the only group into its right zone.
    void SplitByDrag()
    {
        CUITabWnd* group = Area().GetTabGroups().front();
        const CRect rect = ScreenRect(group);
        Drag(TabCentre(group, group->GetActiveTab()),
             {CPoint(rect.right - 60, rect.CenterPoint().y), CPoint(rect.right - 15, rect.CenterPoint().y)});
    }

    // RDW_UPDATENOW paints the frame and its children before the call returns, so the saved
    // picture isn't a half-drawn one. The file goes to /tmp and a later run writes to the same
    // name.
    void Screenshot(const char* name)
    {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(100);
        SaveScreenArea(frame->GetSafeHwnd(), std::string("/tmp/f-") + name + ".bmp");
    }
};

TEST_F(TabGroupsTest, DocumentTabsFollowTitlesIconsClicksAndTheCloseButton)
{
    UIMDITabOptions options;
    // Icons have to be asked for in the options; the image checks further down depend on it.
    options.tabIcons = 1;
    Area().SetDocumentTabsMode(TRUE, options);
    std::vector<CTestChildFrame*> docs = OpenDocs({"Alpha", "Beta"});
    ASSERT_TRUE(docs[0] != nullptr && docs[1] != nullptr);
    CUITabWnd* strip = Area().GetDocumentStrip();
    ASSERT_EQ(2, strip->TabCount());
    ASSERT_TRUE(strip->IsWindowVisible()) << "the strip shows above the documents";

    // Tabs are found by window handle, so the test doesn't rely on the order in which the strip
    // placed them.
    const int alpha = strip->TabFromWindowHandle(docs[0]->GetSafeHwnd());
    docs[0]->SetWindowText("Renamed");
    Pump(40);
    CString label;
    strip->GetTabLabel(alpha, label);
    EXPECT_STREQ("Renamed", label) << "a new title reaches the tab";

    // The old count is also the index the next image will get. With 1 image before, the shared
    // icon becomes image 1, the count becomes 2 and both tabs must refer to image 1.
    const int imagesBefore = ImageList_GetImageCount(Area().GetStripImageList());
    HICON shared = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    for (CTestChildFrame* doc : docs)
        doc->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)shared);
    Pump(40);
    // A second pass over icons the strip already knows: it must find them again instead of adding
    // them, or the count would grow with each refresh.
    Area().UpdateDocumentTabs(FALSE);
    EXPECT_EQ(imagesBefore + 1, ImageList_GetImageCount(Area().GetStripImageList()))
        << "a shared icon is stored once, and refreshing adds nothing";
    EXPECT_EQ(imagesBefore, strip->GetTabImage(0)) << "the new icon reaches the tab";
    EXPECT_EQ(imagesBefore, strip->GetTabImage(1));
    Screenshot("document-tabs");

    // A click on the other tab activates its document.
    HWND other = ActiveChild() == docs[0]->GetSafeHwnd() ? docs[1]->GetSafeHwnd() : docs[0]->GetSafeHwnd();
    Click(TabCentre(strip, strip->TabFromWindowHandle(other)));
    EXPECT_EQ(other, ActiveChild()) << "the clicked tab's document is active";
    EXPECT_EQ(strip->TabFromWindowHandle(other), strip->GetActiveTab());

    // The close button closes the active document.
    CUITabStripButton* close = strip->GetStripButton(UITAB_BUTTON_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->IsWindowVisible());
    // The button is a window of its own, so its rectangle is already in screen coordinates and
    // needs no conversion, unlike the tab rectangles.
    CRect button;
    close->GetWindowRect(&button);
    Click(button.CenterPoint());
    // Closing isn't finished when the click returns, so the test waits for the window to go, then
    // for the frame's posted messages, and counts the tabs after both.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(other); })) << "the close button closed the active document";
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_EQ(1, strip->TabCount());
}

TEST_F(TabGroupsTest, LeavingDocumentTabsGivesTheSunkenEdgeBack)
{
    std::vector<CTestChildFrame*> docs = OpenDocs({"Edge"});
    ASSERT_NE(docs[0], nullptr);
    // Just WS_SYSMENU is taken away. That is what makes this document appear without a caption in
    // tab mode, which the checks below rest on.
    docs[0]->ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
    Pump(30);
    // Reads the style afresh on each call, straight from the MDI client window, because the edge
    // is expected to come and go during the test.
    auto hasEdge = [&] { return (::GetWindowLongA(frame->m_hWndMDIClient, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; };

    ASSERT_TRUE(ApplyLook(nullptr, LookCommandOffice2003));
    Area().SetDocumentTabsMode(TRUE, UIMDITabOptions());
    // The layout the switch posted is done.
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_FALSE(hasEdge()) << "a document without caption in tab mode: no sunken edge";
    CRect inner, client;
    // The document's client rectangle is mapped into MDI client coordinates. It can equal the
    // whole client only if neither border nor caption takes any space.
    docs[0]->GetClientRect(&inner);
    docs[0]->MapWindowPoints(CWnd::FromHandle(frame->m_hWndMDIClient), &inner);
    ::GetClientRect(frame->m_hWndMDIClient, &client);
    EXPECT_EQ(client, inner) << "the caption-less document fills the client under the strip";
    Screenshot("document-tabs-2003");
    ::SetWindowLongA(frame->m_hWndMDIClient, GWL_EXSTYLE,
                     ::GetWindowLongA(frame->m_hWndMDIClient, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    // The line above writes the edge bit directly and no message is pumped in between, so the bit
    // must be filtered out while the style is being set, not by a later layout.
    EXPECT_FALSE(hasEdge()) << "nothing brings the edge back while tabs are shown";

    Area().SetDocumentTabsMode(FALSE, UIMDITabOptions());
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_TRUE(hasEdge()) << "tab mode off gives the edge back";
    // The strip object is still there after the mode is switched off; it is hidden, not destroyed.
    EXPECT_FALSE(Area().GetDocumentStrip()->IsWindowVisible()) << "and hides the strip";
}

TEST_F(TabGroupsTest, TabIntoRightZoneMakesAGroupAndOntoTabsMovesBack)
{
    std::vector<CTestChildFrame*> docs = OpenDocs({"One", "Two", "Three"});
    GroupsOn();
    ASSERT_EQ(1u, Area().GetTabGroups().size());
    CUITabWnd* first = Area().GetTabGroups().front();
    ASSERT_EQ(3, first->TabCount());
    // The handle identifies the document through both moves, while its tab index and its group
    // change. It is the active tab because that is the one SplitByDrag takes.
    HWND moved = first->GetTabWindow(first->GetActiveTab())->GetSafeHwnd();
    const CRect whole = ScreenRect(first);

    SplitByDrag();
    ASSERT_EQ(2u, Area().GetTabGroups().size()) << "the right zone makes a group";
    // The new group comes after the old one in the list, matching its place on the right.
    CUITabWnd* second = Area().GetTabGroups()[1];
    EXPECT_EQ(UIMDI_GROUPS_SIDE_BY_SIDE, Area().GetOrientation());
    EXPECT_EQ(2, first->TabCount());
    ASSERT_EQ(1, second->TabCount());
    EXPECT_EQ(moved, second->GetTabWindow(0)->GetSafeHwnd()) << "the dragged document is in the new group";
    EXPECT_EQ(moved, ActiveChild());
    // Right edges are exclusive, so equal values of left.right and right.left mean no gap and no
    // overlap.
    const CRect left = ScreenRect(first), right = ScreenRect(second);
    EXPECT_EQ(left.right, right.left) << "the groups meet";
    EXPECT_EQ(whole.left, left.left);
    EXPECT_EQ(whole.right, right.right);
    // An odd width can't be halved evenly, for example 741 into 370 and 371, hence the tolerance
    // of 1.
    EXPECT_LE(std::abs(left.Width() - right.Width()), 1) << "the new group took the right half";
    EXPECT_TRUE(Area().GetDropFeedback().IsRectEmpty()) << "the feedback is gone after the drop";
    // The tab and its window move separately. This checks that the document's own window really
    // lies within the new group, not just its tab.
    CRect document;
    ::GetWindowRect(moved, &document);
    EXPECT_TRUE(right.PtInRect(document.CenterPoint())) << "the document moved into its group's area";

    // Onto the first group's tabs: the tab moves there and the emptied
    // group goes.
    CRect tabs = first->GetTabArea();
    first->ClientToScreen(&tabs);
    // Aims three quarters along the first group's tab area, at its middle height, so the drop
    // falls on the tabs and not in a zone that splits. After this drop the second group is gone
    // and its pointer must not be used.
    Drag(TabCentre(second, 0), {CPoint(tabs.left + tabs.Width() * 3 / 4, tabs.CenterPoint().y)});
    ASSERT_EQ(1u, Area().GetTabGroups().size()) << "the emptied group goes";
    EXPECT_EQ(first, Area().GetTabGroups().front());
    EXPECT_EQ(3, first->TabCount());
    EXPECT_GE(first->TabFromWindowHandle(moved), 0);
    EXPECT_EQ(UIMDI_GROUPS_UNSPLIT, Area().GetOrientation()) << "one group left: the next split may go either way";
    EXPECT_EQ(whole, ScreenRect(first)) << "the remaining group takes the whole client";
}

TEST_F(TabGroupsTest, DragsThatChangeNothing)
{
    // The cursor and feedback columns describe the state with the button still down. A cursor of 0
    // means that no drag cursor was set.
    const struct
    {
        int docs;
        BOOL outside;
        UINT cursorDuring;
        BOOL feedbackDuring;
        const char* what;
    } cases[] = {
        {2, TRUE, IDC_UI_TABGROUP_NODROP, FALSE, "dragged outside the client: not-allowed cursor"},
        {1, FALSE, 0, FALSE, "one group with one tab does not drag at all"},
    };
    for (const auto& c : cases) {
        std::vector<CTestChildFrame*> docs;
        for (int i = 0; i < c.docs; ++i)
            docs.push_back(frame->OpenDoc(("Still" + std::to_string(i)).c_str()));
        // Asked for again in each round, because the round before ended with all documents closed
        // and no group left.
        GroupsOn();
        ASSERT_EQ(1u, Area().GetTabGroups().size()) << c.what;
        CUITabWnd* group = Area().GetTabGroups().front();
        const CRect rect = ScreenRect(group);
        CRect client;
        ::GetWindowRect(frame->m_hWndMDIClient, &client);
        // The outside target is 12 pixels above the MDI client. The inside one is the same spot
        // that splits a group in SplitByDrag, so the single tab is what keeps the second case from
        // making a group.
        const CPoint target = c.outside ? CPoint(client.CenterPoint().x, client.top - 12)
                                        : CPoint(rect.right - 15, rect.CenterPoint().y);
        // Both start at values that neither case expects, so the checks would fail if the code at
        // the end of the drag did not run.
        UINT cursor = 99;
        BOOL feedback = TRUE;
        // The path first passes 30 pixels below the target. For the outside case that is 18 pixels
        // inside the client, so the drag starts normally and then leaves through the top edge.
        Drag(TabCentre(group, group->GetActiveTab()), {CPoint(target.x, target.y + 30), target}, [&] {
            cursor = Area().GetDragCursorId();
            feedback = !Area().GetDropFeedback().IsRectEmpty();
        });
        EXPECT_EQ(c.cursorDuring, cursor) << c.what;
        EXPECT_EQ(c.feedbackDuring, feedback) << c.what;
        EXPECT_EQ(1u, Area().GetTabGroups().size()) << c.what;
        EXPECT_EQ(c.docs, Area().GetTabGroups().front()->TabCount()) << c.what;
        EXPECT_EQ(rect, ScreenRect(Area().GetTabGroups().front())) << c.what;
        // The next round needs to start without groups. Their removal is finished through posted
        // messages, so the list is checked after those are handled.
        app.CloseAllDocuments(TRUE);
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd())) << c.what;
        EXPECT_TRUE(Area().GetTabGroups().empty()) << "closing every document removes the group: " << c.what;
    }
}

TEST_F(TabGroupsTest, EscapeEndsATabDrag)
{
    OpenDocs({"Esc1", "Esc2"});
    GroupsOn();
    CUITabWnd* group = Area().GetTabGroups().front();
    const CRect rect = ScreenRect(group);
    // Each flag starts at the opposite of what is expected, so a drag that never reached its end
    // fails both checks.
    BOOL feedbackShown = FALSE, feedbackAfterEscape = TRUE;
    Drag(TabCentre(group, group->GetActiveTab()),
         {CPoint(rect.right - 60, rect.CenterPoint().y), CPoint(rect.right - 15, rect.CenterPoint().y)}, [&] {
             feedbackShown = !Area().GetDropFeedback().IsRectEmpty();
             // The button is still down here. Drag releases it afterwards in the same right zone
             // that otherwise makes a group, so the unchanged count shows that the release found
             // no drag to finish.
             Key(VK_ESCAPE);
             Pump(60);
             feedbackAfterEscape = !Area().GetDropFeedback().IsRectEmpty();
         });
    EXPECT_TRUE(feedbackShown) << "the right zone showed the new group's half";
    EXPECT_FALSE(feedbackAfterEscape) << "Escape erased the feedback";
    EXPECT_EQ(1u, Area().GetTabGroups().size()) << "the release after Escape makes no group";
    EXPECT_EQ(2, group->TabCount());
}

TEST_F(TabGroupsTest, BorderDragResizesBothGroups)
{
    OpenDocs({"Left", "Right"});
    GroupsOn();
    SplitByDrag();
    ASSERT_EQ(2u, Area().GetTabGroups().size());
    CUITabWnd* first = Area().GetTabGroups()[0];
    CUITabWnd* second = Area().GetTabGroups()[1];
    // Each border belongs to the group on its left, so the last group has no handle. The test
    // drags the first group's handle.
    ASSERT_EQ(1, first->GetResizeMode()) << "the first group has the border handle on its right";
    EXPECT_EQ(0, second->GetResizeMode()) << "the last group has none";
    const CRect left = ScreenRect(first), right = ScreenRect(second);

    // The handle is given in the group's client coordinates and has to be converted before the
    // pointer can go there.
    CRect handle = first->GetResizeHandleRect();
    first->ClientToScreen(&handle);
    const CPoint grip = handle.CenterPoint();
    // Two steps of 30 pixels at constant height add up to 60. The left group shrinks by that much
    // and the right one grows by it, since the outer edges stay where they were.
    MoveTo(grip);
    Button(TRUE);
    MoveTo(CPoint(grip.x - 30, grip.y));
    MoveTo(CPoint(grip.x - 60, grip.y));
    Button(FALSE);
    Pump(80);
    const CRect newLeft = ScreenRect(first), newRight = ScreenRect(second);
    EXPECT_EQ(left.left, newLeft.left);
    EXPECT_EQ(left.Width() - 60, newLeft.Width()) << "the left group lost what the border moved";
    EXPECT_EQ(newLeft.right, newRight.left) << "the right group follows the border";
    EXPECT_EQ(right.right, newRight.right);

    // Past the minimum inset the border stops 40 pixels from the far edge.
    handle = first->GetResizeHandleRect();
    first->ClientToScreen(&handle);
    MoveTo(handle.CenterPoint());
    Button(TRUE);
    // Aims 50 pixels beyond the far edge. The border stops 40 before it, so the right group keeps
    // a width of 40. The old rectangle still serves, as its right edge did not move.
    MoveTo(CPoint(right.right + 50, grip.y));
    Button(FALSE);
    Pump(80);
    EXPECT_EQ(right.right - 40, ScreenRect(first).right) << "the border keeps the minimum inset";
    EXPECT_EQ(ScreenRect(first).right, ScreenRect(second).left);
}

// The frame's next-window operation (WM_MDINEXT); Wine's own Ctrl+F6 cycles
// the children in Z order without asking the client.
TEST_F(TabGroupsTest, NextWindowWalksTheTabsAcrossGroupsAndWraps)
{
    std::vector<CTestChildFrame*> docs = OpenDocs({"G1", "G2", "G3"});
    GroupsOn();
    CUITabWnd* first = Area().GetTabGroups().front();
    CRect rect = ScreenRect(first);
    // Keeps the right half of the group's screen rectangle as the place for the new group.
    rect.left += rect.Width() / 2;
    // Builds the second group by direct calls instead of a drag. It starts without a tab, so one
    // is moved into it before the layout runs.
    CUITabWnd* second = Area().InsertGroupBeside(first, rect, TRUE);
    ASSERT_NE(second, nullptr);
    Area().MoveTabToGroup(first, second, first->TabFromWindowHandle(docs[2]->GetSafeHwnd()));
    frame->RecalcLayout();
    Pump(60);
    ASSERT_EQ(docs[2]->GetSafeHwnd(), ActiveChild()) << "the moved document is active in the last group";

    // From the last tab of the last group to the first tab of the first,
    // then along the first group into the second again.
    const HWND expected[] = {first->GetTabWindow(0)->GetSafeHwnd(), first->GetTabWindow(1)->GetSafeHwnd(),
                             docs[2]->GetSafeHwnd()};
    for (HWND next : expected) {
        frame->MDINext();
        Pump(80);
        EXPECT_EQ(next, ActiveChild());
        // The active group and its current tab must follow the MDI activation; otherwise the next
        // step would be counted from the wrong tab.
        CUITabWnd* group = Area().GetActiveGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(next, group->GetTabWindow(group->GetActiveTab())->GetSafeHwnd()) << "its tab is current";
    }
}

TEST_F(TabGroupsTest, ThreeGroupsInBothLooks)
{
    // Each pass applies its look while no document is open and closes its documents at the end, so
    // the second pass builds its groups from nothing.
    for (UINT look : {(UINT)LookCommandBase, (UINT)LookCommandOffice2003}) {
        ASSERT_TRUE(ApplyLook(nullptr, look));
        std::vector<CTestChildFrame*> docs = OpenDocs({"North", "East", "South", "West"});
        GroupsOn();
        CUITabWnd* first = Area().GetTabGroups().front();
        // Each split halves the last group, so the widths come to about a half, a quarter and a
        // quarter. Each also takes tab 0 of the first group, whose count goes from 4 to 3 to 2.
        for (int split = 0; split < 2; ++split) {
            CUITabWnd* last = Area().GetTabGroups().back();
            CRect rect = ScreenRect(last);
            rect.left += rect.Width() / 2;
            CUITabWnd* created = Area().InsertGroupBeside(last, rect, TRUE);
            ASSERT_NE(created, nullptr);
            Area().MoveTabToGroup(first, created, 0);
        }
        frame->RecalcLayout();
        Pump(80);
        ASSERT_EQ(3u, Area().GetTabGroups().size());
        // Walks from left to right: each group must begin where the one before ended, starting at
        // the first group's left edge. A gap, an overlap or a wrong list order would break the
        // chain.
        int position = ScreenRect(first).left;
        for (CUITabWnd* group : Area().GetTabGroups()) {
            EXPECT_EQ(position, ScreenRect(group).left) << "groups side by side without gaps";
            position = ScreenRect(group).right;
        }
        EXPECT_EQ(2, first->TabCount());
        Screenshot(look == LookCommandBase ? "groups-base" : "groups-2003");
        app.CloseAllDocuments(TRUE);
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
        EXPECT_TRUE(Area().GetTabGroups().empty());
    }
}

} // namespace
