// The tab window's list of tabs: adding, deleting, showing, finding and
// reordering them, which tab is active, and what the parent is told.
#include "ui/looks/BaseTabWnd.h"

#include <algorithm>
#include "framework/Frame.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/Workspace.h"

// Keeps a vector of heap-allocated tab entries, owned by the tab window, and names a tab by its
// index there. The hosted windows are held by pointer and destroyed with their entries when
// autoDestroy is set. Adding, deleting, showing or hiding a tab first edits the list and its
// counters, then lays the tabs out and settles which one is active; the parent and the top frame
// hear of it through registered messages. Indexes shift when tabs come, go or move, so an entry
// also carries an id that stays with it. Destroying a hosted window can call back into the list,
// so entries leave it beforehand.
IMPLEMENT_DYNAMIC(CUIBaseTabWnd, CWnd)

int CUIBaseTabWnd::s_textMargin = 4;

// These four stay 0 until RegisterTabMessages has run. A receiver that compares a message with
// them earlier compares with WM_NULL.
UINT UIM_ONCHANGE_ACTIVE_TAB = 0;
UINT UIM_ON_CHANGING_ACTIVE_TAB = 0;
UINT UIM_ON_MOVE_TAB = 0;
UINT UIM_ON_RENAME_TAB = 0;

// May be called repeatedly: the first id doubles as the marker that the registration was done. The
// system gives the same id for the same string, so separately built modules agree on the numbers.
void RegisterTabMessages()
{
    if (UIM_ONCHANGE_ACTIVE_TAB != 0)
        return;
    UIM_ONCHANGE_ACTIVE_TAB = ::RegisterWindowMessageA("UIM_ONCHANGE_ACTIVE_TAB");
    UIM_ON_CHANGING_ACTIVE_TAB = ::RegisterWindowMessageA("UIM_ON_CHANGING_ACTIVE_TAB");
    UIM_ON_MOVE_TAB = ::RegisterWindowMessageA("UIM_ON_MOVE_TAB");
    UIM_ON_RENAME_TAB = ::RegisterWindowMessageA("UIM_ON_RENAME_TAB");
}

// ---- The tab entry ----

CUITabEntry::CUITabEntry(CWnd* window, LPCSTR label, int id, int image, BOOL detachable)
    : label(label != nullptr ? label : ""), image(image), window(window), id(id), detachable(detachable)
{
    // The list view is recognised by its window class name, compared with case. A longer class
    // name is cut to 31 characters and simply fails to match; a tab without a window handle skips
    // the test.
    if (window != nullptr && window->GetSafeHwnd() != nullptr) {
        char className[32] = {0};
        ::GetClassNameA(window->GetSafeHwnd(), className, sizeof(className));
        listView = lstrcmpA(className, "SysListView32") == 0;
    }
}

CUITabEntry::~CUITabEntry()
{
    SetIcon(nullptr);
}

// The entry holds its own copy of the icon, so the caller keeps ownership of the handle passed in.
// Null just drops the present copy, which is how the destructor frees it.
void CUITabEntry::SetIcon(HICON newIcon)
{
    if (icon != nullptr)
        ::DestroyIcon(icon);
    icon = newIcon != nullptr ? ::CopyIcon(newIcon) : nullptr;
}

// ---- Construction ----

BEGIN_MESSAGE_MAP(CUIBaseTabWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CUIBaseTabWnd::CUIBaseTabWnd()
{
    RegisterTabMessages();
}

// Deletes the entries but leaves the hosted windows alone; destroying those is the work of
// ReleaseTabs while the tab window still has its handle.
CUIBaseTabWnd::~CUIBaseTabWnd()
{
    for (CUITabEntry* entry : tabs)
        delete entry;
    tabs.clear();
    // The outside list belongs to whoever attached it.
    outsideList.Detach();
    delete renameEdit;
}

int CUIBaseTabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (GetOwnerFrame(this) == nullptr)
        wrapWindows = FALSE;
    BuildDefaultAutoColors();
    // Fails, and leaves the window without a target, when the thread has
    // not initialised OLE.
    dropTarget.RegisterOwner(this);
    return 0;
}

