// Toolbars in customise mode: the switch, where a dragged item would land
// (insertion point and mark), group separators made by a drop on the item's
// own place, real OLE drags between and within bars (the drag loop holds the
// test's thread, so a helper thread plays the mouse), items dragged out of an
// open popup, and the button menu with each of its commands.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdio.h>
#include <memory>
#include <string>
#include <vector>
#include "framework/CmdTarget.h"
#include "framework/Menu.h"
#include "framework/Ole.h"
#include "framework/Wnd.h"
#include "ui/customize/ButtonLookDlg.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarDragSource.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/DockBar.h"

using namespace uitest;

namespace {

// The expected item lists further down spell these ids out as numbers, such as "57665,|,57664", so
// a changed value here means changing those strings too. In the quoted resource strings the part
// after the newline is the one that tests later see as an item's text ("About").
const UINT kExit = 57665;    // "Quit the application\nExit"
const UINT kAbout = 57664;   // "Display program information\nAbout"
const UINT kStatus = 59393;  // "...\nToggle Status Bar"
// The display mode test depends on this id having no string: an item with empty text and no string
// to fetch is the one case where asking for text ends in showing the image.
const UINT kPlainA = 40002;  // no command string
const UINT kPlainB = 40003;  // no command string

// A frame that notes the plain commands reaching it and goes no further with them, so tests can
// tell whether a press or a menu choice leaked out of a bar.
class CCustomizeFrame : public CTestDockFrame
{
public:
    // In order of arrival and not cleared between the cases of a loop, so one stray command also
    // fails the checks of the cases after it.
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A command from a menu has a zero high word and no control handle, and these are kept
        // from the base class, so kExit leaves nothing but a record. Accelerators (high word 1)
        // and notifications that carry a control's handle go on as usual.
        if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// A step of the helper thread's input: an input event, a pause, or a call
// made while the drag loop holds the test's thread; each comes after a
// pause and once the input before has been taken.
struct Step
{
    INPUT input = {};
    // A flag of its own is needed because a zeroed INPUT is a valid mouse event, so the
    // structure's content can't say "nothing to send". With this false and no call, the step is a
    // bare pause.
    bool send = false;
    // Runs on the helper thread while the test's thread sits in the drag loop, so it has to keep
    // to things that are fine from another thread.
    void (*call)(void*) = nullptr;
    void* context = nullptr;
};

Step Do(INPUT in)
{
    Step s;
    s.input = in;
    s.send = true;
    return s;
}

Step Wait() { return Step(); }

Step Call(void (*fn)(void*), void* context)
{
    Step s;
    // The context is kept as a bare pointer, so what it points to must live until WhilePlaying
    // returns. The mark test passes a local declared before the call.
    s.call = fn;
    s.context = context;
    return s;
}

// Thread procedure of the helper. It reads the caller's vector in place, and since each step is
// preceded by a 120 ms pause, five steps take at least 600 ms.
DWORD WINAPI PlaySteps(LPVOID param)
{
    const std::vector<Step>* steps = static_cast<const std::vector<Step>*>(param);
    for (const Step& s : *steps) {
        ::Sleep(120);
        ForegroundInputTaken();
        if (s.send) {
            // SendInput wants a pointer to writable data while the steps are const, hence the
            // copy.
            INPUT in = s.input;
            ::SendInput(1, &in, sizeof(in));
        }
        if (s.call)
            s.call(s.context);
    }
    return 0;
}

// Runs start() on this thread (it may block in a drag or menu loop) while a
// helper thread plays the steps; pumps until both are done.
template <class F> void WhilePlaying(const std::vector<Step>& steps, F start)
{
    // The thread gets the address of the caller's vector, not a copy. That holds even for a
    // temporary list, because this function returns only after the thread has ended. PlaySteps
    // casts the pointer back to const, so the const_cast merely gets it through the void
    // parameter.
    HANDLE player = ::CreateThread(nullptr, 0, PlaySteps, const_cast<std::vector<Step>*>(&steps), 0, nullptr);
    // A failed ASSERT here leaves this function but not the test that called it; start() then
    // isn't run, so no button is left pressed by it.
    ASSERT_NE(player, nullptr);
    // The helper sleeps 120 ms before its first step, which gives start() time to press the button
    // and enter the modal loop before the next event arrives.
    start();
    // start() may return before the steps are used up, for example when Escape ends a drag and a
    // release is still to come. Pumping between short waits lets the windows handle those late
    // events.
    while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(player);
    // The helper ending only means that its last event was sent; the windows may still have to
    // deal with it, and the tests check results right after this.
    PumpUntilInputHandled();
}

// The Button Appearance dialog's answer for the next runs, and what it saw.
struct LookAnswer
{
    // Cancel is the default, so a test that wants the dialog confirmed has to set IDOK after
    // resetting g_look.
    INT_PTR answer = IDCANCEL;
    int runs = 0;
    // Kept to compare addresses with the bar's item; it is not owned here.
    CUIToolbarButton* item = nullptr;
    CWnd* parent = nullptr;
    // Copied at the moment the dialog runs, since the item's text may change or the item may go
    // afterwards.
    CString textSeen;
    int imageToGive = -1;  // >= 0: the dialog gives the item this image
};
// A global, because the responder receives the dialog and no context of its own. SetUp resets it
// for each test, and looping tests reset it again for each case so that runs starts from 0.
LookAnswer g_look;

// Takes the place of the user in the Button Appearance dialog: it notes what the dialog was given
// and returns the prepared answer as its result. No window waits for input, so the command under
// test runs straight through.
INT_PTR AnswerLook(CUIButtonLookDlg& dialog)
{
    g_look.runs++;
    g_look.item = dialog.GetItem();
    g_look.parent = dialog.GetParentWnd();
    g_look.textSeen = dialog.GetItem() ? dialog.GetItem()->m_strText : CString();
    // The image is set before the answer goes back, so the command's code finds it on the item
    // when it looks. With IDCANCEL the item is left alone even if imageToGive is 0.
    if (g_look.answer == IDOK && g_look.imageToGive >= 0 && dialog.GetItem())
        dialog.GetItem()->SetImage(g_look.imageToGive);
    return g_look.answer;
}

class ToolBarCustomizeTest : public ::testing::Test
{
protected:
    // Sets up the state shared by all bars first, then the frame, then two bars docked in it. OLE
    // has to be initialised before the bars exist, as they are drop targets and drag sources.
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        // The map of command images is shared by the whole process, so entries left by an earlier
        // test would give images to items that are meant to have none.
        GetCommandImageMap()->Clear();
        g_look = LookAnswer();
        CUIButtonLookDlg::s_responder = AnswerLook;
        frame = new CCustomizeFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 660, 460)));
        for (CUIToolBar* bar : {&barA, &barB}) {
            ASSERT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, bar == &barA ? 0xE800 : 0xE801));
            bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
            ASSERT_TRUE(frame->dockManager.DockBarToEdge(bar, 0, nullptr));
        }
        ::SetForegroundWindow(frame->GetSafeHwnd());
        // Synthetic keys go to the focus window of the foreground thread. Without both calls
        // Escape, Ctrl and the menu mnemonic could end up in some other window.
        frame->SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        // The mode is one switch for all bars; left on, it would make the next test's
        // SetCustomizeMode(TRUE) answer FALSE and fail its assertion.
        CUIToolBar::SetCustomizeMode(FALSE);
        CUIButtonLookDlg::s_responder = nullptr;
        // A test that stopped at a failed ASSERT may leave a popup open. It is closed while the
        // bar that opened it still has its window.
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(30);
        // The bars are members of the fixture, so their windows are taken down here while the
        // objects are still whole, and before the parent frame goes.
        barA.DestroyWindow();
        barB.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        // Drops MFC's temporary wrapper objects for handles, which would normally go in idle time;
        // these tests run no MFC idle loop of their own.
        AfxDeleteTempMaps();
    }
    // Items from ids (0 a separator), each showing its command's text.
    void Fill(CUIToolBar& bar, std::initializer_list<UINT> ids)
    {
        // Fill replaces the bar's content, so item pointers and rectangles taken before the call
        // are of no use after it.
        bar.RemoveAllButtons();
        for (UINT id : ids) {
            if (id == 0) {
                ASSERT_GE(bar.InsertSeparator(), 0);
                continue;
            }
            char text[16];
            // At most two digits follow the I: 57665 gives "I65" and 40002 gives "I2". The popup
            // test checks for that "I2" after a drag, so the pattern can't change alone.
            snprintf(text, sizeof(text), "I%u", id % 100);
            ASSERT_GE(bar.InsertButton(new CUIToolbarButton(id, -1, text)), 0);
        }
        Relayout();
    }
    void Relayout()
    {
        // Both bars are laid out whichever one changed, and the frame comes after them so that it
        // places them by their new sizes. Tests that insert items directly call this before asking
        // for item rectangles.
        barA.AdjustLayout();
        barB.AdjustLayout();
        frame->RecalcLayout();
        Pump(50);
    }
    static CPoint ItemPoint(CUIToolBar& bar, int index, int dx = 0)
    {
        // The rectangle is in the bar's client coordinates and the mouse needs screen coordinates.
        // The point is good until the next layout, so it is best taken just before use.
        CRect rect;
        bar.GetButtonRect(index, &rect);
        CPoint p = rect.CenterPoint();
        p.x += dx;
        bar.ClientToScreen(&p);
        return p;
    }
    static std::string Ids(CUIToolBar& bar)
    {
        // Separators print as "|" and keep their place in the count, so {kExit, 0, kAbout} reads
        // "57665,|,57664". Hidden separators print as well, which lets a test see that one was
        // kept.
        std::string s;
        for (int i = 0; i < bar.GetButtonCount(); i++)
            s += (s.empty() ? "" : ",") +
                 (bar.GetButton(i)->IsSeparator() ? std::string("|") : std::to_string(bar.GetItemId(i)));
        return s;
    }
    // Presses the item with the real mouse; the steps finish the drag.
    void DragItem(CUIToolBar& bar, int index, const std::vector<Step>& rest)
    {
        MoveTo(ItemPoint(bar, index));
        // The press is made on this thread, which then stays in the drag loop. The steps must
        // therefore contain a button release, or the drag wouldn't end.
        WhilePlaying(rest, [] { Button(TRUE); });
    }
    // A press in customise mode starts a drag, whose loop holds this thread
    // until the release: the helper thread releases.
    static void ClickInCustomizeMode(CPoint at)
    {
        MoveTo(at);
        // The wait and the release each come after a 120 ms pause, so the button stays down for
        // roughly 240 ms. The pointer doesn't move meanwhile, so the item is selected and stays
        // where it is.
        WhilePlaying({Wait(), Do(ButtonInput(FALSE))}, [] { Button(TRUE); });
    }
    // Leaves the press rectangle, then goes to the point.
    static std::vector<Step> MovesTo(CPoint from, CPoint to)
    {
        // The drop takes place one pixel right of the given point, since the last move goes there
        // to give the target a further move event. Callers must choose a point with that pixel to
        // spare: r.right - 3 becomes r.right - 2, still in the same item.
        return {Do(MouseMoveInput(CPoint(from.x + 2, from.y + 14))), Do(MouseMoveInput(CPoint(from.x + 6, from.y + 40))),
                Do(MouseMoveInput(to)), Do(MouseMoveInput(CPoint(to.x + 1, to.y)))};
    }

    CCustomizeFrame* frame = nullptr;
    CUIToolBar barA;
    CUIToolBar barB;
};

