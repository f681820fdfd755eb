/*
 * Keeps a group of docked panes and the sliders between them in two forms: a tree of two-part
 * container nodes that carries the layout, and the flat lists bars and sliders that carry order
 * and membership. Create must run first, since it sets the frame and builds the root. An insertion
 * computes rectangles with CalcSplitRects, moves the windows, makes a slider and hangs a new node
 * into the tree. Merging another group moves its visible windows to this frame and joins its tree
 * or a copy of it. RemoveBar stores the list order with the pane, and InsertBarIntoRecentSlot uses
 * it to put the pane back. Slider ids come from one counter shared by all groups.
 */
#include "ui/docking/BarContainerManager.h"

#include <algorithm>

#include "framework/Archive.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"

IMPLEMENT_DYNCREATE(CUIBarContainerManager, CObject)

int CUIBarContainerManager::nextSliderId = 1;

namespace {

BOOL IsShown(const CWnd* pWnd)
{
    // Reads the window's own WS_VISIBLE bit, unlike IsWindowVisible, which also requires visible
    // parents. A pane therefore still counts as shown while the frame around it is hidden.
    return IsLiveWindow(pWnd) && (::GetWindowLongA(pWnd->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

DWORD MirrorAlignment(DWORD alignment)
{
    // Only left and right trade places. Top, bottom and any other value pass through unchanged.
    if (alignment == CBRS_ALIGN_LEFT)
        return CBRS_ALIGN_RIGHT;
    if (alignment == CBRS_ALIGN_RIGHT)
        return CBRS_ALIGN_LEFT;
    return alignment;
}

std::vector<CUIBaseControlBar*> ToBarVector(const CObList& list)
{
    std::vector<CUIBaseControlBar*> result;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CObject* pObject = list.GetNext(pos);
        if (pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
            result.push_back(static_cast<CUIBaseControlBar*>(pObject));
    }
    return result;
}

} // namespace

// ---- List order ----

int FindReturnPosition(const std::vector<HWND>& remembered, HWND self, const std::vector<HWND>& currentList)
{
    // Returns the index of the entry to insert after, or -1 when no remembered predecessor is
    // left. Without its own handle in the remembered order a pane has no known place, which also
    // gives -1.
    auto own = std::find(remembered.begin(), remembered.end(), self);
    if (own == remembered.end())
        return -1;
    // Walks back from the pane to its nearest earlier neighbour that is still listed. With
    // remembered {A, B, C, D}, self D and a current list {A, X, B}, C is missing and B is found,
    // so the result is 2.
    for (auto it = own; it != remembered.begin();) {
        --it;
        auto found = std::find(currentList.begin(), currentList.end(), *it);
        if (found != currentList.end())
            return (int)(found - currentList.begin());
    }
    return -1;
}

// ---- Slider ids ----

int CUIBarContainerManager::TakeSliderId()
{
    // Hands out the current value and moves the counter on. After kMaxSliderId it restarts at 1,
    // so an id can come round again, and CreateSlider has to test for that.
    const int id = nextSliderId;
    nextSliderId = id >= kMaxSliderId ? 1 : id + 1;
    return id;
}

// Moves the shared counter past an id chosen by the caller, so that later automatic ids do not
// repeat it. With the counter at 5, noting 7 moves it to 8, while noting 3 changes nothing.
void CUIBarContainerManager::NoteSliderId(int id)
{
    if (id < nextSliderId)
        return;
    // The ids wrap before they could overflow; CreateSlider skips ids its
    // group still uses.
    nextSliderId = id >= kMaxSliderId ? 1 : id + 1;
}

BOOL CUIBarContainerManager::IsValidSliderId(int id)
{
    // -1 is accepted because CreateSlider takes it as a request for a fresh id.
    return id == -1 || (id >= 0 && id <= kMaxSliderId);
}

// ---- Construction ----

CUIBarContainerManager::CUIBarContainerManager()
    : bars(10), sliders(10), root(nullptr), containerClass(nullptr), defaultSlider(nullptr), ownsTree(TRUE),
      frame(nullptr), resizing(FALSE)
{
}

CUIBarContainerManager::~CUIBarContainerManager()
{
    // After AddManagerBesideBar has joined this tree to another group without copying, the nodes
    // belong to that group and must survive this object.
    if (!ownsTree)
        return;
    // The inner sliders and the panes a failed or unapplied load made have
    // no use without the group; they go with it.
    DestroyLoadedWindows();
    // The member is cleared before the nodes are destroyed, so a call back into this manager
    // during the teardown finds no tree and takes its null path.
    CUIBarContainer* pRoot = root;
    root = nullptr;
    CUIBarContainer::DestroyTree(pRoot);
}

BOOL CUIBarContainerManager::Create(CWnd* pFrame, CUISlider* pDefaultSlider, CRuntimeClass* pContainerClass)
{
    frame = pFrame;
    defaultSlider = pDefaultSlider;
    containerClass = pContainerClass;
    // A second call replaces the frame, slider and node class but keeps an existing tree with its
    // contents.
    if (root == nullptr)
        root = NewContainer();
    return TRUE;
}

CUIBarContainer* CUIBarContainerManager::NewContainer() const
{
    CUIBarContainer* pNode = nullptr;
    // The node class is chosen at run time. If it cannot create an object, or creates one that is
    // not a CUIBarContainer, the object is deleted and a plain CUIBarContainer is used, so callers
    // get a node either way.
    if (containerClass != nullptr) {
        CObject* pObject = containerClass->CreateObject();
        if (pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CUIBarContainer)))
            pNode = static_cast<CUIBarContainer*>(pObject);
        else
            delete pObject;
    }
    if (pNode == nullptr)
        pNode = new CUIBarContainer;
    pNode->SetManager(const_cast<CUIBarContainerManager*>(this), FALSE);
    return pNode;
}

// ---- Queries ----

BOOL CUIBarContainerManager::IsAutoHideMode() const
{
    return defaultSlider != nullptr && defaultSlider->IsAutoHideMode();
}

BOOL CUIBarContainerManager::IsInMiniFrame() const
{
    return frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd));
}