void CUIBaseTabWnd::OnDestroy()
{
    // At this point the child windows still exist, so hosted windows can be destroyed in a known
    // order before the system takes the remaining children down.
    ReleaseTabs();
    CWnd::OnDestroy();
}

void CUIBaseTabWnd::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    BuildDefaultAutoColors();
}

// The one range check the index-based accessors rely on. Because -1 stands for no tab,
// EntryAt(activeTab) gives null while no tab is active.
CUITabEntry* CUIBaseTabWnd::EntryAt(int index) const
{
    return index >= 0 && index < (int)tabs.size() ? tabs[index] : nullptr;
}

// ---- Adding and removing tabs ----

int CUIBaseTabWnd::AddTabById(CWnd* window, UINT labelId, int image, BOOL detachable)
{
    return InsertTabById(window, labelId, TabCount(), image, detachable);
}

int CUIBaseTabWnd::AppendTab(CWnd* window, LPCSTR label, int image, BOOL detachable)
{
    // The window is checked before it is wrapped, so a refused call leaves it untouched. The value
    // returned on success is the tab's index, not its id.
    if (window == nullptr || window->GetSafeHwnd() == nullptr || window->GetDlgCtrlID() == -1)
        return -1;
    CWnd* hosted = WrapWindow(window, label, detachable);
    return InsertTabEntry(hosted, label, TabCount(), image, detachable);
}

int CUIBaseTabWnd::InsertTabById(CWnd* window, UINT labelId, int position, int image, BOOL detachable)
{
    if (window == nullptr || window->GetSafeHwnd() == nullptr || window->GetDlgCtrlID() == -1)
        return -1;
    // A string that cannot be loaded leaves the label empty, and the tab is added all the same.
    CString label;
    label.LoadString(labelId);
    CWnd* hosted = WrapWindow(window, label, detachable);
    return InsertTabEntry(hosted, label, position, image, detachable);
}