// ---- The switch ----

TEST_F(ToolBarCustomizeTest, SwitchingToTheCurrentValueAnswersFalseAndChangesNothing)
{
    Fill(barA, {kExit, kAbout});
    barA.SetHotIndex(1);
    struct Case
    {
        BOOL on;
        BOOL answer;
    } cases[] = {{TRUE, TRUE}, {TRUE, FALSE}, {FALSE, TRUE}, {FALSE, FALSE}};
    // The order of the cases matters, because each starts in the mode the one before it left: off
    // to on, on to on, on to off, off to off.
    for (const Case& c : cases) {
        // Set again for each case, since a real switch puts it back to -1 and the next case would
        // then have nothing to show.
        barA.SetHotIndex(1);
        EXPECT_EQ(CUIToolBar::SetCustomizeMode(c.on), c.answer) << "to " << c.on;
        EXPECT_EQ(CUIToolBar::IsCustomizeMode(), c.on);
        EXPECT_EQ(barA.GetHotIndex(), c.answer ? -1 : 1)
            << "to " << c.on << ": only a real switch resets the bars' hot item";
    }
}

TEST_F(ToolBarCustomizeTest, LeavingCustomiseModeClearsTheSelectedToolbar)
{
    Fill(barA, {kExit, kAbout});
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
    ClickInCustomizeMode(ItemPoint(barA, 1));
    // Asserted so that the null expected after the switch can't come from a selection that was
    // never made.
    ASSERT_EQ(CUIToolBar::GetSelectedToolbar(), &barA) << "a press selects the bar";
    EXPECT_EQ(barA.GetSelectedIndex(), 1);
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(FALSE));
    EXPECT_EQ(CUIToolBar::GetSelectedToolbar(), nullptr);
    EXPECT_EQ(barA.GetSelectedIndex(), -1);
}

