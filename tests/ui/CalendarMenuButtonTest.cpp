// Calendar menu buttons on two toolbars of a toolkit frame, driven by the
// real mouse and keyboard: a day chosen in one button's popup reaches the
// other button, a calendar bar of the same command and the frame's command
// handler; keys move the popup's date; the popup torn off by a real drag
// of its caption stays in step with the buttons; and the stored bytes.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "MenuTestFrame.h"
#include "tests/framework/ArchiveBytes.h"

#include <string>
#include <vector>
#include "framework/Archive.h"
#include "framework/DateTime.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/CalendarBar.h"
#include "ui/extras/CalendarMenuButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;
using archivebytes::Bytes;
using archivebytes::Load;
using archivebytes::Store;

namespace {

// Both toolbar buttons, and the docked calendar bar in the first test, carry this one id. It is
// what ties their dates together, and it is the id that the frame below answers itself.
const UINT kPickDate = 0x6301;

// The time part is midnight, so dates built here differ by whole days and the calendar is not
// handed a stray hour.
COleDateTime Day(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// Dates are compared as text such as 2026-02-10, so a failed expectation prints two readable days
// instead of two floating-point values.
std::string Text(const COleDateTime& date) { return std::string(date.Format("%Y-%m-%d")); }

// Today is 10 February 2026 for every test here.
void FixedToday(SYSTEMTIME* st)
{
    *st = SYSTEMTIME{};
    st->wYear = 2026;
    st->wMonth = 2;
    st->wDay = 10;
    // SYSTEMTIME counts weekdays from Sunday as 0, so 2 is Tuesday, which 10 February 2026 is.
    // Change this field together with the date, or the clock would hand out a day that contradicts
    // itself.
    st->wDayOfWeek = 2;
}

// Installs the fixed clock before the first test of the program and passes null after the last
// one. Being global, it also covers tests from other sources linked into the same program.
class FixedTodayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { AfxSetDateTimeClock(FixedToday); }
    void TearDown() override { AfxSetDateTimeClock(nullptr); }
};
// The initialiser is what registers the environment: it runs before main and so before the tests
// start. The pointer itself is not used again, and googletest owns and deletes the object.
const ::testing::Environment* const g_today = ::testing::AddGlobalTestEnvironment(new FixedTodayEnvironment);

class CCalendarMenuFrame : public CMenuTestFrame
{
public:
    // One entry for each time the command runs. The size therefore tells a single delivery from a
    // double one, and an empty vector shows that opening, turning or cancelling ran nothing.
    std::vector<UINT> picks;

    // Answers two questions about the date command, whether it is enabled and whether it runs, and
    // passes the rest to the base frame. A message with this id but another code, or a command
    // that carries extra data, also falls through to the base and is not recorded.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID == kPickDate) {
            if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
                static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
                return TRUE;
            }
            if (nCode == (int)CN_COMMAND && pExtra == nullptr) {
                picks.push_back(nID);
                return TRUE;
            }
        }
        return CMenuTestFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// Builds a new frame for each test, with a date button as the last button on two toolbars. The
