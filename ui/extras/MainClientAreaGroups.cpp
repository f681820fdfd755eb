// The tab groups of the client area: keeping them in step with the
// children, their layout, splitting and merging, and the two drags their
// tab windows report: the border between two groups, and a tab carried to
// another group or into a new one.
#include "ui/extras/MainClientAreaWnd.h"

#include "framework/App.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/GlobalUIData.h"
#include "res/tab_groups_ids.h"

namespace {

// The screen rectangle is turned into the parent's client coordinates, the ones SetWindowPos
// expects for a child window. RemoveTabGroup relies on this to unite two groups in one coordinate
// system.
CRect WindowRectIn(CWnd* window, CWnd* parent)
{
    CRect rect;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}

// The rectangle must be in the parent's client coordinates. The Z order and the activation stay as
// they are, so a layout pass cannot steal the focus.
void MoveWindowTo(CWnd* window, const CRect& rect)
{
    window->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The desktop's inverted drag frame, 4 pixels thick (an empty rectangle
// draws nothing). Drawing the same frame twice removes it.
void InvertDragFrame(HDC dc, const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    // The side strips start below the top strip and end above the bottom one. If they overlapped,
    // the corners would be inverted twice and vanish: in a frame 60 pixels high the sides are 52
    // high, from 4 to 56.
    const int size = 4;
    ::PatBlt(dc, rect.left, rect.top, rect.Width(), size, PATINVERT);
    ::PatBlt(dc, rect.left, rect.bottom - size, rect.Width(), size, PATINVERT);
    ::PatBlt(dc, rect.left, rect.top + size, size, rect.Height() - 2 * size, PATINVERT);
    ::PatBlt(dc, rect.right - size, rect.top + size, size, rect.Height() - 2 * size, PATINVERT);
}

} // namespace

// ---- Queries ----

int CUIMainClientAreaWnd::GetGroupIndex(const CUITabWnd* group) const
{
    // The pointer is only compared and not followed, so UpdateTabGroups can test the group a child
    // remembers before it uses it. A null pointer or a group outside the list gives -1.
    for (size_t i = 0; i < tabGroups.size(); ++i)
        if (tabGroups[i] == group)
            return (int)i;
    return -1;
}

// Asks the system for the active MDI child and looks for the group that holds its tab. The result
// is null while no child is active or while the active one has no tab.
CUITabWnd* CUIMainClientAreaWnd::FindGroupOfActiveChild() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND active = (HWND)::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0);
    if (active == nullptr)
        return nullptr;
    for (CUITabWnd* group : tabGroups)
        if (group->TabFromWindowHandle(active) >= 0)
            return group;
    return nullptr;
}

// The order of tabGroups is the order on the screen, left to right or top to bottom, so the next
// entry is the group across the border. The last group and an unknown one give null, which the
// border drag handlers take as nothing to drag.
CUITabWnd* CUIMainClientAreaWnd::GetNextGroup(const CUITabWnd* group) const
{
    const int index = GetGroupIndex(group);
    if (index < 0 || index + 1 >= (int)tabGroups.size())
        return nullptr;
    return tabGroups[index + 1];
}

CUITabWnd* CUIMainClientAreaWnd::GroupFromScreenPoint(CPoint point) const
{
    for (CUITabWnd* group : tabGroups) {
        CRect rect;
        group->GetWindowRect(&rect);
        // PtInRect leaves out the right and bottom edges, so a point exactly on the border of two
        // touching groups belongs to the second one.
        if (rect.PtInRect(point))
            return group;
    }
    return nullptr;
}

// groupImages and groupIcons run parallel to tabGroups: entry i of each belongs to group i. Every
// insertion or removal has to touch all three at the same place, or groups would show each other's
// icons.
HIMAGELIST CUIMainClientAreaWnd::GetGroupImageList(const CUITabWnd* group) const
{
    const int index = GetGroupIndex(group);
    return index >= 0 && index < (int)groupImages.size() ? groupImages[index] : nullptr;
}

