// CUIDragPreview: what a dragged bar or floating frame shows of where it
// would go. An XOR outline on the desktop (4 pixels wide while it would
// float, 3 over a docking place), a tab-shaped outline or a real placeholder
// tab when the drop would make it a tab, or, while the smart-docking markers
// are up, their highlight window in place of the outline.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CWnd;
class CUIFrameDockManager;
class CUIBaseControlBar;
class CUIBaseTabbedBar;
class CUIDockingControlBar;
class CUIDragPlaceholderBar;

// The outline rectangle of a window that would float: the drag rectangle,
// moved so that the cursor sits at its horizontal centre 5 pixels below its
// top when the cursor has left it.
CRect CalcFloatingOutlineRect(const CRect& drag, CPoint cursor);

// The first outline of a drag: the dragged window's rectangle, or, for a bar
// that does not float yet, a rectangle of its recent floating size whose left
// edge goes 5 pixels left of the press point when the press point is outside.
CRect CalcFirstDragRect(const CRect& window, BOOL resize, CSize floatingSize, CPoint pressPoint);

class CUIDragPreview
{
public:
    CUIDragPreview();
    virtual ~CUIDragPreview();
    CUIDragPreview(const CUIDragPreview&) = delete;
    CUIDragPreview& operator=(const CUIDragPreview&) = delete;

    // Records the dragged window and finds the dock manager of the frame
    // that owns it (null when there is none).
    CUIFrameDockManager* AttachMovingWindow(CWnd* pWnd);
    // One drag step at the cursor; forced steps draw even inside the drag
    // threshold.
    void TrackMove(BOOL force);
    // Removes what is on the screen; clear also drops the placeholder and
    // both rectangles.
    void EndTracking(BOOL clear);
    void ShowTabPlaceholderFor(CUIBaseControlBar* pTarget);
    void ShowTabInTabbedBar(CUIBaseTabbedBar* pTabbed, BOOL first);
    // pTarget null: the current tab host.
    void RemoveTabPlaceholder(CUIBaseControlBar* pTarget);
    void DrawTabOutline(CUIBaseControlBar* pPane, BOOL erase);
    // Screen rectangles; a null or empty rectangle is not drawn.
    void DrawDragRect(LPCRECT lpOld, LPCRECT lpNew, BOOL first, int width, int oldWidth);
    void Reset();

    BOOL IsTracking() const { return outlineShown; }
    BOOL IsPlaceholderShown() const { return placeholderIndex != -1; }
    CUIFrameDockManager* GetDockManager() const { return dockManager; }
    CWnd* GetMovingWindow() const { return movingWindow; }
    CUIDragPlaceholderBar* GetPlaceholderBar() const { return placeholderBar; }

    CPoint lastCursor;        // screen
    CRect dragRect;           // screen: where the window would float
    CRect dockRect;           // screen: where it would dock, empty to float
    CWnd* lastTarget;         // the target of the previous drag
    CUIBaseControlBar* tabHost;  // the pane or tabbed pane showing the placeholder
    BOOL droppedOnTab;
    BOOL outlineShown;
    int placeholderIndex;     // -1 none; 1 for the tab-shaped outline
    int outlineWidth;
    CUIBaseControlBar* target;   // under the cursor, as the dock manager reports it
    BOOL tabOutlineDrawn;
    // The dragged window once its outline left the drag threshold, null
    // before: the control bar's drop reads it as "the drag went somewhere".
    CWnd* targetBar;

private:
    BOOL IsSmartActive() const;
    BOOL WantsPlaceholderTab(CUIBaseControlBar* pTarget) const;
    BOOL CanDraggedBeTabbed() const;
    void CreatePlaceholderBar();
    // The rectangle on the screen now: the docking one when set.
    CRect ShownRect() const { return dockRect.IsRectEmpty() ? dragRect : dockRect; }

    CUIFrameDockManager* dockManager;
    CWnd* movingWindow;
    CUIDragPlaceholderBar* placeholderBar;  // owned
    CRect drawnRect;          // the outline now on the screen (screen)
};
