// The smart-docking markers of one frame: side markers near the edges of
// the outer docking area and a central group over the pane under the cursor.
// The marker windows are not built in this toolkit yet: the controller is
// never created, so it never counts as active and the drop decisions fall
// back to the edge bands.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CWnd;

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

    // Binds the controller to its frame; the marker classes (null: the
    // toolkit's own) are not used while no marker window is built.
    void Create(CWnd* pFrame, void* sideMarkerClass = nullptr, void* centralGroupClass = nullptr);
    void Destroy();
    // Markers up for a drag of that floating frame.
    void ShowFor(CWnd* pDraggedFrame);
    void HideMarkers();
    // Sends WM_CANCELMODE to the dragged frame while the markers are shown.
    void CancelDrag();

    BOOL IsShown() const { return shown; }
    BOOL IsCreated() const { return created; }
    // Created and shown.
    BOOL IsActive() const { return shown && created; }
    // The highlighted marker, UISD_NONE when none.
    int GetActiveMarker() const { return activeMarker; }
    DWORD GetAllowedSides() const { return allowedSides; }
    CWnd* GetFrame() const { return frame; }
    CWnd* GetDraggedFrame() const { return draggedFrame; }

private:
    BOOL shown;
    BOOL created;
    BOOL markersEnabled;
    BOOL centralGroupShown;
    int activeMarker;
    CWnd* frame;
    CWnd* draggedFrame;
    DWORD allowedSides;
    CRect dockingArea;  // screen
};
