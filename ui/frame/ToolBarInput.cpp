// CUIToolBar: the mouse, the keyboard and context-help mode. Hot tracking
// and pressing items; in customise mode the press that selects an item and
// drags it out (OLE drag with the shared CToolbarDragSource) or resizes it;
// keyboard selection over menu items, which the menu bars build on; child
// controls' commands and colours; the thread mouse hook of help mode.
#include "ui/frame/ToolBar.h"

#include <stdlib.h>
#include <string.h>
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuBarButtons.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolbarDragSource.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

// Turns mouse, focus and key messages into state on the bar: m_pressedIndex for a press in
// progress, m_hotIndex for the lit item, m_keyboardIndex for the chosen one and m_selectedIndex
// for the selection of customise mode. Pointer moves run through TrackHot, which calls
// SetSelectedButton; that method also serves the keys and is where an open menu moves from item to
// item. In customise mode a press ends as a drag or a resize instead. Item code and commands can
// destroy the bar or its items, so several handlers check both again after such a call.
HHOOK CUIToolBar::s_helpHook = nullptr;
// The bar the hook last saw under the pointer. It may have been destroyed since, so it goes
// through IsLiveToolbar before anything is read from it.
CUIToolBar* CUIToolBar::s_helpHookLastBar = nullptr;

namespace {

// A press this close to a stretchable item's right edge (either side)
// resizes it instead of dragging it.
const int kStretchGrip = 6;
// A resize never makes an item narrower than this.
const int kResizeMinWidth = 4;

// Keyboard-opened menus appear at once, whatever the menu animation.
class CMenuAnimationOff
{
public:
    // The destructor puts the old value back on every way out of the scope, and nested uses unwind
    // correctly because each keeps the value it found.
    CMenuAnimationOff() : m_saved(CUIToolBar::s_menuAnimation) { CUIToolBar::s_menuAnimation = 0; }
    ~CMenuAnimationOff() { CUIToolBar::s_menuAnimation = m_saved; }

private:
    int m_saved;
};

// Derived classes match too, because IsKindOf climbs the base classes. Null gives null, so the
// result of GetButton can be passed in unchecked.
CUIToolbarMenuButton* AsMenuItem(CUIToolbarButton* item)
{
    return item && item->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)) ? static_cast<CUIToolbarMenuButton*>(item)
                                                                       : nullptr;
}

// Class tests for item classes that other parts of the toolkit declare;
// the bar only needs to know an item's kind.
BOOL IsOfClassNamed(const CObject* object, const char* name)
{
    // Starting at the object's own class and climbing m_pBaseClass makes derived classes match as
    // well; a null object gives FALSE.
    for (const CRuntimeClass* cls = object ? object->GetRuntimeClass() : nullptr; cls; cls = cls->m_pBaseClass)
        if (cls->m_lpszClassName && strcmp(cls->m_lpszClassName, name) == 0)
            return TRUE;
    return FALSE;
}

CUIToolBar* ToolbarOfWindow(HWND hWnd) { return hWnd ? UI_PERMANENT_AS(CUIToolBar, hWnd) : nullptr; }

// Compares the pointer with the list of known bars before using it, so a stale pointer is rejected
// without being dereferenced. The window test then rules out a bar whose object remains but whose
// window is gone.
BOOL IsLiveToolbar(CUIToolBar* bar)
{
    if (!bar)
        return FALSE;
    for (CUIToolBar* known : CUIToolBar::GetAllToolbars())
        if (known == bar)
            return ::IsWindow(bar->GetSafeHwnd());
    return FALSE;
}

CPoint CursorInClient(HWND hWnd)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(hWnd, &cursor);
    return CPoint(cursor);
}

} // namespace

// ---- Class-wide ----

CToolbarDragSource& CUIToolBar::GetDragSource()
{
    // Built on first use and shared by all bars, so its m_dragStarted and m_lastEscape describe
    // whichever drag ran last. DragItem therefore clears m_dragStarted before each drag.
    static CToolbarDragSource source;
    return source;
}

void CUIToolBar::SetHelpModeHook(BOOL on)
{
    // Repeating a call changes nothing: a second TRUE keeps the hook already set, and FALSE
    // without a hook returns at once. The hook covers only the calling thread.
    if (on) {
        if (!s_helpHook)
            s_helpHook = ::SetWindowsHookExA(WH_MOUSE, HelpModeMouseProc, nullptr, ::GetCurrentThreadId());
        return;
    }
    if (!s_helpHook)
        return;
    ::UnhookWindowsHookEx(s_helpHook);
    // Cleared before WM_CANCELMODE goes out, so that code run by that message already sees help
    // mode as over.
    s_helpHook = nullptr;
    s_helpHookLastBar = nullptr;
    // Works on a copy of the list, because cancelling one bar can close popups and the bars inside
    // them while the loop runs. Each pointer is checked again just before its use.
    const std::vector<CUIToolBar*> bars = GetAllToolbars();
    for (CUIToolBar* bar : bars)
        if (IsLiveToolbar(bar))
            bar->SendMessage(WM_CANCELMODE);
}

