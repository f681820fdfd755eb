/*
 * Keeps one frame's bars and floating mini frames in lists, lays the bars out around the client
 * area, and hides, shows, finds and docks them. A layout runs in three steps: ArrangeDockingLayout
 * measures the bars into strips, CutDockingStrips cuts the strips off the client rectangle in list
 * order, and the windows are then moved. The order of the bars list therefore decides which bar
 * lies further out, and the registration methods exist to control that order. The arranging and
 * inRecalc flags turn away nested calls, and loops whose calls may change a list walk a copy of
 * it. ShowAllBars and SwitchPreviewMode share one list of hidden windows, so each checks the
 * other's state before touching it.
 */
#include "ui/docking/DockManager.h"

#include <algorithm>

#include "framework/App.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/FrameVariants.h"
#include "ui/extras/OleCntrFrameWnd.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/UIReBar.h"
#include "ui/frame/Workspace.h"

namespace {

template <class T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Removes the first match only, which is enough here because the registration methods refuse a
// pointer that is already listed. The result tells a caller whether there was anything to remove.
template <class T>
bool EraseValue(std::vector<T>& list, const T& value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Ties a frame to its manager. The frame pointer is only compared, not followed, so looking
// through the entries needs no live frame.
struct ManagerEntry
{
    const CWnd* frame;
    CUIFrameDockManager* manager;
};

// Frames that are none of the toolkit's frame kinds (the tests' frames) find
// their manager here.
std::vector<ManagerEntry>& AttachedManagers()
{
    // Built at the first call, so code that runs during static initialisation also gets a
    // constructed list.
    static std::vector<ManagerEntry> managers;
    return managers;
}

// A checked cast that passes null through and gives null for a window of another kind; derived
// classes count as a match. Callers can test the result alone, without a null check of their own
// first.
CWnd* OfKind(const CWnd* pWnd, CRuntimeClass* pClass)
{
    return pWnd != nullptr && pWnd->IsKindOf(pClass) ? const_cast<CWnd*>(pWnd) : nullptr;
}

// T needs MFC runtime class information, and the static_cast relies on the IsKindOf test in
// OfKind. pWnd is evaluated once.
#define As(T, pWnd) static_cast<T*>(OfKind((pWnd), RUNTIME_CLASS(T)))

// The pane an auto-hide slider holds: the first bar of its group.
CUIBaseControlBar* PaneOfSlider(CUIBaseControlBar* pSlider)
{
    CUISlider* slider = As(CUISlider, pSlider);
    return slider != nullptr ? slider->GetFirstBar() : nullptr;
}

// The tab of a tabbed pane with that control id.
CWnd* FindTabById(CUIBaseTabbedBar* pTabbed, UINT id)
{
    CUIBaseTabWnd* pTabs = pTabbed->GetUnderlyingWindow();
    if (!IsLiveWindow(pTabs))
        return nullptr;
    for (int i = 0; i < pTabs->GetTabCount(); i++) {
        CWnd* pTab = pTabs->GetTabWnd(i);
        // A tab whose window is gone is passed over, because a control id can only be asked of a
        // live window.
        if (IsLiveWindow(pTab) && (UINT)pTab->GetDlgCtrlID() == id)
            return pTab;
    }
    return nullptr;
}

} // namespace

// ---- Library-wide statics ----

DWORD CUIFrameDockManager::dockingMode = UIDOCK_MODE_OUTLINE;
int CUIFrameDockManager::dockSensitivity = 15;
BOOL CUIFrameDockManager::restoringLayout = FALSE;
int CUIFrameDockManager::defaultSlideStyle = 1;
const char* const CUIFrameDockManager::dockManagersSection = "ORDockManagers";
// Null means that HoverNow reads the system tick count.
UIDockClock CUIFrameDockManager::hoverClock = nullptr;
int CUIFrameDockManager::autoHideButtonOption = 0;
int CUIFrameDockManager::paneCaptionMenuButton = 0;

// Smart mode is stored with the immediate bit added, so a test for that bit succeeds in smart mode
// too. Other values are stored as given.
void CUIFrameDockManager::SetGlobalDockingMode(DWORD mode)
{
    // Smart docking always drags the frame itself.
    dockingMode = mode == UIDOCK_MODE_SMART ? (UIDOCK_MODE_SMART | UIDOCK_MODE_IMMEDIATE) : mode;
}

void CUIFrameDockManager::SetHoverClock(UIDockClock clock) { hoverClock = clock; }

// GetTickCount wraps to zero after about 49.7 days, so these times should be compared by unsigned
// difference, not by which one is larger.
DWORD CUIFrameDockManager::HoverNow() { return hoverClock != nullptr ? hoverClock() : ::GetTickCount(); }

// ---- Construction ----

CUIFrameDockManager::CUIFrameDockManager()
    : printPreview(FALSE), allBarsHidden(FALSE), arranging(FALSE), inSize(FALSE), clientRect(0, 0, 0, 0),
      enabled(TRUE), updateLocked(FALSE), frame(nullptr), outerDockingArea(0, 0, 0, 0), enabledEdges(0),
      inRecalc(FALSE), loadFailed(FALSE), smartDocking(nullptr)
{
    bars.reserve(10);
    miniFrames.reserve(10);
}

// Deletes the smart docking controller, which the manager owns. The bars and mini frames are
// listed by plain pointer, and clearing those lists does not delete the windows.
CUIFrameDockManager::~CUIFrameDockManager()
{
    delete smartDocking;
    smartDocking = nullptr;
    auto& managers = AttachedManagers();
    // Without this the shared list would keep a dangling pointer, and FromFrame would hand it out
    // for the frame.
    managers.erase(std::remove_if(managers.begin(), managers.end(),
                                  [this](const ManagerEntry& e) { return e.manager == this; }),
                   managers.end());
    bars.clear();
    autoHideSliders.clear();
    loadedBars.clear();
    loadedTabbedBars.clear();
    loadedMiniFrames.clear();
    autoHideRecords.clear();
    miniFrames.clear();
    hiddenBars.clear();
    hiddenFloatingFrames.clear();
}

// Keeps one entry per manager: attaching again redirects the existing entry to the new frame
// instead of adding a second. If two managers name the same frame, FromFrame returns the one that
// was entered first.
BOOL CUIFrameDockManager::AttachToFrame(CFrameWnd* pFrame)
{
    frame = pFrame;
    auto& managers = AttachedManagers();
    for (ManagerEntry& entry : managers) {
        if (entry.manager == this) {
            entry.frame = pFrame;
            return TRUE;
        }
    }
    managers.push_back(ManagerEntry{pFrame, this});
    return TRUE;
}

CUIFrameDockManager* CUIFrameDockManager::FromFrame(const CWnd* pFrame)
{
    // A manager may have been attached with a null frame, and without this test a null argument
    // would match its entry.
    if (pFrame == nullptr)
        return nullptr;
    for (const ManagerEntry& entry : AttachedManagers()) {
        if (entry.frame == pFrame)
            return entry.manager;
    }
    return nullptr;
}

// ---- Registration ----

BOOL CUIFrameDockManager::RegisterControlBar(CUIBaseControlBar* pBar, BOOL atTail, BOOL autoHide,
                                             BOOL beforeFirstFloatable)
{
    // Sliders and ordinary bars live in separate lists, so the duplicate test below looks only at
    // the list the bar is about to join.
    std::vector<CUIBaseControlBar*>& list = autoHide ? autoHideSliders : bars;
    if (pBar == nullptr || Contains(list, pBar))
        return FALSE;
    // The position matters because earlier bars are cut from the client area first and so lie
    // further out.
    if (atTail) {
        list.push_back(pBar);
    } else if (beforeFirstFloatable) {
        // With the list A, B, P, where P is the first resizable bar, the new bar lands between B
        // and P. If no bar is resizable the search ends at the list's end and the bar is appended.
        auto it = std::find_if(list.begin(), list.end(),
                               [](CUIBaseControlBar* listed) { return listed->IsResizableInLayout(); });
        list.insert(it, pBar);
    } else {
        list.insert(list.begin(), pBar);
    }
    // Bars inserted before the first floatable one carry their dock site
    // from creation already; recording it for them too keeps one rule.
    pBar->SetDockSiteFrame(frame);
    return TRUE;
}

// Places the bar by a neighbour instead of by a rule, and fails when that neighbour is not in the
// bars list; sliders are not searched. With A, B and the new bar N after A, the order becomes A,
// N, B.
BOOL CUIFrameDockManager::RegisterControlBarBeside(CUIBaseControlBar* pBar, CUIBaseControlBar* pListed, BOOL after)
{
    if (pBar == nullptr || Contains(bars, pBar))
        return FALSE;
    auto it = std::find(bars.begin(), bars.end(), pListed);
    if (it == bars.end())
        return FALSE;
    bars.insert(after ? it + 1 : it, pBar);
    return TRUE;
}

void CUIFrameDockManager::UnregisterControlBar(CUIBaseControlBar* pBar, BOOL destroy, BOOL relayout, BOOL autoHide)
{
    // The bar leaves the list before its window is destroyed, so an unregister call made from the
    // destruction finds nothing and returns.
    if (pBar == nullptr || !EraseValue(autoHide ? autoHideSliders : bars, pBar))
        return;
    // Destroying an MFC window may also delete its object, so pBar is not to be used after this
    // point.
    if (destroy && IsLiveWindow(pBar))
        pBar->DestroyWindow();
    if (relayout)
        ArrangeDockingLayout(nullptr);
}

BOOL CUIFrameDockManager::RegisterMiniFrame(CUIMiniFrameWnd* pFrame)
{
    if (pFrame == nullptr || Contains(miniFrames, pFrame))
        return FALSE;
    miniFrames.push_back(pFrame);
    return TRUE;
}

BOOL CUIFrameDockManager::UnregisterMiniFrame(CUIMiniFrameWnd* pFrame)
{
    // The hover state must not keep pointing at a frame that is going away, so this is cleared
    // even when the frame was not listed.
    if (hover.frameTarget == pFrame)
        hover.frameTarget = nullptr;
    return EraseValue(miniFrames, pFrame) ? TRUE : FALSE;
}

// ---- Edge dock bars ----

BOOL CUIFrameDockManager::CreateEdgeDockBars(DWORD edges)
{
    // Top and bottom come first so that, created in one call, they precede the sides in the list
    // and span the full width. In a client area of 800 by 600 with a top bar 30 high and a bottom
    // bar 20 high, the left and right bars are 550 high.
    static const DWORD order[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    for (DWORD side : order) {
        // Sides that already have a dock bar are passed over, so a repeated call adds only the
        // missing ones.
        if ((edges & side) == 0 || (enabledEdges & side) != 0)
            continue;
        CUIDockBar* pDockBar = nullptr;
        // On failure the sides created so far stay registered and enabled, and the layout below is
        // not run.
        if (!CreateEdgeDockBar(side, RUNTIME_CLASS(CUIDockBar), pDockBar))
            return FALSE;
        enabledEdges |= side;
    }
    ArrangeDockingLayout(nullptr);
    return TRUE;
}

// Creates the dock bar from its runtime class, so a derived class can be used. On failure the
// object is deleted and pDockBar is null; on success the new bar stands at the end of the bars
// list, inside those already there.
BOOL CUIFrameDockManager::CreateEdgeDockBar(DWORD alignment, CRuntimeClass* pClass, CUIDockBar*& pDockBar)
{
    pDockBar = nullptr;
    if (pClass == nullptr || frame == nullptr)
        return FALSE;
    CObject* pObject = pClass->CreateObject();
    // The class is chosen by the caller, so the object's kind is checked before the cast.
    CUIDockBar* pNew = pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CUIDockBar))
                           ? static_cast<CUIDockBar*>(pObject)
                           : nullptr;
    if (pNew == nullptr) {
        delete pObject;
        return FALSE;
    }
    if (!pNew->CreateDockBar(alignment, CRect(0, 0, 0, 0), frame, 0, nullptr)) {
        delete pNew;
        return FALSE;
    }
    bars.push_back(pNew);
    pDockBar = pNew;
    return TRUE;
}

