/*
 * Implements an owner-drawn date and time edit split into fields, with an optional check box, spin
 * and drop-down calendar. Relayout reads the locale, fills m_fieldTypes and m_fieldRects and
 * places the buttons; painting, hit testing and keys work from those arrays. Typing and stepping
 * build a candidate date and give it to StoreValue, which refuses an invalid, out-of-range or
 * unchanged one and otherwise tells the parent through OnValueChanged. The spin does no
 * arithmetic: it reports presses by a registered message, and the control steps its current field
 * and runs the repeat timer.
 */
#include "ui/extras/DateTimeCtrl.h"

#include <algorithm>

#include "ui/extras/CalendarMenuButton.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

namespace
{

// Registered at start-up: the spin's press and release.
const UINT UIDATETIME_HOLDTIMER = ::RegisterWindowMessageA("UIDATETIME_HOLDTIMER");

// The two bounds are the limits of COleDateTime itself, years 100 to 9999, so LimitRange can widen
// the range no further.
COleDateTime LowestDate()
{
    return COleDateTime(100, 1, 1, 0, 0, 0);
}

COleDateTime HighestDate()
{
    return COleDateTime(9999, 12, 31, 23, 59, 59);
}

BOOL IsDateField(int type)
{
    return type == CUIDateTimeCtrl::fieldDay || type == CUIDateTimeCtrl::fieldMonth ||
           type == CUIDateTimeCtrl::fieldYear;
}

// A font selected into a DC for one scope.
class ScopedFont
{
public:
    // Declare it after the DC object in the same scope, so that the old font goes back before the
    // DC is released.
    ScopedFont(HDC dc, HFONT font) : m_dc(dc), m_old(::SelectObject(dc, font)) {}
    ~ScopedFont() { ::SelectObject(m_dc, m_old); }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace

// ---------------------------------------------------------------------------
// CUISpinButtonCtrl

IMPLEMENT_DYNAMIC(CUISpinButtonCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CUISpinButtonCtrl, CSpinButtonCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CUISpinButtonCtrl::CUISpinButtonCtrl()
    : m_upPressed(FALSE), m_downPressed(FALSE), m_upHot(FALSE), m_downHot(FALSE), m_tracking(FALSE)
{
}

// Pressed and hot bits can be set together. The enabled test needs a window, so GetSafeHwnd is
// asked first.
UINT CUISpinButtonCtrl::GetStateBits() const
{
    UINT bits = 0;
    if (m_upPressed)
        bits |= stateUpPressed;
    if (m_downPressed)
        bits |= stateDownPressed;
    if (m_upHot)
        bits |= stateUpHot;
    if (m_downHot)
        bits |= stateDownHot;
    if (GetSafeHwnd() && !IsWindowEnabled())
        bits |= stateDisabled;
    return bits;
}

int CUISpinButtonCtrl::GetPressedDirection() const
{
    // Uses the same signs as the direction sent to the parent, because OnTimer compares the two.
    return m_upPressed ? 1 : (m_downPressed ? -1 : 0);
}

void CUISpinButtonCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    COffscreenDC buffer(&paint, client, CUIToolBar::s_doubleBuffer);
    CDC* dc = buffer.Target();
    dc->FillSolidRect(client, ::GetSysColor(COLOR_WINDOW));
    GetVisualManager()->PaintSpinButtons(dc, client, GetStateBits(), FALSE, this);
}

BOOL CUISpinButtonCtrl::OnEraseBkgnd(CDC*)
{
    // Claims the erase without drawing; OnPaint fills the whole client area, and erasing first
    // would flicker.
    return TRUE;
}

BOOL CUISpinButtonCtrl::IsInUpperHalf(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    // With an odd height the middle row belongs to the lower half: at height 21, rows 0 to 9 are
    // up and 10 to 20 are down.
    return point.y < client.top + client.Height() / 2;
}

void CUISpinButtonCtrl::TellParent(int direction)
{
    CWnd* parent = GetParent();
    // SendMessage returns after the parent has made the first step. The direction is widened
    // through INT_PTR so that -1 survives the trip through WPARAM; OnHoldTimer casts it back the
    // same way.
    if (parent)
        parent->SendMessage(UIDATETIME_HOLDTIMER, (WPARAM)(INT_PTR)direction, (LPARAM)m_hWnd);
}

// The press is handled here rather than by the system up-down control, so
// that stepping and its repeat follow the toolkit clock.
void CUISpinButtonCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    const BOOL up = IsInUpperHalf(point);
    m_upPressed = up;
    m_downPressed = !up;
    m_upHot = up;
    m_downHot = !up;
    // With the capture held, the button release arrives here even if the pointer has left the
    // spin.
    SetCapture();
    // Painted before the parent is told, since the step can run the parent's own change handler
    // and would delay the pressed look.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TellParent(up ? 1 : -1);
}

void CUISpinButtonCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a quick pair arrives as a double click. Treating it as a press makes
    // fast clicking step once per click.
    OnLButtonDown(nFlags, point);
}

void CUISpinButtonCtrl::Release()
{
    // Read before the flags are cleared on the next line, as it decides whether the parent hears
    // of the release.
    const BOOL wasPressed = m_upPressed || m_downPressed;
    m_upPressed = m_downPressed = m_upHot = m_downHot = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate();
    if (wasPressed)
        TellParent(0);
}

void CUISpinButtonCtrl::OnLButtonUp(UINT, CPoint)
{
    Release();
}

void CUISpinButtonCtrl::OnCancelMode()
{
    // The system cancels a press this way, for instance when a dialog opens; it is treated like a
    // release so the capture does not linger.
    Release();
}

void CUISpinButtonCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const BOOL inside = client.PtInRect(point);
    const BOOL up = inside && IsInUpperHalf(point);
    const BOOL down = inside && !IsInUpperHalf(point);
    BOOL changed = up != m_upHot || down != m_downHot;
    m_upHot = up;
    m_downHot = down;
    // During a press the pressed half follows the pointer, and sliding off the spin clears both
    // halves. The parent is not told: it keeps the direction pressed first and asks
    // GetPressedDirection before a repeat step.
    if ((nFlags & MK_LBUTTON) && ::GetCapture() == m_hWnd) {
        changed = changed || m_upPressed != up || m_downPressed != down;
        m_upPressed = up;
        m_downPressed = down;
    }
    if (changed)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // A leave request serves once, so it is made again after OnMouseLeave has cleared m_tracking.
    // A refused request leaves the flag false and is tried again on the next move.
    if (!m_tracking) {
        TRACKMOUSEEVENT request = {};
        request.cbSize = sizeof(request);
        request.dwFlags = TME_LEAVE;
        request.hwndTrack = m_hWnd;
        request.dwHoverTime = HOVER_DEFAULT;
        m_tracking = EmulateTrackMouseLeave(&request) != 0;
    }
}

