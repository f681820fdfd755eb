/*
 * Shows one month as a bar of items and turns clicks and keys into a chosen date or a set of
 * selected days. RebuildButtons creates the items, SetDate gives each its date and LayoutButtons
 * places it. A click or key then passes through SelectDate, and FinishChoice reports a finished
 * choice to a menu button, an owner or a command target. m_currentDate decides the month shown,
 * m_lastChosenDate is where the keyboard continues, and m_selectedDays holds day numbers within
 * the shown month. m_standalone separates a bar that keeps its own selection and announces changes
 * from a drop-down that hands one date to its owner.
 */
#include "ui/extras/CalendarBar.h"

#include <windowsx.h>
#include <algorithm>
#include <functional>
#include <map>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Frame.h"
#include "res/extras_ids.h"
#include "ui/extras/CalendarMenuButton.h"
#include "ui/extras/DropDownBody.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_SERIAL(CUICalendarBar, CUIPopupMenuBar, 1)

BEGIN_MESSAGE_MAP(CUICalendarBar, CUIPopupMenuBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnCalendarMouseLeave)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

namespace {

// Both 0 and -1 mean that the calendar has no command, in which case FinishChoice stores no date
// and sends no WM_COMMAND.
BOOL IsCommand(UINT id) { return id != 0 && id != static_cast<UINT>(-1); }

// The calendar's own map of command id to the last date chosen for it.
std::map<UINT, DATE>& CommandDates()
{
    // One map serves all calendars of the process, so a date chosen in one bar can be looked up by
    // command id from anywhere.
    static std::map<UINT, DATE> dates;
    return dates;
}

// Measures with the font selected in the device context, so callers select fontRegular first.
CSize TextExtent(CDC& dc, LPCSTR text)
{
    SIZE size = {};
    AfxGetTextExtentPoint(dc.GetSafeHdc(), text, static_cast<int>(strlen(text)), &size);
    return CSize(size.cx, size.cy);
}

}  // namespace

// ---- The bar: construction ----

UINT CUICalendarBar::GetSelChangedMessage()
{
    // Windows returns the same number for the same string, so another window can register the
    // string itself and recognise the message.
    static const UINT message = ::RegisterWindowMessageA("UIM_CALENDAR_ON_SELCHANGED");
    return message;
}

CString CUICalendarBar::MonthName(int month)
{
    // The names are formatted once, on the first call, and kept; a locale change after that does
    // not alter them. A month outside 1 to 12 gives an empty string.
    static CString names[12];
    static BOOL filled = FALSE;
    if (!filled)
    {
        for (int i = 0; i < 12; ++i)
            names[i] = COleDateTime(2000, i + 1, 1, 0, 0, 0).Format("%B");
        filled = TRUE;
    }
    return month >= 1 && month <= 12 ? names[month - 1] : CString();
}

BOOL CUICalendarBar::LookupCommandDate(UINT commandId, COleDateTime& date)
{
    const auto found = CommandDates().find(commandId);
    // The caller's date is left untouched when nothing is stored for the command.
    if (found == CommandDates().end())
        return FALSE;
    date = COleDateTime(found->second);
    return TRUE;
}

void CUICalendarBar::StoreCommandDate(UINT commandId, const COleDateTime& date)
{
    CommandDates()[commandId] = date.m_dt;
}

// The other constructors run this one first and then replace the date, the command and the mode. A
// repeat index of -1 means that no navigation button is being held.
CUICalendarBar::CUICalendarBar()
    : m_titleHeight(0), m_firstDayOfWeek(1), m_calendarStyle(calendarDefaultStyle), m_cellSize(10, 10),
      m_minCellSize(10, 10), m_currentDate(CalendarToday()), m_lastChosenDate(CalendarToday()), m_commandId(0),
      m_commandEnabled(TRUE), m_standalone(TRUE), m_owner(nullptr), m_enabledInCustomizeMode(FALSE), m_vertMargin(4),
      m_horzMargin(4), m_gridOffset(0), m_titleTextColor(GetGlobalData().colorBarText), m_plainBorder(FALSE),
      m_tooltips(TRUE), m_repeatTimer(0), m_repeatInterval(repeatFirstInterval), m_repeatIndex(-1)
{
    m_weekColors[0] = m_weekColors[1] = GetGlobalData().colorBarText;
    GetSelChangedMessage();
    SetLocked(TRUE);
}

// Builds the drop-down form. With m_standalone off it sends no selection message, and
// IsDateSelected compares with m_currentDate instead of the list of days.
CUICalendarBar::CUICalendarBar(const COleDateTime& date, UINT commandId, CUICalendarOwner* owner) : CUICalendarBar()
{
    m_currentDate = m_lastChosenDate = date;
    m_commandId = commandId;
    m_owner = owner;
    m_standalone = FALSE;
}

CUICalendarBar::CUICalendarBar(const COleDateTime& date, UINT commandId, BOOL multiSelect) : CUICalendarBar()
{
    m_currentDate = m_lastChosenDate = date;
    m_commandId = commandId;
    // The flag is set or cleared explicitly, so the default style has no say in it.
    if (multiSelect)
        m_calendarStyle |= calendarMultiSelect;
    else
        m_calendarStyle &= ~static_cast<DWORD>(calendarMultiSelect);
}

CUICalendarBar::~CUICalendarBar() = default;

BOOL CUICalendarBar::Create(CWnd* parent, DWORD style, UINT id, BOOL multiSelect)
{
    // FALSE does not take multiple selection away; it leaves the style as the constructor set it.
    if (multiSelect)
        m_calendarStyle |= calendarMultiSelect;
    return CUIToolBar::CreateBar(parent, style, id);
}

