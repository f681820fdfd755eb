// The toolkit's MDI child frame: a document window without a system menu
// covers the MDI client with its borders outside; taking the system menu
// away and giving it back returns the window to where it was, the client's
// sunken edge with it; the show command a window is activated with depends
// on its system menu and on tab groups; a floating-capable bar docked into
// a document window can no longer float; a size message after the client
// area marked the window as closing changes nothing; and the frame's
// queries (label, icon, document name) of a real document window.
#include "UiTestSupport.h"
#include "MDITestFrame.h"

#include <string>
#include <vector>
#include "ui/docking/DockingControlBar.h"

using namespace uitest;

namespace {

// WS_OVERLAPPEDWINDOW includes WS_SYSMENU, so this style has a system menu; cases that want none
// clear that bit.
const DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

class MDIChildWndTest : public MDITestFrameFixture
{
protected:
    // A document window without a document, made with that style at rect
    // (MDI client coordinates).
    CTestChildFrame* MakeChild(DWORD style, const CRect& rect, LPCSTR title = "Plain")
    {
        // MFC frame windows delete themselves when their window is destroyed, so the child lives
        // on the heap and the tests keep a plain pointer that they don't delete.
        CTestChildFrame* child = new CTestChildFrame;
        if (!child->Create(nullptr, title, style, rect, frame))
            return nullptr;
        // The tests read the placement right after this helper returns, so the frame's posted
        // messages must be handled first. Both failures give null, hence the ASSERT_NE after each
        // call.
        if (!PumpUntilPostedHandled(frame->GetSafeHwnd()))
            return nullptr;
        return child;
    }

    HWND Client() const { return frame->m_hWndMDIClient; }