void CUISpinButtonCtrl::OnMouseLeave()
{
    m_tracking = FALSE;
    const BOOL any = m_upHot || m_downHot;
    // Just the hot look goes; a press ends through Release.
    m_upHot = m_downHot = FALSE;
    if (any)
        Invalidate();
}

// ---------------------------------------------------------------------------
// CUIDateTimeCtrl

IMPLEMENT_DYNCREATE(CUIDateTimeCtrl, CButton)

BEGIN_MESSAGE_MAP(CUIDateTimeCtrl, CButton)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_GETDLGCODE()
    ON_WM_ENABLE()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(UIDATETIME_HOLDTIMER, OnHoldTimer)
END_MESSAGE_MAP()

CUIDateTimeCtrl::CUIDateTimeCtrl()
    : m_showCheckBox(FALSE), m_showDropButton(TRUE), m_showDate(TRUE), m_showTime(FALSE), m_showSpin(TRUE),
      m_autoSize(FALSE), m_twoDigitYear(FALSE), m_pivotYear(2029), m_monthFormat(monthNumber), m_font(nullptr),
      m_value(COleDateTime::GetCurrentTime()), m_minDate(LowestDate()), m_maxDate(HighestDate()),
      m_currentFieldType(fieldNone), m_currentField(-1), m_checkInUse(FALSE), m_checked(TRUE), m_fieldCount(0),
      m_24Hour(FALSE), m_useLocaleTimeFormat(TRUE), m_hasFocus(FALSE), m_digitBuffer(-1), m_popup(nullptr),
      m_dropPressed(FALSE), m_width(0), m_height(0), m_sampleDate(0.0), m_yearDigits(0), m_holdDirection(0),
      m_holdNextTick(0)
{
    for (int i = 0; i < maxFields; ++i)
        m_fieldTypes[i] = fieldNone;
    // A null sample date tells the first Relayout to look for the widest month name.
    m_sampleDate.SetStatus(COleDateTime::null);
}

CUIDateTimeCtrl::~CUIDateTimeCtrl()
{
}

UINT CUIDateTimeCtrl::GetHoldTimerMessage()
{
    return UIDATETIME_HOLDTIMER;
}

BOOL CUIDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CButton::Create("", style | BS_OWNERDRAW | WS_CHILD, rect, parent, id);
}

// ---- Options ----

void CUIDateTimeCtrl::SetTwoDigitYear(BOOL twoDigits, int pivotYear)
{
    // The pivot is the last year of the hundred that two typed digits can mean: 2029 gives 1930 to
    // 2029. Both settings affect TypeDigit; FieldFormat shows the year in four digits either way.
    m_twoDigitYear = twoDigits;
    m_pivotYear = pivotYear;
    Relayout();
}

void CUIDateTimeCtrl::SetMonthFormat(int format)
{
    m_monthFormat = (WORD)format;
    // The widest month depends on the format, so the sample is dropped and Relayout measures
    // again.
    m_sampleDate.SetStatus(COleDateTime::null);
    Relayout();
}

void CUIDateTimeCtrl::SetUseLocaleTimeFormat(BOOL useLocale)
{
    m_useLocaleTimeFormat = useLocale;
    Relayout();
}

// ---- Value ----

void CUIDateTimeCtrl::SetDate(const COleDateTime& date)
{
    // The value is taken as given: it is not held against the bounds and the parent is not
    // notified. Callers that need the notice call OnValueChanged themselves, as
    // OnCalendarDateChosen does.
    m_value = date;
    m_value.SetStatus(COleDateTime::valid);
    // With a check box, a zero date means no date and clears the mark. m_checkInUse is set by
    // Relayout, so before the first layout the mark is left alone.
    if (m_checkInUse) {
        m_checked = date.m_dt != 0;
        UpdateSpin();
    }
    if (GetSafeHwnd())
        Invalidate();
}

void CUIDateTimeCtrl::SetMinDate(const COleDateTime& date)
{
    m_minDate = date;
    LimitRange();
    Relayout();
}

void CUIDateTimeCtrl::SetMaxDate(const COleDateTime& date)
{
    m_maxDate = date;
    LimitRange();
    Relayout();
}

// Also before the window exists: editing compares with the bounds, and a
// zero maximum would refuse every value.
void CUIDateTimeCtrl::LimitRange()
{
    if (m_minDate.GetStatus() != COleDateTime::valid || m_minDate < LowestDate())
        m_minDate = LowestDate();
    // A zero maximum is what a default COleDateTime holds and counts as not set. A zero minimum is
    // kept, and stands for 30 December 1899.
    if (m_maxDate.GetStatus() != COleDateTime::valid || m_maxDate.m_dt == 0 || m_maxDate > HighestDate())
        m_maxDate = HighestDate();
}

int CUIDateTimeCtrl::GetFieldType(int index) const
{
    // An index outside the list gives fieldNone, so callers may pass -1 or the index after the
    // last field without a test of their own.
    return index >= 0 && index < m_fieldCount ? m_fieldTypes[index] : fieldNone;
}

CRect CUIDateTimeCtrl::GetFieldRect(int index) const
{
    return index >= 0 && index < m_fieldCount ? m_fieldRects[index] : CRect(0, 0, 0, 0);
}

CString CUIDateTimeCtrl::GetFieldText(int index) const
{
    const int type = GetFieldType(index);
    if (type == fieldNone || type == fieldCheckBox)
        return CString();
    return FormatField(type, m_value);
}

// ---- Locale and layout ----

