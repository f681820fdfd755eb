// The outlook pane's customisation (only outlook buttons are dropped, a drag
// held over an arrow scrolls, the default button list) and moving a pane
// out of one outlook bar into another.
#include "ui/looks/OutlookBarPane.h"

#include <memory>
#include "framework/Ole.h"
#include "res/frame_ids.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/OutlookButton.h"

namespace {

void GrayMenuItem(HMENU menu, UINT id)
{
    ::EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}

// The data is judged by rebuilding the button it carries: the copy's run-time class decides, and
// the unique_ptr deletes the copy on every return. Null data, or data that yields no button,
// counts as not an outlook button.
BOOL IsOutlookButtonData(COleDataObject* data)
{
    if (data == nullptr)
        return FALSE;
    std::unique_ptr<CUIToolbarButton> dragged(CUIToolbarButton::CreateFromDataObject(*data));
    return dragged != nullptr && dragged->IsKindOf(RUNTIME_CLASS(CUIOutlookButton));
}

} // namespace

// ---- Customisation ----

DROPEFFECT CUIOutlookBarPane::AcceptDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    // The answer is kept for the whole drag, because TrackDragOver runs on each mouse move and
    // would otherwise have to rebuild the button every time.
    dragAccepted = IsOutlookButtonData(data);
    if (!dragAccepted)
        return DROPEFFECT_NONE;
    return CUIToolBar::AcceptDragEnter(data, keyState, point);
}

DROPEFFECT CUIOutlookBarPane::TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (!dragAccepted)
        return DROPEFFECT_NONE;
    // ArrowAt gives 1 for up and 2 for down, the same values as the timer ids compared below; 0
    // falls through to the toolbar's own tracking.
    if (const int arrow = ArrowAt(point)) {
        // Held over an arrow, the drag scrolls the column instead of
        // marking a place.
        HandleDragLeave();
        if (arrow == UIOUTLOOK_TIMER_UP)
            ScrollUp();
        else
            ScrollDown();
        // An arrow is no place for a button, so the drop is refused there even for an accepted
        // drag.
        return DROPEFFECT_NONE;
    }
    return CUIToolBar::TrackDragOver(data, keyState, point);
}

CUIToolbarButton* CUIOutlookBarPane::CreateDroppedButton(COleDataObject* data)
{
    CUIToolbarButton* item = CUIToolBar::CreateDroppedButton(data);
    // The toolbar may build any kind of button from the data. One of another class is deleted
    // here, since this method is its only holder and the caller receives null.
    if (item != nullptr && !item->IsKindOf(RUNTIME_CLASS(CUIOutlookButton))) {
        delete item;
        return nullptr;
    }
    return item;
}

BOOL CUIOutlookBarPane::PrepareButtonContextMenu(CUIToolbarButton* item, CMenu* menu)
{
    CUIToolBar::PrepareButtonContextMenu(item, menu);
    // Outside customise mode the menu stays as the toolbar prepared it. The result is TRUE in
    // either case, whatever the toolbar's version returned.
    if (menu == nullptr || !IsCustomizeMode())
        return TRUE;
    // An outlook button always shows its image and label, has no group and
    // no image of the command's own.
    for (UINT id : {ID_UI_IMAGE_MODE, ID_UI_TEXT_MODE, ID_UI_IMAGE_AND_TEXT_MODE, ID_UI_BUTTON_APPEARANCE,
                    ID_UI_START_GROUP, ID_UI_RESET_TO_DEFAULT, ID_UI_COPY_BUTTON_IMAGE})
        GrayMenuItem(menu->GetSafeHmenu(), id);
    return TRUE;
}

BOOL CUIOutlookBarPane::HasResourceId() const
{
    return !m_originalItems.IsEmpty();
}

BOOL CUIOutlookBarPane::ReloadFromResource()
{
    CObList& defaults = GetOriginalItems();
    // Checked before anything is removed, so a pane with no recorded defaults keeps its present
    // buttons.
    if (defaults.IsEmpty())
        return FALSE;
    RemoveAllButtons();
    for (POSITION pos = defaults.GetHeadPosition(); pos != nullptr;) {
        CUIToolbarButton* source = dynamic_cast<CUIToolbarButton*>(defaults.GetNext(pos));
        if (source == nullptr)
            continue;
        // The copy is created through the source's run-time class, so a derived button keeps its
        // type, and the default list keeps its own objects for the next reset.
        CUIToolbarButton* copy = dynamic_cast<CUIToolbarButton*>(source->GetRuntimeClass()->CreateObject());
        if (copy == nullptr)
            continue;
        copy->AssignFrom(*source);
        // A negative index means the toolbar did not take the button, so the copy is still owned
        // here and must be deleted.
        if (InsertButton(copy, -1) < 0)
            delete copy;
    }
    AdjustLayout();
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    return TRUE;
}

