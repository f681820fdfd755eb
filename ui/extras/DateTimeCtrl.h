// CUIDateTimeCtrl: a date and/or time editor drawn as a row of fields laid
// out from the user's locale (order of day, month and year, separators,
// 12- or 24-hour clock, AM/PM designators), with an optional check box, a
// spin button and a drop-down button that opens a calendar popup.
//
// Keys edit the focused field (digits, month and AM/PM initials, Up/Down,
// Home/End, Left/Right); every change of the value calls OnValueChanged,
// which tells the parent with WM_NOTIFY DTN_DATETIMECHANGE (NMDATETIMECHANGE;
// GDT_NONE while the check box is clear).
//
// The spin steps the current field by one. Held down, it repeats: the spin
// sends its parent the registered message "UIDATETIME_HOLDTIMER" (wParam
// the direction, +1 up or -1 down, 0 on release) and the control steps on
// its timer holdTimerId, first holdFirstDelay ms after the press and then
// every holdInterval ms, as read from the toolkit clock (SetPopupClock).
// The system up-down control's own repeat is never used.
//
// CUISpinButtonCtrl: the themed spin button, painted through the look's
// PaintSpinButtons.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Controls.h"
#include "framework/DateTime.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/extras/CalendarBar.h"

class CUISpinButtonCtrl : public CSpinButtonCtrl
{
    DECLARE_DYNAMIC(CUISpinButtonCtrl)
public:
    enum StateBits
    {
        stateUpPressed = 1,
        stateDownPressed = 2,
        stateUpHot = 4,
        stateDownHot = 8,
        stateDisabled = 16,
    };

    CUISpinButtonCtrl();

    // The bits the look paints from.
    UINT GetStateBits() const;
    // +1 while the upper half is pressed, -1 the lower, else 0.
    int GetPressedDirection() const;

    // ---- Fields, in order ----
    BOOL m_upPressed;
    BOOL m_downPressed;
    BOOL m_upHot;
    BOOL m_downHot;
    BOOL m_tracking;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    BOOL IsInUpperHalf(CPoint point) const;
    void Release();
    void TellParent(int direction);
};

class CUIDateTimeCtrl : public CButton, public CUICalendarOwner
{
    DECLARE_DYNCREATE(CUIDateTimeCtrl)
public:
    enum FieldType
    {
        fieldNone = 0,
        fieldCheckBox = 1,
        fieldDay = 2,
        fieldMonth = 3,
        fieldYear = 4,
        fieldHour = 5,
        fieldMinute = 6,
        fieldAmPm = 7,
    };
    enum MonthFormat
    {
        monthAbbreviated = 0,   // "%b"
        monthFull = 1,          // "%B"
        monthNumber = 2,        // "%m"
    };
    enum
    {
        maxFields = 7,
        spinId = 1,
        dropButtonWidth = 17,
        spinWidth = 15,
        holdTimerId = 0x4454,
        holdTimerPeriod = 20,
        holdFirstDelay = 500,
        holdInterval = 100,
    };

    CUIDateTimeCtrl();
    ~CUIDateTimeCtrl() override;

    // A child control; the window text is unused.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- Options (each lays the control out again) ----
    // Defaults: no check box, drop-down button, date shown, time not shown,
    // spin shown, no auto-size, four-digit years (pivot 2029), numeric
    // month, the locale's clock.
    void ShowCheckBox(BOOL show) { SetOption(m_showCheckBox, show); }
    void ShowDropButton(BOOL show) { SetOption(m_showDropButton, show); }
    void ShowDate(BOOL show) { SetOption(m_showDate, show); }
    void ShowTime(BOOL show) { SetOption(m_showTime, show); }
    void ShowSpin(BOOL show) { SetOption(m_showSpin, show); }
    void SetAutoSize(BOOL autoSize) { SetOption(m_autoSize, autoSize); }
    void SetTwoDigitYear(BOOL twoDigits, int pivotYear = 2029);
    void SetMonthFormat(int format);
    // FALSE: always the 12-hour clock; TRUE: LOCALE_ITIME decides.
    void SetUseLocaleTimeFormat(BOOL useLocale);