int CUIBaseTabWnd::InsertTabEntry(CWnd* window, LPCSTR label, int position, int image, BOOL detachable)
{
    // A tab without a window is allowed here (it only shows its label);
    // AppendTab and the id-based insertions need one.
    if (m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) == 0)
        ShowWindow(SW_SHOWNOACTIVATE);
    const int count = TabCount();
    // A position outside 0 to count means the end. With three tabs, both -1 and 7 become 3.
    if (position < 0 || position > count)
        position = count;
    // The request to be detachable holds only for a docking control bar; for another window, or
    // none, it is dropped without an error.
    if (detachable && (window == nullptr || !window->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))))
        detachable = FALSE;
    CUITabEntry* entry = new CUITabEntry(window, label, nextTabId, image, detachable);
    tabs.insert(tabs.begin() + position, entry);
    tabCount = (int)tabs.size();
    // The active and previous indexes keep naming their tabs, so that the
    // layout below already sizes the right window; a tab inserted at the
    // active place becomes the active tab.
    const BOOL takesActivePlace = tabCount > 1 && position == activeTab;
    if (tabCount > 1) {
        // With three tabs and tab 1 active, inserting at 0 moves the active index to 2. Inserting
        // at 1 leaves it at 1, now naming the new tab, while previousActiveTab becomes 2, where
        // the formerly active tab now sits.
        previousActiveTab = activeTab >= 0 && position <= activeTab ? activeTab + 1 : activeTab;
        if (activeTab >= 0 && position < activeTab)
            activeTab++;
    }
    if (tooltip.GetSafeHwnd() != nullptr) {
        // The tool starts with an empty rectangle, so it covers no point until it is given a real
        // one. It is keyed by the entry's id because the index changes as tabs move.
        CRect empty(0, 0, 0, 0);
        tooltip.AddTool(this, entry->label, &empty, (UINT_PTR)entry->id);
    }
    nextTabId++;
    OnTabsChanged();
    LayoutTabs();

    if (tabCount == 1) {
        ActivateTab(0);
        return position;
    }
    HWND newWindow = window != nullptr ? window->GetSafeHwnd() : nullptr;
    if (takesActivePlace) {
        // previousActiveTab was set above to the shifted index of the displaced tab, so it finds
        // the window to hide. The handle comparison keeps a window visible when both tabs hold the
        // same one.
        CWnd* oldWindow = GetTabWindow(previousActiveTab);
        if (hideInactiveWindows && oldWindow != nullptr && oldWindow->GetSafeHwnd() != nullptr &&
            oldWindow->GetSafeHwnd() != newWindow)
            oldWindow->ShowWindow(SW_HIDE);
        if (newWindow != nullptr)
            ::ShowWindow(newWindow, SW_SHOWNOACTIVATE);
    } else if (hideInactiveWindows && newWindow != nullptr) {
        ::ShowWindow(newWindow, SW_HIDE);
    }
    // Inactive windows stay visible in this mode and may overlap, so the active one is put back on
    // top of the window just added, without taking the focus.
    if (!hideInactiveWindows) {
        CWnd* active = GetTabWindow(activeTab);
        if (active != nullptr && active->GetSafeHwnd() != nullptr)
            ::SetWindowPos(active->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return position;
}

// Deletes a tab and, with recalc, activates a successor and reports it. Without recalc, deleting
// the active tab or one before it leaves activeTab at -1, so the caller has to lay out and
// activate afterwards. Deleting the sole tab goes through DeleteAllTabs, which also restarts the
// ids.
BOOL CUIBaseTabWnd::DeleteTab(int index, BOOL recalc)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    if (TabCount() == 1) {
        DeleteAllTabs();
        return TRUE;
    }
    if (tooltip.GetSafeHwnd() != nullptr)
        tooltip.DelTool(this, (UINT_PTR)entry->id);
    // The entry leaves the list before its window goes: a control bar's
    // destruction asks its tab window to remove it again.
    tabs.erase(tabs.begin() + index);
    tabCount = (int)tabs.size();
    if (autoDestroy && entry->window != nullptr && entry->window->GetSafeHwnd() != nullptr)
        entry->window->DestroyWindow();
    delete entry;

    // The erase moved later entries down by one. If tab 2 goes, a previous index of 4 becomes 3,
    // while 2 itself no longer names a tab and becomes -1.
    if (previousActiveTab == index)
        previousActiveTab = -1;
    else if (previousActiveTab > index)
        previousActiveTab--;

    const int count = TabCount();
    int candidate = activeTab;
    // Remembers the window of the surviving active tab at its index after the erase: with tab 3
    // active and tab 1 deleted it is now at 2. Null when the active tab itself was deleted, as its
    // window may be gone.
    CWnd* oldActiveWindow = index == activeTab ? nullptr : GetTabWindow(index < activeTab ? activeTab - 1 : activeTab);
    if (index <= activeTab) {
        const int oldActive = activeTab;
        activeTab = -1;
        if (activateLastAfterDelete) {
            candidate = LastVisibleTab();
        } else {
            // Scanning down from the end leaves the nearest visible tab at or after the deleted
            // place. Below that place the scan goes on only while the candidate is out of range.
            // Deleting the last of four tabs while it is active starts with candidate 3 and count
            // 3; tab 2, if visible, is taken and the loop stops.
            candidate = oldActive;
            for (int i = count - 1; i >= 0; i--) {
                if (i < index && candidate >= 0 && candidate < count)
                    break;
                if (tabs[i]->visible)
                    candidate = i;
            }
            if (candidate >= count)
                candidate = -1;
        }
    }
    OnTabsChanged();
    if (recalc) {
        LayoutTabs();
        if (candidate != -1) {
            if (returnToPrevious && previousActiveTab >= 0 && previousActiveTab < count)
                candidate = previousActiveTab;
            // The candidate may be a hidden tab, so the search moves on to a visible one, wrapping
            // round to the start if needed.
            int target = -1;
            FindVisibleTabFrom(candidate, target);
            ActivateTab(target);
            NotifyTabActivated(activeTab);
            // The tab that was active lost its index before the activation,
            // which therefore could not hide its window.
            if (hideInactiveWindows && oldActiveWindow != nullptr && oldActiveWindow != GetActiveWindow() &&
                oldActiveWindow->GetSafeHwnd() != nullptr)
                oldActiveWindow->ShowWindow(SW_HIDE);
        }
    }
    return TRUE;
}