// Finds the outermost dock bar of a side when searching from the front and the innermost when
// searching from the back, because list order runs from the frame's edge inwards.
CUIDockBar* CUIFrameDockManager::FindEdgeDockBar(DWORD alignment, BOOL fromFront) const
{
    // Drops the border and other style bits, so a full bar style can be passed as the alignment.
    const DWORD side = alignment & CBRS_ALIGN_ANY;
    auto matches = [side](CUIBaseControlBar* pBar) {
        return pBar->IsKindOf(RUNTIME_CLASS(CUIDockBar)) && pBar->GetCurrentAlignment() == side;
    };
    if (fromFront) {
        auto it = std::find_if(bars.begin(), bars.end(), matches);
        return it != bars.end() ? static_cast<CUIDockBar*>(*it) : nullptr;
    }
    auto it = std::find_if(bars.rbegin(), bars.rend(), matches);
    return it != bars.rend() ? static_cast<CUIDockBar*>(*it) : nullptr;
}

// Matches by control id, not by pointer, so ids have to be unique across the dock bars: the first
// dock bar that holds a bar with this id is returned.
CUIDockBar* CUIFrameDockManager::FindDockBarOfBar(const CUIBaseControlBar* pBar) const
{
    if (!IsLiveWindow(pBar))
        return nullptr;
    const UINT id = (UINT)pBar->GetDlgCtrlID();
    for (CUIBaseControlBar* pListed : bars) {
        CUIDockBar* pDockBar = As(CUIDockBar, pListed);
        if (pDockBar != nullptr && pDockBar->FindBarById(id) != nullptr)
            return pDockBar;
    }
    return nullptr;
}