    // ---- Value ----
    void SetDate(const COleDateTime& date);
    COleDateTime GetDate() const { return m_value; }
    // The bounds are kept within 1 January 100 .. 31 December 9999
    // 23:59:59; a zero maximum means the latter.
    void SetMinDate(const COleDateTime& date);
    void SetMaxDate(const COleDateTime& date);
    COleDateTime GetMinDate() const { return m_minDate; }
    COleDateTime GetMaxDate() const { return m_maxDate; }
    BOOL IsChecked() const { return m_checked; }

    // ---- What the layout made ----
    int GetFieldCount() const { return m_fieldCount; }
    int GetFieldType(int index) const;
    CRect GetFieldRect(int index) const;
    // The text a field shows now (the check box: empty).
    CString GetFieldText(int index) const;
    int GetCurrentFieldType() const { return m_currentFieldType; }
    int GetCurrentFieldIndex() const { return m_currentField; }
    CRect GetDropButtonRect() const { return m_dropButtonRect; }
    CRect GetCheckBoxRect() const { return m_checkBoxRect; }
    CUISpinButtonCtrl& GetSpin() { return m_spin; }
    BOOL Is24Hour() const { return m_24Hour; }
    CString GetDateSeparator() const { return m_dateSeparator; }
    CString GetTimeSeparator() const { return m_timeSeparator; }
    CWnd* GetCalendarPopup() const { return m_popup; }

    static UINT GetHoldTimerMessage();

    // ---- Editing ----
    void ReadLocale();
    void StepField(int delta);
    void SetFieldLimit(BOOL lowest);
    void TypeDigit(int digit);
    void TypeMonthLetter(UINT key);
    void TypeAmPmLetter(UINT key);
    void ToggleCheck();
    // Makes the field at `index` current (no checks).
    void SelectField(int index);

    // ---- Hooks ----
    virtual void OnValueChanged();
    virtual void OnOpenCalendar();
    virtual void OnPopupClosed();

    // ---- Calendar popup ----
    void OnCalendarDateChosen(const COleDateTime& date) override;
    void OnCalendarPopupGone() override;
    CWnd* GetCalendarOwnerWindow() override { return this; }

    // ---- Fields, in order ----
    BOOL m_showCheckBox;
    BOOL m_showDropButton;
    BOOL m_showDate;
    BOOL m_showTime;
    BOOL m_showSpin;
    BOOL m_autoSize;
    BOOL m_twoDigitYear;
    int m_pivotYear;
    WORD m_monthFormat;
    HFONT m_font;
    CRect m_checkBoxRect;
    CRect m_dropButtonRect;
    CRect m_fieldsRect;
    COleDateTime m_value;
    COleDateTime m_minDate;
    COleDateTime m_maxDate;
    int m_currentFieldType;
    int m_currentField;
    BOOL m_checkInUse;
    BOOL m_checked;
    int m_fieldTypes[maxFields];
    CRect m_fieldRects[maxFields];
    int m_fieldCount;
    BOOL m_24Hour;
    BOOL m_useLocaleTimeFormat;
    BOOL m_hasFocus;
    CString m_dateSeparator;
    CString m_timeSeparator;
    int m_digitBuffer;
    CUISpinButtonCtrl m_spin;
    CWnd* m_popup;
    BOOL m_dropPressed;
    int m_width;
    int m_height;
    CString m_amDesignator;
    CString m_pmDesignator;
    COleDateTime m_sampleDate;
    int m_yearDigits;
    // The spin's hold: direction (0 = none) and the tick of the next step.
    int m_holdDirection;
    DWORD m_holdNextTick;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnHoldTimer(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void Relayout();
    void LimitRange();
    void SetOption(BOOL& option, BOOL value)
    {
        option = value;
        Relayout();
    }
    HFONT GetFieldFont() const;
    LPCSTR FieldFormat(int type) const;
    CString FormatField(int type, const COleDateTime& date) const;
    CString SeparatorAfter(int index) const;
    int FieldAt(CPoint point) const;
    BOOL IsDateShown() const { return m_showDate; }
    // Stores a new value when it is valid, in range and different;
    // repaints and calls the hook. FALSE when nothing changed.
    BOOL StoreValue(const COleDateTime& date);
    void UpdateSpin();
    void PaintFields(CDC* dc);
    void PaintDropButton(CDC* dc);
    void RedrawField(int index);
    void AdvanceField();
};