LRESULT CALLBACK CUIToolBar::HelpModeMouseProc(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook contract demands that negative codes be passed on unprocessed. HC_NOREMOVE takes
    // the same path, so a move that is only peeked at is not tracked as well.
    if (code != HC_ACTION)
        return ::CallNextHookEx(s_helpHook, code, wParam, lParam);
    // Zero lets the message go on to its window: the hook watches without swallowing anything.
    if (wParam != WM_MOUSEMOVE)
        return 0;
    const MOUSEHOOKSTRUCT* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    // Null when the pointer is over something that is no toolbar; the code below then still puts
    // out the bar it came from.
    CUIToolBar* bar = ToolbarOfWindow(::WindowFromPoint(info->pt));
    if (bar && !bar->IsMoving()) {
        CPoint point(info->pt);
        bar->ScreenToClient(&point);
        // Only the bar's own tracking: the hook runs inside message
        // retrieval, where no message of the bar is being handled.
        bar->TrackHot(0, point);
    }
    // Does for the bar left behind what HandleMouseLeave otherwise does, since that handler
    // returns at once while the hook is set.
    CUIToolBar* previous = s_helpHookLastBar;
    if (previous != bar && IsLiveToolbar(previous)) {
        previous->m_trackingLeave = FALSE;
        previous->m_lastMousePoint = CPoint(-1, -1);
        previous->m_disabledPromptIndex = -1;
        if (previous->m_hotIndex >= 0) {
            const int old = previous->m_hotIndex;
            previous->m_hotIndex = -1;
            // If the new bar sits in a popup that the previous bar opened, the pointer has only
            // entered that bar's own menu, and the previous bar keeps its m_keyboardIndex.
            CUIPopupMenu* popup = bar ? UI_PERMANENT_AS(CUIPopupMenu, ::GetParent(bar->GetSafeHwnd())) : nullptr;
            if (!popup || popup->GetOpeningToolBar() != previous)
                previous->SetSelectedButton(-1);
            previous->InvalidateButton(old);
            previous->UpdateWindow();
        }
    }
    s_helpHookLastBar = bar;
    return 0;
}

// ---- Small helpers ----

void CUIToolBar::ShowIdlePrompt() { ShowCommandPrompt((UINT)-1); }

void CUIToolBar::ReleaseCaptureToPrevious()
{
    // Gives the mouse back to the window that held it when HandleLButtonDown took it. The member
    // is cleared before the capture changes, so a nested call finds nothing to give back; a former
    // holder that is this bar or no longer exists is passed over.
    HWND previous = m_captureWindow;
    m_captureWindow = nullptr;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (previous && previous != m_hWnd && ::IsWindow(previous))
        ::SetCapture(previous);
}