void CUIFrameDockManager::RelayoutAllDockBars()
{
    // All dock bars store their rectangles before the layout below moves any of them.
    for (CUIBaseControlBar* pBar : bars) {
        if (CUIDockBar* pDockBar = As(CUIDockBar, pBar))
            pDockBar->StoreAllBarRects();
    }
    ArrangeDockingLayout(nullptr);
}

// ---- Lookups ----

CUIBaseControlBar* CUIFrameDockManager::LookupBarById(UINT id, BOOL includeFloating) const
{
    // The search goes through the sliders, then the bars with their contents, then the floating
    // frames, and the first match wins. A slider is matched by the pane it holds, not by its own
    // id.
    for (CUIBaseControlBar* pSlider : autoHideSliders) {
        CUIBaseControlBar* pPane = PaneOfSlider(pSlider);
        if (IsLiveWindow(pPane) && (UINT)pPane->GetDlgCtrlID() == id)
            return pPane;
    }
    for (CUIBaseControlBar* pBar : bars) {
        if (!IsLiveWindow(pBar))
            continue;
        if ((UINT)pBar->GetDlgCtrlID() == id)
            return pBar;
        // The bar's own id did not match, so its contents are searched in the way its kind keeps
        // them: tabs, docked bars or band children.
        CWnd* pFound = nullptr;
        if (CUIBaseTabbedBar* pTabbed = As(CUIBaseTabbedBar, pBar))
            pFound = FindTabById(pTabbed, id);
        else if (CUIDockBar* pDockBar = As(CUIDockBar, pBar))
            pFound = pDockBar->FindBarById(id);
        else if (pBar->IsKindOf(RUNTIME_CLASS(CUIReBar)))
            pFound = pBar->GetDlgItem((int)id);
        // A window with the right id that is no control bar gives null here, and the search goes
        // on with the next bar.
        if (CUIBaseControlBar* pControlBar = As(CUIBaseControlBar, pFound))
            return pControlBar;
    }
    if (!includeFloating)
        return nullptr;
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        CWnd* pHeld = IsLiveWindow(pFrame) ? pFrame->GetFirstBar() : nullptr;
        if (IsLiveWindow(pHeld) && (UINT)pHeld->GetDlgCtrlID() == id) {
            if (CUIBaseControlBar* pBar = As(CUIBaseControlBar, pHeld))
                return pBar;
        }
    }
    // The last resort looks beyond the mini frames listed with this manager.
    return CUIMiniFrameWnd::FindFloatingBar(id);
}