void CUIBaseTabWnd::DeleteAllTabs()
{
    // The indexes are cleared before the first window is destroyed, so code called from that
    // destruction sees no active tab. Ids begin at 1 again, so an id kept from before this call
    // may later name a different tab.
    activeTab = -1;
    previousActiveTab = -1;
    nextTabId = 1;
    // The list is tested afresh on each round and the entry popped before its window goes, so the
    // loop copes with a destruction that removes further tabs itself.
    while (!tabs.empty()) {
        CUITabEntry* entry = tabs.back();
        tabs.pop_back();
        tabCount = (int)tabs.size();
        if (tooltip.GetSafeHwnd() != nullptr)
            tooltip.DelTool(this, (UINT_PTR)entry->id);
        if (autoDestroy && entry->window != nullptr && entry->window->GetSafeHwnd() != nullptr)
            entry->window->DestroyWindow();
        delete entry;
    }
    tabCount = 0;
    OnTabsChanged();
    LayoutTabs();
    // An index of -1 tells the receivers that no tab is active.
    NotifyTabActivated(-1);
}

// The quiet counterpart of DeleteAllTabs for a tab window being destroyed: no layout, no
// OnTabsChanged and no notification.
void CUIBaseTabWnd::ReleaseTabs()
{
    // The list is emptied before any window goes, so that a control bar
    // removing itself from its tab window on destruction finds nothing.
    std::vector<CUITabEntry*> released;
    released.swap(tabs);
    tabCount = 0;
    activeTab = -1;
    previousActiveTab = -1;
    for (CUITabEntry* entry : released) {
        if (autoDestroy && entry->window != nullptr && entry->window->GetSafeHwnd() != nullptr)
            entry->window->DestroyWindow();
        delete entry;
    }
}

// ---- Showing and reading tabs ----

BOOL CUIBaseTabWnd::ShowTab(int index, BOOL show, BOOL recalc, BOOL activate)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    // Reduced to TRUE or FALSE because the next test compares it with the stored flag. Asking for
    // the state a tab already has returns before any layout or activation.
    show = show ? TRUE : FALSE;
    if (entry->visible == show)
        return TRUE;
    const int visibleBefore = VisibleTabCount();
    entry->visible = show;
    int target = -1;
    BOOL activeHidden = FALSE;
    if (!show) {
        if (hideInactiveWindows && entry->window != nullptr && entry->window->GetSafeHwnd() != nullptr)
            entry->window->ShowWindow(SW_HIDE);
        if (index == activeTab) {
            activeTab = -1;
            activeHidden = TRUE;
            // A hidden active tab is succeeded by the nearest visible tab after it, or failing
            // that the nearest before it. Hiding active tab 1 of four with tab 2 already hidden
            // picks 3; with 3 hidden as well it picks 0. If none is left, activeTab stays -1 and
            // no activation follows.
            for (int i = index + 1; i < TabCount() && target == -1; i++) {
                if (tabs[i]->visible)
                    target = i;
            }
            for (int i = index - 1; i >= 0 && target == -1; i--) {
                if (tabs[i]->visible)
                    target = i;
            }
        }
    } else {
        // The first tab to become visible is activated, since nothing was showing before.
        // Otherwise the current active tab remains the target.
        target = visibleBefore == 0 ? index : activeTab;
    }
    if (recalc)
        LayoutTabs();
    if ((activeHidden && target != -1) || activate || visibleBefore == 0) {
        ActivateTab(target);
        NotifyTabActivated(activeTab);
    }
    return TRUE;
}

int CUIBaseTabWnd::VisibleTabCount() const
{
    int count = 0;
    for (const CUITabEntry* entry : tabs) {
        if (entry->visible)
            count++;
    }
    return count;
}

int CUIBaseTabWnd::TabCount() const
{
    return (int)tabs.size();
}

CWnd* CUIBaseTabWnd::GetTabWindow(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr ? entry->window : nullptr;
}

