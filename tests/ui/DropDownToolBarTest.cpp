// The drop-down toolbar button: where its popup goes at the work-area
// edges, its archive bytes, and, in the menu test frame with the real mouse,
// a quick click (the default command), a hold (the popup, on the toolkit
// clock and once in real time), a choice (new image, command posted), a
// release outside or another application closing the popup, a hold on the
// menu bar despite the bar's own timer, a hold on an item of a popup menu
// (the mouse reaches the dropped toolbar through the menu's tracking), the
// button without its toolbar, and the button turned into a menu item.
#include "InputSupport.h"
#include "MenuTestFrame.h"
#include "UiTestSupport.h"
#include "tests/framework/ArchiveBytes.h"

#include <stdlib.h>
#include <functional>
#include <string>
#include <iterator>
#include <vector>
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Ole.h"
#include "ui/docking/DockManager.h"
#include "ui/extras/DropDownToolBar.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/PopupMenu.h"
#include "ui/looks/ApplyLook.h"

using namespace uitest;

namespace {

const UINT kSourceId = 0xE900;
// No bar has this id until the last case of the plain-button test makes one, so a button that
// names it starts without a toolbar.
const UINT kMissingSourceId = 0xE9FE;
// The source toolbar's commands; the separator between the second and the
// third does not count for images.
const UINT kSourceCommands[] = {ID_T_ZOOM_IN, ID_T_ZOOM_OUT, 0, ID_T_FIT, ID_T_CUT};
// One flat colour for each command, in order and without a place for the separator, so a single
// screen pixel tells which image is drawn. Fit is at button index 3 but has image 2, the blue one.
const COLORREF kImageColors[] = {RGB(210, 0, 0), RGB(0, 150, 0), RGB(0, 0, 210), RGB(230, 140, 0)};

// Time as the toolkit sees it under test. It moves only when a test adds to it, so a slow machine
// cannot turn a click into a hold. It is a global because the clock hook is a plain function
// without a fixture to read from.
DWORD g_now = 1000;
DWORD DrivenTick() { return g_now; }

// The stored form of a short CString: one length byte, then the characters without a terminator,
// so "Zoom" gives 04 5A 6F 6F 6D. It holds for texts under 255 bytes; MFC writes a longer prefix
// above that.
Bytes Counted(const char* text)
{
    Bytes out(1, (BYTE)strlen(text));
    out.insert(out.end(), text, text + strlen(text));
    return out;
}

// Lowest byte first, as CArchive writes a DWORD: 0xE900 becomes 00 E9 00 00.
Bytes Le32(DWORD v) { return {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; }

void Load(CUIToolbarButton& item, const Bytes& bytes)
{
    // CMemFile takes a pointer to writable memory and reads from it in place. The copy is declared
    // before the file and the archive, so it is destroyed after both of them.
    Bytes copy = bytes;
    CMemFile file(copy.data(), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    item.ArchiveState(ar);
}

// ---- Without windows ----

TEST(DropDownPlacementTest, PopupStaysInsideTheWorkArea)
{
    const CRect work(0, 0, 800, 600);
    const CSize size(40, 120);
    struct Case
    {
        const char* what;
        CPoint wanted;
        // FALSE means there is no button to go above; a popup too low then moves up by its own
        // height from the wanted point.
        BOOL hasButton;
        CRect button;
        // With a vertical bar, a popup that does not fit to the right goes to the bar's other side
        // instead of only sliding in from the edge.
        BOOL verticalParent;
        CRect parentBar;
        // The expected top left corner. At the right edge it is 800 - 40 - 1 = 759, yet a popup
        // ending at exactly 800 is left at 760. Beside the vertical bar it is 762 - 40 = 722.
        // Above a button four more pixels are kept free: 496 - 120 - 4 = 372, and in the corner
        // 560 - 120 - 4 = 436.
        CPoint want;
    } cases[] = {
        {"fits", CPoint(100, 50), TRUE, CRect(101, 20, 128, 50), FALSE, CRect(), CPoint(100, 50)},
        {"touches the right edge exactly", CPoint(760, 50), TRUE, CRect(761, 20, 788, 50), FALSE, CRect(),
         CPoint(760, 50)},
        {"past the right edge", CPoint(780, 50), TRUE, CRect(781, 20, 798, 50), FALSE, CRect(), CPoint(759, 50)},
        {"past the right edge beside a vertical bar", CPoint(790, 50), TRUE, CRect(765, 50, 789, 72), TRUE,
         CRect(762, 0, 792, 400), CPoint(722, 50)},
        {"past the bottom: above the button", CPoint(100, 520), TRUE, CRect(101, 496, 128, 520), FALSE, CRect(),
         CPoint(100, 372)},
        {"past the bottom without a button", CPoint(100, 520), FALSE, CRect(), FALSE, CRect(), CPoint(100, 400)},
        {"never above the top", CPoint(100, 550), FALSE, CRect(), FALSE, CRect(), CPoint(100, 430)},
        {"taller than the space above", CPoint(100, 500), TRUE, CRect(101, 90, 128, 110), FALSE, CRect(),
         CPoint(100, 0)},
        {"bottom right corner", CPoint(790, 590), TRUE, CRect(791, 560, 799, 590), FALSE, CRect(), CPoint(759, 436)},
    };
    for (const Case& c : cases) {
        DropDownPlacementInput in;
        in.wanted = c.wanted;
        in.size = size;
        in.workArea = work;
        in.hasButton = c.hasButton;
        in.button = c.button;
        in.verticalParent = c.verticalParent;
        in.parentBar = c.parentBar;
        // The top edge wins over the gap above the button: for the button at 90 the sum 90 - 120 -
        // 4 is -34, so 0 is expected.
        EXPECT_EQ(PlaceDropDown(in), c.want) << c.what;
    }
    // A work area that does not start at 0 (a second monitor, a taskbar on
    // top) keeps the popup below its own top.
    DropDownPlacementInput shifted;
    shifted.wanted = CPoint(100, 500);
    shifted.size = size;
    shifted.workArea = CRect(0, 30, 800, 560);
    // No button is set here, so the popup moves up by its height: 500 + 120 passes 560, and 500 -
    // 120 = 380 is still below the top at 30.
    EXPECT_EQ(PlaceDropDown(shifted), CPoint(100, 380));
    shifted.wanted = CPoint(100, 540);
    shifted.size = CSize(40, 530);
    // 540 - 530 = 10 would lie above this work area, so its top, 30, is expected and not 0.
    EXPECT_EQ(PlaceDropDown(shifted), CPoint(100, 30));
}

TEST(DropDownItemTest, ArchiveBytesFollowTheBaseFieldsBothWays)
{
    CUIDropDownToolbarButton item;
    item.m_nID = ID_T_FIT;
    item.m_dropDownToolbarId = kSourceId;
    item.m_name = "Zoom";
    item.m_defaultImage = 2;
    // The qualified call skips the override and stores the base part alone. Comparing against it
    // keeps this test independent of what the base class writes.
    const Bytes base = archivebytes::Store([&](CArchive& ar) { item.CUIToolbarButton::ArchiveState(ar); });
    const Bytes bytes = archivebytes::Store([&](CArchive& ar) { item.ArchiveState(ar); });
    // The derived part in its stored order: toolbar id, name, default image. Here that is 4 + 5 +
    // 4 = 13 bytes. Changing the order or a width would make saved layouts unreadable.
    Bytes tail = Le32(kSourceId);
    for (const Bytes& part : {Counted("Zoom"), Le32(2)})
        tail.insert(tail.end(), part.begin(), part.end());
    // An assert, since the iterator arithmetic below would run past the end of a shorter buffer.
    ASSERT_GT(bytes.size(), base.size());
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + base.size())), Hex(base)) << "the base item's fields first";
    EXPECT_EQ(Hex(Bytes(bytes.begin() + base.size(), bytes.end())), Hex(tail));

