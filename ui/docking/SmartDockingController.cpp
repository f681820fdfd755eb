/*
 * Runs the docking markers during the drag of a floating window. Create makes four side markers,
 * the central group and the highlight window, and ShowFor starts a drag session that HideMarkers
 * ends. In between, TrackMarkers finds the marker under the cursor and stores it in activeMarker,
 * which ShowHighlight requires before it shows a target rectangle. The shown flag guards the
 * session calls, while markersEnabled hides the markers for a while without ending the session.
 * SetDockArea should come before ShowFor, which places the side markers in the stored area.
 */
#include "ui/docking/SmartDockingController.h"
#include <utility>

#include "framework/Wnd.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/SmartDockingCentralGroup.h"
#include "ui/docking/SmartDockingGeometry.h"
#include "ui/docking/SmartDockingMarker.h"

CUISmartDockingController::CUISmartDockingController()
    : shown(FALSE), created(FALSE), markersEnabled(FALSE), centralGroupShown(FALSE), activeMarker(UISD_NONE),
      frame(nullptr), draggedFrame(nullptr), allowedSides(0xF000), dockingArea(0, 0, 0, 0),
      sideMarkers{nullptr, nullptr, nullptr, nullptr}, centralMarkers{nullptr, nullptr, nullptr, nullptr, nullptr},
      centralGroup(nullptr)
{
}

CUISmartDockingController::~CUISmartDockingController()
{
    Destroy();
}

void CUISmartDockingController::Create(CWnd* pFrame, CRuntimeClass* sideMarkerClass, CRuntimeClass* centralGroupClass)
{
    // Releases the previous set, so calling Create again does not leak markers or windows.
    Destroy();
    frame = pFrame;
    if (sideMarkerClass == nullptr)
        sideMarkerClass = RUNTIME_CLASS(CUISmartDockingMarker);
    if (centralGroupClass == nullptr)
        centralGroupClass = RUNTIME_CLASS(CUISDCentralGroup);

    // The casts are unchecked, so a class passed in must derive from the default one it replaces.
    // A null result from CreateObject is tolerated here and in the methods that use the markers.
    centralGroup = static_cast<CUISDCentralGroup*>(centralGroupClass->CreateObject());
    for (int i = 0; i < 4; ++i) {
        sideMarkers[i] = static_cast<CUISmartDockingMarker*>(sideMarkerClass->CreateObject());
        if (sideMarkers[i] != nullptr)
            sideMarkers[i]->Create(i, pFrame);
    }
    if (centralGroup != nullptr) {
        centralGroup->Create(pFrame);
        for (int i = 0; i < 5; ++i)
            centralMarkers[i] = centralGroup->GetMarker(4 + i);
    }
    highlight.CreateHighlight(pFrame);
    created = TRUE;
}

void CUISmartDockingController::Destroy()
{
    if (!created)
        return;
    HideMarkers();
    for (int i = 0; i < 4; ++i) {
        if (sideMarkers[i] != nullptr)
            sideMarkers[i]->Destroy();
        delete sideMarkers[i];
        sideMarkers[i] = nullptr;
    }
    // Cleared before the group is deleted, since they point into it.
    for (int i = 0; i < 5; ++i)
        centralMarkers[i] = nullptr;
    if (centralGroup != nullptr)
        centralGroup->Destroy();
    delete centralGroup;
    centralGroup = nullptr;
    if (highlight.GetSafeHwnd() != nullptr)
        highlight.DestroyWindow();
    created = FALSE;
}

CUISmartDockingMarker* CUISmartDockingController::GetMarker(int index) const
{
    if (index >= 0 && index < 4)
        return sideMarkers[index];
    // Indices 0 to 3 are the side markers and 4 to 8 the central ones, so index 6 reads
    // centralMarkers[2].
    if (index >= 4 && index <= 8)
        return centralMarkers[index - 4];
    return nullptr;
}

void CUISmartDockingController::SetDockArea(const CRect& rect)
{
    dockingArea = rect;
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr) {
        // The rectangle arrives in the frame's client coordinates and is stored in screen
        // coordinates. Without a frame window it is stored as given.
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ::MapWindowPoints(frame->GetSafeHwnd(), nullptr, corners, 2);
        dockingArea = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    if (!shown)
        return;
    for (int i = 0; i < 4; ++i) {
        if (sideMarkers[i] == nullptr)
            continue;
        sideMarkers[i]->Place(dockingArea);
        sideMarkers[i]->Show(TRUE);
    }
    if (centralGroup != nullptr)
        centralGroup->PlaceAt(dockingArea, -1);
}

void CUISmartDockingController::ShowFor(CWnd* pDraggedFrame)
{
    if (!created || shown)
        return;
    draggedFrame = pDraggedFrame;
    highlight.SetSecondWindow(pDraggedFrame);
    activeMarker = UISD_NONE;
    allowedSides = 0xF000;
    // The default mask is narrowed only when the dragged window is a mini frame whose first
    // visible bar is a docking pane; any other window keeps it.
    if (CUIMiniFrameWnd* pMini = dynamic_cast<CUIMiniFrameWnd*>(pDraggedFrame)) {
        if (CUIDockingControlBar* pPane = dynamic_cast<CUIDockingControlBar*>(pMini->GetFirstVisibleBar()))
            allowedSides = pPane->GetEnabledAlignment();
    }
    for (int i = 0; i < 4; ++i) {
        if (sideMarkers[i] == nullptr)
            continue;
        sideMarkers[i]->Place(dockingArea);
        sideMarkers[i]->Show((allowedSides & SmartMarkerAlignment(i)) != 0);
    }
    // The central group stays hidden at the start of a drag, until ShowCentralGroup is called.
    centralGroupShown = FALSE;
    markersEnabled = TRUE;
    shown = TRUE;
}