// ---- Layout ----

void CUIFrameDockManager::PlaceBarInRest(const CRect& rest, CRect& bar, DWORD alignment, BOOL horizontal, BOOL clip)
{
    // Both sizes are read first because SetRect below overwrites the rectangle they come from.
    const int width = bar.Width();
    const int height = bar.Height();
    // The bar keeps its thickness and takes its length from the free rectangle. With 800 by 600
    // free from the origin, a top bar 30 high becomes 0, 0, 800, 30, whatever its width was.
    switch (alignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP:
        bar.SetRect(rest.left, rest.top, rest.right, rest.top + height);
        break;
    case CBRS_ALIGN_LEFT:
        bar.SetRect(rest.left, rest.top, rest.left + width, rest.bottom);
        break;
    case CBRS_ALIGN_RIGHT:
        bar.SetRect(rest.right - width, rest.top, rest.right, rest.bottom);
        break;
    case CBRS_ALIGN_BOTTOM:
        bar.SetRect(rest.left, rest.bottom - height, rest.right, rest.bottom);
        break;
    default:
        break;
    }
    if (!clip)
        return;
    // Trims only the thickness, and from the inner side, so the bar stays against its edge. With
    // free space from 500 to 600, a bottom bar 150 high is first placed at 450 to 600 and then
    // trimmed to 500 to 600.
    if (horizontal) {
        if (bar.Height() > rest.Height()) {
            if ((alignment & CBRS_ALIGN_TOP) != 0)
                bar.bottom = bar.top + rest.Height();
            else if ((alignment & CBRS_ALIGN_BOTTOM) != 0)
                bar.top = bar.bottom - rest.Height();
        }
    } else if (bar.Width() > rest.Width()) {
        if ((alignment & CBRS_ALIGN_LEFT) != 0)
            bar.right = bar.left + rest.Width();
        else if ((alignment & CBRS_ALIGN_RIGHT) != 0)
            bar.left = bar.right - rest.Width();
    }
}

// Gives the number of strips to cut before the outer area is read, that is, one past the last dock
// bar. For menu, dock bar, dock bar, pane it gives 3. With no dock bar after the first entry it
// gives the full count, which makes the outer and inner areas equal.
size_t CUIFrameDockManager::FindOuterAreaMarker(const std::vector<UIDockStrip>& strips)
{
    // The first entry is never examined: a dock bar there leaves the outer
    // area to whatever follows it.
    for (size_t i = strips.size(); i-- > 1;) {
        if (strips[i].isDockBar)
            return i + 1;
    }
    return strips.size();
}

// Works on rectangles alone and moves no window. Take a client area of 800 by 600, a top bar 25
// high, a top dock bar 30 high and a left pane 200 wide. The marker is 2, so the outer area is 0,
// 55, 800, 600 and the inner one, after the pane, is 200, 55, 800, 600.
UIDockAreas CUIFrameDockManager::CutDockingStrips(const CRect& client, std::vector<UIDockStrip>& strips,
                                                  BOOL allBarsHidden)
{
    const size_t marker = FindOuterAreaMarker(strips);
    CRect rest = client;
    CRect outer(0, 0, 0, 0);
    for (size_t i = 0; i < strips.size(); i++) {
        UIDockStrip& strip = strips[i];
        strip.placed.SetRectEmpty();
        if (!strip.skip) {
            CRect w = strip.window;
            const DWORD side = strip.alignment & CBRS_ALIGN_ANY;
            // Only the thickness is taken from the measured size; the length is set by
            // PlaceBarInRest from what is still free.
            if (strip.horizontal) {
                if (side == CBRS_ALIGN_TOP)
                    w.bottom = w.top + strip.layoutSize.cy;
                else
                    w.top = w.bottom - strip.layoutSize.cy;
            } else if (side == CBRS_ALIGN_LEFT) {
                w.right = w.left + strip.layoutSize.cx;
            } else {
                w.left = w.right - strip.layoutSize.cx;
            }
            PlaceBarInRest(rest, w, strip.alignment, strip.horizontal, strip.clip);
            strip.placed = w;
            // Takes off the placed thickness, not the wanted one, so a bar clipped to the free
            // space leaves an empty rest instead of a negative one.
            if (side == CBRS_ALIGN_TOP)
                rest.top += w.Height();
            else if (side == CBRS_ALIGN_BOTTOM)
                rest.bottom -= w.Height();
            else if (side == CBRS_ALIGN_LEFT)
                rest.left += w.Width();
            else
                rest.right -= w.Width();
        }
        // Taken at the marker whether or not the bar before it was laid out
        // (a dock bar hidden by print preview still marks the outer area).
        if (i + 1 == marker)
            outer = rest;
    }
    // Without strips the loop does not run, so the marker is not reached and the whole client area
    // is the outer one.
    if (strips.empty())
        outer = rest;
    UIDockAreas areas;
    areas.inner = rest;
    // An empty outer area is replaced by the inner one, and so is the outer area while all bars
    // are hidden.
    areas.outer = outer.IsRectEmpty() || allBarsHidden ? rest : outer;
    return areas;
}