    // Read back with no toolbar of that id alive: the id, name and stored
    // image are kept for when the bar exists.
    CUIDropDownToolbarButton back;
    Load(back, bytes);
    EXPECT_EQ(back.m_nID, (UINT)ID_T_FIT);
    EXPECT_EQ(back.GetDropDownToolBarId(), kSourceId);
    EXPECT_STREQ((LPCSTR)back.GetName(), "Zoom");
    EXPECT_EQ(back.GetDefaultImage(), 2);
    EXPECT_EQ(back.GetDropDownToolBar(), nullptr);

    CUIDropDownToolbarButton copy;
    // Copied from the loaded item and not from the first one, so the fields must survive both the
    // load and the copy while no toolbar exists to look them up from.
    copy.AssignFrom(back);
    EXPECT_EQ(copy.GetDropDownToolBarId(), kSourceId);
    EXPECT_STREQ((LPCSTR)copy.GetName(), "Zoom");
    EXPECT_EQ(copy.GetDefaultImage(), 2);
    const Bytes again = archivebytes::Store([&](CArchive& ar) { copy.ArchiveState(ar); });
    ASSERT_GT(again.size(), tail.size());
    EXPECT_EQ(Hex(Bytes(again.end() - tail.size(), again.end())), Hex(tail)) << "a copy stores the same fields";
}