void CUIDateTimeCtrl::ReadLocale()
{
    // Rebuilds the list from nothing. At its longest it holds the check box, three date fields,
    // hour, minute and AM/PM, so maxFields must be at least seven.
    m_fieldCount = 0;
    if (m_showCheckBox)
        m_fieldTypes[m_fieldCount++] = fieldCheckBox;
    m_dateSeparator = AfxGetLocaleText(LOCALE_SDATE);
    m_timeSeparator = AfxGetLocaleText(LOCALE_STIME);
    if (m_showDate) {
        // The locale answers "0" for month-day-year, "1" for day-month-year and "2" for
        // year-month-day. An answer other than "1" or "2" leaves the month first.
        const CString order = AfxGetLocaleText(LOCALE_IDATE);
        int types[3] = {fieldMonth, fieldDay, fieldYear};
        if (order == "1") {
            types[0] = fieldDay;
            types[1] = fieldMonth;
        } else if (order == "2") {
            types[0] = fieldYear;
            types[1] = fieldMonth;
            types[2] = fieldDay;
        }
        for (int type : types)
            m_fieldTypes[m_fieldCount++] = type;
    }
    m_24Hour = FALSE;
    if (m_showTime) {
        m_fieldTypes[m_fieldCount++] = fieldHour;
        m_fieldTypes[m_fieldCount++] = fieldMinute;
        // The 24-hour clock needs both the option and a locale that answers "1"; in other cases
        // the hour runs to 12 and an AM/PM field is added.
        if (m_useLocaleTimeFormat)
            m_24Hour = AfxGetLocaleText(LOCALE_ITIME) == "1";
        if (!m_24Hour)
            m_fieldTypes[m_fieldCount++] = fieldAmPm;
    }
    for (int i = m_fieldCount; i < maxFields; ++i)
        m_fieldTypes[i] = fieldNone;
    m_amDesignator = AfxGetLocaleText(LOCALE_S1159);
    // Upper case, because TypeAmPmLetter compares the first letter with an upper-case key.
    m_amDesignator.MakeUpper();
    m_pmDesignator = AfxGetLocaleText(LOCALE_S2359);
    m_pmDesignator.MakeUpper();
}

HFONT CUIDateTimeCtrl::GetFieldFont() const
{
    return m_font ? m_font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

LPCSTR CUIDateTimeCtrl::FieldFormat(int type) const
{
    switch (type) {
    case fieldDay:
        return "%d";
    case fieldMonth:
        return m_monthFormat == monthAbbreviated ? "%b" : (m_monthFormat == monthFull ? "%B" : "%m");
    case fieldYear:
        return "%Y";
    case fieldHour:
        return m_24Hour ? "%H" : "%I";
    case fieldMinute:
        return "%M";
    case fieldAmPm:
        return "%p";
    default:
        return "";
    }
}

CString CUIDateTimeCtrl::FormatField(int type, const COleDateTime& date) const
{
    // The text comes from the locale's designators read by ReadLocale, not from the "%p" format.
    // Hour 12 counts as afternoon.
    if (type == fieldAmPm)
        return date.GetHour() < 12 ? m_amDesignator : m_pmDesignator;
    return date.Format(FieldFormat(type));
}

CString CUIDateTimeCtrl::SeparatorAfter(int index) const
{
    const int type = GetFieldType(index);
    const int next = GetFieldType(index + 1);
    // Separators join two neighbouring date fields, or hour and minute. Other neighbours, such as
    // the year and the hour, get a single space, which PaintFields takes to mean that nothing is
    // drawn.
    if (IsDateField(type) && IsDateField(next))
        return m_dateSeparator;
    if (type == fieldHour && next == fieldMinute)
        return m_timeSeparator;
    return CString(" ");
}

void CUIDateTimeCtrl::Relayout()
{
    // Without a window there is no DC to measure with. Options set earlier are picked up when
    // OnCreate calls this.
    if (!GetSafeHwnd())
        return;
    CClientDC clientDC(this);
    HDC dc = clientDC.GetSafeHdc();
    ScopedFont font(dc, GetFieldFont());

    // The sample is widest in every field: the widest month name, day 20
    // (two digits), a four-digit year.
    if (m_sampleDate.GetStatus() != COleDateTime::valid) {
        // In numeric form "%m" gives two digits for each month, so one month serves as well as
        // another and the names need no measuring.
        int widestMonth = 9;
        if (m_monthFormat != monthNumber) {
            int widest = -1;
            for (int month = 1; month <= 12; ++month) {
                const int cx = clientDC.GetTextExtent(COleDateTime(1998, month, 1, 0, 0, 0).Format(
                                                  m_monthFormat == monthFull ? "%B" : "%b")).cx;
                if (cx > widest) {
                    widest = cx;
                    widestMonth = month;
                }
            }
        }
        m_sampleDate = COleDateTime(2000, widestMonth, 20, 0, 0, 0);
    }

    // Must come before the widths are measured: it sets the fields, the separators, the
    // designators and the hour format that the loop below uses.
    ReadLocale();
    CRect client;
    GetClientRect(&client);
    TEXTMETRICA metrics;
    ::GetTextMetricsA(dc, &metrics);
    m_height = m_autoSize ? metrics.tmHeight + 6 : client.Height();

    m_checkInUse = m_showCheckBox;
    int x = client.left + 2;
    m_checkBoxRect.SetRectEmpty();
    if (m_checkInUse) {
        // A square inset by one pixel. At height 21 and left edge 0 it runs from 1 to 20, and the
        // first field starts at 22.
        m_checkBoxRect = CRect(client.left + 1, client.top + 1, client.left + m_height - 1, client.top + m_height - 1);
        x = m_checkBoxRect.right + 2;
    } else {
        // Without a check box the control counts as checked; the editing methods test m_checked
        // and would otherwise refuse each key.
        m_checked = TRUE;
    }

    int right = x;
    for (int i = 0; i < maxFields; ++i) {
        const int type = i < m_fieldCount ? m_fieldTypes[i] : fieldNone;
        if (type == fieldNone) {
            m_fieldRects[i].SetRectEmpty();
            continue;
        }
        if (type == fieldCheckBox) {
            m_fieldRects[i] = m_checkBoxRect;
            continue;
        }
        int cx = clientDC.GetTextExtent(FormatField(type, m_sampleDate)).cx;
        // The sample time is midnight, which would measure the morning text alone, so the wider of
        // the two designators is taken.
        if (type == fieldAmPm)
            cx = std::max(clientDC.GetTextExtent(m_amDesignator).cx, clientDC.GetTextExtent(m_pmDesignator).cx);
        m_fieldRects[i] = CRect(x, client.top, x + cx, client.top + m_height);
        right = m_fieldRects[i].right;
        // The gap up to the next field is exactly as wide as the separator, and PaintFields draws
        // the separator into that gap.
        x = right + clientDC.GetTextExtent(SeparatorAfter(i)).cx;
    }
    // The selection is dropped if the new options leave fewer fields than its index needs.
    if (m_currentField >= m_fieldCount)
        m_currentField = -1;

    m_width = right + 2 + (m_showSpin ? (int)spinWidth : 0);
    // With a fixed size the client area decides, and the width added up above is discarded.
    if (!m_autoSize) {
        m_width = client.Width();
        m_height = client.Height();
    }
    m_dropButtonRect.SetRectEmpty();
    if (m_showDropButton && m_showDate) {
        if (m_autoSize)
            m_width += dropButtonWidth;
        // The button stands to the left of the spin, or at the right edge when there is none. In
        // the automatic size its width has just been added to m_width, so it does not cover the
        // fields.
        const int buttonLeft = client.left + m_width - (m_showSpin ? 31 : (int)dropButtonWidth);
        m_dropButtonRect = CRect(buttonLeft, client.top, buttonLeft + dropButtonWidth, client.top + m_height);
    }
    // Runs from the check box to the drop button or, without one, to the spin. FieldAt, the cursor
    // and StoreValue's repaint rely on it.
    m_fieldsRect = CRect(m_checkInUse ? m_checkBoxRect.right + 1 : client.left, client.top,
                         m_dropButtonRect.IsRectEmpty()
                             ? client.left + m_width - (m_showSpin ? (int)spinWidth : 0)
                             : m_dropButtonRect.left,
                         client.top + m_height);

    if (m_autoSize) {
        CRect window;
        GetWindowRect(&window);
        // Two pixels cover the one-pixel edge that OnNcCalcSize takes off each side; the two
        // places must agree.
        const int border = (GetStyle() & WS_BORDER) ? 2 : 0;
        // Resizing sends WM_SIZE, and OnSize calls Relayout again. The comparison ends that
        // recursion once the window has the wanted size.
        if (window.Width() != m_width + border || window.Height() != m_height + border)
            SetWindowPos(nullptr, 0, 0, m_width + border, m_height + border,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    if (m_spin.GetSafeHwnd()) {
        if (m_showSpin) {
            m_spin.SetWindowPos(nullptr, client.left + m_width - spinWidth, client.top, spinWidth, m_height,
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            UpdateSpin();
        } else {
            m_spin.ShowWindow(SW_HIDE);
        }
    }

    LimitRange();
    Invalidate();
}

void CUIDateTimeCtrl::UpdateSpin()
{
    // The spin works only while the control is enabled and its value is checked, so this must be
    // called after either changes.
    if (m_spin.GetSafeHwnd())
        m_spin.EnableWindow(IsWindowEnabled() && m_checked);
}

// ---- Messages ----

int CUIDateTimeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_spin.Create(WS_CHILD | WS_VISIBLE | 0x14, CRect(0, 0, spinWidth, 10), this, spinId))
        return -1;
    // Comes after the spin has been created, so that Relayout can give it its real place; the
    // rectangle used above is temporary.
    Relayout();
    return 0;
}

void CUIDateTimeCtrl::OnDestroy()
{
    KillTimer(holdTimerId);
    m_holdDirection = 0;
    // The popup is closed while this window still exists, because it reports back to the control
    // as it goes. That report may already have cleared m_popup.
    if (m_popup && ::IsWindow(m_popup->GetSafeHwnd()))
        m_popup->DestroyWindow();
    m_popup = nullptr;
    CButton::OnDestroy();
}

void CUIDateTimeCtrl::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    Relayout();
}

LRESULT CUIDateTimeCtrl::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Only the handle is stored, and this control does not delete it; whoever set the font must
    // keep it alive as long as the control uses it.
    m_font = (HFONT)wParam;
    Relayout();
    if (LOWORD(lParam))
        Invalidate();
    return 0;
}