// helpers work on the real screen: they compute a point, inject input there, and pump messages
// until the effect shows. A test must therefore keep the frame visible, and must fetch a popup
// again after it has closed.
class CalendarMenuButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With animation off, the points computed from window rectangles, and the screenshots, do
        // not depend on how far an opening popup has got.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        // The global pointer has to be set before the loop below takes ids. TearDown clears it
        // because the pool is a member of the fixture and goes away with it.
        g_tearOffIdPool = &pool;
        frame = new CCalendarMenuFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ASSERT_TRUE(second.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE801));
        second.SetEnabledAlignment(CBRS_ALIGN_ANY);
        frame->DockBar(&second);
        for (CUIToolBar* bar : {&frame->toolBar, &second}) {
            CUICalendarMenuButton* item = new CUICalendarMenuButton(kPickDate, "Date");
            item->m_showText = TRUE;
            // Both buttons share command and text but get different tear-off ids. The tear-off
            // test later matches a floating bar to its button by this id.
            item->SetTearOffId(pool.AllocateId());
            // A negative index means that the button was not inserted. Item() relies on this
            // button being the last on its bar, so insert nothing after it.
            ASSERT_GE(bar->InsertButton(item), 0);
            bar->AdjustLayout();
        }
        frame->RecalcLayout();
        ShowForInput(frame);
    }
    void TearDown() override
    {
        // Puts the look back after the screenshot test, which leaves the last look of its table
        // selected.
        CUIVisualManager::SelectLook(nullptr);
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
        g_tearOffIdPool = nullptr;
    }
    CUICalendarMenuButton* Item(CUIToolBar& bar)
    {
        // Takes the last button on the bar. The cast gives null if that is not a calendar button,
        // and the helpers that use the result do not check for it.
        return dynamic_cast<CUICalendarMenuButton*>(bar.GetButton(bar.GetButtonCount() - 1));
    }
    CUICalendarMenuButton* First() { return Item(frame->toolBar); }
    CUICalendarMenuButton* Second() { return Item(second); }
    // Opens the item's popup by a click on its arrow.
    CCalendarPopup* Open(CUIToolBar& bar)
    {
        // Keeps this click from pairing with the previous one as a double-click. With a
        // double-click time of 500 ms and a last click 200 ms ago, it pumps for 350 ms more. The
        // subtraction is unsigned, so it stays right when the tick count wraps.
        const DWORD since = ::GetTickCount() - lastClick;
        if (since < ::GetDoubleClickTime() + 50)
            Pump(::GetDoubleClickTime() + 50 - since);
        // Narrows the item to its rightmost 6 pixels, so the centre that is clicked lies on the
        // arrow part. An item at 10..70 gives 64..70.
        CRect arrow = Item(bar)->m_rect;
        arrow.left = arrow.right - 6;
        Click(ScreenCentre(bar, arrow));
        lastClick = ::GetTickCount();
        // If no popup has come by the end of the wait, the cast below yields null. Callers assert
        // on that before they touch the calendar.
        PumpUntil([&] { return Item(bar)->GetPopup() != nullptr; });
        PumpUntilInputHandled();
        return dynamic_cast<CCalendarPopup*>(Item(bar)->GetPopup());
    }
    // The cell of that day of the month the calendar shows.
    static CUICalendarButton* Cell(CUICalendarBar& calendar, int day)
    {
        // The grid has six weeks of seven days and so also shows days of neighbouring months.
        // February 2026 fills 28 of the 42 cells, and the other 14 repeat day numbers, hence the
        // month check. A day that the month lacks, such as 30 in February, gives null.
        for (int i = 0; i < 42; i++)
            if (calendar.DayCell(i)->IsInCurrentMonth() && calendar.DayCell(i)->m_date.GetDay() == day)
                return calendar.DayCell(i);
        return nullptr;
    }
    // Chooses a day by a real click on its cell. The assertion on a missing cell leaves this
    // helper but not the calling test, which then fails at its own expectations.
    void ChooseDay(CUICalendarBar& calendar, int day)
    {
        CUICalendarButton* cell = Cell(calendar, day);
        ASSERT_NE(nullptr, cell);
        // The point is taken before the click, because in a popup the click closes the window that
        // the cell belongs to.
        const CPoint at = ScreenCentre(calendar, cell->m_rect);
        MoveTo(at);
        // Gives the calendar time to see the cursor over the cell before the press arrives.
        Pump(60);
        Click(at);
        lastClick = ::GetTickCount();
    }
    // The tear-off caption's centre on the screen.
    CPoint CaptionPoint(CUIPopupMenu* popup)
    {
        CRect window;
        popup->GetWindowRect(&window);
        // The border depends on the current look, so it is asked for and not assumed. With a
        // border of 3 and a window at 100,200 the point is 123,208.
        const int border = GetVisualManager()->GetPopupMenuBorderSize();
        return CPoint(window.left + border + 20, window.top + border + 5);
    }
    // Press on the caption, move off it, release: the bar is placed by a
    // modal loop that ends on the release, which comes from a thread.
    void DragCaption(CUIPopupMenu* popup, CSize step)
    {
        const CPoint start = CaptionPoint(popup);
        MoveTo(start);
        Button(TRUE);
        Send(MouseMoveInput(start + step));
        PlayWhilePumping({ButtonInput(FALSE)});
        PumpUntilInputHandled();
    }

    // The pool and the second toolbar are fixture members, so they are still alive while TearDown
    // closes the frame that uses them.
    CUITearOffIdPool pool{200, 205};
    CCalendarMenuFrame* frame = nullptr;
    CUIToolBar second;
    // Tick count of the last injected click, which Open() reads. A test that calls Click() itself
    // has to store the time here too, or the next Open() may come soon enough to count as a
    // double-click.
    DWORD lastClick = 0;
};