BOOL CUICalendarBar::CreateControl(CWnd* parent, const CRect& rect, UINT commandId, DWORD style)
{
    const DWORD windowStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | (style & 0xFFBFF0FF);
    // Must be set before Create, because creating the window already sends WM_NCCALCSIZE and
    // WM_SIZE, and both handlers look at this flag.
    m_plainBorder = TRUE;
    if (!Create(parent, windowStyle, commandId, IsMultiSelect()))
        return FALSE;
    SetBarStyle(GetBarStyle() & ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
    SetOwner(parent);
    m_commandId = commandId;
    SetCommandsToFrame(FALSE);
    MoveWindow(&rect);
    // Changing the bar style does not recompute the frame by itself; SWP_FRAMECHANGED makes
    // Windows send WM_NCCALCSIZE again.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Comes after MoveWindow, since the cells are cut from the final client rectangle.
    RecalcCellSize();
    return TRUE;
}

CUIImageStrip& CUICalendarBar::NavigationImages()
{
    // The strip is loaded on first use and kept with the bar. OnCreate calls this just to have the
    // images ready before the buttons are made.
    if (m_navigationImages.GetCount() == 0)
    {
        m_navigationImages.SetImageSize(CSize(10, 10));
        m_navigationImages.LoadBitmapResource(IDB_UI_CALENDAR_NAVIGATION);
    }
    return m_navigationImages;
}

int CUICalendarBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIPopupMenuBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetLockedSizes(CSize(12, 12), CSize(10, 10));
    NavigationImages();
    // The sizes come first because LayoutButtons needs the minimum cell, and the buttons must
    // exist before they can be placed.
    InitCellSizes();
    RebuildButtons();
    LayoutButtons();
    if (m_owner != nullptr)
    {
        // With the capture, mouse messages outside the drop-down reach it as well.
        SetCapture();
        SelectDate(m_currentDate, FALSE, FALSE);
    }
    else
    {
        // RebuildButtons has just set this to the shown date through SetDate. For a standalone bar
        // it goes back to today, so the first arrow key counts from today even when another month
        // is shown.
        m_lastChosenDate = m_standalone ? CalendarToday() : m_currentDate;
    }
    return 0;
}

void CUICalendarBar::OnDestroy()
{
    // Done while the window still exists, because the timer belongs to it.
    StopRepeat();
    if (m_owner != nullptr)
    {
        CUICalendarOwner* owner = m_owner;
        // Cleared before calling out: moving the focus can send messages back here, and those must
        // no longer find an owner to notify. The local copy serves the remaining calls.
        m_owner = nullptr;
        if (CWnd* window = owner->GetCalendarOwnerWindow())
            if (window->GetSafeHwnd() != nullptr)
                window->SetFocus();
        owner->OnCalendarPopupGone();
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    CUIPopupMenuBar::OnDestroy();
}

void CUICalendarBar::InitCellSizes()
{
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&GetGlobalData().fontRegular);
    CSize cell(10, 10);
    auto grow = [&cell](CSize extent) {
        cell.cx = std::max(cell.cx, static_cast<int>(extent.cx));
        cell.cy = std::max(cell.cy, static_cast<int>(extent.cy));
    };
    grow(TextExtent(dc, " 99"));
    // Seven consecutive days cover each weekday once, whatever day the month starts on, so the
    // widest caption is found.
    for (int day = 1; day <= 7; ++day)
        grow(TextExtent(dc, COleDateTime(m_currentDate.GetYear(), m_currentDate.GetMonth(), day, 0, 0, 0).Format("%a")));
    dc.SelectObject(oldFont);
    m_minCellSize = CSize(cell.cx + 2, cell.cy + 2);
    m_cellSize = m_minCellSize;
}

void CUICalendarBar::SetFirstDayOfWeek(int day)
{
    // A day outside 1 to 7 is ignored and the old setting stays.
    if (day < 1 || day > 7)
        return;
    m_firstDayOfWeek = day;
    // The grid's first cell depends on this day, so the cells are dated again. Before the window
    // exists the value is just stored, and RebuildButtons picks it up.
    if (GetSafeHwnd() != nullptr)
        SetDate(m_currentDate);
}

// ---- Items ----

void CUICalendarBar::RebuildButtons()
{
    if (GetSafeHwnd() == nullptr)
        return;
    RemoveAllButtons();
    if (m_calendarStyle & calendarTitleButtons)
    {
        // LayoutButtons fills the title row from left to right in this order: today, two
        // navigation buttons, the month, two more. Inserting in another order changes the title.
        InsertButton(new CCalendarTodayButton);
        InsertButton(new CCalendarNavigateButton(0));
        InsertButton(new CCalendarNavigateButton(1));
        InsertButton(new CCalendarMonthButton);
        InsertButton(new CCalendarNavigateButton(2));
        InsertButton(new CCalendarNavigateButton(3));
    }
    else
    {
        InsertButton(new CCalendarMonthButton);
    }
    for (int i = 0; i < 7; ++i)
        InsertButton(new CCalendarWeekButton);
    // One number for each of the six rows of days.
    if (m_calendarStyle & calendarWeekNumbers)
        for (int i = 0; i < 6; ++i)
            InsertButton(new CCalendarWeekNumButton);
    InsertSeparator();
    // Six full weeks are needed: a 31-day month that starts in the last column uses 6 + 31 = 37
    // cells, more than five rows hold.
    for (int i = 0; i < 42; ++i)
        InsertButton(new CUICalendarButton);
    // The new cells have no dates or enabled state of their own yet; this call fills them in.
    SetDate(m_currentDate);
}

namespace {

// The n-th item of exactly that class, in the bar's order.
CUIToolbarButton* NthOfClass(const CUIToolBar& bar, CRuntimeClass* kind, int n)
{
    for (int i = 0; i < bar.GetButtonCount(); ++i)
    {
        CUIToolbarButton* item = bar.GetButton(i);
        // The class must match exactly, so classes derived from it are not counted. The counter
        // drops just on a match: with n = 2 the first two matches bring it to 0 and the third is
        // returned.
        if (item != nullptr && item->GetRuntimeClass() == kind && n-- == 0)
            return item;
    }
    return nullptr;
}

}  // namespace

