/*
 * Keeps a 32-bit mark for each row beside a list box and draws, hit-tests and toggles those marks.
 * Messages pass through WindowProc, which lets the list act first and then has the row values
 * repeat the insertion, deletion or reset, so indexes stay equal on both sides. Mouse and Space
 * handlers end in ToggleAndNotify, which stores the mark, invalidates the row and then tells the
 * parent. Painting reads the mark back by row index.
 */
#include "framework/CheckListBox.h"

#include "framework/Gdi.h"

// ---- CRowValues --------------------------------------------------------

void CRowValues::Insert(int row)
{
    // With 3 values, row -1 or 7 becomes 3, so the new value lands at the end.
    if (row < 0 || row > (int)m_values.size())
        row = (int)m_values.size();
    m_values.insert(m_values.begin() + row, m_fill);
}

void CRowValues::Remove(int row)
{
    // A row outside the array is ignored, so a mismatched index leaves the other values in place.
    if (row >= 0 && row < (int)m_values.size())
        m_values.erase(m_values.begin() + row);
}

void CRowValues::Set(int row, int32_t value)
{
    if (row >= 0 && row < (int)m_values.size())
        m_values[row] = value;
}

int32_t CRowValues::Get(int row) const
{
    return row >= 0 && row < (int)m_values.size() ? m_values[row] : m_fill;
}

void CRowValues::Follow(UINT message, WPARAM wParam, LRESULT result)
{
    // Runs after the list has answered: a negative result (LB_ERR, LB_ERRSPACE) means the rows did
    // not change, so the values must not either.
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        // The answer is where the row went (a sorted list chooses).
        if (result >= 0)
            Insert((int)result);
        break;
    case LB_DELETESTRING:
        // For a deletion the result is the number of rows left; the deleted row is in wParam.
        if (result >= 0)
            Remove((int)wParam);
        break;
    case LB_RESETCONTENT:
        Clear();
        break;
    }
}

// ---- COwnerDrawListBox -------------------------------------------------

BOOL COwnerDrawListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return CListBox::OnChildNotify(message, wParam, lParam, pResult);
    // TRUE in both places marks the message as handled, so no default processing follows.
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}

// ---- CCheckListBox -----------------------------------------------------

namespace {

const int kCheckBoxSize = 13;

} // namespace

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCheckListBox::CCheckListBox() : m_checks(0) {}

CCheckListBox::~CCheckListBox() {}

void CCheckListBox::SetCheck(int row, int check)
{
    // The value is stored as given; drawing counts any nonzero value as checked. A row outside the
    // array changes nothing.
    m_checks.Set(row, check);
    CRect rect;
    // No background erase is requested because DrawItem fills the whole row itself.
    if (m_hWnd && GetItemRect(row, &rect) != LB_ERR)
        ::InvalidateRect(m_hWnd, &rect, FALSE);
}

int CCheckListBox::GetCheck(int row) const { return (int)m_checks.Get(row); }

CRect CCheckListBox::CheckBoxRect(const CRect& rowRect)
{
    // The box shrinks in low rows to leave a pixel above and below: height 20 gives size 13 at
    // offset 3, height 10 gives size 8 at offset 1.
    const int size = rowRect.Height() - 2 < kCheckBoxSize ? rowRect.Height() - 2 : kCheckBoxSize;
    const int top = rowRect.top + (rowRect.Height() - size) / 2;
    return CRect(rowRect.left + 2, top, rowRect.left + 2 + size, top + size);
}

int CCheckListBox::CheckBoxHit(CPoint point) const
{
    const LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(hit) != 0)
        return -1;   // below the last row
    const int row = (int)LOWORD(hit);
    CRect rect;
    if (GetItemRect(row, &rect) == LB_ERR)
        return -1;
    CRect box = CheckBoxRect(rect);
    // The box's whole column counts, as it does for a check box button.
    box.top = rect.top;
    box.bottom = rect.bottom;
    // PtInRect leaves out the right edge, so with a 13-pixel box in a row starting at x = 0, x
    // from 2 to 16 hits.
    box.right += 2;
    return box.PtInRect(point) ? row : -1;
}

void CCheckListBox::NotifyCheckChange()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::ToggleAndNotify(int row)
{
    // The mark changes before the notice goes out. SendMessage is synchronous, so the parent's
    // handler already reads the new value.
    SetCheck(row, GetCheck(row) ? 0 : 1);
    NotifyCheckChange();
}

void CCheckListBox::OnLButtonDown(UINT, CPoint point)
{
    // The hit is taken before Default, since the list's own handling may scroll the rows under the
    // point.
    const int row = CheckBoxHit(point);
    Default();   // selects the row under the point
    if (row >= 0)
        ToggleAndNotify(row);
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A second click on a box toggles it again; elsewhere the list's own
    // double click (LBN_DBLCLK) runs.
    if (CheckBoxHit(point) >= 0)
        OnLButtonDown(nFlags, point);
    else
        Default();
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_SPACE) {
        const int row = (int)SendMessage(LB_GETCARETINDEX);
        // In an empty list no index passes this test, and the key goes on to the list. Otherwise
        // the return keeps the list's own Space handling from running.
        if (row >= 0 && row < GetCount()) {
            ToggleAndNotify(row);
            return;
        }
    }
    Default();
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base must run first: Follow needs the list's answer to know whether and where a row went
    // in.
    const LRESULT result = COwnerDrawListBox::WindowProc(message, wParam, lParam);
    m_checks.Follow(message, wParam, result);
    return result;
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    // Only raises the height: 12 becomes 15, 20 stays. At 15 the box still gets its full 13
    // pixels.
    if ((int)item->itemHeight < kCheckBoxSize + 2)
        item->itemHeight = kCheckBoxSize + 2;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    const CRect row(item->rcItem);
    // An empty list with the focus is drawn with item -1; there is no mark or text to look up.
    if (item->itemID == (UINT)-1) {
        if (item->itemState & ODS_FOCUS)
            ::DrawFocusRect(dc, &row);
        return;
    }
    const BOOL selected = (item->itemState & ODS_SELECTED) != 0;
    const BOOL disabled = (item->itemState & ODS_DISABLED) != 0 || !::IsWindowEnabled(m_hWnd);

    CRect box = CheckBoxRect(row);
    CRect back(row);
    ::FillRect(dc, &back, ::GetSysColorBrush(COLOR_WINDOW));
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (GetCheck((int)item->itemID))
        state |= DFCS_CHECKED;
    if (disabled)
        state |= DFCS_INACTIVE;
    ::DrawFrameControl(dc, &box, DFC_BUTTON, state);

    CRect text(row);
    // The highlight starts 3 pixels after the box, so the box stays on the window colour even in a
    // selected row.
    text.left = box.right + 3;
    ::FillRect(dc, &text, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString label;
    GetText((int)item->itemID, label);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(
        dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect textArea(text);
    textArea.left += 2;
    // DT_NOPREFIX shows an ampersand in the label as it is. The colour and mode are put back
    // afterwards because the device context belongs to the caller.
    AfxDrawText(dc, label, label.GetLength(), &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    if (item->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &text);
}
