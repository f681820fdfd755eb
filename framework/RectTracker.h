// CRectTracker: a rectangle the user moves, resizes or draws with the mouse.
// Tracking runs its own loop on the thread's queue and takes every point
// from the mouse messages themselves (client coordinates of the window being
// tracked in), never from the cursor position, so posted messages drive it.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"
#include "framework/Wnd.h"
#include "framework/Gdi.h"

class CRectTracker
{
public:
    enum StyleFlags
    {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    // Hit codes: the corners clockwise from top-left, then the sides
    // clockwise from the top, then the inside.
    enum TrackerHit
    {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker();
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
    virtual ~CRectTracker() = default;

    CRect m_rect;      // client coordinates of the window it is drawn in
    CSize m_sizeMin;   // smallest size a resize may leave, unless inversion is allowed
    int m_nHandleSize; // side of the resize handles, in pixels
    UINT m_nStyle;

    void Draw(CDC* pDC) const;
    // The rectangle with its outside handles and hatched border, normalised.
    void GetTrueRect(LPRECT lpTrueRect) const;
    // Sets the cursor for the part under the cursor; FALSE when the point
    // is not over the tracker (or not over the client area).
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // Which part of the tracker point (client coordinates) is on.
    int HitTest(CPoint point) const;
    // Moves or resizes the rectangle from point, until the left button is
    // released (TRUE, m_rect updated) or the drag is cancelled by Escape, the
    // right button or lost capture (FALSE, m_rect unchanged). FALSE at once
    // when point misses the tracker.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // Draws a new rectangle from point. TRUE when the button was released
    // over a non-empty rectangle, which is left normalised in m_rect.
    BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
    // The handle hit for a rectangle that may be inverted, as it looks on screen.
    int NormalizeHit(int nHandle) const;

    // The handles to draw and hit: a bit per hit code (0..7). The side
    // handles are left out when their side is too short to hold them
    // between the corners.
    virtual UINT GetHandleMask() const;
    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
    // Last word on the rectangle while it is tracked (snap, clamp...).
    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void OnChangedRect(const CRect& rectOld);

protected:
    BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo, BOOL bRubberBand);
    void GetHandleRect(int nHandle, CRect* pHandleRect) const;
    int HitTestHandles(CPoint point) const;
    // Where the edges that nHandle moves are stored: left/right and top/bottom.
    void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);

    BOOL m_bAllowInvert;
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bFinalErase;
};