// The captions, week numbers and title buttons also derive from CUICalendarButton; the exact class
// match leaves just the 42 days, so index 0 is the top left cell.
CUICalendarButton* CUICalendarBar::DayCell(int index) const { return static_cast<CUICalendarButton*>(NthOfClass(*this, RUNTIME_CLASS(CUICalendarButton), index)); }
CUICalendarButton* CUICalendarBar::WeekdayCell(int index) const
{
    return static_cast<CUICalendarButton*>(NthOfClass(*this, RUNTIME_CLASS(CCalendarWeekButton), index));
}
CUICalendarButton* CUICalendarBar::WeekNumberCell(int index) const
{
    return static_cast<CUICalendarButton*>(NthOfClass(*this, RUNTIME_CLASS(CCalendarWeekNumButton), index));
}
// Finds the button by its m_index, not by its place in the bar. The result is null when the style
// has no title buttons.
CCalendarNavigateButton* CUICalendarBar::NavigateButton(int index) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (CCalendarNavigateButton* item = dynamic_cast<CCalendarNavigateButton*>(GetButton(i)))
            if (item->m_index == index)
                return item;
    return nullptr;
}
CCalendarTodayButton* CUICalendarBar::TodayButton() const { return static_cast<CCalendarTodayButton*>(NthOfClass(*this, RUNTIME_CLASS(CCalendarTodayButton), 0)); }
CCalendarMonthButton* CUICalendarBar::MonthButton() const { return static_cast<CCalendarMonthButton*>(NthOfClass(*this, RUNTIME_CLASS(CCalendarMonthButton), 0)); }

// ---- Size and layout ----

int CUICalendarBar::GetWeekColumnWidth() const
{
    // Gives 0 without week numbers, so callers can add the width without testing the style
    // themselves.
    if (!(m_calendarStyle & calendarWeekNumbers))
        return 0;
    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    const int margin = look != nullptr ? look->GetMenuImageMargin() : 2;
    return GetMenuImageSize().cx + 2 * margin + 1;
}

void CUICalendarBar::RecalcCellSize()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int gridLeft = client.left + GetWeekColumnWidth();
    const int gridTop = client.top + m_titleHeight;
    // Seven columns share the width, less one pixel each: 218 pixels without week numbers give 218
    // / 7 - 1 = 30. The minimum cell wins when the control is too narrow.
    m_cellSize.cx = std::max(static_cast<int>(m_minCellSize.cx), (client.right - gridLeft) / 7 - 1);
    // The seven rows are the weekday captions and six weeks, with 2 pixels for the separator. A
    // height of 190 under a title of 20 gives 168 / 7 - 1 = 23.
    m_cellSize.cy = std::max(static_cast<int>(m_minCellSize.cy), (client.bottom - gridTop - 2) / 7 - 1);
    LayoutButtons();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Invalidate();
}

void CUICalendarBar::OnSize(UINT nType, int cx, int cy)
{
    CUIPopupMenuBar::OnSize(nType, cx, cy);
    // A control takes its cells from the rectangle it was given; other
    // bars are sized from their cells.
    if (m_plainBorder)
        RecalcCellSize();
}

CSize CUICalendarBar::CalcButtonsSize(BOOL)
{
    // Without a window the screen's device context is used, so the size can be asked for before
    // creation.
    CClientDC dc(GetSafeHwnd() != nullptr ? this : nullptr);
    CFont* oldFont = dc.SelectObject(&GetGlobalData().fontRegular);
    int widestMonth = 0;
    for (int month = 1; month <= 12; ++month)
        widestMonth = std::max(widestMonth, static_cast<int>(TextExtent(dc, MonthName(month)).cx));
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc.GetSafeHdc(), &metrics);
    const int year = TextExtent(dc, "0000").cx;
    dc.SelectObject(oldFont);
    // Filled in just when still unknown; LayoutButtons measures it anew each time it runs.
    if (m_titleHeight == 0)
        m_titleHeight = metrics.tmHeight + 2 * m_vertMargin;
    m_cellSize.cx = std::max(m_cellSize.cx, m_minCellSize.cx);
    m_cellSize.cy = std::max(m_cellSize.cy, m_minCellSize.cy);

    // Room for the title buttons is reckoned in cells, which are wider
    // than the buttons' squares: the month name never runs into them.
    int titleWidth = widestMonth + 2 * m_horzMargin + year;
    // Five cells, for the today button and the four navigation buttons.
    if (m_calendarStyle & calendarTitleButtons)
        titleWidth += 5 * m_cellSize.cx;
    const int gridWidth = m_cellSize.cx * 7 + GetWeekColumnWidth() + 2 * m_horzMargin;
    // When the title is the wider part the grid is centred under it: a title of 260 and a grid of
    // 220 give an offset of 20. LayoutButtons reads the offset from the field, so this calculation
    // has to run before it for the centring to show.
    m_gridOffset = titleWidth > gridWidth ? (titleWidth - gridWidth) / 2 : 0;
    return CSize(std::max(titleWidth, gridWidth), 7 * m_cellSize.cy + 2 * m_vertMargin + m_titleHeight + 16);
}