CWnd* CUIBaseTabWnd::GetTabWindowUnwrapped(int index) const
{
    CWnd* window = GetTabWindow(index);
    if (window != nullptr && window->IsKindOf(RUNTIME_CLASS(CUIDockingCBWrapper))) {
        // A wrapper that holds no window is returned itself, so the result is null only when the
        // tab has no window.
        if (CWnd* wrapped = static_cast<CUIDockingCBWrapper*>(window)->GetWrappedWnd())
            return wrapped;
    }
    return window;
}

BOOL CUIBaseTabWnd::GetTabRect(int index, CRect& rect) const
{
    const CUITabEntry* entry = EntryAt(index);
    // A hidden tab's entry may still store a rectangle, which must not be used for drawing or hit
    // tests, so the caller gets an empty one and FALSE.
    if (entry == nullptr || !entry->visible) {
        rect.SetRectEmpty();
        return FALSE;
    }
    rect = entry->rect;
    return TRUE;
}

BOOL CUIBaseTabWnd::GetTabLabel(int index, CString& label) const
{
    const CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    // An icon-only tab reports an empty label with TRUE, while the entry keeps its text for when
    // the tab shows its label again.
    label = entry->iconOnly ? CString() : entry->label;
    return TRUE;
}

BOOL CUIBaseTabWnd::SetTabLabel(int index, const CString& label)
{
    CUITabEntry* entry = EntryAt(index);
    // An empty label is refused. An accepted one goes to the entry, the tooltip and the hosted
    // window's title, and for the active tab also to a parent pane that takes its caption from the
    // tab.
    if (entry == nullptr || label.IsEmpty())
        return FALSE;
    entry->label = label;
    if (tooltip.GetSafeHwnd() != nullptr)
        tooltip.UpdateTipText(label, this, (UINT_PTR)entry->id);
    if (entry->window != nullptr && entry->window->GetSafeHwnd() != nullptr)
        entry->window->SetWindowText(label);
    LayoutTabs();
    if (index == activeTab && m_hWnd != nullptr) {
        CUIBaseTabbedBar* pane = UI_PERMANENT_AS(CUIBaseTabbedBar, ::GetParent(m_hWnd));
        if (pane != nullptr && pane->IsCaptionFromTab()) {
            pane->SetWindowText(label);
            // When the pane floats, the visible caption belongs to the mini frame, so that is the
            // window whose frame is refreshed. SWP_FRAMECHANGED forces the non-client area to be
            // worked out again although size and position stay the same.
            CWnd* framed = pane;
            if (CUIMiniFrameWnd* mini = pane->GetParentMiniFrame())
                framed = mini;
            framed->SetWindowPos(nullptr, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    return TRUE;
}

int CUIBaseTabWnd::GetTabImage(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr ? entry->image : -1;
}

BOOL CUIBaseTabWnd::SetTabImage(int index, int image)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    // A tab shows either its own icon or an image index: setting an image frees the icon, and
    // SetTabIcon sets the index to -1. No layout is done here.
    entry->SetIcon(nullptr);
    entry->image = image;
    return TRUE;
}

BOOL CUIBaseTabWnd::IsTabIconOnly(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr && entry->iconOnly;
}

BOOL CUIBaseTabWnd::SetTabIconOnly(int index, BOOL iconOnly, BOOL alwaysTooltip)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    entry->iconOnly = iconOnly;
    entry->alwaysTooltip = alwaysTooltip;
    LayoutTabs();
    return TRUE;
}

BOOL CUIBaseTabWnd::SetTabIcon(int index, HICON icon)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    entry->SetIcon(icon);
    entry->image = -1;
    const CGlobalUIData& data = GetGlobalData();
    // The common image size only grows, by the small-icon metrics rather than the icon's real
    // size. With 12 by 20 stored and metrics of 16 by 16 it becomes 16 by 20, and the tab height
    // is then worked out again.
    imageSize.cx = std::max<LONG>(imageSize.cx, data.smallIconWidth);
    imageSize.cy = std::max<LONG>(imageSize.cy, data.smallIconHeight);
    RecalcTabsHeight();
    return TRUE;
}

