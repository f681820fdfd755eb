// CUIToolBar in customise mode: the process-wide switch, the receiving side
// of an item drag (insertion point and mark, dropping, moving within the
// bar, group separators) and the button context menu with its commands.
#include "ui/frame/ToolBar.h"

#include <string.h>
#include <memory>
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Ole.h"
#include "ui/customize/ButtonLookDlg.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/customize/UserTool.h"
#include "res/frame_ids.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolbarDragSource.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

namespace {

// Thickness of the insertion mark across the bar, and the least movement
// along the bar that makes a drop on the item's own place a group edit.
const int kMarkThickness = 6;
const int kGroupMove = 6;

// Repaints the bar and its non-client frame before RedrawWindow returns, so an edit shows at once
// instead of waiting for the next paint message.
const UINT kFullRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW;

// Both conditions must hold. The row search in FindInsertionPoint skips an item that fails either
// one.
BOOL IsShown(const CUIToolbarButton* item) { return !item->IsHidden() && item->IsVisible(); }

void GrayItem(HMENU menu, UINT id, BOOL gray)
{
    ::EnableMenuItem(menu, id, MF_BYCOMMAND | (gray ? MF_GRAYED : MF_ENABLED));
}

void CheckItem(HMENU menu, UINT id, BOOL check)
{
    ::CheckMenuItem(menu, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

// The Button Appearance dialog for an item of the bar; TRUE on OK.
BOOL RunButtonLook(CUIToolBar* bar, CUIToolbarButton* item)
{
    CUIButtonLookDlg dialog(item, CUIToolBar::GetUserImages(), bar, 0, bar->IsMenuStyle(item));
    return dialog.DoModal() == IDOK;
}

} // namespace

// ---- The switch ----

BOOL CUIToolBar::SetCustomizeMode(BOOL on)
{
    // Any nonzero value becomes TRUE, so the comparison with the stored switch holds for callers
    // that pass something other than 1.
    on = on ? TRUE : FALSE;
    // FALSE tells the caller that the mode was already as asked and that no bar was touched.
    if (s_customizeMode == on)
        return FALSE;

    const std::vector<CUIToolBar*>& bars = GetAllToolbars();
    // A bar's reaction may add or remove toolbar windows; the pass restarts
    // until one whole pass leaves the list as it found it.
    for (BOOL again = TRUE; again;) {
        again = FALSE;
        for (size_t i = 0; i < bars.size(); i++) {
            const size_t before = bars.size();
            CUIToolBar* bar = bars[i];
            // A restarted pass calls this again on bars already done, so ApplyCustomizeMode has to
            // give the same result when repeated.
            if (::IsWindow(bar->GetSafeHwnd()))
                bar->ApplyCustomizeMode(on);
            if (bars.size() != before) {
                again = TRUE;
                break;
            }
        }
    }
    // The switch changes only after the bars have reacted: during ApplyCustomizeMode it still
    // holds the old mode, while the layout and redraw below see the new one.
    s_customizeMode = on;

    // The two passes below walk a copy, so a layout that changes the list of bars does not
    // invalidate the loops' iterators.
    const std::vector<CUIToolBar*> snapshot = bars;
    for (CUIToolBar* bar : snapshot)
        if (::IsWindow(bar->GetSafeHwnd()) && !bar->m_locked)
            bar->AdjustLayout();

    BOOL frameLaidOut = FALSE;
    for (CUIToolBar* bar : snapshot) {
        if (!::IsWindow(bar->GetSafeHwnd()) || !(bar->GetStyle() & WS_VISIBLE))
            continue;
        // One frame layout is enough for the whole switch. The first visible bar whose dock site
        // is a CFrameWnd triggers it, before that bar is redrawn; later bars are only redrawn.
        if (!frameLaidOut) {
            CWnd* site = bar->GetDockSiteFrame();
            if (site && site->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
                static_cast<CFrameWnd*>(site)->RecalcLayout(TRUE);
                frameLaidOut = TRUE;
            }
        }
        bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    if (!on)
        s_selectedToolbar = nullptr;
    return TRUE;
}

// Puts one bar into the new mode or out of it. The mode comes as a parameter because
// s_customizeMode still holds the old value here. Pressed, hot and selected indices are dropped
// both ways, so none carries over from one mode into the other.
void CUIToolBar::ApplyCustomizeMode(BOOL on)
{
    m_pressedIndex = -1;
    m_hotIndex = -1;
    m_selectedIndex = -1;
    for (CUIToolbarButton* item : m_items)
        item->OnPopupDestroyed();
    // Embedded controls are off while customising and on again afterwards. Items styled
    // UITB_DISABLED are passed over, otherwise leaving the mode would enable a control that should
    // stay disabled.
    for (CUIToolbarButton* item : m_items)
        if (!(item->m_nStyle & UITB_DISABLED))
            item->EnableControl(!on);
}

// ---- Insertion point and mark ----

int CUIToolBar::FindInsertionPoint(CPoint point, CRect& markRect)
{
    // Returns the index the dropped item is to take and puts the place of the mark into markRect;
    // -1 with an empty rectangle means there is no place for a drop. The searches below set the
    // mark as a line without thickness on an item's edge, and the last step widens it.
    markRect.SetRectEmpty();
    // A point above the client area counts as one on the top edge; a large negative y would
    // otherwise divide to a negative row that matches no item.
    if (point.y < 0)
        point.y = 0;
    CRect client;
    GetClientRect(&client);
    const int count = (int)m_items.size();
    // With no items, or the options button alone, there is no edge to mark: the whole client area
    // becomes the mark and the item goes to index 0.
    if (count == 0 || (count == 1 && m_items[0] == (CUIToolbarButton*)m_optionsButton)) {
        markRect = client;
        return 0;
    }

    const BOOL horizontal = IsHorizontal();
    int index = -1;
    // On a vertical bar the first item whose bottom lies below the point decides. A point in the
    // space above an item goes before it, and a point below the last item leaves the index at -1.
    if (!horizontal) {
        for (int i = 0; i < count && index < 0; i++) {
            const CRect r = m_items[(size_t)i]->m_rect;
            if (point.y < r.top) {
                markRect.SetRect(r.left, r.top, r.right, r.top);
                index = i;
            } else if (point.y < r.bottom) {
                // The upper half, its middle included, inserts before the item and the lower half
                // after it. For an item from 40 to 64, y = 52 gives 24 > 24, which is false, so
                // index i; y = 53 gives 26 > 24, so i + 1.
                if ((point.y - r.top) * 2 > r.Height()) {
                    markRect.SetRect(r.left, r.bottom, r.right, r.bottom);
                    index = i + 1;
                } else {
                    markRect.SetRect(r.left, r.top, r.right, r.top);
                    index = i;
                }
            }
        }
    } else {
        const int rowHeight = GetButtonRowHeight();
        // The gap between rows, from the first row's last item to the next
        // row's first; one row counts its own height as the gap.
        int gap = rowHeight;
        const CUIToolbarButton* previous = nullptr;
        for (const CUIToolbarButton* item : m_items) {
            if (!IsShown(item))
                continue;
            if (previous && item->m_rect.top >= previous->m_rect.bottom) {
                gap = item->m_rect.top - previous->m_rect.bottom;
                break;
            }
            previous = item;
        }
        // Rows are counted from the client top, each with the gap below it. With a height of 22
        // and a gap of 4, y = 30 gives 30 / 26 = 1, the second row. A single row has a gap of 22,
        // so y = 43 still gives 43 / 44 = 0. The test keeps a zero sum from being divided by.
        const int wantedRow = rowHeight + gap > 0 ? point.y / (rowHeight + gap) : 0;
        int row = 0;
        previous = nullptr;
        BOOL decided = FALSE;
        for (int i = 0; i < count && !decided; i++) {
            const CUIToolbarButton* item = m_items[(size_t)i];
            if (!IsShown(item))
                continue;
            const CRect r = item->m_rect;
            // Items carry no row number: a new row starts where a shown item begins at or below
            // the bottom of the shown item before it.
            if (previous && r.top >= previous->m_rect.bottom)
                row++;
            if (row > wantedRow) {
                if (previous) {
                    const CRect p = previous->m_rect;
                    markRect.SetRect(p.right, p.top, p.right, p.bottom);
                    index = i - 1;
                }
                decided = TRUE;
            } else if (row == wantedRow) {
                // Items come from left to right, so a point left of this one and past those before
                // it lies in the space between them and goes before this item.
                if (point.x < r.left) {
                    markRect.SetRect(r.left, r.top, r.left, r.bottom);
                    index = i;
                    decided = TRUE;
                } else if (point.x < r.right) {
                    // The nearer edge wins and a tie goes to the left one. For an item from 10 to
                    // 33, x = 21 compares 11 <= 12 and inserts before it; x = 22 compares 12 <= 11
                    // and inserts after it.
                    if (point.x - r.left <= r.right - point.x) {
                        markRect.SetRect(r.left, r.top, r.left, r.bottom);
                        index = i;
                    } else {
                        markRect.SetRect(r.right, r.top, r.right, r.bottom);
                        index = i + 1;
                    }
                    decided = TRUE;
                }
            }
            previous = item;
        }
        // The point is right of the last shown item in the last row, so the item is appended. A
        // point below the last row fails the row test and finds no place.
        if (!decided && row == wantedRow && previous) {
            const CRect p = previous->m_rect;
            markRect.SetRect(p.right, p.top, p.right, p.bottom);
            index = count;
        }
    }

    if (index < 0) {
        markRect.SetRectEmpty();
        return -1;
    }
    // Nothing may go behind the options button: with 5 items, an append at 5 becomes 4, just
    // before it.
    if (m_optionsButton && index == count)
        index = count - 1 > 0 ? count - 1 : 0;
    // The line is centred in a mark of kMarkThickness and pushed back inside the client area. In a
    // client 200 wide, an edge at x = 1 gives 0 to 6 instead of -2 to 4, and an edge at 200 gives
    // 194 to 200.
    if (horizontal) {
        markRect.left = markRect.left - kMarkThickness / 2 < client.left ? client.left
                                                                         : markRect.left - kMarkThickness / 2;
        markRect.right = markRect.left + kMarkThickness;
        if (markRect.right > client.right) {
            markRect.right = client.right;
            markRect.left = markRect.right - kMarkThickness;
        }
    } else {
        markRect.top = markRect.top - kMarkThickness / 2 < client.top ? client.top
                                                                      : markRect.top - kMarkThickness / 2;
        markRect.bottom = markRect.top + kMarkThickness;
        if (markRect.bottom > client.bottom) {
            markRect.bottom = client.bottom;
            markRect.top = markRect.bottom - kMarkThickness;
        }
    }
    return index;
}

void CUIToolBar::PaintInsertionMark(CDC* dc)
{
    if (!dc || m_insertionMark.IsRectEmpty())
        return;
    const CRect& m = m_insertionMark;
    HDC hdc = dc->GetSafeHdc();
    // Without a pen of its own the mark is drawn with whatever pen the device context holds, and
    // then there is nothing to restore.
    HGDIOBJ oldPen = m_markPen ? ::SelectObject(hdc, m_markPen) : nullptr;
    const BOOL horizontal = IsHorizontal();
    // Two passes draw a stem two pixels wide with a tapered bar at each end, the second pass one
    // pixel further in. For a mark from 20 to 26 on a horizontal bar the stem is at x = 22 and 23.
    // LineTo leaves out its end point, so the end bars cover 20 to 25 and then 21 to 24.
    for (int i = 0; i < 2; i++) {
        if (horizontal) {
            const int x = m.left + m.Width() / 2 + i - 1;
            ::MoveToEx(hdc, x, m.top, nullptr);
            ::LineTo(hdc, x, m.bottom);
            ::MoveToEx(hdc, m.left + i, m.top + i, nullptr);
            ::LineTo(hdc, m.right - i, m.top + i);
            ::MoveToEx(hdc, m.left + i, m.bottom - i - 1, nullptr);
            ::LineTo(hdc, m.right - i, m.bottom - i - 1);
        } else {
            const int y = m.top + m.Height() / 2 + i - 1;
            ::MoveToEx(hdc, m.left, y, nullptr);
            ::LineTo(hdc, m.right, y);
            ::MoveToEx(hdc, m.left + i, m.top + i, nullptr);
            ::LineTo(hdc, m.left + i, m.bottom - i);
            ::MoveToEx(hdc, m.right - i - 1, m.top + i, nullptr);
            ::LineTo(hdc, m.right - i - 1, m.bottom - i);
        }
    }
    if (oldPen)
        ::SelectObject(hdc, oldPen);
}

// Turns a short drag of an item on its own place into a group edit: away from the start of the bar
// puts a separator before it, back towards the start takes one away. From x = 100 to 107 the move
// is 7, enough to insert; to 104 it is 4 and nothing happens.
void CUIToolBar::UpdateGroupSeparator(CUIToolbarButton* item, CPoint start, CPoint end)
{
    const int index = ButtonToIndex(item);
    // Covers an item that is not in the bar and the first item, which has nothing before it; past
    // this test index - 1 is a valid position.
    if (index <= 0)
        return;
    const int move = IsHorizontal() ? end.x - start.x : end.y - start.y;
    CUIToolbarButton* previous = GetButton(index - 1);
    if (move >= kGroupMove) {
        // An invisible separator counts here too, so a second one is not put beside it.
        if (previous->IsSeparator())
            return;
        InsertSeparator(index);
    } else if (move <= -kGroupMove) {
        if (!previous->IsSeparator() || !previous->IsVisible())
            return;
        RemoveButton(index - 1);
    } else {
        return;
    }
    AdjustLayout();
    // The separator shifted the items behind it, so the old selected index may now name a
    // different item.
    m_selectedIndex = -1;
    RedrawWindow(nullptr, nullptr, kFullRedraw);
}

// ---- The receiving side of a drag ----

DROPEFFECT CUIToolBar::AcceptDragEnter(COleDataObject*, DWORD, CPoint)
{
    // The first drag-over finds the insertion point.
    return DROPEFFECT_NONE;
}

DROPEFFECT CUIToolBar::TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (m_locked || !data)
        return DROPEFFECT_NONE;
    {
        // The item is rebuilt from the data on each drag-over just to ask whether it may land on
        // this bar, and is destroyed at the end of the block.
        std::unique_ptr<CUIToolbarButton> dragged(CUIToolbarButton::CreateFromDataObject(*data));
        if (!dragged || !dragged->CanDropOn(this))
            return DROPEFFECT_NONE;
    }
    const BOOL copy = (keyState & MK_CONTROL) != 0;
    // When no item of this bar is being dragged, its own selection is taken off before the
    // insertion point is shown. The index is cleared first, so that the repaint no longer finds it
    // selected.
    if (!m_draggedItem && m_selectedIndex >= 0) {
        const int old = m_selectedIndex;
        m_selectedIndex = -1;
        InvalidateButton(old);
        UpdateWindow();
    }

    CRect mark;
    const int index = FindInsertionPoint(point, mark);
    // HandleDrop does not search again but uses m_insertionIndex, so the index is stored together
    // with the mark and the drop lands where the mark was seen. An unmoved mark causes no repaint,
    // which avoids flicker.
    if (mark != m_insertionMark) {
        m_insertionIndex = index;
        CRect old = m_insertionMark;
        old.InflateRect(2, 2);
        InvalidateRect(&old, TRUE);
        m_insertionMark = mark;
        InvalidateRect(&mark, TRUE);
        UpdateWindow();
    }

    const int hot = HitTestButton(point);
    if (hot != m_hotIndex) {
        m_hotIndex = hot;
        SetSelectedButton(hot);
    }
    if (index < 0)
        return DROPEFFECT_NONE;
    return copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Ends the drag display, whether the drag left the bar or was dropped: HandleDrop calls this as
// well. It resets m_insertionIndex, so a later drop needs a new drag-over first.
void CUIToolBar::HandleDragLeave()
{
    m_insertionIndex = -1;
    if (m_hWnd) {
        CRect area = m_insertionMark;
        area.InflateRect(2, 2);
        InvalidateRect(&area, TRUE);
        UpdateWindow();
    }
    m_insertionMark.SetRectEmpty();
    GetDragSource().m_cursorSwitching = TRUE;
}

BOOL CUIToolBar::HandleDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    if (m_insertionIndex < 0)
        return FALSE;
    // Taken before HandleDragLeave, which sets the member back to -1.
    int index = m_insertionIndex;
    CUIToolbarButton* source = m_draggedItem;
    m_draggedItem = nullptr;
    HandleDragLeave();

    // A drop inserts a new item built from the data, for a move too; the source is removed
    // separately below. Until InsertButton succeeds the new item belongs to this method, so the
    // other ways out delete it.
    CUIToolbarButton* item = CreateDroppedButton(data);
    if (!item)
        return FALSE;
    // An item that declines is deleted, yet the drop is reported as handled.
    if (!item->AcceptDrop(this)) {
        delete item;
        return TRUE;
    }
    item->m_draggedFromCollection = FALSE;

    if (source && effect != DROPEFFECT_COPY) {
        const int sourceIndex = ButtonToIndex(source);
        if (sourceIndex >= 0) {
            // Both the place before the source and the place after it leave the order as it is.
            // For a source at 3, an index of 3 or 4 becomes a group edit, and the new item is not
            // needed.
            if (index == sourceIndex || index == sourceIndex + 1) {
                UpdateGroupSeparator(source, m_dragStart, point);
                delete item;
                return TRUE;
            }
            RemoveButton(sourceIndex);
            // The removal moved the later items down by one: from 1 to 4 the insertion index
            // becomes 3. The limit after it keeps the index within the list, whatever its length
            // is after the removal.
            if (index > sourceIndex)
                index--;
            if (index > (int)m_items.size())
                index = (int)m_items.size();
        }
    }

    if (InsertButton(item, index) == -1) {
        delete item;
        return FALSE;
    }
    AdjustLayout();
    HWND parent = ::GetParent(m_hWnd);
    // This bar may sit in a tab window that is itself a child of another toolbar; that outer bar
    // then records its position.
    if (parent && UI_PERMANENT_AS(CUITabWnd, parent))
        if (CUIToolBar* host = UI_PERMANENT_AS(CUIToolBar, ::GetParent(parent)))
            host->RecordCurrentPosition();
    m_selectedIndex = -1;
    RedrawWindow(nullptr, nullptr, kFullRedraw);
    return TRUE;
}

// Returns a new item that the caller owns, or null when the data gives none or the user cancels
// the appearance dialog.
CUIToolbarButton* CUIToolBar::CreateDroppedButton(COleDataObject* data)
{
    CUIToolbarButton* item = data ? CUIToolbarButton::CreateFromDataObject(*data) : nullptr;
    if (!item)
        return nullptr;
    // Menu text carries its shortcut after a tab, which a button does not show: "Open\tCtrl+O"
    // becomes "Open".
    const int tab = item->m_strText.Find('\t');
    if (tab >= 0)
        item->m_strText = item->m_strText.Left(tab);
    // An item from the collection starts with its image alone. One with neither image nor text
    // would be blank, so the user has to choose a look, and cancelling drops the item.
    if (item->m_draggedFromCollection) {
        item->m_showText = FALSE;
        item->m_showImage = TRUE;
        if (item->GetImage() < 0 && item->m_strText.IsEmpty() && !RunButtonLook(this, item)) {
            delete item;
            return nullptr;
        }
    }
    // Tested after the dialog, which may have supplied an image. An item still without one shows
    // its text instead, overriding the flags set above.
    if (item->GetImage() < 0) {
        item->m_showText = TRUE;
        item->m_showImage = FALSE;
    }
    return item;
}

// ---- The button menu ----

void CUIToolBar::HandleContextMenu(CWnd*, CPoint point)
{
    if (s_customizeMode && m_locked) {
        ::MessageBeep((UINT)-1);
        return;
    }
    if (IsMoving())
        return;
    SetSelectedButton(-1);
    if (!s_customizeMode) {
        CUIBaseToolBar::OnContextMenu(this, point);
        return;
    }

    SetFocus();
    CPoint client = point;
    ScreenToClient(&client);
    const int old = m_selectedIndex;
    // The selection outlasts the menu: TrackPopupMenu sends the chosen command to this window, and
    // the command handlers find their item through m_selectedIndex.
    m_selectedIndex = HitTestButton(client);
    InvalidateButton(old);
    InvalidateButton(m_selectedIndex);
    UpdateWindow();
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    if (!item->CanBeCustomized()) {
        const int index = m_selectedIndex;
        m_selectedIndex = -1;
        InvalidateButton(index);
        UpdateWindow();
        return;
    }
    if (!item->CanBeStored())
        return;

    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
        point.Offset(5, 5);
    }

    // The loaded menu is only a holder for its first popup. Destroying it at the end destroys the
    // popup too, so the return paths between must not be added to without that call.
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_UI_BUTTON_MENU));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    if (popup) {
        GrayItem(popup, ID_UI_RESET_TO_DEFAULT, item->IsLocked());
        CMenu* wrapper = CMenu::FromHandle(popup);
        if (PrepareButtonContextMenu(item, wrapper)) {
            const int index = ButtonToIndex(item);
            // GetButton gives null for the first item. An invisible item in front makes Start
            // Group unavailable, in keeping with HandleStartGroup, which leaves an invisible
            // separator alone.
            CUIToolbarButton* previous = GetButton(index - 1);
            if (previous && !previous->IsVisible())
                GrayItem(popup, ID_UI_START_GROUP, TRUE);
            ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
        }
    }
    ::DestroyMenu(menu);
}