BOOL CUIBarContainerManager::IsRightToLeft() const
{
    return IsLiveWindow(frame) && (frame->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

std::vector<CUIDockingControlBar*> CUIBarContainerManager::GetBars() const
{
    // Builds a separate vector, so callers can change the bars list while they loop over the
    // result. Entries of another class are skipped.
    std::vector<CUIDockingControlBar*> result;
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;)
        if (CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, bars.GetNext(pos)))
            result.push_back(pPane);
    return result;
}

BOOL CUIBarContainerManager::IsEmpty() const
{
    return bars.IsEmpty();
}

int CUIBarContainerManager::CountNodes() const
{
    return root != nullptr ? root->CountNodes() : 0;
}

int CUIBarContainerManager::TotalReferences() const
{
    return root != nullptr ? root->TotalReferences() : 0;
}

CWnd* CUIBarContainerManager::GetDockSite() const
{
    return frame;
}

CUIDockingControlBar* CUIBarContainerManager::GetFirstBar() const
{
    return bars.IsEmpty() ? nullptr : DYNAMIC_DOWNCAST(CUIDockingControlBar, bars.GetHead());
}

CUIDockingControlBar* CUIBarContainerManager::GetFirstVisibleBar() const
{
    for (CUIDockingControlBar* pPane : GetBars())
        if (IsShown(pPane))
            return pPane;
    return nullptr;
}

int CUIBarContainerManager::CountVisibleBars() const
{
    int count = 0;
    for (CUIDockingControlBar* pPane : GetBars())
        if (IsShown(pPane))
            count++;
    return count;
}

// Asks the tree, whereas CountVisibleBars tests the windows in the bars list.
BOOL CUIBarContainerManager::HasVisibleBars() const
{
    return root != nullptr && root->HasVisibleBars();
}

BOOL CUIBarContainerManager::HasFloatableBars() const
{
    for (CUIDockingControlBar* pPane : GetBars())
        if (pPane->CanFloat())
            return TRUE;
    return FALSE;
}

BOOL CUIBarContainerManager::IsResizableInLayout() const
{
    for (CUIDockingControlBar* pPane : GetBars())
        if (pPane->IsResizableInLayout())
            return TRUE;
    return FALSE;
}

// One pane that refuses tabbing decides for the whole group. An empty group answers TRUE.
BOOL CUIBarContainerManager::AllBarsCanBeTabbed() const
{
    for (CUIDockingControlBar* pPane : GetBars())
        if (!pPane->AllowsTabbing())
            return FALSE;
    return TRUE;
}

BOOL CUIBarContainerManager::ReservedQuery() const
{
    return FALSE;
}

void CUIBarContainerManager::GetMinSize(CSize& size) const
{
    size = CSize(0, 0);
    if (root != nullptr)
        root->GetMinSize(size);
}

// The rectangle is in screen coordinates, or empty when there is no tree.
void CUIBarContainerManager::GetRootRect(CRect& rect) const
{
    rect.SetRectEmpty();
    if (root != nullptr)
        root->GetWindowRect(rect, FALSE);
}

