// CUIDockingHelper: the lookups and the geometry every docking class shares:
// which dock manager owns a window, which edge of a rectangle a point is
// near (or which side the active smart-docking marker names), keeping a
// rectangle on the screen, rotating a rectangle, moving bars to another
// parent, and dropping a bar onto a group of panes held by a slider.
// One library-wide object: its two flags are the only state.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

class CWnd;
class CUIBaseControlBar;
class CUIBarContainerManager;
class CUIFrameDockManager;

class CUIDockingHelper
{
public:
    // The dock manager of the frame that owns a window, or null. A window
    // hosted by a dialog or property sheet raises barInDialog.
    static CUIFrameDockManager* FindDockManager(CWnd* pWnd);

    // The side (0x1000 left, 0x2000 top, 0x4000 right, 0x8000 bottom) whose
    // band around the window's rectangle (or the given one, screen
    // coordinates) holds the point; outer: the bands lie outside the
    // rectangle. While smart docking is active the active marker decides.
    static BOOL SideNearPoint(CPoint point, CWnd* pWnd, int sensitivity, CUIFrameDockManager* pManager, BOOL outer,
                              DWORD& side, DWORD allowedSides, LPCRECT lpRect = nullptr);
    // The band test itself: caption and tabArea widen the inner top and
    // bottom bands of a docking pane.
    static BOOL SideInBands(CPoint point, const CRect& rect, int sensitivity, int caption, int tabArea, BOOL outer,
                            DWORD allowedSides, DWORD& side);
    // The side an active smart-docking marker names; FALSE for any other.
    static BOOL SideOfMarker(int marker, BOOL outer, DWORD& side);

    // 90, 180 and -90 turn the rectangle's edges; any other angle keeps it.
    static CRect& RotateRect(CRect& rect, int angle);

    // Gives the bars a new parent; every bar but a slider is moved off the
    // visible area first so that it does not flash at its old place.
    static void ReparentBars(const std::vector<CUIBaseControlBar*>& bars, CWnd* pNewParent, BOOL visibleOnly);

    // Dropping onto a group of panes: the rectangle the dragged window
    // would take beside (or as a tab of, tab set) the target under the point.
    static void CalcContainerDropRect(CUIBarContainerManager* pManager, CWnd* pDragged, CPoint point, CRect& rect,
                                      BOOL& tab, CUIBaseControlBar*& pTarget);
    static BOOL CanBarsTab(CWnd* pWnd);
    static BOOL CanShareMultiPaneFrame(CWnd* pWnd);
    static BOOL FindContainerDropTarget(CUIBarContainerManager* pManager, CPoint point, CUIBaseControlBar*& pTarget,
                                        DWORD& side, BOOL& tabAreaA, BOOL& tabAreaB);

    // Shifts the rectangle (keeping its size) so that at least the margins
    // of it stay inside the work area of the monitor nearest to its top-left
    // corner (or to the cursor, useCursorMonitor).
    static void FitRectToWorkArea(CRect& rect, int marginLeft = 0, int marginTop = 0, int marginRight = 0,
                                  int marginBottom = 0);
    // The shift against a given work area.
    static CRect FitRectToArea(CRect rect, const CRect& workArea, int marginLeft, int marginTop, int marginRight,
                               int marginBottom);
    // Replaces the monitors' work area (null: the monitors again).
    static void SetWorkAreaOverride(LPCRECT lpWorkArea);

    // Raised (never cleared) when a docking lookup meets a bar hosted by a
    // dialog or property sheet instead of a frame.
    static BOOL barInDialog;
    // While set, FitRectToWorkArea takes the monitor under the cursor.
    static BOOL useCursorMonitor;
};
