// CUILockableCheckListBox: a check list whose rows can each be locked, so
// that clicks, double clicks and Space on them beep instead of changing the
// mark. One 32-bit flag a row (1 = may change), kept in step with the
// list's LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING and LB_RESETCONTENT.
#pragma once

#include <windows.h>
#include "framework/CheckListBox.h"

class CUILockableCheckListBox : public CCheckListBox
{
    DECLARE_DYNAMIC(CUILockableCheckListBox)
public:
    CUILockableCheckListBox();

    // enable FALSE locks the row's check mark.
    void EnableCheck(int row, BOOL enable = TRUE);
    BOOL IsCheckEnabled(int row) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    CRowValues m_enabled;
};