// Finds the part of the root rectangle that panes and sliders leave free. Windows are tested for
// being live, not for being visible, so hidden ones still count as covering their place.
void CUIBarContainerManager::GetUncoveredRect(CRect& rect) const
{
    GetRootRect(rect);
    CRect covered(0, 0, 0, 0);
    auto add = [&covered](const CWnd* pWnd) {
        if (!IsLiveWindow(pWnd))
            return;
        CRect window;
        pWnd->GetWindowRect(&window);
        if (covered.IsRectEmpty())
            covered = window;
        else
            covered.UnionRect(&covered, &window);
    };
    for (CUIDockingControlBar* pPane : GetBars())
        add(pPane);
    for (POSITION pos = sliders.GetHeadPosition(); pos != nullptr;)
        add(static_cast<CUISlider*>(sliders.GetNext(pos)));
    // The framework's subtraction: what is left when the covered part takes
    // a whole side of the rectangle, else the rectangle itself.
    if (!covered.IsRectEmpty()) {
        CRect rest;
        // SubtractRect returns zero when nothing is left. With a root of (0,0,300,200) and a
        // covered part of (0,0,200,200) the rest is (200,0,300,200). A covered part of
        // (50,50,100,100) spans no full side, so the whole root rectangle comes back.
        if (!rest.SubtractRect(&rect, &covered))
            rest.SetRectEmpty();
        rect = rest;
    }
}

// Searches the tree for the node that holds the bar directly. The flag first tells which of its
// two slots matched, and it is also FALSE when nothing is found, so test the returned pointer
// before using it.
CUIBarContainer* CUIBarContainerManager::FindContainerOfBar(const CUIBaseControlBar* pBar, BOOL& first) const
{
    first = FALSE;
    if (root == nullptr || pBar == nullptr)
        return nullptr;
    if (CUIBarContainer* pNode = root->FindNode(pBar, CUIBarContainer::FindFirstBar)) {
        first = TRUE;
        return pNode;
    }
    return root->FindNode(pBar, CUIBarContainer::FindSecondBar);
}

CUIBarContainer* CUIBarContainerManager::FindNodeOfSlider(CUISlider* pSlider) const
{
    return root != nullptr && pSlider != nullptr ? root->FindNode(pSlider, CUIBarContainer::FindSlider) : nullptr;
}

CUIDockingControlBar* CUIBarContainerManager::FindBarById(int id) const
{
    for (CUIDockingControlBar* pPane : GetBars())
        if (IsLiveWindow(pPane) && pPane->GetDlgCtrlID() == id)
            return pPane;
    // A pane that is not listed under this id may still be in the tree as a tab, so the nodes are
    // asked last.
    return root != nullptr ? root->FindBarByTabId(id) : nullptr;
}

// More than a query: a bar that fails the test is also dropped from the bars list. It passes when
// its window is live and it either holds at least one tab or, if not a tabbed bar, has a control
// id other than -1. The tree is not touched.
BOOL CUIBarContainerManager::KnowsBar(CUIBaseControlBar* pBar)
{
    if (IsLiveWindow(pBar)) {
        if (pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar))) {
            if (static_cast<CUIBaseTabbedBar*>(static_cast<CUIControlBar*>(pBar))->GetTabCount() > 0)
                return TRUE;
        } else if (pBar->GetDlgCtrlID() != -1) {
            return TRUE;
        }
    }
    if (POSITION pos = bars.Find(pBar))
        bars.RemoveAt(pos);
    return FALSE;
}

void CUIBarContainerManager::ForgetDeadBars()
{
    if (root != nullptr)
        root->ForgetDeadBars();
}

// ---- The lists ----

void CUIBarContainerManager::AppendBar(CUIDockingControlBar* pBar)
{
    if (pBar != nullptr && bars.Find(pBar) == nullptr)
        bars.AddTail(pBar);
}

void CUIBarContainerManager::InsertInBarList(CUIDockingControlBar* pBar, CUIDockingControlBar* pNeighbour,
                                             BOOL after)
{
    // Taking out the old entry first turns a repeated insert into a move and keeps the list free
    // of duplicates. The neighbour is looked up afterwards, and if it is not listed the pane goes
    // to the tail.
    if (POSITION old = bars.Find(pBar))
        bars.RemoveAt(old);
    POSITION pos = bars.Find(pNeighbour);
    if (pos == nullptr)
        bars.AddTail(pBar);
    else if (after)
        bars.InsertAfter(pos, pBar);
    else
        bars.InsertBefore(pos, pBar);
}

// Appends to the caller's lists in group order without clearing them. The group's own lists stay
// as they are; a caller that takes the windows over follows with RemoveVisible.
void CUIBarContainerManager::CollectVisible(CObList& panes, CObList& sliderList) const
{
    for (CUIDockingControlBar* pPane : GetBars())
        if (IsShown(pPane))
            panes.AddTail(pPane);
    for (POSITION pos = sliders.GetHeadPosition(); pos != nullptr;) {
        CObject* pObject = sliders.GetNext(pos);
        if (IsShown(static_cast<CUISlider*>(pObject)))
            sliderList.AddTail(pObject);
    }
}

