// The docking markers of one frame while a pane or its floating frame is
// dragged: four side markers near the edges of the outer docking area, a
// central group over the pane under the cursor, and the highlight window
// that shows where the pane would go. The drop decision reads the active
// marker.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"
#include "ui/docking/SmartDockingHighlightWnd.h"

class CWnd;
struct CRuntimeClass;
class CUISmartDockingMarker;
class CUISDCentralGroup;
class CUISDCentralMarker;

// Marker indexes: the four side markers, then the central group's.
enum UISmartMarker
{
    UISD_NONE = -1,
    UISD_OUTER_LEFT = 0,
    UISD_OUTER_RIGHT = 1,
    UISD_OUTER_TOP = 2,
    UISD_OUTER_BOTTOM = 3,
    UISD_INNER_LEFT = 4,
    UISD_INNER_RIGHT = 5,
    UISD_INNER_TOP = 6,
    UISD_INNER_BOTTOM = 7,
    UISD_CENTER = 8,
};

class CUISmartDockingController
{
public:
    CUISmartDockingController();
    virtual ~CUISmartDockingController();
    CUISmartDockingController(const CUISmartDockingController&) = delete;
    CUISmartDockingController& operator=(const CUISmartDockingController&) = delete;

    // Builds the markers and windows for the frame. Null classes mean the
    // toolkit's own marker and central group.
    void Create(CWnd* pFrame, CRuntimeClass* sideMarkerClass = nullptr, CRuntimeClass* centralGroupClass = nullptr);
    void Destroy();
    // Rectangle in the frame's client coordinates.
    void SetDockArea(const CRect& rect);
    // Markers up for a drag of that floating frame.
    void ShowFor(CWnd* pDraggedFrame);
    void HideMarkers();
    void EnableMarkers(BOOL enable);
    // Screen point: highlights the marker under it.
    void TrackMarkers(int x, int y);
    // Screen rectangle of the pane under the cursor; alignment bits enable
    // the group's direction markers.
    void PlaceCentralGroup(const CRect& rect, BOOL centreEnabled, DWORD alignment);
    void ShowCentralGroup(BOOL show, DWORD alignment);
    void ShowHighlight(const CRect& rect);
    // Body in screen coordinates; the tab hangs below it at tabOffset.
    void ShowTabHighlight(const CRect& body, int tabOffset, int tabWidth, int tabHeight);
    void HideHighlight();
    // Sends WM_CANCELMODE to the dragged frame while the markers are shown.
    void CancelDrag();

    BOOL IsShown() const { return shown; }
    BOOL IsCreated() const { return created; }
    // Created and shown.
    BOOL IsActive() const { return shown && created; }
    BOOL AreMarkersEnabled() const { return markersEnabled; }
    BOOL IsCentralGroupShown() const { return centralGroupShown; }
    // The highlighted marker, UISD_NONE when none.
    int GetActiveMarker() const { return activeMarker; }
    DWORD GetAllowedSides() const { return allowedSides; }
    CWnd* GetFrame() const { return frame; }
    CWnd* GetDraggedFrame() const { return draggedFrame; }
    CRect GetDockArea() const { return dockingArea; }
    // Index 0-8, null outside or before Create.
    CUISmartDockingMarker* GetMarker(int index) const;
    CUISDCentralGroup* GetCentralGroup() const { return centralGroup; }
    CUISmartDockingHighlightWnd& GetHighlightWindow() { return highlight; }

private:
    void EnableCentralDirections(DWORD alignment);
    static BOOL HitMarker(int marker, void* context);

    BOOL shown;
    BOOL created;
    BOOL markersEnabled;
    BOOL centralGroupShown;
    int activeMarker;
    CWnd* frame;
    CWnd* draggedFrame;
    DWORD allowedSides;
    CRect dockingArea;  // screen
    CUISmartDockingHighlightWnd highlight;
    CUISmartDockingMarker* sideMarkers[4];  // owned
    CUISDCentralMarker* centralMarkers[5];  // the group's
    CUISDCentralGroup* centralGroup;        // owned
};
