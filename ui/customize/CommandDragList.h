// CUICommandDragList: the owner-drawn list of the "Commands" page. Each row
// is a toolbar button (its item data) painted in its command-list form; a
// press on a row starts an OLE drag of the button's serialised copy.
#pragma once

#include <windows.h>
#include "framework/CheckListBox.h"

class CUIToolbarButton;

class CUICommandDragList : public COwnerDrawListBox
{
    DECLARE_DYNAMIC(CUICommandDragList)
public:
    CUICommandDragList();

    // The button of a row, null for an invalid row.
    CUIToolbarButton* GetButton(int index) const;

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    void StartDrag(int index, const CRect& rowRect);

    int m_itemWidth;
    int m_itemHeight;
};
