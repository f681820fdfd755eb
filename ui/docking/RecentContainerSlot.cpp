/*
 * Remembers one container, or a second one in its place when a pair of bars was saved, and keeps a
 * counted reference on it. Pointer changes go through Hold and Drop, with the new reference taken
 * before the old one is released. SaveContainer fills the slot from live bars, the assign methods
 * copy it from another slot, and the destructor gives the references back through Reset.
 */
#include "ui/docking/RecentContainerSlot.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/DockingControlBar.h"

const CRect CUIRecentContainerSlot::kDefaultRect(0, 0, 30, 30);

CUIRecentContainerSlot::CUIRecentContainerSlot()
    : rect(kDefaultRect), proportion(kDefaultProportion), firstSide(TRUE), container(nullptr),
      secondContainer(nullptr)
{
}

CUIRecentContainerSlot::~CUIRecentContainerSlot()
{
    Reset();
}

void CUIRecentContainerSlot::Hold(CUIBarContainer* pContainer)
{
    if (pContainer != nullptr)
        pContainer->AddRef();
}

void CUIRecentContainerSlot::Drop(CUIBarContainer* pContainer)
{
    // A container that is being deleted is taking its whole tree down; its
    // count no longer matters and releasing it would collapse it mid-way.
    if (pContainer != nullptr && !pContainer->IsBeingDeleted())
        pContainer->Release();
}

void CUIRecentContainerSlot::SetContainer(CUIBarContainer* pContainer)
{
    // Taken before the old one is dropped: setting the same container again would otherwise let
    // its count reach zero in between.
    Hold(pContainer);
    CUIBarContainer* old = container;
    container = pContainer;
    Drop(old);
}

void CUIRecentContainerSlot::SetSecondContainer(CUIBarContainer* pContainer)
{
    Hold(pContainer);
    CUIBarContainer* old = secondContainer;
    secondContainer = pContainer;
    Drop(old);
}

void CUIRecentContainerSlot::Reset()
{
    SetContainer(nullptr);
    SetSecondContainer(nullptr);
}

// Bars that are not docking panes, and null, count as having the default share of 50.
static int ShareOf(const CUIBaseControlBar* pBar)
{
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return static_cast<const CUIDockingControlBar*>(pBar)->GetContainerShare();
    return CUIRecentContainerSlot::kDefaultProportion;
}

void CUIRecentContainerSlot::SaveContainer(CUIBarContainer* pContainer, CUIBaseControlBar* pBar,
                                           CUIBaseControlBar* pSecondBar)
{
    // One reference is enough, because the container ends up in exactly one of the two members
    // below.
    Hold(pContainer);
    // With a second bar given, both the side and the share describe that bar, while the rectangle
    // is still taken from pBar.
    const CUIBaseControlBar* pSideBar = pSecondBar != nullptr ? pSecondBar : pBar;
    // Worked out before the old references go, since releasing them may change the container tree.
    // A null container gives FALSE.
    firstSide = pContainer != nullptr && pSideBar != nullptr &&
                static_cast<const CUIBaseControlBar*>(pContainer->GetFirstBar()) == pSideBar;
    CUIBarContainer* oldContainer = container;
    CUIBarContainer* oldSecond = secondContainer;
    // Both members are cleared before the releases, so code that runs during a release finds no
    // stale pointer here.
    container = nullptr;
    secondContainer = nullptr;
    Drop(oldContainer);
    Drop(oldSecond);

    // In screen coordinates; without a live window the previous rectangle stays.
    if (pBar != nullptr && ::IsWindow(pBar->GetSafeHwnd()))
        pBar->GetWindowRect(&rect);
    if (pSecondBar != nullptr) {
        secondContainer = pContainer;
        proportion = ShareOf(pSecondBar);
    } else {
        container = pContainer;
        proportion = ShareOf(pBar);
    }
}

void CUIRecentContainerSlot::AssignPartial(const CUIRecentContainerSlot& other)
{
    if (&other == this)
        return;
    // The setters take this slot's own references, so both slots can be reset independently.
    // firstSide keeps its old value.
    SetContainer(other.container);
    rect = other.rect;
    proportion = other.proportion;
    SetSecondContainer(other.secondContainer);
    valueList = other.valueList;
}

void CUIRecentContainerSlot::Assign(const CUIRecentContainerSlot& other)
{
    AssignPartial(other);
    firstSide = other.firstSide;
}