// Counterpart of CollectVisible with the same visibility test, so it drops the entries that were
// collected as long as no window is shown or hidden in between. No window is destroyed and the
// tree keeps its nodes.
void CUIBarContainerManager::RemoveVisible()
{
    for (CObList* pList : {&bars, &sliders}) {
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            // GetNext moves pos on, so the current position is kept for RemoveAt, and pos stays
            // valid after the removal.
            POSITION here = pos;
            CWnd* pWnd = static_cast<CWnd*>(pList->GetNext(pos));
            if (IsShown(pWnd))
                pList->RemoveAt(here);
        }
    }
}

// Also takes over sliders in AddManagerBesideBar. Adopting the same slider twice leaves a single
// list entry.
void CUIBarContainerManager::AdoptLoadedSlider(CUISlider* pSlider)
{
    if (pSlider == nullptr)
        return;
    pSlider->SetContainerManager(this);
    if (sliders.Find(pSlider) == nullptr)
        sliders.AddTail(pSlider);
}

void CUIBarContainerManager::RemoveSlider(CUISlider* pSlider)
{
    if (POSITION pos = sliders.Find(pSlider))
        sliders.RemoveAt(pos);
    // The back pointer is cleared only if it still names this group, so a slider that another
    // group has already adopted keeps its new owner. The slider itself is not destroyed here.
    if (pSlider != nullptr && pSlider->GetContainerManager() == this)
        pSlider->SetContainerManager(nullptr);
    if (CUIBarContainer* pNode = FindNodeOfSlider(pSlider))
        pNode->SetSlider(nullptr);
}

// ---- Adding, inserting, replacing, removing ----

void CUIBarContainerManager::AddBar(CUIDockingControlBar* pBar)
{
    if (root == nullptr || pBar == nullptr)
        return;
    // TRUE selects the first slot of the root. Placing a pane next to others is the work of
    // InsertBarBeside.
    root->SetBar(pBar, TRUE);
    AppendBar(pBar);
}

// Splits the existing rectangle into new pane, slider and remainder along one axis; on the other
// axis all three get the full extent of the existing one. All rectangles must be in the same
// coordinates. An alignment other than top, bottom or left is handled as right.
void CUIBarContainerManager::CalcSplitRects(CRect& existingRect, CRect& newRect, CRect& sliderRect,
                                            DWORD& sliderStyle, DWORD alignment, CSize newMinSize)
{
    // The minimum size raises the wish, but the cap of half the existing extent is applied later
    // and wins. With an existing width of 400, a minimum of 250 still gives a new width of 200.
    if (newRect.Width() < newMinSize.cx)
        newRect.right = newRect.left + newMinSize.cx;
    if (newRect.Height() < newMinSize.cy)
        newRect.bottom = newRect.top + newMinSize.cy;

    const int t = kSliderThickness;
    if (alignment == CBRS_ALIGN_TOP || alignment == CBRS_ALIGN_BOTTOM) {
        sliderStyle = UISS_HORZ;
        const int extent = std::min(existingRect.Height() / 2, (int)newRect.Height());
        newRect.left = sliderRect.left = existingRect.left;
        newRect.right = sliderRect.right = existingRect.right;
        if (alignment == CBRS_ALIGN_TOP) {
            newRect.top = existingRect.top;
            newRect.bottom = newRect.top + extent;
            sliderRect.top = newRect.bottom;
            sliderRect.bottom = sliderRect.top + t;
            existingRect.top = sliderRect.bottom;
        } else {
            newRect.bottom = existingRect.bottom;
            newRect.top = newRect.bottom - extent;
            sliderRect.bottom = newRect.top;
            sliderRect.top = sliderRect.bottom - t;
            existingRect.bottom = sliderRect.top;
        }
        return;
    }
    sliderStyle = UISS_VERT;
    // Example for left alignment: an existing pane from x 0 to 400 and a new width of 150 give
    // min(200, 150) = 150. The new pane takes 0 to 150, the slider 150 to 150 + t, and the
    // existing pane keeps 150 + t to 400.
    const int extent = std::min(existingRect.Width() / 2, (int)newRect.Width());
    newRect.top = sliderRect.top = existingRect.top;
    newRect.bottom = sliderRect.bottom = existingRect.bottom;
    if (alignment == CBRS_ALIGN_LEFT) {
        newRect.left = existingRect.left;
        newRect.right = newRect.left + extent;
        sliderRect.left = newRect.right;
        sliderRect.right = sliderRect.left + t;
        existingRect.left = sliderRect.right;
    } else {
        newRect.right = existingRect.right;
        newRect.left = newRect.right - extent;
        sliderRect.right = newRect.left;
        sliderRect.left = sliderRect.right - t;
        existingRect.right = sliderRect.left;
    }
}

