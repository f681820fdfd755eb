// The calendar's date rules and its items: day cells, week-day captions,
// week numbers, the Today and navigation buttons and the month caption.
#include "ui/extras/CalendarBar.h"

#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUICalendarButton, CUIToolbarButton)
IMPLEMENT_DYNCREATE(CCalendarWeekButton, CUICalendarButton)
IMPLEMENT_DYNCREATE(CCalendarWeekNumButton, CUICalendarButton)
IMPLEMENT_DYNCREATE(CCalendarTodayButton, CUICalendarButton)
IMPLEMENT_DYNCREATE(CCalendarNavigateButton, CUICalendarButton)
IMPLEMENT_DYNCREATE(CCalendarMonthButton, CUIToolbarButton)

namespace {

// Not a real colour: a COLORREF with its high byte set is no RGB value. GetCellColor() returns it
// to mean that the look chooses, and Paint() must replace it before setting the text colour.
const COLORREF kLookColor = static_cast<COLORREF>(-1);
const int kRepeatFloor = 100;
const int kRepeatStep = 50;

// The date of that day, limited to the month's length.
COleDateTime ClampedDate(int year, int month, int day)
{
    // The limit matters when a move lands in a shorter month: day 31 in February 2024 gives the
    // 29th, and day 29 in February 2025 gives the 28th.
    const int last = AfxDaysInMonth(year, month);
    return COleDateTime(year, month, day < last ? day : last, 0, 0, 0);
}

}  // namespace

