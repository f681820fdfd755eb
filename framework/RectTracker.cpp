// The tracker's geometry, drawing and tracking loop.
#include "framework/RectTracker.h"

#include <windowsx.h>

namespace {

const int kDefaultHandleSize = 6;

// Field by field: ::EqualRect calls all empty rectangles equal.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

CRectTracker::CRectTracker() : CRectTracker(CRect(0, 0, 0, 0), 0)
{
}

// The default minimum is 12 by 12, room for two 6-pixel corner handles side by side.
CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle)
    : m_rect(*lpSrcRect), m_sizeMin(kDefaultHandleSize * 2, kDefaultHandleSize * 2),
      m_nHandleSize(kDefaultHandleSize), m_nStyle(nStyle), m_bAllowInvert(FALSE), m_rectLast(0, 0, 0, 0),
      m_sizeLast(0, 0), m_bFinalErase(FALSE)
{
}

// ---- Geometry ----------------------------------------------------------

UINT CRectTracker::GetHandleMask() const
{
    UINT mask = 0x0F;  // the corners
    CRect rect = m_rect;
    rect.NormalizeRect();
    // Inside the rectangle a side handle shares its edge with two corner handles, so the edge
    // needs three handle widths. Outside, the corners lie beyond the edge and one width is enough.
    // With 6-pixel handles that is 18 against 6.
    int nSpan = m_nHandleSize * 3;
    if (m_nStyle & resizeOutside)
        nSpan -= m_nHandleSize * 2;
    if (rect.Width() >= nSpan)
        mask |= (1 << hitTop) | (1 << hitBottom);
    if (rect.Height() >= nSpan)
        mask |= (1 << hitLeft) | (1 << hitRight);
    return mask;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    int s = m_nHandleSize;
    // Outside handles sit against the rectangle, inside ones within it.
    if (m_nStyle & resizeOutside)
        rect.InflateRect(s, s);
    // The rectangle may already be inflated here, which keeps the centre where it was. For 0 to
    // 100 with outside handles of 6 it spans -6 to 106, and xMid is -6 + (112 - 6) / 2 = 47.
    int xMid = rect.left + (rect.Width() - s) / 2;
    int yMid = rect.top + (rect.Height() - s) / 2;
    int x = rect.left, y = rect.top;
    switch (nHandle)
    {
    case hitTopLeft: x = rect.left; y = rect.top; break;
    case hitTopRight: x = rect.right - s; y = rect.top; break;
    case hitBottomRight: x = rect.right - s; y = rect.bottom - s; break;
    case hitBottomLeft: x = rect.left; y = rect.bottom - s; break;
    case hitTop: x = xMid; y = rect.top; break;
    case hitRight: x = rect.right - s; y = yMid; break;
    case hitBottom: x = xMid; y = rect.bottom - s; break;
    case hitLeft: x = rect.left; y = yMid; break;
    default: break;
    }
    pHandleRect->SetRect(x, y, x + s, y + s);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    // Outside handles and the hatched border both reach one handle width beyond the rectangle, so
    // hit testing and the border drawing in Draw share this size.
    int nInflate = (m_nStyle & (resizeOutside | hatchedBorder)) ? m_nHandleSize : 0;
    rect.InflateRect(nInflate, nInflate);
    *lpTrueRect = rect;
}

