// Small drawing terms shared by the base look's painting files: frames,
// fills, glyph placement and class tests by name. Internal to the looks.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Gdi.h"
#include "framework/Geometry.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"

namespace lookdraw {

// Whether the object's run-time class, or one of its bases, has that name.
// Classes of later subsystems are tested this way so that the looks need
// none of their headers.
inline BOOL IsKindOfName(const CObject* object, LPCSTR className)
{
    if (!object)
        return FALSE;
    for (CRuntimeClass* rc = object->GetRuntimeClass(); rc; rc = rc->m_pBaseClass)
        if (lstrcmpA(rc->m_lpszClassName, className) == 0)
            return TRUE;
    return FALSE;
}

// A one-pixel 3-D rectangle: top and left in the first colour, bottom and
// right in the second.
inline void Frame(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    dc->Draw3dRect(&rect, topLeft, bottomRight);
}

inline void RaisedFrame(CDC* dc, const CRect& rect)
{
    Frame(dc, rect, GetGlobalData().colorBarHighlight, GetGlobalData().colorBarShadow);
}

inline void SunkenFrame(CDC* dc, const CRect& rect)
{
    Frame(dc, rect, GetGlobalData().colorBarShadow, GetGlobalData().colorBarHighlight);
}

inline void Fill(CDC* dc, const CRect& rect, CBrush& brush)
{
    ::FillRect(dc->GetSafeHdc(), &rect, (HBRUSH)brush.GetSafeHandle());
}

inline void FillColor(CDC* dc, const CRect& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc->GetSafeHdc(), &rect, brush);
    ::DeleteObject(brush);
}

inline CPoint CenteredGlyph(const CRect& rect)
{
    CSize g = CMenuGlyphs::GetSize();
    return CPoint(rect.left + (rect.Width() - g.cx) / 2, rect.top + (rect.Height() - g.cy) / 2);
}

// A line from one point to another (the end point excluded) with a pen
// made for the colour.
inline void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

// The work area of the monitor nearest the point. The gradient looks pass a
// device-context position as if it were on the screen, so that neighbouring
// bars and captions continue one gradient to the same edge.
inline CRect WorkAreaNear(POINT point)
{
    HMONITOR monitor = ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (monitor && ::GetMonitorInfoA(monitor, &info))
        return CRect(info.rcWork);
    RECT work = {};
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        return CRect(work);
    return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

// Saves the device context's state (clip region, selected objects, colours)
// for one painting step and restores it however the step ends.
class SavedDC
{
public:
    explicit SavedDC(CDC* dc) : m_hdc(dc->GetSafeHdc()), m_saved(::SaveDC(m_hdc)) {}
    ~SavedDC() { ::RestoreDC(m_hdc, m_saved); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC m_hdc;
    int m_saved;
};

} // namespace lookdraw