COleDateTime CalendarToday()
{
    // The time of day is dropped, so that dates built from this one compare equal for the same day
    // and differ by whole days.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

BOOL CalendarSameDay(const COleDateTime& a, const COleDateTime& b)
{
    // The fields are compared rather than the values, so two times on the same day count as equal.
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

BOOL CalendarSameMonth(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth();
}


// ---- Date rules ----

int CalendarWeekNumber(const COleDateTime& date, int firstDay)
{
    // Week 1 is the week that holds 1 January, however short, and weeks start on firstDay (1 is
    // Sunday, as in GetDayOfWeek()). The late days of December keep their own year's number
    // instead of becoming week 1.
    const COleDateTime january(date.GetYear(), 1, 1, 0, 0, 0);
    const int januaryOffset = (january.GetDayOfWeek() - firstDay + 7) % 7;
    const int dateOffset = (date.GetDayOfWeek() - firstDay + 7) % 7;
    // Taking dateOffset off goes back to the start of the date's week, and januaryOffset counts
    // from the start of week 1. With firstDay 1, 1 January 2024 is a Monday, so its offset is 1.
    // Saturday the 6th gives (6 + 1 - 6) / 7 + 1 = 1 and Sunday the 7th gives (7 + 1 - 0) / 7 + 1
    // = 2.
    return (date.GetDayOfYear() + januaryOffset - dateOffset) / 7 + 1;
}

COleDateTime CalendarFirstCell(const COleDateTime& date, int firstDay)
{
    const COleDateTime first(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
    // Adding 7 before the remainder keeps the step back between 0 and 6 days. 1 May 2024 is a
    // Wednesday (4); with firstDay 2 the step is (4 - 2 + 7) % 7 = 2, so the first cell is Monday
    // 29 April. A month that starts on firstDay begins with its own first day.
    return first - COleDateTimeSpan((first.GetDayOfWeek() - firstDay + 7) % 7, 0, 0, 0);
}

COleDateTime CalendarNavigationTarget(const COleDateTime& date, int index)
{
    // The month arithmetic is shared with the day-keeping form; the day it returns is then
    // replaced by the 1st.
    const COleDateTime target = CalendarNavigationKeepingDay(date, index);
    return COleDateTime(target.GetYear(), target.GetMonth(), 1, 0, 0, 0);
}

COleDateTime CalendarNavigationKeepingDay(const COleDateTime& date, int index)
{
    // Year and month are moved first and the day is fitted last, because the day's limit depends
    // on the month arrived at. The index has the order of the navigation buttons: previous year,
    // previous month, next month, next year.
    int year = date.GetYear();
    int month = date.GetMonth();
    switch (index)
    {
    case 0:
        --year;
        break;
    case 1:
        // January wraps to December of the year before.
        if (--month < 1)
        {
            month = 12;
            --year;
        }
        break;
    case 2:
        if (++month > 12)
        {
            month = 1;
            ++year;
        }
        break;
    // Index 3 arrives here, and so does a value outside 0 to 3.
    default:
        ++year;
        break;
    }
    // 29 February 2024 moved a year on gives 28 February 2025.
    return ClampedDate(year, month, date.GetDay());
}

BOOL CalendarKeyTarget(const COleDateTime& date, UINT virtualKey, BOOL ctrl, const COleDateTime& today,
                       COleDateTime& target)
{
    // On TRUE, target holds the new date; on FALSE it is left as the caller passed it. The result
    // is not checked against a range or against what the calendar shows.
    switch (virtualKey)
    {
    case VK_PRIOR:
        // A day the previous month lacks (31 March) goes to its last day.
        target = CalendarNavigationKeepingDay(date, ctrl ? 0 : 1);
        return TRUE;
    case VK_NEXT:
        // A whole month's length on: 31 January gives 3 March in a common
        // year, not the end of February.
        target = ctrl ? CalendarNavigationKeepingDay(date, 3)
                      : date + COleDateTimeSpan(AfxDaysInMonth(date.GetYear(), date.GetMonth()), 0, 0, 0);
        return TRUE;
    // Ctrl makes no difference to this key.
    case VK_HOME:
        target = today;
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
        // Arrow keys with Ctrl are refused, so the caller can tell that the key was not used.
        if (ctrl)
            return FALSE;
        // Adding a span of days crosses month and year ends by itself: 31 December plus one day is
        // 1 January.
        target = date + COleDateTimeSpan(virtualKey == VK_LEFT ? -1 : 1, 0, 0, 0);
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        if (ctrl)
            return FALSE;
        target = date + COleDateTimeSpan(virtualKey == VK_UP ? -7 : 7, 0, 0, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

int CalendarNextRepeatInterval(int interval)
{
    // Each call shortens the interval by 50 until it is 100 or less: 200 gives 150, then 100, then
    // stays. The result is therefore never driven to zero or below.
    return interval > kRepeatFloor ? interval - kRepeatStep : interval;
}

// ---- Items ----

CUICalendarButton::CUICalendarButton() : m_date(CalendarToday()), m_highlighted(FALSE), m_bar(nullptr)
{
    m_showText = TRUE;
    m_showImage = FALSE;
}

void CUICalendarButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    // m_bar stays null when the parent is not a calendar bar, which is why the other methods test
    // it before use. The item doesn't own the bar.
    m_bar = dynamic_cast<CUICalendarBar*>(parent);
}

BOOL CUICalendarButton::IsInCurrentMonth() const
{
    // Without a bar there is no current month, so the item counts as outside it and is greyed.
    return m_bar != nullptr && CalendarSameMonth(m_date, m_bar->GetDate());
}

COLORREF CUICalendarButton::GetCellColor() const
{
    // Days of the neighbouring months are greyed; the look colours the rest.
    return IsInCurrentMonth() ? kLookColor : GetGlobalData().colorGrayText;
}

void CUICalendarButton::RepaintCell()
{
    // An item may be given its date before the bar has a window; the text is kept and drawn at the
    // first paint.
    if (m_bar == nullptr || m_bar->GetSafeHwnd() == nullptr)
        return;
    CRect area = m_rect;
    area.InflateRect(2, 2);
    m_bar->InvalidateRect(&area);
}

void CUICalendarButton::SetDate(const COleDateTime& date)
{
    // The constructor sets today's date but no text. Without the test for empty text, a first
    // SetDate() with today would look unchanged and leave the cell blank.
    const BOOL changed = date != m_date || m_strText.IsEmpty();
    m_date = date;
    if (!changed)
        return;
    m_strText.Format("%d", date.GetDay());
    RepaintCell();
}

BOOL CUICalendarButton::IsSelected() const
{
    // An item that can't be selected never shows as selected, even when its date is among the
    // bar's selected ones.
    return IsSelectable() && m_bar != nullptr && m_bar->IsDateSelected(m_date);
}

void CUICalendarButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL customizeMode,
                              BOOL highlighted, BOOL drawBorder, BOOL)
{
    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    const CGlobalUIData& g = GetGlobalData();
    const BOOL disabled = (m_nStyle & UITB_DISABLED) != 0;
    // The checked bit is set only for the length of this call, so that the look, which is handed
    // this item, sees a selected day as a checked button.
    const UINT savedStyle = m_nStyle;
    if (IsSelected())
        m_nStyle |= UITB_CHECKED;
    const BOOL down = (m_nStyle & (UITB_CHECKED | UITB_PRESSED)) != 0;
    FillButtonFace(dc, rect, highlighted && !disabled);
    if (!disabled && drawBorder && !customizeMode && look != nullptr)
    {
        if (down)
            look->PaintToolbarButtonBorder(dc, this, rect, ButtonStatePressed);
        else if (highlighted)
            look->PaintToolbarButtonBorder(dc, this, rect, ButtonStateHighlighted);
    }
    // Today gets a frame one pixel inside the cell, with a three-pixel band along its top edge.
    if (IsSelectable() && CalendarSameDay(m_date, CalendarToday()))
    {
        CRect frame = rect;
        frame.DeflateRect(1, 1);
        dc->Draw3dRect(&frame, g.colorBarShadow, g.colorBarShadow);
        dc->FillSolidRect(frame.left, frame.top, frame.Width(), 3, g.colorBarShadow);
    }
    // Disabled comes before down and highlighted: a disabled day that is also selected is drawn in
    // the normal state.
    const int state = disabled ? ButtonStateNormal
                      : down   ? ButtonStatePressed
                      : highlighted ? ButtonStateHighlighted
                                    : ButtonStateNormal;
    COLORREF text = GetCellColor();
    // A disabled day greys; captions keep their own colour when they only
    // stop answering clicks.
    if (text == kLookColor || (disabled && IsSelectable()))
        text = look != nullptr ? look->GetToolbarButtonTextColor(this, state) : g.colorBarText;
    // Restored after the last call into the look. If the bit stayed, the day would still be drawn
    // as checked once the selection had moved on.
    m_nStyle = savedStyle;

    // IsBoldDay() is asked by day number alone, so the month must be tested here; otherwise a bold
    // 3rd would also embolden the 3rd of a neighbouring month in the same grid.
    const BOOL bold = m_bar != nullptr && IsSelectable() && IsInCurrentMonth() && m_bar->IsBoldDay(m_date.GetDay());
    CFont* oldFont = bold ? dc->SelectObject(const_cast<CFont*>(&g.fontBold)) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(text);
    CRect area = rect;
    dc->DrawText(m_strText, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

void CCalendarWeekButton::SetDate(const COleDateTime& date)
{
    // The caption is the short week-day name of whatever date is given, so a date from the right
    // column is enough.
    m_date = date;
    m_strText = date.Format("%a");
    RepaintCell();
}

// A fixed colour, so captions are not greyed when their date lies in a neighbouring month.
COLORREF CCalendarWeekButton::GetCellColor() const { return GetGlobalData().colorBarText; }

void CCalendarWeekNumButton::SetDate(const COleDateTime& date)
{
    m_date = date;
    // The number depends on the bar's first day of the week, so the item must be attached before
    // this call. Without a bar the week starts on Sunday.
    const int firstDay = m_bar != nullptr ? m_bar->GetFirstDayOfWeek() : 1;
    m_strText.Format("%02d", CalendarWeekNumber(date, firstDay));
    RepaintCell();
}

COLORREF CCalendarWeekNumButton::GetCellColor() const
{
    if (m_bar == nullptr)
        return kLookColor;
    // The first colour is for weeks whose date is in the shown month, the second for the others.
    return m_bar->m_weekColors[IsInCurrentMonth() ? 0 : 1];
}

// The face is an image that doesn't depend on the date, so nothing needs repainting.
void CCalendarTodayButton::SetDate(const COleDateTime& date) { m_date = date; }

CString CCalendarTodayButton::GetTooltipText() const { return "Today"; }

namespace {

// An item of the title row: a toolbar face with one of the calendar's
// navigation images centred on it.
void PaintImageItem(CUIToolbarButton* item, CUICalendarBar* bar, int image, CDC* dc, const CRect& rect,
                    BOOL customizeMode, BOOL highlighted, BOOL drawBorder)
{
    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    const BOOL disabled = (item->m_nStyle & UITB_DISABLED) != 0;
    const BOOL pressed = (item->m_nStyle & UITB_PRESSED) != 0;
    if (!disabled && drawBorder && !customizeMode && look != nullptr)
    {
        if (pressed)
            look->PaintToolbarButtonBorder(dc, item, rect, ButtonStatePressed);
        else if (highlighted)
            look->PaintToolbarButtonBorder(dc, item, rect, ButtonStateHighlighted);
    }
    // The images belong to the bar; without one the item keeps just its face and border.
    if (bar == nullptr)
        return;
    CUIImageStrip& strip = bar->NavigationImages();
    const CSize size = strip.GetImageSize();
    // The image index must exist in the strip, and an image without width can't be centred.
    if (strip.GetCount() <= image || size.cx <= 0)
        return;
    ImageStripDrawState state;
    // After a failed BeginDraw() there is nothing to end, so EndDraw() is skipped.
    if (!strip.BeginDraw(state, size.cx, size.cy))
        return;
    // A pressed image moves one pixel right and down. In a rect from 10 to 34 a 16-pixel image
    // starts at 10 + (24 - 16) / 2 = 14, or 15 when pressed.
    const int x = rect.left + (rect.Width() - size.cx) / 2 + (pressed ? 1 : 0);
    const int y = rect.top + (rect.Height() - size.cy) / 2 + (pressed ? 1 : 0);
    strip.DrawImage(dc, x, y, image, FALSE, disabled);
    strip.EndDraw(state);
}

}  // namespace

void CCalendarTodayButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL customizeMode,
                                 BOOL highlighted, BOOL drawBorder, BOOL)
{
    FillButtonFace(dc, rect, highlighted);
    PaintImageItem(this, m_bar, 0, dc, rect, customizeMode, highlighted, drawBorder);
}

// The index is the one CalendarNavigationKeepingDay() takes, and it also chooses the tooltip and
// the image.
CCalendarNavigateButton::CCalendarNavigateButton(int index) : m_index(index) {}

void CCalendarNavigateButton::SetDate(const COleDateTime& date) { m_date = date; }

CString CCalendarNavigateButton::GetTooltipText() const
{
    static const char* const tips[] = {"Prev. year", "Prev. month", "Next month", "Next year"};
    return m_index >= 0 && m_index < 4 ? tips[m_index] : "";
}

void CCalendarNavigateButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL customizeMode,
                                    BOOL highlighted, BOOL drawBorder, BOOL)
{
    FillButtonFace(dc, rect, highlighted);
    // Image 0 is the Today button's, so the four navigation images start at 1.
    PaintImageItem(this, m_bar, 1 + m_index, dc, rect, customizeMode, highlighted, drawBorder);
}

CCalendarMonthButton::CCalendarMonthButton() : m_bar(nullptr)
{
    m_showText = TRUE;
    m_showImage = FALSE;
}

void CCalendarMonthButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    m_bar = dynamic_cast<CUICalendarBar*>(parent);
}

void CCalendarMonthButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL, BOOL, BOOL, BOOL)
{
    const COLORREF color = m_bar != nullptr ? m_bar->m_titleTextColor : GetGlobalData().colorBarText;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(color);
    CRect area = rect;
    dc->DrawText(m_strText, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (!(m_nStyle & UITB_DISABLED))
    {
        // A small down-pointing triangle to the right of the name.
        CRect measured = rect;
        // Measures without drawing. The drawing above left the text centred in rect, so its width
        // is enough to find where it ends.
        dc->DrawText(m_strText, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        // Centred text ends at (width + text width) / 2: for a rect 100 wide from 0 and a 40-pixel
        // name that is 70, and the triangle starts 4 further, at 74.
        const int x = rect.left + (rect.Width() + measured.Width()) / 2 + 4;
        const int y = rect.top + rect.Height() / 2 - 1;
        // Three rows of 5, 3 and 1 pixels, each starting one pixel further in, make the triangle.
        for (int row = 0; row < 3; ++row)
            dc->FillSolidRect(x + row, y + row, 5 - 2 * row, 1, color);
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}