// Creates, shows and registers a slider window, but does not place it in the tree; the caller does
// that with SetSlider. Returns null when the window cannot be created, and then the sliders list
// is unchanged.
CUISlider* CUIBarContainerManager::CreateSlider(CRect rect, DWORD style, int id)
{
    CUISlider* pSlider = new CUISlider(FALSE, frame);
    if (id == -1)
        id = TakeSliderId();
    else
        NoteSliderId(id);
    // With n sliders at most n ids are in use, so n + 1 different candidates are enough to reach a
    // free one. If ids 4 and 5 exist, 4 is requested and the counter stands at 5, the loop tries
    // 4, 5 and then settles on 6.
    for (int guard = 0; guard < sliders.GetCount() + 1; guard++) {
        BOOL used = FALSE;
        for (POSITION pos = sliders.GetHeadPosition(); pos != nullptr && !used;)
            used = static_cast<CUISlider*>(sliders.GetNext(pos))->GetSliderId() == id;
        if (!used)
            break;
        id = TakeSliderId();
    }
    if (!pSlider->CreateEx(0, style, rect, frame, (UINT)id)) {
        delete pSlider;
        return nullptr;
    }
    pSlider->ShowWindow(SW_SHOW);
    pSlider->SetContainerManager(this);
    sliders.AddTail(pSlider);
    return pSlider;
}

// Puts a pane on the given side of one already in the group: list order first, then window
// positions, then the slider and a new node holding both panes.
BOOL CUIBarContainerManager::InsertBarBeside(CUIDockingControlBar* pNewBar, CUIDockingControlBar* pExistingBar,
                                             DWORD alignment)
{
    if (root == nullptr || pNewBar == nullptr || bars.Find(pExistingBar) == nullptr)
        return FALSE;
    // Left and top list the new pane before the existing one, right and bottom after it. Any other
    // alignment is refused before a list entry or a window has changed.
    if (alignment == CBRS_ALIGN_LEFT || alignment == CBRS_ALIGN_TOP)
        InsertInBarList(pNewBar, pExistingBar, FALSE);
    else if (alignment == CBRS_ALIGN_RIGHT || alignment == CBRS_ALIGN_BOTTOM)
        InsertInBarList(pNewBar, pExistingBar, TRUE);
    else
        return FALSE;

    // In a right-to-left frame left and right trade places for the rectangles and the node's
    // slots. The list order above keeps the alignment the caller gave.
    const DWORD split = IsRightToLeft() ? MirrorAlignment(alignment) : alignment;
    CRect existingRect;
    pExistingBar->GetWindowRect(&existingRect);
    // Positions for child windows are relative to the frame, so the screen rectangles are
    // converted before the split is calculated.
    existingRect = ScreenRectToClient(frame, existingRect);
    CRect newRect;
    pNewBar->GetWindowRect(&newRect);
    newRect = ScreenRectToClient(frame, newRect);
    CSize least;
    pNewBar->GetMinSize(least);
    CRect sliderRect;
    DWORD style = 0;
    CalcSplitRects(existingRect, newRect, sliderRect, style, split, least);

    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    pExistingBar->SetBarWindowPos(nullptr, existingRect.left, existingRect.top, existingRect.Width(),
                                  existingRect.Height(), flags);
    pNewBar->SetBarWindowPos(nullptr, newRect.left, newRect.top, newRect.Width(), newRect.Height(), flags);

    CUISlider* pSlider = CreateSlider(sliderRect, style, -1);
    if (pSlider == nullptr)
        return FALSE;
    // The first slot holds the left or upper part, so the new pane goes there when it is split off
    // at the left or top.
    const BOOL newFirst = split == CBRS_ALIGN_LEFT || split == CBRS_ALIGN_TOP;
    CUIBarContainer* pNode = NewContainer();
    pNode->SetBar(newFirst ? pNewBar : pExistingBar, TRUE);
    pNode->SetBar(newFirst ? pExistingBar : pNewBar, FALSE);
    pNode->SetSlider(pSlider);
    // The side names the slot of the new node that holds the pane already in the tree. A new pane
    // placed at the left sits in the first slot, so the existing one is on RightSide.
    if (!root->AttachAsSibling(pNode, newFirst ? CUIBarContainer::RightSide : CUIBarContainer::LeftSide)) {
        delete pNode;
        return FALSE;
    }
    return TRUE;
}