void CUICalendarBar::LayoutButtons()
{
    // The client rectangle and the font metrics both need the window, so nothing is placed before
    // it exists.
    if (GetSafeHwnd() == nullptr)
        return;
    m_cellSize.cx = std::max(m_cellSize.cx, m_minCellSize.cx);
    m_cellSize.cy = std::max(m_cellSize.cy, m_minCellSize.cy);
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&GetGlobalData().fontRegular);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc.GetSafeHdc(), &metrics);
    const int year = TextExtent(dc, "0000").cx;
    dc.SelectObject(oldFont);
    m_titleHeight = metrics.tmHeight + 2 * m_vertMargin;

    const int th = m_titleHeight;
    const int gridTop = client.top + m_vertMargin + th;
    const int weekColumn = GetWeekColumnWidth();
    const int gridLeft = client.left + m_horzMargin + m_gridOffset + weekColumn;
    const CSize cell = m_cellSize;

    // Each kind of item has its own counter, so a position depends on the order within the kind.
    // titleX moves right as the title items are placed.
    int weekday = 0, weekNumber = 0, day = 0, titleX = client.left;
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CUIToolbarButton* item = GetButton(i);
        CRect r;
        if (item->IsSeparator())
        {
            // The separator is 2 pixels high and lies under the captions, which is why the rows of
            // days and week numbers below start 2 pixels lower.
            r = CRect(gridLeft, gridTop + cell.cy, gridLeft + 7 * cell.cx, gridTop + cell.cy + 2);
        }
        else if (dynamic_cast<CCalendarMonthButton*>(item) != nullptr)
        {
            // The rest of the title row after the buttons on its left,
            // leaving room for two more buttons and the year on its right.
            const BOOL buttons = (m_calendarStyle & calendarTitleButtons) != 0;
            if (!buttons)
                titleX = client.left + m_horzMargin;
            // With a client width of 220, margins of 4, a year 28 wide and a title 20 high, three
            // buttons end at 60 and the month gets 220 - 8 - 28 - 40 - 60 = 84 pixels. A negative
            // result becomes an empty width below.
            const int width = client.right - 2 * m_horzMargin - year - (buttons ? 2 * th : 0) - titleX;
            r = CRect(titleX, client.top, titleX + std::max(width, 0), client.top + th);
            r.DeflateRect(0, 1);
            titleX = r.right;
            item->m_strText = MonthName(m_currentDate.GetMonth());
        }
        else if (dynamic_cast<CCalendarNavigateButton*>(item) != nullptr ||
                 dynamic_cast<CCalendarTodayButton*>(item) != nullptr)
        {
            r = CRect(titleX, client.top, titleX + th, client.top + th);
            titleX = r.right;
            r.DeflateRect(1, 1);
        }
        else if (dynamic_cast<CCalendarWeekButton*>(item) != nullptr)
        {
            r = CRect(CPoint(gridLeft + weekday * cell.cx, gridTop), cell);
            ++weekday;
        }
        else if (dynamic_cast<CCalendarWeekNumButton*>(item) != nullptr)
        {
            ++weekNumber;
            // The counter has just been raised, so the first number stands beside the first week
            // and not beside the captions.
            const int top = gridTop + weekNumber * cell.cy + 2;
            r = CRect(client.left + m_horzMargin / 2, top, client.left + weekColumn - m_horzMargin / 2, top + cell.cy);
        }
        else
        {
            // Row 0 belongs to the captions: day cell 8 goes to column 8 % 7 = 1 and row 8 / 7 + 1
            // = 2. Every item not recognised above lands here, so a new kind of item needs its own
            // test earlier in the chain.
            r = CRect(CPoint(gridLeft + (day % 7) * cell.cx, gridTop + (day / 7 + 1) * cell.cy + 2), cell);
            ++day;
        }
        const CRect old = item->GetRect();
        item->SetRect(r);
        // Items that kept their rectangle are not told of a move.
        if (old != r)
            item->HandleMove();
    }
    // Tooltips are tied to the item rectangles, so they are rebuilt once all items are placed.
    RebuildTooltips();
}

// ---- Dates ----

void CUICalendarBar::SetDate(const COleDateTime& shown)
{
    // A copy: the caller may pass an item's own date, which the loop below
    // changes.
    const COleDateTime date = shown;
    // Kept to find out at the end whether the month has changed.
    const COleDateTime previous = m_currentDate;
    m_currentDate = date;
    m_lastChosenDate = date;
    // Without a window the dates are just remembered; RebuildButtons calls this again once there
    // are items.
    if (GetSafeHwnd() == nullptr)
        return;
    const COleDateTime firstCell = CalendarFirstCell(date, m_firstDayOfWeek);
    CRect below;
    GetClientRect(&below);
    below.top += m_titleHeight;
    InvalidateRect(&below);

    // Week numbers and weekday captions can be clicked just where a click can select several days;
    // elsewhere they are disabled and serve as labels.
    const BOOL weekNumbersLive = IsMultiSelect() && m_standalone && (m_calendarStyle & calendarWeekNumbers);
    const BOOL weekdaysLive = IsMultiSelect() && m_owner == nullptr && (m_calendarStyle & calendarWeekdaySelect);
    auto enable = [](CUIToolbarButton* item, BOOL on) {
        if (on)
            item->m_nStyle &= ~static_cast<UINT>(UITB_DISABLED);
        else
            item->m_nStyle |= UITB_DISABLED;
    };
    int weekday = 0, weekNumber = 0, day = 0;
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CUIToolbarButton* item = GetButton(i);
        if (CCalendarMonthButton* month = dynamic_cast<CCalendarMonthButton*>(item))
        {
            month->m_strText = MonthName(date.GetMonth());
            enable(month, FALSE);
            InvalidateRect(&month->m_rect);
            continue;
        }
        CUICalendarButton* cell = dynamic_cast<CUICalendarButton*>(item);
        if (cell == nullptr)
            continue;
        // The derived kinds are tested before the final else, which treats what is left as a day
        // of the month.
        if (CCalendarNavigateButton* navigate = dynamic_cast<CCalendarNavigateButton*>(cell))
        {
            // The target is worked out ahead, so in a standalone bar Navigate just shows the
            // button's own date.
            navigate->SetDate(CalendarNavigationTarget(date, navigate->m_index));
        }
        else if (dynamic_cast<CCalendarTodayButton*>(cell) != nullptr)
        {
            cell->SetDate(CalendarToday());
            enable(cell, TRUE);
        }
        else if (dynamic_cast<CCalendarWeekNumButton*>(cell) != nullptr)
        {
            // Each number carries the first day of its row, from which SelectWeek derives the
            // week.
            cell->SetDate(firstCell + COleDateTimeSpan(7 * weekNumber++, 0, 0, 0));
            enable(cell, weekNumbersLive);
        }
        else if (dynamic_cast<CCalendarWeekButton*>(cell) != nullptr)
        {
            // The captions borrow dates from the second row. SelectWeekday uses nothing but their
            // day of the week.
            cell->SetDate(firstCell + COleDateTimeSpan(7 + weekday++, 0, 0, 0));
            enable(cell, weekdaysLive);
        }
        else
        {
            cell->SetDate(firstCell + COleDateTimeSpan(day++, 0, 0, 0));
            enable(cell, m_commandEnabled);
        }
        // The cell now stands for another date, so its highlight goes. The area is 2 pixels larger
        // on each side to cover what is drawn around the cell.
        if (cell->m_highlighted)
        {
            cell->m_highlighted = FALSE;
            CRect area = cell->m_rect;
            area.InflateRect(2, 2);
            InvalidateRect(&area);
        }
    }
    // Comes last, so a window that answers the message finds all cells up to date. Moving within
    // the same month sends nothing from here.
    if (!CalendarSameMonth(previous, date))
        NotifySelChanged();
}