HICON CUIBaseTabWnd::GetTabIcon(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr ? entry->icon : nullptr;
}

COLORREF CUIBaseTabWnd::GetTabBkColor(int index) const
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return (COLORREF)-1;
    // The first read of an uncoloured tab stores its automatic colour in the entry, even from this
    // const method, so the tab keeps that colour when it is moved. The palette repeats: with seven
    // colours, index 8 takes colour 1.
    if (entry->backColor == (COLORREF)-1 && autoColorsOn && !autoColors.empty())
        entry->backColor = autoColors[index % autoColors.size()];
    return entry->backColor;
}

BOOL CUIBaseTabWnd::SetTabBkColor(int index, COLORREF color)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    // Storing (COLORREF)-1 clears the tab's own colour, and the next read may then assign an
    // automatic one.
    entry->backColor = color;
    return TRUE;
}

COLORREF CUIBaseTabWnd::GetTabTextColor(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr ? entry->textColor : (COLORREF)-1;
}

BOOL CUIBaseTabWnd::SetTabTextColor(int index, COLORREF color)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    entry->textColor = color;
    return TRUE;
}

BOOL CUIBaseTabWnd::IsColored() const
{
    // Reads through GetTabBkColor, so with automatic colours on, asking this question can itself
    // assign a colour to the first tab.
    for (int i = 0; i < TabCount(); i++) {
        if (GetTabBkColor(i) != (COLORREF)-1)
            return TRUE;
    }
    return FALSE;
}

BOOL CUIBaseTabWnd::CanTearOffTab(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr && entry->detachable;
}

BOOL CUIBaseTabWnd::EnableTabTearOff(int index, BOOL enable)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    entry->detachable = enable;
    return TRUE;
}

int CUIBaseTabWnd::GetActiveTab() const
{
    return activeTab;
}

CWnd* CUIBaseTabWnd::GetActiveWindow() const
{
    return GetTabWindow(activeTab);
}

int CUIBaseTabWnd::TabIdAt(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr ? entry->id : -1;
}

BOOL CUIBaseTabWnd::IsTabVisible(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    return entry != nullptr && entry->visible;
}

int CUIBaseTabWnd::ResolveTabIndex(int index) const
{
    // Here -1 stands for the active tab, and the result is still -1 when there is none. Other
    // values pass through without a range check.
    return index == -1 ? activeTab : index;
}

// ---- Finding tabs ----

int CUIBaseTabWnd::TabFromPoint(CPoint point) const
{
    for (int i = 0; i < TabCount(); i++) {
        // The point must be in the same coordinates as the stored tab rectangles. Hidden tabs are
        // skipped because their rectangles may be out of date.
        if (tabs[i]->visible && tabs[i]->rect.PtInRect(point))
            return i;
    }
    return -1;
}

int CUIBaseTabWnd::TabFromWindowHandle(HWND hWnd) const
{
    // Without this test a null handle would match a tab whose window object has no handle.
    if (hWnd == nullptr)
        return -1;
    for (int i = 0; i < TabCount(); i++) {
        CWnd* window = tabs[i]->window;
        if (window == nullptr)
            continue;
        if (window->GetSafeHwnd() == hWnd)
            return i;
        // A wrapped window is found by its own handle as well as by its wrapper's, so callers need
        // not know whether wrapping took place.
        if (window->IsKindOf(RUNTIME_CLASS(CUIDockingCBWrapper))) {
            CWnd* wrapped = static_cast<CUIDockingCBWrapper*>(window)->GetWrappedWnd();
            if (wrapped != nullptr && wrapped->GetSafeHwnd() == hWnd)
                return i;
        }
    }
    return -1;
}

int CUIBaseTabWnd::TabFromId(int id) const
{
    for (int i = 0; i < TabCount(); i++) {
        if (tabs[i]->id == id)
            return i;
    }
    return -1;
}