CUIToolbarButton* CUIToolBar::GetDroppedMenuButton(int* index) const
{
    // The first match wins. Items of other classes are skipped even if they report themselves
    // dropped down, and without a match the index comes back as -1.
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        if (AsMenuItem(item) && item->IsDroppedDown()) {
            if (index)
                *index = (int)i;
            return item;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

BOOL CUIToolBar::OpenMenuKeepsChoice() const
{
    // AsMenuItem turns "no menu open" into null, so the answer is then FALSE and TrackHot and
    // SelectButton carry on as usual.
    CUIToolbarMenuButton* open = AsMenuItem(GetDroppedMenuButton());
    return open && open->HandleMenuChoice();
}

BOOL CUIToolBar::HasFocusForLeave() const
{
    HWND focus = ::GetFocus();
    if (!focus)
        return FALSE;
    // For a bar inside a tab window the focus counts when it is on the tab window or on that
    // window's parent; the bar's own handle is not looked at in that case.
    HWND parent = ::GetParent(m_hWnd);
    if (parent && UI_PERMANENT_AS(CUITabWnd, parent))
        return focus == parent || focus == ::GetParent(parent);
    return focus == m_hWnd;
}

INT_PTR CUIToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    const INT_PTR hit = HitTestForTooltip(point, &info);
    // The caller receives LPSTR_TEXTCALLBACKA and asks for the text later, so the text allocated
    // for this call is freed here. The callback marker is a constant and not memory, and must not
    // reach free.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA)
        free(info.lpszText);
    if (hit != -1 && pTI) {
        pTI->hwnd = info.hwnd;
        pTI->uId = info.uId;
        pTI->rect = info.rect;
        // Merged instead of assigned, so flags the caller has already set survive.
        pTI->uFlags |= info.uFlags;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return hit;
}

// ---- Press ----

void CUIToolBar::HandleLButtonDown(UINT nFlags, CPoint point)
{
    const int index = HitTestButton(point);
    // Only one bar at a time shows the customise selection. When it moves here, the former bar
    // drops its index and repaints; otherwise both would show a selected item.
    if (s_customizeMode && s_selectedToolbar != this) {
        CUIToolBar* previous = s_selectedToolbar;
        s_selectedToolbar = this;
        if (IsLiveToolbar(previous)) {
            const int old = previous->m_selectedIndex;
            previous->m_selectedIndex = -1;
            previous->InvalidateButton(old);
            previous->UpdateWindow();
        }
    }

    // A press beside the items belongs to the bar as a whole and goes to the base class.
    if (index < 0) {
        m_pressedIndex = -1;
        if (s_customizeMode && !m_locked) {
            const int old = m_selectedIndex;
            m_selectedIndex = -1;
            if (old != -1) {
                InvalidateButton(old);
                UpdateWindow();
            }
            // In customise mode -1 also closes an open menu; see the range test in
            // SetSelectedButton.
            SetSelectedButton(-1);
        }
        if (CanFloat() && GetGlobalData().cursorSizeAll)
            ::SetCursor(GetGlobalData().cursorSizeAll);
        CUIBaseToolBar::OnLButtonDown(nFlags, point);
        return;
    }

    if (s_customizeMode && !m_locked) {
        PressInCustomizeMode(index, nFlags, point);
        return;
    }

    m_pressedIndex = index;
    // Refreshed before the disabled test below, so that the press is judged by the item's present
    // state.
    UpdateButtonCmdUI(index);
    CUIToolbarButton* item = GetButton(index);
    if (!item)
        return;
    // The item is looked up again after HandleClick, which may take it off the bar; the hold spans
    // that call.
    CUIHeldItem hold(item);
    // A disabled item ends the press here, before the capture is taken. A drop-down button is
    // exempt and still reaches HandleClick.
    if ((item->m_nStyle & UITB_DISABLED) && !IsOfClassNamed(item, "CUIDropDownToolbarButton")) {
        m_pressedIndex = -1;
        return;
    }
    SetButtonStyle(index, item->m_nStyle | UITB_PRESSED);
    InvalidateButton(index);
    UpdateWindow();
    ShowCommandPrompt(item->m_nID);

    // Copied to the stack, because m_hWnd cannot be read any more if the click destroys the bar.
    HWND self = m_hWnd;
    if (item->HandleClick(this, FALSE)) {
        // The press is over: a menu item opened its popup, or the item's
        // click rebuilt the bar without it (the show-all row).
        if (!::IsWindow(self))
            return;
        // Looked up afresh: a rebuild can move the item or remove it, and -1 then skips everything
        // that touches it.
        const int at = ButtonToIndex(item);
        if (CUIToolbarMenuButton* menuItem = at >= 0 ? AsMenuItem(item) : nullptr)
            if (CUIPopupMenu* popup = menuItem->GetPopup())
                popup->NoteOpenedByPress();
        if (at >= 0)
            item->m_nStyle &= ~(UINT)UITB_PRESSED;
        m_pressedIndex = -1;
        m_hotIndex = -1;
        // Outside customise mode this only clears m_keyboardIndex; the menu just opened stays up.
        SetSelectedButton(-1);
        if (at >= 0) {
            InvalidateButton(at);
            UpdateWindow();
        }
        return;
    }
    // An ordinary button waits for the release. The capture brings that message here even if the
    // pointer has left the bar, and the former holder is kept for ReleaseCaptureToPrevious.
    m_captureWindow = ::GetCapture();
    ::SetCapture(m_hWnd);
}

void CUIToolBar::PressInCustomizeMode(int index, UINT nFlags, CPoint point)
{
    CUIToolbarButton* item = GetButton(index);
    const int oldSelected = m_selectedIndex;
    m_selectedIndex = index;
    InvalidateButton(oldSelected);
    m_draggedItem = item;
    m_copyDrag = (nFlags & MK_CONTROL) != 0;
    // The selection was set in advance and is taken back for an item that cannot be customised.
    // Both items are repainted, as the old one has lost its selection too.
    if (!item->CanBeCustomized()) {
        m_selectedIndex = -1;
        m_draggedItem = nullptr;
        InvalidateButton(oldSelected);
        InvalidateButton(index);
        UpdateWindow();
        return;
    }
    InvalidateButton(index);
    UpdateWindow();
    // With the right edge at 100, x from 94 to 106 starts a resize, while 93 falls through to the
    // drag.
    if (item->CanBeStretched() && abs(point.x - item->m_rect.right) <= kStretchGrip) {
        BeginResize(item);
        return;
    }
    m_dragStart = point;
    DragItem(item, index);
}

void CUIToolBar::DragItem(CUIToolbarButton* item, int index)
{
    // Without a drag the selection made by the press remains; only m_draggedItem is cleared.
    if (!item->CanBeStored() || !item->ClosePopup()) {
        m_draggedItem = nullptr;
        return;
    }
    COleDataSource data;
    // Data that cannot be written still lets the drag run: the receiving
    // bar finds no item in it and offers no effect.
    item->PrepareDragData(data);
    ShowCommandPrompt(item->m_nID);

    CToolbarDragSource& source = GetDragSource();
    source.m_dragStarted = FALSE;
    // A copy in client coordinates: after the drag the item may be gone, yet the code still has to
    // tell whether the pointer ended where the press began.
    const CRect pressRect = item->m_rect;
    // The framework's drag waits for the pointer to leave this rectangle,
    // which it compares with screen positions.
    CRect startRect = pressRect;
    ClientToScreen(&startRect);
    // DoDragDrop runs its own message loop until the drag ends, and the bar can be destroyed
    // meanwhile; only the copied handle can then be tested.
    HWND self = m_hWnd;
    const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &startRect, &source);
    if (!::IsWindow(self))
        return;

    // A drop on this same bar clears the dragged item (the item itself may
    // be gone then).
    const BOOL stillDragged = m_draggedItem == item;
    const int at = stillDragged ? ButtonToIndex(item) : -1;
    const CPoint cursor = CursorInClient(m_hWnd);
    // A drag that never started, or that ended over the item's old place, counts as a plain click
    // and selects the item.
    if (!source.m_dragStarted || pressRect.PtInRect(cursor)) {
        if (at >= 0) {
            m_hotIndex = at;
            SetSelectedButton(at);
        }
    } else if (effect != DROPEFFECT_COPY && stillDragged && at >= 0 && !source.m_lastEscape &&
               AllowRemoveAfterDrag(item, effect)) {
        // Reached for a move to another bar and also for a drop where nothing accepts the item:
        // dragging it off the bar removes it. A copy, a drop on this same bar or Escape leaves it
        // in place, as does a refusal by AllowRemoveAfterDrag.
        RemoveButton(at);
        LayoutButtons();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        FitToLayoutSize(TRUE);
        AdjustLayout();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        // If the bar sits in a tab window whose parent is itself a toolbar, that outer bar is
        // asked to record its position.
        HWND parent = ::GetParent(m_hWnd);
        if (parent && UI_PERMANENT_AS(CUITabWnd, parent))
            if (CUIToolBar* host = ToolbarOfWindow(::GetParent(parent)))
                host->RecordCurrentPosition();
    } else if (at >= 0) {
        InvalidateButton(at);
    } else {
        // The item no longer has a place on this bar, so the slot it was pressed in is repainted.
        InvalidateButton(index);
    }
    m_draggedItem = nullptr;
    m_dragStart = CPoint(-1, -1);
}

// ---- Resizing a stretchable item (customise mode) ----

void CUIToolBar::BeginResize(CUIToolbarButton* item)
{
    m_resizing = TRUE;
    // FALSE means that no outline is on screen yet, so the first TrackResize has nothing to erase.
    m_resizeOutline = FALSE;
    m_resizeRect = item->m_rect;
    // Grown by 2 pixels on each side when the item has a child window, so that the outline starts
    // outside the control.
    if (item->GetControlWindow())
        m_resizeRect.InflateRect(2, 2);
    ::SetCapture(m_hWnd);
    if (GetGlobalData().cursorDragA)
        ::SetCursor(GetGlobalData().cursorDragA);
}

void CUIToolBar::TrackResize(CPoint point)
{
    // HandleMouseMove calls this for moves in customise mode whether or not a resize is on, hence
    // the first test. With the item's left edge at 10, x = 14 is ignored and the last outline
    // stays; 15 is the first position that moves it.
    if (!m_resizing || !m_draggedItem || point.x - m_draggedItem->m_rect.left <= kResizeMinWidth)
        return;
    CRect next = m_resizeRect;
    next.right = point.x;
    CClientDC dc(this);
    const CSize frame(2, 2);
    dc.DrawDragRect(&next, frame, m_resizeOutline ? &m_resizeRect : nullptr, frame);
    // Must match the rectangle now on screen, because the next call passes it as the old one and
    // DrawDragRect erases it by inverting the same pixels again. A different rectangle would leave
    // traces.
    m_resizeRect = next;
    m_resizeOutline = TRUE;
    if (GetGlobalData().cursorDragA)
        ::SetCursor(GetGlobalData().cursorDragA);
}

void CUIToolBar::EndResize(CPoint point)
{
    CUIToolbarButton* item = m_draggedItem;
    // A release within 6 pixels of the old edge changes nothing. For an item from 10 to 60,
    // letting go at 66 keeps the width, while 67 makes it 57.
    if (item && point.x - item->m_rect.left > kResizeMinWidth && abs(point.x - item->m_rect.right) > kStretchGrip) {
        item->HandleResize(point.x - item->m_rect.left);
        AdjustLayout();
    }
    m_resizeRect.SetRectEmpty();
    m_resizeOutline = FALSE;
    m_draggedItem = nullptr;
    m_resizing = FALSE;
    // The outline was drawn straight onto the client area, so a full repaint wipes it. The resize
    // state is reset first, so that neither this repaint nor the loss of capture finds a resize
    // still running.
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    FitToLayoutSize(TRUE);
}

void CUIToolBar::CancelResize()
{
    // Leaves the item's width alone and does not repaint: HandleCancelMode, which calls this,
    // redraws the whole window at its end and so removes the outline.
    m_draggedItem = nullptr;
    m_resizing = FALSE;
    m_resizeOutline = FALSE;
    m_resizeRect.SetRectEmpty();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// ---- Hot tracking ----

void CUIToolBar::HandleMouseMove(UINT nFlags, CPoint point)
{
    if (IsMoving()) {
        CUIBaseToolBar::OnMouseMove(nFlags, point);
        return;
    }
    // The pointer lights no items in customise mode; a move matters only to a resize in progress.
    if (s_customizeMode && !m_locked) {
        TrackResize(point);
        return;
    }
    TrackHot(nFlags, point);
    CUIBaseToolBar::OnMouseMove(nFlags, point);
}

void CUIToolBar::TrackHot(UINT, CPoint point)
{
    // Windows also sends mouse moves when the pointer has not moved, for instance after a window
    // under it changes. Acting on them would pull the highlight back from an item chosen by key. A
    // stored (-1, -1) means that no point is known and lets any point through.
    if (m_lastMousePoint != CPoint(-1, -1) && abs(point.x - m_lastMousePoint.x) < 1 &&
        abs(point.y - m_lastMousePoint.y) < 1) {
        m_lastMousePoint = point;
        return;
    }
    const int oldHot = m_hotIndex;
    m_lastMousePoint = point;
    int hot = HitTestButton(point);

    // While the keys steer a focused bar, moving the pointer over a gap does not put out the item
    // they chose.
    if (m_keyboardNavigation && hot < 0 && ::GetFocus() == m_hWnd)
        return;
    if (OpenMenuKeepsChoice())
        return;

    // A disabled item does not light up, but its prompt shows all the same:
    // the status bar tells what the command would do, and so why it may be
    // wanted, whether or not it can run now.
    CUIToolbarButton* item = GetButton(hot);
    int disabledUnder = -1;
    if (item && (item->IsSeparator() || ((item->m_nStyle & UITB_DISABLED) && !HighlightsDisabledItems()))) {
        if (!item->IsSeparator())
            disabledUnder = hot;
        hot = -1;
    }

    // One request covers a whole stay. The flag is cleared when HandleMouseLeave acts on the
    // leave, or by the help hook when the pointer goes to another window.
    if (!m_trackingLeave) {
        m_trackingLeave = TRUE;
        RequestMouseLeave(m_hWnd);
    }

    // With no hot item the disabled one under the pointer must match as well; otherwise a move
    // between two disabled items would keep the first one's prompt.
    if (hot == oldHot && (hot >= 0 || disabledUnder == m_disabledPromptIndex))
        return;
    const BOOL anyPressed = m_pressedIndex >= 0;
    // While a button is held on a bar without m_menuImages, the other items neither light up nor
    // change the prompt.
    if (hot < 0 || (!m_menuImages && anyPressed && hot != m_pressedIndex)) {
        if ((!anyPressed || (m_menuImages && hot < 0)) && !s_helpHook) {
            if (hot < 0 && disabledUnder >= 0)
                ShowCommandPrompt(GetItemId(disabledUnder));
            else
                ShowIdlePrompt();
        }
    } else {
        ShowCommandPrompt(GetItemId(hot));
    }
    m_disabledPromptIndex = disabledUnder;
    // From one disabled item to another, or off one: only the prompt changes.
    if (hot == oldHot)
        return;

    // The pressed look follows the pointer: sliding off the button raises it and sliding back
    // pushes it in again. m_pressedIndex stays the same, so the release can still tell whether the
    // pointer is over the button.
    if (anyPressed) {
        const UINT style = GetButtonStyle(m_pressedIndex);
        SetButtonStyle(m_pressedIndex,
                       hot == m_pressedIndex ? (style | UITB_PRESSED) : (style & ~(UINT)UITB_PRESSED));
    }
    m_hotIndex = hot;
    BOOL repainted = FALSE;
    for (int index : {oldHot, hot}) {
        if (index >= 0 && (m_menuImages || !anyPressed || index == m_pressedIndex)) {
            InvalidateButton(index);
            repainted = TRUE;
        }
    }
    // Can close one menu and open another, so the window is tested again before the repaint.
    // m_hotIndex has to be set by now, because SetSelectedButton compares with it and moves the
    // highlight when the two differ.
    SetSelectedButton(hot);
    if (repainted && ::IsWindow(m_hWnd))
        UpdateWindow();
}

// ---- Release, double click, leave, cancel ----

void CUIToolBar::HandleLButtonUp(UINT nFlags, CPoint point)
{
    if (IsMoving()) {
        CUIBaseToolBar::OnLButtonUp(nFlags, point);
        return;
    }
    if (s_customizeMode && !m_locked) {
        if (m_resizing)
            EndResize(point);
        CUIBaseToolBar::OnLButtonUp(nFlags, point);
        return;
    }
    // The press did not start on an item of this bar, so no command follows.
    if (m_pressedIndex < 0) {
        if (HitTestButton(point) >= 0)
            return;
        CUIBaseToolBar::OnLButtonUp(nFlags, point);
        // Forgotten on purpose: the pointer has not moved since the last message, and TrackHot
        // would otherwise return at once.
        m_lastMousePoint = CPoint(-1, -1);
        TrackHot(nFlags, point);
        return;
    }

    // Given back before the command runs, so that a window the command opens can receive the
    // mouse.
    ReleaseCaptureToPrevious();
    const int index = m_pressedIndex;
    CUIToolbarButton* item = GetButton(index);
    CUIHeldItem hold(item);
    m_hotIndex = HitTestButton(point);
    const BOOL overPressed = item && m_hotIndex == index;
    UINT style = item ? (item->m_nStyle & ~(UINT)UITB_PRESSED) : 0;
    UINT command = 0;
    if (overPressed) {
        // The state may have changed between press and release. If the item is disabled by now,
        // command stays 0 and nothing is sent.
        UpdateButtonCmdUI(index);
        style = item->m_nStyle & ~(UINT)UITB_PRESSED;
        if (!(style & UITB_DISABLED)) {
            command = item->m_nID;
            if (style & UITB_CHECKBOX) {
                // The undecided state is dropped before the toggle, so undecided without a check
                // becomes checked, and undecided with a check becomes unchecked. All this happens
                // in the local copy, which is stored only after the command.
                if (style & UITB_INDETERMINATE)
                    style &= ~(UINT)UITB_INDETERMINATE;
                style ^= UITB_CHECKED;
            }
        }
    }
    if (!s_helpHook)
        ShowIdlePrompt();
    m_pressedIndex = -1;
    m_hotIndex = -1;
    // Done before the command goes out, so that a command working on the focused window finds the
    // one the user came from.
    RestoreSavedFocus();

    HWND self = m_hWnd;
    if (overPressed && !OnItemClicked(item) && command != 0 && command != (UINT)-1) {
        InvalidateButton(index);
        UpdateWindow();
        RecordCommandUse(command);
        // The click is offered in turn to OnItemClicked, the item itself and the user tools;
        // WM_COMMAND goes out only if none of them takes it. SendMessage returns after the handler
        // has finished, whatever it did to the bar.
        if (!item->HandleClickUp() && !(g_userToolsManager && g_userToolsManager->InvokeTool(command))) {
            CWnd* target = GetCommandTarget();
            if (target && target->GetSafeHwnd())
                ::SendMessageA(target->GetSafeHwnd(), WM_COMMAND, command, 0);
        }
    }
    // The command may have destroyed the bar or changed its items.
    if (!::IsWindow(self) || GetButton(index) != item)
        return;
    // The toggled check is stored first and UpdateButtonCmdUI comes after it, so an update of the
    // command's state has the last word.
    SetButtonStyle(index, style);
    UpdateButtonCmdUI(index);
    InvalidateButton(index);
    m_lastMousePoint = CPoint(-1, -1);
    // The pointer is still on the item it clicked. If the command disabled
    // it (Next on the last picture), the message the command left in the
    // status bar stays rather than the item's prompt coming back.
    m_disabledPromptIndex = index;
    TrackHot(nFlags, point);
}

void CUIToolBar::HandleLButtonDblClk(UINT nFlags, CPoint point)
{
    CUIToolbarButton* item = GetButton(HitTestButton(point));
    if (!item) {
        CUIBaseToolBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // The document icon's double click closes its window, which takes the
    // icon out of the menu bar.
    CUIHeldItem hold(item);
    HWND self = m_hWnd;
    item->HandleDoubleClick(this);
    // Windows sends a double click in place of the second button-down. Replaying the press here
    // keeps every second quick click on a button from being lost.
    if (::IsWindow(self) && ButtonToIndex(item) >= 0 && !IsOfClassNamed(item, "CUIToolbarSystemMenuButton"))
        HandleLButtonDown(nFlags, point);
}

LRESULT CUIToolBar::HandleMouseLeave(WPARAM, LPARAM)
{
    if (s_helpHook)
        return 0;
    // While a menu opened from a bar with m_menuImages is down, the bar stays as it is even though
    // the pointer has left.
    if (m_menuImages && !s_customizeMode && GetDroppedMenuButton())
        return 0;
    m_trackingLeave = FALSE;
    // Kept because the member is reset on the next line, while the test for who lit the item needs
    // the old point.
    const CPoint last = m_lastMousePoint;
    m_lastMousePoint = CPoint(-1, -1);
    m_disabledPromptIndex = -1;
    // The leave is found by a timer, a moment after the pointer went: by
    // then it may rest on an item of another bar (a menu opened from this
    // one, the menu it came back to), whose prompt the idle one would wipe.
    const BOOL idle = !PointerShowsAnotherBarsPrompt();
    if (m_hotIndex < 0) {
        if (idle)
            ShowIdlePrompt();
        return 0;
    }
    // While the bar has the focus the keys choose the hot item, and it stays
    // when the pointer goes; an item the pointer lit goes out with it, even
    // when the bar kept the focus after a click.
    const BOOL litByPointer = last != CPoint(-1, -1) && HitTestButton(last) == m_hotIndex;
    if (HasFocusForLeave() && !litByPointer)
        return 0;
    const int old = m_hotIndex;
    m_hotIndex = -1;
    SetSelectedButton(-1);
    CUIToolbarButton* item = InvalidateButton(old);
    UpdateWindow();
    if ((!item || !item->IsDroppedDown()) && idle)
        ShowIdlePrompt();
    return 0;
}

BOOL CUIToolBar::PointerShowsAnotherBarsPrompt() const
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CUIToolBar* bar = ToolbarOfWindow(::WindowFromPoint(cursor));
    if (!bar || bar == this)
        return FALSE;
    bar->ScreenToClient(&cursor);
    // Can be -1, which would equal the empty m_hotIndex of the other bar; the result therefore has
    // to be tested for >= 0 before the comparison.
    const int under = bar->HitTestButton(cursor);
    // A bar that has not yet seen the pointer's move shows its prompt after
    // this one's idle prompt, in the right order.
    return under >= 0 && (under == bar->m_hotIndex || under == bar->m_disabledPromptIndex);
}

void CUIToolBar::HandleCancelMode()
{
    CUIBaseToolBar::OnCancelMode();
    if (m_resizing)
        CancelResize();
    // The press ends without a command. With m_pressedIndex at -1, a button-up that still arrives
    // takes the branch for no press in HandleLButtonUp.
    if (m_pressedIndex >= 0) {
        const int pressed = m_pressedIndex;
        SetButtonStyle(pressed, GetButtonStyle(pressed) & ~(UINT)UITB_PRESSED);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        m_pressedIndex = -1;
        m_hotIndex = -1;
        SetSelectedButton(-1);
    } else if (m_hotIndex >= 0) {
        m_pressedIndex = -1;
        m_hotIndex = -1;
        SetSelectedButton(-1);
    }
    for (size_t i = 0; i < m_items.size(); i++)
        m_items[i]->OnPopupDestroyed();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

BOOL CUIToolBar::HandleSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CGlobalUIData& data = GetGlobalData();
    // TRUE ends the message; passing it on would let the default handling set its own cursor over
    // this one.
    if (m_resizing && data.cursorDragA) {
        ::SetCursor(data.cursorDragA);
        return TRUE;
    }
    if (s_customizeMode && !m_locked && data.cursorDragA) {
        CUIToolbarButton* selected = GetButton(m_selectedIndex);
        const CPoint cursor = CursorInClient(m_hWnd);
        // Uses the same grip distance as the press, but only for the selected item and only inside
        // its rectangle.
        if (selected && selected->m_rect.PtInRect(cursor) && selected->CanBeStretched() &&
            abs(cursor.x - selected->m_rect.right) <= kStretchGrip) {
            ::SetCursor(data.cursorDragA);
            return TRUE;
        }
    }
    if (!ActivePopupMenu && data.cursorSizeAll && (GetBarStyle() & CBRS_GRIPPER) && !IsFloating()) {
        // The gripper: the non-client strip before the client area.
        CRect gripper;
        GetWindowRect(&gripper);
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        // Cuts the window rectangle down to the strip before the client area. A horizontal bar
        // whose window starts at x = 100 and its client area at 110 keeps 100 to 109; the
        // comparison prevents the cut from ever widening the rectangle.
        if (IsHorizontal())
            gripper.right = client.left - 1 < gripper.right ? client.left - 1 : gripper.right;
        else
            gripper.bottom = client.top - 1 < gripper.bottom ? client.top - 1 : gripper.bottom;
        POINT cursor;
        ::GetCursorPos(&cursor);
        if (gripper.PtInRect(cursor)) {
            ::SetCursor(data.cursorSizeAll);
            return TRUE;
        }
    }
    return CUIBaseToolBar::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Focus and keyboard mode ----

void CUIToolBar::HandleSetFocus(CWnd* pOldWnd)
{
    CUIBaseToolBar::OnSetFocus(pOldWnd);
    HWND old = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr;
    // Only a focus that came from outside the toolbars is worth returning to. The parent test
    // catches controls that sit on a bar, such as an edit box; saving one of those would send the
    // focus back into a bar.
    if (!m_keyboardNavigation || !old || !::IsWindow(old) || ToolbarOfWindow(old) ||
        ToolbarOfWindow(::GetParent(old)))
        return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent && UI_PERMANENT_AS(CUIBaseTabWnd, parent))
        return;
    m_savedFocus = old;
}

void CUIToolBar::SaveFocusForMenu(HWND focus)
{
    // The first window saved wins, so going from menu to menu still ends at the window where the
    // user began.
    if (m_savedFocus || !focus || focus == m_hWnd || !::IsWindow(focus) || ToolbarOfWindow(focus) ||
        ToolbarOfWindow(::GetParent(focus)))
        return;
    m_savedFocus = focus;
}

void CUIToolBar::HandleKillFocus(CWnd* pNewWnd)
{
    CUIBaseToolBar::OnKillFocus(pNewWnd);
    if (s_customizeMode)
        return;
    // A focus that moves into a menu opened by this bar has not left it. Leaving keyboard mode
    // here would hand the focus back and take it away from that menu.
    if (pNewWnd) {
        CUIPopupMenu* popup = UI_PERMANENT_AS(CUIPopupMenu, pNewWnd->GetSafeHwnd());
        if (popup && popup->GetOpeningToolBar() == this)
            return;
    }
    LeaveKeyboardMode();
}

void CUIToolBar::LeaveKeyboardMode()
{
    // The upper bound covers a hot index that has outlived its item after items were removed.
    if (m_hotIndex >= 0 && m_hotIndex < (int)m_items.size()) {
        const int old = m_hotIndex;
        m_keyboardIndex = -1;
        m_hotIndex = -1;
        InvalidateButton(old);
        UpdateWindow();
        ShowIdlePrompt();
    }
    RestoreSavedFocus();
}

void CUIToolBar::RestoreSavedFocus()
{
    // Cleared first: giving the focus away comes back here through the
    // bar's focus loss.
    HWND saved = m_savedFocus;
    m_savedFocus = nullptr;
    if (saved && ::IsWindow(saved))
        ::SetFocus(saved);
}

BOOL CUIToolBar::PreprocessMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        if (m_resizing) {
            // Sent as WM_CANCELMODE instead of calling CancelResize directly, so that the full
            // repaint follows and wipes the outline.
            SendMessage(WM_CANCELMODE);
            return TRUE;
        }
        // With a menu open, Escape is not used up here and goes on to the base class.
        if (!GetDroppedMenuButton()) {
            LeaveKeyboardMode();
            RestoreSavedFocus();
            return TRUE;
        }
    }
    if (pMsg->message == GetToolbarMessage(UITBM_RESETPROMPT) && pMsg->hwnd == m_hWnd) {
        OnResetPrompt(pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    // Only a mouse message creates the tooltip; the other relayed messages reach it if it already
    // exists.
    if (IsTooltipRelayMessage(pMsg->message) && !m_tooltipSuspended) {
        if (IsTooltipMouseMessage(pMsg->message))
            EnsureToolTip();
        if (m_toolTip && ::IsWindow(m_toolTip))
            ::SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, (LPARAM)pMsg);
    }
    return CUIBaseToolBar::PreprocessMessage(pMsg);
}

void CUIToolBar::SetSelectedButton(int index)
{
    // Choosing the selected item again deselects it: with m_keyboardIndex at 2, an index of 2
    // becomes -1. Callers that must not toggle compare first, as SelectButton does.
    if (index >= 0 && index == m_keyboardIndex)
        index = -1;
    m_keyboardIndex = index;

    CUIToolbarMenuButton* open = AsMenuItem(GetDroppedMenuButton());
    // With no menu open outside customise mode, only the number is stored, so gliding over a menu
    // bar does not open anything until one menu is down.
    if (!open && !s_customizeMode)
        return;
    if (open && open->HandleMenuChoice())
        return;
    // Off the items an open menu stays up in normal use, so the pointer can cross a gap; customise
    // mode closes it.
    if (index < 0 || index >= (int)m_items.size()) {
        m_keyboardIndex = -1;
        if (s_customizeMode && open)
            open->OnPopupDestroyed();
        return;
    }

    CUIToolbarMenuButton* menuItem = AsMenuItem(GetButton(index));
    BOOL selectFollows = TRUE;
    // On a plain button menuItem is null: the open menu closes and no other takes its place.
    if (menuItem != open) {
        if (open) {
            if (s_customizeMode) {
                open->OnPopupDestroyed();
            } else {
                // The closing item must not repaint as hot.
                const int savedHot = m_hotIndex;
                m_hotIndex = -1;
                open->OnPopupDestroyed();
                m_hotIndex = savedHot;
            }
        }
        if (menuItem && !(s_customizeMode && IsOfClassNamed(menuItem, "CUIToolbarSystemMenuButton")))
            menuItem->HandleClick(this, TRUE);
    } else if (s_customizeMode) {
        if (open && open->IsDroppedDown())
            open->OnPopupDestroyed();
    } else {
        selectFollows = FALSE;
    }

    // The customise selection follows the chosen item, except while m_insertionIndex is set, and a
    // separator is never selected this way.
    if (selectFollows && s_customizeMode && m_insertionIndex < 0) {
        const int oldSelected = m_selectedIndex;
        m_selectedIndex = m_keyboardIndex;
        CUIToolbarButton* selected = GetButton(m_selectedIndex);
        if (selected && selected->IsSeparator())
            m_selectedIndex = -1;
        InvalidateButton(m_hotIndex);
        InvalidateButton(oldSelected);
        InvalidateButton(m_selectedIndex);
    }

    // Keys and pointer share one highlight, so the hot item moves along. The member is read
    // instead of index, because opening a menu runs item code that can change it.
    if (m_keyboardIndex >= 0 && m_keyboardIndex != m_hotIndex) {
        const int old = m_hotIndex;
        m_hotIndex = m_keyboardIndex;
        InvalidateButton(old);
        InvalidateButton(m_hotIndex);
        UpdateWindow();
    }
}

BOOL CUIToolBar::SelectButton(CUIToolbarButton* item)
{
    if (OpenMenuKeepsChoice())
        return TRUE;
    // Null clears the choice and counts as success; FALSE is kept for an item that is not on this
    // bar.
    if (!item) {
        m_keyboardIndex = -1;
        return TRUE;
    }
    const int index = ButtonToIndex(item);
    if (index < 0)
        return FALSE;
    // Without this test the toggle in SetSelectedButton would deselect an item that is already
    // chosen.
    if (index != m_keyboardIndex)
        SetSelectedButton(index);
    return TRUE;
}

namespace {

// The menu item after (step 1) or before (step -1) the open one, wrapping;
// -1 when the search comes back to the open one.
int FindNeighbourMenu(const CUIToolBar& bar, int openIndex, int step)
{
    const int count = bar.GetButtonCount();
    // Adding count keeps the left side of % from going negative, which in C++ would give a
    // negative result. With 5 items, item 0 open and step -1, the search starts at (0 - 1 + 5) % 5
    // = 4. Disabled menus are passed over.
    for (int i = (openIndex + step + count) % count; i != openIndex; i = (i + step + count) % count) {
        CUIToolbarButton* item = bar.GetButton(i);
        if (AsMenuItem(item) && !(item->m_nStyle & UITB_DISABLED))
            return i;
    }
    return -1;
}

} // namespace

BOOL CUIToolBar::DropPreviousMenu() { return DropNeighbourMenu(-1); }

BOOL CUIToolBar::DropNextMenu() { return DropNeighbourMenu(1); }

// Moves the open menu to the next menu item in `step`'s direction, wrapping;
// FALSE when no menu of this bar is open (or its item keeps the key).
BOOL CUIToolBar::DropNeighbourMenu(int step)
{
    int openIndex = -1;
    CUIToolbarMenuButton* open = AsMenuItem(GetDroppedMenuButton(&openIndex));
    if (!open || open->HandleMenuChoice())
        return FALSE;
    const int target = FindNeighbourMenu(*this, openIndex, step);
    // TRUE although nothing moves: a menu is open, so the key counts as used even when it has no
    // neighbour.
    if (target < 0)
        return TRUE;
    CMenuAnimationOff animationOff;
    SetSelectedButton(target);
    // Read back through m_keyboardIndex, because SetSelectedButton may have ended on another item
    // or on none. The new popup then gets a Home key as if it had been typed there.
    CUIToolbarMenuButton* now = AsMenuItem(GetButton(m_keyboardIndex));
    if (now && now->GetPopup())
        now->GetPopup()->SendMessage(WM_KEYDOWN, VK_HOME);
    return TRUE;
}

BOOL CUIToolBar::ProcessMnemonic(UINT virtualKey)
{
    if (!CUIAccelManager::KeyYieldsCharacter(virtualKey))
        return FALSE;
    CUIToolbarButton* item = FindMnemonic(CUIAccelManager::KeyToMnemonicChar(virtualKey));
    if (!item)
        return FALSE;
    CMenuAnimationOff animationOff;
    // A menu item opens its menu; for any other item the command is posted. FALSE tells the caller
    // that the key was not used.
    if (OpenMenuButton(item))
        return TRUE;
    return PostButtonCommand(item);
}

BOOL CUIToolBar::OpenMenuButton(CUIToolbarButton* item)
{
    CUIToolbarMenuButton* menuItem = AsMenuItem(item);
    CUIHeldItem hold(menuItem);
    if (!menuItem || !menuItem->HandleClick(this, TRUE))
        return FALSE;
    if (menuItem->GetPopup())
        menuItem->GetPopup()->SendMessage(WM_KEYDOWN, VK_HOME);
    // Comes after the click, so that outside customise mode SetSelectedButton finds this item
    // already dropped and lights it without opening it again. Before the click, with no menu open,
    // it would return early and light nothing.
    SelectButton(item);
    return TRUE;
}

BOOL CUIToolBar::PostButtonCommand(CUIToolbarButton* item)
{
    const UINT id = item ? item->m_nID : 0;
    if (id == 0 || id == (UINT)-1)
        return FALSE;
    RequestMenuSound(1);
    RecordCommandUse(id);
    CWnd* target = GetCommandTarget();
    // Posted, so the key message is finished before the command runs; a mouse click sends its
    // command directly in HandleLButtonUp. The result is TRUE even without a target window.
    if (target && target->GetSafeHwnd())
        ::PostMessageA(target->GetSafeHwnd(), WM_COMMAND, id, 0);
    return TRUE;
}

// ---- Child controls inside items ----

BOOL CUIToolBar::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    if (s_customizeMode && !m_locked)
        return CUIBaseToolBar::OnCommand(wParam, lParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    UINT code = 0;
    BOOL byKeyboard = FALSE;
    // A control's notification carries its window in lParam and its code in the high word of
    // wParam. Without a window only IDCANCEL and IDOK count, which is how Escape and Enter arrive
    // from dialog-style key handling.
    if (control) {
        code = HIWORD(wParam);
    } else {
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            RestoreSavedFocus();
            return TRUE;
        case IDOK:
            // IDOK names no control, so the focused window stands in for it; code stays 0.
            control = ::GetFocus();
            if (!control)
                return FALSE;
            byKeyboard = TRUE;
            break;
        default:
            return FALSE;
        }
    }
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        HWND window = item->GetControlWindow();
        // The child test is needed for controls made of several windows: in an editable combo box
        // the focus is on the inner edit, while the item knows the combo box.
        if (window && (window == control || ::IsChild(window, control)))
            return InvokeButton(item, byKeyboard, code, wParam, lParam);
    }
    return FALSE;
}

