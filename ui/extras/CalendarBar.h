// CUICalendarBar: a month calendar built as a popup-menu toolbar. Every
// element is an item on a grid: the title row (Today, previous/next year
// and month, the month caption; the year is painted), the week-day
// captions, an optional column of week numbers and 42 day cells.
//
// Three ways to use it:
// - Stand-alone (default constructor, Create or CreateControl): a bar or a
//   child control. After each selection or month change the owner (or the
//   parent) receives the registered message GetSelChangedMessage() with
//   wParam 0 and lParam the bar's window. A plain choice of a day with a
//   command id also sends WM_COMMAND with that id.
// - Inside a calendar menu button's popup (CCalendarPopup, in
//   CalendarMenuButton.h): a choice goes to the menu button.
// - As the drop-down of a date editor: implement CUICalendarOwner, then
//     CCalendarPopup* popup = new CCalendarPopup(date, (UINT)-1, this);
//     popup->CreateAndShow(ownerWindow, x, y, nullptr, FALSE, FALSE);
//   (ownerWindow: the editor's window, x/y: screen point of the popup's
//   top-left). The bar takes the mouse capture. A click on a day, or
//   Enter, calls OnCalendarDateChosen and closes the popup; Escape, a
//   press outside, a context menu or a system key closes it. When the
//   popup goes, OnCalendarPopupGone is called once (the focus is already
//   back on GetCalendarOwnerWindow()). The popup deletes itself.
//
// Timers of the bar window: 0x4D4E repeats a held navigation arrow (the
// popup-menu bar's own timers are 1 and 2).
//
// Stored form (ArchiveState): the popup-menu bar's data, then the
// stand-alone flag and the command id, 32-bit each.
#pragma once

#include <windows.h>
#include <functional>
#include <vector>
#include "framework/DateTime.h"
#include "framework/String.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/PopupMenuBar.h"

class CUICalendarBar;

// What a date editor implements to drop a calendar as its popup.
class CUICalendarOwner
{
public:
    virtual ~CUICalendarOwner() {}
    // A day was chosen (click or Enter); the popup closes next.
    virtual void OnCalendarDateChosen(const COleDateTime& date) = 0;
    // The popup window is being destroyed.
    virtual void OnCalendarPopupGone() = 0;
    // The window that gets the focus back when the popup goes.
    virtual CWnd* GetCalendarOwnerWindow() = 0;
};

// ---- Date rules (no window) ----

// Today at midnight, from the date-time clock.
COleDateTime CalendarToday();
BOOL CalendarSameDay(const COleDateTime& a, const COleDateTime& b);
BOOL CalendarSameMonth(const COleDateTime& a, const COleDateTime& b);

// The week number of `date` with weeks starting on `firstDay` (1 Sunday
// .. 7 Saturday): week 1 is the one holding 1 January.
int CalendarWeekNumber(const COleDateTime& date, int firstDay);
// The date of the first of the 42 cells showing the month of `date`.
COleDateTime CalendarFirstCell(const COleDateTime& date, int firstDay);
// The first day of the month a navigation button leads to: 0 a year back,
// 1 a month back, 2 a month on, 3 a year on.
COleDateTime CalendarNavigationTarget(const COleDateTime& date, int index);
// The same, keeping the day (limited to the target month's length): how a
// popup calendar navigates.
COleDateTime CalendarNavigationKeepingDay(const COleDateTime& date, int index);
// Where a key moves the date (Page Up/Down with or without Ctrl, Left,
// Right, Up, Down, Home = today); FALSE for a key that moves nothing.
BOOL CalendarKeyTarget(const COleDateTime& date, UINT virtualKey, BOOL ctrl, const COleDateTime& today,
                       COleDateTime& target);
// The auto-repeat interval after one more tick of a held arrow.
int CalendarNextRepeatInterval(int interval);

// ---- Items ----

// A day cell; the base of the other dated items.
class CUICalendarButton : public CUIToolbarButton
{
    DECLARE_DYNCREATE(CUICalendarButton)
public:
    CUICalendarButton();

    // ---- New operations, in slot order ----
    // The cell's month is the month the bar shows.
    virtual BOOL IsInCurrentMonth() const;
    virtual BOOL IsHighlighted() const { return m_highlighted; }
    // The colour of the cell's text; -1 leaves it to the look.
    virtual COLORREF GetCellColor() const;
    // Sets the caption from the date ("%d") and repaints when it changed.
    virtual void SetDate(const COleDateTime& date);
    virtual BOOL IsSelected() const;
    virtual BOOL IsSelectable() const { return TRUE; }

