/*
 * Keeps locked rows' check marks from changing by testing each click, double click and Space
 * before the base list sees it. A refused input beeps and goes no further. WindowProc keeps the
 * lock flags lined up with the rows as the list's content changes.
 */
#include "ui/customize/LockableCheckListBox.h"

IMPLEMENT_DYNAMIC(CUILockableCheckListBox, CCheckListBox)

BEGIN_MESSAGE_MAP(CUILockableCheckListBox, CCheckListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CUILockableCheckListBox::CUILockableCheckListBox() : m_enabled(1) {}

void CUILockableCheckListBox::EnableCheck(int row, BOOL enable) { m_enabled.Set(row, enable ? 1 : 0); }

BOOL CUILockableCheckListBox::IsCheckEnabled(int row) const { return m_enabled.Get(row) != 0; }

LRESULT CUILockableCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base runs first because Follow needs its result, such as the index LB_ADDSTRING gave the
    // new row.
    const LRESULT result = CCheckListBox::WindowProc(message, wParam, lParam);
    m_enabled.Follow(message, wParam, result);
    return result;
}

void CUILockableCheckListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press outside the check boxes gives a negative row and passes through even on a locked
    // row.
    const int row = CheckBoxHit(point);
    if (row >= 0 && !IsCheckEnabled(row)) {
        ::MessageBeep((UINT)-1);
        return;
    }
    CCheckListBox::OnLButtonDown(nFlags, point);
}

void CUILockableCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int row = CheckBoxHit(point);
    if (row >= 0 && !IsCheckEnabled(row)) {
        ::MessageBeep((UINT)-1);
        return;
    }
    CCheckListBox::OnLButtonDblClk(nFlags, point);
    // The owner toggles a row on its double click; the change is announced
    // like any other.
    if (row < 0)
        NotifyCheckChange();
}

void CUILockableCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Space is tested against the caret row; without a valid one the key goes to the base list.
    if (nChar == VK_SPACE) {
        const int row = (int)SendMessage(LB_GETCARETINDEX);
        if (row >= 0 && row < GetCount() && !IsCheckEnabled(row)) {
            ::MessageBeep((UINT)-1);
            return;
        }
    }
    CCheckListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