LRESULT CUIDateTimeCtrl::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)m_font;
}

void CUIDateTimeCtrl::OnSetFocus(CWnd*)
{
    // A click beside the fields clears the type but keeps the index, so regaining the focus brings
    // the same field back.
    if (m_currentField >= 0 && m_currentField < m_fieldCount)
        m_currentFieldType = m_fieldTypes[m_currentField];
    m_hasFocus = TRUE;
    Invalidate();
}

void CUIDateTimeCtrl::OnKillFocus(CWnd*)
{
    m_hasFocus = FALSE;
    // A half-typed number is forgotten. Digits that already made a valid value were stored as they
    // were typed.
    m_digitBuffer = -1;
    m_yearDigits = 0;
    Invalidate();
}

UINT CUIDateTimeCtrl::OnGetDlgCode()
{
    // Asks a dialog for arrows and characters, which it would otherwise use for moving between
    // controls. Tab is not asked for and still leaves the control.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CUIDateTimeCtrl::OnEnable(BOOL)
{
    UpdateSpin();
    Invalidate();
}

void CUIDateTimeCtrl::SelectField(int index)
{
    const int old = m_currentField;
    m_currentField = index;
    m_currentFieldType = GetFieldType(index);
    // A number begun in one field must not continue in another. RedrawField ignores an index
    // outside the list, so old may be -1.
    m_digitBuffer = -1;
    m_yearDigits = 0;
    RedrawField(old);
    RedrawField(index);
}

void CUIDateTimeCtrl::AdvanceField()
{
    m_digitBuffer = -1;
    m_yearDigits = 0;
    // At the last field the selection stays where it is, but the entry has been reset and the next
    // digit starts a new number.
    if (m_currentField >= 0 && m_currentField + 1 < m_fieldCount)
        SelectField(m_currentField + 1);
}

void CUIDateTimeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!IsWindowEnabled())
        return;
    int digit = -1;
    if (nChar >= '0' && nChar <= '9')
        digit = (int)(nChar - '0');
    else if (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9)
        digit = (int)(nChar - VK_NUMPAD0);
    if (digit >= 0) {
        TypeDigit(digit);
        return;
    }
    // Letters matter just to month names and AM/PM. They return here in either case, without
    // ending a number being typed.
    if (nChar >= 'A' && nChar <= 'Z') {
        if (m_currentFieldType == fieldMonth && m_monthFormat != monthNumber)
            TypeMonthLetter(nChar);
        else if (m_currentFieldType == fieldAmPm)
            TypeAmPmLetter(nChar);
        return;
    }

    // Other keys end the number being typed: 1, an arrow, then 2 does not make 12.
    m_digitBuffer = -1;
    m_yearDigits = 0;
    switch (nChar) {
    case VK_SPACE:
        if (m_currentFieldType == fieldCheckBox)
            ToggleCheck();
        else if (m_currentFieldType == fieldAmPm)
            StepField(1);
        break;
    case VK_UP:
        StepField(1);
        break;
    case VK_DOWN:
        StepField(-1);
        break;
    case VK_END:
        SetFieldLimit(FALSE);
        break;
    case VK_HOME:
        SetFieldLimit(TRUE);
        break;
    case VK_LEFT:
        // Left wraps from the first field to the last, and goes to the last when none is selected;
        // Right does the reverse.
        if (m_fieldCount > 0)
            SelectField(m_currentField <= 0 ? m_fieldCount - 1 : m_currentField - 1);
        break;
    case VK_RIGHT:
        if (m_fieldCount > 0)
            SelectField(m_currentField < 0 || m_currentField + 1 >= m_fieldCount ? 0 : m_currentField + 1);
        break;
    default:
        break;
    }
    // The button's own Space press would click it (BN_CLICKED to the parent).
    if (nChar != VK_SPACE)
        Default();
    (void)nRepCnt;
    (void)nFlags;
}