// Compares the saved defaults with the present ones, pair by pair and in order. If they match,
// FALSE leaves the buttons alone; if they differ, the pane is rebuilt from the present defaults
// and the result is TRUE. An empty saved list gives nothing to compare and changes nothing.
BOOL CUIOutlookBarPane::MergeOriginalItems(CObList& savedItems)
{
    if (savedItems.IsEmpty())
        return FALSE;
    CObList& defaults = GetOriginalItems();
    // The counts must be compared first because the loop ends with the shorter list: 3 saved
    // against 4 present would otherwise pass as equal when the first 3 match.
    BOOL same = savedItems.GetCount() == defaults.GetCount();
    for (POSITION a = savedItems.GetHeadPosition(), b = defaults.GetHeadPosition(); same && a && b;) {
        CUIToolbarButton* saved = dynamic_cast<CUIToolbarButton*>(savedItems.GetNext(a));
        CUIToolbarButton* now = dynamic_cast<CUIToolbarButton*>(defaults.GetNext(b));
        same = saved != nullptr && now != nullptr && saved->IsSameButton(*now);
    }
    if (same)
        return FALSE;
    ReloadFromResource();
    return TRUE;
}

void CUIOutlookBarPane::RecordDefaultButtons()
{
    CObList& defaults = GetOriginalItems();
    // The list owns its copies, so the earlier ones are deleted before new ones are recorded;
    // calling this again replaces the defaults rather than adding to them.
    while (!defaults.IsEmpty())
        delete defaults.RemoveHead();
    for (CUIToolbarButton* item : m_items) {
        CUIToolbarButton* copy = dynamic_cast<CUIToolbarButton*>(item->GetRuntimeClass()->CreateObject());
        if (copy == nullptr)
            continue;
        // Copies are stored, not the live buttons, so later customisation of the pane does not
        // alter what a reset restores.
        copy->AssignFrom(*item);
        defaults.AddTail(copy);
    }
}

// ---- Moving between outlook bars ----

BOOL CUIOutlookBarPane::ConfirmFloat(CRect rect, int dockMethod)
{
    if (dockMethod != UIDM_MOUSE)
        return CUIToolBar::ConfirmFloat(rect, dockMethod);
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return CUIToolBar::ConfirmFloat(rect, dockMethod);
    CRect parentRect;
    parent->GetWindowRect(&parentRect);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // While the cursor is still inside the parent window the mouse drag does not tear the pane
    // off.
    if (parentRect.PtInRect(cursor))
        return FALSE;
    // The pane's parent is either the outlook bar itself or a window inside it, in which case the
    // bar is taken one level up. Its handle is kept so that DockToDockBar can return the pane
    // there for UIDM_RECENT.
    CWnd* bar = parent->IsKindOf(RUNTIME_CLASS(CUIOutlookBar)) ? parent : parent->GetParent();
    sourceBar = bar != nullptr ? bar->GetSafeHwnd() : nullptr;
    return TRUE;
}

int CUIOutlookBarPane::MoveWithCursor(int sensitivity, CUIBaseControlBar*& pTarget)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Only outlook bars are searched for, so a dragged pane finds no other kind of bar as its
    // target. The result is 1 with pTarget set, or 0 with pTarget null.
    pTarget = FindBarInParentFrame(cursor.x, cursor.y, sensitivity, TRUE, RUNTIME_CLASS(CUIOutlookBar));
    return pTarget != nullptr ? 1 : 0;
}

int CUIOutlookBarPane::DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT, int dockMethod)
{
    CUIBaseControlBar* target = nullptr;
    // A recent dock goes back to the bar remembered by ConfirmFloat and ignores pTarget; a mouse
    // dock uses the bar found under the cursor. Any other method leaves the target null and is
    // refused below.
    if (dockMethod == UIDM_RECENT)
        target = UI_PERMANENT_AS(CUIBaseControlBar, sourceBar);
    else if (dockMethod == UIDM_MOUSE)
        target = pTarget;
    if (target == nullptr || !target->IsKindOf(RUNTIME_CLASS(CUIOutlookBar)))
        return FALSE;
    CUIOutlookBar* bar = static_cast<CUIOutlookBar*>(target);
    // A floating pane leaves its mini frame before it becomes a page of the bar.
    if (GetParentMiniFrame() != nullptr)
        RemoveFromMiniFrame(bar, dockMethod);
    if (!bar->AddPage(this, TRUE, TRUE, TRUE))
        return FALSE;
    if (CUIOutlookWnd* outlook = bar->GetOutlookWnd()) {
        // The new page is taken to be the last tab. It gets the pane's window text as its label,
        // unless that text is empty, and is then brought to the front.
        const int last = outlook->TabCount() - 1;
        CString name;
        GetWindowText(name);
        if (!name.IsEmpty())
            outlook->SetTabLabel(last, name);
        outlook->ActivateTab(last);
    }
    return TRUE;
}
