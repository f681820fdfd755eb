// CCheckListBox: an owner-drawn list box with a check box before each row.
// A click on a box selects the row, toggles its mark and sends the parent
// WM_COMMAND with CLBN_CHKCHANGE; Space toggles the caret row. The marks are
// kept beside the rows, so item data stays the caller's.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <vector>
#include "framework/Controls.h"

#define CLBN_CHKCHANGE 40

// One 32-bit value a row of a list box, kept in step with the rows: an
// inserted row takes the fill value, a deleted row's value goes with it.
class CRowValues
{
public:
    explicit CRowValues(int32_t fill) : m_fill(fill) {}
    void Insert(int row);   // -1 or past the end appends
    void Remove(int row);
    void Clear() { m_values.clear(); }
    int Count() const { return (int)m_values.size(); }
    void Set(int row, int32_t value);
    int32_t Get(int row) const;   // the fill value outside the array

    // Follows one list-box message after the list handled it (result is the
    // list's answer): the string insertions, deletions and reset.
    void Follow(UINT message, WPARAM wParam, LRESULT result);

private:
    int32_t m_fill;
    std::vector<int32_t> m_values;
};

// A list box that draws and measures its own rows: the parent's
// WM_DRAWITEM and WM_MEASUREITEM come back to DrawItem and MeasureItem.
class COwnerDrawListBox : public CListBox
{
protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DrawItem(LPDRAWITEMSTRUCT item) = 0;
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) = 0;
};

class CCheckListBox : public COwnerDrawListBox
{
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox();
    ~CCheckListBox() override;

    // 0 unchecked, 1 checked.
    void SetCheck(int row, int check);
    int GetCheck(int row) const;
    // The check box's rectangle in a row's rectangle.
    static CRect CheckBoxRect(const CRect& rowRect);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    // The row whose check box lies under a client point, else -1.
    int CheckBoxHit(CPoint point) const;
    void ToggleAndNotify(int row);
    void NotifyCheckChange();

private:
    CRowValues m_checks;
};