int CUIDateTimeCtrl::FieldAt(CPoint point) const
{
    // An exact hit wins, the check box included. Failing that, a click in a gap takes the next
    // field to the right, so the separator between day and month selects the month. Beyond the
    // last field the answer is -1.
    for (int i = 0; i < m_fieldCount; ++i)
        if (m_fieldRects[i].PtInRect(point))
            return i;
    if (!m_fieldsRect.PtInRect(point))
        return -1;
    for (int i = 0; i < m_fieldCount; ++i) {
        const CRect& r = m_fieldRects[i];
        if (m_fieldTypes[i] != fieldCheckBox && r.left > point.x && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

void CUIDateTimeCtrl::OnLButtonDown(UINT, CPoint point)
{
    m_digitBuffer = -1;
    m_yearDigits = 0;
    SetFocus();
    if (m_dropButtonRect.PtInRect(point) && m_showDropButton && m_showDate && m_checked) {
        // The pressed state and the capture are set before the calendar opens, because
        // OnOpenCalendar uses them to see whether the popup took the mouse.
        m_dropPressed = TRUE;
        SetCapture();
        InvalidateRect(m_dropButtonRect);
        UpdateWindow();
        OnOpenCalendar();
        return;
    }
    const int index = FieldAt(point);
    const int type = GetFieldType(index);
    if (index < 0) {
        const int old = m_currentField;
        // The index is kept and the type alone is cleared. PaintFields highlights a field when
        // both match, so the highlight goes while the place is remembered.
        m_currentFieldType = fieldNone;
        RedrawField(old);
        return;
    }
    // The check box answers even while the value is unchecked, or it could not be ticked again;
    // the other fields need the mark.
    if (type == fieldCheckBox) {
        SelectField(index);
        ToggleCheck();
        return;
    }
    if (m_checked)
        SelectField(index);
}

void CUIDateTimeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

void CUIDateTimeCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_dropPressed)
        return;
    m_dropPressed = FALSE;
    InvalidateRect(m_dropButtonRect);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Also reached from OnOpenCalendar. The popup may be gone by the time the button comes up, so
    // the pointer and its window are both tested before the focus moves.
    CCalendarPopup* popup = static_cast<CCalendarPopup*>(m_popup);
    if (popup && ::IsWindow(popup->m_bar.GetSafeHwnd()))
        popup->m_bar.SetFocus();
}

void CUIDateTimeCtrl::OnRButtonDown(UINT, CPoint)
{
}

void CUIDateTimeCtrl::OnRButtonUp(UINT, CPoint)
{
}

BOOL CUIDateTimeCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The message carries no position, so the pointer is asked for and converted to client
    // coordinates.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (nHitTest == HTCLIENT && m_checked && m_fieldsRect.PtInRect(point) && !m_dropButtonRect.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CUIDateTimeCtrl::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    // On entry rgrc[0] is the window rectangle and on return the client area, so shrinking it by
    // one leaves a one-pixel edge for OnNcPaint.
    if (GetStyle() & WS_BORDER) {
        ::InflateRect(&params->rgrc[0], -1, -1);
        return;
    }
    CButton::OnNcCalcSize(calcValidRects, params);
}

void CUIDateTimeCtrl::OnNcPaint()
{
    if (GetStyle() & WS_BORDER)
        GetVisualManager()->PaintControlBorder(this);
    else
        Default();
}

BOOL CUIDateTimeCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CUIDateTimeCtrl::RedrawField(int index)
{
    if (GetSafeHwnd() && index >= 0 && index < m_fieldCount)
        InvalidateRect(m_fieldRects[index]);
}

// ---- Painting ----

void CUIDateTimeCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    COffscreenDC buffer(&paint, client, CUIToolBar::s_doubleBuffer);
    CDC* dc = buffer.Target();
    const BOOL enabled = IsWindowEnabled();
    dc->FillSolidRect(client, ::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    if (m_checkInUse)
        GetVisualManager()->PaintCheckBox(dc, m_checkBoxRect, m_hasFocus && m_currentFieldType == fieldCheckBox,
                                          m_checked, FALSE);
    PaintFields(dc);
    if (!m_dropButtonRect.IsRectEmpty())
        PaintDropButton(dc);
}