TEST_F(ToolBarCustomizeTest, HidingTheSelectedToolbarClearsTheSelection)
{
    Fill(barA, {kExit, kAbout});
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
    ClickInCustomizeMode(ItemPoint(barA, 0));
    ASSERT_EQ(CUIToolBar::GetSelectedToolbar(), &barA);
    // The selection is one for all bars, so hiding the unselected bar first shows that the
    // clearing depends on which bar is hidden.
    barB.ShowWindow(SW_HIDE);
    EXPECT_EQ(CUIToolBar::GetSelectedToolbar(), &barA) << "hiding another bar changes nothing";
    barA.ShowWindow(SW_HIDE);
    EXPECT_EQ(CUIToolBar::GetSelectedToolbar(), nullptr);
    EXPECT_EQ(barA.GetSelectedIndex(), -1);
}

TEST_F(ToolBarCustomizeTest, EveryBarRegistersItsDropTarget)
{
    // Customise mode is still off here, so the registration belongs to having a window and not to
    // the switch.
    EXPECT_TRUE(barA.IsDropTargetRegistered());
    EXPECT_TRUE(barB.IsDropTargetRegistered());
}

// ---- Insertion point ----

TEST_F(ToolBarCustomizeTest, InsertionPointOnAHorizontalBar)
{
    Fill(barA, {kExit, kAbout, kStatus});
    CRect first, second, last, client;
    barA.GetButtonRect(0, &first);
    barA.GetButtonRect(1, &second);
    barA.GetButtonRect(2, &last);
    barA.GetClientRect(&client);
    const int y = second.CenterPoint().y;
    struct Case
    {
        const char* what;
        CPoint point;
        // An example with items at 2..30 and 30..58: x = 44 is the exact middle of the second and
        // gives index 1 with the mark at 27..33, while x = 56 gives index 2 with the mark at
        // 55..61. The mark straddles the border, 3 pixels to each side, unless the client area's
        // edge pushes it in.
        int index;
        int markLeft;  // expected left edge of the 6-pixel mark; ignored for -1
    } cases[] = {
        {"left half of the first item", CPoint(first.left + 1, y), 0, std::max((int)client.left, first.left - 3)},
        {"exact middle goes before", CPoint(second.left + second.Width() / 2, y), 1, second.left - 3},
        {"right half goes after", CPoint(second.right - 2, y), 2, second.right - 3},
        {"right of the last item, pulled inside the client area", CPoint(last.right + 20, y), 3,
         std::min(last.right - 3, (int)client.right - 6)},
        {"negative y counts as the first row", CPoint(second.right - 2, -5), 2, second.right - 3},
        {"below every row", CPoint(second.left + 2, 3 * barA.GetButtonRowHeight() + 4), -1, 0},
    };
    for (const Case& c : cases) {
        CRect mark;
        EXPECT_EQ(barA.FindInsertionPoint(c.point, mark), c.index) << c.what;
        // Outside every row the answer is -1 and the mark must come back empty, so there is no
        // geometry to compare.
        if (c.index < 0) {
            EXPECT_TRUE(mark.IsRectEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(mark.left, c.markLeft) << c.what;
        EXPECT_EQ(mark.Width(), 6) << c.what;
        // One item's top and bottom serve for all cases because the three items share a single
        // row.
        EXPECT_EQ(mark.top, second.top) << c.what << ": the mark spans the item's height";
        EXPECT_EQ(mark.bottom, second.bottom) << c.what;
    }
}

TEST_F(ToolBarCustomizeTest, InsertionPointOnWrappedRows)
{
    Fill(barA, {kExit, kAbout, kStatus, kPlainA});
    // Two rows as the layout wraps a narrow bar: a gap of 5 between them.
    const int h = barA.GetButtonRowHeight();
    const CRect rects[] = {CRect(2, 0, 30, h), CRect(30, 0, 58, h), CRect(2, h + 5, 30, 2 * h + 5),
                           CRect(30, h + 5, 58, 2 * h + 5)};
    // The rectangles are written straight into the items, and no layout may run between here and
    // the checks, as it would replace them.
    for (int i = 0; i < 4; i++)
        barA.GetButton(i)->SetRect(rects[i]);
    // The middle of the second row: for h = 22 that row covers 27..49 and this is 38.
    const int row2 = h + 5 + h / 2;
    struct Case
    {
        const char* what;
        CPoint point;
        int index;
    } cases[] = {
        {"first row, right of its last item", CPoint(80, h / 2), 1},
        {"second row, left half of its first item", CPoint(8, row2), 2},
        {"second row, right of its last item", CPoint(80, row2), 4},
        {"below the second row", CPoint(8, 3 * (h + 5) + 2), -1},
    };
    for (const Case& c : cases) {
        CRect mark;
        EXPECT_EQ(barA.FindInsertionPoint(c.point, mark), c.index) << c.what;
    }
}

TEST_F(ToolBarCustomizeTest, InsertionPointOnAVerticalBarAndAnEmptyBar)
{
    CUIToolBar barV;
    ASSERT_TRUE(barV.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 0xE802));
    barV.SetEnabledAlignment(CBRS_ALIGN_ANY);
    // The left dock bar's id is passed to DockBarToEdge so that the bar really lies vertically;
    // the halves of an item are then judged by y instead of x.
    CUIDockBar* left = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_LEFT);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(frame->dockManager.DockBarToEdge(&barV, left->GetDockBarId(), nullptr));
    Fill(barV, {kExit, kAbout});
    // Fill lays out barA and barB but knows nothing of this local bar, so it needs its own call
    // before its rectangles are read.
    barV.AdjustLayout();
    Pump(30);
    ASSERT_FALSE(barV.IsHorizontal());
    CRect first, second;
    barV.GetButtonRect(0, &first);
    barV.GetButtonRect(1, &second);
    const int x = first.CenterPoint().x;
    struct Case
    {
        const char* what;
        CPoint point;
        int index;
        // The same rule as on a horizontal bar, turned: the mark starts 3 pixels above the border
        // between items and is held at 0 at the top. Past the last item the answers differ,
        // though: here it is -1, where a horizontal bar appends.
        int markTop;
    } cases[] = {
        {"upper half of the first item", CPoint(x, first.top + 1), 0, std::max(0, first.top - 3)},
        {"lower half of the first item", CPoint(x, first.bottom - 2), 1, first.bottom - 3},
        {"middle of the second item goes before", CPoint(x, second.top + second.Height() / 2), 1, second.top - 3},
        {"below every item", CPoint(x, second.bottom + 30), -1, 0},
    };
    for (const Case& c : cases) {
        CRect mark;
        EXPECT_EQ(barV.FindInsertionPoint(c.point, mark), c.index) << c.what;
        if (c.index >= 0) {
            EXPECT_EQ(mark.top, c.markTop) << c.what;
            EXPECT_EQ(mark.Height(), 6) << c.what;
        }
    }
    barV.RemoveAllButtons();
    CRect mark, client;
    barV.GetClientRect(&client);
    EXPECT_EQ(barV.FindInsertionPoint(CPoint(3, 3), mark), 0) << "an empty bar takes the item at 0";
    EXPECT_EQ(mark, client) << "the mark of an empty bar is the whole client area";
    // TearDown doesn't know this bar, so its window is destroyed here while its parent frame still
    // exists.
    barV.DestroyWindow();
}