// ---- In a frame, with the real mouse ----

class DropDownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        // The map is shared by the whole process, so images registered by an earlier test could
        // otherwise show up on these buttons.
        GetCommandImageMap()->Clear();
        g_now = 1000;
        // Set before any button exists, so that each press is timed from the first on the driven
        // clock.
        SetPopupClock(DrivenTick);
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
        // The source must exist before the button is built from it, because the button takes its
        // first command as the default.
        ASSERT_TRUE(MakeSource(kSourceId));
        button = new CUIDropDownToolbarButton("Zoom", &source);
        ASSERT_GE(frame->toolBar.InsertButton(button), 0);
        Relayout();
    }
    void TearDown() override
    {
        // The hook outlives the fixture, so the real clock is put back for the tests that follow.
        SetPopupClock(nullptr);
        // The source is a member, so its window has to go before the fixture's destructor reaches
        // the object. The window may already be missing, when SetUp stopped early or a test
        // destroyed it.
        if (Alive(&source))
            source.DestroyWindow();
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
    }

    // Fills the source bar with the five entries of kSourceCommands. It can run again on the same
    // object once the window is destroyed, which the plain-button test does with another id.
    BOOL MakeSource(UINT id)
    {
        if (!source.CreateBar(frame, WS_CHILD | CBRS_ALIGN_TOP, id))
            return FALSE;
        source.SetOwner(frame);
        // Buttons and images are both emptied first, so that a second call does not add to what
        // the first one left and shift the image numbers.
        source.RemoveAllButtons();
        CUIImageStrip& strip = source.GetOwnStrip(CUIToolBar::stripMain);
        strip.Clear();
        strip.SetImageSize(CSize(16, 15));
        HBITMAP images = MakeSolidImageStrip(std::vector<COLORREF>(std::begin(kImageColors), std::end(kImageColors)));
        strip.AddBitmap(images);
        ::DeleteObject(images);
        // Advances for real buttons only, so the separator takes no image: the four commands get
        // 0, 1, 2 and 3.
        int image = 0;
        for (UINT command : kSourceCommands) {
            if (command == 0) {
                source.InsertSeparator();
                continue;
            }
            source.InsertButton(new CUIToolbarButton(command, image++));
        }
        return TRUE;
    }
    // Bars first, then the frame that arranges them, then a painting at once. The tests aim the
    // mouse by m_rect and read pixels, so both must be up to date before any input is sent.
    void Relayout()
    {
        frame->toolBar.AdjustLayout();
        frame->menuBar.AdjustLayout();
        frame->RecalcLayout();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(80);
    }
    // Goes through the item's parent bar, so it serves the toolbar, the menu bar and a popup menu
    // alike. The item must be inserted and laid out, or m_rect is meaningless.
    CPoint Centre(CUIDropDownToolbarButton* item) const
    {
        return ScreenCentre(*item->GetParentToolBar(), item->m_rect);
    }
    // Press on the item and run the toolkit clock past the hold.
    bool HoldOpen(CUIDropDownToolbarButton* item)
    {
        MoveTo(Centre(item));
        Send(ButtonInput(TRUE));
        // The press has to be handled before the clock moves. Otherwise the hold would be counted
        // from the later time and would never be over. On return the mouse button is still down,
        // and the caller must release it.
        Pump(80);
        g_now += kDropDownPressDelay;
        return PumpUntil([&] { return item->GetOpenFrame() != nullptr; });
    }
    // The colour of the image the button shows, as the screen has it.
    int ShownImage(CUIDropDownToolbarButton* item)
    {
        frame->toolBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump(30);
        // Samples two pixels left of the middle: a width of 28 gives left + 12.
        CPoint p(item->m_rect.left + (item->m_rect.Width() - 4) / 2, item->m_rect.CenterPoint().y);
        frame->toolBar.ClientToScreen(&p);
        HDC screen = ::GetDC(nullptr);
        const COLORREF c = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        // Each channel may be off by up to 39, which still tells the colours apart: red and orange
        // differ by 140 in green. No match gives -1, and so does a failed GetPixel, whose result
        // reads as white.
        for (int i = 0; i < 4; i++)
            if (abs(GetRValue(c) - GetRValue(kImageColors[i])) < 40 &&
                abs(GetGValue(c) - GetGValue(kImageColors[i])) < 40 &&
                abs(GetBValue(c) - GetBValue(kImageColors[i])) < 40)
                return i;
        return -1;
    }
    // The commands run, once the input and what it posted have been
    // handled.
    std::vector<UINT> Commands()
    {
        // Waiting here is what makes an empty list mean something: a command still in the queue
        // would otherwise be missed. The list is not cleared, so tests that go on to another click
        // clear it themselves.
        PumpUntilInputHandled();
        return frame->commands;
    }
    // Pumps until the press timer has looked at the toolkit clock since.
    static bool PumpUntilPressTimerLooked() { return PumpUntilTimersDue(2 * kDropDownPressTick); }

    CMenuTestFrame* frame = nullptr;
    CUIDropDownToolBar source;
    // Handed to the frame's toolbar by InsertButton; the tests never delete it.
    CUIDropDownToolbarButton* button = nullptr;
};

