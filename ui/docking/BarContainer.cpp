/*
 * Keeps the binary tree by which docked bars share their space. A node has two sides parted by a
 * slider, and a side holds a bar or a child node. Queries walk down and join what the sides
 * report, counting a bar while it is shown or while the manager is in auto-hide mode. Removing a
 * bar gives its room to the other side or moves an ancestor's slider, and a node left with one
 * part or none can be folded into its parent. Folded nodes, and destroyed ones still referenced by
 * a remembered placement, go to a process-wide list.
 */
#include "ui/docking/BarContainer.h"

#include <algorithm>

#include "framework/Archive.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"

IMPLEMENT_DYNCREATE(CUIBarContainer, CObject)

namespace {

// Nodes collapsed away. A remembered placement may still point at one, so
// they live until the process ends.
struct ReleasedNodes
{
    std::vector<CUIBarContainer*> nodes;
    ~ReleasedNodes()
    {
        // Each node is deleted once: ReleaseNode lists it only once, DestroyTree passes over
        // released nodes, and listed nodes have already been cut from their children.
        for (CUIBarContainer* pNode : nodes)
            delete pNode;
    }
};

ReleasedNodes& Released()
{
    // Created at the first release and destroyed at process exit, which is when the nodes are
    // deleted.
    static ReleasedNodes list;
    return list;
}

// Reads the window's own WS_VISIBLE bit, where IsWindowVisible would also ask the parents. A bar
// in a hidden frame still counts as shown, so the layout does not fall apart while the frame is
// hidden.
BOOL IsShown(const CWnd* pWnd)
{
    return IsLiveWindow(pWnd) && (::GetWindowLongA(pWnd->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

CSize BarMinSize(const CUIDockingControlBar* pBar)
{
    CSize size(0, 0);
    if (pBar != nullptr)
        pBar->GetMinSize(size);
    return size;
}

// Larger value in each direction on its own: 100 by 20 and 60 by 50 give 100 by 50.
CSize MaxSize(CSize a, CSize b)
{
    return CSize(std::max(a.cx, b.cx), std::max(a.cy, b.cy));
}

} // namespace

// ---- Construction ----

CUIBarContainer::CUIBarContainer()
    : CUIBarContainer(nullptr, nullptr, nullptr, nullptr)
{
}

// A new node stands alone: no parent, no references, an even share of 50 percent and loaded ids of
// -1.
CUIBarContainer::CUIBarContainer(CUIBarContainerManager* pManager, CUIDockingControlBar* pFirst,
                                 CUIDockingControlBar* pSecond, CUISlider* pSlider)
    : firstBar(pFirst), secondBar(pSecond), slider(pSlider), leftChild(nullptr), rightChild(nullptr),
      parent(nullptr), manager(pManager), share(50), horizontalFlag(FALSE), refCount(0), savedSliderStyle(0),
      savedSliderRect(0, 0, 0, 0), loadedFirstId(-1), loadedSecondId(-1), loadedSliderId(-1),
      unusedRect(0, 0, 0, 0), unusedFlag(FALSE), released(FALSE), beingDeleted(FALSE)
{
}

// The links are cleared before the subtrees go, so nothing can walk from this node into a
// half-deleted child. Bars and sliders are not deleted here; the node only points at them.
CUIBarContainer::~CUIBarContainer()
{
    beingDeleted = TRUE;
    CUIBarContainer* pLeft = leftChild;
    CUIBarContainer* pRight = rightChild;
    leftChild = nullptr;
    rightChild = nullptr;
    DestroyTree(pLeft);
    DestroyTree(pRight);
}

// Goes from the leaves upwards and cuts each node from its children before deleting it, so the
// destructor finds nothing left to delete a second time. Null is accepted.
void CUIBarContainer::DestroyTree(CUIBarContainer* pNode)
{
    if (pNode == nullptr)
        return;
    CUIBarContainer* pLeft = pNode->leftChild;
    CUIBarContainer* pRight = pNode->rightChild;
    pNode->leftChild = nullptr;
    pNode->rightChild = nullptr;
    DestroyTree(pLeft);
    DestroyTree(pRight);
    if (pNode->refCount > 0 && !pNode->released) {
        // A remembered placement still holds it: it stays, empty and cut off
        // from its group, until the process ends.
        pNode->firstBar = nullptr;
        pNode->secondBar = nullptr;
        pNode->slider = nullptr;
        pNode->parent = nullptr;
        pNode->manager = nullptr;
        pNode->ReleaseNode();
        return;
    }
    // A released node belongs to the list, which deletes it at exit.
    if (pNode->released)
        return;
    delete pNode;
}

int CUIBarContainer::CountReleasedNodes()
{
    return (int)Released().nodes.size();
}

// May be called again without harm. A second entry in the list would delete the node twice.
void CUIBarContainer::ReleaseNode()
{
    if (released)
        return;
    released = TRUE;
    Released().nodes.push_back(this);
}

// ---- What counts ----

BOOL CUIBarContainer::IsAutoHideMode() const
{
    return manager != nullptr && manager->IsAutoHideMode();
}

BOOL CUIBarContainer::BarCounts(const CUIBaseControlBar* pBar) const
{
    return pBar != nullptr && (IsShown(pBar) || IsAutoHideMode());
}

BOOL CUIBarContainer::ChildCounts(const CUIBarContainer* pChild) const
{
    return pChild != nullptr && (pChild->HasVisibleBars() || IsAutoHideMode());
}

// Common test behind IsLeftEmpty and IsRightEmpty. With includeHidden the presence of a bar
// anywhere on that side is enough; otherwise it must be shown or in auto-hide mode. Outside that
// mode, a side with one hidden bar is empty for FALSE and not empty for TRUE.
BOOL CUIBarContainer::SideCounts(BOOL leftSide, BOOL includeHidden) const
{
    const CUIDockingControlBar* pBar = GetBar(leftSide);
    const CUIBarContainer* pChild = GetChild(leftSide);
    if (pBar != nullptr && (includeHidden || BarCounts(pBar)))
        return TRUE;
    if (pChild != nullptr && (includeHidden ? !pChild->IsEmpty() : ChildCounts(pChild)))
        return TRUE;
    return FALSE;
}

// Asks for bars, not for visibility: a hidden bar keeps the tree from being empty, while a slider
// or a chain of child nodes without bars does not.
BOOL CUIBarContainer::IsEmpty() const
{
    if (firstBar != nullptr || secondBar != nullptr)
        return FALSE;
    return (leftChild == nullptr || leftChild->IsEmpty()) && (rightChild == nullptr || rightChild->IsEmpty());
}

BOOL CUIBarContainer::HasVisibleBars() const
{
    if (IsShown(firstBar) || IsShown(secondBar))
        return TRUE;
    return (leftChild != nullptr && leftChild->HasVisibleBars()) ||
           (rightChild != nullptr && rightChild->HasVisibleBars());
}

BOOL CUIBarContainer::IsLeftEmpty(BOOL includeHidden) const
{
    return !SideCounts(TRUE, includeHidden);
}

BOOL CUIBarContainer::IsRightEmpty(BOOL includeHidden) const
{
    return !SideCounts(FALSE, includeHidden);
}

// The slider decides while there is one. The stored flag serves nodes without it, such as those
// whose slider Copy has moved away.
BOOL CUIBarContainer::IsHorizontal() const
{
    if (slider != nullptr)
        return slider->IsHorizontal();
    return horizontalFlag;
}

int CUIBarContainer::CountNodes() const
{
    int count = 1;
    if (leftChild != nullptr)
        count += leftChild->CountNodes();
    if (rightChild != nullptr)
        count += rightChild->CountNodes();
    return count;
}

// Sums the references of the whole subtree, so a caller can tell whether a remembered placement
// points anywhere into it.
int CUIBarContainer::TotalReferences() const
{
    int total = refCount;
    if (leftChild != nullptr)
        total += leftChild->TotalReferences();
    if (rightChild != nullptr)
        total += rightChild->TotalReferences();
    return total;
}

CWnd* CUIBarContainer::GetFrame() const
{
    return manager != nullptr ? manager->GetDockSite() : nullptr;
}

BOOL CUIBarContainer::IsRightToLeft() const
{
    return manager != nullptr && manager->IsRightToLeft();
}

// ---- Rectangles and sizes ----

static CRect BarWindowRect(const CUIDockingControlBar* pBar)
{
    CRect rect(0, 0, 0, 0);
    if (!IsLiveWindow(pBar))
        return rect;
    pBar->GetWindowRect(&rect);
    if (rect.Width() == 0 || rect.Height() == 0) {
        // A bar never laid out yet claims its minimum from its corner.
        CSize least = BarMinSize(pBar);
        if (rect.Width() == 0)
            rect.right = rect.left + least.cx;
        if (rect.Height() == 0)
            rect.bottom = rect.top + least.cy;
    }
    return rect;
}

// Joins both sides into one rectangle in screen coordinates, empty when nothing counts.
// includeHidden applies to this node's own bars and children; further down only what counts is
// included.
void CUIBarContainer::GetWindowRect(CRect& rect, BOOL includeHidden) const
{
    rect.SetRectEmpty();
    for (int side = 0; side < 2; side++) {
        const BOOL left = side == 0;
        const CUIDockingControlBar* pBar = GetBar(left);
        if (pBar != nullptr && (includeHidden || BarCounts(pBar))) {
            CRect bar = BarWindowRect(pBar);
            if (rect.IsRectEmpty())
                rect = bar;
            else if (!bar.IsRectEmpty())
                rect.UnionRect(&rect, &bar);
        }
        const CUIBarContainer* pChild = GetChild(left);
        if (pChild != nullptr && (includeHidden || ChildCounts(pChild))) {
            CRect child;
            pChild->GetWindowRect(child, FALSE);
            if (rect.IsRectEmpty())
                rect = child;
            else if (!child.IsRectEmpty())
                rect.UnionRect(&rect, &child);
        }
    }
}

// A bar takes precedence over a child on the same side. Its rectangle is returned even when it is
// hidden; includeHidden matters only for a child.
CRect CUIBarContainer::GetSideRect(BOOL leftSide, BOOL includeHidden) const
{
    CRect rect(0, 0, 0, 0);
    if (const CUIDockingControlBar* pBar = GetBar(leftSide))
        rect = BarWindowRect(pBar);
    else if (const CUIBarContainer* pChild = GetChild(leftSide))
        pChild->GetWindowRect(rect, includeHidden);
    return rect;
}

// Bar and child of one side are not added up; the larger value in each direction is the minimum.
// With onlyCounting, hidden parts ask for no room.
CSize CUIBarContainer::PartMinSize(BOOL leftSide, BOOL onlyCounting) const
{
    CSize size(0, 0);
    const CUIDockingControlBar* pBar = GetBar(leftSide);
    if (pBar != nullptr && (!onlyCounting || BarCounts(pBar)))
        size = MaxSize(size, BarMinSize(pBar));
    const CUIBarContainer* pChild = GetChild(leftSide);
    if (pChild != nullptr && (!onlyCounting || ChildCounts(pChild))) {
        CSize child;
        pChild->GetMinSize(child);
        size = MaxSize(size, child);
    }
    return size;
}

void CUIBarContainer::GetMinSize(CSize& size) const
{
    const BOOL sliderShown = slider != nullptr && (IsShown(slider) || IsAutoHideMode());
    if (!sliderShown) {
        size = MaxSize(BarMinSize(firstBar), BarMinSize(secondBar));
        if (ChildCounts(leftChild))
            leftChild->GetMinSize(size);
        if (ChildCounts(rightChild))
            rightChild->GetMinSize(size);
        return;
    }
    // Parts that do not count stay at 0 by 0 and add nothing to the sums below.
    CSize parts[4] = {CSize(0, 0), CSize(0, 0), CSize(0, 0), CSize(0, 0)};
    if (BarCounts(firstBar))
        parts[0] = BarMinSize(firstBar);
    if (BarCounts(secondBar))
        parts[1] = BarMinSize(secondBar);
    if (ChildCounts(leftChild))
        leftChild->GetMinSize(parts[2]);
    if (ChildCounts(rightChild))
        rightChild->GetMinSize(parts[3]);
    size = CSize(0, 0);
    const int t = slider->GetThickness();
    // Sizes add up along the split and the largest wins across it. Bars of 100 by 50 and 80 by 30
    // with a slider 4 thick need 100 by 84 under a horizontal slider (50 + 30 + 4) and 184 by 50
    // beside a vertical one (100 + 80 + 4).
    for (const CSize& part : parts) {
        if (slider->IsHorizontal()) {
            size.cx = std::max(size.cx, part.cx);
            size.cy += part.cy;
        } else {
            size.cy = std::max(size.cy, part.cy);
            size.cx += part.cx;
        }
    }
    if (slider->IsHorizontal())
        size.cy += t;
    else
        size.cx += t;
}

void CUIBarContainer::GetMinSizeLeft(CSize& size) const
{
    size = PartMinSize(TRUE, TRUE);
}

void CUIBarContainer::GetMinSizeRight(CSize& size) const
{
    size = PartMinSize(FALSE, TRUE);
}

// The coarsest step of the subtree wins. The result is -1 when no bar or child gives a larger one.
int CUIBarContainer::GetResizeStep() const
{
    int step = -1;
    if (firstBar != nullptr)
        step = std::max(step, firstBar->GetResizeStep());
    if (secondBar != nullptr)
        step = std::max(step, secondBar->GetResizeStep());
    if (leftChild != nullptr)
        step = std::max(step, leftChild->GetResizeStep());
    if (rightChild != nullptr)
        step = std::max(step, rightChild->GetResizeStep());
    return step;
}

// Reads the share from whatever fills the side, the bar before the child. An empty side reports
// the even 50.
int CUIBarContainer::GetSideShare(BOOL leftSide) const
{
    if (const CUIDockingControlBar* pBar = GetBar(leftSide))
        return pBar->GetContainerShare();
    if (const CUIBarContainer* pChild = GetChild(leftSide))
        return pChild->share;
    return 50;
}

void CUIBarContainer::SetSideShare(BOOL leftSide, int percent)
{
    if (CUIDockingControlBar* pBar = GetBar(leftSide))
        pBar->SetContainerShare(percent);
    if (CUIBarContainer* pChild = GetChild(leftSide))
        pChild->share = percent;
}

// ---- Structure ----

CUIBarContainer* CUIBarContainer::FindNode(const CObject* pObject, FindKind kind)
{
    // Without this test a null object would match the first node with an empty slot.
    if (pObject == nullptr)
        return nullptr;
    // The kind selects which one pointer is compared; the search takes this node first, then the
    // left subtree, then the right. Only pointers are compared, so the object itself is never
    // read.
    switch (kind) {
    case FindFirstBar:
        if (static_cast<const CObject*>(firstBar) == pObject)
            return this;
        break;
    case FindSecondBar:
        if (static_cast<const CObject*>(secondBar) == pObject)
            return this;
        break;
    case FindSlider:
        if (static_cast<const CObject*>(slider) == pObject)
            return this;
        break;
    case FindNodeItself:
        if (static_cast<const CObject*>(this) == pObject)
            return this;
        break;
    }
    if (leftChild != nullptr)
        if (CUIBarContainer* pFound = leftChild->FindNode(pObject, kind))
            return pFound;
    if (rightChild != nullptr)
        return rightChild->FindNode(pObject, kind);
    return nullptr;
}

void CUIBarContainer::SetBar(CUIDockingControlBar* pBar, BOOL leftSide)
{
    (leftSide ? firstBar : secondBar) = pBar;
}

// Sets the link in both directions. The child that was there before is neither deleted nor told,
// so the caller must have taken care of it.
void CUIBarContainer::SetChild(CUIBarContainer* pNode, BOOL leftSide)
{
    (leftSide ? leftChild : rightChild) = pNode;
    if (pNode != nullptr)
        pNode->parent = this;
}

void CUIBarContainer::SetSlider(CUISlider* pSlider)
{
    slider = pSlider;
}

void CUIBarContainer::SetManager(CUIBarContainerManager* pManager, BOOL recursive)
{
    manager = pManager;
    if (!recursive)
        return;
    if (leftChild != nullptr)
        leftChild->SetManager(pManager, TRUE);
    if (rightChild != nullptr)
        rightChild->SetManager(pManager, TRUE);
}

// Hooks pNode in at the slot of a bar that both trees hold. The bar is read from pNode's given
// side, and its old slot here is emptied, because pNode now carries it. Take this node as A and B,
// and pNode as B and C with LeftSide: B is found in the second slot, and the result is A beside
// the node of B and C. FALSE means that nothing was changed.
BOOL CUIBarContainer::AttachAsSibling(CUIBarContainer* pNode, Side side)
{
    if (pNode == nullptr)
        return FALSE;
    CUIDockingControlBar* pBar = pNode->GetBar(side == LeftSide);
    if (pBar == nullptr)
        return FALSE;
    if (CUIBarContainer* pHolder = FindNode(pBar, FindFirstBar)) {
        pHolder->firstBar = nullptr;
        pHolder->SetChild(pNode, TRUE);
        return TRUE;
    }
    if (CUIBarContainer* pHolder = FindNode(pBar, FindSecondBar)) {
        pHolder->secondBar = nullptr;
        pHolder->SetChild(pNode, FALSE);
        return TRUE;
    }
    return FALSE;
}

// Counts remembered placements, not owners. A count of zero does not delete the node; it only
// allows it to be folded.
int CUIBarContainer::AddRef()
{
    return ++refCount;
}

int CUIBarContainer::Release()
{
    const int count = --refCount;
    // The collapse may take the node (and its group) away: nothing of this
    // object is touched after it.
    if (count <= 0)
        CollapseIfSingle(TRUE);
    return count;
}

// Children go first, so a node that loses its content through them can be folded in the same pass.
void CUIBarContainer::CollapseEmpty()
{
    if (leftChild != nullptr)
        leftChild->CollapseEmpty();
    if (rightChild != nullptr)
        rightChild->CollapseEmpty();
    // Run before saving: the group must not go away under the writer.
    if (parent != nullptr)
        CollapseIfSingle(FALSE);
}

// Folds a node with one part or none into its parent. If N holds only B and its parent holds X and
// N, the parent ends up with X and B. Nodes that are referenced, released or without a manager
// stay as they are.
void CUIBarContainer::CollapseIfSingle(BOOL checkGroup)
{
    if (released || manager == nullptr || refCount > 0)
        return;
    const int parts = (firstBar != nullptr) + (secondBar != nullptr) + (leftChild != nullptr) + (rightChild != nullptr);
    if (parts > 1)
        return;
    // The root, its direct children and a node whose slider owns the manager are never folded.
    // With checkGroup the manager is asked to look at its default slider instead.
    if ((slider != nullptr && slider->OwnsManager()) || parent == nullptr || parent->parent == nullptr) {
        if (checkGroup)
            manager->CheckDefaultSlider();
        return;
    }

    CUIBarContainer* pParent = parent;
    // The side is noted before the unlinking, so the remaining part lands exactly where this node
    // was.
    const BOOL leftOfParent = pParent->leftChild == this;
    if (leftOfParent)
        pParent->leftChild = nullptr;
    else
        pParent->rightChild = nullptr;
    if (firstBar != nullptr || secondBar != nullptr)
        pParent->SetBar(firstBar != nullptr ? firstBar : secondBar, leftOfParent);
    else if (leftChild != nullptr || rightChild != nullptr)
        pParent->SetChild(leftChild != nullptr ? leftChild : rightChild, leftOfParent);
    // The parts now belong to the parent. Left in place, these pointers would let the list's final
    // delete take live child nodes with it.
    firstBar = nullptr;
    secondBar = nullptr;
    leftChild = nullptr;
    rightChild = nullptr;
    parent = nullptr;

    // The slider is unhooked from the node, then from its manager, and destroyed last, so neither
    // still points at it when its window goes.
    CUISlider* pSlider = slider;
    slider = nullptr;
    if (pSlider != nullptr) {
        if (CUIBarContainerManager* pManager = pSlider->GetContainerManager())
            pManager->RemoveSlider(pSlider);
        if (IsLiveWindow(pSlider))
            pSlider->DestroyWindow();
    }
    ReleaseNode();
}

// Moves more than it copies: shown bars and a shown slider change over to the new tree, and the
// source slots become null. Hidden ones stay in the source. The new nodes have no references,
// whatever the source had.
CUIBarContainer* CUIBarContainer::Copy(CUIBarContainer* pNewParent)
{
    CUIBarContainer* pCopy = manager != nullptr ? manager->NewContainer() : new CUIBarContainer;
    pCopy->manager = manager;
    pCopy->parent = pNewParent;
    pCopy->share = share;
    // Must be read while the source still has its slider, which may move to the copy further down.
    pCopy->horizontalFlag = IsHorizontal();
    if (IsShown(firstBar)) {
        pCopy->firstBar = firstBar;
        firstBar = nullptr;
    }
    if (IsShown(secondBar)) {
        pCopy->secondBar = secondBar;
        secondBar = nullptr;
    }
    if (leftChild != nullptr)
        pCopy->leftChild = leftChild->Copy(pCopy);
    if (rightChild != nullptr)
        pCopy->rightChild = rightChild->Copy(pCopy);
    if (IsShown(slider)) {
        pCopy->slider = slider;
        // The source keeps the style, client rectangle and direction of the slider it gives away.
        savedSliderStyle = slider->GetSliderStyle();
        slider->GetClientRect(&savedSliderRect);
        horizontalFlag = slider->IsHorizontal();
        slider = nullptr;
    }
    return pCopy;
}

// Drops pointers to bars the manager no longer knows. The bars are not read here, as they may
// already be deleted. A node without a manager keeps its own bars but still passes the call on.
void CUIBarContainer::ForgetDeadBars()
{
    if (manager != nullptr) {
        if (firstBar != nullptr && !manager->KnowsBar(firstBar))
            firstBar = nullptr;
        if (secondBar != nullptr && !manager->KnowsBar(secondBar))
            secondBar = nullptr;
    }
    if (leftChild != nullptr)
        leftChild->ForgetDeadBars();
    if (rightChild != nullptr)
        rightChild->ForgetDeadBars();
}

void CUIBarContainer::UpdateSliderVisibility()
{
    if (leftChild != nullptr)
        leftChild->UpdateSliderVisibility();
    if (rightChild != nullptr)
        rightChild->UpdateSliderVisibility();
    if (IsLiveWindow(slider)) {
        // A slider is useful only between two sides that count. When the last shown bar of one
        // side is hidden, the slider goes too, except in auto-hide mode, where hidden bars count
        // as well.
        const BOOL both = SideCounts(TRUE, FALSE) && SideCounts(FALSE, FALSE);
        slider->ShowWindow(both ? SW_SHOW : SW_HIDE);
    }
}

BOOL CUIBarContainer::IsBarKnownToDockManager(CUIBaseControlBar* pBar) const
{
    CUIFrameDockManager* pDockManager = CUIDockingHelper::FindDockManager(GetFrame());
    if (pDockManager == nullptr || pBar == nullptr)
        return FALSE;
    const std::vector<CUIBaseControlBar*>& bars = pDockManager->GetBars();
    // A search for the pointer in the dock manager's list; the bar itself is not read. A null bar
    // or a missing dock manager gives FALSE.
    return std::find(bars.begin(), bars.end(), pBar) != bars.end();
}

// ---- Removing ----

void CUIBarContainer::RemoveBar(CUIBaseControlBar* pBar)
{
    // Looks through the first slots of the whole tree before the second ones. A bar found in
    // neither changes nothing.
    if (CUIBarContainer* pNode = FindNode(pBar, FindFirstBar))
        pNode->RemoveBarFromNode(pBar, LeftSide);
    else if (CUIBarContainer* pSecond = FindNode(pBar, FindSecondBar))
        pSecond->RemoveBarFromNode(pBar, RightSide);
}

// Empties the bar's slot and gives its room away: to the other bar, else to the other child, else
// by moving the slider of the nearest ancestor that still holds a bar.
void CUIBarContainer::RemoveBarFromNode(CUIBaseControlBar* pBar, Side side)
{
    // Collects window moves so that they appear together. The 10 is only a first estimate, which
    // Windows enlarges when needed.
    HDWP hdwp = ::BeginDeferWindowPos(10);
    CRect rect;
    // Measured while the bar is still in its slot, so that the rectangle includes the room to be
    // given away.
    GetWindowRect(rect, FALSE);
    const BOOL left = side == LeftSide;
    const BOOL removed = pBar != nullptr && static_cast<CUIBaseControlBar*>(GetBar(left)) == pBar;
    if (removed) {
        CRect removedRect(0, 0, 0, 0);
        if (IsLiveWindow(pBar))
            pBar->GetWindowRect(&removedRect);
        SetBar(nullptr, left);
        CUIDockingControlBar* pOtherBar = GetBar(!left);
        CUIBarContainer* pOtherChild = GetChild(!left);
        if (pOtherBar != nullptr) {
            if (IsLiveWindow(pOtherBar) && !rect.IsRectEmpty())
                pOtherBar->CalcResizedRect(rect);
        } else if (pOtherChild != nullptr && !pOtherChild->IsEmpty()) {
            // The rectangle is in screen coordinates, while the resize works in the frame's client
            // area, hence the conversion of a copy.
            CRect client = rect;
            if (CWnd* pFrame = GetFrame())
                if (IsLiveWindow(pFrame))
                    pFrame->ScreenToClient(&client);
            hdwp = ResizeContainer(client, hdwp, FALSE);
        } else {
            // This node has nothing left, so the climb passes over ancestors that hold no bar
            // either, not even a hidden one.
            CUIBarContainer* pAncestor = parent;
            while (pAncestor != nullptr && pAncestor->IsEmpty())
                pAncestor = pAncestor->parent;
            if (pAncestor != nullptr && pAncestor->slider != nullptr) {
                CUISlider* pAncestorSlider = pAncestor->slider;
                const BOOL horizontal = pAncestorSlider->IsHorizontal();
                const int extent = horizontal ? removedRect.Height() : removedRect.Width();
                // Deliberately more than the freed room: a bar 100 wide and a slider 4 thick give
                // 4 + 200 + 2 = 206. The sign below points to the empty side, negative for left
                // and positive for right.
                const int amount = pAncestorSlider->GetThickness() + 2 * extent + 2;
                if (pAncestor->IsLeftEmpty(FALSE))
                    pAncestor->MoveSplitter(-amount, !horizontal, FALSE, TRUE, hdwp);
                else if (pAncestor->IsRightEmpty(FALSE))
                    pAncestor->MoveSplitter(amount, !horizontal, TRUE, TRUE, hdwp);
            }
        }
    }
    if (hdwp != nullptr)
        ::EndDeferWindowPos(hdwp);
    if (slider == nullptr) {
        // The root keeps nothing; subtrees it still had only survive when
        // they hold panes.
        firstBar = nullptr;
        secondBar = nullptr;
        for (int i = 0; i < 2; i++) {
            // A reference to the member, so setting it to null below really empties the node's
            // slot before the subtree is destroyed.
            CUIBarContainer*& pChild = i == 0 ? leftChild : rightChild;
            if (pChild != nullptr && pChild->IsEmpty()) {
                CUIBarContainer* pGone = pChild;
                pChild = nullptr;
                DestroyTree(pGone);
            }
        }
    }
}