int CRectTracker::HitTestHandles(CPoint point) const
{
    if (m_nStyle & (resizeInside | resizeOutside))
    {
        UINT mask = GetHandleMask();
        // The lowest code wins where handles overlap, so on a very small rectangle the top-left
        // corner is found before the other corners.
        for (int i = 0; i < 8; ++i)
        {
            if (!(mask & (1u << i)))
                continue;
            CRect rect;
            GetHandleRect(i, &rect);
            if (rect.PtInRect(point))
                return i;
        }
    }
    return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const
{
    CRect rectTrue;
    GetTrueRect(&rectTrue);
    if (!rectTrue.PtInRect(point))
        return hitNothing;
    // A point in the true rectangle but on no handle counts as the middle. That includes the
    // hatched border and the gaps between outside handles, so dragging there moves the rectangle.
    return NormalizeHit(HitTestHandles(point));
}

int CRectTracker::NormalizeHit(int nHandle) const
{
    if (nHandle == hitMiddle || nHandle == hitNothing)
        return nHandle;
    // The handles were found on the normalised rectangle; name them after
    // the edges of m_rect they stand for.
    BOOL bFlipX = m_rect.Width() < 0, bFlipY = m_rect.Height() < 0;
    // Both tables are indexed by hit code and swap the edges of one axis. With left at 100 and
    // right at 20, the handle seen at top-left (0) becomes hitTopRight, because m_rect.right is
    // the edge at 20. If the height is negative too, flipY turns that into hitBottomRight.
    static const int flipX[8] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight,
                                 hitTop, hitLeft, hitBottom, hitRight};
    static const int flipY[8] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft,
                                 hitBottom, hitRight, hitTop, hitLeft};
    if (bFlipX)
        nHandle = flipX[nHandle];
    if (bFlipY)
        nHandle = flipY[nHandle];
    return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (nHitTest != HTCLIENT)
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    pWnd->ScreenToClient(&point);
    int nHandle = HitTest(point);
    // Only hitNothing is negative. The middle goes on and keeps the four-way cursor chosen below
    // as the default.
    if (nHandle < 0)
        return FALSE;
    LPCSTR idCursor = IDC_SIZEALL;
    switch (nHandle)
    {
    case hitTopLeft: case hitBottomRight: idCursor = IDC_SIZENWSE; break;
    case hitTopRight: case hitBottomLeft: idCursor = IDC_SIZENESW; break;
    case hitTop: case hitBottom: idCursor = IDC_SIZENS; break;
    case hitLeft: case hitRight: idCursor = IDC_SIZEWE; break;
    default: break;
    }
    ::SetCursor(::LoadCursorA(nullptr, idCursor));
    return TRUE;
}

// ---- Drawing -----------------------------------------------------------