BOOL CUIToolBar::InvokeButton(CUIToolbarButton* item, BOOL byKeyboard, UINT notifyCode, WPARAM, LPARAM lParam)
{
    if (!item)
        return FALSE;
    CWnd* target = GetCommandTarget();
    HWND hTarget = target ? target->GetSafeHwnd() : nullptr;
    // Enter in a control always sends the command; a notification does so only if the item accepts
    // its code.
    if (byKeyboard || item->AcceptsNotification(notifyCode)) {
        if (hTarget)
            ::PostMessageA(hTarget, WM_COMMAND, MAKEWPARAM(item->m_nID, notifyCode), lParam);
        return TRUE;
    }
    // The target hears of the change, but FALSE still leaves the notification to its normal
    // handling. The high word is 0 here, so it arrives like a menu command.
    if (notifyCode == EN_CHANGE || notifyCode == CBN_SELENDOK) {
        if (hTarget)
            ::PostMessageA(hTarget, WM_COMMAND, item->m_nID, lParam);
    }
    return FALSE;
}

HBRUSH CUIToolBar::HandleCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CUIBaseToolBar::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!s_customizeMode || m_locked || !pWnd)
        return brush;
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        if (!item->OwnsWindow(pWnd->GetSafeHwnd()))
            continue;
        // The first item that owns the window decides; if it supplies no brush, the base class's
        // brush is used.
        HBRUSH own = item->GetControlBrush(pDC, nCtlColor);
        return own ? own : brush;
    }
    return brush;
}