TEST_F(DropDownTest, QuickClickRunsTheDefaultAndOpensNothing)
{
    EXPECT_EQ(button->m_nID, (UINT)ID_T_ZOOM_IN) << "the first command is the default";
    EXPECT_EQ(ShownImage(button), 0);
    // The driven clock stands still throughout, so this counts as quick however long the messages
    // take.
    Click(Centre(button));
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); })) << "the default command never ran";
    EXPECT_EQ(Commands(), std::vector<UINT>{ID_T_ZOOM_IN});
    EXPECT_EQ(button->GetOpenFrame(), nullptr);
    EXPECT_FALSE(button->IsPressTimerRunning());
    // Well past the hold, to show that the release really ended it and did not leave a press
    // waiting for the clock.
    g_now += 2 * kDropDownPressDelay;
    ASSERT_TRUE(PumpUntilPressTimerLooked());
    EXPECT_EQ(button->GetOpenFrame(), nullptr) << "a released button opens nothing later";
}

TEST_F(DropDownTest, RealHoldOpensBelowAndAChoiceChangesTheImageAndPostsTheCommand)
{
    // Back to the real clock, so this is the one test that has to sit through the hold.
    SetPopupClock(nullptr);
    MoveTo(Centre(button));
    // Taken before the press is sent, so a delay in delivery can only lengthen the measured time.
    // The unsigned difference also stays right when the tick count wraps.
    const DWORD start = ::GetTickCount();
    Send(ButtonInput(TRUE));
    ASSERT_TRUE(PumpUntil([&] { return button->GetOpenFrame() != nullptr; })) << "the hold never opened";
    EXPECT_GE(::GetTickCount() - start, 450u) << "opened before the hold was over";
    CUIDropDownFrame* popup = button->GetOpenFrame();
    CRect window;
    popup->GetWindowRect(&window);
    // One pixel left of the button and directly at its bottom edge, in the bar's client
    // coordinates until the conversion.
    CPoint anchor(button->m_rect.left - 1, button->m_rect.bottom);
    frame->toolBar.ClientToScreen(&anchor);
    EXPECT_EQ(window.TopLeft(), anchor) << "below a horizontal bar";
    CUIDropDownToolBar& inner = popup->GetToolBar();
    // Four commands and the separator, which the dropped bar keeps.
    ASSERT_EQ(inner.GetButtonCount(), 5);
    EXPECT_FALSE(inner.IsHorizontal()) << "a column under a horizontal bar";

    // Drag down to the third command and let go there.
    const int fit = inner.FindCommandIndex(ID_T_FIT);
    ASSERT_GE(fit, 0);
    CRect item;
    inner.GetButtonRect(fit, &item);
    MoveTo(ScreenCentre(inner, item));
    EXPECT_EQ(inner.GetHotIndex(), fit) << "the item under the pointer is hot";
    EXPECT_TRUE(inner.IsTrackingMouseLeave()) << "leaving the popup is tracked";
    Send(ButtonInput(FALSE));
    ASSERT_TRUE(PumpUntil([&] { return button->GetOpenFrame() == nullptr; })) << "the choice left it open";
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(Commands(), std::vector<UINT>{ID_T_FIT}) << "the choice only, not the old default";
    EXPECT_EQ(button->m_nID, (UINT)ID_T_FIT);
    EXPECT_EQ(button->GetDefaultImage(), 2) << "the separator does not count";
    EXPECT_EQ(ShownImage(button), 2) << "the button shows the chosen command's image";
    EXPECT_EQ(button->m_nStyle & UITB_PRESSED, 0u) << "the bar let go of the press";

    // The next quick click runs the new default.
    frame->commands.clear();
    // A second click on the same spot within the double-click time would arrive as a double click
    // and not as a new press.
    Pump(::GetDoubleClickTime() + 50);
    Click(Centre(button));
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(Commands(), std::vector<UINT>{ID_T_FIT});
}

