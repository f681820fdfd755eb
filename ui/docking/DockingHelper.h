// Lookup and geometry helpers shared by the docking classes.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CWnd;
class CUIFrameDockManager;

class CUIDockingHelper
{
public:
    // The dock manager of the frame that owns a window (or null).
    static CUIFrameDockManager* FindDockManager(CWnd* pWnd);
    // Moves the rectangle into the work area of the monitor nearest to the
    // cursor, keeping the margins.
    static void FitRectToWorkArea(CRect& rect, int marginLeft, int marginTop, int marginRight, int marginBottom);
    // The geometry of that move against a given work area.
    static CRect FitRectToArea(CRect rect, const CRect& workArea, int marginLeft, int marginTop, int marginRight,
                               int marginBottom);
    // Raised when a bar's parent is a dialog or an application-bar window
    // and there is no frame.
    static BOOL barInDialog;
};