// ---- Context help ----

LRESULT CUIToolBar::HandleHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts keep the sign: a point left of or above the client area has negative coordinates,
    // and LOWORD alone would turn -1 into 65535.
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    SendMessage(WM_CANCELMODE);
    CUIToolbarButton* item = GetButton(HitTestButton(point));
    if (!item) {
        ::MessageBeep((UINT)-1);
        return -1;
    }
    // TRUE means the item has dealt with the request itself, so no help id is returned.
    if (item->HandleHelpHitTest(this))
        return -1;
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    LRESULT id = ComposeHelpHitTest(OnToolHitTest(point, &info), GetDlgCtrlID());
    // System commands share the frame's help ids for them, a maximised
    // document window's buttons too.
    UINT command = item->m_nID;
    if (const CUIToolbarMenuButtonsButton* windowButton = dynamic_cast<const CUIToolbarMenuButtonsButton*>(item))
        command = windowButton->GetSystemCommand();
    // For example, SC_CLOSE is 0xF060, which gives 0x60 / 16 = 6 and so the id 0x1EF06.
    if (IsSystemCommandId(command))
        id = 0x1EF00 + (command - 0xF000) / 16;
    // The hook goes only once a help id has been found; with 0 or a negative result it stays and
    // the pointer is still tracked.
    if (id > 0)
        SetHelpModeHook(FALSE);
    return id;
}