void CUISmartDockingController::HideMarkers()
{
    if (!shown)
        return;
    activeMarker = UISD_NONE;
    highlight.Hide();
    for (int i = 0; i < 4; ++i) {
        if (sideMarkers[i] != nullptr)
            sideMarkers[i]->Show(FALSE);
    }
    if (centralGroup != nullptr)
        centralGroup->Show(FALSE);
    shown = FALSE;
}

void CUISmartDockingController::EnableMarkers(BOOL enable)
{
    // The flags are compared directly, so callers must pass exactly TRUE or FALSE.
    if (!shown || markersEnabled == enable)
        return;
    markersEnabled = enable;
    // centralGroupShown is left unchanged while disabled, so enabling brings the group back only
    // if it was wanted.
    if (centralGroupShown && centralGroup != nullptr)
        centralGroup->Show(enable);
    for (int i = 0; i < 4; ++i) {
        if (sideMarkers[i] != nullptr && (allowedSides & SmartMarkerAlignment(i)) != 0)
            sideMarkers[i]->Show(enable);
    }
    // A highlight that reports itself as shaped stays up when the markers are disabled.
    if (!enable && !highlight.IsShaped())
        highlight.Hide();
}

BOOL CUISmartDockingController::HitMarker(int marker, void* context)
{
    // The context must be exactly the pair that TrackMarkers builds, controller and screen point,
    // because the cast from void* is not checked.
    auto* self = static_cast<std::pair<CUISmartDockingController*, CPoint>*>(context);
    CUISmartDockingMarker* pMarker = self->first->GetMarker(marker);
    return pMarker != nullptr && pMarker->HitTest(self->second);
}

void CUISmartDockingController::TrackMarkers(int x, int y)
{
    if (!shown)
        return;
    activeMarker = UISD_NONE;
    // The centre marker counts as a target only when its own flag is set and the group itself is
    // shown.
    const BOOL centreShown = centralGroup != nullptr && centralGroup->IsCentreShown() && centralGroupShown;
    std::pair<CUISmartDockingController*, CPoint> probe(this, CPoint(x, y));
    const int hit = SmartFindHitMarker(centreShown, &CUISmartDockingController::HitMarker, &probe);
    // All nine are updated so that the previous marker goes dark: with a hit of 5, marker 5 lights
    // up and the rest are switched off.
    for (int i = 0; i <= 8; ++i) {
        if (CUISmartDockingMarker* pMarker = GetMarker(i))
            pMarker->Highlight(i == hit);
    }
    activeMarker = hit;
}

void CUISmartDockingController::EnableCentralDirections(DWORD alignment)
{
    // Stops before 8, because the centre marker has no direction; its visibility goes through
    // PlaceAt.
    for (int i = 4; i < 8; ++i) {
        CUISDCentralMarker* pMarker = centralMarkers[i - 4];
        if (pMarker == nullptr)
            continue;
        // Reduced to TRUE or FALSE so that the comparison below detects real changes and repaints
        // only for them.
        const BOOL enable = (alignment & SmartMarkerAlignment(i)) != 0;
        if (pMarker->IsEnabled() != enable) {
            pMarker->SetEnabled(enable);
            if (centralGroup->GetWindow().GetSafeHwnd() != nullptr)
                centralGroup->GetWindow().Invalidate(FALSE);
        }
    }
}

void CUISmartDockingController::PlaceCentralGroup(const CRect& rect, BOOL centreEnabled, DWORD alignment)
{
    if (!shown || centralGroup == nullptr || centralGroup->GetWindow().GetSafeHwnd() == nullptr)
        return;
    CRect current;
    centralGroup->GetWindow().GetWindowRect(&current);
    if (EqualRect(&current, &rect))
        return;
    EnableCentralDirections(alignment);
    // After a move the old hit no longer matches the screen, so it is dropped; ShowHighlight does
    // nothing until TrackMarkers finds a new one.
    if (centralGroup->PlaceAt(rect, centreEnabled ? 1 : 0))
        activeMarker = UISD_NONE;
}

void CUISmartDockingController::ShowCentralGroup(BOOL show, DWORD alignment)
{
    if (shown && centralGroup != nullptr && markersEnabled && show != centralGroupShown) {
        EnableCentralDirections(alignment);
        centralGroup->Show(show);
    }
    // Recorded even while the markers are disabled or no drag is running, so that EnableMarkers
    // can later show the group as last requested.
    centralGroupShown = show;
}

void CUISmartDockingController::ShowHighlight(const CRect& rect)
{
    if (shown && markersEnabled && activeMarker != UISD_NONE)
        highlight.ShowRect(rect);
}

void CUISmartDockingController::ShowTabHighlight(const CRect& body, int tabOffset, int tabWidth, int tabHeight)
{
    if (!shown)
        return;
    // The tab hangs below the body. For a body from (100, 100) to (300, 250), offset 10, width 60
    // and height 20, it spans (110, 250) to (170, 270).
    const CRect tab(body.left + tabOffset, body.bottom, body.left + tabOffset + tabWidth, body.bottom + tabHeight);
    highlight.ShowTab(body, tab);
}

void CUISmartDockingController::HideHighlight()
{
    if (shown)
        highlight.Hide();
}

void CUISmartDockingController::CancelDrag()
{
    // HideMarkers leaves draggedFrame set, so the test of shown keeps a pointer from a finished
    // drag from being used. SendMessage returns only after the window has handled the cancel.
    if (shown && draggedFrame != nullptr && draggedFrame->GetSafeHwnd() != nullptr)
        draggedFrame->SendMessage(WM_CANCELMODE);
}