void CRectTracker::Draw(CDC* pDC) const
{
    HDC hDC = pDC->GetSafeHdc();
    CRect rect = m_rect;
    rect.NormalizeRect();
    // The caller's DC gets its mapping and background modes back from RestoreDC at the end.
    // MM_TEXT makes one unit one pixel, which the handle sizes rely on.
    int nSaved = ::SaveDC(hDC);
    ::SetMapMode(hDC, MM_TEXT);
    ::SetBkMode(hDC, TRANSPARENT);

    if (m_nStyle & (solidLine | dottedLine))
    {
        HPEN hPen = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
        // The null brush leaves the inside unpainted. The old pen must be selected again before
        // hPen is deleted, since a pen still selected into a DC must not be deleted.
        HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(hDC, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        ::SelectObject(hDC, hOldBrush);
        ::SelectObject(hDC, hOldPen);
        ::DeleteObject(hPen);
    }
    if (m_nStyle & (hatchInside | hatchedBorder))
    {
        HBRUSH hHatch = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
        if (m_nStyle & hatchInside)
            ::FillRect(hDC, &rect, hHatch);
        if (m_nStyle & hatchedBorder)
        {
            CRect rectTrue;
            GetTrueRect(&rectTrue);
            // The outer region minus the inner one leaves a ring one handle width thick, so the
            // hatch does not cover the inside.
            HRGN hOuter = ::CreateRectRgnIndirect(&rectTrue);
            HRGN hInner = ::CreateRectRgnIndirect(&rect);
            ::CombineRgn(hOuter, hOuter, hInner, RGN_DIFF);
            ::FillRgn(hDC, hOuter, hHatch);
            ::DeleteObject(hInner);
            ::DeleteObject(hOuter);
        }
        ::DeleteObject(hHatch);
    }
    if (m_nStyle & (resizeInside | resizeOutside))
    {
        UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i)
        {
            if (!(mask & (1u << i)))
                continue;
            CRect rectHandle;
            GetHandleRect(i, &rectHandle);
            ::FillRect(hDC, &rectHandle, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
    }
    ::RestoreDC(hDC, nSaved);
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    // Works on a copy: TrackHandle passes m_rect itself, and normalising that in mid-drag would
    // swap the edges its pointers refer to.
    CRect rect = *lpRect;
    rect.NormalizeRect();
    // The drag frame is drawn in the clip window's coordinates.
    if (pWndClipTo != nullptr && pWndClipTo != pWnd)
        pWnd->MapWindowPoints(pWndClipTo, &rect);
    // The final call only erases: a frame of thickness 0 draws nothing.
    CSize size = m_bFinalErase ? CSize(0, 0) : CSize(1, 1);
    // The new frame and the previous one go in together, so the old one is erased as the new one
    // is drawn. m_rectLast must therefore hold the mapped rectangle, in the coordinates of the
    // window drawn on.
    pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast);
    m_rectLast = rect;
    m_sizeLast = size;
}

void CRectTracker::AdjustRect(int, LPRECT)
{
}

void CRectTracker::OnChangedRect(const CRect&)
{
}

// ---- Tracking ----------------------------------------------------------

void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py)
{
    *ppx = nullptr;
    *ppy = nullptr;
    // The pointers lead straight to the edges of m_rect. A side handle leaves the other axis null,
    // which freezes it during the drag. The middle yields only left and top; TrackHandle rebuilds
    // right and bottom from the saved size.
    switch (nHandle)
    {
    case hitTopLeft: *ppx = &m_rect.left; *ppy = &m_rect.top; break;
    case hitTopRight: *ppx = &m_rect.right; *ppy = &m_rect.top; break;
    case hitBottomRight: *ppx = &m_rect.right; *ppy = &m_rect.bottom; break;
    case hitBottomLeft: *ppx = &m_rect.left; *ppy = &m_rect.bottom; break;
    case hitTop: *ppy = &m_rect.top; break;
    case hitRight: *ppx = &m_rect.right; break;
    case hitBottom: *ppy = &m_rect.bottom; break;
    case hitLeft: *ppx = &m_rect.left; break;
    case hitMiddle: *ppx = &m_rect.left; *ppy = &m_rect.top; break;
    default: break;
    }
    if (px != nullptr)
        *px = *ppx != nullptr ? **ppx : 0;
    if (py != nullptr)
        *py = *ppy != nullptr ? **ppy : 0;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo)
{
    int nHandle = HitTest(point);
    if (nHandle < 0)
        return FALSE;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(nHandle, pWnd, point, pWndClipTo, FALSE);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert)
{
    m_bAllowInvert = bAllowInvert;
    // Starts from a zero-size rectangle and drags its bottom-right corner, so the starting point
    // stays fixed. When inversion is allowed, the corner may pass to the left of or above it.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, pWnd, point, nullptr, TRUE);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo, BOOL bRubberBand)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hWnd == nullptr)
        return FALSE;
    ::UpdateWindow(hWnd);

    // Restored when the drag is cancelled. For a rubber band this is already the zero-size
    // rectangle at the starting point, not what m_rect held before.
    CRect rectSave = m_rect;
    int *px, *py;
    int xOrig, yOrig;
    GetModifyPointers(nHandle, &px, &py, &xOrig, &yOrig);
    // The grab point's distance from the edges it moves stays the same.
    int xDiff = point.x - xOrig;
    // A bottom edge at 100 grabbed at 103 gives a difference of 3, so a mouse position of 150 puts
    // the edge at 147 and it does not jump to the pointer.
    int yDiff = point.y - yOrig;
    int nWidth = m_rect.Width(), nHeight = m_rect.Height();

    ::SetCapture(hWnd);
    CDC* pDrawDC = nullptr;
    // The frame is drawn on the clip window when there is one, while capture and mouse coordinates
    // stay with hWnd. Without a DC the tracking still works, only unseen.
    HWND hWndDraw = pWndClipTo != nullptr ? pWndClipTo->m_hWnd : hWnd;
    HDC hDC = ::GetDCEx(hWndDraw, nullptr, DCX_CACHE | (pWndClipTo != nullptr ? DCX_CLIPSIBLINGS : 0));
    CDC dc;
    if (hDC != nullptr)
    {
        dc.Attach(hDC);
        pDrawDC = &dc;
    }
    // Clears what an earlier drag left behind, so the first frame has no predecessor to erase.
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bFinalErase = FALSE;
    BOOL bMoved = FALSE;
    BOOL bCommitted = FALSE;

    for (;;)
    {
        MSG msg;
        BOOL bGot = ::GetMessageW(&msg, nullptr, 0, 0);
        // WM_QUIT was meant for the outer message loop. It is posted again with its exit code so
        // that loop ends too, and the drag counts as cancelled.
        if (!bGot)
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // A message dispatched below may have moved the capture to another window; the drag then
        // ends as cancelled.
        if (::GetCapture() != hWnd)
            break;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_MOUSEMOVE)
        {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            // The loop takes messages for the whole thread, and a mouse message carries the client
            // coordinates of its own window, so the point is converted to those of hWnd.
            if (msg.hwnd != hWnd && msg.hwnd != nullptr)
                ::MapWindowPoints(msg.hwnd, hWnd, &pt, 1);
            CRect rectOld = m_rect;
            if (px != nullptr)
                *px = pt.x - xDiff;
            if (py != nullptr)
                *py = pt.y - yDiff;
            if (nHandle == hitMiddle)
            {
                // Only left and top have moved so far. The size is restored before AdjustRect, so
                // that an override sees the complete rectangle.
                m_rect.right = m_rect.left + nWidth;
                m_rect.bottom = m_rect.top + nHeight;
            }
            AdjustRect(nHandle, &m_rect);
            if (!m_bAllowInvert && nHandle != hitMiddle)
            {
                // Stop the moving edge at the minimum size instead of
                // letting it cross the fixed one.
                if (px != nullptr && m_rect.Width() < m_sizeMin.cx)
                {
                    // Which edge px points to decides the one that gives way; the opposite edge
                    // stays put. With left at 10 and a minimum of 12, dragging right to 15 sets it
                    // to 22. This runs after AdjustRect, so the minimum overrides a snap that
                    // leaves less.
                    if (px == &m_rect.left)
                        m_rect.left = m_rect.right - m_sizeMin.cx;
                    else
                        m_rect.right = m_rect.left + m_sizeMin.cx;
                }
                if (py != nullptr && m_rect.Height() < m_sizeMin.cy)
                {
                    if (py == &m_rect.top)
                        m_rect.top = m_rect.bottom - m_sizeMin.cy;
                    else
                        m_rect.bottom = m_rect.top + m_sizeMin.cy;
                }
            }
            // Compares with the rectangle before this message, not with the start of the drag. A
            // click without movement therefore draws no frame and makes no OnChangedRect call.
            if (!SameRect(m_rect, rectOld))
            {
                bMoved = TRUE;
                if (pDrawDC != nullptr)
                    DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
                OnChangedRect(rectOld);
            }
            // The release is handled as a last move first, so the rectangle ends where the button
            // came up.
            if (msg.message == WM_LBUTTONUP)
            {
                bCommitted = TRUE;
                break;
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        if (msg.message == WM_RBUTTONDOWN)
            break;
        ::DispatchMessageW(&msg);
    }

    if (pDrawDC != nullptr)
    {
        // A frame is on screen only after a change, so only then is there one to erase.
        if (bMoved)
        {
            m_bFinalErase = TRUE;
            DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
        }
        // Takes the handle out of dc first, because it goes back through ReleaseDC and dc must not
        // hold it afterwards.
        dc.Detach();
        ::ReleaseDC(hWndDraw, hDC);
    }
    // The capture may belong to another window by now, and that one must keep it.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();

    if (!bCommitted)
    {
        m_rect = rectSave;
        return FALSE;
    }
    // Comes before the empty test, since IsRectEmpty also calls an inverted rectangle empty and
    // would reject a band drawn up or to the left.
    if (m_bAllowInvert)
        m_rect.NormalizeRect();
    if (bRubberBand)
        return !m_rect.IsRectEmpty();
    return TRUE;
}