// The answer is about the group of the active child, not about a group being dragged. Zero means
// that no child is active on a tab, and OnMoveTabComplete then offers no menu.
int CUIMainClientAreaWnd::GetGroupCapabilities() const
{
    CUITabWnd* group = FindGroupOfActiveChild();
    if (group == nullptr)
        return 0;
    return GroupCapabilities(GetGroupIndex(group), (int)tabGroups.size(), group->TabCount(), orientation);
}

BOOL CUIMainClientAreaWnd::IsTabGroup(const CWnd* window) const
{
    if (!groupsMode || window == nullptr)
        return FALSE;
    // The handles are compared as well, because a different CWnd object may stand for the same
    // window.
    for (CUITabWnd* group : tabGroups)
        if (group == window || group->GetSafeHwnd() == window->GetSafeHwnd())
            return TRUE;
    return FALSE;
}

// ---- Keeping the groups in step ----

void CUIMainClientAreaWnd::UpdateTabGroups(BOOL ensureVisible)
{
    // While stored state is loading, ApplyTabWindow adds the tabs itself, so nothing may be added
    // here. The updatingTabs flag turns away calls that arrive from the window messages this
    // method causes.
    if (loading || m_hWnd == nullptr || updatingTabs)
        return;
    updatingTabs = TRUE;
    BOOL changed = FALSE;
    HWND select = nullptr;
    // The handles are gathered before any child is touched. Restoring a child can change the Z
    // order, and a walk with GW_HWNDNEXT could then skip a window or meet one twice.
    std::vector<HWND> children;
    for (HWND hWnd = ::GetWindow(m_hWnd, GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        children.push_back(hWnd);

    for (HWND hWnd : children) {
        CUIMDIChildWnd* child = ToolkitChild(hWnd);
        if (child == nullptr)
            continue;
        // Documents in groups have no frame of their own; a maximised one
        // is restored first so that the system forgets the maximised state.
        if (::IsZoomed(hWnd))
            SendMessage(WM_MDIRESTORE, (WPARAM)hWnd);
        const DWORD frameStyles = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZE;
        // The styles are cleared only when one of them is present, which spares the other children
        // a frame change on each pass.
        if ((child->GetStyle() & frameStyles) != 0)
            child->ModifyStyle(frameStyles, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);

        CUITabWnd* group = child->tabGroup;
        // The child may remember a group that has left the list. The pointer is dropped before
        // anything is read through it, and the child is then handled like a new one.
        if (group != nullptr && GetGroupIndex(group) < 0) {
            child->tabGroup = nullptr;
            group = nullptr;
        }
        if (group != nullptr) {
            const int tab = group->TabFromWindowHandle(hWnd);
            // A visible child keeps its tab and has the label brought up to date. An empty title
            // does not overwrite the label. A hidden child loses its tab and its group, and gets a
            // tab again on a later pass once CanShowOnTab allows it.
            if (::IsWindowVisible(hWnd)) {
                CString label, text = child->GetFrameText();
                if (tab >= 0 && group->GetTabLabel(tab, label) && label != text && !text.IsEmpty()) {
                    group->SetTabLabel(tab, text);
                    changed = TRUE;
                }
            } else {
                if (tab >= 0) {
                    group->DeleteTab(tab);
                    changed = TRUE;
                }
                child->tabGroup = nullptr;
                if (group->TabCount() == 0)
                    DiscardEmptyGroup(group);
                continue;
            }
        } else {
            if (child->closing || !child->CanShowOnTab())
                continue;
            // A new child goes to the active group, else to the first one. Only when there is no
            // group at all is one created, so the first document brings the first group with it.
            group = activeGroup != nullptr ? activeGroup : (!tabGroups.empty() ? tabGroups.front() : nullptr);
            if (group == nullptr) {
                group = CreateTabStrip(nullptr);
                if (group == nullptr)
                    continue;
                tabGroups.push_back(group);
            }
            child->tabGroup = group;
            group->AppendTab(child, child->GetFrameText(), -1, TRUE);
            if (!group->IsWindowVisible())
                group->ShowWindow(SW_SHOWNOACTIVATE);
            // With several new children the last one met wins, and its tab is selected after the
            // layout.
            select = hWnd;
            changed = TRUE;
        }

        // Icons, through the group's own image list and icon map.
        const int index = GetGroupIndex(group);
        // The tab is looked up again, because the child may have received it just above.
        const int tab = group->TabFromWindowHandle(hWnd);
        if (index < 0 || tab < 0)
            continue;
        HIMAGELIST images = groupImages[index];
        if (tabOptions.tabIcons) {
            // The icon map remembers which image each icon has in this group's list. The list is
            // attached to the tabs only once there is an image to show and only if it is not the
            // one already in use.
            const int image = ImageForIcon(images, groupIcons[index], child->GetFrameIcon());
            CImageList* used = group->GetImageList();
            if (image >= 0 && (used == nullptr || used->GetSafeHandle() != images))
                group->AttachImageList(images);
            if (group->GetTabImage(tab) != image) {
                group->SetTabImage(tab, image);
                changed = TRUE;
            }
        } else if (!groupIcons[index].empty() || group->GetImageList() != nullptr) {
            // With icons switched off, the tabs let go of their images first. The map and the list
            // are then emptied together, since a map entry left behind would name an image that no
            // longer exists.
            group->DetachTabImages();
            groupIcons[index].clear();
            ImageList_RemoveAll(images);
            changed = TRUE;
        }
    }

    // The flag is cleared before the windows are placed, so from here on a nested call is no
    // longer turned away.
    updatingTabs = FALSE;
    for (CUITabWnd* group : tabGroups)
        PlaceGroupWindows(group);
    if (changed)
        RecalcFrameLayout();
    // The selection waits until every child has its group and the frame has been laid out.
    if (select != nullptr)
        SelectChildTab(select);
    if (ensureVisible && activeGroup != nullptr && activeGroup->GetActiveTab() >= 0)
        activeGroup->EnsureTabVisible(activeGroup->GetActiveTab());
}

// ---- Layout ----

void CUIMainClientAreaWnd::LayoutTabGroups(const CRect& rect)
{
    if (m_hWnd == nullptr)
        return;
    ::SetWindowPos(m_hWnd, HWND_BOTTOM, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
    if (tabGroups.empty())
        return;
    CRect client;
    GetClientRect(&client);
    // A single group takes the whole client area whatever its present size, and there is no room
    // to share.
    if (tabGroups.size() == 1) {
        CUITabWnd* group = tabGroups.front();
        group->ShowWindow(SW_SHOWNOACTIVATE);
        MoveWindowTo(group, client);
        PlaceGroupWindows(group);
        return;
    }

    const BOOL stacked = orientation == UIMDI_GROUPS_STACKED;
    std::vector<int> sizes;
    // The present window sizes are the input, so the proportions the user gave the groups by
    // dragging a border carry over to the new size. Only the dimension along the split is shared;
    // across it each group fills the client area.
    for (CUITabWnd* group : tabGroups) {
        CRect window;
        group->GetWindowRect(&window);
        sizes.push_back(stacked ? window.Height() : window.Width());
    }
    // layoutCarry keeps the pixels that could not be divided evenly from one layout to the next.
    const std::vector<UIGroupSpan> spans =
        ShareGroupSpace(sizes, stacked ? client.Height() : client.Width(), &layoutCarry);
    for (size_t i = 0; i < tabGroups.size(); ++i) {
        const UIGroupSpan& span = spans[i];
        const CRect place = stacked ? CRect(0, span.position, client.Width(), span.position + span.size)
                                    : CRect(span.position, 0, span.position + span.size, client.Height());
        MoveWindowTo(tabGroups[i], place);
        PlaceGroupWindows(tabGroups[i]);
    }
}

// Gives all windows of the group the area its tabs leave free, converted from the group's to the
// client area's coordinates, because the documents are siblings of the group and not its children.
void CUIMainClientAreaWnd::PlaceGroupWindows(CUITabWnd* group)
{
    if (group == nullptr || group->GetSafeHwnd() == nullptr || !group->IsWindowVisible() || m_hWnd == nullptr)
        return;
    CRect area = group->GetWindowArea();
    group->MapWindowPoints(this, &area);
    const int current = group->GetActiveTab();
    for (int i = 0; i < group->TabCount(); ++i) {
        CWnd* window = group->GetTabWindow(i);
        if (window == nullptr || window->GetSafeHwnd() == nullptr)
            continue;
        // The current document is raised to the top. The others get the same rectangle beneath it
        // without a redraw, so they have the right size when their tab is chosen.
        if (i == current)
            ::SetWindowPos(window->GetSafeHwnd(), HWND_TOP, area.left, area.top, area.Width(), area.Height(), SWP_NOACTIVATE);
        else
            window->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

// ---- Splitting and merging ----

CUITabWnd* CUIMainClientAreaWnd::InsertGroupBeside(CUITabWnd* target, const CRect& rect, BOOL sideBySide)
{
    // rect is in screen coordinates and should end at the far edge of target. An unknown target,
    // or a strip that cannot be created, gives null and leaves the lists and the layout unchanged.
    const int index = GetGroupIndex(target);
    if (index < 0)
        return nullptr;
    CUITabWnd* group = CreateTabStrip(nullptr);
    if (group == nullptr)
        return nullptr;
    // The image list made for the new group goes beside it.
    HIMAGELIST images = groupImages.back();
    // CreateTabStrip appended the list and the map at the end, while the group goes directly
    // behind target. With two groups and target at 0, the new list moves from index 2 to index 1,
    // where the new group will stand.
    groupImages.pop_back();
    std::map<HICON, int> icons = std::move(groupIcons.back());
    groupIcons.pop_back();
    groupImages.insert(groupImages.begin() + index + 1, images);
    groupIcons.insert(groupIcons.begin() + index + 1, std::move(icons));

    const int mode = sideBySide ? UIMDI_GROUPS_SIDE_BY_SIDE : UIMDI_GROUPS_STACKED;
    tabGroups.insert(tabGroups.begin() + index + 1, group);
    target->SetResizeMode(mode);
    // A group's resize mode belongs to the border towards the next group. Target now has a
    // neighbour behind it and needs the mode; the new group needs it only when another group
    // follows.
    if (group != tabGroups.back())
        group->SetResizeMode(mode);
    orientation = mode;

    CRect targetRect, targetOut, groupOut;
    target->GetWindowRect(&targetRect);
    // Target gives up the width or height of rect and the new group takes its place. The sum is
    // done in screen coordinates, and both results are converted afterwards.
    SplitGroupRects(targetRect, rect, sideBySide, &targetOut, &groupOut);
    ScreenToClient(&targetOut);
    ScreenToClient(&groupOut);
    MoveWindowTo(target, targetOut);
    MoveWindowTo(group, groupOut);
    group->ShowWindow(SW_SHOWNOACTIVATE);
    // The new group has no tabs yet, so only target has windows to place. MoveTabToGroup places
    // those of the new group.
    PlaceGroupWindows(target);
    return group;
}

// Takes the group out of the lists, hides it and gives its room to a neighbour. The object and its
// window stay alive: DiscardEmptyGroup decides when they go.
void CUIMainClientAreaWnd::RemoveTabGroup(CUITabWnd* group)
{
    const int index = GetGroupIndex(group);
    if (index < 0)
        return;
    CUITabWnd* neighbour = nullptr;
    // The neighbour is picked before the lists shrink and the indexes shift. It is the group
    // before, or for the first group the one after it.
    if (index == 0)
        neighbour = tabGroups.size() > 1 ? tabGroups[1] : nullptr;
    else
        neighbour = tabGroups[index - 1];

    // The tabs must let go of the image list before it is destroyed.
    group->DetachTabImages();
    if (index < (int)groupImages.size()) {
        ImageList_Destroy(groupImages[index]);
        groupImages.erase(groupImages.begin() + index);
        groupIcons.erase(groupIcons.begin() + index);
    }
    tabGroups.erase(tabGroups.begin() + index);
    if (group->GetSafeHwnd() != nullptr)
        group->ShowWindow(SW_HIDE);
    if (activeGroup == group)
        activeGroup = nullptr;
    // The last group has no border behind it, and the removal may have made another group the last
    // one.
    if (!tabGroups.empty())
        tabGroups.back()->SetResizeMode(0);
    // With one group left there is no direction to keep, and the next split may go either way.
    if (tabGroups.size() <= 1)
        orientation = UIMDI_GROUPS_UNSPLIT;

    if (neighbour != nullptr && group->GetSafeHwnd() != nullptr && m_hWnd != nullptr) {
        // A hidden window keeps its rectangle, so the union still works here. A neighbour at 0 to
        // 100 and a removed group at 100 to 250 give a neighbour from 0 to 250.
        CRect both = WindowRectIn(neighbour, this);
        both.UnionRect(&both, WindowRectIn(group, this));
        MoveWindowTo(neighbour, both);
        PlaceGroupWindows(neighbour);
    }
}

// Unlike RemoveTabGroup this also ends the window and the object, and no neighbour receives the
// room. It accepts a group that is not in the list, and the pointer is dead afterwards. Serialize
// uses it for a stored group of which no document reopened.
void CUIMainClientAreaWnd::DestroyTabGroup(CUITabWnd* group)
{
    if (group == nullptr)
        return;
    const int index = GetGroupIndex(group);
    group->DetachTabImages();
    if (index >= 0) {
        if (index < (int)groupImages.size()) {
            ImageList_Destroy(groupImages[index]);
            groupImages.erase(groupImages.begin() + index);
            groupIcons.erase(groupIcons.begin() + index);
        }
        tabGroups.erase(tabGroups.begin() + index);
        if (!tabGroups.empty())
            tabGroups.back()->SetResizeMode(0);
        if (tabGroups.size() <= 1)
            orientation = UIMDI_GROUPS_UNSPLIT;
    }
    if (activeGroup == group)
        activeGroup = nullptr;
    if (group->GetSafeHwnd() != nullptr)
        group->DestroyWindow();
    delete group;
}

void CUIMainClientAreaWnd::DiscardEmptyGroup(CUITabWnd* group)
{
    // The group leaves the lists at once in either case, so no layout or lookup finds it while its
    // drag is still ending. Callers must not use the pointer after this method.
    RemoveTabGroup(group);
    // A group emptied by its own drag deletes itself when the button comes
    // up.
    if (group->IsDragging())
        return;
    if (group->GetSafeHwnd() != nullptr)
        group->DestroyWindow();
    delete group;
}

void CUIMainClientAreaWnd::MoveTabToGroup(CUITabWnd* source, CUITabWnd* target, int index)
{
    if (source == nullptr || target == nullptr || source == target)
        return;
    // A negative index means the source's active tab, which is the one being dragged when
    // OnMoveTabComplete calls.
    if (index < 0)
        index = source->GetActiveTab();
    CUIMDIChildWnd* child = DYNAMIC_DOWNCAST(CUIMDIChildWnd, source->GetTabWindow(index));
    if (child == nullptr)
        return;
    CString label;
    // The label is read while the tab still exists, and the child is pointed at its new group
    // before the old tab goes.
    source->GetTabLabel(index, label);
    child->tabGroup = target;
    source->DeleteTab(index);
    target->AppendTab(child, label, -1, TRUE);
    if (source->TabCount() > 0) {
        PlaceGroupWindows(source);
    } else {
        // This may delete source, so nothing below refers to it. Target may also grow here by the
        // room that source leaves.
        DiscardEmptyGroup(source);
    }
    PlaceGroupWindows(target);
    SelectChildTab(child->GetSafeHwnd());
    // The moved document is the active one in its new group.
    SendMessage(WM_MDIACTIVATE, (WPARAM)child->GetSafeHwnd());
}

// ---- Dragging the border between two groups ----

LRESULT CUIMainClientAreaWnd::OnGetDragBounds(WPARAM wParam, LPARAM lParam)
{
    CUITabWnd* group = (CUITabWnd*)wParam;
    RECT* bounds = (RECT*)lParam;
    // The group pointer is followed only after GetNextGroup has found it in the list with a group
    // behind it. The last group therefore gives 0 and leaves bounds untouched.
    CUITabWnd* next = groupsMode && !tabGroups.empty() ? GetNextGroup(group) : nullptr;
    if (next == nullptr || bounds == nullptr)
        return 0;
    CRect mine, theirs;
    group->GetWindowRect(&mine);
    next->GetWindowRect(&theirs);
    CRect both;
    // The border may travel across both groups, less minGroupInset at either end, in screen
    // coordinates. Groups at 0 to 200 and 200 to 500 with an inset of 40 give a range of 40 to
    // 460.
    both.UnionRect(&mine, &theirs);
    if (orientation == UIMDI_GROUPS_SIDE_BY_SIDE)
        both.DeflateRect(minGroupInset, 0);
    else
        both.DeflateRect(0, minGroupInset);
    *bounds = both;
    return 1;
}

LRESULT CUIMainClientAreaWnd::OnDragComplete(WPARAM wParam, LPARAM lParam)
{
    CUITabWnd* group = (CUITabWnd*)wParam;
    const RECT* placed = (const RECT*)lParam;
    CUITabWnd* next = groupsMode ? GetNextGroup(group) : nullptr;
    if (next == nullptr || placed == nullptr)
        return 0;
    const CRect rect(placed);
    // The group keeps its top left corner and takes just the new size, since only its far edge was
    // dragged.
    group->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect theirs;
    next->GetWindowRect(&theirs);
    // The next group keeps its far edge and starts where the first one ends, so their sum does not
    // change. With 0 to 200 and 200 to 500, a drag to 260 makes the second group 260 to 500.
    if (orientation == UIMDI_GROUPS_SIDE_BY_SIDE)
        theirs.left = rect.right;
    else
        theirs.top = rect.bottom;
    ScreenToClient(&theirs);
    MoveWindowTo(next, theirs);
    PlaceGroupWindows(group);
    PlaceGroupWindows(next);
    return 1;
}

// ---- Carrying a tab to another group ----

void CUIMainClientAreaWnd::SetDragCursor(UINT id)
{
    // The cursors are loaded once and kept. A load that failed is tried again on the next call,
    // and meanwhile the arrow stands in. An id of 0 also gives the arrow.
    static HCURSOR allowed = nullptr;
    static HCURSOR refused = nullptr;
    if (allowed == nullptr)
        allowed = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_TABGROUP_DROP));
    if (refused == nullptr)
        refused = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_TABGROUP_NODROP));
    HCURSOR cursor = ::LoadCursorA(nullptr, IDC_ARROW);
    if (id == IDC_UI_TABGROUP_DROP && allowed != nullptr)
        cursor = allowed;
    else if (id == IDC_UI_TABGROUP_NODROP && refused != nullptr)
        cursor = refused;
    ::SetCursor(cursor);
    dragCursorId = id;
}

void CUIMainClientAreaWnd::DrawDropFeedback(const CRect& rect)
{
    // Drawing the same frame again would erase it, so an unchanged rectangle must do nothing. An
    // empty rectangle just removes the frame that is there.
    if (rect == dropFeedback)
        return;
    // The desktop's device context: the frame crosses every window.
    HDC dc = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (dc != nullptr) {
        HGDIOBJ oldBrush = ::SelectObject(dc, GetGlobalData().brushHalftone.GetSafeHandle());
        // The first call removes the old frame by inverting it again, the second draws the new
        // one. Both need the same brush, or traces of the old frame would remain.
        InvertDragFrame(dc, dropFeedback);
        InvertDragFrame(dc, rect);
        ::SelectObject(dc, oldBrush);
        ::ReleaseDC(nullptr, dc);
    }
    dropFeedback = rect;
}

LRESULT CUIMainClientAreaWnd::OnTabGroupMouseMove(WPARAM, LPARAM lParam)
{
    // The dragged group is the window that holds the mouse capture. FromHandlePermanent finds only
    // windows that already have an object, so a foreign window gives null and is ignored.
    CUITabWnd* dragging = DYNAMIC_DOWNCAST(CUITabWnd, CWnd::FromHandlePermanent(::GetCapture()));
    if (dragging == nullptr || GetGroupIndex(dragging) < 0)
        return 0;
    // The only tab of the only group has nowhere to go.
    if (tabGroups.size() == 1 && dragging->TabCount() == 1)
        return 0;
    // The casts to short keep the sign: during a capture the cursor may be left of or above the
    // group, where the coordinates are negative.
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    // Over the group's own tabs there is nothing to drop into, so the frame and the special cursor
    // go away.
    if (dragging->TabFromPoint(point) >= 0) {
        SetDragCursor(0);
        DrawDropFeedback(CRect(0, 0, 0, 0));
        return 0;
    }
    CPoint screen = point;
    dragging->ClientToScreen(&screen);
    CRect client;
    GetWindowRect(&client);
    if (!client.PtInRect(screen)) {
        SetDragCursor(IDC_UI_TABGROUP_NODROP);
        DrawDropFeedback(CRect(0, 0, 0, 0));
        return 1;
    }
    SetDragCursor(IDC_UI_TABGROUP_DROP);
    CUITabWnd* target = GroupFromScreenPoint(screen);
    if (target == nullptr) {
        DrawDropFeedback(CRect(0, 0, 0, 0));
        return 0;
    }
    // All rectangles handed over are in screen coordinates like the cursor, which is why the tab
    // area is converted.
    UITabDropInput input;
    target->GetWindowRect(&input.group);
    input.tabArea = target->GetTabArea();
    target->ClientToScreen(&input.tabArea);
    input.ownGroup = target == dragging;
    input.ownTabCount = dragging->TabCount();
    input.orientation = orientation;
    input.zoneWidth = dropZoneWidth;
    BOOL vertical = FALSE;
    const CRect feedback = ChooseTabDropFeedback(input, screen, &vertical);
    DrawDropFeedback(feedback);
    // The direction is kept next to the feedback, because OnMoveTabComplete splits with both when
    // the button comes up.
    newGroupVertical = vertical;
    return 1;
}

LRESULT CUIMainClientAreaWnd::OnCancelTabMove(WPARAM, LPARAM)
{
    DrawDropFeedback(CRect(0, 0, 0, 0));
    dragCursorId = 0;
    return 0;
}

LRESULT CUIMainClientAreaWnd::OnMoveTabComplete(WPARAM wParam, LPARAM lParam)
{
    // The feedback is copied first, since removing the frame from the screen also clears
    // dropFeedback.
    const CRect feedback = dropFeedback;
    DrawDropFeedback(CRect(0, 0, 0, 0));
    dragCursorId = 0;
    CUITabWnd* group = (CUITabWnd*)wParam;
    if (group == nullptr || GetGroupIndex(group) < 0)
        return 0;
    CPoint screen((short)LOWORD(lParam), (short)HIWORD(lParam));
    group->ClientToScreen(&screen);
    CUITabWnd* target = GroupFromScreenPoint(screen);
    if (target == nullptr)
        return 0;

    // A drop with feedback does what the feedback showed.
    if (!feedback.IsRectEmpty()) {
        CRect tabArea = target->GetTabArea();
        target->ClientToScreen(&tabArea);
        // ChooseTabDropFeedback returns either the target's tab area or the room for a new group.
        // Comparing with the tab area, computed here in the same way, tells the two apart.
        if (feedback == tabArea) {
            MoveTabToGroup(group, target, -1);
        } else if (CUITabWnd* created = InsertGroupBeside(target, feedback, newGroupVertical)) {
            MoveTabToGroup(group, created, -1);
        }
        return 0;
    }
    const int capabilities = GetGroupCapabilities();
    if (capabilities == 0)
        return 0;
    CUIMDIFrameWnd* frame = GetMDIFrame();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // A drop without feedback, in the middle of a group, is first offered to the frame's context
    // menu. The default action below runs only if the menu does not take it.
    if (frame != nullptr && frame->ShowTabContextMenu(cursor, capabilities, TRUE))
        return 0;

    if (target != group) {
        MoveTabToGroup(group, target, -1);
    } else if (group->TabCount() >= 2) {
        // Dropped on its own group, the tab gets a new group in the far half, provided another tab
        // stays behind. An unsplit area is divided side by side.
        const BOOL sideBySide = orientation != UIMDI_GROUPS_STACKED;
        CRect rect;
        target->GetWindowRect(&rect);
        if (sideBySide)
            rect.left += rect.Width() / 2;
        else
            rect.top += rect.Height() / 2;
        if (CUITabWnd* created = InsertGroupBeside(target, rect, sideBySide))
            MoveTabToGroup(group, created, -1);
    }
    return 0;
}