void CUIDateTimeCtrl::PaintFields(CDC* dc)
{
    CGlobalUIData& d = GetGlobalData();
    HDC h = dc->GetSafeHdc();
    ScopedFont font(h, GetFieldFont());
    const BOOL active = IsWindowEnabled() && m_checked;
    const COLORREF text = active ? ::GetSysColor(COLOR_WINDOWTEXT) : d.colorGrayText;
    ::SetBkMode(h, TRANSPARENT);
    for (int i = 0; i < m_fieldCount; ++i) {
        const int type = m_fieldTypes[i];
        if (type == fieldCheckBox)
            continue;
        CRect r = m_fieldRects[i];
        // The highlight needs the focus, an enabled and checked control, and an index and type
        // that agree.
        const BOOL current = m_hasFocus && active && i == m_currentField && type == m_currentFieldType;
        if (current)
            dc->FillSolidRect(r, d.colorHighlight);
        ::SetTextColor(h, current ? d.colorHighlightText : text);
        // A name narrower than its field keeps to the separator beside it.
        const BOOL sepBefore = i > 0 && SeparatorAfter(i - 1) != " " && m_fieldTypes[i - 1] != fieldCheckBox;
        const BOOL sepAfter = i + 1 < m_fieldCount && SeparatorAfter(i) != " ";
        // In month/day/year order the month is right-aligned, the day centred and the year
        // left-aligned, so the month and the year stay close to their separators.
        UINT align = DT_CENTER;
        if (sepAfter && !sepBefore)
            align = DT_RIGHT;
        else if (sepBefore && !sepAfter)
            align = DT_LEFT;
        CString value = FormatField(type, m_value);
        AfxDrawText(h, value, value.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | align | DT_NOPREFIX);
        CString separator = SeparatorAfter(i);
        if (i + 1 < m_fieldCount && separator != " ") {
            // The colour is set again because the field just drawn may have left the highlight
            // colour in the DC.
            CRect gap(r.right, r.top, m_fieldRects[i + 1].left, r.bottom);
            ::SetTextColor(h, text);
            AfxDrawText(h, separator, separator.GetLength(), &gap,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
    }
}

void CUIDateTimeCtrl::PaintDropButton(CDC* dc)
{
    CGlobalUIData& d = GetGlobalData();
    CRect r = m_dropButtonRect;
    const BOOL disabled = !IsWindowEnabled() || !m_checked;
    // The button keeps its pressed look for as long as the calendar is open, not merely while the
    // mouse is down.
    const BOOL pressed = m_dropPressed || m_popup != nullptr;
    // A visual manager that draws the button itself returns true; the classic button below is the
    // fallback.
    if (GetVisualManager()->PaintThemedDropButton(dc, r, disabled, pressed, FALSE, FALSE, FALSE, this))
        return;
    dc->FillSolidRect(r, d.colorButtonFace);
    const CSize glyph = CMenuGlyphs::GetSize();
    CPoint at(r.left + (r.Width() - glyph.cx) / 2, r.top + (r.Height() - glyph.cy) / 2);
    if (pressed)
        at.Offset(1, 1);
    CMenuGlyphs::Draw(dc, CMenuGlyphs::TriangleDownWide, at, disabled ? CMenuGlyphs::Gray : CMenuGlyphs::Black);
    if (pressed) {
        dc->Draw3dRect(r, d.colorButtonShadow, d.colorButtonShadow);
    } else {
        dc->Draw3dRect(r, d.colorButtonLight, d.colorButtonDarkShadow);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(r, d.colorButtonHighlight, d.colorButtonShadow);
    }
}

// ---- Editing ----

BOOL CUIDateTimeCtrl::StoreValue(const COleDateTime& date)
{
    // The bounds themselves are allowed. An unchanged date is refused too, so the parent gets no
    // notice when nothing changed.
    if (date.GetStatus() != COleDateTime::valid || date < m_minDate || date > m_maxDate || date == m_value)
        return FALSE;
    m_value = date;
    if (GetSafeHwnd())
        InvalidateRect(m_fieldsRect);
    // Called after m_value is set, so a parent that reads the control during the notice sees the
    // new date.
    OnValueChanged();
    return TRUE;
}

void CUIDateTimeCtrl::StepField(int delta)
{
    if (!m_checked || m_value.GetStatus() != COleDateTime::valid)
        return;
    int year = m_value.GetYear(), month = m_value.GetMonth(), day = m_value.GetDay();
    int hour = m_value.GetHour(), minute = m_value.GetMinute();
    switch (m_currentFieldType) {
    case fieldDay: {
        const int last = AfxDaysInMonth(year, month);
        // The day wraps inside its month and leaves the month alone: 31 January goes up to 1
        // January.
        day += delta;
        if (day < 1)
            day = last;
        else if (day > last)
            day = 1;
        break;
    }
    case fieldMonth: {
        // A last day stays a last day: 28 February 1999 goes up to 31 March. Another day is cut to
        // fit, so 30 January becomes 28 February.
        const BOOL wasLast = day == AfxDaysInMonth(year, month);
        // Adding 12 keeps the remainder from going negative: January down is (0 - 1 + 12) % 12 + 1
        // = 12. The year does not change.
        month = (month - 1 + delta % 12 + 12) % 12 + 1;
        const int last = AfxDaysInMonth(year, month);
        if (wasLast || day > last)
            day = last;
        break;
    }
    case fieldYear:
        year += delta;
        // The month length is asked for just within the supported years; outside them the date
        // below is invalid and StoreValue refuses it. 29 February 2000 goes up to 28 February
        // 2001.
        if (year >= 100 && year <= 9999)
            day = std::min(day, AfxDaysInMonth(year, month));
        break;
    case fieldHour:
        hour = (hour + delta % 24 + 24) % 24;
        break;
    case fieldMinute:
        minute = (minute + delta % 60 + 60) % 60;
        break;
    case fieldAmPm:
        // Both directions do the same here, moving twelve hours within the same day.
        hour = hour < 12 ? hour + 12 : hour - 12;
        break;
    default:
        return;
    }
    // Stepping sets the seconds to zero, whereas typing and SetFieldLimit keep them.
    COleDateTime next(year, month, day, hour, minute, 0);
    if (next.GetStatus() == COleDateTime::valid) {
        // An overshoot in the direction of the step stops at the bound. A wrap past the opposite
        // bound is left to StoreValue to refuse: with a maximum of 15 June, stepping down from 1
        // June gives 30 June and nothing changes.
        if (delta > 0 && next > m_maxDate)
            next = m_maxDate;
        else if (delta < 0 && next < m_minDate)
            next = m_minDate;
    }
    StoreValue(next);
}

void CUIDateTimeCtrl::SetFieldLimit(BOOL lowest)
{
    if (!m_checked || m_value.GetStatus() != COleDateTime::valid)
        return;
    int year = m_value.GetYear(), month = m_value.GetMonth(), day = m_value.GetDay();
    int hour = m_value.GetHour(), minute = m_value.GetMinute(), second = m_value.GetSecond();
    switch (m_currentFieldType) {
    case fieldDay:
        day = lowest ? 1 : AfxDaysInMonth(year, month);
        break;
    case fieldMonth:
        month = lowest ? 1 : 12;
        day = std::min(day, AfxDaysInMonth(year, month));
        break;
    case fieldHour:
        // The limits are those of the whole day, so Home turns 14:30 into 00:30 and with it PM
        // into AM.
        hour = lowest ? 0 : 23;
        break;
    case fieldMinute:
        minute = lowest ? 0 : 59;
        break;
    default:
        return;
    }
    // A limit outside the allowed dates is refused, not moved to the nearest allowed one.
    StoreValue(COleDateTime(year, month, day, hour, minute, second));
}

void CUIDateTimeCtrl::TypeDigit(int digit)
{
    if (!m_checked || m_value.GetStatus() != COleDateTime::valid)
        return;
    const int type = m_currentFieldType;
    if (type == fieldMonth && m_monthFormat != monthNumber)
        return;
    if (type != fieldDay && type != fieldMonth && type != fieldYear && type != fieldHour && type != fieldMinute)
        return;
    int year = m_value.GetYear(), month = m_value.GetMonth(), day = m_value.GetDay();
    int hour = m_value.GetHour(), minute = m_value.GetMinute(), second = m_value.GetSecond();

    if (type == fieldYear && !m_twoDigitYear) {
        // Four-digit entry overwrites the year digit by digit, thousands first.
        static const int powers[4] = {1000, 100, 10, 1};
        const int power = powers[m_yearDigits % 4];
        // Replaces one decimal place. From 1998, with the default bounds, typing 2, 0, 0, 5 gives
        // 2998, 2098, 2008 and 2005.
        year = year - (year / power % 10) * power + digit * power;
        m_yearDigits++;
        const COleDateTime next(year, month, day, hour, minute, second);
        // Worked out here because StoreValue also returns FALSE for an unchanged date, and
        // retyping the same year must still move on to the next field.
        const BOOL valid = next.GetStatus() == COleDateTime::valid && next >= m_minDate && next <= m_maxDate;
        if (valid)
            StoreValue(next);
        // The fourth digit ends the entry; only a valid year moves on.
        if (m_yearDigits >= 4) {
            m_yearDigits = 0;
            if (valid)
                AdvanceField();
        }
        return;
    }

    const BOOL buffered = m_digitBuffer >= 0;
    // Tries the number typed; a buffered first digit that makes no valid
    // number is dropped and the digit starts a new entry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const BOOL twoDigits = buffered && attempt == 0;
        // In the day field 3 then 5 makes 35, which is no day; the second attempt stores 5 and
        // keeps it as the first digit of a new number.
        const int number = twoDigits ? m_digitBuffer * 10 + digit : digit;
        int y = year, mo = month, d = day, h = hour, mi = minute;
        BOOL complete = twoDigits;
        BOOL keepAsFirst = TRUE;
        switch (type) {
        case fieldDay:
            d = number;
            break;
        case fieldMonth:
            mo = number;
            // No month of two digits starts with 2 to 9, so such a digit finishes the field at
            // once. A 0 or 1 waits for another.
            if (!twoDigits && digit > 1)
                complete = TRUE;
            break;
        case fieldYear: {
            const int pivotCentury = m_pivotYear / 100;
            // Tries the century of the present year, then moves the result into the hundred years
            // ending at the pivot. With 2029, typing 4 then 5 from 1998 first stores 2004; then
            // 2045 lies past the pivot and becomes 1945.
            y = year / 100 * 100 + number;
            if (y < m_pivotYear - 99)
                y = pivotCentury * 100 + number;
            else if (y > m_pivotYear)
                y = (pivotCentury - 1) * 100 + number;
            break;
        }
        case fieldHour:
            if (m_24Hour) {
                h = number;
            } else {
                // A single digit cannot exceed 12, so this ends just the two-digit attempt: after
                // 1, a 5 makes 15 and is tried again as 5.
                if (number > 12)
                    continue;
                // Twelve is noon in the afternoon and midnight in the morning.
                h = number % 12 + (hour >= 12 ? 12 : 0);
                // Only 1 can begin 10, 11 or 12. Another digit is stored but not kept, so the next
                // one starts afresh in the same field.
                if (!twoDigits && digit != 1)
                    keepAsFirst = FALSE;
            }
            break;
        case fieldMinute:
            mi = number;
            break;
        }
        COleDateTime next(y, mo, d, h, mi, second);
        const BOOL valid = next.GetStatus() == COleDateTime::valid && next >= m_minDate && next <= m_maxDate;
        if (!valid && twoDigits)
            continue;
        if (valid)
            StoreValue(next);
        // A single digit that is not valid by itself is still kept: in the day field 0 stores
        // nothing, and a following 7 makes 07.
        if (valid && complete) {
            AdvanceField();
        } else {
            m_digitBuffer = keepAsFirst ? digit : -1;
        }
        return;
    }
}

void CUIDateTimeCtrl::TypeMonthLetter(UINT key)
{
    if (!m_checked || m_value.GetStatus() != COleDateTime::valid)
        return;
    // CharUpperA treats an argument whose high word is zero as one character, not a string
    // pointer, and returns that character in upper case.
    const char letter = (char)(DWORD_PTR)::CharUpperA((LPSTR)(DWORD_PTR)(BYTE)key);
    const int year = m_value.GetYear(), month = m_value.GetMonth(), day = m_value.GetDay();
    LPCSTR format = m_monthFormat == monthFull ? "%B" : "%b";
    // Looks through the other eleven months, starting after the present one. With English names,
    // repeated J goes from January to June, July and back to January.
    for (int step = 1; step < 12; ++step) {
        const int candidate = (month - 1 + step) % 12 + 1;
        CString name = COleDateTime(year, candidate, 1, 0, 0, 0).Format(format);
        name.MakeUpper();
        if (name.GetLength() <= 1 || name[0] != letter)
            continue;
        const int last = AfxDaysInMonth(year, candidate);
        // The same last-day rule as in StepField: J on 31 January gives 30 June.
        const int newDay = day == AfxDaysInMonth(year, month) ? last : std::min(day, last);
        StoreValue(COleDateTime(year, candidate, newDay, m_value.GetHour(), m_value.GetMinute(),
                                m_value.GetSecond()));
        return;
    }
}

void CUIDateTimeCtrl::TypeAmPmLetter(UINT key)
{
    if (!m_checked || m_value.GetStatus() != COleDateTime::valid)
        return;
    const char letter = (char)(DWORD_PTR)::CharUpperA((LPSTR)(DWORD_PTR)(BYTE)key);
    int hour = m_value.GetHour();
    // The hour is part of both tests, so if the two designators begin with the same letter, that
    // key switches between them. P at 9:15 gives 21:15.
    if (!m_pmDesignator.IsEmpty() && letter == m_pmDesignator[0] && hour < 12)
        hour += 12;
    else if (!m_amDesignator.IsEmpty() && letter == m_amDesignator[0] && hour >= 12)
        hour -= 12;
    else
        return;
    StoreValue(COleDateTime(m_value.GetYear(), m_value.GetMonth(), m_value.GetDay(), hour, m_value.GetMinute(),
                            m_value.GetSecond()));
}

// The parent hears of every toggle (GDT_NONE when cleared), as it does of
// a change of the value.
void CUIDateTimeCtrl::ToggleCheck()
{
    m_checked = !m_checked;
    UpdateSpin();
    // A zero date stands for no date, so ticking the box puts the present time in its place.
    if (m_checked && m_value.m_dt == 0)
        m_value = COleDateTime::GetCurrentTime();
    OnValueChanged();
    if (GetSafeHwnd())
        Invalidate();
}

// ---- Spin hold ----

LRESULT CUIDateTimeCtrl::OnHoldTimer(WPARAM wParam, LPARAM)
{
    const int direction = (int)(INT_PTR)wParam;
    // A new press and a release both stop the running repeat first, so two holds do not overlap.
    KillTimer(holdTimerId);
    m_holdDirection = direction;
    if (direction == 0)
        return 0;
    // With no editable field selected, the spin works on the first one, which comes after the
    // check box if there is one.
    if (m_currentFieldType == fieldNone || m_currentFieldType == fieldCheckBox)
        SelectField(m_fieldTypes[0] == fieldCheckBox ? 1 : 0);
    StepField(direction);
    // The press has made its step above; repeats begin after the longer first delay, and the timer
    // merely polls the clock.
    m_holdNextTick = ReadPopupClock() + holdFirstDelay;
    SetTimer(holdTimerId, holdTimerPeriod, nullptr);
    return 0;
}

void CUIDateTimeCtrl::OnTimer(UINT_PTR id)
{
    if (id != holdTimerId) {
        CButton::OnTimer(id);
        return;
    }
    if (m_holdDirection == 0 || !m_spin.GetSafeHwnd()) {
        KillTimer(holdTimerId);
        return;
    }
    // Steps only while the half pressed first is still held down.
    const DWORD now = ReadPopupClock();
    // The signed difference stays right when the tick count wraps past zero. A late timer makes up
    // the steps that fell due, one per interval.
    while ((int)(now - m_holdNextTick) >= 0) {
        if (m_spin.GetPressedDirection() == m_holdDirection)
            StepField(m_holdDirection);
        // The schedule moves on even without a step, so coming back to the pressed half does not
        // release a burst of saved-up steps.
        m_holdNextTick += holdInterval;
    }
}

// ---- Hooks ----

void CUIDateTimeCtrl::OnValueChanged()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMDATETIMECHANGE change = {};
    change.nmhdr.hwndFrom = m_hWnd;
    change.nmhdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    change.nmhdr.code = DTN_DATETIMECHANGE;
    // If the value is unchecked or cannot be converted, the notice says GDT_NONE.
    if (m_checked && m_value.GetAsSystemTime(change.st))
        change.dwFlags = GDT_VALID;
    else
        change.dwFlags = GDT_NONE;
    parent->SendMessage(WM_NOTIFY, (WPARAM)change.nmhdr.idFrom, (LPARAM)&change);
}