    // The tooltip text; empty for none.
    virtual CString GetTooltipText() const { return CString(); }

    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;

    COleDateTime m_date;
    BOOL m_highlighted;
    CUICalendarBar* m_bar;

protected:
    void RepaintCell();
};

// A week-day caption ("%a" of its date).
class CCalendarWeekButton : public CUICalendarButton
{
    DECLARE_DYNCREATE(CCalendarWeekButton)
public:
    void SetDate(const COleDateTime& date) override;
    BOOL IsSelectable() const override { return FALSE; }
    COLORREF GetCellColor() const override;
};

// A week-number cell ("%02d").
class CCalendarWeekNumButton : public CUICalendarButton
{
    DECLARE_DYNCREATE(CCalendarWeekNumButton)
public:
    void SetDate(const COleDateTime& date) override;
    BOOL IsSelectable() const override { return FALSE; }
    COLORREF GetCellColor() const override;
};

// The Today button of the title row.
class CCalendarTodayButton : public CUICalendarButton
{
    DECLARE_DYNCREATE(CCalendarTodayButton)
public:
    void SetDate(const COleDateTime& date) override;
    BOOL IsSelectable() const override { return FALSE; }
    CString GetTooltipText() const override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
};

// A previous/next button: index 0 year back, 1 month back, 2 month on,
// 3 year on; its date is the first day of the month it leads to.
class CCalendarNavigateButton : public CUICalendarButton
{
    DECLARE_DYNCREATE(CCalendarNavigateButton)
public:
    CCalendarNavigateButton(int index = 0);
    void SetDate(const COleDateTime& date) override;
    BOOL IsSelectable() const override { return FALSE; }
    CString GetTooltipText() const override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;

    int m_index;
};

// The month caption of the title row.
class CCalendarMonthButton : public CUIToolbarButton
{
    DECLARE_DYNCREATE(CCalendarMonthButton)
public:
    CCalendarMonthButton();
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;

    CUICalendarBar* m_bar;
};

// ---- The bar ----

class CUICalendarBar : public CUIPopupMenuBar
{
    DECLARE_SERIAL(CUICalendarBar)
public:
    enum CalendarStyle
    {
        calendarWeekdaySelect = 0x01,   // week-day captions select their week day
        calendarWeekNumbers = 0x02,     // the week-number column, clickable
        calendarMultiSelect = 0x04,     // sets of days with Ctrl and Shift
        calendarReserved = 0x08,
        calendarTitleButtons = 0x10,    // Today and the navigation buttons
        calendarDefaultStyle = 0x1B,
    };
    enum
    {
        repeatTimerId = 0x4D4E,
        repeatFirstInterval = 500,
    };

    // Stand-alone, today's month.
    CUICalendarBar();
    // The body of a popup: a menu button's (owner null) or a date
    // editor's.
    CUICalendarBar(const COleDateTime& date, UINT commandId, CUICalendarOwner* owner);
    // A torn-off copy: stand-alone with that date and command.
    CUICalendarBar(const COleDateTime& date, UINT commandId, BOOL multiSelect);
    ~CUICalendarBar() override;

    // ---- New operations, in slot order ----
    virtual void NotifySelChanged();
    virtual void RebuildButtons();

    // ---- Replaced operations ----
    void ArchiveState(CArchive& ar) override;
    BOOL PreprocessMessage(MSG* pMsg) override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    CSize CalcButtonsSize(BOOL vertical) override;
    BOOL AllowsTextLabels() const override { return FALSE; }
    void LayoutButtons() override;
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    BOOL HandleMenuKey(UINT virtualKey) override;
    void ShowCommandPrompt(UINT commandId) override;
    INT_PTR HitTestForTooltip(CPoint point, TOOLINFOA* ti) const override;
    void FillBackgroundHook(CDC* dc) override;
    void PaintSeparator(CDC* dc, const CRect& rect, BOOL horizontal) override;

    // ---- Creation ----
    virtual BOOL Create(CWnd* parent, DWORD style, UINT id, BOOL multiSelect = FALSE);
    // A child control filling `rect` of a dialog or window, reporting to it.
    virtual BOOL CreateControl(CWnd* parent, const CRect& rect, UINT commandId, DWORD style = 0);

