// The smart-docking markers; in this toolkit they are never shown.
#pragma once

#include <windows.h>

class CWnd;

class CUISmartDockingController
{
public:
    CUISmartDockingController() : active(FALSE), dragged(nullptr), markersShown(FALSE) {}
    void CancelDrag();
    void HideMarkers();
    BOOL IsActive() const { return active; }
    BOOL AreMarkersShown() const { return markersShown; }

    BOOL active;
    CWnd* dragged;
    BOOL markersShown;
};