TEST_F(DropDownTest, HoldOpensOnTheToolkitClockBelowOrBesideTheBar)
{
    struct Case
    {
        const char* what;
        UINT dockBar;
        bool beside;
    } cases[] = {
        {"top", UI_IDW_DOCKBAR_TOP, false},
        {"left", UI_IDW_DOCKBAR_LEFT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->DockBar(&frame->toolBar, c.dockBar);
        Relayout();
        MoveTo(Centre(button));
        Send(ButtonInput(TRUE));
        Pump(100);
        // One millisecond short of the hold, then exactly on it below, so the limit itself is
        // checked. Only differences count, which is why the clock need not be reset between the
        // cases.
        g_now += kDropDownPressDelay - 1;
        ASSERT_TRUE(PumpUntilPressTimerLooked());
        EXPECT_EQ(button->GetOpenFrame(), nullptr) << "open a millisecond early";
        EXPECT_TRUE(button->IsPressTimerRunning());
        g_now += 1;
        ASSERT_TRUE(PumpUntil([&] { return button->GetOpenFrame() != nullptr; }));
        EXPECT_FALSE(button->IsPressTimerRunning());
        CRect window;
        button->GetOpenFrame()->GetWindowRect(&window);
        CPoint anchor = c.beside ? CPoint(button->m_rect.right + 1, button->m_rect.top)
                                 : CPoint(button->m_rect.left - 1, button->m_rect.bottom);
        frame->toolBar.ClientToScreen(&anchor);
        EXPECT_EQ(window.TopLeft(), anchor);
        // The dropped bar runs across the parent: a column below a horizontal one, a row beside a
        // vertical one.
        EXPECT_EQ(button->GetOpenFrame()->GetToolBar().IsHorizontal(), c.beside ? TRUE : FALSE);
        // Letting go on the button itself closes the popup and runs nothing.
        Send(ButtonInput(FALSE));
        ASSERT_TRUE(PumpUntil([&] { return button->GetOpenFrame() == nullptr; }));
        EXPECT_TRUE(Commands().empty());
        Pump(::GetDoubleClickTime() + 50);
    }
}

TEST_F(DropDownTest, ReleaseOutsideOrAnotherApplicationClosesThePopup)
{
    // Let go far from the popup.
    ASSERT_TRUE(HoldOpen(button));
    CRect window;
    button->GetOpenFrame()->GetWindowRect(&window);
    MoveTo(CPoint(window.right + 60, window.bottom + 20));
    Send(ButtonInput(FALSE));
    ASSERT_TRUE(PumpUntil([&] { return button->GetOpenFrame() == nullptr; })) << "a release outside";
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(button->m_nID, (UINT)ID_T_ZOOM_IN) << "nothing chosen";
    Pump(::GetDoubleClickTime() + 50);

    // Another program comes to the front while the button is held.
    ASSERT_TRUE(HoldOpen(button));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // A writable array, because CreateProcessA takes its command line as a non-const pointer.
    char commandLine[] = "notepad.exe";
    ASSERT_TRUE(::CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // Kept in a variable and checked only after the process is ended, so that a popup that stays
    // open does not leave the other program running.
    const bool closed = PumpUntil([&] { return button->GetOpenFrame() == nullptr; });
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 3000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_TRUE(closed) << "the popup stayed over another application";
    // The popup is already closed, yet the physical button is still down. Its release must not be
    // taken for a click that runs the default command.
    Send(ButtonInput(FALSE));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DropDownTest, HoldOnAMenuBarOpensDespiteTheBarsOwnTimer)
{
    CUIDropDownToolbarButton* onMenu = new CUIDropDownToolbarButton("Zoom", &source);
    ASSERT_GE(frame->menuBar.InsertButton(onMenu), 0);
    Relayout();
    struct Case
    {
        const char* what;
        bool anotherApplication;   // comes to the front before the release
    } cases[] = {
        {"a release on the button closes it", false},
        {"another application closes it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pump(::GetDoubleClickTime() + 50);
        MoveTo(Centre(onMenu));
        Send(ButtonInput(TRUE));
        Pump(80);
        // Moves over the held button select it on the menu bar, which
        // restarts the bar's own timer each time.
        for (int dx : {1, 2, 1}) {
            MoveTo(Centre(onMenu) + CPoint(dx, 0));
            g_now += kDropDownPressDelay / 4;
        }
        g_now += kDropDownPressDelay;
        ASSERT_TRUE(PumpUntil([&] { return onMenu->GetOpenFrame() != nullptr; }))
            << "the menu bar's timer took the press timer's place";
        EXPECT_EQ(frame->menuBar.GetKeyboardIndex(), frame->menuBar.ButtonToIndex(onMenu))
            << "the menu bar selects the button while its popup is open";
        if (c.anotherApplication) {
            // The inner scope ends this object before the mouse button is released below.
            NotepadProcess other;
            ASSERT_TRUE(other.Started());
            EXPECT_TRUE(PumpUntil([&] { return onMenu->GetOpenFrame() == nullptr; }))
                << "it stayed over the other one";
        }
        Send(ButtonInput(FALSE));
        ASSERT_TRUE(PumpUntil([&] { return onMenu->GetOpenFrame() == nullptr; }));
        EXPECT_EQ(frame->menuBar.GetKeyboardIndex(), -1) << "and no button once it closed";
        EXPECT_TRUE(Commands().empty());
        if (c.anotherApplication) {
            ::SetForegroundWindow(frame->GetSafeHwnd());
            Pump(150);
        }
    }
}

// A drop-down button put in the File menu, below its commands. The button
// belongs to the menu's bar and goes with it when the menu closes.
CUIDropDownToolbarButton* AddToFileMenu(CMenuTestFrame* frame, CUIDropDownToolBar& source, CUIPopupMenu*& menu,
                                        DWORD& lastClick)
{
    // The first title is the File menu. The menu is handed back through the reference even when
    // the function then fails, and lastClick carries over from one call to the next.
    menu = OpenTitleByClick(frame->menuBar, 0, lastClick);
    if (!PumpUntil([&] { return Alive(menu) && menu->IsSettled(); }))
        return nullptr;
    CUIPopupMenuBar* items = menu->GetItemsBar();
    CUIDropDownToolbarButton* item = new CUIDropDownToolbarButton("Zoom", &source);
    // The bar owns the item only once the insertion has succeeded, so a refused item is deleted
    // here.
    if (items->InsertButton(item) < 0) {
        delete item;
        return nullptr;
    }
    // The bar must know its new size before the menu is placed again around it; the pause then
    // lets the painting finish before the item is aimed at.
    items->AdjustLayout();
    menu->RecalcPlacement();
    menu->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(80);
    return item;
}

BOOL CALLBACK FindDropDownFrame(HWND window, LPARAM found)
{
    // Finds only windows that have a lasting C++ object and, unlike FromHandle, creates no
    // temporary wrapper for the others.
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CUIDropDownFrame))) {
        *reinterpret_cast<bool*>(found) = true;
        // Ends the enumeration at the first match. EnumThreadWindows then returns FALSE as well,
        // so the caller goes by the flag and not by that result.
        return FALSE;
    }
    return TRUE;
}