// ---- Group separators from a drop on the item's own place ----

TEST_F(ToolBarCustomizeTest, MovementAlongTheBarEditsTheGroupSeparator)
{
    struct Case
    {
        const char* what;
        std::initializer_list<UINT> items;
        // An index into the list with separators counted, so in {kExit, 0, kAbout} kAbout is 2 and
        // the separator before it is 1.
        int item;
        // Movement along the bar from press to drop. The limit is 6 pixels either way: +6 puts a
        // separator before the item, -6 takes away the one already there, and 5 is too little for
        // both.
        int dx;
        bool invisibleSeparator;
        const char* after;
    } cases[] = {
        {"6 forward inserts a separator", {kExit, kAbout, kStatus}, 1, 6, false, "57665,|,57664,59393"},
        {"5 forward does nothing", {kExit, kAbout, kStatus}, 1, 5, false, "57665,57664,59393"},
        {"forward after a separator adds none", {kExit, 0, kAbout}, 2, 9, false, "57665,|,57664"},
        {"6 back removes the separator", {kExit, 0, kAbout}, 2, -6, false, "57665,57664"},
        {"5 back does nothing", {kExit, 0, kAbout}, 2, -5, false, "57665,|,57664"},
        {"an invisible separator stays", {kExit, 0, kAbout}, 2, -8, true, "57665,|,57664"},
        {"the first item never gets one", {kExit, kAbout}, 0, 10, false, "57665,57664"},
    };
    for (const Case& c : cases) {
        Fill(barA, c.items);
        if (c.invisibleSeparator)
            barA.GetButton(1)->SetVisible(FALSE);
        // Called directly, with no drag and customise mode off, so the rule is tested by itself.
        // The points also differ by 40 pixels vertically; as the 5-pixel cases change nothing,
        // movement across the bar evidently doesn't count.
        barA.UpdateGroupSeparator(barA.GetButton(c.item), CPoint(10, 5), CPoint(10 + c.dx, 5 + 40));
        EXPECT_EQ(Ids(barA), c.after) << c.what;
    }
    // Another bar's item is not this bar's business.
    Fill(barA, {kExit, kAbout});
    Fill(barB, {kStatus, kPlainA});
    // 20 pixels forward would be enough for a separator, so both lists staying as they are shows
    // that the item has to belong to the bar that is asked.
    barA.UpdateGroupSeparator(barB.GetButton(1), CPoint(0, 0), CPoint(20, 0));
    EXPECT_EQ(Ids(barA), "57665,57664");
    EXPECT_EQ(Ids(barB), "59393,40002");
}

// ---- Real drags ----

TEST_F(ToolBarCustomizeTest, DraggedItemsLandWhereTheMarkWas)
{
    struct Case
    {
        const char* what;
        bool toOtherBar;
        // Counted before the drop, with the dragged item still in place. In the third case kAbout
        // at 1 is dropped after item 2, which is insertion point 3; once its old place closes up
        // it ends at index 2, giving "57665,59393,57664".
        int targetIndex;  // dropped on this item of the target bar
        bool rightHalf;   // in its right half (after it), else its left
        bool ctrl;
        const char* afterA;
        const char* afterB;
    } cases[] = {
        {"moved to another bar", true, 1, false, false, "57665,59393", "40002,57664,40003"},
        {"copied to another bar with Ctrl", true, 0, false, true, "57665,57664,59393", "57664,40002,40003"},
        {"moved after a later item of its bar", false, 2, true, false, "57665,59393,57664", "40002,40003"},
        {"moved before an earlier item of its bar", false, 0, false, false, "57664,57665,59393", "40002,40003"},
    };
    for (const Case& c : cases) {
        Fill(barA, {kExit, kAbout, kStatus});
        Fill(barB, {kPlainA, kPlainB});
        // SetCustomizeMode answers TRUE for a real change only, so this assertion relies on the
        // mode being switched off again at the end of each case.
        ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
        CUIToolBar& target = c.toOtherBar ? barB : barA;
        CRect r;
        target.GetButtonRect(c.targetIndex, &r);
        // 3 pixels from the edge keeps the point clearly in the chosen half, also after the extra
        // pixel that MovesTo adds.
        CPoint to(c.rightHalf ? r.right - 3 : r.left + 3, r.CenterPoint().y);
        target.ClientToScreen(&to);
        std::vector<Step> steps = MovesTo(ItemPoint(barA, 1), to);
        // Wine reads the modifiers from the pointer events: Ctrl goes down
        // after the last move and stays until the drag loop saw the release.
        if (c.ctrl)
            steps.insert(steps.end(), {Do(KeyInput(VK_CONTROL, TRUE)), Wait(), Wait()});
        // The release is put between the Ctrl press and its release, so the drop sees Ctrl held
        // down and copies. Without Ctrl the same drop moves the item.
        steps.push_back(Do(ButtonInput(FALSE)));
        if (c.ctrl)
            steps.insert(steps.end(), {Wait(), Wait(), Do(KeyInput(VK_CONTROL, FALSE))});
        DragItem(barA, 1, steps);
        EXPECT_EQ(Ids(barA), c.afterA) << c.what;
        EXPECT_EQ(Ids(barB), c.afterB) << c.what;
        // Checked on the target, which is barA itself in the last two cases.
        EXPECT_EQ(target.GetInsertionIndex(), -1) << c.what << ": the mark goes with the drop";
        // The press that starts a drag must not also run the item's command.
        EXPECT_TRUE(frame->commands.empty()) << c.what;
        CUIToolBar::SetCustomizeMode(FALSE);
    }
}

TEST_F(ToolBarCustomizeTest, DropOnItsOwnPlaceAfterSixPixelsForwardStartsAGroup)
{
    struct Case
    {
        const char* what;
        // The distance between press and drop along the bar; the trip of 30 pixels down and back
        // is there just to get the drag going.
        int dx;
        const char* after;
    } cases[] = {
        {"6 pixels forward", 6, "57665,|,57664,59393"},
        {"4 pixels forward", 4, "57665,57664,59393"},
    };
    for (const Case& c : cases) {
        Fill(barA, {kExit, kAbout, kStatus});
        ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
        CRect r;
        barA.GetButtonRect(1, &r);
        // The press is left of the centre so that the drop point stays in
        // the item's left half (its own place) whatever the distance.
        CPoint from(r.left + 2, r.CenterPoint().y);
        barA.ClientToScreen(&from);
        // With dx = 6 the drop is at r.left + 8. This stays in the left half, and so on the item's
        // own place, as long as the item is at least 16 pixels wide.
        const CPoint to(from.x + c.dx, from.y);
        MoveTo(from);
        // Out of the press rectangle (vertically) to start the drag, then
        // back onto the bar at the drop point.
        std::vector<Step> steps = {Do(MouseMoveInput(CPoint(from.x, from.y + 30))),
                                   Do(MouseMoveInput(CPoint(to.x, to.y + 30))), Do(MouseMoveInput(to)),
                                   Do(MouseMoveInput(to)), Do(ButtonInput(FALSE))};
        // DragItem isn't used here because it presses at the item's centre, from where 6 pixels
        // forward would already be in the right half.
        WhilePlaying(steps, [] { Button(TRUE); });
        EXPECT_EQ(Ids(barA), c.after) << c.what;
        CUIToolBar::SetCustomizeMode(FALSE);
    }
}

