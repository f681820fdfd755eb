/*
 * Shows toolbar buttons as list rows and starts an OLE drag when one is pressed. The button
 * pointers are the rows' item data; this code neither creates nor deletes them, so whoever fills
 * the list must keep them alive while their rows exist. Pressing, dragging and painting all get
 * the button through GetButton, which answers null for a row without one.
 */
#include "ui/customize/CommandDragList.h"

#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "res/frame_ids.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/ToolbarDragSource.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNAMIC(CUICommandDragList, CListBox)

BEGIN_MESSAGE_MAP(CUICommandDragList, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CUICommandDragList::CUICommandDragList()
{
    const CSize image = CUIToolBar::GetMenuImageSize();
    m_itemWidth = image.cx + 6;
    m_itemHeight = image.cy + 6;
}

CUIToolbarButton* CUICommandDragList::GetButton(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // LB_ERR is -1, not null, so it has to be filtered out before the cast.
    const DWORD_PTR data = GetItemData(index);
    return data == (DWORD_PTR)LB_ERR ? nullptr : (CUIToolbarButton*)data;
}

void CUICommandDragList::OnLButtonDown(UINT, CPoint point)
{
    Default();   // selects the row under the point

    // Must follow Default(), which moves the selection. A press below the last row can leave an
    // older row selected, so the point is tested against that row's rectangle.
    const int index = GetCurSel();
    CRect row;
    if (index < 0 || GetItemRect(index, &row) == LB_ERR || !row.PtInRect(point))
        return;
    // The list's own tracking ends here; the drag takes the mouse.
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    StartDrag(index, row);
}

void CUICommandDragList::StartDrag(int index, const CRect& rowRect)
{
    CUIToolbarButton* button = GetButton(index);
    if (button == nullptr)
        return;
    COleDataSource source;
    // The flag is up just while the button's data is prepared, and comes down before a failure can
    // return.
    button->m_draggedFromCollection = TRUE;
    const BOOL prepared = button->PrepareDragData(source);
    button->m_draggedFromCollection = FALSE;
    if (!prepared)
        return;

    HCURSOR noDrop = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_UI_NO_DROP));
    if (noDrop != nullptr)
        ::SetCursor(noDrop);
    // DoDragDrop takes this rectangle in screen coordinates and begins the drag once the mouse
    // leaves it.
    CRect start(rowRect);
    ClientToScreen(&start);
    source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start, &CUIToolBar::GetDragSource());
}

BOOL CUICommandDragList::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    GetVisualManager()->PaintCommandListItem(pDC, client, FALSE);
    return TRUE;
}

void CUICommandDragList::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    // Only raises the height: a row already taller than the image plus 6 keeps its size.
    if ((int)item->itemHeight < m_itemHeight)
        item->itemHeight = (UINT)m_itemHeight;
}

void CUICommandDragList::DrawItem(LPDRAWITEMSTRUCT item)
{
    // An empty list can ask for item -1, for which GetButton returns null.
    CUIToolbarButton* button = GetButton((int)item->itemID);
    if (button == nullptr)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect rect(item->rcItem);

    // The row's text may be the button's second text: drawn as the button's
    // own for the time of painting.
    CString rowText;
    GetText((int)item->itemID, rowText);
    const CString savedText = button->m_strText;
    button->m_strText = rowText;

    GetVisualManager()->PaintCommandListItem(dc, rect, FALSE);
    // A selected row is painted as selected only while it also has the focus.
    const BOOL selected = (item->itemState & ODS_SELECTED) && (item->itemState & ODS_FOCUS);
    button->PaintInCommandList(dc, rect, selected);

    // The button is not the list's own, so its text must be restored before returning.
    button->m_strText = savedText;
}