BOOL CUIToolBar::PrepareButtonContextMenu(CUIToolbarButton* item, CMenu* menu)
{
    if (!item || !menu)
        return TRUE;
    HMENU h = menu->GetSafeHmenu();
    // TRUE means that the item set up its own entries; only the Start Group state below is then
    // still filled in.
    if (!item->PrepareCustomizeMenu(menu)) {
        GrayItem(h, ID_UI_COPY_BUTTON_IMAGE, !item->m_showImage || item->GetImage() < 0);
        GrayItem(h, ID_UI_RESET_TO_DEFAULT, item->m_nID == 0 || item->m_nID == (UINT)-1);
        // On a horizontal bar an item with its text below shows that text even with m_showText
        // off. Image only is therefore greyed and is not the checked mode: with m_showImage on,
        // the check goes to image and text.
        const BOOL textBelowHere = item->m_textBelow && IsHorizontal();
        UINT checked = ID_UI_TEXT_MODE;
        if (!item->m_showText && !textBelowHere)
            checked = ID_UI_IMAGE_MODE;
        else if (item->m_showImage)
            checked = ID_UI_IMAGE_AND_TEXT_MODE;
        for (UINT id : {ID_UI_IMAGE_MODE, ID_UI_TEXT_MODE, ID_UI_IMAGE_AND_TEXT_MODE})
            CheckItem(h, id, id == checked);
        if (textBelowHere)
            GrayItem(h, ID_UI_IMAGE_MODE, TRUE);
        // A menu-style item has no choice of mode. Besides greying the three entries this changes
        // the item itself, switching its text on.
        if (IsMenuStyle(item)) {
            for (UINT id : {ID_UI_IMAGE_MODE, ID_UI_TEXT_MODE, ID_UI_IMAGE_AND_TEXT_MODE})
                GrayItem(h, id, TRUE);
            item->m_showText = TRUE;
        }
    }
    const int index = ButtonToIndex(item);
    if (index >= 0) {
        if (index == 0)
            GrayItem(h, ID_UI_START_GROUP, TRUE);
        CUIToolbarButton* previous = GetButton(index - 1);
        CheckItem(h, ID_UI_START_GROUP, previous && previous->IsSeparator());
    }
    return TRUE;
}