// Drops a calendar popup under the control, owned by it; the popup
// deletes itself and reports back through OnCalendarPopupGone.
void CUIDateTimeCtrl::OnOpenCalendar()
{
    if (m_popup)
        return;
    CRect window;
    GetWindowRect(&window);
    CCalendarPopup* popup = new CCalendarPopup(m_value, (UINT)-1, this);
    // Set before the popup is shown, so that a repaint or a report from it during opening finds
    // the pointer in place.
    m_popup = popup;
    if (!popup->CreateAndShow(this, window.left, window.bottom, nullptr, FALSE, FALSE)) {
        m_popup = nullptr;
        return;
    }
    // The calendar takes the mouse as it opens, so the release never comes
    // here: the press ends now and the keys go to the calendar.
    if (::GetCapture() != m_hWnd && m_dropPressed)
        OnLButtonUp(0, CPoint(0, 0));
    InvalidateRect(m_dropButtonRect);
}

void CUIDateTimeCtrl::OnPopupClosed()
{
}

void CUIDateTimeCtrl::OnCalendarDateChosen(const COleDateTime& date)
{
    // The calendar supplies the day and the present value keeps its time, so picking a date does
    // not reset the hour.
    COleDateTime chosen(date.GetYear(), date.GetMonth(), date.GetDay(), m_value.GetHour(), m_value.GetMinute(),
                        m_value.GetSecond());
    if (chosen.GetStatus() == COleDateTime::valid && chosen >= m_minDate && chosen <= m_maxDate &&
        chosen != m_value) {
        // SetDate is used because it also ticks the check box and repaints the whole control. It
        // tells the parent nothing, so the notice follows separately.
        SetDate(chosen);
        OnValueChanged();
    }
}

void CUIDateTimeCtrl::OnCalendarPopupGone()
{
    // Cleared first, so the repaint below shows the button released and the calendar can be opened
    // again. The window is tested because the report can arrive while the control is going away.
    m_popup = nullptr;
    if (GetSafeHwnd()) {
        SetFocus();
        InvalidateRect(m_dropButtonRect);
    }
    OnPopupClosed();
}