    // Rectangles in the MDI client's coordinates.
    CRect InClient(HWND window, BOOL clientPart)
    {
        CRect rect;
        // Passing 2 points converts both corners of the rectangle. The client rectangle starts out
        // relative to the window itself, the window rectangle relative to the screen, which is why
        // the second mapping has a null source.
        if (clientPart) {
            ::GetClientRect(window, &rect);
            ::MapWindowPoints(window, Client(), reinterpret_cast<LPPOINT>(&rect), 2);
        } else {
            ::GetWindowRect(window, &rect);
            ::MapWindowPoints(nullptr, Client(), reinterpret_cast<LPPOINT>(&rect), 2);
        }
        return rect;
    }
    CRect ClientArea()
    {
        // The result starts at (0, 0), so a child whose InClient(..., TRUE) equals it matches in
        // position as well as in size.
        CRect rect;
        ::GetClientRect(Client(), &rect);
        return rect;
    }
    BOOL ClientHasEdge() const { return (::GetWindowLongA(Client(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; }
};

TEST_F(MDIChildWndTest, WindowWithoutSystemMenuCoversTheClient)
{
    CTestChildFrame* child = MakeChild(kChildStyle & ~WS_SYSMENU, CRect(40, 30, 260, 200));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(InClient(child->GetSafeHwnd(), TRUE), ClientArea()) << "its client part is the MDI client's";
    // The whole window is larger than its client part, so when the client part fills the MDI
    // client from (0, 0), the caption and borders get negative coordinates.
    const CRect window = InClient(child->GetSafeHwnd(), FALSE);
    EXPECT_LT(window.top, 0) << "the caption and borders lie outside";
    EXPECT_LT(window.left, 0);
    EXPECT_EQ(child->normalRect, CRect(40, 30, 260, 200)) << "where it goes when it gets its caption back";
}

TEST_F(MDIChildWndTest, SystemMenuRemovedAndAddedReturnsToItsPlace)
{
    const CRect place(30, 20, 250, 190);
    CTestChildFrame* child = MakeChild(kChildStyle, place);
    ASSERT_NE(child, nullptr);
    // With a system menu the window sits exactly where it was asked to. This and the edge check
    // fix the starting state that the end of the test compares with.
    ASSERT_EQ(InClient(child->GetSafeHwnd(), FALSE), place);
    ASSERT_TRUE(ClientHasEdge());

    // ModifyStyle without position flags only changes the style bits. The new placement comes from
    // the frame's own reaction, so posted messages are pumped before anything is measured.
    child->ModifyStyle(WS_SYSMENU, 0);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_EQ(InClient(child->GetSafeHwnd(), TRUE), ClientArea()) << "tabbed look: it covers the client";
    EXPECT_FALSE(ClientHasEdge()) << "the sunken edge goes with the caption";
    // The remembered rectangle must still be the original one, not the covering one, or the way
    // back below would have nothing to return to.
    EXPECT_EQ(child->normalRect, place);

    child->ModifyStyle(0, WS_SYSMENU);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_EQ(InClient(child->GetSafeHwnd(), FALSE), place);
    EXPECT_TRUE(ClientHasEdge());
}

TEST_F(MDIChildWndTest, ActivationShowCommandFollowsSystemMenuAndTabGroups)
{
    struct Case
    {
        const char* name;
        DWORD style;
        BOOL tabGroups;
        int showCommand;
        BOOL maximized;
    } cases[] = {
        {"with a system menu: as asked", kChildStyle, FALSE, SW_SHOWNORMAL, FALSE},
        {"without a system menu: maximised", kChildStyle & ~WS_SYSMENU, FALSE, SW_SHOWNORMAL, TRUE},
        {"in tab groups: always normal", kChildStyle, TRUE, SW_SHOWMAXIMIZED, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is set before the child is made, so the window is both created and activated
        // under it.
        frame->GetClientArea().SetTabGroupsMode(c.tabGroups, UIMDITabOptions());
        // Created hidden, so that ActivateFrame is what first shows the window and its show
        // command decides the state.
        CTestChildFrame* child = MakeChild(c.style & ~WS_VISIBLE, CRect(10, 10, 200, 150));
        ASSERT_NE(child, nullptr);
        child->ActivateFrame(c.showCommand);
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
        EXPECT_EQ(child->IsZoomed() != FALSE, c.maximized != FALSE);
        // An MDI client carries the maximised state over to the next window activated, so the
        // maximised window of the second case must be gone before the third begins.
        child->MDIDestroy();
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    }
    frame->GetClientArea().SetTabGroupsMode(FALSE, UIMDITabOptions());
}

TEST_F(MDIChildWndTest, FloatingBarDockedIntoADocumentWindowCannotFloat)
{
    CTestChildFrame* child = MakeChild(kChildStyle, CRect(0, 0, 400, 300));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY));
    // The pane is a local object, so its window is destroyed explicitly at the end of the test,
    // before the object goes out of scope.
    CUIDockingControlBar pane;
    ASSERT_TRUE(pane.CreatePane("Pane", child, CRect(0, 0, 120, 120), TRUE, 0x3001, WS_CHILD | WS_VISIBLE | CBRS_LEFT,
                                UIPANE_TABBED_TABS, UIBAR_CAN_FLOAT | UIBAR_CAN_RESIZE));
    // The pane can float before docking, so the loss seen afterwards comes from DockBar and not
    // from the creation flags.
    ASSERT_TRUE(pane.CanFloat());
    EXPECT_TRUE(child->DockBar(&pane));
    EXPECT_FALSE(pane.CanFloat());
    EXPECT_TRUE(pane.CanResize());
    EXPECT_EQ(pane.GetEnabledAlignment() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_ANY) << "any side of the window";
    EXPECT_FALSE(pane.IsFloating());
    EXPECT_EQ(child->dockManager.LookupBarById(0x3001), &pane);
    pane.DestroyWindow();
}

TEST_F(MDIChildWndTest, SizeMessageWhileClosingChangesNothing)
{
    CTestChildFrame* child = frame->OpenDoc("Sized");
    ASSERT_NE(child, nullptr);
    // The sizes set below are meant for a restored window, not a maximised one.
    frame->MDIRestore(child);
    child->SetWindowPos(nullptr, 0, 0, 300, 220, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* name;
        BOOL closing;
        BOOL viewFollows;
    } cases[] = {{"closing: nothing", TRUE, FALSE}, {"otherwise: the view follows", FALSE, TRUE}};
    // The width grows on every pass, 300 to 340 and then to 380, so each SetWindowPos is a real
    // change of size. The view stays put at 340 and must catch up at 380.
    int width = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        child->closing = c.closing;
        CRect before;
        view->GetWindowRect(&before);
        width += 40;
        child->SetWindowPos(nullptr, 0, 0, width, 220, SWP_NOZORDER | SWP_NOMOVE);
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
        CRect after;
        view->GetWindowRect(&after);
        EXPECT_EQ(after.Width() != before.Width(), c.viewFollows != FALSE) << before.Width() << " -> " << after.Width();
    }
    child->closing = FALSE;
}

TEST_F(MDIChildWndTest, QueriesOfADocumentWindow)
{
    CTestChildFrame* child = frame->OpenDoc("C:\\pictures\\lake.png");
    ASSERT_NE(child, nullptr);
    // A non-null marker that is not dereferenced here: finding null afterwards proves that
    // GetDocumentName wrote to the output itself.
    CObject* state = reinterpret_cast<CObject*>(1);
    EXPECT_STREQ(child->GetDocumentName(&state), "C:\\pictures\\lake.png");
    EXPECT_EQ(state, nullptr);
    CString title;
    child->GetWindowText(title);
    EXPECT_STREQ(child->GetFrameText(), title);
    EXPECT_TRUE(child->CanShowOnTab());
    EXPECT_FALSE(child->IsExcludedFromSave());
    EXPECT_EQ(child->GetUIMDIFrame(), frame);

    // A system icon loaded this way is shared, so the test doesn't destroy it.
    HICON icon = ::LoadIconA(nullptr, (LPCSTR)IDI_INFORMATION);
    child->SetIcon(icon, FALSE);
    EXPECT_EQ(child->GetFrameIcon(), icon) << "the window's own small icon first";

    // MakeChild attaches no document, and the null argument also covers a caller that doesn't want
    // the state object.
    CTestChildFrame* bare = MakeChild(kChildStyle, CRect(0, 0, 200, 150));
    ASSERT_NE(bare, nullptr);
    EXPECT_STREQ(bare->GetDocumentName(nullptr), "") << "no document, no name";
}

} // namespace