void CUIToolBar::HandleResetToDefault()
{
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    // A user tool's button keeps the image it has, since the default images are looked up by
    // command. For other commands a missing default image hides the image.
    if (!(g_userToolsManager && g_userToolsManager->FindToolByCommand(item->m_nID))) {
        const int image = GetDefaultImage(item->m_nID);
        if (image >= 0) {
            item->m_userImageFlag = FALSE;
            item->SetImage(image);
            item->m_showImage = TRUE;
        } else {
            item->m_showImage = FALSE;
        }
    }
    // Text comes on where no image is left to show, so the reset button is not blank; menu-style
    // items keep text in any case.
    item->m_showText = IsMenuStyle(item) || !item->m_showImage;
    SetTextFromResource(item);
    AdjustLayout();
    GetCommandImageMap()->ClearUserImage(item->m_nID);
    RedrawWindow(nullptr, nullptr, kFullRedraw);
}

void CUIToolBar::HandleCopyButtonImage()
{
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    // A tool's button shows the tool's own icon: the tool copies it.
    if (!item->IsUserImage() && g_userToolsManager) {
        if (CUIUserTool* tool = g_userToolsManager->FindToolByCommand(item->m_nID)) {
            tool->PutIconOnClipboard();
            return;
        }
    }
    // The wait cursor is set directly: the copy may run where no
    // application object keeps a wait-cursor count.
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    // The image number means something only within its own strip, so the strip is chosen by the
    // same flag. The user strip may be null, and then nothing is copied.
    CUIImageStrip* strip = item->IsUserImage() ? s_userImages : &GetSharedStrip(stripMain);
    if (strip)
        strip->CopyImageToClipboard(item->GetImage());
    ::SetCursor(previous);
}