// A dropped toolbar of any button: its window class is shared with other
// popups, so the windows are told by their objects.
bool AnyDropDownOpen()
{
    bool found = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDropDownFrame, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(DropDownTest, InAPopupMenuTheHeldItemsToolbarTakesTheMouse)
{
    enum Release
    {
        quickly,      // before the hold is over
        onAChoice,    // on Fit in the dropped toolbar
        outside,      // far from the menu and the toolbar
        onTheItem,    // back on the menu item that dropped it
        afterAnotherApplication,   // which came to the front meanwhile
    };
    struct Case
    {
        const char* what;
        Release release;
        std::vector<UINT> commands;
        // Only a release on the item itself leaves the menu open; in the other cases the item is
        // destroyed along with the menu.
        bool menuStays;
    } cases[] = {
        {"a quick click runs the default", quickly, {ID_T_ZOOM_IN}, false},
        {"a choice runs its command and closes the menu", onAChoice, {ID_T_FIT}, false},
        {"a release outside closes both and runs nothing", outside, {}, false},
        {"a release on the item closes the toolbar only", onTheItem, {}, true},
        {"another application closes both", afterAnotherApplication, {}, false},
    };
    // Lives outside the loop because each case clicks the same title again.
    DWORD lastClick = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->commands.clear();
        CUIPopupMenu* menu = nullptr;
        CUIDropDownToolbarButton* inMenu = AddToFileMenu(frame, source, menu, lastClick);
        ASSERT_NE(inMenu, nullptr) << "the File menu never opened";
        const CPoint itemCentre = ScreenCentre(*menu->GetItemsBar(), inMenu->m_rect);
        MoveTo(itemCentre);
        Send(ButtonInput(TRUE));
        Pump(80);
        // For the quick case the clock is not moved at all, so the release below is certain to
        // come before the hold is over.
        if (c.release != quickly) {
            g_now += kDropDownPressDelay;
            ASSERT_TRUE(PumpUntil([&] { return inMenu->GetOpenFrame() != nullptr; })) << "the hold never opened";
            EXPECT_TRUE(Alive(menu)) << "the menu closed under the dropped toolbar";
            CUIDropDownFrame* popup = inMenu->GetOpenFrame();
            CRect window;
            popup->GetWindowRect(&window);
            CPoint anchor(inMenu->m_rect.left - 1, inMenu->m_rect.bottom);
            menu->GetItemsBar()->ClientToScreen(&anchor);
            EXPECT_EQ(window.TopLeft(), anchor) << "below the menu item";

            // The pointer reaches the dropped toolbar through the menu's
            // tracking: the item under it lights up.
            CUIDropDownToolBar& inner = popup->GetToolBar();
            const int fit = inner.FindCommandIndex(ID_T_FIT);
            ASSERT_GE(fit, 0);
            CRect item;
            inner.GetButtonRect(fit, &item);
            MoveTo(ScreenCentre(inner, item));
            ASSERT_TRUE(PumpUntil([&] { return inner.GetHotIndex() == fit; })) << "the move never reached it";
            // A choice needs no further move, since the pointer already rests on Fit.
            if (c.release == outside)
                MoveTo(CPoint(window.right + 200, window.bottom + 60));
            else if (c.release == onTheItem)
                MoveTo(itemCentre);
            if (c.release == afterAnotherApplication) {
                NotepadProcess other;
                ASSERT_TRUE(other.Started());
                // Asked of the thread's windows and not of inMenu, because the item may be gone as
                // soon as the menu closes.
                EXPECT_TRUE(PumpUntil([] { return !AnyDropDownOpen(); })) << "it stayed over the other one";
                EXPECT_TRUE(PumpUntil([&] { return !Alive(menu); })) << "the menu stayed";
            }
        }
        Send(ButtonInput(FALSE));
        EXPECT_TRUE(PumpUntil([] { return !AnyDropDownOpen(); })) << "the dropped toolbar stayed";
        EXPECT_TRUE(PumpUntil([&] { return Alive(menu) == c.menuStays; }));
        EXPECT_EQ(Commands(), c.commands);
        // Only a living menu still holds the item, so inMenu may be used inside this block and
        // nowhere after the release.
        if (Alive(menu)) {
            EXPECT_EQ(inMenu->GetOpenFrame(), nullptr);
            EXPECT_FALSE(inMenu->IsPressTimerRunning());
            // The menu that stayed is closed here, so that the next case opens a fresh one without
            // the item added by this one.
            menu->SendMessage(WM_CLOSE);
            PumpUntil([&] { return !Alive(menu); });
        }
    }
}