TEST_F(CalendarMenuButtonTest, ADayChosenInOnePopupReachesTheTwinTheCalendarOfTheCommandAndTheFrame)
{
    // Starts on 1 February, a different day from the buttons' 10 February, so that the later match
    // on the 20th can only come from the choice.
    CUICalendarBar board(Day(2026, 2, 1), kPickDate, FALSE);
    ASSERT_TRUE(board.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM, 0xE802));
    frame->DockBar(&board);
    frame->RecalcLayout();
    Pump(50);

    CCalendarPopup* popup = Open(frame->toolBar);
    ASSERT_NE(nullptr, popup) << "the arrow drops a calendar popup";
    EXPECT_TRUE(frame->picks.empty());
    // This refers to a member of the popup, so it must not be used after the choice below has
    // closed that popup.
    CUICalendarBar& calendar = popup->m_bar;
    EXPECT_EQ("2026-02-10", Text(calendar.GetDate())) << "the popup opens on the item's date, today";
    EXPECT_EQ(nullptr, calendar.WeekNumberCell(0)) << "a popup has no week numbers";
    ASSERT_NE(nullptr, calendar.NavigateButton(2)) << "but the navigation row";

    ChooseDay(calendar, 20);
    PumpUntil([&] { return !frame->picks.empty(); });
    EXPECT_EQ(std::vector<UINT>{kPickDate}, frame->picks) << "the command reached the frame once";
    EXPECT_EQ(nullptr, First()->GetPopup()) << "the popup closed";
    EXPECT_EQ("2026-02-20", Text(First()->GetDate()));
    EXPECT_EQ("2026-02-20", Text(Second()->GetDate())) << "the twin on the other toolbar";
    EXPECT_EQ("2026-02-20", Text(board.GetDate())) << "the calendar bar of the command";
    // The date is also kept by command id, apart from the buttons and bars. The lookup returns
    // whether it knows the command and fills this variable.
    COleDateTime kept;
    ASSERT_TRUE(CUICalendarBar::LookupCommandDate(kPickDate, kept));
    EXPECT_EQ("2026-02-20", Text(kept));

    // The other item's popup opens on the shared date; its arrow moves it
    // a month keeping the day.
    popup = Open(second);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("2026-02-20", Text(popup->m_bar.GetDate()));
    Click(ScreenCentre(popup->m_bar, popup->m_bar.NavigateButton(2)->m_rect));
    lastClick = ::GetTickCount();
    EXPECT_EQ("2026-03-20", Text(popup->m_bar.GetDate()));
    // Day 31 exists because the grid has turned to March. Had it still shown February, Cell()
    // would have returned null.
    ChooseDay(popup->m_bar, 31);
    PumpUntil([&] { return frame->picks.size() == 2; });
    EXPECT_EQ("2026-03-31", Text(First()->GetDate()));
    EXPECT_EQ("2026-03-31", Text(Second()->GetDate()));
    // The bar is a local object, so its window is destroyed here, before the object goes out of
    // scope and while the frame still lives.
    board.DestroyWindow();
}