// What the bar showed while the drag rested over it.
struct MarkProbe
{
    CUIToolBar* bar = nullptr;
    // -2 is neither a real position nor the -1 that stands for no mark, so a probe that didn't run
    // can't pass for either.
    int index = -2;
    CRect mark;
    COLORREF line = CLR_INVALID;
    COLORREF beside = CLR_INVALID;
};

// Called by the helper thread while the test's thread is in the drag loop. The test reads the
// probe only after WhilePlaying has waited for that thread, so no lock is needed. Only the window
// handle is passed to the system here, as MFC keeps its maps of window objects per thread.
void ProbeMark(void* param)
{
    MarkProbe* probe = static_cast<MarkProbe*>(param);
    probe->index = probe->bar->GetInsertionIndex();
    probe->mark = probe->bar->GetInsertionMark();
    CPoint p(probe->mark.left + probe->mark.Width() / 2, probe->mark.top + probe->mark.Height() / 2);
    ::ClientToScreen(probe->bar->GetSafeHwnd(), &p);
    // Reads the colours from the screen, so it checks what is really shown during the drag and not
    // just the state the bar reports.
    HDC screen = ::GetDC(nullptr);
    probe->line = ::GetPixel(screen, p.x, p.y);
    // The mark reaches 3 pixels either side of its centre, so 8 to the left is 5 pixels outside
    // it, where the line's colour must not appear.
    probe->beside = ::GetPixel(screen, p.x - 8, p.y);
    ::ReleaseDC(nullptr, screen);
    // The variable names a file (a Windows path) created when the mark is
    // up, for a screenshot taken from outside during the pause.
    if (const char* ready = getenv("ORVANE_MARK_PAUSE")) {
        // The file is empty; its existence is the signal. The pause that follows blocks the helper
        // thread and not the drag, so the mark stays up for those four seconds.
        HANDLE file = ::CreateFileA(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        ::Sleep(4000);
    }
}

TEST_F(ToolBarCustomizeTest, InsertionMarkShowsWhileTheDragRestsOverABar)
{
    Fill(barA, {kExit, kAbout, kStatus});
    Fill(barB, {kPlainA, kPlainB});
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
    CRect r;
    barB.GetButtonRect(1, &r);
    CPoint to(r.left + 2, r.CenterPoint().y);
    barB.ClientToScreen(&to);
    MarkProbe probe;
    probe.bar = &barB;
    std::vector<Step> steps = MovesTo(ItemPoint(barA, 0), to);
    // The probe has to come before Escape, which ends the drag and removes the mark. The release
    // afterwards drops nothing; it just brings the mouse button back up for the next test.
    steps.insert(steps.end(), {Wait(), Call(ProbeMark, &probe), Do(KeyInput(VK_ESCAPE, TRUE)),
                               Do(KeyInput(VK_ESCAPE, FALSE)), Do(ButtonInput(FALSE))});
    DragItem(barA, 0, steps);
    EXPECT_EQ(probe.index, 1) << "the mark sits before the item under the pointer";
    EXPECT_EQ(probe.mark.Width(), 6);
    EXPECT_EQ(probe.line, GetGlobalData().colorButtonText) << "the mark's line is drawn in the text colour";
    EXPECT_NE(probe.beside, probe.line) << "only the mark is drawn";
    EXPECT_EQ(barB.GetInsertionIndex(), -1) << "a cancelled drag takes the mark away";
    EXPECT_EQ(Ids(barA), "57665,57664,59393") << "Escape changes nothing";
    EXPECT_EQ(Ids(barB), "40002,40003");
}

// The drop target judges the data and the mode, whoever drags.
TEST_F(ToolBarCustomizeTest, DropTargetTakesOnlyToolbarItemsInCustomiseMode)
{
    Fill(barB, {kPlainA, kPlainB});
    struct Case
    {
        const char* what;
        bool itemData;
        BOOL customize;
        DROPEFFECT effect;
        const char* after;
    } cases[] = {
        {"an item in customise mode", true, TRUE, DROPEFFECT_MOVE, "57664,40002,40003"},
        {"an item outside customise mode", true, FALSE, DROPEFFECT_NONE, "40002,40003"},
        {"text without the item format", false, TRUE, DROPEFFECT_NONE, "40002,40003"},
    };
    for (const Case& c : cases) {
        Fill(barB, {kPlainA, kPlainB});
        // The answer isn't asserted, because in the second case the mode is already off and the
        // call rightly returns FALSE.
        CUIToolBar::SetCustomizeMode(c.customize);
        COleDataSource data;
        if (c.itemData) {
            // The item lives only to the end of this block, before the drag begins, so the data
            // object must hold all that the drop needs to build a new item.
            CUIToolbarButton item(kAbout, -1, "About");
            ASSERT_TRUE(item.PrepareDragData(data));
        } else {
            // Five letters and the terminating zero make 6 bytes.
            HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 6);
            memcpy(::GlobalLock(text), "About", 6);
            ::GlobalUnlock(text);
            // From here on the data source owns the memory, which is why it isn't freed here.
            data.CacheGlobalData(CF_TEXT, text);
        }
        CRect r;
        barB.GetButtonRect(0, &r);
        CPoint to(r.left + 2, r.CenterPoint().y);
        barB.ClientToScreen(&to);
        // The button goes down on the frame's empty client area; the drag
        // starts at once and the helper thread carries it to the bar.
        CPoint start(300, 300);
        frame->ClientToScreen(&start);
        MoveTo(start);
        // Pressed outside WhilePlaying because the frame's empty area starts no loop of its own.
        // The button must be down before DoDragDrop, which would otherwise find it released and
        // end at once.
        Button(TRUE);
        // A value that matches none of the expected effects, in case DoDragDrop is never reached.
        DROPEFFECT effect = (DROPEFFECT)-1;
        std::vector<Step> steps = {Do(MouseMoveInput(CPoint(start.x, start.y - 40))), Do(MouseMoveInput(to)),
                                   Do(MouseMoveInput(CPoint(to.x + 1, to.y))), Wait(), Do(ButtonInput(FALSE))};
        // Copy and move are both offered, so a result of DROPEFFECT_NONE is the target's refusal
        // and not a limit set by the source. No toolbar takes part as the source, so only barB can
        // change.
        WhilePlaying(steps, [&] { effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, nullptr); });
        EXPECT_EQ(effect, c.effect) << c.what;
        EXPECT_EQ(Ids(barB), c.after) << c.what;
        CUIToolBar::SetCustomizeMode(FALSE);
    }
}