void CUIToolBar::HandleDeleteButton()
{
    if (!GetButton(m_selectedIndex))
        return;
    RemoveButton(m_selectedIndex);
    m_selectedIndex = -1;
    if (IsFloating())
        AdjustLayout();
    else
        FitToLayoutSize(TRUE);
    RedrawWindow(nullptr, nullptr, kFullRedraw);
}

void CUIToolBar::HandleButtonAppearance()
{
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    // Filled in before the dialog opens, so the dialog starts with the command's text. The text
    // stays even if the dialog is cancelled.
    if (item->m_strText.IsEmpty())
        SetTextFromResource(item);
    if (!RunButtonLook(this, item))
        return;
    AdjustLayout();
    FitToLayoutSize(TRUE);
    RedrawWindow(nullptr, nullptr, kFullRedraw);
}

// The item shows its image, with its text or not. An item without an image
// asks the appearance dialog for one first; cancelled, nothing changes.
static BOOL ShowImage(CUIToolBar* bar, CUIToolbarButton* item, BOOL withText)
{
    const BOOL oldText = item->m_showText;
    const BOOL oldImage = item->m_showImage;
    // The flags are set before the dialog opens, so it gets the item in the mode asked for; the
    // saved values undo this on cancel.
    item->m_showText = withText;
    item->m_showImage = TRUE;
    if (item->GetImage() < 0 && !RunButtonLook(bar, item)) {
        item->m_showText = oldText;
        item->m_showImage = oldImage;
        return FALSE;
    }
    return TRUE;
}