int CUIBaseTabWnd::FindTabByControlId(int controlId, CUITabEntry** entry) const
{
    for (int i = 0; i < TabCount(); i++) {
        CWnd* window = tabs[i]->window;
        // Compares the control id of the window the tab holds directly; a wrapper is not looked
        // through. The first match wins, and on failure the optional entry pointer is set to null.
        if (window != nullptr && window->GetSafeHwnd() != nullptr && window->GetDlgCtrlID() == controlId) {
            if (entry != nullptr)
                *entry = tabs[i];
            return i;
        }
    }
    if (entry != nullptr)
        *entry = nullptr;
    return -1;
}

// Looks from start to the end, then once more from the beginning. With five tabs, start 3 and tabs
// 3 and 4 hidden, it gives the first visible tab from 0 on. Judge success by index, not by the
// returned window: a visible tab without a window also returns null.
CWnd* CUIBaseTabWnd::FindVisibleTabFrom(int start, int& index) const
{
    index = -1;
    if (start < 0)
        start = 0;
    for (int i = start; i < TabCount(); i++) {
        if (tabs[i]->visible) {
            index = i;
            return tabs[i]->window;
        }
    }
    if (start > 0) {
        for (int i = 0; i < TabCount(); i++) {
            if (tabs[i]->visible) {
                index = i;
                return tabs[i]->window;
            }
        }
    }
    return nullptr;
}

CWnd* CUIBaseTabWnd::FirstVisibleTab(int& index) const
{
    return FindVisibleTabFrom(0, index);
}

int CUIBaseTabWnd::LastVisibleTab() const
{
    for (int i = TabCount() - 1; i >= 0; i--) {
        if (tabs[i]->visible)
            return i;
    }
    return -1;
}

BOOL CUIBaseTabWnd::EnsureTabVisible(int)
{
    return TRUE;
}

// ---- Order ----

void CUIBaseTabWnd::SwapTabs(int a, int b)
{
    if (EntryAt(a) == nullptr || EntryAt(b) == nullptr)
        return;
    // Exchanges the entries alone. activeTab and previousActiveTab keep their numbers and nothing
    // is laid out, so a caller that swaps either of those tabs has to see to the rest.
    std::swap(tabs[a], tabs[b]);
}

void CUIBaseTabWnd::MoveTab(int from, int to)
{
    CUITabEntry* moved = EntryAt(from);
    if (moved == nullptr)
        return;
    // The entries are remembered by pointer because the erase and insert below shift the indexes;
    // their new places are looked up afterwards.
    CUITabEntry* active = EntryAt(activeTab);
    CUITabEntry* previous = EntryAt(previousActiveTab);
    tabs.erase(tabs.begin() + from);
    // The target index counts in the list without the moved tab. Moving A from 0 to 2 in A B C D
    // gives B C A D. A target out of range puts the tab at the end.
    if (to < 0 || to > (int)tabs.size())
        to = (int)tabs.size();
    tabs.insert(tabs.begin() + to, moved);
    if (previous != nullptr)
        previousActiveTab = (int)(std::find(tabs.begin(), tabs.end(), previous) - tabs.begin());
    if (active != nullptr) {
        const int now = (int)(std::find(tabs.begin(), tabs.end(), active) - tabs.begin());
        // The same tab stays active, yet its changed index is activated and reported, since
        // receivers know tabs by index. In the example above, an active B goes from 1 to 0.
        if (now != activeTab) {
            ActivateTab(now);
            NotifyTabActivated(activeTab);
        }
    }
    LayoutTabs();
}

// Entry i of order is the old index of the tab that goes to place i: 2, 0, 1 turns A B C into C A
// B, and an active B moves from 1 to 2. Neither a layout nor a notification follows.
BOOL CUIBaseTabWnd::ReorderTabs(const std::vector<int>& order)
{
    const int count = TabCount();
    if ((int)order.size() != count)
        return FALSE;
    // The whole order is checked to be a permutation before anything changes. A repeated index
    // would otherwise list one entry twice, to be deleted twice later, and lose another.
    std::vector<bool> used(count, false);
    for (int from : order) {
        if (from < 0 || from >= count || used[from])
            return FALSE;
        used[from] = true;
    }
    CUITabEntry* active = EntryAt(activeTab);
    CUITabEntry* previous = EntryAt(previousActiveTab);
    std::vector<CUITabEntry*> reordered;
    for (int from : order)
        reordered.push_back(tabs[from]);
    tabs.swap(reordered);
    for (int i = 0; i < count; i++) {
        if (tabs[i] == active)
            activeTab = i;
        if (tabs[i] == previous)
            previousActiveTab = i;
    }
    return TRUE;
}