// Lays the bars out around the client area and updates clientRect and outerDockingArea. Pass null
// to have the moves batched and carried out here; a batch that is passed in is not ended here,
// which remains the caller's task.
void CUIFrameDockManager::ArrangeDockingLayout(HDWP hdwp)
{
    // Moving the bars sends size messages, and a handler that asks for a layout again would
    // otherwise start a second pass inside this one.
    if (BarStateLoading || arranging || !IsLiveWindow(frame))
        return;
    frame->GetClientRect(&clientRect);
    // A container's window lends the server the area its container offers.
    if (inPlaceContainer) {
        if (CUIOleCntrFrameWnd* pContainer = As(CUIOleCntrFrameWnd, frame))
            clientRect = pContainer->GetServerBarArea();
        else
            clientRect.bottom = std::max(clientRect.top, clientRect.bottom - containerMargin);
    }
    // clientRect has been refreshed by now, so it is current even when there is nothing to lay
    // out.
    if (!enabled || bars.empty())
        return;
    CWnd* pMain = AfxGetMainWnd();
    // A minimised main window has no useful client size, and fitting the bars to it would squeeze
    // them.
    if (IsLiveWindow(pMain) && pMain->IsIconic())
        return;

    // Set after the last early return, so none of the returns above has to clear it.
    arranging = TRUE;
    HDWP ownBatch = nullptr;
    // The bar count is only a starting size for the batch, which grows as needed. In print preview
    // no batch is opened, and the bars are passed a null handle unless the caller supplied one.
    if (hdwp == nullptr && !printPreview) {
        ownBatch = ::BeginDeferWindowPos((int)bars.size());
        hdwp = ownBatch;
    }

    CRect client = clientRect;
    // The strips are cut in screen coordinates, because that is what GetWindowRect returns for the
    // bars.
    frame->ClientToScreen(&client);

    // The bars are measured first and moved afterwards; the moves go into
    // one batch, so no bar sees another one moved in between.
    const std::vector<CUIBaseControlBar*> snapshot = bars;
    // Runs parallel to the snapshot: entry i describes bar i, and skipped bars keep their entry so
    // that the indexes still match.
    std::vector<UIDockStrip> strips(snapshot.size());
    for (size_t i = 0; i < snapshot.size(); i++) {
        CUIBaseControlBar* pBar = snapshot[i];
        UIDockStrip& strip = strips[i];
        strip.isDockBar = pBar->IsKindOf(RUNTIME_CLASS(CUIDockBar));
        strip.skip = !IsLiveWindow(pBar);
        if (strip.skip)
            continue;
        const BOOL visible = (pBar->GetStyle() & WS_VISIBLE) != 0;
        // A hidden control bar or slider takes no space. Hidden bars of other kinds go on to the
        // tests below and may still be measured.
        if (!visible && (pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar)) || pBar->IsKindOf(RUNTIME_CLASS(CUISlider)))) {
            strip.skip = TRUE;
            continue;
        }
        if (!visible && strip.isDockBar && (printPreview || allBarsHidden)) {
            strip.skip = TRUE;
            continue;
        }
        CUIDockingControlBar* pPane = As(CUIDockingControlBar, pBar);
        // The slider lays out the pane it hosts, so the pane must not take a strip of its own as
        // well.
        if (pPane != nullptr && pPane->GetHostSlider() != nullptr) {
            strip.skip = TRUE;
            continue;
        }
        // A bar registered here and then floated (a new user toolbar) is
        // placed by its mini frame; placing it here too would move it out
        // of that frame and take a row of the frame for it.
        if (pBar->GetParentMiniFrame() != nullptr) {
            strip.skip = TRUE;
            continue;
        }
        pBar->GetWindowRect(&strip.window);
        strip.alignment = pBar->GetCurrentAlignment();
        strip.horizontal = pBar->IsHorizontal();
        strip.layoutSize = pBar->CalcLayoutSize(FALSE, strip.horizontal);
        strip.clip = pBar->IsSizeablePane();
    }

    const UIDockAreas areas = CutDockingStrips(client, strips, allBarsHidden);

    for (size_t i = 0; i < snapshot.size(); i++) {
        const UIDockStrip& strip = strips[i];
        CUIBaseControlBar* pBar = snapshot[i];
        // Checked again because resizing an earlier bar can run handlers that destroy a later one.
        if (strip.skip || !IsLiveWindow(pBar))
            continue;
        const CRect& placed = strip.placed;
        if (strip.isDockBar) {
            const int length = strip.horizontal ? placed.Width() : placed.Height();
            // A dock bar without length is not told about it, so its rows are not fitted to zero.
            if (length > 0) {
                CRect inBar = placed;
                pBar->ScreenToClient(&inBar);
                static_cast<CUIDockBar*>(pBar)->OnDockBarResized(inBar);
            }
        }
        if (CUISlider* pSlider = As(CUISlider, pBar)) {
            hdwp = pSlider->RepositionInRect(placed, hdwp);
            continue;
        }
        CRect inParent = placed;
        // A child window is positioned in its parent's client coordinates, while the strip is in
        // screen coordinates.
        if (CWnd* pParent = pBar->GetParent())
            pParent->ScreenToClient(&inParent);
        hdwp = pBar->SetBarWindowPos(nullptr, inParent.left, inParent.top, inParent.Width(), inParent.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE, hdwp);
    }

    // Kept because the member is overwritten below, and the auto-hide step is given the old area
    // next to the new one.
    const CRect previousOuter = outerDockingArea;
    clientRect = areas.inner;
    outerDockingArea = areas.outer;
    // The areas were cut in screen coordinates, but both members are held in the frame's client
    // coordinates.
    frame->ScreenToClient(&clientRect);
    frame->ScreenToClient(&outerDockingArea);
    ArrangeAutoHideAfterLayout(previousOuter);

    // DeferWindowPos returns null when it fails, and the batch is then gone and must not be ended.
    if (ownBatch != nullptr && hdwp != nullptr)
        ::EndDeferWindowPos(hdwp);
    // Cleared only after the batch has been carried out, because that is when the size messages
    // arrive that could ask for another layout.
    arranging = FALSE;
}