BOOL CUICalendarBar::IsDateSelected(const COleDateTime& date) const
{
    // The list holds bare day numbers, so a date in another month has to be turned away first or
    // its number could match.
    if (!CalendarSameMonth(date, m_currentDate))
        return FALSE;
    // A drop-down has a single selected date, which is the current one.
    if (!m_standalone)
        return CalendarSameDay(date, m_currentDate);
    return std::binary_search(m_selectedDays.begin(), m_selectedDays.end(), date.GetDay());
}

void CUICalendarBar::RepaintDay(int day)
{
    if (GetSafeHwnd() == nullptr)
        return;
    for (int i = 0; i < 42; ++i)
    {
        CUICalendarButton* cell = DayCell(i);
        // The grid also shows days of the neighbouring months, and the same number can appear
        // twice, for instance a 30 at the top and another near the end. Just the one in the shown
        // month is repainted.
        if (cell != nullptr && cell->IsInCurrentMonth() && cell->m_date.GetDay() == day)
        {
            CRect area = cell->m_rect;
            area.InflateRect(2, 2);
            InvalidateRect(&area);
        }
    }
}

void CUICalendarBar::AddDay(int day)
{
    // Keeps the list ascending and free of duplicates, which the binary search and the front and
    // back reads in SelectRange depend on: adding 5 to 3, 9 gives 3, 5, 9.
    auto at = std::lower_bound(m_selectedDays.begin(), m_selectedDays.end(), day);
    if (at != m_selectedDays.end() && *at == day)
        return;
    m_selectedDays.insert(at, day);
    RepaintDay(day);
}

void CUICalendarBar::RemoveDay(int day)
{
    auto at = std::lower_bound(m_selectedDays.begin(), m_selectedDays.end(), day);
    // Removing a day that is not selected changes nothing and repaints nothing.
    if (at == m_selectedDays.end() || *at != day)
        return;
    m_selectedDays.erase(at);
    RepaintDay(day);
}

void CUICalendarBar::ClearSelection()
{
    // The copy is needed because the list is emptied before the loop that repaints its former
    // days.
    const std::vector<int> days = m_selectedDays;
    m_selectedDays.clear();
    for (int day : days)
        RepaintDay(day);
}