void CUIToolBar::HandleImageMode()
{
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    if (!ShowImage(this, item, FALSE))
        return;
    AdjustLayout();
    FitToLayoutSize(TRUE);
}

void CUIToolBar::HandleImageAndTextMode()
{
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    if (!ShowImage(this, item, TRUE))
        return;
    if (item->m_strText.IsEmpty())
        SetTextFromResource(item);
    // Neither the item nor the resource has a text: the beep reports it and the item stays with
    // its image alone.
    if (item->m_strText.IsEmpty()) {
        ::MessageBeep((UINT)-1);
        item->m_showText = FALSE;
        item->m_showImage = TRUE;
    }
    AdjustLayout();
}

void CUIToolBar::HandleTextMode()
{
    CUIToolbarButton* item = GetButton(m_selectedIndex);
    if (!item)
        return;
    item->m_showText = TRUE;
    item->m_showImage = FALSE;
    if (item->m_strText.IsEmpty())
        SetTextFromResource(item);
    // With no text to be had the request fails with a beep and the item ends in image mode,
    // whatever mode it had before.
    if (item->m_strText.IsEmpty()) {
        ::MessageBeep((UINT)-1);
        item->m_showText = FALSE;
        item->m_showImage = TRUE;
    }
    AdjustLayout();
    FitToLayoutSize(TRUE);
}

