/*
 * Records where a pane floats or is docked and hands that place back later. SaveCurrentPlacement
 * looks at the pane's mini frame first and its slider second, fills the matching slot, and then
 * turns the slot's screen rectangle into client coordinates of the frame or dock site. Sliders and
 * floating frames are remembered by window handle, so a later reader has to check that the window
 * still exists.
 */
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/frame/BaseControlBar.h"

const CRect CUIRecentPlacement::kDefaultFloatRect(10, 10, 110, 110);
const DWORD CUIRecentPlacement::kDefaultAlignment = CBRS_ALIGN_LEFT;

CUIRecentPlacement::CUIRecentPlacement(CUIControlBar* pOwner)
    : recentFloatRect(kDefaultFloatRect), recentAlignment(kDefaultAlignment), recentRowIndex(0),
      recentDockBar(nullptr), recentRow(nullptr), recentSlider(nullptr), recentFloatingFrame(nullptr),
      recentDockedRect(0, 0, 0, 0), owner(pOwner)
{
}

static CRect ScreenToClientOf(HWND hWnd, CRect rect)
{
    // A RECT is mapped as two points, and the null source window stands for the screen. Without a
    // live target window the rectangle comes back unchanged, still in screen coordinates.
    if (hWnd != nullptr && ::IsWindow(hWnd))
        ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

void CUIRecentPlacement::SaveCurrentPlacement(CUIBarContainer* pContainer, CUIBaseControlBar* pBar)
{
    // Other kinds of bar have no container slots to fill, so nothing is recorded for them.
    if (owner == nullptr || !owner->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return;
    CUIDockingControlBar* pPane = static_cast<CUIDockingControlBar*>(owner);

    CUISlider* pSlider = nullptr;
    // The neighbour's slider is preferred over the pane's own, which is asked for when the
    // neighbour is absent, is no docking pane or has no slider.
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        pSlider = static_cast<CUIDockingControlBar*>(pBar)->GetHostSlider();
    if (pSlider == nullptr)
        pSlider = pPane->GetHostSlider();

    // A pane of a multi-pane frame floats too, though it shares the frame.
    CUIMiniFrameWnd* pFrame = pPane->GetParentMiniFrame();
    if (pFrame != nullptr) {
        HWND hOld = nullptr;
        // The old frame is noted before its handle is overwritten, and just when the handle still
        // leads to a mini frame object; a handle alone may be out of date.
        if (recentFloatingFrame != nullptr && UI_PERMANENT_AS(CUIMiniFrameWnd, recentFloatingFrame) != nullptr)
            hOld = recentFloatingFrame;
        floatingSlot.SaveContainer(pContainer, pPane, pBar);
        recentFloatingFrame = pFrame->GetSafeHwnd();
        // Must follow SaveContainer, which has just written the rectangle in screen coordinates.
        floatingSlot.rect = ScreenToClientOf(recentFloatingFrame, floatingSlot.rect);
        pFrame->GetWindowRect(&recentFloatRect);
        // The frame the pane came from may now hold nothing; it checks
        // itself once this change has settled.
        if (hOld != nullptr && hOld != recentFloatingFrame)
            ::PostMessageA(hOld, GetCheckEmptyMiniFrameMessage(), 0, 0);
        return;
    }
    // Reached just when the pane has no mini frame, so a floating pane never overwrites the docked
    // record even if it has a slider.
    if (pSlider != nullptr) {
        dockedSlot.SaveContainer(pContainer, pPane, pBar);
        CWnd* pDockSite = pPane->GetDockSiteFrame();
        dockedSlot.rect = ScreenToClientOf(pDockSite != nullptr ? pDockSite->GetSafeHwnd() : nullptr, dockedSlot.rect);
        recentSlider = pSlider->GetSafeHwnd();
        recentAlignment = pSlider->GetCurrentAlignment();
        return;
    }
    // Neither floating nor docked: the floating slot gives up its containers but still takes the
    // pane's window rectangle and share. The docked slot is left alone, so the way back to the
    // dock survives.
    recentFloatingFrame = nullptr;
    floatingSlot.SaveContainer(nullptr, pPane, nullptr);
}

// Copies one half and leaves the other as it was. The dock bar, row, row index and docked
// rectangle belong to neither half here; Assign copies those.
void CUIRecentPlacement::CopyFrom(BOOL docked, const CUIRecentPlacement& other)
{
    if (&other == this)
        return;
    if (docked) {
        recentAlignment = other.recentAlignment;
        recentSlider = other.recentSlider;
        dockedSlot.AssignPartial(other.dockedSlot);
    } else {
        recentFloatRect = other.recentFloatRect;
        recentFloatingFrame = other.recentFloatingFrame;
        floatingSlot.AssignPartial(other.floatingSlot);
    }
}

void CUIRecentPlacement::Assign(const CUIRecentPlacement& other)
{
    if (&other == this)
        return;
    // The owner is left out on purpose of use: the target goes on describing its own bar. The dock
    // bar and row are copied as plain pointers, with no ownership.
    recentFloatRect = other.recentFloatRect;
    recentAlignment = other.recentAlignment;
    recentRowIndex = other.recentRowIndex;
    recentDockBar = other.recentDockBar;
    recentRow = other.recentRow;
    recentSlider = other.recentSlider;
    recentFloatingFrame = other.recentFloatingFrame;
    recentDockedRect = other.recentDockedRect;
    dockedSlot.Assign(other.dockedSlot);
    floatingSlot.Assign(other.floatingSlot);
}

CUIBarContainer* CUIRecentPlacement::GetRecentContainer(BOOL docked) const
{
    return GetSlot(docked).GetContainer();
}

CUIBarContainer* CUIRecentPlacement::GetRecentSecondContainer(BOOL docked) const
{
    return GetSlot(docked).GetSecondContainer();
}

CRect CUIRecentPlacement::GetRecentSlotRect(BOOL docked) const
{
    return GetSlot(docked).rect;
}

int CUIRecentPlacement::GetRecentProportion(BOOL docked) const
{
    return GetSlot(docked).proportion;
}

BOOL CUIRecentPlacement::GetRecentFirstSide(BOOL docked) const
{
    return GetSlot(docked).firstSide;
}

const std::vector<HWND>& CUIRecentPlacement::GetRecentValueList(BOOL docked) const
{
    return GetSlot(docked).valueList;
}

void CUIRecentPlacement::SetRecentValueList(const std::vector<HWND>& list, BOOL docked)
{
    GetSlot(docked).valueList = list;
}

CUISlider* CUIRecentPlacement::GetRecentSlider() const
{
    // The slider may have been destroyed since it was recorded, so the handle is tested before it
    // is looked up.
    if (recentSlider == nullptr || !::IsWindow(recentSlider))
        return nullptr;
    return UI_PERMANENT_AS(CUISlider, recentSlider);
}