TEST_F(DropDownTest, WithoutItsToolbarTheItemIsAPlainButton)
{
    // Loaded before its toolbar exists: a plain button; once the bar is
    // there the same button drops it down.
    CUIDropDownToolbarButton* early = new CUIDropDownToolbarButton;
    early->m_nID = ID_T_SAVE;
    early->m_dropDownToolbarId = kMissingSourceId;
    early->m_name = "Later";
    ASSERT_GE(frame->toolBar.InsertButton(early), 0);
    Relayout();
    struct Case
    {
        const char* what;
        CUIDropDownToolbarButton* item;
        std::function<void()> before;
        bool opens;
        std::vector<UINT> commands;   // after a hold
    } cases[] = {
        {"no toolbar of that id yet", early, [] {}, false, {ID_T_SAVE}},
        {"its toolbar destroyed", button, [&] { source.DestroyWindow(); }, false, {ID_T_ZOOM_IN}},
        {"the toolbar made after the button", early, [&] { ASSERT_TRUE(MakeSource(kMissingSourceId)); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An assert that fails inside the function leaves only that function; the case itself goes
        // on.
        c.before();
        frame->commands.clear();
        Pump(::GetDoubleClickTime() + 50);
        MoveTo(Centre(c.item));
        Send(ButtonInput(TRUE));
        Pump(80);
        // Twice the delay, so that a button with a live toolbar would certainly have opened it.
        g_now += 2 * kDropDownPressDelay;
        // The result is not checked here but by the comparison below, which covers both kinds of
        // case. The timer wait is what gives "did not open" its weight.
        if (c.opens)
            PumpUntil([&] { return c.item->GetOpenFrame() != nullptr; });
        else
            ASSERT_TRUE(PumpUntilPressTimerLooked());
        EXPECT_EQ(c.item->GetOpenFrame() != nullptr, c.opens);
        Send(ButtonInput(FALSE));
        // Returns at once for a plain button, which has no popup; for the third case it waits
        // until the release has closed it.
        PumpUntil([&] { return c.item->GetOpenFrame() == nullptr; });
        EXPECT_EQ(Commands(), c.commands) << "a plain button runs its command on release";
        EXPECT_FALSE(c.item->IsPressTimerRunning());
    }
}

TEST_F(DropDownTest, AsAMenuItemTheButtonListsItsToolbarAndOffersNoImageCustomising)
{
    // Put in a menu (dropped there while customising), the button becomes
    // a sub-menu of its toolbar's commands under its name.
    source.GetButton(0)->m_strText = "Larger";
    // Starts with an id, an image and a text that are all wrong for the result, so the checks
    // below show that each of them is replaced. An id of 0 makes the item a sub-menu and not a
    // command.
    CUIToolbarMenuButton item(ID_T_SAVE, nullptr, 3, "old");
    ASSERT_TRUE(button->FillMenuItemText(&item));
    EXPECT_EQ(item.m_nID, 0u);
    EXPECT_STREQ((LPCSTR)item.m_strText, "Zoom");
    EXPECT_LT(item.GetImage(), 0);
    HMENU menu = item.BuildMenuHandle();
    ASSERT_NE(menu, nullptr);
    struct Row
    {
        UINT id;
        // A null text marks the separator row, for which neither id nor text is compared.
        const char* text;
    } rows[] = {
        {ID_T_ZOOM_IN, "Larger"},   // the button's own text
        {ID_T_ZOOM_OUT, ""},        // no text and no string
        {0, nullptr},               // the separator is kept
        {ID_T_FIT, "Fit"},          // the string's part after the newline
        {ID_T_CUT, ""},
    };
    ASSERT_EQ(::GetMenuItemCount(menu), (int)(sizeof rows / sizeof rows[0]));
    for (int i = 0; i < ::GetMenuItemCount(menu); i++) {
        SCOPED_TRACE(i);
        char text[64] = "";
        // Built anew for each item, because the call overwrites cch with the length of the text it
        // found; reusing it would shrink the buffer for the next one.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        ASSERT_TRUE(::GetMenuItemInfoA(menu, i, TRUE, &info));
        if (!rows[i].text) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR);
            continue;
        }
        EXPECT_EQ(info.wID, rows[i].id);
        EXPECT_STREQ(text, rows[i].text);
    }
    ::DestroyMenu(menu);

    // Its customise menu greys the image and text choices only.
    const UINT greyed[] = {16914, 16915, 16916, 16913, 16911};
    const UINT kept = 16910;
    CMenu customize;
    ASSERT_TRUE(customize.CreatePopupMenu());
    customize.AppendMenu(MF_STRING, kept, "Reset");
    for (UINT id : greyed)
        customize.AppendMenu(MF_STRING, id, "x");
    // Works on a menu made by hand with the same ids, so no customising session is needed. The
    // extra Reset entry shows that greying is not applied to the whole menu.
    EXPECT_TRUE(button->PrepareCustomizeMenu(&customize));
    for (UINT id : greyed)
        EXPECT_TRUE(::GetMenuState(customize.GetSafeHmenu(), id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_FALSE(::GetMenuState(customize.GetSafeHmenu(), kept, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(DropDownTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    struct Shot
    {
        UINT look;
        bool inMenu;   // dropped from an item of the File menu, else from the toolbar
        const char* file;
    } shots[] = {
        {LookCommandBase, false, "dropdown-toolbar-base.bmp"},
        {LookCommandOffice2003, false, "dropdown-toolbar-office2003.bmp"},
        {LookCommandBase, true, "dropdown-menu-base.bmp"},
        {LookCommandOffice2003, true, "dropdown-menu-office2003.bmp"},
    };
    const char* dir = getenv("ORVANE_BINARY_DIR");
    DWORD lastClick = 0;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        ApplyLook(frame, shot.look);
        Relayout();
        // Stays null for the toolbar shots, which open no menu.
        CUIPopupMenu* menu = nullptr;
        CUIDropDownToolbarButton* item = shot.inMenu ? AddToFileMenu(frame, source, menu, lastClick) : button;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(HoldOpen(item));
        CUIDropDownToolBar& inner = item->GetOpenFrame()->GetToolBar();
        CRect hot;
        // The second entry, ID_T_ZOOM_OUT, is made hot so that the picture shows a highlighted
        // item next to plain ones.
        inner.GetButtonRect(1, &hot);
        MoveTo(ScreenCentre(inner, hot));
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + shot.file;
        // Taken while the mouse button is still down, since the release closes the popup.
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
        // Away from the bars before letting go, so that the release chooses nothing and the button
        // keeps its default image for the next shot.
        MoveTo(CPoint(900, 700));
        Send(ButtonInput(FALSE));
        PumpUntil([&] { return !AnyDropDownOpen() && !Alive(menu); });
        Pump(::GetDoubleClickTime() + 50);
    }
    // The last shot leaves the Office 2003 look in place, so the base look is put back before the
    // test ends.
    ApplyLook(frame, LookCommandBase);
}

} // namespace