void CUIToolBar::HandleStartGroup()
{
    const int index = m_selectedIndex;
    CUIToolbarButton* item = GetButton(index);
    // The first item has nothing in front of it to be separated from.
    if (!item || index == 0)
        return;
    CUIToolbarButton* previous = GetButton(index - 1);
    if (previous->IsSeparator()) {
        // An invisible separator belongs to a hidden group: it stays.
        if (!previous->IsVisible())
            return;
        RemoveButton(index - 1);
        // The selection stays on the item the user acted on.
        m_selectedIndex = index - 1;
    } else if (InsertSeparator(index) >= 0) {
        // The new separator pushed the item up by one: from 4 it is now at 5. After a removal
        // above it goes from 4 to 3.
        m_selectedIndex = index + 1;
    }
    AdjustLayout();
}

void CUIToolBar::HandleNewButton()
{
    CUIToolbarMenuButton* item = new CUIToolbarMenuButton;
    item->m_showText = TRUE;
    item->m_showImage = FALSE;
    if (!RunButtonLook(this, item)) {
        delete item;
        return;
    }
    // The new button takes the selected item's position. If the insertion fails the bar has not
    // taken the item, and it is deleted here.
    const int index = InsertButton(item, m_selectedIndex);
    if (index < 0) {
        delete item;
        return;
    }
    m_selectedIndex = index;
    AdjustLayout();
    RedrawWindow(nullptr, nullptr, kFullRedraw);
    // Comes last, when the button is already in the bar, laid out and selected.
    item->HandleClick(this, FALSE);
}

// ---- Showing and hiding during customisation ----

void CUIToolBar::HandleShowWindow(BOOL bShow, UINT)
{
    Default();
    if (!s_customizeMode)
        return;
    // The open customise sheet is told, so that it can follow the bar's visibility; locked bars
    // are not reported.
    if (ActiveCustomizeSheet && !m_locked)
        ActiveCustomizeSheet->OnToolbarShown(this, bShow);
    // A hidden bar gives up the selection, so a later command does not act on an item the user can
    // no longer see.
    if (!bShow && s_selectedToolbar == this) {
        s_selectedToolbar = nullptr;
        m_selectedIndex = -1;
    }
}