TEST_F(CalendarMenuButtonTest, KeysMoveThePopupsDate)
{
    // Moving a month on and moving a month back treat a missing day differently. On from 31
    // January 2026, the 31st of a 28-day February runs over by three days to 3 March; back from 31
    // March it stops at 28 February. A year on from 29 February 2024 also stops at the 28th.
    struct Case
    {
        COleDateTime start;
        std::vector<WORD> keys;
        BOOL ctrl;
        const char* shown;
        const char* what;
    } cases[] = {
        {Day(2026, 1, 31), {VK_NEXT}, FALSE, "2026-03-03", "Page Down from 31 January"},
        {Day(2026, 3, 31), {VK_PRIOR}, FALSE, "2026-02-28", "Page Up from 31 March"},
        {Day(2026, 2, 10), {VK_RIGHT, VK_DOWN}, FALSE, "2026-02-18", "a day and a week on"},
        {Day(2026, 1, 1), {VK_LEFT, VK_UP}, FALSE, "2025-12-24", "back across the year"},
        {Day(2026, 2, 10), {VK_NEXT, VK_NEXT, VK_HOME}, FALSE, "2026-02-10", "Home comes back to today"},
        {Day(2024, 2, 29), {VK_NEXT}, TRUE, "2025-02-28", "Ctrl+Page Down a year on"},
        {Day(2026, 2, 10), {VK_DOWN}, TRUE, "2026-02-10", "Ctrl+Down moves nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The popup opens on the item's date, so this sets the start of the case. The keys alter
        // only the popup, which is why the item must still show this date after Escape.
        First()->SetDate(c.start, TRUE);
        CCalendarPopup* popup = Open(frame->toolBar);
        ASSERT_NE(nullptr, popup);
        for (WORD key : c.keys) {
            if (c.ctrl)
                Chord(VK_CONTROL, key);
            else
                Key(key);
        }
        EXPECT_EQ(c.shown, Text(popup->m_bar.GetDate()));
        // The last chosen date inside the popup follows the keys as well. It is not the item's
        // date, which changes only when a choice is completed.
        EXPECT_EQ(c.shown, Text(popup->m_bar.GetLastChosenDate()));
        Key(VK_ESCAPE);
        PumpUntil([&] { return First()->GetPopup() == nullptr; });
        EXPECT_EQ(nullptr, First()->GetPopup()) << "Escape closes the popup";
        EXPECT_EQ(Text(c.start), Text(First()->GetDate())) << "moving with keys chose nothing";
    }
    EXPECT_TRUE(frame->picks.empty());
}

TEST_F(CalendarMenuButtonTest, ATornOffCalendarAndThePopupsStayInStep)
{
    CCalendarPopup* popup = Open(frame->toolBar);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(5, popup->HitTestArea(CaptionPoint(popup))) << "the popup shows the tear-off caption";
    DragCaption(popup, CSize(10, 40));
    CFrameHelper& helper = frame->Helper();
    // An assertion, because the next line indexes the first element of this list.
    ASSERT_EQ(1u, helper.tearOffBars.size()) << "the frame keeps the torn-off bar";
    CUICalendarBar* torn = dynamic_cast<CUICalendarBar*>(helper.tearOffBars[0]);
    ASSERT_NE(nullptr, torn) << "a calendar bar";
    EXPECT_TRUE(torn->IsStandalone());
    EXPECT_FALSE(torn->IsMultiSelect());
    EXPECT_EQ(kPickDate, torn->GetCommandId());
    // The floating bar's window id is the button's tear-off id. That links the two, apart from the
    // command id checked above.
    EXPECT_EQ(First()->GetTearOffId(), static_cast<UINT>(torn->GetDlgCtrlID()));
    CString title;
    torn->GetWindowText(title);
    EXPECT_STREQ("Date", title);
    CUIMiniFrameWnd* floating = torn->GetParentMiniFrame();
    ASSERT_NE(nullptr, floating) << "it floats";
    EXPECT_EQ("2026-02-10", Text(torn->GetDate()));

    // A day chosen on the torn-off calendar reaches both items.
    if (Alive(ActivePopupMenu))
        Key(VK_ESCAPE);
    // ChooseDay() does not wait the way Open() does, so the double-click time is let pass here.
    // Otherwise the click on the day could pair with the press of the drag.
    Pump(::GetDoubleClickTime());
    ::SetWindowPos(floating->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The click goes to whichever window is on top at that point, so the raise of the floating
    // frame has to take effect first.
    Pump(50);
    ChooseDay(*torn, 17);
    PumpUntil([&] { return !frame->picks.empty(); });
    EXPECT_EQ(std::vector<UINT>{kPickDate}, frame->picks);
    EXPECT_EQ("2026-02-17", Text(First()->GetDate()));
    EXPECT_EQ("2026-02-17", Text(Second()->GetDate()));

    // A day chosen in the other item's popup reaches the torn-off bar.
    popup = Open(second);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("2026-02-17", Text(popup->m_bar.GetDate()));
    ChooseDay(popup->m_bar, 25);
    PumpUntil([&] { return frame->picks.size() == 2; });
    EXPECT_EQ("2026-02-25", Text(torn->GetDate()));
    EXPECT_EQ("2026-02-25", Text(First()->GetDate()));
    // Checks the marked day as well as the date: the torn-off bar must move its selection, not
    // just the month it shows.
    EXPECT_TRUE(torn->IsDateSelected(Day(2026, 2, 25)));
}

// A date editor's side of the calendar: a window that records what the
// calendar tells it.
class CDateOwner : public CWnd, public CUICalendarOwner
{
public:
    // One entry for each call, so a day that was reported twice would show up as two entries.
    std::vector<std::string> chosen;
    int gone = 0;
    void OnCalendarDateChosen(const COleDateTime& date) override { chosen.push_back(Text(date)); }
    void OnCalendarPopupGone() override { gone++; }
    CWnd* GetCalendarOwnerWindow() override { return this; }
};

TEST_F(CalendarMenuButtonTest, ADateEditorsPopupHandsBackTheDayChosenByClickOrEnter)
{
    CDateOwner owner;
    ASSERT_TRUE(owner.Create("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(300, 200, 420, 222), frame, 0x300));
    struct Case
    {
        // All cases start on 10 February. Right and Page Down lead to the 11th and then to 11
        // March, which Enter hands over. Down moves to the 17th, but Escape drops it and nothing
        // is reported.
        std::vector<WORD> keys;   // then Enter; none: a click on the 3rd
        const char* chosen;       // null: closed without a choice (Escape)
    } cases[] = {{{}, "2026-02-03"}, {{VK_RIGHT, VK_NEXT}, "2026-03-11"}, {{VK_DOWN, VK_ESCAPE}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen ? c.chosen : "Escape");
        owner.chosen.clear();
        owner.gone = 0;
        CRect area;
        owner.GetWindowRect(&area);
        // This popup is given an owner window and the id (UINT)-1 in place of a command, so the
        // choice goes to the owner and the frame's list stays empty.
        CCalendarPopup* popup = new CCalendarPopup(Day(2026, 2, 10), (UINT)-1, &owner);
        ASSERT_TRUE(popup->CreateAndShow(&owner, area.left, area.bottom, nullptr, FALSE, FALSE));
        // The handle is kept because the popup object may be gone once the window closes. From the
        // wait onwards the case tests only this handle.
        const HWND window = popup->GetSafeHwnd();
        Pump(100);
        EXPECT_EQ(popup->m_bar.GetSafeHwnd(), ::GetCapture()) << "the calendar takes the mouse";
        if (c.keys.empty()) {
            ChooseDay(popup->m_bar, 3);
        } else {
            for (WORD key : c.keys)
                Key(key);
            if (c.chosen)
                Key(VK_RETURN);
        }
        PumpUntil([&] { return !::IsWindow(window); });
        EXPECT_FALSE(::IsWindow(window)) << "the popup closed";
        EXPECT_EQ(1, owner.gone) << "the editor heard once that its popup went";
        EXPECT_EQ(c.chosen ? std::vector<std::string>{c.chosen} : std::vector<std::string>{}, owner.chosen);
        EXPECT_TRUE(frame->picks.empty()) << "a date editor's calendar runs no command";
        // The next case opens its popup at the same place, so its clicks must not pair with those
        // of this one.
        Pump(::GetDoubleClickTime());
    }
    owner.DestroyWindow();
}

TEST_F(CalendarMenuButtonTest, StoredBytesCarryTheLayoutValuesAndALoadedItemTakesItsTwinsDate)
{
    CUIToolbarMenuButton base;
    base.m_nID = kPickDate;
    base.m_strText = "Date";
    // These are the bytes of the plain menu button with the same id and text. The calendar button
    // is expected to write exactly these, followed by its own four integers.
    const Bytes baseBytes = Store([&](CArchive& ar) { base.ArchiveState(ar); });
    CUICalendarMenuButton item(kPickDate, "Date");
    // Distinct values, so that a swapped, skipped or repeated field changes the byte string.
    item.m_layout[0] = 7;
    item.m_layout[1] = -1;
    item.m_layout[2] = 0x01020304;
    item.m_layoutFlag = TRUE;
    Bytes want = baseBytes;
    for (int value : {7, -1, 0x01020304, 1}) {
        // Each value goes through the archive as an int, which takes four bytes. The flag is
        // stored that way too, as 1.
        const Bytes four = Store([&](CArchive& ar) { ar << value; });
        want.insert(want.end(), four.begin(), four.end());
    }
    EXPECT_EQ(archivebytes::Hex(want, 400), archivebytes::Hex(Store([&](CArchive& ar) { item.ArchiveState(ar); }), 400));

    // The date is not among the stored bytes. The loaded button can only get 6 May from the
    // buttons that already carry the command id it reads.
    First()->SetDate(Day(2026, 5, 6), TRUE);
    CUICalendarMenuButton loaded;
    ASSERT_EQ(CArchiveException::none, Load(want, [&](CArchive& ar) { loaded.ArchiveState(ar); }));
    EXPECT_EQ(7, loaded.m_layout[0]);
    EXPECT_EQ(-1, loaded.m_layout[1]);
    EXPECT_EQ(0x01020304, loaded.m_layout[2]);
    EXPECT_TRUE(loaded.m_layoutFlag);
    EXPECT_EQ(kPickDate, loaded.m_nID);
    EXPECT_EQ("2026-05-06", Text(loaded.GetDate())) << "the date of the items already there";

    // Four bytes less removes just the last integer, the flag. Everything before it still reads,
    // so the end of the data is met inside the calendar button's own part.
    Bytes cut(want.begin(), want.end() - 4);
    CUICalendarMenuButton damaged;
    EXPECT_EQ(CArchiveException::endOfFile, Load(cut, [&](CArchive& ar) { damaged.ArchiveState(ar); }));

    // Through the object record: the class comes back by name and schema.
    const Bytes object = Store([&](CArchive& ar) { ar << static_cast<CObject*>(&item); });
    CObject* read = nullptr;
    ASSERT_EQ(CArchiveException::none, Load(object, [&](CArchive& ar) { ar >> read; }));
    CUICalendarMenuButton* back = dynamic_cast<CUICalendarMenuButton*>(read);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0x01020304, back->m_layout[2]);
    // The archive created this object while reading, so it belongs to the test.
    delete read;
}

// A held arrow repeats in a popup too: the month keeps turning, keeping the
// day, while the cursor jitters on the arrow; the release stops it and no
// day is chosen.
TEST_F(CalendarMenuButtonTest, AHeldArrowInThePopupKeepsTurningTheMonth)
{
    First()->SetDate(Day(2026, 2, 10), TRUE);
    CCalendarPopup* popup = Open(frame->toolBar);
    ASSERT_NE(nullptr, popup);
    CUICalendarBar& calendar = popup->m_bar;
    CCalendarNavigateButton* next = calendar.NavigateButton(2);
    ASSERT_NE(nullptr, next);
    const CPoint at = ScreenCentre(calendar, next->m_rect);
    MoveTo(at);
    Pump(60);
    Button(TRUE);
    int jitter = 0;
    PumpUntil(
        [&] {
            // A hand is never quite still.
            Send(MouseMoveInput(CPoint(at.x + (++jitter % 2), at.y)));
            // From February the held arrow has to turn the month twice to end this wait. Asking
            // for at least April ends it even if a turn is missed between two looks; the next
            // expectation then demands April exactly.
            return calendar.GetDate().GetMonth() >= 4;
        });
    EXPECT_EQ(4, calendar.GetDate().GetMonth()) << "two repeats while held";
    EXPECT_EQ(10, calendar.GetDate().GetDay()) << "a popup keeps the day as it turns";
    Button(FALSE);
    PumpUntilInputHandled();
    ASSERT_TRUE(Alive(popup)) << "turning months closes nothing";
    // Read after the release has been handled and not before, since one more repeat may fire
    // between the check for April and the release.
    const int released = calendar.GetDate().GetMonth();
    // The repeat's first wait is its longest.
    ASSERT_TRUE(PumpUntilTimersDue(2 * CUICalendarBar::repeatFirstInterval));
    // The wait above lasts twice the first interval, so a timer left running would have turned the
    // month by now.
    EXPECT_EQ(released, calendar.GetDate().GetMonth()) << "the repeat stopped with the release";
    EXPECT_EQ("2026-02-10", Text(First()->GetDate())) << "turning months chose nothing";
    Key(VK_ESCAPE);
    PumpUntil([&] { return First()->GetPopup() == nullptr; });
}

// While the toolbars are customised a click on the item selects it for
// customising and drops no calendar; a popup opens then only when it is
// marked to (as a tear-off made in customise mode is).
TEST_F(CalendarMenuButtonTest, WhileCustomisingAClickSelectsTheItemAndOpensNoCalendar)
{
    // Customise mode is shared by the toolbars and outlives this test. The destructor ends it even
    // when an assertion returns early, and before TearDown closes the frame.
    struct Restore
    {
        ~Restore() { CUIToolBar::SetCustomizeMode(FALSE); }
    } restore;
    First()->SetDate(Day(2026, 2, 17), FALSE);
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
    // Aims at the same arrow strip as Open(). That helper cannot be used here because it waits for
    // a popup that must not come.
    CRect arrow = First()->m_rect;
    arrow.left = arrow.right - 6;
    const CPoint at = ScreenCentre(frame->toolBar, arrow);
    MoveTo(at);
    // The press starts the customise drag, whose loop holds this thread
    // until the release that a helper thread sends.
    Send(ButtonInput(TRUE));
    // The press above is handled while this call pumps, so the drag loop runs inside it and the
    // helper thread's release ends it.
    ASSERT_TRUE(PlayWhilePumping({ButtonInput(FALSE)}));
    PumpUntilInputHandled();
    EXPECT_EQ(nullptr, First()->GetPopup()) << "no calendar dropped";
    EXPECT_EQ(&frame->toolBar, CUIToolBar::GetSelectedToolbar());
    EXPECT_EQ(frame->toolBar.GetButtonCount() - 1, frame->toolBar.GetSelectedIndex()) << "the item is selected";
    EXPECT_EQ("2026-02-17", Text(First()->GetDate()));
    EXPECT_TRUE(frame->picks.empty());

    struct Case
    {
        BOOL marked;
        BOOL opens;
    } cases[] = {{FALSE, FALSE}, {TRUE, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked ? "marked" : "not marked");
        CCalendarPopup* popup = new CCalendarPopup(Day(2026, 2, 17), kPickDate);
        // The mark has to be set before the popup is shown, because CreateAndShow() decides there
        // whether it opens.
        popup->m_bEnabledInCustomizeMode = c.marked;
        // A refused popup deletes itself.
        const BOOL opened = popup->CreateAndShow(frame, at.x, at.y + 20, nullptr, FALSE, FALSE);
        EXPECT_EQ(c.opens, opened);
        if (!opened)
            continue;
        Pump(100);
        EXPECT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
        EXPECT_EQ(2, popup->m_bar.GetDate().GetMonth());
        // After this message the popup may have destroyed itself, so the pointer is not used again
        // in this round.
        popup->SendMessage(WM_CLOSE);
        Pump(50);
    }
}

TEST_F(CalendarMenuButtonTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    struct Look
    {
        CRuntimeClass* look;
        const char* file;
    } looks[] = {{nullptr, "calendar-popup-base.bmp"},
                 {RUNTIME_CLASS(CUIVisualManager2003), "calendar-popup-office2003.bmp"}};
    // If the variable is not set the pictures go to /tmp. The test checks that they can be saved
    // and does not compare them with anything.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        CUIVisualManager::SelectLook(look.look);
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        CCalendarPopup* popup = Open(frame->toolBar);
        ASSERT_NE(nullptr, popup);
        // Rests the cursor on the 19th so that the picture shows a cell under the cursor beside
        // today's. The month is February 2026, so the cell exists.
        MoveTo(ScreenCentre(popup->m_bar, Cell(popup->m_bar, 19)->m_rect));
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
        EXPECT_TRUE(SaveScreenArea(popup->GetSafeHwnd(), path + ".popup.bmp"));
        // Closes the popup before the next look is selected, so that look's popup is created from
        // the start under it.
        Key(VK_ESCAPE);
        PumpUntil([&] { return First()->GetPopup() == nullptr; });
    }
}

} // namespace