// ---- An item dragged out of an open popup ----

TEST_F(ToolBarCustomizeTest, ItemDraggedOutOfAPopupMovesToTheBar)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kAbout, "&About");
    ::AppendMenuA(menu, MF_STRING, kStatus, "&Status Bar");
    // The menu item comes last so that its popup opens clear of the other
    // bar's first item, where the drag ends.
    Fill(barA, {kPlainB, kPlainB, kPlainB});
    // The menu handle is destroyed right after this, and the popup opened later still has its two
    // rows, so the button must have taken over the entries when it was built.
    ASSERT_GE(barA.InsertButton(new CUIToolbarMenuButton(0, menu, -1, "&Menu")), 0);
    ::DestroyMenu(menu);
    Fill(barB, {kPlainA});
    Relayout();
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));

    ClickInCustomizeMode(ItemPoint(barA, 3));
    Pump(200);
    CUIToolbarMenuButton* opener = dynamic_cast<CUIToolbarMenuButton*>(barA.GetButton(3));
    ASSERT_NE(opener, nullptr);
    CUIPopupMenu* popup = opener->GetPopup();
    ASSERT_NE(popup, nullptr) << "a click in customise mode opens the menu for editing";
    CUIPopupMenuBar* popupBar = popup->GetItemsBar();
    ASSERT_NE(popupBar, nullptr);
    // Checked before the drag so that the single row left afterwards proves a move.
    ASSERT_EQ(popupBar->GetButtonCount(), 2);

    CRect r;
    barB.GetButtonRect(0, &r);
    // The right half of the bar's one item means insertion after it, at index 1.
    CPoint to(r.right - 2, r.CenterPoint().y);
    barB.ClientToScreen(&to);
    const CPoint from = ItemPoint(*popupBar, 0);
    MoveTo(from);
    Pump(150);
    MoveTo(from);
    // The drag source is shared by the bars, and the click that opened the menu may have set this
    // flag. Clearing it makes the check after the drag speak for this press alone.
    CUIToolBar::GetDragSource().m_dragStarted = FALSE;
    std::vector<Step> steps = {Wait(), Do(MouseMoveInput(CPoint(from.x + 30, from.y + 2))),
                               Do(MouseMoveInput(CPoint(from.x + 60, from.y))), Do(MouseMoveInput(to)),
                               Do(MouseMoveInput(CPoint(to.x + 1, to.y))), Wait(), Do(ButtonInput(FALSE))};
    WhilePlaying(steps, [] { Button(TRUE); });

    EXPECT_TRUE(CUIToolBar::GetDragSource().m_dragStarted) << "the press on the popup's item starts a drag";
    EXPECT_EQ(Ids(barB), "40002,57664") << "the popup's item lands after the bar's item";
    // Asked before the pointer is used again, because a popup that had closed could no longer be
    // touched.
    ASSERT_TRUE(Alive(popup)) << "customise mode keeps the popup open";
    EXPECT_EQ(Ids(*popupBar), "59393") << "moved, not copied: the popup loses it";

    // Where an item dropped on the popup would go: rows, not columns.
    CRect row;
    // Taken after the drag, as the popup now has one row fewer and its layout may have changed.
    popupBar->GetButtonRect(0, &row);
    struct Case
    {
        const char* what;
        int y;
        // Unlike on a vertical bar, a point below the last row isn't refused but counts as the end
        // of the list: with one row left that is index 1.
        int index;
    } cases[] = {
        {"upper half of the row", row.top + 2, 0},
        {"lower half of the row", row.bottom - 2, 1},
        {"below the last row", row.bottom + 40, 1},
    };
    for (const Case& c : cases) {
        CRect mark;
        EXPECT_EQ(popupBar->FindInsertionPoint(CPoint(row.left + 5, c.y), mark), c.index) << c.what;
        EXPECT_EQ(mark.Height(), 6) << c.what;
    }

    // And back the other way: a bar's plain item dropped into the popup
    // becomes a menu row with its text.
    CPoint into(row.left + 10, row.top + 2);
    popupBar->ClientToScreen(&into);
    const CPoint barItem = ItemPoint(barB, 0);
    MoveTo(barItem);
    std::vector<Step> back = {Wait(), Do(MouseMoveInput(CPoint(barItem.x + 2, barItem.y + 30))),
                              Do(MouseMoveInput(CPoint(into.x, into.y + 20))), Do(MouseMoveInput(into)),
                              Do(MouseMoveInput(CPoint(into.x + 1, into.y))), Wait(), Do(ButtonInput(FALSE))};
    WhilePlaying(back, [] { Button(TRUE); });
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(Ids(*popupBar), "40002,59393") << "dropped above the first row";
    CUIToolbarMenuButton* row0 = dynamic_cast<CUIToolbarMenuButton*>(popupBar->GetButton(0));
    ASSERT_NE(row0, nullptr) << "a menu row, not a plain item";
    // The text that Fill gave the bar's item for 40002, so the change into a menu row kept it.
    EXPECT_STREQ((LPCSTR)row0->m_strText, "I2");
    EXPECT_TRUE(row0->m_showText);
    EXPECT_EQ(Ids(barB), "57664") << "moved out of the bar";
    popup->SendMessage(WM_CLOSE);
    Pump(50);
}

// ---- The button menu ----

class ButtonMenuTest : public ToolBarCustomizeTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it makes the bars and resets the shared state. Its
        // TearDown, which is inherited, switches the mode off again.
        ToolBarCustomizeTest::SetUp();
        ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
    }
    // Runs a command of the button menu without opening the menu: it selects the item the command
    // applies to and sends the message to the bar. SendMessage returns after the command has
    // finished, including any dialog answer, so results can be checked at once. A selection of -1
    // means no item.
    void Command(CUIToolBar& bar, int selected, UINT id)
    {
        bar.SetSelectedIndex(selected);
        bar.SendMessage(WM_COMMAND, id, 0);
        Pump(20);
    }
    // A 16 x 15 image of one colour in the strip; its index.
    static int AddImage(CUIImageStrip& strip, COLORREF colour)
    {
        strip.SetImageSize(CSize(16, 15));
        HDC screen = ::GetDC(nullptr);
        // Made compatible with the screen and not with the memory DC, whose initial bitmap is
        // monochrome and would lose the colour.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 15);
        HDC mem = ::CreateCompatibleDC(screen);
        // The old bitmap is selected back before the new one is handed on, since a bitmap still
        // selected into a DC can't be used or deleted freely.
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        HBRUSH brush = ::CreateSolidBrush(colour);
        RECT all = {0, 0, 16, 15};
        ::FillRect(mem, &all, brush);
        ::DeleteObject(brush);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
        const int index = strip.AddBitmap(bitmap);
        ::DeleteObject(bitmap);
        return index;
    }
};