// Width and height are maximised separately, so windows of 200 by 50 and 100 by 80 give 200 by 80.
// Control bars are asked for their layout size instead of their present one, and hidden tabs count
// too.
CSize CUIBaseTabWnd::GetMaxWindowSize() const
{
    CSize largest(0, 0);
    for (const CUITabEntry* entry : tabs) {
        CWnd* window = entry->window;
        if (window == nullptr || window->GetSafeHwnd() == nullptr)
            continue;
        CSize size;
        if (window->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar))) {
            CUIBaseControlBar* bar = static_cast<CUIBaseControlBar*>(window);
            size = bar->CalcLayoutSize(FALSE, bar->IsHorizontal());
        } else {
            CRect rect;
            window->GetWindowRect(&rect);
            size = rect.Size();
        }
        largest.cx = std::max(largest.cx, size.cx);
        largest.cy = std::max(largest.cy, size.cy);
    }
    return largest;
}

// Empty here. It runs when an insertion or deletion has already updated the list but before the
// layout; ShowTab, MoveTab, ReorderTabs and ReleaseTabs do not call it.
void CUIBaseTabWnd::OnTabsChanged()
{
}

// ---- Notifications ----

namespace {

// The frame that hears about tab changes besides the parent.
CWnd* TopFrameOf(const CWnd* wnd)
{
    if (TopLevelFrameOverride != nullptr && TopLevelFrameOverride->GetSafeHwnd() != nullptr)
        return TopLevelFrameOverride;
    return wnd->GetTopLevelFrame();
}

} // namespace

// Tells the parent first, then the top frame unless that is the parent, so one window is not told
// twice. The messages are sent synchronously, so a receiver may change the tabs before this
// returns.
void CUIBaseTabWnd::NotifyTabActivated(int index)
{
    if (m_hWnd == nullptr)
        return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr)
        ::SendMessageA(parent, UIM_ONCHANGE_ACTIVE_TAB, (WPARAM)index, (LPARAM)this);
    CWnd* frame = TopFrameOf(this);
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr && frame->GetSafeHwnd() != parent)
        frame->SendMessage(UIM_ONCHANGE_ACTIVE_TAB, (WPARAM)index, (LPARAM)this);
    activationNotified = TRUE;
}

BOOL CUIBaseTabWnd::NotifyTabActivating(int index)
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND parent = ::GetParent(m_hWnd);
    LRESULT answer = 0;
    if (parent != nullptr)
        answer = ::SendMessageA(parent, UIM_ON_CHANGING_ACTIVE_TAB, (WPARAM)index, (LPARAM)this);
    // The frame is asked only when the parent answered 0, so a nonzero answer from the parent
    // settles the matter. TRUE means one of them answered nonzero; without a window the result is
    // FALSE.
    if (answer == 0) {
        CWnd* frame = TopFrameOf(this);
        if (frame != nullptr && frame->GetSafeHwnd() != nullptr && frame->GetSafeHwnd() != parent)
            answer = frame->SendMessage(UIM_ON_CHANGING_ACTIVE_TAB, (WPARAM)index, (LPARAM)this);
    }
    return answer != 0;
}

// ---- Drag and drop of data over tabs: nothing here ----

DROPEFFECT CUIBaseTabWnd::OnDropData(COleDataObject*, DROPEFFECT, CPoint)
{
    // Reports to the drag source that nothing was taken, so a move leaves its data in place.
    return DROPEFFECT_NONE;
}

DROPEFFECT CUIBaseTabWnd::OnDragEnterData(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void CUIBaseTabWnd::OnDragLeaveData()
{
}

DROPEFFECT CUIBaseTabWnd::OnDragOverData(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