// Places a whole subtree next to a pane. The alignment describes where the subtree goes relative
// to the pane, and the subtree plays the part of the new pane in CalcSplitRects. Its windows must
// already be children of this frame, since their positions are set in its client coordinates.
BOOL CUIBarContainerManager::InsertBesideContainer(CUIDockingControlBar* pBar, CUIBarContainer* pNode,
                                                   DWORD alignment)
{
    if (root == nullptr || pBar == nullptr || pNode == nullptr)
        return FALSE;
    const DWORD split = IsRightToLeft() ? MirrorAlignment(alignment) : alignment;
    CRect barRect;
    pBar->GetWindowRect(&barRect);
    barRect = ScreenRectToClient(frame, barRect);
    CRect nodeRect;
    pNode->GetWindowRect(nodeRect, FALSE);
    nodeRect = ScreenRectToClient(frame, nodeRect);
    CSize least;
    pNode->GetMinSize(least);
    CRect sliderRect;
    DWORD style = 0;
    CalcSplitRects(barRect, nodeRect, sliderRect, style, split, least);

    pBar->SetBarWindowPos(nullptr, barRect.left, barRect.top, barRect.Width(), barRect.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    pNode->ResizeContainer(nodeRect, nullptr, TRUE);
    pNode->MoveTo(nodeRect.left, nodeRect.top);

    CUISlider* pSlider = CreateSlider(sliderRect, style, -1);
    if (pSlider == nullptr)
        return FALSE;
    // The reverse of the test in InsertBarBeside: a subtree placed at the right or bottom leaves
    // the pane in the first slot.
    const BOOL barFirst = split == CBRS_ALIGN_RIGHT || split == CBRS_ALIGN_BOTTOM;
    CUIBarContainer* pJoin = NewContainer();
    pJoin->SetSlider(pSlider);
    pJoin->SetBar(pBar, barFirst);
    pJoin->SetChild(pNode, !barFirst);
    ::SetWindowPos(pSlider->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!root->AttachAsSibling(pJoin, barFirst ? CUIBarContainer::LeftSide : CUIBarContainer::RightSide)) {
        // The subtree is detached before the joining node is deleted, because it still belongs to
        // the caller, which either destroys its copy or leaves the original with the other group.
        pJoin->SetChild(nullptr, !barFirst);
        delete pJoin;
        return FALSE;
    }
    return TRUE;
}

void CUIBarContainerManager::UpdateAfterMerge()
{
    if (root == nullptr)
        return;
    root->UpdateSliderVisibility();
    root->CalcShare();
}

// Merges the visible panes and sliders of another group next to pBar. With copy set, the other
// group keeps its own nodes and this one gets duplicates; otherwise the nodes themselves change
// owner. pBar must be in both the tree and the bars list.
BOOL CUIBarContainerManager::AddManagerBesideBar(CUIDockingControlBar* pBar, DWORD alignment,
                                                 CUIBarContainerManager* pOther, BOOL copy)
{
    if (pOther == nullptr || pOther == this || pOther->root == nullptr)
        return FALSE;
    CObList panes;
    CObList otherSliders;
    pOther->CollectVisible(panes, otherSliders);
    BOOL first = FALSE;
    if (root == nullptr || FindContainerOfBar(pBar, first) == nullptr || bars.Find(pBar) == nullptr)
        return FALSE;

    CUIBarContainer* pTree;
    if (copy) {
        pTree = pOther->root->Copy(nullptr);
        pTree->SetManager(this, TRUE);
        pOther->RemoveVisible();
    } else {
        pTree = pOther->root;
    }

    std::vector<CUIBaseControlBar*> windows = ToBarVector(panes);
    for (CUIBaseControlBar* pSlider : ToBarVector(otherSliders))
        windows.push_back(pSlider);
    // The windows change parent before the insertion, which measures and moves them in the client
    // coordinates of the new frame.
    CUIDockingHelper::ReparentBars(windows, frame, FALSE);

    if (!InsertBesideContainer(pBar, pTree, alignment)) {
        CUIDockingHelper::ReparentBars(windows, pOther->frame, FALSE);
        if (copy)
            CUIBarContainer::DestroyTree(pTree);
        return FALSE;
    }

    const BOOL before = alignment == CBRS_ALIGN_LEFT || alignment == CBRS_ALIGN_TOP;
    CUIDockingControlBar* pNeighbour = pBar;
    // Keeps the incoming order on both sides. Merging {A, B} into {P, Q} at P gives {A, B, P, Q}
    // when inserting before, since each pane lands directly before P. Inserting after gives {P, A,
    // B, Q}, because the neighbour advances with each pane.
    for (POSITION pos = panes.GetHeadPosition(); pos != nullptr;) {
        CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, panes.GetNext(pos));
        if (pPane == nullptr)
            continue;
        if (before) {
            InsertInBarList(pPane, pBar, FALSE);
        } else {
            InsertInBarList(pPane, pNeighbour, TRUE);
            pNeighbour = pPane;
        }
    }
    for (POSITION pos = otherSliders.GetHeadPosition(); pos != nullptr;)
        AdoptLoadedSlider(static_cast<CUISlider*>(otherSliders.GetNext(pos)));
    if (!copy) {
        // Ownership passes only once the insertion has succeeded. From here on the other group's
        // destructor leaves the shared nodes alone.
        pOther->ownsTree = FALSE;
        pTree->SetManager(this, TRUE);
    }

    for (CUIDockingControlBar* pPane : GetBars()) {
        pPane->EnableCaption(TRUE);
        if (IsLiveWindow(pPane))
            pPane->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    UpdateAfterMerge();
    return TRUE;
}

// Fills an empty group with the visible content of another and registers the panes with the
// frame's dock manager. The empty root and the dock manager are checked before anything moves, so
// a refusal leaves both groups as they were.
BOOL CUIBarContainerManager::AddManager(CUIBarContainerManager* pOther, BOOL registerAtHead)
{
    if (pOther == nullptr || pOther == this || pOther->root == nullptr || root == nullptr || !root->IsEmpty())
        return FALSE;
    CUIFrameDockManager* pDockManager = CUIDockingHelper::FindDockManager(frame);
    if (pDockManager == nullptr)
        return FALSE;

    bars.RemoveAll();
    sliders.RemoveAll();
    pOther->CollectVisible(bars, sliders);
    pOther->RemoveVisible();

    CUIBarContainer* pCopy = pOther->root->Copy(root);
    pCopy->SetManager(this, TRUE);
    // The copied tree becomes the first child of the existing root instead of replacing it, so
    // pointers to the root stay valid.
    root->SetChild(pCopy, TRUE);

    std::vector<CUIBaseControlBar*> windows = ToBarVector(bars);
    for (CUIBaseControlBar* pSlider : ToBarVector(sliders))
        windows.push_back(pSlider);
    CUIDockingHelper::ReparentBars(windows, frame, FALSE);
    for (POSITION pos = sliders.GetHeadPosition(); pos != nullptr;)
        static_cast<CUISlider*>(sliders.GetNext(pos))->SetContainerManager(this);

    for (CUIDockingControlBar* pPane : GetBars()) {
        // With a default slider, each pane is given that slider's window as host and its current
        // alignment before it is registered.
        if (defaultSlider != nullptr) {
            pPane->SetHostSlider(defaultSlider->GetSafeHwnd());
            pPane->SetAlignment(defaultSlider->GetCurrentAlignment());
        }
        pDockManager->RegisterControlBar(pPane, !registerAtHead);
        pPane->EnableCaption(TRUE);
    }
    UpdateAfterMerge();
    return TRUE;
}

BOOL CUIBarContainerManager::AttachManagerAsTabs(CUIDockingControlBar* pTarget, CUIBarContainerManager* pOther)
{
    if (pOther == nullptr || pTarget == nullptr || bars.Find(pTarget) == nullptr)
        return FALSE;
    CObList panes;
    CObList ignored;
    // Works on a collected list, so changes to the other group's bars while panes are being
    // attached do not disturb the loop. The sliders are collected only because CollectVisible
    // fills both lists; tabs need none.
    pOther->CollectVisible(panes, ignored);
    for (POSITION pos = panes.GetHeadPosition(); pos != nullptr;) {
        CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, panes.GetNext(pos));
        if (pPane == nullptr || pPane == pTarget)
            continue;
        CUIDockingControlBar* pTabbed = nullptr;
        pPane->AttachAsTab(pTarget, UIDM_OUTLINE_END, TRUE, pTabbed);
    }
    return TRUE;
}