void CUIFrameDockManager::RecalcBarLayouts(BOOL)
{
    if (BarStateLoading || inRecalc || inSize || !enabled)
        return;
    // Held over the final layout too, so a bar or mini frame that asks for a recalculation while
    // it adjusts does not start another round.
    inRecalc = TRUE;
    const std::vector<CUIBaseControlBar*> snapshot = bars;
    for (CUIBaseControlBar* pBar : snapshot) {
        if (!IsLiveWindow(pBar))
            continue;
        // While all bars are hidden, only those that are visible all the same are adjusted.
        if (!allBarsHidden || (pBar->GetStyle() & WS_VISIBLE) != 0)
            pBar->AdjustLayout();
    }
    if (!allBarsHidden) {
        const std::vector<CUIMiniFrameWnd*> frames = miniFrames;
        for (CUIMiniFrameWnd* pFrame : frames) {
            if (IsLiveWindow(pFrame))
                pFrame->OnBarLayoutChanged();
        }
    }
    ArrangeDockingLayout(nullptr);
    inRecalc = FALSE;
}

// The entry point for a layout request: a frame that has its own AdjustDockingLayout gets the
// call, and only a frame of neither kind goes straight to ArrangeDockingLayout.
void CUIFrameDockManager::AdjustDockingLayout(HDWP hdwp)
{
    if (!IsLiveWindow(frame))
        return;
    if (CUIFrameWnd* pFrame = As(CUIFrameWnd, frame)) {
        pFrame->AdjustDockingLayout(hdwp);
        return;
    }
    if (auto* pKind = dynamic_cast<CUIDockingFrame*>(frame)) {
        pKind->AdjustDockingLayout(hdwp);
        return;
    }
    ArrangeDockingLayout(hdwp);
}

void CUIFrameDockManager::RefreshAllFrames()
{
    // SWP_FRAMECHANGED makes Windows recalculate the non-client area although neither size nor
    // position changes, so new borders and captions take effect.
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    for (CUIBaseControlBar* pBar : bars) {
        if (IsLiveWindow(pBar))
            pBar->SetBarWindowPos(nullptr, 0, 0, 0, 0, flags, nullptr);
    }
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (!IsLiveWindow(pFrame))
            continue;
        pFrame->SetWindowPos(nullptr, 0, 0, 0, 0, flags);
        pFrame->RepositionPanes();
    }
}