TEST_F(ButtonMenuTest, DeleteAndStartGroupEditTheItemList)
{
    struct Case
    {
        const char* what;
        std::initializer_list<UINT> items;
        int selected;
        UINT command;
        bool invisibleSeparator;
        const char* after;
        // The selection stays with the item and not with the index: a new separator in front moves
        // it from 1 to 2, and removing one moves it from 2 to 1. Deleting the item leaves -1.
        int selectedAfter;
    } cases[] = {
        {"delete", {kExit, kAbout, kStatus}, 1, 16912, false, "57665,59393", -1},
        {"start group inserts a separator", {kExit, kAbout}, 1, 16917, false, "57665,|,57664", 2},
        {"start group again removes it", {kExit, 0, kAbout}, 2, 16917, false, "57665,57664", 1},
        {"an invisible separator stays, none added", {kExit, 0, kAbout}, 2, 16917, true, "57665,|,57664", 2},
        {"no selection, no change", {kExit, kAbout}, -1, 16912, false, "57665,57664", -1},
    };
    for (const Case& c : cases) {
        Fill(barA, c.items);
        if (c.invisibleSeparator)
            barA.GetButton(1)->SetVisible(FALSE);
        Command(barA, c.selected, c.command);
        EXPECT_EQ(Ids(barA), c.after) << c.what;
        EXPECT_EQ(barA.GetSelectedIndex(), c.selectedAfter) << c.what;
    }
}