CUIBaseControlBar* CUIBarContainerManager::InsertBarIntoRecentSlot(CUIDockingControlBar* pPane,
                                                                   CUIBarContainer* pNode)
{
    // The node is looked up in this tree by pointer before it is used, so a remembered node that
    // has left the tree gives null.
    if (root == nullptr || pPane == nullptr || pNode == nullptr ||
        root->FindNode(pNode, CUIBarContainer::FindNodeItself) == nullptr)
        return nullptr;

    auto restoreSlider = [this](CUIBarContainer* pAt) {
        // A saved style of 0 means there is no slider to recreate, and a node that still has its
        // slider keeps it.
        if (pAt->GetSlider() != nullptr || pAt->GetSavedSliderStyle() == 0)
            return;
        if (CUISlider* pSlider = CreateSlider(pAt->GetSavedSliderRect(), pAt->GetSavedSliderStyle(), -1))
            pAt->SetSlider(pSlider);
    };
    // A node that still holds something needs only its own slider back. An empty one restores
    // sliders upwards through its ancestors as well, stopping below the root, whose parent is
    // null.
    if (!pNode->IsEmpty()) {
        restoreSlider(pNode);
    } else {
        for (CUIBarContainer* pUp = pNode; pUp != nullptr && pUp->GetParentNode() != nullptr;
             pUp = pUp->GetParentNode())
            restoreSlider(pUp);
    }

    CUIBaseControlBar* pResult = pNode->RestorePaneIntoSlot(pPane);
    // When the node returns something other than the pane itself, the caller gets that result and
    // the bars list is left unchanged.
    if (pResult != static_cast<CUIBaseControlBar*>(pPane))
        return pResult;

    root->UpdateSliderVisibility();
    const BOOL docked = !IsInMiniFrame();
    std::vector<HWND> current;
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;)
        current.push_back(static_cast<CWnd*>(bars.GetNext(pos))->GetSafeHwnd());
    // Docked and floating groups remember separate orders, so the frame type selects the list to
    // search. A result of -1 puts the pane at the head; otherwise it goes directly after the
    // neighbour found.
    const int after = FindReturnPosition(pPane->GetRecentPlacement().GetRecentValueList(docked),
                                         pPane->GetSafeHwnd(), current);
    if (POSITION old = bars.Find(pPane))
        bars.RemoveAt(old);
    if (after < 0) {
        bars.AddHead(pPane);
    } else {
        POSITION pos = bars.FindIndex(after);
        if (pos != nullptr)
            bars.InsertAfter(pos, pPane);
        else
            bars.AddTail(pPane);
    }
    return pPane;
}