void CUIFrameDockManager::BringBarsToTop(DWORD alignment, BOOL skipLeadingControlBars)
{
    const DWORD side = alignment & CBRS_ALIGN_ANY;
    BOOL skipping = skipLeadingControlBars;
    // Walks backwards and puts each matching bar on top of the ones before it, so the first bar in
    // the list ends up highest: for A, B, C the calls go C, B, A. The leading bars of this walk,
    // which skipping passes over, are therefore the last in the list.
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        CUIBaseControlBar* pBar = *it;
        if (skipping) {
            if (pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar)) || pBar->IsKindOf(RUNTIME_CLASS(CUISlider)))
                continue;
            skipping = FALSE;
        }
        // Without a side in the alignment, bars of all sides are raised.
        if (IsLiveWindow(pBar) && (side == 0 || pBar->GetCurrentAlignment() == side))
            ::SetWindowPos(pBar->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// ---- Docking at an edge ----

BOOL CUIFrameDockManager::DockBarToEdge(CUIBaseControlBar* pBar, UINT dockBarId, LPCRECT lpRect)
{
    if (bars.empty() || pBar == nullptr)
        return FALSE;
    // Undocking comes first, so after a FALSE from further down the bar is no longer at its old
    // place.
    pBar->Undock(TRUE);
    // A bar that can neither be resized nor floated has no dock bar to look for and is simply
    // listed. The result is TRUE even if it was listed before.
    if (!pBar->CanResize() && !pBar->CanFloat()) {
        RegisterControlBar(pBar, TRUE);
        return TRUE;
    }
    if (pBar->IsSizeablePane()) {
        // The side an edge dock bar id stands for, with its border bit.
        static const struct
        {
            UINT id;
            DWORD style;
        } dockBarMap[] = {
            {UI_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
            {UI_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
            {UI_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
            {UI_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
        };
        // With id 0 the pane goes to the side it is aligned to now; otherwise the table below
        // supplies the side.
        DWORD alignment = pBar->GetCurrentAlignment();
        if (dockBarId != 0) {
            alignment = 0;
            for (const auto& entry : dockBarMap) {
                if (entry.id == dockBarId && (entry.style & pBar->GetEnabledAlignment()) != 0) {
                    alignment = entry.style;
                    break;
                }
            }
            // Either the id names no edge dock bar or the pane does not allow that side.
            if (alignment == 0)
                return FALSE;
        }
        return pBar->DockToFrameEdge(alignment, lpRect, 1, nullptr, -1, FALSE);
    }
    // Toolbar-like bars try the dock bars in list order, all of them for id 0, and the first that
    // takes the bar ends the search. A refused attempt moves on to the next one.
    const std::vector<CUIBaseControlBar*> snapshot = bars;
    for (CUIBaseControlBar* pListed : snapshot) {
        CUIDockBar* pDockBar = As(CUIDockBar, pListed);
        if (pDockBar == nullptr || (dockBarId != 0 && (UINT)pDockBar->GetDockBarId() != dockBarId))
            continue;
        if (!pBar->CanDockAt(pDockBar) || !pDockBar->AcceptsBar(pBar))
            continue;
        if (pBar->DockAt(pDockBar, lpRect, UIDM_RECT)) {
            pBar->Invalidate(TRUE);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Hiding and showing ----

void CUIFrameDockManager::HideBarsOf(const std::vector<CUIBaseControlBar*>& list)
{
    const std::vector<CUIBaseControlBar*> snapshot = list;
    for (CUIBaseControlBar* pBar : snapshot) {
        // Only bars visible now are recorded, so showing them again does not bring up a bar that
        // was closed before. The status bar stays in view.
        if (!IsLiveWindow(pBar) || !pBar->IsBarVisible() || pBar->IsKindOf(RUNTIME_CLASS(CUIStatusBar)))
            continue;
        pBar->ShowBar(FALSE, TRUE, FALSE);
        hiddenBars.push_back(pBar->m_hWnd);
    }
    if (snapshot.empty())
        return;
    // The callers run this once for the sliders and once for the bars. Frames hidden in the first
    // run are no longer visible in the second, so they are not recorded twice.
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (IsLiveWindow(pFrame) && pFrame->IsWindowVisible()) {
            pFrame->ShowWindow(SW_HIDE);
            hiddenBars.push_back(pFrame->m_hWnd);
        }
    }
}

namespace {

void ShowHiddenWindow(HWND hWnd, int showCommand)
{
    // The list holds window handles, not objects, so a window destroyed while hidden is noticed
    // here and passed over.
    if (!::IsWindow(hWnd))
        return;
    // Bars go through ShowBar, as they did when hidden. Other windows, such as the mini frames,
    // are shown directly, and only for them does the show command count.
    if (CUIBaseControlBar* pBar = UI_PERMANENT_AS(CUIBaseControlBar, hWnd))
        pBar->ShowBar(TRUE, TRUE, FALSE);
    else
        ::ShowWindow(hWnd, showCommand);
}

} // namespace

BOOL CUIFrameDockManager::ShowAllBars(BOOL show)
{
    if (!show) {
        // A second hide would empty the list while the bars are already hidden, and nothing would
        // be left to show again.
        if (allBarsHidden)
            return FALSE;
        hiddenBars.clear();
        // Set before the bars are hidden, so a layout set off by the hiding already leaves hidden
        // dock bars out.
        allBarsHidden = TRUE;
        HideBarsOf(autoHideSliders);
        HideBarsOf(bars);
        ArrangeDockingLayout(nullptr);
        return TRUE;
    }
    if (!allBarsHidden)
        return FALSE;
    allBarsHidden = FALSE;
    // The list is kept: only the next hide empties it.
    for (HWND hWnd : std::vector<HWND>(hiddenBars))
        ShowHiddenWindow(hWnd, SW_SHOW);
    ArrangeDockingLayout(nullptr);
    return TRUE;
}

void CUIFrameDockManager::SwitchPreviewMode(BOOL entering, void*)
{
    if (entering) {
        // While ShowAllBars has the bars hidden, the list belongs to it. Clearing it here would
        // lose the bars it has to bring back, so only the mode is noted.
        if (printPreview || allBarsHidden) {
            printPreview = TRUE;
            return;
        }
        hiddenBars.clear();
        HideBarsOf(autoHideSliders);
        HideBarsOf(bars);
        printPreview = TRUE;
        return;
    }
    // Bars hidden by ShowAllBars stay hidden when the preview ends.
    if (!printPreview || allBarsHidden) {
        printPreview = FALSE;
        return;
    }
    for (HWND hWnd : std::vector<HWND>(hiddenBars))
        ShowHiddenWindow(hWnd, SW_SHOWNOACTIVATE);
    printPreview = FALSE;
}

void CUIFrameDockManager::ShowFloatingFramesOnActivation(BOOL show)
{
    if (frame == nullptr)
        return;
    if (show) {
        for (HWND hWnd : hiddenFloatingFrames) {
            CUIMiniFrameWnd* pFrame = ::IsWindow(hWnd) ? UI_PERMANENT_AS(CUIMiniFrameWnd, hWnd) : nullptr;
            // A frame that lost its last bar while hidden stays hidden. The others appear without
            // taking the activation from the frame.
            if (pFrame != nullptr && pFrame->GetBarCount() > 0)
                ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        }
        hiddenFloatingFrames.clear();
        return;
    }
    // An MDI child hides all its floating frames when it is deactivated, other frames only those
    // that hold a toolbar.
    const BOOL allFrames = frame->IsKindOf(RUNTIME_CLASS(CUIMDIChildWnd));
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (!IsLiveWindow(pFrame) || !pFrame->IsWindowVisible())
            continue;
        CWnd* pHeld = pFrame->GetFirstBar();
        if (!allFrames && (pHeld == nullptr || !pHeld->IsKindOf(RUNTIME_CLASS(CUIBaseToolBar))))
            continue;
        pFrame->ShowWindow(SW_HIDE);
        if (!Contains(hiddenFloatingFrames, pFrame->m_hWnd))
            hiddenFloatingFrames.push_back(pFrame->m_hWnd);
    }
}

BOOL CUIFrameDockManager::BroadcastToMiniFrames(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may close its mini frame and so change the list, which is why a copy is walked.
    // SendMessage returns only when the frame has handled the message.
    const std::vector<CUIMiniFrameWnd*> snapshot = miniFrames;
    for (CUIMiniFrameWnd* pFrame : snapshot) {
        if (IsLiveWindow(pFrame))
            pFrame->SendMessage(message, wParam, lParam);
    }
    return TRUE;
}

void CUIFrameDockManager::LockUpdate(BOOL lock)
{
    // Smart docking refuses only the locking; an unlock still goes through, so a lock taken
    // earlier can be released.
    if (lock && IsSmartDockingActive())
        return;
    updateLocked = lock;
    if (IsLiveWindow(frame))
        ::LockWindowUpdate(lock ? frame->m_hWnd : nullptr);
    auto lockOne = [lock](CWnd* pWnd) {
        if (!IsLiveWindow(pWnd))
            return;
        pWnd->ValidateRect(nullptr);
        pWnd->UpdateWindow();
        ::LockWindowUpdate(lock ? pWnd->m_hWnd : nullptr);
    };
    for (CUIMiniFrameWnd* pFrame : miniFrames)
        lockOne(pFrame);
    for (CUIBaseControlBar* pBar : bars)
        lockOne(pBar);
}

void CUIFrameDockManager::SortMiniFramesByZOrder()
{
    if (miniFrames.empty() || !IsLiveWindow(miniFrames.front()))
        return;
    std::vector<CUIMiniFrameWnd*> sorted;
    sorted.reserve(miniFrames.size());
    // For a popup GetParent gives the owner, itself a top-level window, so the walk starts at the
    // highest of its siblings. Without a parent it starts at the highest sibling of the first mini
    // frame.
    HWND hParent = ::GetParent(miniFrames.front()->m_hWnd);
    HWND hStart = hParent != nullptr ? ::GetWindow(hParent, GW_HWNDFIRST) : nullptr;
    if (hStart == nullptr)
        hStart = ::GetWindow(miniFrames.front()->m_hWnd, GW_HWNDFIRST);
    // Goes from the highest window down, so the topmost mini frame comes first. With A, B, C
    // listed and C above A above B on screen, the result is C, A, B.
    for (HWND hWnd = hStart; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        for (CUIMiniFrameWnd* pFrame : miniFrames) {
            if (pFrame->m_hWnd == hWnd) {
                sorted.push_back(pFrame);
                break;
            }
        }
    }
    // A frame the walk did not meet (not a sibling of the first) stays
    // listed, last: the list is what unregisters and destroys the frames.
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (!Contains(sorted, pFrame))
            sorted.push_back(pFrame);
    }
    miniFrames = sorted;
}

// ---- Smart docking ----

CUISmartDockingController* CUIFrameDockManager::GetSmartDockingController()
{
    // One flag for the whole toolkit: the first manager that asks after a
    // colour change rebuilds its markers.
    if (DockingColorsChanged) {
        delete smartDocking;
        smartDocking = nullptr;
        DockingColorsChanged = FALSE;
    }
    // Created at the first request. The manager keeps ownership and a colour change replaces the
    // controller, so callers should ask again instead of storing the pointer.
    if (smartDocking == nullptr) {
        smartDocking = new CUISmartDockingController;
        smartDocking->Create(frame);
    }
    return smartDocking;
}

// Only looks and does not create the controller, so asking during an ordinary drag costs nothing.
BOOL CUIFrameDockManager::IsSmartDockingActive() const
{
    return smartDocking != nullptr && smartDocking->IsActive();
}