    // ---- Dates and selection ----
    void SetDate(const COleDateTime& date);
    COleDateTime GetDate() const { return m_currentDate; }
    COleDateTime GetLastChosenDate() const { return m_lastChosenDate; }
    void SelectDate(const COleDateTime& date, BOOL ctrl, BOOL shift);
    void SelectWeekday(const COleDateTime& date, BOOL ctrl, BOOL shift);
    void SelectWeek(const COleDateTime& date, BOOL ctrl, BOOL shift);
    void ClearSelection();
    BOOL IsDateSelected(const COleDateTime& date) const;
    const std::vector<int>& GetSelectedDays() const { return m_selectedDays; }
    void SetBoldDays(const std::vector<int>& days);
    BOOL IsBoldDay(int day) const;
    // Handles a key as the calendar does; FALSE leaves it to the menu bar.
    BOOL ProcessKey(UINT virtualKey);

    void SetCalendarStyle(DWORD style) { m_calendarStyle = style; }
    DWORD GetCalendarStyle() const { return m_calendarStyle; }
    void SetFirstDayOfWeek(int day);
    int GetFirstDayOfWeek() const { return m_firstDayOfWeek; }
    BOOL IsMultiSelect() const { return (m_calendarStyle & calendarMultiSelect) != 0; }
    BOOL IsStandalone() const { return m_standalone; }
    UINT GetCommandId() const { return m_commandId; }
    CUICalendarOwner* GetDateOwner() const { return m_owner; }
    int GetRepeatInterval() const { return m_repeatInterval; }

    // Layout from the window's size, also on every resize.
    void RecalcCellSize();
    int GetWeekColumnWidth() const;
    // The calendar items of the bar in their order.
    CUICalendarButton* DayCell(int index) const;   // 0..41
    CUICalendarButton* WeekdayCell(int index) const;   // 0..6
    CUICalendarButton* WeekNumberCell(int index) const;   // 0..5
    CCalendarNavigateButton* NavigateButton(int index) const;   // 0..3
    CCalendarTodayButton* TodayButton() const;
    CCalendarMonthButton* MonthButton() const;

    // The drawing of the navigation buttons (bitmap 17014).
    CUIImageStrip& NavigationImages();

    // Registered "UIM_CALENDAR_ON_SELCHANGED".
    static UINT GetSelChangedMessage();
    // The full month name ("%B") of month 1..12 in the user's locale.
    static CString MonthName(int month);
    // The last date chosen for a calendar command; FALSE when none yet.
    static BOOL LookupCommandDate(UINT commandId, COleDateTime& date);
    static void StoreCommandDate(UINT commandId, const COleDateTime& date);

    // ---- Fields, in order ----
    // Height of the month title row; the looks draw the line under it.
    int m_titleHeight;
    int m_firstDayOfWeek;
    DWORD m_calendarStyle;
    std::vector<int> m_selectedDays;
    std::vector<int> m_boldDays;
    CSize m_cellSize;
    CSize m_minCellSize;
    COleDateTime m_currentDate;
    COleDateTime m_lastChosenDate;
    UINT m_commandId;
    BOOL m_commandEnabled;
    BOOL m_standalone;
    CUICalendarOwner* m_owner;
    BOOL m_enabledInCustomizeMode;
    int m_vertMargin;
    int m_horzMargin;
    int m_gridOffset;
    COLORREF m_titleTextColor;
    COLORREF m_weekColors[2];
    BOOL m_plainBorder;
    BOOL m_tooltips;
    UINT_PTR m_repeatTimer;
    int m_repeatInterval;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnCalendarMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()

    void InitCellSizes();
    void AddDay(int day);
    void RemoveDay(int day);
    void SelectRange(const COleDateTime& date);
    // Adds (Shift), toggles (Ctrl) or sets the days of the month shown for
    // which `wanted` (date, week number) holds.
    void SelectDaysWhere(const std::function<BOOL(const COleDateTime&, int)>& wanted, BOOL ctrl, BOOL shift);
    void RepaintDay(int day);
    void StopRepeat();
    void Navigate(CCalendarNavigateButton* button);
    // After a click or Enter: hands the date on as the mode asks.
    void FinishChoice(const COleDateTime& date, BOOL plain);
    CWnd* NotifyTarget() const;
    int m_repeatIndex;
    CUIImageStrip m_navigationImages;
};