// Takes the bar out of the tree and the list but does not destroy it. The bar is expected in the
// tree; if no node holds it, FALSE is returned and the list is not touched.
BOOL CUIBarContainerManager::RemoveBar(CUIBaseControlBar* pBar)
{
    BOOL first = FALSE;
    CUIBarContainer* pNode = FindContainerOfBar(pBar, first);
    if (root == nullptr || pNode == nullptr)
        return FALSE;
    pNode->RemoveBarFromNode(pBar, first ? CUIBarContainer::LeftSide : CUIBarContainer::RightSide);
    root->UpdateSliderVisibility();
    // With one part gone this node's slider has nothing to divide, so it is hidden rather than
    // destroyed.
    if (CUISlider* pSlider = pNode->GetSlider())
        if (IsLiveWindow(pSlider))
            pSlider->ShowWindow(SW_HIDE);

    if (POSITION pos = bars.Find(pBar)) {
        if (pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar))) {
            // The order is stored while the bar is still listed. FindReturnPosition looks for the
            // bar's own handle first, so storing it after the removal would lose the place.
            std::vector<HWND> handles;
            for (POSITION at = bars.GetHeadPosition(); at != nullptr;)
                handles.push_back(static_cast<CWnd*>(bars.GetNext(at))->GetSafeHwnd());
            static_cast<CUIControlBar*>(pBar)->GetRecentPlacement().SetRecentValueList(handles, !IsInMiniFrame());
        }
        bars.RemoveAt(pos);
    }
    // A node nobody remembers does not stay behind with one part; the group
    // itself is left to the slider, which decides whether it ends.
    if (pNode != root)
        pNode->CollapseIfSingle(FALSE);
    return TRUE;
}

BOOL CUIBarContainerManager::ReplaceBar(CUIDockingControlBar* pOldBar, CUIDockingControlBar* pNewBar)
{
    // No replacement, or the same pane twice, counts as success and changes nothing.
    if (pNewBar == nullptr || pOldBar == pNewBar)
        return TRUE;
    POSITION pos = bars.Find(pOldBar);
    // An old bar that is not listed has no place to pass on, so the new one is appended to the
    // list and the tree stays as it is.
    if (pos == nullptr) {
        AppendBar(pNewBar);
        return TRUE;
    }
    BOOL first = FALSE;
    if (CUIBarContainer* pNode = FindContainerOfBar(pOldBar, first))
        pNode->SetBar(pNewBar, first);
    // An earlier entry of the new bar is dropped first so that it is not listed twice. Inserting
    // behind the old bar and then removing that one keeps the position: replacing B by X turns {A,
    // B, C} into {A, B, X, C} and then {A, X, C}.
    if (POSITION listed = bars.Find(pNewBar))
        bars.RemoveAt(listed);
    pos = bars.Find(pOldBar);
    bars.InsertAfter(pos, pNewBar);
    bars.RemoveAt(pos);
    return TRUE;
}