void CUICalendarBar::SetBoldDays(const std::vector<int>& days)
{
    m_boldDays = days;
    // IsBoldDay searches by halving, so the caller's order cannot be kept.
    std::sort(m_boldDays.begin(), m_boldDays.end());
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

BOOL CUICalendarBar::IsBoldDay(int day) const
{
    return std::binary_search(m_boldDays.begin(), m_boldDays.end(), day);
}

void CUICalendarBar::SelectDate(const COleDateTime& date, BOOL ctrl, BOOL shift)
{
    // A plain choice, or any choice without multiple selection, starts over with this one day.
    if (!IsMultiSelect() || (!ctrl && !shift))
    {
        ClearSelection();
        m_lastChosenDate = date;
        AddDay(date.GetDay());
    }
    // In a drop-down the current date is the selection itself. Moving it first also makes the
    // month test below succeed.
    if (!m_standalone)
        m_currentDate = date;
    if (CalendarSameMonth(date, m_currentDate))
    {
        if (ctrl)
        {
            // Ctrl toggles the day and leaves the others alone. Removing a day does not move
            // m_lastChosenDate.
            if (IsDateSelected(date))
                RemoveDay(date.GetDay());
            else
            {
                m_lastChosenDate = date;
                AddDay(date.GetDay());
            }
        }
        else if (shift && IsMultiSelect())
        {
            SelectRange(date);
        }
    }
    NotifySelChanged();
}

void CUICalendarBar::SelectRange(const COleDateTime& date)
{
    const int day = date.GetDay();
    int from = day, to = day;
    if (!m_selectedDays.empty())
    {
        const int smallest = m_selectedDays.front();
        const int largest = m_selectedDays.back();
        // With 5 to 10 selected, day 15 gives 5 to 15, day 3 gives 3 to 10, and day 7 shortens the
        // range to 5 to 7. Gaps inside the range are filled, and with nothing selected the range
        // is the day itself.
        from = std::min(day, smallest);
        to = day < smallest ? largest : day;
    }
    ClearSelection();
    for (int d = from; d <= to; ++d)
        AddDay(d);
    m_lastChosenDate = date;
}

void CUICalendarBar::SelectWeekday(const COleDateTime& date, BOOL ctrl, BOOL shift)
{
    const int weekday = date.GetDayOfWeek();
    SelectDaysWhere([weekday](const COleDateTime& day, int) { return day.GetDayOfWeek() == weekday; }, ctrl, shift);
}

void CUICalendarBar::SelectWeek(const COleDateTime& date, BOOL ctrl, BOOL shift)
{
    // The week is compared by number, so the days of that row which belong to another month are
    // not selected.
    const int week = CalendarWeekNumber(date, m_firstDayOfWeek);
    SelectDaysWhere([week](const COleDateTime&, int number) { return number == week; }, ctrl, shift);
}

void CUICalendarBar::SelectDaysWhere(const std::function<BOOL(const COleDateTime&, int)>& wanted, BOOL ctrl,
                                     BOOL shift)
{
    if (!IsMultiSelect())
        return;
    // With Ctrl or Shift the earlier selection is kept and the matching days are worked into it.
    if (!ctrl && !shift)
        ClearSelection();
    const int year = m_currentDate.GetYear(), month = m_currentDate.GetMonth();
    // Just the days of the shown month are offered, since the selection cannot hold others.
    for (int d = 1; d <= AfxDaysInMonth(year, month); ++d)
    {
        const COleDateTime day(year, month, d, 0, 0, 0);
        if (!wanted(day, CalendarWeekNumber(day, m_firstDayOfWeek)))
            continue;
        // Ctrl toggles day by day: if the 2nd is selected and the 9th is not, Ctrl on their
        // weekday removes the 2nd and adds the 9th. With Shift also down the days are added and
        // none is removed.
        if (ctrl && !shift && IsDateSelected(day))
            RemoveDay(d);
        else
            AddDay(d);
    }
    Invalidate();
    // One message for the whole group, sent after the last day has been handled.
    NotifySelChanged();
}

CWnd* CUICalendarBar::NotifyTarget() const
{
    CWnd* owner = GetOwner();
    // The parent stands in when no owner is set.
    return owner != nullptr ? owner : GetParent();
}

void CUICalendarBar::NotifySelChanged()
{
    // Drop-downs stay silent here; their owner hears of the choice from FinishChoice.
    if (!m_standalone || GetSafeHwnd() == nullptr)
        return;
    CWnd* target = NotifyTarget();
    // Sent and not posted, so the receiver can read the selection while it is still the one
    // announced. The last parameter carries the bar's window handle.
    if (target != nullptr && target->GetSafeHwnd() != nullptr)
        ::SendMessageA(target->GetSafeHwnd(), GetSelChangedMessage(), 0, reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Clicks ----

void CUICalendarBar::Navigate(CCalendarNavigateButton* button)
{
    if (m_standalone)
        SetDate(button->m_date);
    else
        SetDate(CalendarNavigationKeepingDay(m_currentDate, button->m_index));
    // Paints at once, so that each step shows while the button is held and the timer keeps firing.
    UpdateWindow();
}

BOOL CUICalendarBar::OnItemClicked(CUIToolbarButton* item)
{
    CUICalendarButton* cell = dynamic_cast<CUICalendarButton*>(item);
    if (cell == nullptr)
        return TRUE;   // the month caption and the separator choose nothing
    if (cell->m_nStyle & UITB_DISABLED)
        return TRUE;
    // Navigation comes before the date handling, because a navigation button is also a calendar
    // button with a date but chooses nothing.
    if (CCalendarNavigateButton* navigate = dynamic_cast<CCalendarNavigateButton*>(cell))
    {
        Navigate(navigate);
        return TRUE;
    }
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    if (dynamic_cast<CCalendarWeekButton*>(cell) != nullptr)
    {
        // The conditions repeat those SetDate uses for enabling. The click is reported as handled
        // even when nothing is selected.
        if (m_standalone && IsMultiSelect() && (m_calendarStyle & calendarWeekdaySelect))
            SelectWeekday(cell->m_date, ctrl, shift);
        return TRUE;
    }
    if (dynamic_cast<CCalendarWeekNumButton*>(cell) != nullptr)
    {
        if (m_standalone && IsMultiSelect() && (m_calendarStyle & calendarWeekNumbers))
            SelectWeek(cell->m_date, ctrl, shift);
        return TRUE;
    }
    // Copied because FinishChoice may call SetDate, which gives this very cell a new date.
    const COleDateTime date = cell->m_date;
    SelectDate(date, ctrl, shift);
    FinishChoice(date, !ctrl && !shift);
    return TRUE;
}

void CUICalendarBar::FinishChoice(const COleDateTime& date, BOOL plain)
{
    CUIPopupMenu* popup = GetPopup();
    CUICalendarMenuButton* menuButton =
        popup != nullptr ? dynamic_cast<CUICalendarMenuButton*>(popup->GetParentButton()) : nullptr;
    if (menuButton != nullptr)
    {
        // The button gets its date before the command runs, so a handler that asks the button
        // finds the new one.
        menuButton->SetDate(date, TRUE);
        InvokeMenuCommand(menuButton->m_nID, nullptr);
        return;
    }
    if (m_owner != nullptr)
    {
        // The capture is given back before the owner is called, so the mouse is free for whatever
        // the owner does with the date.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        m_owner->OnCalendarDateChosen(date);
        CWnd* window = popup != nullptr ? static_cast<CWnd*>(popup) : GetParent();
        // Posted, so the window closes after the current click or key has been dealt with and not
        // underneath it.
        if (window != nullptr && window->GetSafeHwnd() != nullptr)
            ::PostMessageA(window->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return;
    }
    // A click with Ctrl or Shift is still building a selection, so it triggers no command.
    if (!plain)
        return;
    SetDate(date);
    UpdateWindow();
    if (!IsCommand(m_commandId))
        return;
    // Other calendar buttons with the same command show the date too. These updates and the stored
    // date come before WM_COMMAND, so its handler can already look the date up.
    for (CUICalendarMenuButton* twin : CommandTwins<CUICalendarMenuButton>(m_commandId, nullptr))
        twin->SetDate(date, FALSE);
    StoreCommandDate(m_commandId, date);
    if (CWnd* target = NotifyTarget())
        target->SendMessage(WM_COMMAND, m_commandId);
    // The focus returns to the main window, or to the top-level frame when there is no main
    // window.
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->GetSafeHwnd() == nullptr)
        main = GetTopLevelFrame();
    if (main != nullptr && main->GetSafeHwnd() != nullptr)
        main->SetFocus();
}

// ---- Mouse ----

void CUICalendarBar::StopRepeat()
{
    // A timer can be stopped just while its window exists; the fields go back to idle in either
    // case.
    if (m_repeatTimer != 0 && GetSafeHwnd() != nullptr)
        KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
    m_repeatIndex = -1;
    m_repeatInterval = repeatFirstInterval;
}

void CUICalendarBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsCustomizeMode() && !m_enabledInCustomizeMode)
        return;
    const int index = HitTestButton(point);
    CUIToolbarButton* item = GetButton(index);
    // The month caption takes no clicks: it loses its hot state, and the base class does not see
    // the press.
    if (CCalendarMonthButton* month = dynamic_cast<CCalendarMonthButton*>(item))
    {
        m_hotIndex = -1;
        InvalidateRect(&month->m_rect);
        return;
    }
    CUIPopupMenuBar::OnLButtonDown(nFlags, point);
    CCalendarNavigateButton* navigate = dynamic_cast<CCalendarNavigateButton*>(item);
    if (navigate != nullptr && !(navigate->m_nStyle & UITB_DISABLED) && ::IsWindow(m_hWnd))
    {
        // The capture brings the release here even when the pointer has left the bar, which is
        // what ends the repeat.
        if (::GetCapture() != m_hWnd)
            SetCapture();
        InvalidateButton(index);
        // Stored as an index, not a pointer, so OnTimer looks the button up again and copes with
        // items that have been replaced.
        m_repeatIndex = index;
        m_repeatInterval = repeatFirstInterval;
        m_repeatTimer = SetTimer(repeatTimerId, m_repeatInterval, nullptr);
    }
}

void CUICalendarBar::OnTimer(UINT_PTR id)
{
    if (id != repeatTimerId)
    {
        CUIPopupMenuBar::OnTimer(id);
        return;
    }
    CCalendarNavigateButton* navigate = dynamic_cast<CCalendarNavigateButton*>(GetButton(m_repeatIndex));
    // The items may have been rebuilt since the press, so another kind of item or none can be at
    // that index; the repeat then ends.
    if (navigate == nullptr)
    {
        StopRepeat();
        return;
    }
    const int next = CalendarNextRepeatInterval(m_repeatInterval);
    if (next != m_repeatInterval)
    {
        m_repeatInterval = next;
        // SetTimer with the same id replaces the running timer, so there is still just one.
        m_repeatTimer = SetTimer(repeatTimerId, m_repeatInterval, nullptr);
    }
    Navigate(navigate);
}

void CUICalendarBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsCustomizeMode() && !m_enabledInCustomizeMode)
        return;
    // Moving off all items ends the repeat. Moving to another item does not: the button first
    // pressed goes on repeating.
    if (m_repeatTimer != 0 && ::GetCapture() == m_hWnd && HitTestButton(point) < 0)
        StopRepeat();
    // The base class changes m_hotIndex, so the old index is saved to clear one highlight and set
    // the other.
    const int before = m_hotIndex;
    CUIPopupMenuBar::OnMouseMove(nFlags, point);
    if (before == m_hotIndex)
        return;
    if (CUICalendarButton* old = dynamic_cast<CUICalendarButton*>(GetButton(before)))
        old->m_highlighted = FALSE;
    if (CUICalendarButton* hot = dynamic_cast<CUICalendarButton*>(GetButton(m_hotIndex)))
        hot->m_highlighted = TRUE;
}