TEST_F(ButtonMenuTest, DisplayModesFollowTheDialogAndTheText)
{
    struct Case
    {
        const char* what;
        UINT id;
        UINT command;
        INT_PTR dialog;
        // The dialog is called for when an image is wanted and the item has none; the text command
        // works without it and expects 0.
        int runs;
        BOOL text;
        BOOL image;
    } cases[] = {
        // Items start without image, showing text only.
        {"image, dialog cancelled: flags come back", kExit, 16914, IDCANCEL, 1, TRUE, FALSE},
        {"image, dialog gives one", kExit, 16914, IDOK, 1, FALSE, TRUE},
        {"image and text, cancelled", kExit, 16916, IDCANCEL, 1, TRUE, FALSE},
        {"image and text, OK", kExit, 16916, IDOK, 1, TRUE, TRUE},
        {"text with a text", kExit, 16915, IDCANCEL, 0, TRUE, FALSE},
        {"text without any text falls back to image", kPlainA, 16915, IDCANCEL, 0, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        barA.RemoveAllButtons();
        // An image given to kExit in one case could otherwise be found for the command in the
        // next, which needs to start without any.
        GetCommandImageMap()->Clear();
        CUIToolbarButton* item = new CUIToolbarButton(c.id, -1, c.id == kPlainA ? "" : "Exit");
        item->m_showText = TRUE;
        item->m_showImage = FALSE;
        ASSERT_GE(barA.InsertButton(item), 0);
        Relayout();
        g_look = LookAnswer();
        g_look.answer = c.dialog;
        // Set for every case, but AnswerLook hands it over on IDOK alone, so the cancelled cases
        // still leave the item without an image.
        g_look.imageToGive = 0;
        Command(barA, 0, c.command);
        EXPECT_EQ(g_look.runs, c.runs) << c.what;
        EXPECT_EQ(item->m_showText, c.text) << c.what;
        EXPECT_EQ(item->m_showImage, c.image) << c.what;
    }
}

TEST_F(ButtonMenuTest, ButtonAppearanceGetsTheCommandTextFirst)
{
    // Both answers expect the same, as the text is filled in before the dialog opens and so
    // doesn't depend on how it closes.
    for (INT_PTR answer : {IDCANCEL, IDOK}) {
        barA.RemoveAllButtons();
        CUIToolbarButton* item = new CUIToolbarButton(kAbout, -1, "");
        ASSERT_GE(barA.InsertButton(item), 0);
        Relayout();
        g_look = LookAnswer();
        g_look.answer = answer;
        Command(barA, 0, 16913);
        EXPECT_EQ(g_look.runs, 1);
        EXPECT_EQ(g_look.item, item) << "the dialog edits the selected item";
        EXPECT_EQ(g_look.parent, &barA);
        EXPECT_STREQ((LPCSTR)g_look.textSeen, "About") << "the item's empty text took the command's string";
    }
}

TEST_F(ButtonMenuTest, NewMenuItemIsInsertedOnlyOnOk)
{
    for (INT_PTR answer : {IDCANCEL, IDOK}) {
        Fill(barA, {kExit, kAbout});
        g_look = LookAnswer();
        g_look.answer = answer;
        // The new item goes in at the selected index 1, which moves kAbout on to 2.
        Command(barA, 1, 16918);
        ASSERT_EQ(g_look.runs, 1);
        if (answer == IDCANCEL) {
            EXPECT_EQ(barA.GetButtonCount(), 2) << "cancelled: nothing inserted";
            continue;
        }
        ASSERT_EQ(barA.GetButtonCount(), 3);
        CUIToolbarMenuButton* added = dynamic_cast<CUIToolbarMenuButton*>(barA.GetButton(1));
        ASSERT_NE(added, nullptr) << "a menu item at the selected place";
        // The object the dialog edited is the one inserted, not a copy made afterwards.
        EXPECT_EQ(added, g_look.item);
        EXPECT_EQ(barA.GetSelectedIndex(), 1);
        EXPECT_TRUE(added->m_showText);
        EXPECT_FALSE(added->m_showImage);
        EXPECT_TRUE(added->IsDroppedDown()) << "its empty popup opens for editing";
        // Closed here so that the popup opened by the command isn't left for TearDown.
        added->ClosePopup();
        Pump(30);
    }
}

TEST_F(ButtonMenuTest, ResetToDefaultTakesTheDefaultImageOrShowsText)
{
    struct Case
    {
        const char* what;
        int defaultImage;
        BOOL image;
        BOOL text;
    } cases[] = {
        {"with a default image", 4, TRUE, FALSE},
        {"without one", -1, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        barA.RemoveAllButtons();
        GetCommandImageMap()->Clear();
        // Default images are kept for all bars together, so each case puts its entry back to -1 at
        // the end.
        CUIToolBar::SetDefaultImage(kAbout, c.defaultImage);
        // Starts as far from the default as possible: user image 2, own text, text hidden. Each of
        // these has to be changed by the reset.
        CUIToolbarButton* item = new CUIToolbarButton(kAbout, 2, "Mine", TRUE);
        item->m_showText = FALSE;
        ASSERT_GE(barA.InsertButton(item), 0);
        Relayout();
        // Confirms that the command really had a user image in the map; otherwise finding -1 after
        // the reset would prove nothing.
        ASSERT_EQ(GetCommandImageMap()->GetCommandImage(kAbout, TRUE), 2);
        Command(barA, 0, 16910);
        EXPECT_EQ(item->m_showImage, c.image) << c.what;
        EXPECT_EQ(item->m_showText, c.text) << c.what;
        EXPECT_STREQ((LPCSTR)item->m_strText, "About") << c.what << ": the text comes from the resources";
        EXPECT_EQ(GetCommandImageMap()->GetCommandImage(kAbout, TRUE), -1) << c.what << ": user image forgotten";
        if (c.defaultImage >= 0) {
            EXPECT_FALSE(item->IsUserImage()) << c.what;
            EXPECT_EQ(item->GetImage(), c.defaultImage) << c.what;
        }
        CUIToolBar::SetDefaultImage(kAbout, -1);
    }
}

TEST_F(ButtonMenuTest, CopyButtonImagePutsTheImageOnTheClipboard)
{
    CUIImageStrip userImages;
    const int red = AddImage(userImages, RGB(255, 0, 0));
    ASSERT_GE(red, 0);
    // The strip of user images is set for all bars and the one used here is a local, so the
    // earlier pointer must be back before the test ends.
    CUIImageStrip* savedUser = CUIToolBar::GetUserImages();
    CUIToolBar::SetUserImages(&userImages);
    barA.RemoveAllButtons();
    ASSERT_GE(barA.InsertButton(new CUIToolbarButton(kPlainA, red, "", TRUE)), 0);
    Relayout();
    Command(barA, 0, 16911);

    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The handle belongs to the clipboard: it isn't deleted here, and its pixel is read before the
    // clipboard is closed.
    HBITMAP copied = (HBITMAP)::GetClipboardData(CF_BITMAP);
    COLORREF pixel = CLR_INVALID;
    if (copied) {
        HDC mem = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(mem, copied);
        // (8, 7) is the middle of the 16 x 15 image.
        pixel = ::GetPixel(mem, 8, 7);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::CloseClipboard();
    // Done ahead of the assertion below, which would leave the function on failure with the bars
    // still pointing to the local strip.
    CUIToolBar::SetUserImages(savedUser);
    ASSERT_NE(copied, nullptr) << "a bitmap on the clipboard";
    EXPECT_EQ(pixel, RGB(255, 0, 0)) << "the item's own (user) image";
}

TEST_F(ButtonMenuTest, MenuEntriesFollowTheItem)
{
    struct Case
    {
        const char* what;
        int image;
        BOOL showText;
        BOOL showImage;
        bool separatorBefore;
        bool menuStyle;
        UINT checkedMode;
        bool copyGray;
        bool modesGray;
        bool startGroupChecked;
    } cases[] = {
        {"image only", 0, FALSE, TRUE, false, false, 16914, false, false, false},
        {"image and text after a separator", 0, TRUE, TRUE, true, false, 16916, false, false, true},
        {"text only, no image", -1, TRUE, FALSE, false, false, 16915, true, false, false},
        {"menu-images bar", 0, FALSE, TRUE, false, true, 16914, false, true, false},
    };
    for (const Case& c : cases) {
        barA.RemoveAllButtons();
        // Something has to stand before the tested item, since the start-group entry is expected
        // to be available only because the item isn't first.
        ASSERT_GE(barA.InsertButton(new CUIToolbarButton(kExit, -1, "Exit")), 0);
        if (c.separatorBefore)
            ASSERT_GE(barA.InsertSeparator(), 0);
        CUIToolbarButton* item = new CUIToolbarButton(kAbout, c.image, "About");
        item->m_showText = c.showText;
        item->m_showImage = c.showImage;
        ASSERT_GE(barA.InsertButton(item), 0);
        barA.SetMenuImages(c.menuStyle);
        // Loaded anew for each case, so check marks and greyed entries set for one item don't show
        // up in the next.
        HMENU loaded = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(16102));
        ASSERT_NE(loaded, nullptr) << "menu 16102 in the toolkit's resources";
        // The resource is a menu bar whose first submenu holds the entries. The submenu belongs to
        // the loaded menu and goes with it, so only the latter is destroyed.
        HMENU popup = ::GetSubMenu(loaded, 0);
        EXPECT_TRUE(barA.PrepareButtonContextMenu(item, CMenu::FromHandle(popup))) << c.what;
        auto state = [&](UINT id) { return ::GetMenuState(popup, id, MF_BYCOMMAND); };
        // Going through all three modes shows that exactly one of them is checked.
        for (UINT id : {16914u, 16915u, 16916u})
            EXPECT_EQ((state(id) & MF_CHECKED) != 0, id == c.checkedMode) << c.what << ": mode " << id;
        EXPECT_EQ((state(16911) & MF_GRAYED) != 0, c.copyGray) << c.what << ": copy image";
        EXPECT_EQ((state(16915) & MF_GRAYED) != 0, c.modesGray) << c.what << ": modes";
        EXPECT_EQ((state(16917) & MF_CHECKED) != 0, c.startGroupChecked) << c.what << ": start group";
        EXPECT_EQ((state(16917) & MF_GRAYED) != 0, false) << c.what << ": not the first item";
        if (c.menuStyle)
            EXPECT_TRUE(item->m_showText) << c.what << ": a menu-images bar always shows text";
        ::DestroyMenu(loaded);
        barA.SetMenuImages(FALSE);
    }
}

TEST_F(ButtonMenuTest, RightClickOpensTheMenuAndItsCommandRuns)
{
    Fill(barA, {kExit, kAbout, kStatus});
    const CPoint at = ItemPoint(barA, 1);
    MoveTo(at);
    // The menu's own loop holds this thread: the helper thread picks
    // "&Delete" by its mnemonic.
    std::vector<Step> steps = {Wait(), Do(KeyInput('D', TRUE)), Do(KeyInput('D', FALSE))};
    // Press and release are both sent from this thread, and the menu they open holds it until the
    // helper's D arrives after two pauses, about 240 ms.
    WhilePlaying(steps, [] {
        Press(MOUSEEVENTF_RIGHTDOWN);
        Press(MOUSEEVENTF_RIGHTUP);
    });
    Pump(100);
    EXPECT_EQ(Ids(barA), "57665,59393") << "the right-clicked item was deleted";
    EXPECT_TRUE(frame->commands.empty()) << "the menu's commands stay with the bar";
}

} // namespace