LRESULT CUICalendarBar::OnCalendarMouseLeave(WPARAM wParam, LPARAM lParam)
{
    // The base class goes first, since the loop below compares with the hot index it leaves
    // behind.
    const LRESULT result = HandleMouseLeave(wParam, lParam);
    // The cell the cursor left is lit no more.
    for (int i = 0; i < GetButtonCount(); ++i)
        if (CUICalendarButton* cell = dynamic_cast<CUICalendarButton*>(GetButton(i)))
            if (i != m_hotIndex)
                cell->m_highlighted = FALSE;
    return result;
}

void CUICalendarBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsCustomizeMode() && !m_enabledInCustomizeMode)
        return;
    StopRepeat();
    // The base class can deliver the click, and its handler may destroy this window. The handle is
    // kept in a local so the test below does not touch the object.
    const HWND self = m_hWnd;
    CUIPopupMenuBar::OnLButtonUp(nFlags, point);
    if (!::IsWindow(self))
        return;
    m_pressedIndex = -1;
    if (m_standalone)
        m_hotIndex = -1;
}

// ---- Keys ----

BOOL CUICalendarBar::ProcessKey(UINT virtualKey)
{
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    switch (virtualKey)
    {
    case VK_RETURN:
        // Return and Escape act just in a drop-down; elsewhere they are passed on.
        if (m_owner == nullptr)
            return FALSE;
        // Return confirms the date the keyboard last reached, as a plain click on it would.
        FinishChoice(m_lastChosenDate, TRUE);
        return TRUE;
    case VK_ESCAPE:
        if (m_owner == nullptr)
            return FALSE;
        if (CWnd* window = GetPopup() != nullptr ? static_cast<CWnd*>(GetPopup()) : GetParent())
            ::PostMessageA(window->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        // Ctrl with Up or Down is swallowed: reported as used, but the date stays.
        if (ctrl)
            return TRUE;
        break;
    default:
        break;
    }
    COleDateTime target;
    // FALSE means that the key does not move through dates, and the caller then passes it on.
    if (!CalendarKeyTarget(m_lastChosenDate, virtualKey, ctrl, CalendarToday(), target))
        return FALSE;
    // The month has to change before SelectDate, which records a bare day number: the 3rd of the
    // next month would otherwise mark the 3rd of the month still shown.
    if (!CalendarSameMonth(target, m_currentDate))
        SetDate(target);
    SelectDate(target, FALSE, shift && IsMultiSelect());
    m_lastChosenDate = target;
    Invalidate();
    return TRUE;
}

BOOL CUICalendarBar::HandleMenuKey(UINT virtualKey)
{
    // The calendar gets the key first, so the arrows move through dates instead of menu items.
    if (ProcessKey(virtualKey))
        return TRUE;
    return CUIPopupMenuBar::HandleMenuKey(virtualKey);
}

BOOL CUICalendarBar::PreprocessMessage(MSG* pMsg)
{
    if (m_owner != nullptr && !IsCommandInProgress())
    {
        BOOL close = FALSE;
        switch (pMsg->message)
        {
        case WM_KEYDOWN:
            // A drop-down takes keys whichever window they are addressed to, since the focus can
            // be elsewhere. A standalone bar, further down, takes just its own.
            if (ProcessKey(static_cast<UINT>(pMsg->wParam)))
                return TRUE;
            break;
        default:
            // Messages other than key presses are examined for whether they should close the
            // drop-down.
            close = ClosesDropDownPopup(this, pMsg);
            break;
        }
        if (close)
        {
            CWnd* window = GetPopup() != nullptr ? static_cast<CWnd*>(GetPopup()) : GetParent();
            // Closing is immediate here, so the handler returns straight after it and uses no
            // member.
            if (window != nullptr)
                window->SendMessage(WM_CLOSE);
            return TRUE;
        }
    }
    else if (m_standalone && pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd)
    {
        if (ProcessKey(static_cast<UINT>(pMsg->wParam)))
            return TRUE;
    }
    return CUIPopupMenuBar::PreprocessMessage(pMsg);
}

// ---- Prompts, tooltips, command state ----

void CUICalendarBar::ShowCommandPrompt(UINT commandId)
{
    CWnd* target = NotifyTarget();
    if (target == nullptr || target->GetSafeHwnd() == nullptr)
        return;
    // -1 stands for no item and brings back the idle text. For other ids the prompt is that of the
    // calendar's own command, whichever item is under the pointer.
    const UINT id = commandId == static_cast<UINT>(-1) || !IsCommand(m_commandId) ? AFX_IDS_IDLEMESSAGE : m_commandId;
    ::SendMessageA(target->GetSafeHwnd(), WM_SETMESSAGESTRING, id, 0);
}

INT_PTR CUICalendarBar::HitTestForTooltip(CPoint point, TOOLINFOA* ti) const
{
    if (!m_tooltips || !s_showTooltips)
        return -1;
    const int index = HitTestButton(point);
    CUIToolbarButton* item = GetButton(index);
    CString text;
    if (CUICalendarButton* cell = dynamic_cast<CUICalendarButton*>(item))
        text = cell->GetTooltipText();
    else if (dynamic_cast<CCalendarMonthButton*>(item) != nullptr)
        text = "Change month";
    // This also covers a point that hits no item, since the text then stays empty; below this line
    // the item is known to exist.
    if (text.IsEmpty())
        return -1;
    if (ti != nullptr)
    {
        const size_t length = static_cast<size_t>(text.GetLength()) + 1;
        // The text is a local, so the tooltip gets a heap copy that outlives this call; it is not
        // freed here. If the allocation fails the hit is still reported, with a null text.
        char* copy = static_cast<char*>(malloc(length));
        if (copy != nullptr)
            memcpy(copy, static_cast<LPCSTR>(text), length);
        ti->lpszText = copy;
        ti->rect = item->m_rect;
        ti->uId = static_cast<UINT_PTR>(index + 1);
        ti->hwnd = m_hWnd;
    }
    // Ids count from 1, so the first item does not give 0.
    return index + 1;
}

void CUICalendarBar::RefreshCommandUI(CFrameWnd*, BOOL disableIfNoHandler)
{
    // Only the days follow the command; the title and the captions keep
    // their own states.
    FollowCommandState(this, m_commandId, disableIfNoHandler, m_commandEnabled, [](CUIToolbarButton* item) -> BOOL {
        // The exact class leaves out the captions, week numbers and title buttons, although they
        // derive from it.
        return item->GetRuntimeClass() == RUNTIME_CLASS(CUICalendarButton);
    });
}

// ---- Painting ----

void CUICalendarBar::FillBackgroundHook(CDC* dc)
{
    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    if (look == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_calendarStyle & calendarWeekNumbers)
    {
        CRect column(client.left, client.top + m_titleHeight, client.left + GetWeekColumnWidth() + 1, client.bottom);
        look->PaintCalendarHeader(dc, column, m_weekColors[0], m_weekColors[1]);
    }
    CRect title(client.left, client.top, client.right, client.top + m_titleHeight);
    // The visual manager answers with the text colour that suits the title it painted, and the
    // year is drawn in it.
    m_titleTextColor = look->PaintCalendarTitle(dc, title);
    title.DeflateRect(m_horzMargin, 0);
    CFont* oldFont = dc->SelectObject(&GetGlobalData().fontRegular);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(m_titleTextColor);
    // The year is part of the background and not an item; LayoutButtons leaves its width free at
    // the right end of the title.
    const CString year = m_currentDate.Format("%Y");
    dc->DrawText(year, &title, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CUICalendarBar::PaintSeparator(CDC* dc, const CRect& rect, BOOL)
{
    const CGlobalUIData& g = GetGlobalData();
    // Two one-pixel lines, dark above light, fill the 2 pixels LayoutButtons gives the separator.
    dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, g.colorBarShadow);
    dc->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, g.colorBarHighlight);
}

void CUICalendarBar::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    // A control in a dialog has at most a one-pixel border and skips the base class's frame.
    // OnNcPaint tests the same style, so the space reserved and the border painted agree.
    if (m_plainBorder)
    {
        if (GetStyle() & WS_BORDER)
            ::InflateRect(&params->rgrc[0], -1, -1);
        return;
    }
    CUIPopupMenuBar::OnNcCalcSize(calcValidRects, params);
}

void CUICalendarBar::OnNcPaint()
{
    if (m_plainBorder)
    {
        if ((GetStyle() & WS_BORDER) && CUIVisualManager::GetCurrent() != nullptr)
            CUIVisualManager::GetCurrent()->PaintControlBorder(this);
        return;
    }
    CUIPopupMenuBar::OnNcPaint();
}

// ---- Stored state ----

void CUICalendarBar::ArchiveState(CArchive& ar)
{
    CUIPopupMenuBar::ArchiveState(ar);
    if (ar.IsLoading())
    {
        // Loading must read in the order the other branch writes: the base class's data, the mode,
        // then the command. The shown date and the selected days are not stored.
        int standalone = 0;
        UINT command = 0;
        ar >> standalone >> command;
        m_standalone = standalone;
        m_commandId = command;
        // The items are made afresh after the base class has loaded, so that they match the
        // current style. Without a window both calls return at once, and OnCreate does the work
        // later.
        RebuildButtons();
        LayoutButtons();
    }
    else
    {
        ar << static_cast<int>(m_standalone) << m_commandId;
    }
}
